/*
 * Builds the AC plot window around a document and keeps its picture, bars, value table and status
 * line in step with the document's view. The constructor makes controls, actions and input
 * handlers first, then binds the document's settings, view, traces and scale. Requests to redraw
 * meet in AskPass, which queues one pass; FlushPlot runs it under the store lock, and
 * FreqFormPaint draws and then moves the controls from fields the pass has filled. Switching
 * between floating and docked builds a second window on the same document, and m_newForm marks the
 * one being replaced.
 */
#include "FreqWin.h"

#include "Action.h"
#include "CirWinIcons.h"
#include "Controls.h"
#include "Doc.h"
#include "DocHost.h"
#include "GraphInput.h"
#include "Guard.h"
#include "GuiDoc.h"
#include "GuiTran.h"
#include "PaintBox.h"
#include "Preferences.h"
#include "Print.h"
#include "QtText.h"
#include "Scale.h"
#include "Settings.h"
#include "StoreLock.h"
#include "GraphControls.h"
#include "TableGrid.h"
#include "Trace.h"
#include "TranCurs.h"
#include "TranTable.h"
#include "Tran.h"
#include "Utils.h"
#include "WinSettings.h"
#include "globals.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QProgressBar>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTabBar>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cstring>
#include <string>

namespace {

constexpr int kFreqWinTopPanelHeight = 30;
constexpr int kFreqWinHorPanelHeight = 16;
constexpr int kVertPanelWidth = 16;
constexpr int kFreqToolBarWidth = 29;
constexpr int kFreqWinSplitterHeight = 6;
constexpr int kFreqWinStatusHeight = 21;
// Lower limit of the docked table's height, applied both to the stored height and to a drag of the
// splitter.
constexpr int kMinTableHeight = 28;
constexpr int kStatusSplitterWidth = 7;
// Has the low sixteen bits set, so SaveFreqImage refuses while an analysis of any kind in that
// mask runs. Closing the window looks only at the narrower kACAnalyses.
constexpr int kFreqWinAllAnalyses = 0xFFFF;
// Small-signal, swept and chirp analyses.
constexpr int kACAnalyses = 2 | 4;

// One row per command. The name is the key by which FindAction, the tool bars and the menus reach
// the action, and a misspelt name in one of their lists is skipped without a message.
struct SActionDef {
    const char* name;
    const char* category;
    // Copied to the action's Tag, so that commands of one family can differ by number, such as 1
    // and -1 for zooming in and out.
    int tag;
    const char* caption;
    const char* hint;
    int key;          // Qt key code, 0 for none
    bool check;       // check style
    const char* cir;  // the schematic window's picture of the same command
    // Text for a drawn icon, used when cir is null. With both null the action has an empty icon.
    const char* letters;
};

// The window's action list, in the order of its categories.
const SActionDef kActions[] = {
    {"FreqShowCursorsAction", "Freq", 0, "Cursors", "Show cursors", 0, true, nullptr, "|"},
    {"FreqShowAnnotationsAction", "Freq", 0, "Annotations", "Show annotations", 0, true, nullptr, "An"},
    {"FreqShowTableAction", "Freq", 0, "Table", "Show table", 0, true, nullptr, "Tb"},
    {"FreqShowFloatingTableAction", "Freq", 0, "Floating table", "Show floating table", 0, true, nullptr, "FT"},
    {"FreqLegendAction", "Freq", 0, "Legend", "Show legend", 0, true, nullptr, "Lg"},
    {"FreqHorPlusAction", "Freq", 1, "Horizontal Zoom In", "Zoom in (Ctrl-PgUp)", 0, false, "CirZoomInAction", nullptr},
    {"FreqHorMinusAction", "Freq", -1, "Horizontal Zoom Out", "Zoom out (Ctrl-PgDn)", 0, false, "CirZoomOutAction",
     nullptr},
    {"FreqHorScreenAction", "Freq", 0, "Horizontal Fit the Screen", "Fit the Screen (Ctrl-Home)", 0, false,
     "CirFitScreenAction", nullptr},
    {"FreqVertPlusAction", "Freq", 1, "Vertical Zoom In", "Zoom in (PgUp)", 0, false, nullptr, "V+"},
    {"FreqVertMinusAction", "Freq", -1, "Vertical Zoom Out", "Zoom out (PgDn)", 0, false, nullptr, "V-"},
    {"FreqVertScreenAction", "Freq", 0, "Vertical Fit the Screen", "Fit the Screen (Home)", 0, false, nullptr, "VF"},
    {"FreqFitScreenAction", "Freq", 0, "Fit the screen", "Fit the screen (Shift-Home)", 0, false,
     "CirSelFitScreenAction", nullptr},
    {"FreqScreenToCursorsAction", "Freq", 0, "Set Screen to Cursors", "Set Screen to Cursors", 0, false, nullptr,
     "|C|"},
    {"FreqUndoAction", "Freq", 0, "Undo", "Undo scale", 0, false, "EditUndoAction", nullptr},
    {"FreqRedoAction", "Freq", 0, "Redo", "Redo scale", 0, false, "EditRedoAction", nullptr},
    {"FreqTabAction", "Freq", 0, "FreqTabAction", nullptr, Qt::Key_Tab, false, nullptr, nullptr},
    {"FreqMagAction", "Freq", 0, "Phase Off", "Phase Off", 0, true, nullptr, "M"},
    {"FreqMagAndPhaseAction", "Freq", 1, "Phase On", "Phase On", 0, true, nullptr, "MP"},
    {"FreqMagPhaseAction", "Freq", 2, "Phase separate", "Phase separate", 0, true, nullptr, "M|P"},
    {"FreqPreferencesAction", "Freq", 0, "Preferences...", "Preferences", 0, false, "CirPreferencesAction", nullptr},
    {"FreqShow0StorageAction", "Storage", 0, "Selected only", "Show selected Run only", 0, false, nullptr, nullptr},
    {"FreqShow1StorageAction", "Storage", 1, "Selected and dimmed", "Show selected Run, and other Runs as dimmed", 0,
     false, nullptr, nullptr},
    {"FreqShow2StorageAction", "Storage", 2, "All", "Show all Runs", 0, false, nullptr, nullptr},
    {"FreqAddStorageAction", "Storage", 0, "Add Run to storage...", nullptr, 0, false, nullptr, nullptr},
    {"FreqDeleteStorageAction", "Storage", 0, "Delete storage", nullptr, 0, false, nullptr, nullptr},
    {"FreqRemoveStorageAction", "Storage", 0, "Remove", nullptr, 0, false, nullptr, nullptr},
    {"FreqRenameStorageAction", "Storage", 0, "TranRename...", nullptr, 0, false, nullptr, nullptr},
    {"FreqCursMoveAction", "Cursor", 0, "TranCursMove", "Cursors", 0, true, "CirCursMoveAction", nullptr},
    {"FreqCursZoomAction", "Cursor", 1, "TranCursZoom", "Zoom", 0, true, nullptr, "Z"},
    {"FreqCursHandAction", "Cursor", 2, "TranCursHand", "Scrolling", 0, true, "CirCursHandAction", nullptr},
    {"FreqAnnotateAction", "Annotations", 1, "Selected traces", "Annotate selected traces", 0, false, nullptr,
     nullptr},
    {"FreqAnnotateAllTacesAction", "Annotations", 0, "All traces", "Annotate all traces", 0, false, nullptr, nullptr},
    {"FreqAnnotateDeleteAllAction", "Annotations", 0, "Delete all", "Delete all annotations", 0, false, nullptr,
     nullptr},
    {"FreqDataSaveAction", "Data", 0, "Save...", "Save data", 0, false, nullptr, nullptr},
    {"FreqDataExportAction", "Data", 1, "View/Export...", "Export data", 0, false, nullptr, nullptr},
    {"FreqDataOpenAction", "Data", 2, "Open...", "Open data", 0, false, nullptr, nullptr},
    {"FreqDataImportAction", "Data", 3, "Import from file...", "Import data from file", 0, false, nullptr, nullptr},
    {"FreqDataImportClipboardAction", "Data", 4, "Import from clipboard...", "Import data from clipboard", 0, false,
     nullptr, nullptr},
    {"FreqDataCopyAction", "Data", 0, "Copy", "Copy data", 0, false, nullptr, nullptr},
    {"FreqDataPasteAction", "Data", 0, "Paste", "Paste data", 0, false, nullptr, nullptr},
    {"ACToolsPopupAction", "AC", 0, "FreqTools", "AC tools", 0, false, nullptr, "T"},
    {"ACStartAction", "AC", 0, "Start", "Start AC", Qt::Key_F9, false, "TransientStartAction", nullptr},
    {"ACStopAction", "AC", 0, "Stop", "Stop AC", 0, false, "TransientStopAction", nullptr},
    {"ACSettingsAction", "AC", 0, "Settings", "AC settings", 0, false, "TransientSettingsAction", nullptr},
    {"ACSweepAction", "AC", 0, "Sweep parameter", "AC sweep", 0, false, nullptr, "Sw"},
    {"ACLogAction", "AC", 0, "AC log...", "AC log", 0, false, nullptr, "Log"},
    {"FreqImageCopyAction", "Image", 0, "Copy to clipboard", "Copy image to clipboard", 0, false,
     "CirImageCopyAction", nullptr},
    {"FreqSaveImageBmpAction", "Image", 1, "Save as BMP...", "Save image as BMP", 0, false, "CirSaveImageBmpAction",
     nullptr},
    {"FreqSaveImageJpgAction", "Image", 2, "Save as JPG...", "Save image as JPG", 0, false, "CirSaveImageJpgAction",
     nullptr},
    {"FreqSaveImagePngAction", "Image", 3, "Save as PNG...", "Save image as PNG", 0, false, "CirSaveImagePngAction",
     nullptr},
    {"FreqPrintAction", "Image", 4, "Print...", nullptr, 0, false, "CirPrintAction", nullptr},
    {"WinFloatAction", "Window", 0, "Floating window", "Floating window", 0, true, "WinFloatAction", nullptr},
    {"ACToolsSmithAction", "ACTools", 11, "Smith chart", "Smith chart", 0, false, nullptr, nullptr},
    {"ACToolsNyAction", "ACTools", 12, "Nyquist plot", "Nyquist plot", 0, false, nullptr, nullptr},
    {"ACToolsHistAction", "ACTools", 13, "AC histogram", "AC histogram", 0, false, nullptr, nullptr},
};

// The position in this list is the number passed to ACSettingsClick, and the menu builder counts
// to 7. A new or moved entry therefore changes both the loop limit and the meaning of the numbers.
const char* const kACSettingsItems[] = {"Simulation", "Add traces", "Format traces", "Screen",
                                      "Cursors",    "Table",      "Storage"};

QIcon FreqIcon(const SActionDef& d)
{
    if (d.cir)
        return CirWinIcon(d.cir);
    return d.letters ? LetterIcon(d.letters) : QIcon();
}

}  // namespace

