/*
 * Runs the window that plots a transient result, with its bars, menus, status line and docked
 * value table. Construction builds controls and actions, takes the data pointers from the document
 * and connects input last. Drawing is deferred: DrawPlot asks for a pass, and the event loop later
 * paints the plot under the store lock and copies the resulting geometry to the bars. Changing
 * between floating and docked makes a second window on the same document, and m_newForm tells the
 * old one to leave the shared state alone when it closes.
 */
#include "TranWin.h"

#include "AW.h"
#include "Action.h"
#include "CirWinIcons.h"
#include "Controls.h"
#include "Doc.h"
#include "DocHost.h"
#include "FastDisplay.h"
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
#include "Traces.h"
#include "Tran.h"
#include "TranTable.h"
#include "Utils.h"
#include "WinSettings.h"

#include <QApplication>
#include <QGridLayout>
#include <QLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTabBar>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWidgetAction>

#include <algorithm>
#include <cstring>
#include <string>

namespace {

constexpr int kTranWinTopPanelHeight = 30;
constexpr int kTranWinHorPanelHeight = 16;
constexpr int kTranWinVertPanelWidth = 16;
constexpr int kTranToolBarWidth = 29;
constexpr int kTranWinSplitterHeight = 6;
constexpr int kTranWinStatusHeight = 21;
// The lowest height of the docked table, applied when the panel is built, when the saved height is
// restored and while the splitter is dragged.
constexpr int kTranWinMinTableHeight = 28;
constexpr int kFormMinHeight = 267;
constexpr int kTranWinStatusSplitterWidth = 7;
// IsSimRunning takes a bit mask, and this one has the low sixteen bits set. The close query passes
// a narrower mask to the same call.
constexpr int kTranWinAllAnalyses = 0xFFFF;

// The tool-bar pictures: the schematic window's where it has the same
// command, else letters.
QIcon TranIcon(const char* name)
{
    // Each row gives either a schematic picture name or letters, with the other field null.
    // TranHorPlusAction thus shows the picture of CirZoomInAction, while TranVertPlusAction, which
    // has no such picture, shows "V+".
    static const struct {
        const char* name;
        const char* cir;
        const char* letters;
    } icons[] = {{"TransientSettingsAction", "TransientSettingsAction", nullptr},
                 {"TransientStartAction", "TransientStartAction", nullptr},
                 {"TransientPauseAction", "TransientPauseAction", nullptr},
                 {"TransientContinueAction", "TransientContinueAction", nullptr},
                 {"TransientStopAction", "TransientStopAction", nullptr},
                 {"TranImageCopyAction", "CirImageCopyAction", nullptr},
                 {"TranSaveImageBmpAction", "CirSaveImageBmpAction", nullptr},
                 {"TranSaveImageJpgAction", "CirSaveImageJpgAction", nullptr},
                 {"TranSaveImagePngAction", "CirSaveImagePngAction", nullptr},
                 {"TranPrintAction", "CirPrintAction", nullptr},
                 {"TranPreferencesAction", "CirPreferencesAction", nullptr},
                 {"WinFloatAction", "WinFloatAction", nullptr},
                 {"TranCursMoveAction", "CirCursMoveAction", nullptr},
                 {"TranCursHandAction", "CirCursHandAction", nullptr},
                 {"TranCursZoomAction", nullptr, "Z"},
                 {"TranHorPlusAction", "CirZoomInAction", nullptr},
                 {"TranHorMinusAction", "CirZoomOutAction", nullptr},
                 {"TranHorScreenAction", "CirFitScreenAction", nullptr},
                 {"TranScreenToCursorsAction", nullptr, "|C|"},
                 {"TranVertPlusAction", nullptr, "V+"},
                 {"TranVertMinusAction", nullptr, "V-"},
                 {"TranVertScreenAction", nullptr, "VF"},
                 {"TranFitScreenAction", "CirSelFitScreenAction", nullptr},
                 {"TranVertHomeAction", nullptr, "V0"},
                 {"TranVertModeTracesAction", nullptr, "VA"},
                 {"TranVertModeSelectedAction", nullptr, "VS"},
                 {"TranVertModeScreenAction", nullptr, "VW"},
                 {"TranUndoAction", "EditUndoAction", nullptr},
                 {"TranRedoAction", "EditRedoAction", nullptr},
                 {"TransientModeSingleAction", nullptr, "1"},
                 {"TransientModeScopeAction", nullptr, "Sc"},
                 {"TransientModeScrollAction", nullptr, "Sr"},
                 {"TransientModeAllAction", nullptr, "A"},
                 {"TransientModeContAction", nullptr, "C"},
                 {"TransientSaveICAction", nullptr, "IC"},
                 {"TransientSweepAction", nullptr, "Sw"},
                 {"TransientLogAction", nullptr, "Log"},
                 {"TransientToolsAction", nullptr, "T"},
                 {"TranShowTableAction", nullptr, "Tb"},
                 {"TranShowFloatingTableAction", nullptr, "FT"},
                 {"TranShowCursorsAction", nullptr, "|"},
                 {"TranShowAnnotationsAction", nullptr, "An"},
                 {"TranShowLabelsAction", nullptr, "Lb"},
                 {"TranShowLegendAction", nullptr, "Lg"},
                 {"TranMaxActiveAction", nullptr, "Mx"},
                 {"TranSeparateAction", nullptr, "Sp"},
                 {"TranShowSelectionAction", nullptr, "Sl"}};
    for (const auto& i : icons) {
        if (std::strcmp(i.name, name) != 0)
            continue;
        return i.cir ? CirWinIcon(i.cir) : LetterIcon(i.letters);
    }
    // An action without a row, such as TranTabAction, gets a null icon.
    return QIcon();
}

}  // namespace