// The document is stored before the body runs because BuildControls already reads the table height
// through it. Without a document the window still gets its controls, but its view, settings and
// scale are not bound here.
TFreqWinForm::TFreqWinForm(QWidget* owner, CGuiDoc* doc)
    : ui::TDocForm(owner, QStringLiteral("FreqWinForm"), QStringLiteral("AC")), m_doc(doc)
{
    setMinimumSize(415, 150);
    HelpContext = kHelpContext;
    resize(801, 605);
    // The order matters: CreateActions fills the tool bars made here, and ConnectInput attaches
    // handlers to the bars, tabs and status panels.
    BuildControls();
    CreateActions();
    ConnectInput();
    if (m_doc) {
        // These pointers refer to the document's own objects. During a switch between floating and
        // docked two windows therefore share the same settings and view.
        m_winSettings = m_doc->m_freqSettings;
        m_guiTran = m_doc->m_freqGuiTran;
        m_tran = m_guiTran ? m_guiTran->m_tran : nullptr;
        m_traces = m_guiTran ? m_guiTran->m_traces : nullptr;
        m_scale = m_winSettings ? m_winSettings->m_scale : nullptr;
        // Takes the document's window slot at once. When a window is replaced, this is the moment
        // the old one stops being the document's window.
        m_doc->m_freqWin = this;
        m_newForm = nullptr;
        PaintBox->SetColor(TranBckColor);
        NewAppPrefs();
        // A permitted close also does the work of closing, so FormClose runs before the window
        // goes and is not run after a refusal.
        OnCloseQuery = [this] {
            if (!FormCloseQuery())
                return false;
            FormClose();
            return true;
        };
        OnActivate = [this](bool on) {
            if (on)
                FormActivate();
            else
                FormDeactivate();
        };
    }
    FormCreate();
    // The log keeps what others ask of the window.
    m_calls.Clear();
}

// Detaches the child controls before the members go. A replaced window drops OnDestroy and leaves
// the document's slot to its successor; otherwise, if no OnDestroy is set, the slot is cleared
// only when it still points to this window.
TFreqWinForm::~TFreqWinForm()
{
    // The controls outlive this part of the object: their calls into it
    // end here.
    PaintBox->OnResize = nullptr;
    for (QObject* o : findChildren<QObject*>()) {
        o->disconnect(this);
        o->removeEventFilter(this);
    }
    // FormDestroy.
    m_bitmap = nullptr;
    // Switching: the new window already stands in the document's place.
    if (m_newForm)
        OnDestroy = nullptr;
    else if (!OnDestroy && m_doc && m_doc->m_freqWin == this)
        m_doc->m_freqWin = nullptr;
}

// ---- controls ------------------------------------------------------------------------

void TFreqWinForm::BuildControls()
{
    // Makes the widgets from top to bottom and joins them in layouts at the end. The top panel and
    // the bar column have no layout: LayoutTopPanel and LayoutVertPanel place their children by
    // hand.
    TopPanel = ui::NewPanel(this, "TopPanel");
    TopPanel->setFixedHeight(kFreqWinTopPanelHeight);
    // The coloured strips behind the menu tool bar.
    CirPanel = ui::NewPanel(TopPanel, "CirPanel");
    ACPanel = ui::NewPanel(TopPanel, "ACPanel");
    ACPanel->setToolTip(QStringLiteral("AC"));
    for (QWidget* w : {CirPanel, ACPanel}) {
        QPalette palette = w->palette();
        palette.setColor(QPalette::Window, w == CirPanel ? QColor(200, 200, 230) : QColor(230, 210, 170));
        w->setPalette(palette);
    }
    FreqMenuToolBar = ui::NewToolBar(TopPanel, "FreqMenuToolBar", Qt::Horizontal, false);
    TopFreqToolBar = ui::NewToolBar(TopPanel, "TopFreqToolBar", Qt::Horizontal, false);
    TopFreqToolBar->hide();
    WindowToolBar = ui::NewToolBar(TopPanel, "WindowToolBar", Qt::Horizontal, false);
    FloatWinToolButton = new QToolButton(WindowToolBar);
    FloatWinToolButton->setObjectName(QStringLiteral("FloatWinToolButton"));
    FloatWinToolButton->setFocusPolicy(Qt::NoFocus);
    WindowToolBar->addWidget(FloatWinToolButton);
    ShowCirBtn = new QToolButton(FreqMenuToolBar);
    ShowCirBtn->setObjectName(QStringLiteral("ShowCirBtn"));
    ShowCirBtn->setToolTip(QStringLiteral("Show schematic (F2)"));
    ShowCirBtn->setIcon(CirWinIcon("CirSheetsAction"));
    ShowCirBtn->setFocusPolicy(Qt::NoFocus);
    // The filter lets eventFilter see the panel's resize and call LayoutTopPanel, since no layout
    // would move the tool bars.
    TopPanel->installEventFilter(this);

    PaintBox = new ui::TPaintBox(this);
    PaintBox->setObjectName(QStringLiteral("PaintBox"));
    PaintBox->SetColor(TranBckColor);
    PaintBox->setFocusPolicy(Qt::StrongFocus);
    PaintBox->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    PaintBox->OnResize = [this] { FormResize(); };
    // Focus given to the form goes on to the plot.
    setFocusProxy(PaintBox);

    FreqToolBar = ui::NewToolBar(this, "FreqToolBar", Qt::Vertical, false);
    FreqToolBar->setFixedWidth(kFreqToolBarWidth);
    VertPanel = ui::NewPanel(this, "VertPanel");
    VertPanel->setFixedWidth(kVertPanelWidth);
    VertScrollBar = new QScrollBar(Qt::Vertical, VertPanel);
    VertScrollBar->setObjectName(QStringLiteral("VertScrollBar"));
    // The tag tells VertScrollBarScroll which bar moved: 0 for the magnitude bar, 1 for the phase
    // bar.
    VertScrollBar->setProperty("tag", 0);
    PhaseScrollBar = new QScrollBar(Qt::Vertical, VertPanel);
    PhaseScrollBar->setObjectName(QStringLiteral("PhaseScrollBar"));
    PhaseScrollBar->setProperty("tag", 1);
    VertPanel->installEventFilter(this);

    HorPanel = ui::NewPanel(this, "HorPanel");
    HorPanel->setFixedHeight(kFreqWinHorPanelHeight);
    HorScrollBar = new QScrollBar(Qt::Horizontal, HorPanel);
    HorScrollBar->setObjectName(QStringLiteral("HorScrollBar"));
    HorPanelEdge = ui::NewPanel(HorPanel, "HorPanelEdge");
    // Only a starting width. NewAppPrefs sets it to match the columns right of the plot.
    HorPanelEdge->setFixedWidth(44);
    // The bars start in the middle of their range. Their handlers are connected later, in
    // ConnectInput, so setting the values here scrolls nothing.
    for (QScrollBar* bar : {VertScrollBar, PhaseScrollBar, HorScrollBar}) {
        bar->setRange(0, kScrollMax);
        bar->setPageStep(0);
        bar->setSingleStep(1);
        bar->setFocusPolicy(Qt::NoFocus);
        bar->setValue(kScrollMax / 2);
    }
    auto* hor = new QHBoxLayout(HorPanel);
    hor->setContentsMargins(0, 0, 0, 0);
    hor->setSpacing(0);
    hor->addWidget(HorScrollBar, 1);
    hor->addWidget(HorPanelEdge);

    TableSplitter = ui::NewPanel(this, "TableSplitter");
    TableSplitter->setFixedHeight(kFreqWinSplitterHeight);
    TableSplitter->setCursor(Qt::SizeVerCursor);
    // A plain panel acts as the splitter: SplitterEvent receives its mouse events through the
    // filter and resizes the table.
    TableSplitter->installEventFilter(this);

    BottomPanel = ui::NewPanel(this, "BottomPanel");
    BottomPanel->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    PanelTable = ui::NewPanel(BottomPanel, "PanelTable");
    // The height comes through m_doc because m_guiTran is bound only after the controls exist.
    // Without a view it is 120, and it is not allowed below kMinTableHeight.
    PanelTable->setFixedHeight(
        std::max(m_doc && m_doc->m_freqGuiTran ? m_doc->m_freqGuiTran->m_tableHeight : 120, kMinTableHeight));
    TableGrid = new TTableGrid(PanelTable);
    TableGrid->setObjectName(QStringLiteral("TableGrid"));
    TableGrid->OnDrawCell = [this](ui::TCanvas* canvas, int col, int row, const TRect& rect) {
        TableGridDrawCell(TableGrid, canvas, col, row, rect);
    };
    auto* table = new QVBoxLayout(PanelTable);
    table->setContentsMargins(0, 0, 0, 0);
    table->addWidget(TableGrid);

    PanelStatus = ui::NewPanel(BottomPanel, "PanelStatus");
    PanelStatus->setFixedHeight(kFreqWinStatusHeight);
    StorageTabControl = new QTabBar(PanelStatus);
    StorageTabControl->setObjectName(QStringLiteral("StorageTabControl"));
    StorageTabControl->setShape(QTabBar::RoundedSouth);
    StorageTabControl->setDrawBase(false);
    StorageTabControl->setExpanding(false);
    StorageTabControl->setUsesScrollButtons(true);
    StorageTabControl->setFocusPolicy(Qt::NoFocus);
    // A placeholder until the first pass brings the tab names through graphwin::SyncTabs.
    StorageTabControl->addTab(QStringLiteral("Run"));
    StorageTabControl->setFixedWidth(289);
    StatusSplitter = ui::NewPanel(PanelStatus, "StatusSplitter");
    StatusSplitter->setFixedWidth(kStatusSplitterWidth);
    StatusSplitter->setCursor(Qt::SizeHorCursor);
    FreqProgressPanel = ui::NewStatusPanel(PanelStatus, "FreqProgressPanel", 100, nullptr);
    FreqProgressBar = new QProgressBar(FreqProgressPanel);
    FreqProgressBar->setObjectName(QStringLiteral("FreqProgressBar"));
    FreqProgressBar->setRange(0, 1000);
    FreqProgressBar->setValue(0);
    FreqProgressBar->setTextVisible(false);
    auto* progress = new QHBoxLayout(FreqProgressPanel);
    progress->setContentsMargins(1, 1, 1, 1);
    progress->addWidget(FreqProgressBar);
    FreqStatusPanel = ui::NewStatusPanel(PanelStatus, "FreqStatusPanel", 0, nullptr);
    FreqStatusPanel->setMinimumWidth(20);
    FreqLeftPanel = ui::NewStatusPanel(PanelStatus, "FreqLeftPanel", 80, "Left cursor");
    FreqRightPanel = ui::NewStatusPanel(PanelStatus, "FreqRightPanel", 80, "Right cursor");
    FreqIntervalPanel = ui::NewStatusPanel(PanelStatus, "FreqIntervalPanel", 80, "Interval");
    // The gaps carry names because CreateFreqStatusPanels looks them up to show or hide them
    // together with the cursor panels.
    auto gap = [this](const char* name) {
        QWidget* g = ui::NewPanel(PanelStatus, name);
        g->setFixedWidth(10);
        g->setAutoFillBackground(false);
        return g;
    };
    auto* status = new QHBoxLayout(PanelStatus);
    status->setContentsMargins(8, 0, 20, 0);
    status->setSpacing(0);
    status->addWidget(StorageTabControl);
    status->addWidget(StatusSplitter);
    status->addWidget(FreqProgressPanel);
    // The message panel has the only stretch in this row, so it takes the width the others leave.
    status->addWidget(FreqStatusPanel, 1);
    status->addWidget(gap("FreqLeftGap"));
    status->addWidget(FreqLeftPanel);
    status->addWidget(gap("FreqRightGap"));
    status->addWidget(FreqRightPanel);
    status->addWidget(FreqIntervalPanel);
    auto* bottom = new QVBoxLayout(BottomPanel);
    bottom->setContentsMargins(0, 0, 0, 0);
    bottom->setSpacing(0);
    bottom->addWidget(PanelTable);
    bottom->addWidget(PanelStatus);

    FreqWinShowTimer = new QTimer(this);
    FreqWinShowTimer->setObjectName(QStringLiteral("FreqWinShowTimer"));
    FreqWinShowTimer->setInterval(50);
    // Runs once per start. FormShow starts it, and the docked table appears when it fires.
    FreqWinShowTimer->setSingleShot(true);
    ui::Connect(FreqWinShowTimer, &QTimer::timeout, this, [this] { FreqWinShowTimerTimer(); });
    FloatWinTimer = new QTimer(this);
    FloatWinTimer->setObjectName(QStringLiteral("FloatWinTimer"));
    // Started on the new window by the old one's FormClose during a switch, to bring the new
    // window forward and give its plot the focus.
    FloatWinTimer->setInterval(100);
    FloatWinTimer->setSingleShot(true);
    ui::Connect(FloatWinTimer, &QTimer::timeout, this, [this] { FloatWinTimerTimer(); });

    auto* area = new QGridLayout;
    area->setContentsMargins(0, 0, 0, 0);
    area->setSpacing(0);
    area->addWidget(PaintBox, 0, 0);
    area->addWidget(VertPanel, 0, 1);
    area->addWidget(FreqToolBar, 0, 2);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(TopPanel);
    // The plot area alone may stretch, so height given up by the table or the status row goes to
    // the plot.
    layout->addLayout(area, 1);
    layout->addWidget(HorPanel);
    layout->addWidget(TableSplitter);
    layout->addWidget(BottomPanel);
}