TTranWinForm::TTranWinForm(QWidget* owner, CGuiDoc* doc)
    : ui::TDocForm(owner, QStringLiteral("TranWinForm"), QStringLiteral("Transient")), m_doc(doc)
{
    setMinimumSize(600, kFormMinHeight);
    HelpContext = kHelpContext;
    // Controls come before actions, because the tool bars that receive the actions must exist. At
    // this point only m_doc is set; the view, settings and trace pointers follow below, so
    // BuildControls reads the table height through the document.
    BuildControls();
    CreateActions();
    if (m_doc) {
        // The window keeps plain copies of the document's pointers. A missing view or settings
        // object leaves the pointers derived from it null, and the methods test for that. Since
        // m_tran is taken from m_guiTran, a non-null m_tran implies a non-null view.
        m_winSettings = m_doc->m_tranSettings;
        m_guiTran = m_doc->m_tranGuiTran;
        m_tran = m_guiTran ? m_guiTran->m_tran : nullptr;
        m_traces = m_guiTran ? m_guiTran->m_traces : nullptr;
        m_scale = m_winSettings ? m_winSettings->m_scale : nullptr;
        // From here on the document names this window as its transient window. When the window is
        // switched, this is the moment the new one takes the old one's place.
        m_doc->m_tranWin = this;
        m_newForm = nullptr;
        PaintBox->SetColor(TranBckColor);
        // The pane heights are laid out anew at the first pass.
        m_doc->m_awLayoutHeight = 0;
        m_previewFD = new CFastDisplay;
        NewAppPrefs();
        const struct {
            const char* name;
            const char* hint;
        } hints[] = {{"TranVertModeTracesAction", "Vertical mode:\nAll traces"},
                     {"TranVertModeSelectedAction", "Vertical mode:\nSelected traces"},
                     {"TranVertModeScreenAction", "Vertical mode:\nScreen"}};
        for (const auto& h : hints)
            FindAction(h.name)->setToolTip(QString::fromLatin1(h.hint));
        // The close query, then the close; a window the document places
        // gets the same activation handler again.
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
    // Input is connected after the pointers are in place, so a handler never meets a half-filled
    // window. FormCreate then asks for the first pass.
    ConnectInput();
    FormCreate();
    // The log keeps what others ask of the window.
    m_calls.Clear();
}

TTranWinForm::~TTranWinForm()
{
    // The controls outlive this part of the object: their calls into it
    // end here.
    qApp->removeEventFilter(this);
    PaintBox->OnResize = nullptr;
    PaintBox->OnMouseDown = nullptr;
    PaintBox->OnMouseMove = nullptr;
    PaintBox->OnMouseUp = nullptr;
    PaintBox->OnDblClick = nullptr;
    // The search covers all descendants, so timers, menus, actions and nested bars are cut off
    // too. Otherwise a signal sent while the base class destroys its children could reach members
    // that are already gone.
    for (QObject* o : findChildren<QObject*>()) {
        o->disconnect(this);
        o->removeEventFilter(this);
    }
    // FormDestroy.
    m_bitmap = nullptr;
    // The picture belongs to the paint box, so its pointer was only dropped. The preview display
    // was allocated by the constructor and is deleted here.
    delete m_previewFD;
    m_previewFD = nullptr;
    // Switching: the new window already stands in the document's place.
    if (m_newForm)
        OnDestroy = nullptr;
    else if (!OnDestroy && m_doc && m_doc->m_tranWin == this)
        m_doc->m_tranWin = nullptr;
}

// ---- controls ------------------------------------------------------------------------

void TTranWinForm::BuildControls()
{
    // TopPanel and VertPanel get no layout object. Their children are placed by LayoutTopPanel and
    // LayoutVertPanel, which the event filter calls when the panel is resized; that is why both
    // panels have the filter installed.
    TopPanel = ui::NewPanel(this, "TopPanel");
    TopPanel->setFixedHeight(kTranWinTopPanelHeight);
    TranMenuToolBar = ui::NewToolBar(TopPanel, "TranMenuToolBar", Qt::Horizontal, false);
    TopTranToolBar = ui::NewToolBar(TopPanel, "TopTranToolBar", Qt::Horizontal, false);
    TopTranToolBar->hide();
    WindowToolBar = ui::NewToolBar(TopPanel, "WindowToolBar", Qt::Horizontal, false);
    FloatWinToolButton = new QToolButton(WindowToolBar);
    FloatWinToolButton->setObjectName(QStringLiteral("FloatWinToolButton"));
    FloatWinToolButton->setFocusPolicy(Qt::NoFocus);
    WindowToolBar->addWidget(FloatWinToolButton);
    ShowCirBtn = new QToolButton(TranMenuToolBar);
    ShowCirBtn->setObjectName(QStringLiteral("ShowCirBtn"));
    ShowCirBtn->setToolTip(QStringLiteral("Show schematic (F2)"));
    ShowCirBtn->setIcon(CirWinIcon("CirSheetsAction"));
    ShowCirBtn->setFocusPolicy(Qt::NoFocus);
    TopPanel->installEventFilter(this);

    PaintBox = new ui::TPaintBox(this);
    PaintBox->setObjectName(QStringLiteral("PaintBox"));
    PaintBox->SetColor(TranBckColor);
    // SplitterEvent reads this minimum back as the limit for enlarging the table, and KeepPlotRoom
    // gets it through the layout's minimum size.
    PaintBox->setMinimumHeight(267);
    PaintBox->setFocusPolicy(Qt::StrongFocus);
    PaintBox->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    PaintBox->OnResize = [this] { FormResize(); };
    // Focus given to the form goes on to the plot, so that the keys land there.
    setFocusProxy(PaintBox);

    TranToolBar = ui::NewToolBar(this, "TranToolBar", Qt::Vertical, false);
    TranToolBar->setFixedWidth(kTranToolBarWidth);
    VertPanel = ui::NewPanel(this, "VertPanel");
    VertPanel->setFixedWidth(kTranWinVertPanelWidth);
    VertPreviewPanel = ui::NewPanel(VertPanel, "VertPreviewPanel");
    DigitalScrollBar = new QScrollBar(Qt::Vertical, VertPanel);
    DigitalScrollBar->setObjectName(QStringLiteral("DigitalScrollBar"));
    AnalogScrollBar = new QScrollBar(Qt::Vertical, VertPanel);
    AnalogScrollBar->setObjectName(QStringLiteral("AnalogScrollBar"));
    VertPanel->installEventFilter(this);

    HorPanel = ui::NewPanel(this, "HorPanel");
    HorPanel->setFixedHeight(kTranWinHorPanelHeight);
    HorPanelLeft = ui::NewPanel(HorPanel, "HorPanelLeft");
    // The width is 0 until a pass has measured the labels; ApplyPlotGeometry then widens the panel
    // so that the scroll bar starts further right.
    HorPanelLeft->setFixedWidth(0);
    HorScrollBar = new QScrollBar(Qt::Horizontal, HorPanel);
    HorScrollBar->setObjectName(QStringLiteral("HorScrollBar"));
    HorPanelEdge = ui::NewPanel(HorPanel, "HorPanelEdge");
    HorPanelEdge->setFixedWidth(44);
    // The three bars share one scale from 0 to kScrollMax, whatever the data range is. A value is
    // a relative position on that scale and not a time or a voltage, so it has to be converted in
    // both directions.
    for (QScrollBar* bar : {DigitalScrollBar, AnalogScrollBar, HorScrollBar}) {
        bar->setRange(0, kScrollMax);
        bar->setPageStep(0);
        bar->setSingleStep(1);
        bar->setFocusPolicy(Qt::NoFocus);
    }
    // The analog and horizontal bars begin in the middle of their range; the digital bar stays at
    // its lower end, 0.
    AnalogScrollBar->setValue(kScrollMax / 2);
    HorScrollBar->setValue(kScrollMax / 2);
    auto* hor = new QHBoxLayout(HorPanel);
    hor->setContentsMargins(0, 0, 0, 0);
    hor->setSpacing(0);
    hor->addWidget(HorPanelLeft);
    hor->addWidget(HorScrollBar, 1);
    hor->addWidget(HorPanelEdge);

    TableSplitter = ui::NewPanel(this, "TableSplitter");
    TableSplitter->setFixedHeight(kTranWinSplitterHeight);
    TableSplitter->setCursor(Qt::SizeVerCursor);
    TableSplitter->installEventFilter(this);

    BottomPanel = ui::NewPanel(this, "BottomPanel");
    // As high as the table and the status bar it holds, no more.
    BottomPanel->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    PanelTable = ui::NewPanel(BottomPanel, "PanelTable");
    // A fixed height sets minimum and maximum alike, so minimumHeight() later reads back the
    // height chosen for the table even while the panel is hidden. Without a view it is 120; a
    // stored 10 would become 28.
    PanelTable->setFixedHeight(std::max(m_doc && m_doc->m_tranGuiTran ? m_doc->m_tranGuiTran->m_tableHeight : 120,
                                        kTranWinMinTableHeight));
    TableGrid = new TTableGrid(PanelTable);
    TableGrid->setObjectName(QStringLiteral("TableGrid"));
    TableGrid->OnDrawCell = [this](ui::TCanvas* canvas, int col, int row, const TRect& rect) {
        TableGridDrawCell(TableGrid, canvas, col, row, rect);
    };
    auto* table = new QVBoxLayout(PanelTable);
    table->setContentsMargins(0, 0, 0, 0);
    table->addWidget(TableGrid);

    PanelStatus = ui::NewPanel(BottomPanel, "PanelStatus");
    PanelStatus->setFixedHeight(kTranWinStatusHeight);
    StorageTabControl = new QTabBar(PanelStatus);
    StorageTabControl->setObjectName(QStringLiteral("StorageTabControl"));
    StorageTabControl->setShape(QTabBar::RoundedSouth);
    StorageTabControl->setDrawBase(false);
    StorageTabControl->setExpanding(false);
    StorageTabControl->setUsesScrollButtons(true);
    StorageTabControl->setFocusPolicy(Qt::NoFocus);
    StorageTabControl->addTab(QStringLiteral("Run"));
    StorageTabControl->setFixedWidth(160);
    StatusSplitter = ui::NewPanel(PanelStatus, "StatusSplitter");
    StatusSplitter->setFixedWidth(kTranWinStatusSplitterWidth);
    StatusSplitter->setCursor(Qt::SizeHorCursor);
    StatusSplitter->installEventFilter(this);
    TranProgressPanel = ui::NewStatusPanel(PanelStatus, "TranProgressPanel", 100, "Simulation progress");
    TranMemoryPanel = ui::NewStatusPanel(PanelStatus, "TranMemoryPanel", 60, "Memory occupied");
    TranMemoryPanel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    TranTimePanel = ui::NewStatusPanel(PanelStatus, "TranTimePanel", 60, "Simulation time");
    TranTimePanel->setText(QStringLiteral("00:00:00"));
    TranStatusPanel = ui::NewStatusPanel(PanelStatus, "TranStatusPanel", 0, nullptr);
    TranStatusPanel->setMinimumWidth(20);
    TranLeftPanel = ui::NewStatusPanel(PanelStatus, "TranLeftPanel", 80, "Left cursor");
    TranRightPanel = ui::NewStatusPanel(PanelStatus, "TranRightPanel", 80, "Right cursor");
    TranIntervalPanel = ui::NewStatusPanel(PanelStatus, "TranIntervalPanel", 80, "Interval");
    TranFreqPanel = ui::NewStatusPanel(PanelStatus, "TranFreqPanel", 80, "Frequency\r\n(1/Interval)");
    // The gaps of ten pixels before the memory and time panels and after
    // the cursor panels come and go with their panel.
    auto gap = [this](const char* name) {
        // The object name matters: CreateTranStatusPanels looks the gap up by it and uses the
        // result without a null test, so the names there and here must agree.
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
    status->addWidget(TranProgressPanel);
    status->addWidget(gap("TranMemoryGap"));
    status->addWidget(TranMemoryPanel);
    status->addWidget(gap("TranTimeGap"));
    status->addWidget(TranTimePanel);
    // The only status panel with a stretch factor takes the width the others leave free, which
    // pushes the cursor panels to the right edge.
    status->addWidget(TranStatusPanel, 1);
    status->addWidget(TranLeftPanel);
    status->addWidget(gap("TranLeftGap"));
    status->addWidget(TranRightPanel);
    status->addWidget(gap("TranRightGap"));
    status->addWidget(TranIntervalPanel);
    status->addWidget(TranFreqPanel);
    auto* bottom = new QVBoxLayout(BottomPanel);
    bottom->setContentsMargins(0, 0, 0, 0);
    bottom->setSpacing(0);
    bottom->addWidget(PanelTable);
    bottom->addWidget(PanelStatus);

    // Both timers fire once per start. This one delays showing the table until 50 ms after
    // FormShow; the other one gives a newly switched window the focus 100 ms after the old
    // window's close began.
    TranWinShowTimer = new QTimer(this);
    TranWinShowTimer->setObjectName(QStringLiteral("TranWinShowTimer"));
    TranWinShowTimer->setInterval(50);
    TranWinShowTimer->setSingleShot(true);
    ui::Connect(TranWinShowTimer, &QTimer::timeout, this, [this] { TranWinShowTimerTimer(); });
    FloatWinTimer = new QTimer(this);
    FloatWinTimer->setObjectName(QStringLiteral("FloatWinTimer"));
    FloatWinTimer->setInterval(100);
    FloatWinTimer->setSingleShot(true);
    ui::Connect(FloatWinTimer, &QTimer::timeout, this, [this] { FloatWinTimerTimer(); });

    // The plot, the scroll-bar column and the vertical tool bar share one row, and that row alone
    // stretches. The other rows keep their heights when the window grows.
    auto* area = new QGridLayout;
    area->setContentsMargins(0, 0, 0, 0);
    area->setSpacing(0);
    area->addWidget(PaintBox, 0, 0);
    area->addWidget(VertPanel, 0, 1);
    area->addWidget(TranToolBar, 0, 2);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(TopPanel);
    layout->addLayout(area, 1);
    layout->addWidget(HorPanel);
    layout->addWidget(TableSplitter);
    layout->addWidget(BottomPanel);
}

void TTranWinForm::LayoutTopPanel()
{
    // The window bar is placed first at the right edge, and the others share what is left. In a
    // panel 600 wide with a window bar of 30, that bar starts at 568 and the room is 566. A menu
    // bar wanting 500 gets it, and the tool bar after it gets at most 66.
    const int w = WindowToolBar->sizeHint().width();
    WindowToolBar->setGeometry(TopPanel->width() - w - 2, 4, w, 22);
    // Bars that do not fit end before the window bar, with their
    // extension button.
    const int room = std::max(0, WindowToolBar->x() - 2);
    TranMenuToolBar->setGeometry(0, 4, std::min(TranMenuToolBar->sizeHint().width(), room), 22);
    const int left = TranMenuToolBar->x() + TranMenuToolBar->width();
    TopTranToolBar->setGeometry(left, 4, std::min(TopTranToolBar->sizeHint().width(), std::max(0, room - left)),
                                22);
}

void TTranWinForm::LayoutVertPanel()
{
    // Stacked from the top: the preview's part, the digital lanes' bar,
    // the analog bar in the rest.
    const int w = VertPanel->width();
    const int h = VertPanel->height();
    // Each part is limited to the space below the one before. With a height of 400, a preview of
    // 50 and a lane at 30 that is 100 high, the digital bar is moved down to 50 and ends at 150,
    // and the analog bar gets the remaining 250.
    const int preview = std::clamp(VertPreviewPanel->height(), 0, h);
    VertPreviewPanel->setGeometry(0, 0, w, preview);
    int y = preview;
    // ApplyPlotGeometry leaves the lane's place in these two properties, so a resize can lay the
    // panel out again without a new pass. A property not yet set reads as 0, which hides the bar.
    const int digital = DigitalScrollBar->property("laneHeight").toInt();
    if (digital > 0) {
        const int top = std::clamp(DigitalScrollBar->property("laneTop").toInt(), preview, h);
        const int height = std::clamp(digital, 0, h - top);
        DigitalScrollBar->setGeometry(0, top, w, height);
        DigitalScrollBar->setVisible(height > 0);
        y = top + height;
    } else {
        DigitalScrollBar->hide();
    }
    AnalogScrollBar->setGeometry(0, y, w, std::max(0, h - y));
}

// ---- actions, tool bars and menus --------------------------------------------------------

namespace {

// One row per action. CreateActions makes the actions from these rows, Actions lists them in the
// same order, and CreateToolBars makes those marked as check style checkable.
struct STranActionDef {
    const char* name;
    const char* category;
    // Tags repeat between groups: 1 stands on TranHorPlusAction and on TranShow1StorageAction. A
    // tag therefore tells actions apart only within its own group.
    int tag;
    const char* caption;
    // Keys named in a hint are just text. A shortcut is registered here only through the key
    // field, so the row for horizontal zoom sets none although its hint names Ctrl-PgUp.
    const char* hint;
    int key;  // Qt key code, 0 for none
    bool check;  // check style on the tool bars
};

// The window's action list, in the order of its categories.
const STranActionDef kTranActions[] = {
    {"TranShowCursorsAction", "Tran", 0, "Cursors", nullptr, 0, true},
    {"TranShowAnnotationsAction", "Tran", 0, "Annotations", nullptr, 0, true},
    {"TranShowTableAction", "Tran", 0, "Table", nullptr, 0, true},
    {"TranShowFloatingTableAction", "Tran", 0, "Floating table", nullptr, 0, true},
    {"TranShowLabelsAction", "Tran", 0, "Labels", nullptr, 0, true},
    {"TranShowLegendAction", "Tran", 0, "Legend", nullptr, 0, true},
    {"TranMaxActiveAction", "Tran", 0, "Maximize analog section", nullptr, 0, true},
    {"TranSeparateAction", "Tran", 0, "Separate traces", "Separate traces (Tab)", 0, true},
    {"TranShowSelectionAction", "Tran", 0, "Show selected background", nullptr, 0, true},
    {"TranHorMinusAction", "Tran", -1, "Horizontal Zoom Out", "Zoom out (Ctrl-PgDn)", 0, false},
    {"TranHorPlusAction", "Tran", 1, "Horizontal Zoom In", "Zoom in (Ctrl-PgUp)", 0, false},
    {"TranHorScreenAction", "Tran", 0, "Horizontal Fit the Screen", "Fit the Screen (Ctrl-Home)", 0, false},
    {"TranVertMinusAction", "Tran", -1, "Vertical Zoom Out", "Zoom out (PgDn)", 0, false},
    {"TranVertPlusAction", "Tran", 1, "Vertical Zoom In", "Zoom in (PgUp)", 0, false},
    {"TranVertScreenAction", "Tran", 0, "Vertical Fit the Screen", "Fit the Screen (Home)", 0, false},
    {"TranScreenToCursorsAction", "Tran", 0, "Set Screen to Cursors", nullptr, 0, false},
    {"TranFitScreenAction", "Tran", 0, "Fit the screen", "Fit the screen (Shift-Home)", 0, false},
    {"TranVertHomeAction", "Tran", 0, "Reset vertical scale", nullptr, 0, false},
    {"TranUndoAction", "Tran", 0, "Undo", "Undo scale", 0, false},
    {"TranRedoAction", "Tran", 0, "Redo", "Redo scale", 0, false},
    {"TranTabAction", "Tran", 0, "", nullptr, Qt::Key_Tab, false},
    {"TranVertModeTracesAction", "Tran", 0, "", nullptr, 0, true},
    {"TranVertModeSelectedAction", "Tran", 1, "", nullptr, 0, true},
    {"TranVertModeScreenAction", "Tran", 2, "", nullptr, 0, true},
    {"TranPreferencesAction", "Tran", 0, "Preferences...", nullptr, 0, false},
    {"TranShow0StorageAction", "Storage", 0, "Selected only", nullptr, 0, false},
    {"TranShow1StorageAction", "Storage", 1, "Selected and dimmed", nullptr, 0, false},
    {"TranShow2StorageAction", "Storage", 2, "All", nullptr, 0, false},
    {"TranAddStorageAction", "Storage", 0, "Add Run to storage...", nullptr, 0, false},
    {"TranDeleteStorageAction", "Storage", 0, "Delete storage", nullptr, 0, false},
    {"TranRenameStorageAction", "Storage", 0, "Rename...", nullptr, 0, false},
    {"TranRemoveStorageAction", "Storage", 0, "Remove", nullptr, 0, false},
    {"TranCursMoveAction", "Cursor", 0, "", "Cursors", 0, true},
    {"TranCursZoomAction", "Cursor", 1, "", "Zoom", 0, true},
    {"TranCursHandAction", "Cursor", 2, "", "Scrolling", 0, true},
    {"TranAnnotateAction", "Annotations", 1, "Selected traces", nullptr, 0, false},
    {"TranAnnotateAllTacesAction", "Annotations", 0, "All traces", nullptr, 0, false},
    {"TranAnnotateDeleteAllAction", "Annotations", 0, "Delete all", nullptr, 0, false},
    {"TranDataSaveAction", "Data", 0, "Save...", nullptr, 0, false},
    {"TranDataExportAction", "Data", 1, "View/Export...", nullptr, 0, false},
    {"TranDataOpenAction", "Data", 2, "Open...", nullptr, 0, false},
    {"TranDataImportAction", "Data", 3, "Import from file...", nullptr, 0, false},
    {"TranDataImportClipboardAction", "Data", 4, "Import from clipboard...", nullptr, 0, false},
    {"TranDataCopyAction", "Data", 0, "Copy", nullptr, 0, false},
    {"TranDataPasteAction", "Data", 0, "Paste", nullptr, 0, false},
    {"TranImageCopyAction", "Image", 0, "Copy to clipboard", nullptr, 0, false},
    {"TranSaveImageBmpAction", "Image", 1, "Save as BMP...", nullptr, 0, false},
    {"TranSaveImageJpgAction", "Image", 2, "Save as JPG...", nullptr, 0, false},
    {"TranSaveImagePngAction", "Image", 3, "Save as PNG...", nullptr, 0, false},
    {"TranPrintAction", "Image", 4, "Print...", nullptr, 0, false},
    {"TransientSettingsAction", "Transient", 0, "Settings", nullptr, 0, false},
    {"TransientStartAction", "Transient", 0, "Start", nullptr, Qt::Key_F6, false},
    {"TransientStopAction", "Transient", 0, "Stop", nullptr, Qt::Key_F7, false},
    {"TransientPauseAction", "Transient", 0, "Pause", nullptr, 0, false},
    {"TransientContinueAction", "Transient", 0, "Continue", nullptr, 0, false},
    {"TransientModeSingleAction", "Transient", 0, "Single", nullptr, 0, true},
    {"TransientModeScopeAction", "Transient", 1, "Scope", nullptr, 0, true},
    {"TransientModeScrollAction", "Transient", 2, "Scroll", nullptr, 0, true},
    {"TransientModeAllAction", "Transient", 3, "All", nullptr, 0, true},
    {"TransientModeContAction", "Transient", 4, "Continuous", nullptr, 0, true},
    {"TransientSaveICAction", "Transient", 0, "Save IC", nullptr, 0, false},
    {"TransientLogAction", "Transient", 0, "Transient log...", nullptr, 0, false},
    {"TransientSweepAction", "Transient", 0, "Sweep parameter", nullptr, 0, false},
    {"TransientToolsAction", "Transient", 0, "Transient tools...", nullptr, 0, false},
    {"TranToolsXYAction", "TranTools", 3, "XY diagram", nullptr, 0, false},
    {"TranToolsEDAction", "TranTools", 4, "Eye diagram", nullptr, 0, false},
    {"TranToolsAmplAction", "TranTools", 5, "Amplitude histogram", nullptr, 0, false},
    {"TranToolsFFTAction", "TranTools", 6, "FFT", nullptr, 0, false},
    {"TranToolsHistAction", "TranTools", 7, "Transient histogram", nullptr, 0, false},
    {"TranToolsPowerAction", "TranTools", 8, "Power", nullptr, 0, false},
    {"TranToolsDCAction", "TranTools", 14, "DC sweep", nullptr, 0, false},
    {"WinFloatAction", "Window", 0, "Floating window", nullptr, 0, true},
};

// The index is the tag handed to TranSettingsItemClick, so the order counts. The loop that makes
// the menu items runs from 0 to 6 and has to follow any change in length.
const char* const kTranWinSettingsItems[] = {"Simulation", "Add traces", "Format traces", "Screen",
                                             "Cursors",    "Table",      "Storage"};

}  // namespace

ui::TAction* TTranWinForm::FindAction(const char* name) const
{
    // The actions are direct children of the form, so the search need not go down into the
    // controls. An unknown name gives null.
    return findChild<ui::TAction*>(QString::fromLatin1(name), Qt::FindDirectChildrenOnly);
}

std::vector<ui::TAction*> TTranWinForm::Actions() const
{
    // The list follows the table's order and not the order of the form's children; a row whose
    // action is not found is left out.
    std::vector<ui::TAction*> list;
    for (const STranActionDef& d : kTranActions)
        if (ui::TAction* a = FindAction(d.name))
            list.push_back(a);
    return list;
}

void TTranWinForm::CreateActions()
{
    for (const STranActionDef& d : kTranActions) {
        auto* a = new ui::TAction(this, QString::fromLatin1(d.name), QString::fromLatin1(d.caption));
        a->Tag = d.tag;
        a->setProperty("category", QString::fromLatin1(d.category));
        a->SetDocShortcutContext();
        if (d.key)
            a->SetShortCut(QKeySequence(d.key));
        if (d.hint)
            a->setToolTip(QString::fromLatin1(d.hint));
        a->setIcon(TranIcon(d.name));
        // The window's commands are wired up with their handlers; until
        // then they cannot be chosen.
        a->SetEnabled(false);
        // Adding the action to the form lets its shortcut work even if no bar or menu shows it, as
        // with TranTabAction.
        addAction(a);
    }
    ui::TAction* floating = FindAction("WinFloatAction");
    floating->OnUpdate = [this](ui::TAction* a) { WinFloatActionUpdate(a); };
    floating->OnExecute = [this](ui::TAction* a) { WinFloatActionExecute(a); };
    floating->SetEnabled(true);
    // Bars and menus look the actions up by name, so they can only be filled now. The remaining
    // commands are wired last, when the actions, buttons and menus they may need are all there.
    CreateToolBars();
    CreateMenus();
    WireCommands();
}

void TTranWinForm::CreateToolBars()
{
    // A name that is not found is passed over silently, so a misspelt one shows up only as a
    // missing button.
    auto put = [this](QToolBar* bar, std::initializer_list<const char*> names) {
        for (const char* name : names) {
            if (!*name)
                bar->addSeparator();
            else if (QAction* a = FindAction(name))
                bar->addAction(a);
        }
    };
    TranMenuToolBar->addWidget(ShowCirBtn);
    put(TranMenuToolBar,
        {"", "TransientSettingsAction", "", "TransientStartAction", "TransientPauseAction", "TransientContinueAction",
         "TransientStopAction", "", "TransientModeSingleAction", "TransientModeScopeAction",
         "TransientModeScrollAction", "TransientModeAllAction", "TransientModeContAction", "",
         "TransientSaveICAction", "TransientSweepAction", "TransientLogAction", "TransientToolsAction", "",
         "TranShowTableAction", "TranShowFloatingTableAction", "TranShowCursorsAction", "TranShowAnnotationsAction",
         "TranShowLabelsAction", "TranShowLegendAction", "", "TranMaxActiveAction", "TranSeparateAction",
         "TranShowSelectionAction"});
    // Both bars show the same action objects, so enabling or checking one changes both buttons.
    // NewAppPrefs decides which of the two bars is visible.
    for (QToolBar* bar : {TranToolBar, TopTranToolBar})
        put(bar, {"TranCursMoveAction", "TranCursZoomAction", "TranCursHandAction", "TranHorPlusAction",
                  "TranHorMinusAction", "TranHorScreenAction", "TranScreenToCursorsAction", "TranVertPlusAction",
                  "TranVertMinusAction", "TranVertScreenAction", "TranFitScreenAction", "TranVertHomeAction",
                  "TranVertModeTracesAction", "TranVertModeSelectedAction", "TranVertModeScreenAction",
                  "TranUndoAction", "TranRedoAction"});
    FloatWinToolButton->setDefaultAction(FindAction("WinFloatAction"));
    FloatWinToolButton->setObjectName(QStringLiteral("FloatWinToolButton"));
    // No null test is needed here, because CreateActions made an action for each row of this same
    // table.
    for (const STranActionDef& d : kTranActions)
        if (d.check)
            FindAction(d.name)->setCheckable(true);
}

void TTranWinForm::CreateMenus()
{
    auto put = [this](QMenu* menu, std::initializer_list<const char*> names) {
        for (const char* name : names) {
            if (!*name)
                menu->addSeparator();
            else if (QAction* a = FindAction(name))
                menu->addAction(a);
        }
    };
    // Items without an action of their own; their handlers come with the
    // window's commands.
    auto item = [](QMenu* menu, const char* caption, int tag) {
        QAction* a = menu->addAction(QString::fromLatin1(caption));
        a->setData(tag);
        a->setEnabled(false);
        return a;
    };
    auto newMenu = [this](const char* name) {
        auto* m = new QMenu(this);
        m->setObjectName(QString::fromLatin1(name));
        return m;
    };
    // An item with a handler of its own.
    auto command = [this, &item](QMenu* menu, const char* caption, int tag, auto fn) {
        QAction* a = item(menu, caption, tag);
        a->setEnabled(true);
        ui::Connect(a, &QAction::triggered, this, fn);
        return a;
    };
    // The helpers from here on fill the same group into several menus. This one makes new items on
    // each call, each holding its own tag, while image, data and tools put the shared actions in,
    // whose state then agrees in every menu.
    auto settings = [&](QMenu* menu) {
        for (int tag = 0; tag < 7; ++tag)
            command(menu, kTranWinSettingsItems[tag], tag, [this, tag] { TranSettingsItemClick(tag); });
    };
    auto image = [&](QMenu* parent) {
        put(parent->addMenu(QStringLiteral("Image")), {"TranImageCopyAction", "TranSaveImageBmpAction",
                                                         "TranSaveImageJpgAction", "TranSaveImagePngAction", "",
                                                         "TranPrintAction"});
    };
    auto data = [&](QMenu* parent) {
        put(parent->addMenu(QStringLiteral("Data")),
            {"TranDataCopyAction", "TranDataPasteAction", "", "TranDataOpenAction", "TranDataSaveAction", "",
             "TranDataImportAction", "TranDataImportClipboardAction", "TranDataExportAction"});
    };
    auto tools = [&](QMenu* menu) {
        put(menu, {"TranToolsXYAction", "TranToolsEDAction", "TranToolsAmplAction", "TranToolsFFTAction",
                   "TranToolsHistAction", "TranToolsPowerAction", "TranToolsDCAction"});
    };

    TranViewMenu = AddMenu(QStringLiteral("View"), 4);
    TranViewMenu->setObjectName(QStringLiteral("TranViewMenu"));
    put(TranViewMenu, {"TranShowTableAction", "TranShowFloatingTableAction", "TranShowCursorsAction",
                       "TranShowAnnotationsAction", "TranShowLabelsAction", "TranShowLegendAction", "",
                       "TranMaxActiveAction", "TranSeparateAction", "TranShowSelectionAction", ""});
    image(TranViewMenu);
    put(TranViewMenu, {"", "WinFloatAction", "", "TranPreferencesAction"});

    TranTransientMenu = AddMenu(QStringLiteral("Transient"), 5);
    TranTransientMenu->setObjectName(QStringLiteral("TranTransientMenu"));
    settings(TranTransientMenu->addMenu(QStringLiteral("Settings")));
    put(TranTransientMenu,
        {"", "TransientStartAction", "TransientPauseAction", "TransientContinueAction", "TransientStopAction", ""});
    put(TranTransientMenu->addMenu(QStringLiteral("Mode")),
        {"TransientModeSingleAction", "TransientModeScopeAction", "TransientModeScrollAction",
         "TransientModeAllAction", "TransientModeContAction"});
    put(TranTransientMenu, {"", "TransientSweepAction", "TransientSaveICAction", "TransientLogAction", ""});
    data(TranTransientMenu);
    tools(TranTransientMenu->addMenu(QStringLiteral("Transient tools")));

    TranSettingsPopupMenu = newMenu("TranSettingsPopupMenu");
    settings(TranSettingsPopupMenu);
    FindAction("TransientSettingsAction")->setMenu(TranSettingsPopupMenu);
    // With this mode a click on the button runs the action, and only the arrow beside it opens the
    // menu. The cast gives null if the bar has no button for the action, and the mode is then left
    // alone.
    if (auto* b = qobject_cast<QToolButton*>(TranMenuToolBar->widgetForAction(FindAction("TransientSettingsAction"))))
        b->setPopupMode(QToolButton::MenuButtonPopup);

    TranToolsPopupMenu = newMenu("TranToolsPopupMenu");
    tools(TranToolsPopupMenu);

    TranPopupMenu = newMenu("TranPopupMenu");
    settings(TranPopupMenu->addMenu(QStringLiteral("Settings...")));
    command(TranPopupMenu, "Insert text...", 0, [this] { TranInsertTextPopupItemClick(); });
    command(TranPopupMenu, "Paste text", 0, [this] { TranPasteTextPopupItemClick(); })
        ->setObjectName(QStringLiteral("TranPasteTextPopupItem"));
    put(TranPopupMenu->addMenu(QStringLiteral("Annotate")),
        {"TranAnnotateAction", "TranAnnotateAllTacesAction", "", "TranAnnotateDeleteAllAction"});
    put(TranPopupMenu, {"", "TranAddStorageAction", "TranDeleteStorageAction", ""});
    data(TranPopupMenu);
    tools(TranPopupMenu->addMenu(QStringLiteral("Transient tools")));
    image(TranPopupMenu);
    put(TranPopupMenu, {"", "WinFloatAction", "TranPreferencesAction"});

    CTableMenu::SSetup table;
    table.menuName = "TranTablePopupMenu";
    table.hideItem = "TableHideLineItem";
    table.hideCaption = "Hide line";
    table.intervalCaptions = {"Cursors", "Screen", "All data", "Selection"};
    table.preferences = FindAction("TranPreferencesAction");
    // The table menu gets functions instead of pointers, so it reads the window's present
    // document, view and settings each time it asks.
    table.doc = [this] { return m_doc; };
    table.view = [this] { return m_guiTran; };
    table.settings = [this] { return m_winSettings; };
    // The unique_ptr owns the menu object; TranTablePopupMenu only refers to the menu inside it.
    m_tableMenu = std::make_unique<CTableMenu>(this, std::move(table));
    TranTablePopupMenu = m_tableMenu->Menu();

    // A command item of the window's own: named, enabled, its handler wired.
    auto named = [this](QMenu* menu, const char* name, const char* caption, int tag, auto handler) {
        QAction* a = menu->addAction(QString::fromLatin1(caption));
        if (name)
            a->setObjectName(QString::fromLatin1(name));
        a->setData(tag);
        // The handler receives the action itself, so one handler can serve many items and read the
        // tag from the action's data, as SelectTracesClick does for the legend menu.
        ui::Connect(a, &QAction::triggered, this, [a, handler] { handler(a); });
        return a;
    };
    TranStatusPopupMenu = newMenu("TranStatusPopupMenu");
    const struct {
        const char* caption;
        // These tags are the bit numbers CreateTranStatusPanels tests in m_statusPanels. The menu
        // order differs from the bit order: simulation time comes third but has bit 5. A new entry
        // needs the same number in both places.
        int tag;
    } panels[] = {{"Progress", 0}, {"Memory", 1}, {"Simulation time", 5}, {"Cursors", 2}, {"Interval", 3},
                  {"Frequency", 4}};
    for (const auto& p : panels)
        command(TranStatusPopupMenu, p.caption, p.tag, [this, tag = p.tag] { TranStatusClick(tag); })
            ->setCheckable(true);
    ui::Connect(TranStatusPopupMenu, &QMenu::aboutToShow, this, [this] { TranStatusPopupMenuPopup(); });

    TranPreviewPopupMenu = newMenu("TranPreviewPopupMenu");
    // The trace items go in front of the template at each opening.
    QAction* traceItem = item(TranPreviewPopupMenu, "", -3);
    // The hidden item serves as a template and a fixed place in the menu. It and the two entries
    // after it carry the negative values -3, -1 and -2, which tell them apart.
    traceItem->setObjectName(QStringLiteral("TraceMenuItem"));
    traceItem->setVisible(false);
    TranPreviewPopupMenu->addSeparator()->setData(-1);
    named(TranPreviewPopupMenu, "HidePreviewMenuItem", "Hide Preview", -2,
            [this](QAction*) { HidePreviewMenuItemClick(); });
    // The owner-drawn items show the highlight the menu moves.
    ui::Connect(TranPreviewPopupMenu, &QMenu::hovered, this, [this] {
        for (QAction* a : TranPreviewPopupMenu->actions())
            if (auto* w = qobject_cast<QWidgetAction*>(a); w && w->defaultWidget())
                w->defaultWidget()->update();
    });

    TranStoragePopupMenu = newMenu("TranStoragePopupMenu");
    put(TranStoragePopupMenu, {"TranAddStorageAction", "TranRemoveStorageAction", "TranDeleteStorageAction",
                               "TranRenameStorageAction", "", "TranShow0StorageAction", "TranShow1StorageAction",
                               "TranShow2StorageAction"});

    TranTextPopupMenu = newMenu("TranTextPopupMenu");
    command(TranTextPopupMenu, "Edit text...", 0, [this] { EditTextPopupItemClick(); });
    command(TranTextPopupMenu, "Delete text", 0, [this] { DeleteTextPopupItemClick(); });
    command(TranTextPopupMenu, "Copy text", 0, [this] { CopyTextPopItemClick(); });

    TranAnnPopupMenu = newMenu("TranAnnPopupMenu");
    command(TranAnnPopupMenu, "Edit annotation...", 0, [this] { EditAnnPopupItemClick(); });
    command(TranAnnPopupMenu, "Remove annotation", 0, [this] { RemoveAnnPopupItemClick(); });
    put(TranAnnPopupMenu, {"TranAnnotateDeleteAllAction", "TranShowAnnotationsAction"});

    TranLegendPopupMenu = newMenu("TranLegendPopupMenu");
    const struct {
        const char* caption;
        int tag;
    } legend[] = {{"Select all", 0},       {"Select digital/bus", 2}, {"Select analog", 1},
                  {"Select Analog 1", 6},  {"Select Analog 2", 7},    {"Select Analog 3", 8},
                  {"Select Analog 4", 9},  {"Select V", 3},           {"Select I", 4}};
    for (const auto& l : legend)
        named(TranLegendPopupMenu, nullptr, l.caption, l.tag, [this](QAction* a) { SelectTracesClick(a); })
            ->setProperty("selectTraces", true);
    TranLegendPopupMenu->addSeparator();
    named(TranLegendPopupMenu, "HideSelectedItem", "Hide selected", 0,
            [this](QAction*) { HideSelectedItemClick(); });
    named(TranLegendPopupMenu, "RemoveSelectedItem", "Remove selected", 0,
            [this](QAction*) { RemoveSelectedItemClick(); });
    named(TranLegendPopupMenu, "HideLegendMenuItem", "Hide legend", 0,
            [this](QAction* a) { HideLegendMenuItemClick(a); });
    put(TranLegendPopupMenu, {"", "TranPreferencesAction"});
}

// ---- paint pipeline ---------------------------------------------------------------------

void TTranWinForm::AskPass()
{
    // Many requests in one turn of the event loop end in a single pass. The timer has this window
    // as its context, so a pass still waiting when the window is destroyed does not run.
    if (m_passPending)
        return;
    m_passPending = true;
    QTimer::singleShot(0, this, [this] { ui::Guard([this] { FlushPlot(); }); });
}

bool TTranWinForm::FlushPlot()
{
    // The flag also lets a caller run the pass early: the timer set by AskPass then finds nothing
    // pending and does no second one.
    if (!m_passPending)
        return false;
    // The flag is cleared before painting, so a request made during the pass starts another one
    // and is not lost. The lock spans the whole pass, which keeps the run data steady between the
    // traces, the cursors and the bars.
    m_passPending = false;
    const CStoreLock lock(m_tran);
    TranFormPaint();
    return true;
}

void TTranWinForm::TranFormPaint()
{
    // FormCreate sets the picture, so a pass before that has nothing to draw on.
    if (!m_bitmap)
        return;
    // The controls cover the form: its colour is the paint box's.
    PaintBox->SetColor(TranBckColor);
    // An empty box skips the drawing, but the bars, tabs and geometry are still brought up to
    // date.
    if (PaintBox->width() > 0 && PaintBox->height() > 0) {
        ui::TPaintBox::Drawing d(*PaintBox);
        ui::TCanvas* canvas = &d.Canvas();
        // The new picture holds no mark: the pass puts its marks back.
        PaintBox->Overlays().Clear();
        try {
            DrawTranPlot(canvas, PaintBoxClientRect());
        } catch (...) {
            // What the picture holds is shown; the cursors and bars follow.
        }
        DrawTranPlotCursors(canvas);
        // A drag's frame stays over a picture drawn while it goes on.
        DrawDragFrame(canvas);
    }
    SetScrollBars();
    UpdateStorageTab();
    // Last, because it hands the values held in the window's members to the controls.
    ApplyPlotGeometry();
}

void TTranWinForm::ApplyPlotGeometry()
{
    // The label column may take all but one pixel of the panel: in a panel 600 wide it ends at 599
    // at most. The inner maximum keeps the limits valid when the panel has no width yet.
    HorPanelLeft->setFixedWidth(std::clamp(m_labelPanelWidth, 0, std::max(0, HorPanel->width() - 1)));
    VertPreviewPanel->setFixedHeight(std::max(0, m_previewPanelHeight));
    DigitalScrollBar->setEnabled(m_digitalBarEnabled);
    // The lane's place has to be stored before LayoutVertPanel runs, as that method reads it from
    // these properties.
    DigitalScrollBar->setProperty("laneTop", m_digitalBarTop);
    DigitalScrollBar->setProperty("laneHeight", m_digitalBarHeight);
    LayoutVertPanel();
    {
        // Setting a value from code would otherwise send the same signals as a user's scroll, and
        // the plot would be scrolled in answer to its own pass.
        const QSignalBlocker hb(HorScrollBar), ab(AnalogScrollBar), db(DigitalScrollBar);
        // A thumb the user holds stays under the mouse.
        if (!HorScrollBar->isSliderDown())
            HorScrollBar->setValue(std::clamp(m_horBarPosition, 0, kScrollMax));
        if (!AnalogScrollBar->isSliderDown())
            AnalogScrollBar->setValue(std::clamp(m_analogBarPosition, 0, kScrollMax));
        // A disabled bar is put back to 0, so no old position stays visible when there is nothing
        // to scroll.
        if (!DigitalScrollBar->isSliderDown())
            DigitalScrollBar->setValue(m_digitalBarEnabled ? std::clamp(m_digitalBarPosition, 0, kScrollMax) : 0);
    }
    graphwin::SyncTabs(StorageTabControl, m_storageTabNames, m_storageTabIndex);
}

void TTranWinForm::DrawPlot(bool clearBuffers)
{
    m_calls.Record(clearBuffers ? "DrawPlot true" : "DrawPlot false");
    // With clearBuffers the buffered trace drawings are dropped and the preview height is reset,
    // so the next pass builds them anew; without it they are kept. The lock covers just this step,
    // since the pass takes its own. The method returns before anything is painted.
    if (clearBuffers && m_tran && m_traces) {
        const CStoreLock lock(m_tran);
        m_traces->ClearTracesFastDisplay();
        m_previewHighT = 0;
    }
    AskPass();
    if (SettingsForm)
        SettingsForm->UpdateTranHor();
}

void TTranWinForm::FormPaint()
{
    AskPass();
}

TRect TTranWinForm::PaintBoxClientRect() const
{
    return {0, 0, PaintBox->width(), PaintBox->height()};
}

QWidget* TTranWinForm::DockedTable() const
{
    const CGuiTran* view = m_guiTran;
    // Null means that no table is docked here: it is hidden, or it stands in its own window.
    return view && view->m_tableShown && !view->m_tableSeparate ? TableGrid : nullptr;
}

// ---- frame operations -----------------------------------------------------------------

void TTranWinForm::SetCaption()
{
    m_calls.Record("SetCaption");
    if (!m_doc || !m_doc->m_doc)
        return;
    const CDocBase* d = m_doc->m_doc;
    AnsiString text = " ";
    text += DocShowFullPath && !d->m_doc_file.IsEmpty() ? d->m_doc_file : d->m_doc_name;
    text += " - Transient";
    ui::TDocForm::SetCaption(ui::toQ(text));
}

void TTranWinForm::NewAppPrefs()
{
    if (AppTopToolBars) {
        TranToolBar->hide();
        // The edge piece is as wide as what stands to the right of the plot, so that the
        // horizontal bar ends where the plot does: 16 for the scroll-bar column alone, or 29 + 16
        // = 45 with the tool bar beside it.
        HorPanelEdge->setFixedWidth(kTranWinVertPanelWidth);
        TopTranToolBar->move(TranMenuToolBar->x() + TranMenuToolBar->width(), 4);
        TopTranToolBar->show();
    } else {
        // The scroll-bar column stays left of the vertical tool bar.
        TopTranToolBar->hide();
        VertPanel->hide();
        TranToolBar->show();
        VertPanel->show();
        HorPanelEdge->setFixedWidth(kTranToolBarWidth + kTranWinVertPanelWidth);
    }
    LayoutTopPanel();
}

void TTranWinForm::CreateTranStatusPanels()
{
    // Everything is hidden first and then shown by the bits of m_statusPanels. A value of 5,
    // binary 101, shows the progress panel by bit 0 and both cursor panels with their gaps by bit
    // 2. Without a view the value is 0 and these panels stay hidden.
    for (QLabel* p : {TranProgressPanel, TranMemoryPanel, TranTimePanel, TranLeftPanel, TranRightPanel,
                      TranIntervalPanel, TranFreqPanel})
        p->hide();
    const int bits = m_guiTran ? m_guiTran->m_statusPanels : 0;
    auto show = [&](QLabel* panel, const char* gap, int bit) {
        const bool on = bits & (1 << bit);
        panel->setVisible(on);
        if (gap)
            PanelStatus->findChild<QWidget*>(QString::fromLatin1(gap))->setVisible(on);
    };
    show(TranProgressPanel, nullptr, 0);
    show(TranMemoryPanel, "TranMemoryGap", 1);
    show(TranTimePanel, "TranTimeGap", 5);
    show(TranFreqPanel, nullptr, 4);
    show(TranIntervalPanel, nullptr, 3);
    show(TranRightPanel, "TranRightGap", 2);
    show(TranLeftPanel, "TranLeftGap", 2);
    PanelStatus->update();
    DisplayTranStatusCursors();
}

void TTranWinForm::NewPrefs()
{
    m_calls.Record("NewPrefs");
    NewAppPrefs();
    SetCaption();
    if (m_guiTran)
        m_guiTran->InitTable();
    // A full redraw is needed here, since the buffered drawings were made under the former
    // preferences.
    DrawPlot(true);
    TranToolBar->update();
}

void TTranWinForm::NewTrace()
{
    m_calls.Record("NewTrace");
    if (m_guiTran)
        m_guiTran->InitTable();
    // DrawPlot clears the traces' own displays but not the preview's, so that one is emptied here,
    // before the pass is asked for.
    if (m_previewFD)
        m_previewFD->ClearFastDisplay();
    DrawPlot(true);
}

bool TTranWinForm::SaveTranImage(bool doIt, int kind)
{
    if (IsScriptRunning() || !m_doc)
        return false;
    if (m_doc->IsSimRunning(kTranWinAllAnalyses))
        return false;
    // With doIt false the call only answers whether the command is available now, and changes
    // nothing. TranMaximize and TranSeparate work the same way, so the enabling of a command and
    // its execution share one set of conditions.
    if (!doIt)
        return true;
    if (PrintForm) {
        PrintForm->m_doc = m_doc;
        PrintForm->m_winKind = 1;
        PrintForm->m_action = kind;
        PrintForm->ShowModal();
    }
    DrawPlot(true);
    return true;
}

bool TTranWinForm::TranMaximize(bool doIt, bool* checked)
{
    // The state is reported before the tests below, so it is right even when the command is not
    // available. Maximizing needs at least two panes; with one there is nothing to hide.
    if (checked)
        *checked = m_doc && m_doc->m_awMaximized;
    if (IsScriptRunning() || !m_doc || !m_tran || m_doc->GetAWSize() < 2)
        return false;
    if (!doIt)
        return true;
    const CStoreLock lock(m_tran);
    m_doc->m_awMaximized = !m_doc->m_awMaximized;
    m_doc->Modified();
    m_guiTran->DrawTran(true);
    return true;
}

bool TTranWinForm::TranSeparate(bool doIt, bool* checked)
{
    if (checked)
        *checked = false;
    // Separation belongs to the active pane alone, unlike maximizing, which is a state of the
    // document. Without an active pane the reported state is false.
    CAW* pane = m_doc ? m_doc->GetActiveAW() : nullptr;
    if (!pane || IsScriptRunning() || !m_tran)
        return false;
    if (checked)
        *checked = pane->m_separated;
    if (!doIt)
        return true;
    // The lock is held while the flag changes and the redraw is asked for. DrawPlot(true) takes it
    // again inside, so this code relies on CStoreLock allowing nested use in one thread.
    const CStoreLock lock(m_tran);
    pane->m_separated = !pane->m_separated;
    DrawPlot(true);
    return true;
}

// ---- value table ----------------------------------------------------------------------

void TTranWinForm::OpenTranTable(bool open)
{
    if (!m_doc)
        return;
    if (open) {
        // An open table window is used again. A new one has no owner, and the document places it
        // by the table's own settings, separate from those of this window.
        if (!m_doc->m_tranTableWin) {
            auto* table = new TTranTableForm(nullptr, m_doc, m_doc->m_tranTableSettings);
            // Through the document: this window may be rebuilt, floated or
            // docked, while the table stays open.
            table->OnGridDrawCell = [doc = m_doc](TTableGrid* grid, ui::TCanvas* canvas, int col, int row,
                                                  const TRect& rect) {
                if (doc->m_tranWin)
                    doc->m_tranWin->TableGridDrawCell(grid, canvas, col, row, rect);
            };
            table->OnGridMouseDown = [doc = m_doc](TTableGrid* grid, ui::TMouseButton button, ui::TShiftState shift,
                                                   int x, int y) {
                if (doc->m_tranWin)
                    doc->m_tranWin->TableGridMouseDown(grid, button, shift, x, y);
            };
            m_doc->m_tranTableWin = table;
            m_doc->PlaceWindow(table, m_doc->m_tranTableSettings);
        }
        m_doc->m_tranTableWin->ShowForm();
        // The table is set up after the window is registered in the document and shown, so that
        // its grid is there to be filled.
        if (m_guiTran)
            m_guiTran->InitTable();
    } else if (TTranTableForm* table = m_doc->m_tranTableWin) {
        // The pointer is cleared before close(), which runs the table's FormClose: nothing called
        // from there can reach a window that is about to be deleted. That same FormClose sets
        // m_tableShown to false, which the callers here have to undo.
        m_doc->m_tranTableWin = nullptr;
        table->close();
        delete table;
    }
    if (CDocHost* host = DocHost())
        host->OutNavigationBar(false);
}

void TTranWinForm::ShowTable()
{
    m_calls.Record("ShowTable");
    if (!m_guiTran)
        return;
    // The flag is read first, because closing the table window below clears it. It is put back
    // near the end, so moving the table from its own window into this one leaves it shown.
    const bool shown = m_guiTran->m_tableShown;
    const bool docked = shown && !m_guiTran->m_tableSeparate;
    // The bottom panel is the status bar alone, or the table above it.
    TableSplitter->setVisible(docked);
    PanelTable->setVisible(docked);
    // Called after both visibility changes, since the smallest window height depends on whether
    // the table takes up room.
    KeepPlotRoom();
    if (docked)
        m_guiTran->InitTable();
    if (shown && !docked)
        OpenTranTable(true);
    else if (m_doc->m_tranTableWin)
        OpenTranTable(false);
    if (CDocHost* host = DocHost())
        host->OutNavigationBar(false);
    // Closing the table window does not hide the table.
    m_guiTran->m_tableShown = shown;
    if (SettingsForm)
        SettingsForm->UpdateTable();
}

void TTranWinForm::KeepPlotRoom()
{
    QLayout* l = layout();
    if (!l)
        return;
    // The layout is recomputed at once; otherwise the minimum could still be that of the former
    // panels. The fixed heights and the plot's minimum add up to 30 + 267 + 16 + 21 = 334 without
    // a table, and to 460 with a table of 120 and its splitter of 6.
    l->invalidate();
    l->activate();
    // A smaller window would lay the panels over the plot's bottom rows.
    setMinimumHeight(std::max(kFormMinHeight, l->totalMinimumSize().height()));
}

void TTranWinForm::UpdateBusContent()
{
    m_calls.Record("UpdateBusContent");
    if (!m_traces)
        return;
    // The live drawing paints a bus's own lane only: its bit lanes catch up
    // with the run through a full pass, asked for here at the run's screen
    // updates and pauses. The pass itself comes from the event loop.
    for (int i = 0; i < m_traces->GetSize(); ++i) {
        const CTrace* t = m_traces->At(i);
        // Only a digital bus with content and visible bit lanes needs the full pass. One such
        // trace is enough, because the pass redraws the whole plot, so the search ends there.
        if (t->m_inDigital && t->m_mode == tmBus && t->m_busContent >= 0 && BusLaneBits(t) > 0) {
            DrawPlot(true);
            return;
        }
    }
}

void TTranWinForm::GetTranTableSettings()
{
    m_calls.Record("GetTranTableSettings");
    if (!m_guiTran || !m_guiTran->m_tableShown)
        return;
    // A floating table has its own grid, so the columns are read from that one. The panel height
    // is stored just for the docked table, the only one that has it.
    if (m_guiTran->m_tableSeparate) {
        if (m_doc->m_tranTableWin)
            m_guiTran->GetTableColumns(m_doc->m_tranTableWin->TableGrid);
        return;
    }
    m_guiTran->GetTableColumns(TableGrid);
    m_guiTran->m_tableHeight = PanelTable->minimumHeight();
}

// ---- life cycle ---------------------------------------------------------------------

void TTranWinForm::FormCreate()
{
    // This is a pointer to the paint box's own picture and not a copy. Until it is set,
    // TranFormPaint returns at once.
    m_bitmap = &PaintBox->Image();
    TableSplitter->hide();
    PanelTable->hide();
    // The first pass; it takes the run-data lock when it runs.
    AskPass();
    if (!m_guiTran)
        return;
    // The calculated traces are brought up to date before the table that is set up from the view.
    m_guiTran->RecalcAllMath(false);
    m_guiTran->InitTable();
}

void TTranWinForm::showEvent(QShowEvent* event)
{
    ui::TDocForm::showEvent(event);
    // The picture fits the box once the box has its size.
    FormPaint();
    // A pass was already asked for above, at every show event. The first-time setup below runs
    // once, and events from the window system do not start it.
    if (m_shown || event->spontaneous())
        return;
    m_shown = true;
    FormShow();
}

void TTranWinForm::FormShow()
{
    if (!m_winSettings)
        return;
    // The stored settings are applied before the caption and the status panels. The docked table
    // waits for the timer, since it changes the heights of the window just shown.
    m_winSettings->SetWinSettings(this);
    SetCaption();
    CreateTranStatusPanels();
    TranWinShowTimer->start();
}

void TTranWinForm::TranWinShowTimerTimer()
{
    TranWinShowTimer->stop();
    if (!m_guiTran)
        return;
    // The height stored in the view is put back, but never below the minimum: a stored 10 gives
    // 28. It has to be set before ShowTable, which computes the window's smallest height from it.
    PanelTable->setFixedHeight(std::max(m_guiTran->m_tableHeight, kTranWinMinTableHeight));
    ShowTable();
}

void TTranWinForm::FormResize()
{
    // A hidden window needs no work here, as its next show event asks for a pass.
    if (!isVisible())
        return;
    if (m_tran && m_traces) {
        // The buffered drawings were made for the old size, so they are dropped together with the
        // preview height. The pass itself comes later and fits the new size.
        const CStoreLock lock(m_tran);
        m_traces->ClearTracesFastDisplay();
        m_previewHighT = 0;
        AskPass();
    }
    // Keys go to the plot again, not to the table.
    if (QWidget* focus = QApplication::focusWidget(); focus && isAncestorOf(focus))
        HorScrollBar->setFocus();
}

void TTranWinForm::TableSplitterMoved()
{
    DrawPlot(true);
    if (m_doc)
        m_doc->Modified();
}

void TTranWinForm::FormActivate()
{
    m_tableKeyed = false;
    if (CDocHost* host = DocHost())
        host->ActivateForm(true, m_doc, m_winSettings);
}

void TTranWinForm::FormDeactivate()
{
    if (CDocHost* host = DocHost())
        host->ActivateForm(false, m_doc, m_winSettings);
}

bool TTranWinForm::FormCloseQuery()
{
    // This test comes first so that a change between floating and docked neither stops a running
    // simulation nor is refused because of one.
    if (m_newForm)
        return true;
    // A forced close skips the checks below, as does a window without settings or a document.
    if (m_closeForced || !m_winSettings || !m_doc)
        return true;
    // Small-signal, swept or chirp analyses cannot be stopped from here.
    if (m_doc->IsSimRunning(2 | 4)) {
        Err("Close", "Cannot close: simulation is running");
        return false;
    }
    if (m_doc->m_tranThread)
        m_doc->StopTran(true);
    return true;
}

void TTranWinForm::FormClose()
{
    // After a switch the settings, the table and the document's pointer already serve the new
    // window. Saving or closing them here would disturb it, so the old window only starts the
    // timer that hands over the focus.
    if (m_newForm) {
        m_newForm->FloatWinTimer->start();
        return;
    }
    if (!m_winSettings || !m_guiTran)
        return;
    const bool shown = m_guiTran->m_tableShown;
    // The columns have to be read before OpenTranTable(false) deletes the table window, and its
    // grid with it.
    if (shown)
        GetTranTableSettings();
    m_winSettings->GetWinSettings(this);
    OpenTranTable(false);
    // The next opening shows the table again.
    m_guiTran->m_tableShown = shown;
}

// ---- floating and docked ------------------------------------------------------------

void TTranWinForm::WinFloatActionUpdate(ui::TAction* action)
{
    if (!m_winSettings || !action)
        return;
    // The command is off while a switch is under way, so that a second window is not started for
    // the same change.
    action->SetEnabled(!m_newForm);
    action->SetChecked(m_winSettings->m_floating);
}

void TTranWinForm::WinFloatActionExecute(ui::TAction* action)
{
    if (!m_winSettings || !m_doc || m_newForm)
        return;
    // The present state of the window is stored before the floating flag changes, because the new
    // window is set up from the same settings object.
    m_winSettings->GetWinSettings(this);
    // Our action's click asks for the other state; another window's
    // command passes the state it shows.
    m_winSettings->m_floating =
        action && action != FindAction("WinFloatAction") ? action->Checked() : !m_winSettings->m_floating;
    // The constructor already enters the new window in the document. Setting m_newForm then marks
    // this one as replaced, so its later close and destruction leave the document's pointer alone.
    auto* next = new TTranWinForm(nullptr, m_doc);
    m_newForm = next;
    m_doc->PlaceWindow(next, m_winSettings);
    next->Restore();
    next->ShowForm();
    next->DisplayTranStatus();
    // Not from inside the click on this window's own button.
    QTimer::singleShot(0, this, [this] { CloseForm(); });
}

void TTranWinForm::FloatWinTimerTimer()
{
    // Started by the old window's FormClose, so focus is taken only after that window has begun to
    // close.
    FloatWinTimer->stop();
    // The switched window takes the keys at once.
    ShowForm();
    PaintBox->setFocus();
}

// ---- bars ---------------------------------------------------------------------------

bool TTranWinForm::SplitterEvent(QWidget* bar, QEvent* event)
{
    const bool table = bar == TableSplitter;
    auto* mouse = static_cast<QMouseEvent*>(event);
    // Global coordinates are used because the bar moves along with the drag: a position relative
    // to the bar would shift under the mouse.
    const QPoint at = mouse->globalPosition().toPoint();
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        if (mouse->button() != Qt::LeftButton)
            return false;
        m_splitterGrab = table ? at.y() : at.x();
        // The start size and the grab point are kept, and each move works from them and not from
        // the last step, so limits hit on the way leave no lasting offset.
        m_splitterStart = table ? PanelTable->minimumHeight() : StorageTabControl->width();
        bar->setProperty("dragging", true);
        return true;
    case QEvent::MouseMove: {
        if (!bar->property("dragging").toBool())
            return false;
        if (table) {
            // The plot keeps its minimum height.
            const int room = PanelTable->minimumHeight() + PaintBox->height() - PaintBox->minimumHeight();
            // Dragging up enlarges the table: a start of 120, grabbed at 500 and moved to 460,
            // gives 160. With a plot 400 high the limit is 120 + 400 - 267 = 253.
            PanelTable->setFixedHeight(
                std::clamp(m_splitterStart + m_splitterGrab - at.y(), kTranWinMinTableHeight, std::max(kTranWinMinTableHeight, room)));
        } else {
            // Dragging right widens the tabs, from 0 up to half the status panel. In a panel 600
            // wide, tabs of 160 can reach 300.
            StorageTabControl->setFixedWidth(
                std::clamp(m_splitterStart + at.x() - m_splitterGrab, 0, std::max(0, PanelStatus->width() / 2)));
        }
        return true;
    }
    case QEvent::MouseButtonRelease:
        if (!bar->property("dragging").toBool())
            return false;
        bar->setProperty("dragging", false);
        // The full redraw and the document's change mark come once, at the release, and not for
        // every mouse move.
        if (table)
            TableSplitterMoved();
        return true;
    default: return false;
    }
}

void TTranWinForm::ConnectInput()
{
    // These handlers refer to this window, so the destructor has to reset each one. A handler
    // added here needs a matching line there.
    PaintBox->OnMouseDown = [this](ui::TMouseButton b, ui::TShiftState s, int x, int y) {
        PaintBoxMouseDown(b, s, {x, y});
    };
    PaintBox->OnMouseMove = [this](ui::TShiftState s, int x, int y) { PaintBoxMouseMove(s, {x, y}); };
    PaintBox->OnMouseUp = [this](ui::TMouseButton b, ui::TShiftState s, int x, int y) {
        PaintBoxMouseUp(b, s, {x, y});
    };
    PaintBox->OnDblClick = [this] { PaintBoxDblClick(); };
    PaintBox->installEventFilter(this);
    for (QScrollBar* bar : {HorScrollBar, AnalogScrollBar, DigitalScrollBar})
        graphwin::ConnectScrollBar(this, bar, [this, bar](int code) { ScrollBarEvent(bar, code); });
    // The grid's and the tabs' mouse and keys come through the filter.
    m_controlHandlers = graphwin::ControlHandlers(this);
    ui::Connect(StorageTabControl, &QTabBar::currentChanged, this,
                [this] { StorageTabControlChange(StorageTabControl); });
    // The form sees key presses before its controls.
    qApp->installEventFilter(this);
}

void TTranWinForm::ScrollBarEvent(QScrollBar* bar, int code)
{
    // The thumb as the user left it; the handler says where it stands.
    int pos = bar->sliderPosition();
    if (bar == HorScrollBar)
        HorScrollBarScroll(code, pos);
    else if (bar == AnalogScrollBar)
        AnalogScrollBarScroll(code, pos);
    else
        DigitalScrollBarScroll(code, pos);
    // During tracking the user holds the thumb, so it is not moved. For the other codes it goes to
    // the final position, limited to the bar's range.
    if (code != scTrack)
        bar->setSliderPosition(std::clamp(pos, bar->minimum(), bar->maximum()));
}

bool TTranWinForm::eventFilter(QObject* watched, QEvent* event)
{
    // The filter also sits on the application, so events of other windows and controls pass
    // through here. Each test below therefore names the object it is for, and the rest goes on to
    // the base class.
    bool handled = false;
    if (graphwin::FormEvent(this, PaintBox, watched, event, TableGrid, StorageTabControl, m_controlHandlers, handled))
        return handled;
    const QEvent::Type type = event->type();
    // A gesture whose release will not reach the box.
    if ((watched == PaintBox || watched == HorScrollBar) && m_mouseDown && ui::GestureLost(event))
        ui::Guard([this] { EndLostGesture(); });
    // A control hidden in the middle of a scroll may never report its end, so tracking is finished
    // here.
    if (type == QEvent::Hide && m_scrollTracking &&
        (watched == HorScrollBar || watched == AnalogScrollBar || watched == DigitalScrollBar || watched == PaintBox))
        ui::Guard([this] { EndScrollTracking(); });
    if ((watched == TableSplitter || watched == StatusSplitter) &&
        (type == QEvent::MouseButtonPress || type == QEvent::MouseMove || type == QEvent::MouseButtonRelease)) {
        // SplitterEvent returns false for moves without a drag, and the bar then gets the event as
        // usual.
        ui::Guard([&] { handled = SplitterEvent(static_cast<QWidget*>(watched), event); });
        return handled;
    }
    // Neither resize case returns, so the panel still handles the event itself after its children
    // have been placed.
    if (watched == TopPanel && type == QEvent::Resize)
        LayoutTopPanel();
    if (watched == VertPanel && type == QEvent::Resize)
        LayoutVertPanel();
    return ui::TDocForm::eventFilter(watched, event);
}