void TFreqWinForm::LayoutTopPanel()
{
    // Places the window buttons at the right end first and shares what is left. With a panel 800
    // wide and a button bar of 30, that bar stands at 768 and 766 pixels remain; a menu bar of 600
    // then leaves 166 for the top tool bar.
    const int w = WindowToolBar->sizeHint().width();
    WindowToolBar->setGeometry(TopPanel->width() - w - 2, 4, w, 22);
    const int room = std::max(0, WindowToolBar->x() - 2);
    FreqMenuToolBar->setGeometry(0, 4, std::min(FreqMenuToolBar->sizeHint().width(), room), 22);
    CirPanel->setGeometry(0, 0, std::min(24, room), kFreqWinTopPanelHeight);
    ACPanel->setGeometry(24, 0, std::max(0, FreqMenuToolBar->width() - 24), kFreqWinTopPanelHeight);
    // The coloured strips overlap the menu tool bar's area, so they go to the bottom of the stack,
    // where they do not cover its buttons.
    CirPanel->lower();
    ACPanel->lower();
    const int left = FreqMenuToolBar->x() + FreqMenuToolBar->width();
    TopFreqToolBar->setGeometry(left, 4, std::min(TopFreqToolBar->sizeHint().width(), std::max(0, room - left)),
                                22);
}

void TFreqWinForm::LayoutVertPanel()
{
    // The pass says where the bars stand; the phase bar may have no height.
    const int w = VertPanel->width();
    // The fields date from the last pass and the panel may have been resized since. Each bar is
    // therefore cut to the present height: with h 250, a phase bar meant for 300 ends up at 250
    // with no height and is hidden.
    const int h = VertPanel->height();
    const int vertTop = std::clamp(m_vertBarTop, 0, h);
    VertScrollBar->setGeometry(0, vertTop, w, std::clamp(m_vertBarHeight, 0, h - vertTop));
    const int phaseTop = std::clamp(m_phaseBarTop, 0, h);
    const int phaseHeight = std::clamp(m_phaseBarHeight, 0, h - phaseTop);
    PhaseScrollBar->setGeometry(0, phaseTop, w, phaseHeight);
    PhaseScrollBar->setVisible(phaseHeight > 0);
}

// ---- actions, tool bars and menus --------------------------------------------------------

ui::TAction* TFreqWinForm::FindAction(const char* name) const
{
    // Searches only the form's direct children and gives null for an unknown name. Several callers
    // use the result unchecked, relying on the name being in kActions.
    return findChild<ui::TAction*>(QString::fromLatin1(name), Qt::FindDirectChildrenOnly);
}

// Returns the actions in the order of the table and leaves out names that have no action.
std::vector<ui::TAction*> TFreqWinForm::Actions() const
{
    std::vector<ui::TAction*> list;
    for (const SActionDef& d : kActions)
        if (ui::TAction* a = FindAction(d.name))
            list.push_back(a);
    return list;
}

void TFreqWinForm::CreateActions()
{
    // Makes the actions first, because the tool bars and menus below fetch them by name.
    // WireCommands comes last, when the actions, bars and menus exist.
    for (const SActionDef& d : kActions) {
        auto* a = new ui::TAction(this, QString::fromLatin1(d.name), QString::fromLatin1(d.caption));
        a->Tag = d.tag;
        a->setProperty("category", QString::fromLatin1(d.category));
        a->SetDocShortcutContext();
        if (d.key)
            a->SetShortCut(QKeySequence(d.key));
        if (d.hint)
            a->setToolTip(QString::fromLatin1(d.hint));
        a->setIcon(FreqIcon(d));
        if (d.check)
            a->setCheckable(true);
        // The window's commands get their handlers later; until then they
        // cannot be chosen.
        a->SetEnabled(false);
        // A Qt shortcut works only through a widget that holds the action, so each is added to the
        // form even if no bar or menu shows it.
        addAction(a);
    }
    // The floating command gets its handlers here and is enabled at once, before WireCommands
    // runs.
    ui::TAction* floating = FindAction("WinFloatAction");
    floating->OnUpdate = [this](ui::TAction* a) { WinFloatActionUpdate(a); };
    floating->OnExecute = [this](ui::TAction* a) { WinFloatActionExecute(a); };
    floating->SetEnabled(true);
    CreateToolBars();
    CreateMenus();
    WireCommands();
}

void TFreqWinForm::CreateToolBars()
{
    // An empty string stands for a separator. A name without an action adds nothing.
    auto put = [this](QToolBar* bar, std::initializer_list<const char*> names) {
        for (const char* name : names) {
            if (!*name)
                bar->addSeparator();
            else if (QAction* a = FindAction(name))
                bar->addAction(a);
        }
    };
    FreqMenuToolBar->addWidget(ShowCirBtn);
    put(FreqMenuToolBar, {"", "ACSettingsAction", "", "ACStartAction", "ACStopAction", "", "ACSweepAction",
                          "ACLogAction", "ACToolsPopupAction", "", "FreqShowTableAction",
                          "FreqShowFloatingTableAction", "FreqShowCursorsAction", "FreqShowAnnotationsAction",
                          "FreqLegendAction", "", "FreqMagAction", "FreqMagAndPhaseAction", "FreqMagPhaseAction"});
    // Only the button is named here; the menu of AC tools is made later in CreateMenus.
    if (QWidget* b = FreqMenuToolBar->widgetForAction(FindAction("ACToolsPopupAction")))
        b->setObjectName(QStringLiteral("ACToolsBtn"));
    put(FreqToolBar, {"FreqCursMoveAction", "FreqCursZoomAction", "FreqCursHandAction", "FreqHorPlusAction",
                      "FreqHorMinusAction", "FreqHorScreenAction", "FreqScreenToCursorsAction", "FreqVertPlusAction",
                      "FreqVertMinusAction", "FreqVertScreenAction", "FreqFitScreenAction", "FreqUndoAction",
                      "FreqRedoAction"});
    // Holds the same commands as the vertical FreqToolBar. NewAppPrefs shows one of the two bars
    // and hides the other.
    put(TopFreqToolBar, {"", "FreqCursMoveAction", "FreqCursZoomAction", "FreqCursHandAction", "",
                         "FreqHorPlusAction", "FreqHorMinusAction", "FreqHorScreenAction",
                         "FreqScreenToCursorsAction", "FreqVertPlusAction", "FreqVertMinusAction",
                         "FreqVertScreenAction", "FreqFitScreenAction", "", "FreqUndoAction", "FreqRedoAction"});
    FloatWinToolButton->setDefaultAction(FindAction("WinFloatAction"));
    FloatWinToolButton->setObjectName(QStringLiteral("FloatWinToolButton"));
}

void TFreqWinForm::CreateMenus()
{
    // Follows the same convention as the lists of the tool bars: an empty string is a separator
    // and an unknown name is passed over.
    auto put = [this](QMenu* menu, std::initializer_list<const char*> names) {
        for (const char* name : names) {
            if (!*name)
                menu->addSeparator();
            else if (QAction* a = FindAction(name))
                menu->addAction(a);
        }
    };
    // An item with a handler of its own.
    auto command = [this](QMenu* menu, const char* caption, int tag, auto fn) {
        // Makes an item that calls fn directly instead of running one of the window's actions. The
        // tag is kept as the item's data.
        QAction* a = menu->addAction(QString::fromLatin1(caption));
        a->setData(tag);
        ui::Connect(a, &QAction::triggered, this, fn);
        return a;
    };
    auto newMenu = [this](const char* name) {
        auto* m = new QMenu(this);
        m->setObjectName(QString::fromLatin1(name));
        return m;
    };
    // The same seven entries are built separately for the main menu, the settings button and the
    // plot's context menu. The tag is captured by value, as each item outlives the loop.
    auto settings = [&](QMenu* menu) {
        for (int tag = 0; tag < 7; ++tag)
            command(menu, kACSettingsItems[tag], tag, [this, tag] { ACSettingsClick(tag); });
    };
    auto image = [&](QMenu* parent) {
        put(parent->addMenu(QStringLiteral("Image")), {"FreqImageCopyAction", "FreqSaveImageBmpAction",
                                                         "FreqSaveImageJpgAction", "FreqSaveImagePngAction", "",
                                                         "FreqPrintAction"});
    };
    auto data = [&](QMenu* parent) {
        put(parent->addMenu(QStringLiteral("Data")),
            {"FreqDataCopyAction", "FreqDataPasteAction", "", "FreqDataOpenAction", "FreqDataSaveAction", "",
             "FreqDataImportAction", "FreqDataImportClipboardAction", "FreqDataExportAction"});
    };
    auto tools = [&](QMenu* menu) { put(menu, {"ACToolsSmithAction", "ACToolsNyAction", "ACToolsHistAction"}); };
    // An item that runs an action under a caption of its own, enabled as
    // the action is when its menu opens.
    auto runs = [&](QMenu* menu, const char* caption, int tag, const char* name) {
        // The action must exist, since the result is used without a test. The item refreshes the
        // action just before its menu opens, so it does not show a stale enabled state.
        ui::TAction* action = FindAction(name);
        QAction* a = command(menu, caption, tag, [action] { action->Execute(); });
        ui::Connect(menu, &QMenu::aboutToShow, this, [a, action] {
            action->Update();
            a->setEnabled(action->Enabled());
        });
        return a;
    };

    FreqViewMenu = AddMenu(QStringLiteral("View"), 2);
    FreqViewMenu->setObjectName(QStringLiteral("FreqViewMenu"));
    put(FreqViewMenu, {"FreqShowTableAction", "FreqShowFloatingTableAction", "FreqShowCursorsAction",
                       "FreqShowAnnotationsAction", "FreqLegendAction", "", "FreqMagAction", "FreqMagAndPhaseAction",
                       "FreqMagPhaseAction", ""});
    image(FreqViewMenu);
    put(FreqViewMenu, {"WinFloatAction", "", "FreqPreferencesAction"});

    FreqACMenu = AddMenu(QStringLiteral("AC"), 3);
    FreqACMenu->setObjectName(QStringLiteral("FreqACMenu"));
    settings(FreqACMenu->addMenu(QStringLiteral("Settings")));
    put(FreqACMenu, {"", "ACStartAction", "ACStopAction", "", "ACSweepAction", "ACLogAction", ""});
    data(FreqACMenu);
    tools(FreqACMenu->addMenu(QStringLiteral("AC tools")));

    ACSettingsPopupMenu = newMenu("ACSettingsPopupMenu");
    settings(ACSettingsPopupMenu);
    // The menu hangs on the action's tool button. MenuButtonPopup splits that button: a click runs
    // the action, and the arrow opens the list of settings pages.
    FindAction("ACSettingsAction")->setMenu(ACSettingsPopupMenu);
    if (auto* b = qobject_cast<QToolButton*>(FreqMenuToolBar->widgetForAction(FindAction("ACSettingsAction"))))
        b->setPopupMode(QToolButton::MenuButtonPopup);

    ACToolsPopupMenu = newMenu("ACToolsPopupMenu");
    tools(ACToolsPopupMenu);

    FreqPopupMenu = newMenu("FreqPopupMenu");
    settings(FreqPopupMenu->addMenu(QStringLiteral("Settings")));
    FreqPopupMenu->addSeparator();
    command(FreqPopupMenu, "Insert text...", 0, [this] { InsertTextPopupItemClick(); });
    command(FreqPopupMenu, "Paste text", 0, [this] { FreqPasteTextPopupItemClickClick(); })
        ->setObjectName(QStringLiteral("FreqPasteTextPopupItem"));
    put(FreqPopupMenu->addMenu(QStringLiteral("Annotate")),
        {"FreqAnnotateAction", "FreqAnnotateAllTacesAction", "", "FreqAnnotateDeleteAllAction"});
    put(FreqPopupMenu, {"", "FreqAddStorageAction", "FreqDeleteStorageAction", ""});
    data(FreqPopupMenu);
    tools(FreqPopupMenu->addMenu(QStringLiteral("AC tools")));
    FreqPopupMenu->addSeparator();
    image(FreqPopupMenu);
    put(FreqPopupMenu, {"WinFloatAction", "", "FreqPreferencesAction"});

    FreqTextPopupMenu = newMenu("FreqTextPopupMenu");
    command(FreqTextPopupMenu, "Edit text...", 0, [this] { EditTextPopupItemClick(); });
    command(FreqTextPopupMenu, "Delete text", 0, [this] { DeleteTextPopupItemClick(); });
    command(FreqTextPopupMenu, "Copy text", 0, [this] { CopyTextPopupItemClick(); });

    FreqAnnPopupMenu = newMenu("FreqAnnPopupMenu");
    command(FreqAnnPopupMenu, "Edit annotation...", 0, [this] { EditAnnPopupItemClick(); });
    command(FreqAnnPopupMenu, "Remove annotation", 0, [this] { RemoveAnnPopupItemClick(); });
    put(FreqAnnPopupMenu, {"FreqAnnotateDeleteAllAction", "", "FreqShowAnnotationsAction"});

    FreqLegendPopupMenu = newMenu("FreqLegendPopupMenu");
    command(FreqLegendPopupMenu, "Select all", 0, [this] { Selectalltraces1Click(); });
    FreqLegendPopupMenu->addSeparator();
    runs(FreqLegendPopupMenu, "Hide Legend", -2, "FreqLegendAction");
    put(FreqLegendPopupMenu, {"FreqPreferencesAction"});

    FreqStoragePopupMenu = newMenu("FreqStoragePopupMenu");
    put(FreqStoragePopupMenu, {"FreqAddStorageAction", "FreqRemoveStorageAction", "FreqDeleteStorageAction", ""});
    // The rename action's menu item reads without the prefix.
    runs(FreqStoragePopupMenu, "Rename...", 0, "FreqRenameStorageAction");
    put(FreqStoragePopupMenu, {"", "FreqShow0StorageAction", "FreqShow1StorageAction", "FreqShow2StorageAction"});

    FreqStatusPopupMenu = newMenu("FreqStatusPopupMenu");
    const struct {
        const char* name;
        const char* caption;
        int tag;
    } panels[] = {{"FreqStatusProgress", "Progress", 0},
                  {"FreqStatusCursors", "Cursors", 2},
                  {"FreqStatusInterval", "Interval", 3}};
    // The tags are bit numbers in m_statusPanels, the same ones CreateFreqStatusPanels tests: 0
    // for progress, 2 for the cursors, 3 for the interval. The handler copies the tag because p
    // refers to a local array that is gone when the item is clicked.
    for (const auto& p : panels) {
        QAction* a = command(FreqStatusPopupMenu, p.caption, p.tag, [this, tag = p.tag] { TranStatusClick(tag); });
        a->setObjectName(QString::fromLatin1(p.name));
        a->setCheckable(true);
    }
    ui::Connect(FreqStatusPopupMenu, &QMenu::aboutToShow, this, [this] { FreqStatusPopupMenuPopup(); });

    CTableMenu::SSetup table;
    table.menuName = "FreqTablePopupMenu";
    table.hideItem = "TableHideRowItem";
    table.hideCaption = "Hide row";
    table.intervalCaptions = {"Currsors", "Screen", "All data", "Selection"};
    table.preferences = FindAction("FreqPreferencesAction");
    table.transient = false;
    // The three callbacks read the form's pointers when they are called. The menus are made before
    // the constructor binds the view and settings, so plain copies taken here would be stale.
    table.doc = [this] { return m_doc; };
    table.view = [this] { return m_guiTran; };
    table.settings = [this] { return m_winSettings; };
    // The setup is moved into the menu object and must not be used after this. The form owns that
    // object and keeps only a pointer to its menu.
    m_tableMenu = std::make_unique<CTableMenu>(this, std::move(table));
    FreqTablePopupMenu = m_tableMenu->Menu();
}

// ---- paint pipeline ---------------------------------------------------------------------

void TFreqWinForm::AskPass()
{
    // Gathers requests: however many arrive before control returns to the event loop, one pass is
    // queued. The form is the timer's context object, so the call is dropped if the window is
    // destroyed first.
    if (m_passPending)
        return;
    m_passPending = true;
    QTimer::singleShot(0, this, [this] { ui::Guard([this] { FlushPlot(); }); });
}

bool TFreqWinForm::FlushPlot()
{
    // True means that a waiting pass was drawn. The queued call can find the flag already cleared,
    // when the picture was painted in the meantime, and then does nothing.
    if (!m_passPending)
        return false;
    m_passPending = false;
    // The lock lasts for the whole paint, because the pass reads the data of the runs point by
    // point.
    const CStoreLock lock(m_tran);
    FreqFormPaint();
    return true;
}

void TFreqWinForm::FreqFormPaint()
{
    m_calls.Record("FreqFormPaint");
    // An asked-for pass is served by this one.
    m_passPending = false;
    // Null until FormCreate has run and again once the destructor has started, so no pass draws
    // outside that time.
    if (!m_bitmap)
        return;
    PaintBox->SetColor(TranBckColor);
    // A box without area gets no picture, but the bars and tabs below are still brought up to
    // date.
    if (PaintBox->width() > 0 && PaintBox->height() > 0) {
        ui::TPaintBox::Drawing d(*PaintBox);
        ui::TCanvas* canvas = &d.Canvas();
        // The new picture holds no mark: the pass puts the cursors back.
        PaintBox->Overlays().Clear();
        // Only the plot itself is covered, so a failure part of the way through does not keep the
        // cursors or the controls from being updated.
        try {
            DrawFreqPlot(canvas, PaintBoxClientRect());
        } catch (...) {
            // What the picture holds is shown; the cursors and bars follow.
        }
        DrawFreqPlotCursors(canvas);
        // A drag's frame stays over a picture drawn while it goes on.
        DrawDragFrame(canvas);
    }
    // The first two calls only fill fields; ApplyPlotGeometry puts them on the controls and
    // therefore comes last.
    SetScrollBars();
    UpdateStorageTab();
    ApplyPlotGeometry();
}

void TFreqWinForm::ApplyPlotGeometry()
{
    PhaseScrollBar->setEnabled(m_phaseBarEnabled);
    LayoutVertPanel();
    {
        // With signals blocked, values set here are not reported as if the user had scrolled,
        // which could otherwise ask for yet another pass.
        const QSignalBlocker hb(HorScrollBar), vb(VertScrollBar), pb(PhaseScrollBar);
        // A thumb the user is holding is not pulled away; the computed position is applied by a
        // pass after its release.
        if (!HorScrollBar->isSliderDown())
            HorScrollBar->setValue(std::clamp(m_horBarPosition, 0, kScrollMax));
        // The vertical bars go back to the middle after each pass unless a scroll is in progress.
        // Their position thus does not show where the view stands, and the next scroll has room in
        // both directions.
        if (!m_scrollTracking) {
            VertScrollBar->setValue(kScrollMax / 2);
            PhaseScrollBar->setValue(kScrollMax / 2);
        }
    }
    graphwin::SyncTabs(StorageTabControl, m_storageTabNames, m_storageTabIndex);
}

void TFreqWinForm::DrawPlot(bool full)
{
    // Only asks for a pass; the picture is drawn later from the event loop. The argument affects
    // nothing but the call log.
    m_calls.Record(full ? "DrawPlot true" : "DrawPlot false");
    AskPass();
    if (SettingsForm)
        SettingsForm->UpdateFreqScreen();
}

TRect TFreqWinForm::PaintBoxClientRect() const
{
    return {0, 0, PaintBox->width(), PaintBox->height()};
}

QWidget* TFreqWinForm::DockedTable() const
{
    // Gives the grid only while the table is shown inside this window, and null when it is hidden
    // or has a window of its own.
    const CGuiTran* view = m_guiTran;
    return view && view->m_tableShown && !view->m_tableSeparate ? TableGrid : nullptr;
}

// ---- frame operations -----------------------------------------------------------------

void TFreqWinForm::SetCaption()
{
    m_calls.Record("SetCaption");
    if (!m_doc || !m_doc->m_doc)
        return;
    const CDocBase* d = m_doc->m_doc;
    AnsiString text = " ";
    // The full path is used only if the preference asks for it and the document has a file; a
    // document without one falls back to its name. One called Amp would read " Amp - AC".
    text += DocShowFullPath && !d->m_doc_file.IsEmpty() ? d->m_doc_file : d->m_doc_name;
    text += " - AC";
    ui::TDocForm::SetCaption(ui::toQ(text));
}

void TFreqWinForm::NewAppPrefs()
{
    // Chooses between the tool bar at the top and the one at the right. The corner next to the
    // horizontal bar gets the width of the columns beside the plot, 16 or 29 + 16 = 45, so that
    // the bar ends where the plot does.
    if (AppTopToolBars) {
        FreqToolBar->hide();
        HorPanelEdge->setFixedWidth(kVertPanelWidth);
        TopFreqToolBar->show();
    } else {
        // The scroll-bar column stays left of the vertical tool bar.
        TopFreqToolBar->hide();
        VertPanel->hide();
        FreqToolBar->show();
        VertPanel->show();
        HorPanelEdge->setFixedWidth(kFreqToolBarWidth + kVertPanelWidth);
    }
    // The top tool bar may just have appeared or gone, so its panel is arranged again.
    LayoutTopPanel();
}

void TFreqWinForm::CreateFreqStatusPanels()
{
    // Shows the panels chosen by the bits of m_statusPanels after hiding them. A value of 5 (1 +
    // 4) shows progress and both cursors, and 8 shows the interval alone.
    for (QLabel* p : {FreqProgressPanel, FreqLeftPanel, FreqRightPanel, FreqIntervalPanel})
        p->hide();
    const int bits = m_guiTran ? m_guiTran->m_statusPanels : 0;
    FreqProgressPanel->setVisible(bits & 1);
    FreqIntervalPanel->setVisible(bits & (1 << 3));
    const bool cursors = bits & (1 << 2);
    FreqRightPanel->setVisible(cursors);
    FreqLeftPanel->setVisible(cursors);
    // The lookup is used unchecked, so these names must match those given to the gaps in
    // BuildControls.
    for (const char* name : {"FreqLeftGap", "FreqRightGap"})
        PanelStatus->findChild<QWidget*>(QString::fromLatin1(name))->setVisible(cursors);
    PanelStatus->update();
    DisplayFreqStatusCursors();
}

void TFreqWinForm::NewPrefs()
{
    m_calls.Record("NewPrefs");
    NewAppPrefs();
    SetCaption();
    // The table is set up again before the redraw is asked for, as NewTrace does too.
    if (m_guiTran)
        m_guiTran->InitTable();
    DrawPlot(true);
}

void TFreqWinForm::NewTrace()
{
    m_calls.Record("NewTrace");
    if (m_guiTran)
        m_guiTran->InitTable();
    DrawPlot(true);
}

bool TFreqWinForm::SaveFreqImage(bool doIt, int kind)
{
    // With doIt false the call only answers whether the command is available, so a menu or button
    // can ask without effect. The same tests guard the real run.
    if (IsScriptRunning() || !m_doc)
        return false;
    if (m_doc->IsSimRunning(kFreqWinAllAnalyses))
        return false;
    if (!doIt)
        return true;
    if (PrintForm) {
        PrintForm->m_doc = m_doc;
        PrintForm->m_winKind = 9;
        PrintForm->m_action = kind;
        PrintForm->ShowModal();
    }
    // Asks for a fresh picture once the modal form is closed. The result is true even if there was
    // no print form to show.
    DrawPlot(true);
    return true;
}

bool TFreqWinForm::FreqPhase(bool doIt, int mode, bool* checked)
{
    // Set before the tests that may refuse, so that the check mark is right even while the command
    // is unavailable.
    if (checked)
        *checked = m_doc && m_doc->m_freqPhase == mode;
    if (IsScriptRunning() || !m_doc)
        return false;
    if (!doIt)
        return true;
    {
        // Mode and table change together under the lock, which is released before the redraw is
        // asked for. The pass takes the lock itself.
        const CStoreLock lock(m_tran);
        m_doc->m_freqPhase = mode;
        if (m_guiTran)
            m_guiTran->InitTable();
    }
    DrawPlot(true);
    return true;
}

bool TFreqWinForm::FreqShowPhase(bool doIt)
{
    if (!m_doc)
        return false;
    // Steps through the three modes in a ring: 0 to 1, 1 to 2, and 2 back to 0.
    return FreqPhase(doIt, (m_doc->m_freqPhase + 1) % 3, nullptr);
}

void TFreqWinForm::DisplayFreqStatus()
{
    m_calls.Record("DisplayFreqStatus");
    // Progress is read with an atomic load, and the clamp matches the bar's range of 0 to 1000.
    if (m_doc)
        FreqProgressBar->setValue(std::clamp(m_doc->m_freqProgress.load(), 0, 1000));
}

void TFreqWinForm::DisplayFreqStatusText(const AnsiString& text)
{
    m_calls.Record("DisplayFreqStatusText " + text.str());
    // The panel gets the normal button colour back with each text, so a colour set for an earlier
    // message does not remain.
    QPalette palette = FreqStatusPanel->palette();
    palette.setColor(QPalette::Window, QApplication::palette().color(QPalette::Button));
    FreqStatusPanel->setPalette(palette);
    FreqStatusPanel->setText(QStringLiteral(" ") + ui::toQ(text));
}

void TFreqWinForm::DisplayFreqStatusCursors()
{
    m_calls.Record("DisplayFreqStatusCursors");
    if (!m_guiTran)
        return;
    const int bits = m_guiTran->m_statusPanels;
    // The interval is the second cursor minus the first and keeps its sign: cursors at 100 and 40
    // give -60. Panels whose bit is off keep their old text.
    const double a = m_guiTran->m_cursor1->m_pos, b = m_guiTran->m_cursor2->m_pos;
    auto number = [](double v) { return QStringLiteral(" ") + ui::toQ(sprintf3(v, TableTimeDigits)); };
    if (bits & (1 << 2)) {
        FreqLeftPanel->setText(number(a));
        FreqRightPanel->setText(number(b));
    }
    if (bits & (1 << 3))
        FreqIntervalPanel->setText(number(b - a));
}

// ---- value table ----------------------------------------------------------------------

void TFreqWinForm::OpenTranTable(bool open)
{
    if (!m_doc)
        return;
    if (open) {
        // An existing table window is shown again instead of making a second one. A new one is
        // recorded in the document, where its callbacks and the closing code look for it.
        if (!m_doc->m_freqTableWin) {
            auto* table = new TTranTableForm(nullptr, m_doc, m_doc->m_freqTableSettings);
            // Through the document: this window may be rebuilt while the
            // table stays open.
            table->OnGridDrawCell = [doc = m_doc](TTableGrid* sender, ui::TCanvas* canvas, int col, int row,
                                                  const TRect& rect) {
                if (doc->m_freqWin)
                    doc->m_freqWin->TableGridDrawCell(sender, canvas, col, row, rect);
            };
            table->OnGridMouseDown = [doc = m_doc](TTableGrid* sender, ui::TMouseButton button,
                                                   ui::TShiftState shift, int x, int y) {
                if (doc->m_freqWin)
                    doc->m_freqWin->TableGridMouseDown(sender, button, shift, x, y);
            };
            m_doc->m_freqTableWin = table;
            m_doc->PlaceWindow(table, m_doc->m_freqTableSettings);
        }
        m_doc->m_freqTableWin->ShowForm();
        if (m_guiTran)
            m_guiTran->InitTable();
    } else if (TTranTableForm* table = m_doc->m_freqTableWin) {
        // The document's pointer is cleared before the window is closed and deleted, so that code
        // run by the closing does not find a window on its way out.
        m_doc->m_freqTableWin = nullptr;
        table->close();
        delete table;
    }
    if (CDocHost* host = DocHost())
        host->OutNavigationBar(false);
}

void TFreqWinForm::ShowTable()
{
    m_calls.Record("ShowTable");
    if (!m_guiTran)
        return;
    // The flag is remembered because closing the table window below can change it; it is written
    // back near the end.
    const bool shown = m_guiTran->m_tableShown;
    const bool docked = shown && !m_guiTran->m_tableSeparate;
    // Splitter and table panel appear together, and only for a docked table. A separate table uses
    // its own window, and a window left over from that state is closed when the table is docked or
    // hidden.
    TableSplitter->setVisible(docked);
    PanelTable->setVisible(docked);
    if (docked)
        m_guiTran->InitTable();
    if (shown && !docked)
        OpenTranTable(true);
    else if (m_doc->m_freqTableWin)
        OpenTranTable(false);
    if (CDocHost* host = DocHost())
        host->OutNavigationBar(false);
    // Closing the table window does not hide the table.
    m_guiTran->m_tableShown = shown;
    if (SettingsForm)
        SettingsForm->UpdateTable();
}

void TFreqWinForm::GetFreqTableSettings()
{
    m_calls.Record("GetFreqTableSettings");
    if (!m_guiTran || !m_guiTran->m_tableShown)
        return;
    // Reads the layout from whichever grid is in use: the separate window saves its own settings,
    // the docked grid gives its columns and height.
    if (m_guiTran->m_tableSeparate) {
        if (m_doc->m_freqTableWin)
            m_doc->m_freqTableWin->GetTableSettings();
        return;
    }
    m_guiTran->GetTableColumns(TableGrid);
    // The panel's height is fixed, so its minimum height is exactly the height last set, even if
    // the layout has not been applied yet.
    m_guiTran->m_tableHeight = PanelTable->minimumHeight();
}

// ---- life cycle ---------------------------------------------------------------------

void TFreqWinForm::FormCreate()
{
    // From here on FreqFormPaint may draw. The table stays hidden until the show timer calls
    // ShowTable.
    m_bitmap = &PaintBox->Image();
    TableSplitter->hide();
    PanelTable->hide();
    AskPass();
    if (!m_guiTran)
        return;
    m_guiTran->RecalcAllMath(false);
    m_guiTran->InitTable();
}

void TFreqWinForm::showEvent(QShowEvent* event)
{
    ui::TDocForm::showEvent(event);
    // The picture fits the box once the box has its size.
    AskPass();
    // Spontaneous events come from the window system, such as when a minimised window returns.
    // Together with m_shown this lets FormShow run once, on the first show by the program.
    if (m_shown || event->spontaneous())
        return;
    m_shown = true;
    FormShow();
}

void TFreqWinForm::FormShow()
{
    if (!m_winSettings)
        return;
    // The stored settings are applied first; the caption and status panels follow, and the table
    // waits for the timer.
    m_winSettings->SetWinSettings(this);
    SetCaption();
    CreateFreqStatusPanels();
    FreqWinShowTimer->start();
}

void TFreqWinForm::FreqWinShowTimerTimer()
{
    FreqWinShowTimer->stop();
    if (!m_guiTran)
        return;
    // The panel gets its stored height before ShowTable makes it visible, so the table opens at
    // the right size.
    PanelTable->setFixedHeight(std::max(m_guiTran->m_tableHeight, kMinTableHeight));
    ShowTable();
}

void TFreqWinForm::FormResize()
{
    // A hidden window needs no pass, as showEvent asks for one itself.
    if (!isVisible())
        return;
    AskPass();
    // Focus moves only if it is already inside this window, so resizing does not take the keyboard
    // away from another one.
    if (QWidget* focus = QApplication::focusWidget(); focus && isAncestorOf(focus))
        HorScrollBar->setFocus();
}

void TFreqWinForm::TableSplitterMoved()
{
    // Called when the drag ends, not while it lasts, so one drag marks the document as modified
    // once.
    DrawPlot(true);
    if (m_doc)
        m_doc->Modified();
}

void TFreqWinForm::FormActivate()
{
    // Tells the host which document and settings are now in front; FormDeactivate reports the
    // opposite with the same arguments.
    if (CDocHost* host = DocHost())
        host->ActivateForm(true, m_doc, m_winSettings);
    m_gridKey = false;
}

void TFreqWinForm::FormDeactivate()
{
    if (CDocHost* host = DocHost())
        host->ActivateForm(false, m_doc, m_winSettings);
}

bool TFreqWinForm::FormCloseQuery()
{
    // A window being replaced may close even during a simulation, because its successor already
    // shows the same document.
    if (m_newForm)
        return true;
    // The document closing its window is not asked.
    if (!m_winSettings || !m_doc || m_doc->m_freqWin != this)
        return true;
    // Only the analyses in kACAnalyses hold the window open; others may go on without it.
    if (m_doc->IsSimRunning(kACAnalyses)) {
        Err("Close", "Cannot close: simulation is running");
        return false;
    }
    return true;
}

void TFreqWinForm::FormClose()
{
    // In a switch the settings were saved before the new window was made. Saving them again would
    // overwrite the new state with the old window's, so this only starts the timer that brings the
    // new window forward.
    if (m_newForm) {
        m_newForm->FloatWinTimer->start();
        return;
    }
    if (!m_winSettings || !m_guiTran)
        return;
    const bool shown = m_guiTran->m_tableShown;
    // The table's columns and height are read while its window still exists; OpenTranTable(false)
    // deletes it.
    if (shown)
        GetFreqTableSettings();
    m_winSettings->GetWinSettings(this);
    OpenTranTable(false);
    // The next opening shows the table again.
    m_guiTran->m_tableShown = shown;
}

// ---- floating and docked ------------------------------------------------------------

void TFreqWinForm::WinFloatActionUpdate(ui::TAction* action)
{
    if (!m_winSettings || !action)
        return;
    // The command is disabled while a switch is under way and otherwise shows the stored state.
    action->SetEnabled(!m_newForm);
    action->SetChecked(m_winSettings->m_floating);
}

void TFreqWinForm::WinFloatActionExecute(ui::TAction* action)
{
    // A set m_newForm means the switch has begun, so a second click cannot create another window.
    if (!m_winSettings || !m_doc || m_newForm)
        return;
    // This window's settings are saved before the floating flag changes, so the new window can be
    // placed from them.
    m_winSettings->GetWinSettings(this);
    // Our action's click asks for the other state; another window's
    // command passes the state it shows.
    m_winSettings->m_floating =
        action && action != FindAction("WinFloatAction") ? action->Checked() : !m_winSettings->m_floating;
    // The constructor of the new window takes over the document's slot. Setting m_newForm then
    // makes this window's close, query and destructor leave the document alone.
    auto* next = new TFreqWinForm(nullptr, m_doc);
    m_newForm = next;
    m_doc->PlaceWindow(next, m_winSettings);
    next->Restore();
    next->ShowForm();
    next->DisplayFreqStatus();
    // Not from inside the click on this window's own button.
    QTimer::singleShot(0, this, [this] { CloseForm(); });
}

void TFreqWinForm::FloatWinTimerTimer()
{
    FloatWinTimer->stop();
    // Runs after the old window has closed, so the new one ends up in front with the keyboard in
    // its plot.
    ShowForm();
    PaintBox->setFocus();
}

// ---- bars ---------------------------------------------------------------------------

bool TFreqWinForm::SplitterEvent(QEvent* event)
{
    // The cast holds only for mouse events; eventFilter passes on just press, move and release.
    auto* mouse = static_cast<QMouseEvent*>(event);
    // Screen coordinates are used because the splitter itself moves as the table is resized, which
    // would shift local ones.
    const int at = mouse->globalPosition().toPoint().y();
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        if (mouse->button() != Qt::LeftButton)
            return false;
        // The drag is measured from the grab point and the height at that moment, so rounding does
        // not add up over many moves.
        m_splitterGrab = at;
        m_splitterStart = PanelTable->minimumHeight();
        TableSplitter->setProperty("dragging", true);
        return true;
    case QEvent::MouseMove: {
        if (!TableSplitter->property("dragging").toBool())
            return false;
        // The plot keeps some height.
        const int room = PanelTable->minimumHeight() + PaintBox->height() - 45;
        // Moving up makes the table taller: a start of 120, a grab at 600 and the mouse at 570
        // give 150. If the plot is 300 high then, the limit is 120 + 300 - 45 = 375; the inner
        // maximum keeps the clamp's bounds in order in a very small window.
        PanelTable->setFixedHeight(
            std::clamp(m_splitterStart + m_splitterGrab - at, kMinTableHeight, std::max(kMinTableHeight, room)));
        return true;
    }
    case QEvent::MouseButtonRelease:
        if (!TableSplitter->property("dragging").toBool())
            return false;
        TableSplitter->setProperty("dragging", false);
        // The redraw and the document's modified mark wait for the release, and a release without
        // a drag is not consumed.
        TableSplitterMoved();
        return true;
    default: return false;
    }
}

void TFreqWinForm::ConnectInput()
{
    // The box reports plain coordinates, and these adapters pack them into points for the form's
    // handlers.
    PaintBox->OnMouseDown = [this](ui::TMouseButton b, ui::TShiftState s, int x, int y) {
        PaintBoxMouseDown(b, s, {x, y});
    };
    PaintBox->OnMouseMove = [this](ui::TShiftState s, int x, int y) { PaintBoxMouseMove(s, {x, y}); };
    PaintBox->OnMouseUp = [this](ui::TMouseButton b, ui::TShiftState s, int x, int y) {
        PaintBoxMouseUp(b, s, {x, y});
    };
    PaintBox->OnDblClick = [this] { PaintBoxDblClick(); };
    PaintBox->installEventFilter(this);
    // The three bars share ScrollBarEvent, which tells them apart by pointer and, for the vertical
    // ones, by tag.
    for (QScrollBar* bar : {HorScrollBar, VertScrollBar, PhaseScrollBar})
        graphwin::ConnectScrollBar(this, bar, [this, bar](int code) { ScrollBarEvent(bar, code); });
    // The grid's and the tabs' mouse and keys come through the filter.
    m_controlHandlers = graphwin::ControlHandlers(this);
    ui::Connect(StorageTabControl, &QTabBar::currentChanged, this,
                [this] { StorageTabControlChange(StorageTabControl); });
    ui::Connect(ShowCirBtn, &QToolButton::clicked, this, [this] { graphwin::ShowSchematic(m_doc); });
    // The status panels open one common menu at the click, whichever panel it hits.
    for (QLabel* panel : {FreqProgressPanel, FreqStatusPanel, FreqLeftPanel, FreqRightPanel, FreqIntervalPanel}) {
        panel->setContextMenuPolicy(Qt::CustomContextMenu);
        ui::Connect(panel, &QWidget::customContextMenuRequested, this,
                    [this, panel](const QPoint& at) { FreqStatusPopupMenu->popup(panel->mapToGlobal(at)); });
    }
    // The form sees key presses before its controls.
    qApp->installEventFilter(this);
}

void TFreqWinForm::ScrollBarEvent(QScrollBar* bar, int code)
{
    // The thumb as the user left it; the handler says where it stands.
    int pos = bar->sliderPosition();
    // The horizontal bar has its own handler; the two vertical ones share one and are told apart
    // by their tag.
    if (bar == HorScrollBar)
        HorScrollBarScroll(code, pos);
    else
        VertScrollBarScroll(bar->property("tag").toInt(), code, pos);
    // While the thumb is being dragged it stays under the user's hand. With other codes it is put
    // where the handler left pos, clamped to the bar's range.
    if (code != scTrack)
        bar->setSliderPosition(std::clamp(pos, bar->minimum(), bar->maximum()));
}

bool TFreqWinForm::eventFilter(QObject* watched, QEvent* event)
{
    // Sees events of the whole application, since the filter is also installed on qApp, so each
    // branch checks which object is concerned. FormEvent has the first say: if it returns true,
    // handled decides whether the event stops here.
    bool handled = false;
    if (graphwin::FormEvent(this, PaintBox, watched, event, TableGrid, StorageTabControl, m_controlHandlers, handled))
        return handled;
    const QEvent::Type type = event->type();
    // A gesture whose release will not reach the box.
    if ((watched == PaintBox || watched == HorScrollBar) && m_mouseDown && ui::GestureLost(event))
        ui::Guard([this] { EndLostGesture(); });
    // A bar or plot that is hidden during a scroll gets no release, so the scroll is ended here;
    // otherwise m_scrollTracking would stay set and the vertical bars would not return to the
    // middle.
    if (type == QEvent::Hide && m_scrollTracking &&
        (watched == HorScrollBar || watched == VertScrollBar || watched == PhaseScrollBar || watched == PaintBox))
        ui::Guard([this] { EndScrollTracking(); });
    if (watched == TableSplitter &&
        (type == QEvent::MouseButtonPress || type == QEvent::MouseMove || type == QEvent::MouseButtonRelease)) {
        // The result is passed out through handled, so a splitter event that SplitterEvent
        // declines still goes on to the control.
        ui::Guard([&] { handled = SplitterEvent(event); });
        return handled;
    }
    // The two resize branches only arrange the children and do not consume the event, which
    // continues to the base class.
    if (watched == TopPanel && type == QEvent::Resize)
        LayoutTopPanel();
    if (watched == VertPanel && type == QEvent::Resize)
        LayoutVertPanel();
    return ui::TDocForm::eventFilter(watched, event);
}
