/*
 * Runs the plot window of one analysis tool, whose kind number decides its data source, controls,
 * axes and drawing routine. The constructor builds the controls first, then the actions that fill
 * them, then takes the data and scale from the document and settings and enters itself in the
 * document's slot for the kind. Mouse, wheel, keys, scroll bars and commands alter the shared
 * m_scale, mostly through toolview and under a CStoreLock on m_tran, and DrawPlot(true) then
 * repaints. A repaint draws the picture and, in a second pass, the cursors over it. Switching
 * between docked and floating makes a second window on the same settings, and m_newForm tells the
 * old one to leave the shared state alone when it goes.
 */
#include "ToolWin.h"

#include "Action.h"
#include "Calc.h"
#include "Controls.h"
#include "Cursors.h"
#include "DCSweepThread.h"
#include "Doc.h"
#include "DocHost.h"
#include "Drawing.h"
#include "GraphControls.h"
#include "GraphDraw.h"
#include "GraphInput.h"
#include "Guard.h"
#include "GuiDoc.h"
#include "GuiTran.h"
#include "PaintBox.h"
#include "Preferences.h"
#include "QtText.h"
#include "Scale.h"
#include "Settings.h"
#include "ShortText.h"
#include "StoreLock.h"
#include "ToolGrid.h"
#include "Trace.h"
#include "TranText.h"
#include "Traces.h"
#include "Tran.h"
#include "Utils.h"
#include "ViewExportTools.h"
#include "WinSettings.h"
#include "globals.h"

#include <QApplication>
#include <QCursor>
#include <QLabel>
#include <QLayout>
#include <QPainter>
#include <QPixmap>
#include <QSignalBlocker>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QResizeEvent>
#include <QScrollBar>
#include <QShowEvent>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <exception>

namespace {

constexpr int kToolTopPanelHeight = 30;
constexpr int kToolBarSide = 16;
constexpr int kToolToolBarWidth = 29;

bool ToolKindIn(int kind, std::initializer_list<int> kinds)
{
    return std::find(kinds.begin(), kinds.end(), kind) != kinds.end();
}

// Decides which half of the document the window reads: the constructor takes m_freqGuiTran for
// these kinds and m_tranGuiTran for the others. ShowControlsOfKind uses the same test to offer
// either the AC or the transient button.
bool ToolKindIsAC(int kind)
{
    return ToolKindIn(kind, {9, 11, 12, 13});
}

// The settings panel's page of each kind.
const char* ToolSettingsPage(int kind)
{
    // The text is the front part of a widget name: ToolConfig appends "TabSheet", so kind 6 looks
    // for "FFTTabSheet". A new kind needs an entry here for its page to be found.
    switch (kind) {
    case 3: return "XY";
    case 4: return "ED";
    case 5: return "AH";
    case 6: return "FFT";
    case 7: return "CS";
    case 11: return "Smith";
    case 12: return "Ny";
    case 13: return "FCS";
    case 14: return "DC";
    default: return "";
    }
}

struct SToolActionDef {
    // Becomes the action's object name, which is the key FindAction searches by. The bindings,
    // tool bars, menus and visibility rules all spell it out again, so a renamed entry has to be
    // changed in each of them.
    const char* name;
    const char* caption;
    const char* letters;  // the tool-bar picture
    // Goes into the action's Tag and reaches the bound command as its number, which lets several
    // actions share one handler. For the horizontal zoom 1 is in, -1 is out and 0 is the fit.
    int tag;
    int key;  // Qt key, 0 for none
};

// The window's actions; the kinds that show each are set by
// ShowControlsOfKind.
const SToolActionDef kToolActions[] = {
    {"ToolConfigAction", "Tool settings", "S", 0, 0},
    {"DCStartAction", "Start DC sweep", ">", 0, 0},
    {"DCStopAction", "Stop DC sweep", "[]", 0, 0},
    {"ToolViewAction", "View/Export...", "VE", 0, 0},
    {"AHAutoselectAction", "Autoselect range and scales", "A", 0, 0},
    {"ToolCursorsAction", "Show markers", "|", 0, 0},
    {"ToolShowAnnotationsAction", "Annotations", "An", 0, 0},
    {"ToolLegendAction", "Legend", "Lg", 0, 0},
    {"FFTMagAction", "Phase Off", "M", 0, 0},
    {"FFTMagAndPhaseAction", "Phase On", "MP", 1, 0},
    {"FFTMagPhaseAction", "Phase separate", "M/P", 2, 0},
    {"SmithGridAction", "Switch grid type (Tab)", "#", 0, 0},
    {"ToolCursMoveAction", "Cursor", "C", 0, 0},
    {"ToolCursZoomAction", "Zoom", "Z", 1, 0},
    {"ToolCursHandAction", "Hand", "H", 2, 0},
    {"ToolHorPlusAction", "Horizontal zoom in", "H+", 1, 0},
    {"ToolHorMinusAction", "Horizontal zoom out", "H-", -1, 0},
    {"ToolHorScreenAction", "Horizontal fit", "HF", 0, 0},
    {"ToolVertPlusAction", "Vertical zoom in", "V+", 1, 0},
    {"ToolVertMinusAction", "Vertical zoom out", "V-", -1, 0},
    {"ToolVertScreenAction", "Vertical fit", "VF", 0, 0},
    {"ToolZoomInAction", "Zoom in", "+", 1, 0},
    {"ToolZoomOutAction", "Zoom out", "-", -1, 0},
    {"ToolFitScreenAction", "Fit to screen", "F", 0, 0},
    {"ToolSmithScreenAction", "Reset scale", "R", 0, 0},
    {"ToolRedoAction", "Redo", "Re", 0, 0},
    {"ToolUndoAction", "Undo", "Un", 0, 0},
    {"ToolImageCopyAction", "Copy to clipboard", nullptr, 0, 0},
    {"ToolSaveImageBmpAction", "Save as BMP...", nullptr, 1, 0},
    {"ToolSaveImageJpgAction", "Save as JPG...", nullptr, 2, 0},
    {"ToolSaveImagePngAction", "Save as PNG...", nullptr, 3, 0},
    {"ToolPrintAction", "Print...", nullptr, 4, 0},
    {"ToolPreferencesAction", "Preferences...", nullptr, 0, 0},
    {"WinFloatAction", "Floating window", "Fl", 0, 0},
    {"InsertTextPopupItem", "Insert text...", nullptr, 0, 0},
    {"PasteTextPopupItem", "Paste text", nullptr, 0, 0},
    {"ToolEditTextPopupItem", "Edit text...", nullptr, 0, 0},
    {"ToolDeleteTextPopupItem", "Delete text", nullptr, 0, 0},
    {"CopyTextPopupItem", "Copy text", nullptr, 0, 0},
    {"Selectalltraces1", "Select all", nullptr, 0, 0},
    {"HideLegendPopupItem", "Hide Legend", nullptr, 0, 0},
    {"LegendPreferencesPopupItem", "Preferences...", nullptr, 0, 0},
};

// The zoom and view buttons of both zoom tool bars.
const char* const kToolZoomBar[] = {"ToolCursMoveAction",   "ToolCursZoomAction",   "ToolCursHandAction",
                                    "",                     "ToolHorPlusAction",    "ToolHorMinusAction",
                                    "ToolHorScreenAction",  "",                     "ToolVertPlusAction",
                                    "ToolVertMinusAction",  "ToolVertScreenAction", "",
                                    "ToolZoomInAction",     "ToolZoomOutAction",    "ToolSmithScreenAction",
                                    "ToolFitScreenAction",  "",                     "ToolRedoAction",
                                    "ToolUndoAction"};

// Key codes of the system (KeyCode.h).
enum {
    kToolKeyBack = 8,
    kToolKeyTab = 9,
    kToolKeyEscape = 27,
    kToolKeyPageUp = 33,
    kToolKeyPageDown = 34,
    kToolKeyHome = 36,
    kToolKeyLeft = 37,
    kToolKeyUp = 38,
    kToolKeyRight = 39,
    kToolKeyDown = 40
};

// Paints the letters on a transparent 20 by 20 pixmap. Up to two characters get a 10 pixel font
// and longer texts 8 pixels, so "MP" is drawn larger than "M/P". The text must not be null, since
// its length is taken; CreateActions skips the entries that have none.
QIcon ToolLetterIcon(const char* letters)
{
    QPixmap pm(20, 20);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    QFont f = p.font();
    f.setPixelSize(std::strlen(letters) > 2 ? 8 : 10);
    f.setBold(true);
    p.setFont(f);
    p.setPen(Qt::black);
    p.drawText(pm.rect(), Qt::AlignCenter, QString::fromLatin1(letters));
    // The painter has to let go of the pixmap before the icon is made from it.
    p.end();
    return QIcon(pm);
}

}  // namespace

// ---- making the window ---------------------------------------------------------------

TToolWinForm::TToolWinForm(QWidget* owner, CGuiDoc* doc, CWinSettings* settings)
    : ui::TDocForm(owner, QStringLiteral("ToolWinForm"), settings ? ui::toQ(settings->m_caption) : QString()),
      m_doc(doc), m_settings(settings)
{
    // Set before CreateActions, which adds the DC sweep menu for kind 14 only. Without settings
    // the kind is 0, which matches no tool.
    m_kind = settings ? settings->m_kind : 0;
    setMinimumSize(200, 200);
    resize(873, 558);
    HelpContext = kHelpContext;
    // The controls come first because CreateActions puts the buttons made here into the tool bar
    // and fills the bars with actions.
    BuildControls();
    CreateActions();
    // Without a document or settings the window keeps null data pointers, is entered in no slot
    // and gets no close handlers. That is why the methods below test these pointers before they
    // use them.
    if (m_doc && m_settings) {
        m_guiTran = ToolKindIsAC(m_kind) ? m_doc->m_freqGuiTran : m_doc->m_tranGuiTran;
        m_tran = m_guiTran ? m_guiTran->m_tran : nullptr;
        m_traces = m_guiTran ? m_guiTran->m_traces : nullptr;
        m_scale = m_settings->m_scale;
        Register();
        // The close handler asks first and cleans up second: when FormCloseQuery refuses,
        // FormClose is not run and the window keeps its scale history and data.
        OnCloseQuery = [this] {
            if (!FormCloseQuery())
                return false;
            FormClose();
            return true;
        };
        OnActivate = [this](bool on) {
            if (CDocHost* host = DocHost())
                host->ActivateForm(on, m_doc, m_settings);
        };
    }
    // Needs the actions and the named separators, so it follows CreateActions, and it runs even
    // for a window without a document.
    ShowControlsOfKind();
    NewAppPrefs();
    PaintBox->SetColor(TranBckColor);
}

TToolWinForm::~TToolWinForm()
{
    // A sweep never outlives its window (its end calls back into it).
    HaltDCSweep();
    // The application-wide filter goes early, so that no event reaches eventFilter while the form
    // is being taken apart.
    qApp->removeEventFilter(this);
    // The child widgets are deleted by the base class after this destructor body, when the members
    // of this class are already gone. The handlers capture this, so they are emptied while the
    // form is still whole.
    PaintBox->OnMouseDown = nullptr;
    PaintBox->OnMouseMove = nullptr;
    PaintBox->OnMouseUp = nullptr;
    PaintBox->OnDblClick = nullptr;
    PaintBox->OnResize = nullptr;
    // The search is recursive and so covers the buttons, scroll bars and timers at any depth.
    // Their signals to this form and its event filters on them are cut for the same reason as the
    // paint box handlers.
    for (QObject* o : findChildren<QObject*>()) {
        o->disconnect(this);
        o->removeEventFilter(this);
    }
    // A replaced window: its successor already stands in the slot.
    if (m_newForm) {
        OnDestroy = nullptr;
        return;
    }
    // The slot is compared with this because a successor of the same kind overwrites it in its own
    // constructor. Only a window that still holds its slot, and has no OnDestroy of its own to do
    // the work, tells the document.
    if (!OnDestroy && m_doc && m_doc->GetToolWinForm(m_kind) == this)
        m_doc->DestroyGuiDocForm(m_settings);
}

// Each kind has one slot holding a plain pointer, so making a second window of a kind replaces the
// first one there. WinFloatActionExecute relies on this, and the destructor checks the slot before
// acting on it.
void TToolWinForm::Register()
{
    switch (m_kind) {
    case 3: m_doc->m_xyWin = this; break;
    case 4: m_doc->m_edWin = this; break;
    case 5: m_doc->m_ahWin = this; break;
    case 6: m_doc->m_fftWin = this; break;
    case 7: m_doc->m_csWin = this; break;
    case 11: m_doc->m_smithWin = this; break;
    case 12: m_doc->m_nyWin = this; break;
    case 13: m_doc->m_fcsWin = this; break;
    case 14: m_doc->m_dcWin = this; break;
    default: break;
    }
}

// Creates the widgets, lays them out and only then connects them. From top to bottom stand the top
// panel, the plot with its vertical bars and zoom column, the horizontal bar and the status bar.
// Actions are not known yet here; CreateActions adds them to the bars.
void TToolWinForm::BuildControls()
{
    TopPanel = ui::NewPanel(this, "TopPanel");
    TopPanel->setFixedHeight(kToolTopPanelHeight);
    ToolMenuToolBar = ui::NewToolBar(TopPanel, "ToolMenuToolBar", Qt::Horizontal, false);
    TopToolToolBar = ui::NewToolBar(TopPanel, "TopToolToolBar", Qt::Horizontal, false);
    WindowToolBar = ui::NewToolBar(TopPanel, "WindowToolBar", Qt::Horizontal, false);
    auto button = [this](const char* name, const char* hint, const char* letters) {
        auto* b = new QToolButton(ToolMenuToolBar);
        b->setObjectName(QString::fromLatin1(name));
        b->setToolTip(QString::fromLatin1(hint));
        b->setIcon(ToolLetterIcon(letters));
        // The buttons never take the keyboard focus, so a click on one does not draw the arrow and
        // zoom keys away from the plot.
        b->setFocusPolicy(Qt::NoFocus);
        return b;
    };
    CitToolBtn = button("CitToolBtn", "Show schematic (F2)", "Sch");
    TranToolBtn = button("TranToolBtn", "Show Transient (F5)", "Tr");
    ACToolBtn = button("ACToolBtn", "Show AC (F8)", "AC");
    auto* top = new QHBoxLayout(TopPanel);
    top->setContentsMargins(0, 2, 2, 2);
    top->setSpacing(0);
    top->addWidget(ToolMenuToolBar);
    top->addWidget(TopToolToolBar);
    top->addStretch(1);
    top->addWidget(WindowToolBar);

    PaintBox = new ui::TPaintBox(this);
    PaintBox->setObjectName(QStringLiteral("PaintBox"));
    PaintBox->setFocusPolicy(Qt::StrongFocus);
    PaintBox->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    // Without tracking Qt reports moves only while a button is held, and the pointer shape and the
    // Smith chart's status bar must follow the free mouse too.
    PaintBox->setMouseTracking(true);
    setFocusProxy(PaintBox);

    ToolToolBar = ui::NewToolBar(this, "ToolToolBar", Qt::Vertical, false);
    ToolToolBar->setFixedWidth(kToolToolBarWidth);
    VertPanel = ui::NewPanel(this, "VertPanel");
    VertPanel->setFixedWidth(kToolBarSide);
    VertScrollBar = new QScrollBar(Qt::Vertical, VertPanel);
    VertScrollBar->setObjectName(QStringLiteral("VertScrollBar"));
    PhaseScrollBar = new QScrollBar(Qt::Vertical, VertPanel);
    PhaseScrollBar->setObjectName(QStringLiteral("PhaseScrollBar"));
    PhaseScrollBar->setEnabled(false);
    PhaseScrollBar->hide();
    auto* vert = new QVBoxLayout(VertPanel);
    vert->setContentsMargins(0, 0, 0, 0);
    vert->setSpacing(0);
    vert->addWidget(VertScrollBar, 1);
    vert->addWidget(PhaseScrollBar);

    HorPanel = ui::NewPanel(this, "HorPanel");
    HorPanel->setFixedHeight(kToolBarSide);
    HorScrollBar = new QScrollBar(Qt::Horizontal, HorPanel);
    HorScrollBar->setObjectName(QStringLiteral("HorScrollBar"));
    HorPanelEdge = ui::NewPanel(HorPanel, "HorPanelEdge");
    HorPanelEdge->setFixedWidth(kToolBarSide);
    auto* hor = new QHBoxLayout(HorPanel);
    hor->setContentsMargins(0, 0, 0, 0);
    hor->setSpacing(0);
    hor->addWidget(HorScrollBar, 1);
    hor->addWidget(HorPanelEdge);
    // The bars do not show a position in the data. They rest in the middle of 0 to kScrollMax so
    // that there is room to drag either way, and each use moves the scale relative to where it
    // was.
    for (QScrollBar* bar : {HorScrollBar, VertScrollBar, PhaseScrollBar}) {
        bar->setRange(0, kScrollMax);
        bar->setSingleStep(25);
        bar->setPageStep(250);
        bar->setValue(kScrollMax / 2);
        bar->setFocusPolicy(Qt::NoFocus);
    }

    ToolStatusBar = new QStatusBar(this);
    ToolStatusBar->setObjectName(QStringLiteral("ToolStatusBar"));
    ToolStatusBar->setSizeGripEnabled(false);
    // Seven fields, of which the first six are 80 pixels wide and the last 50. ShowControlsOfKind
    // shows the status bar for kind 11 only.
    for (int i = 0; i < 7; ++i) {
        auto* panel = new QLabel(ToolStatusBar);
        panel->setObjectName(QStringLiteral("ToolStatusPanel%1").arg(i));
        panel->setFixedWidth(i < 6 ? 80 : 50);
        ToolStatusBar->addWidget(panel);
    }

    // Started on a successor window by the FormClose of the window it replaces. It fires once, 100
    // ms later, to bring the new window forward after the old one has closed.
    FloatWinTimer = new QTimer(this);
    FloatWinTimer->setObjectName(QStringLiteral("FloatWinTimer"));
    FloatWinTimer->setInterval(100);
    FloatWinTimer->setSingleShot(true);
    ui::Connect(FloatWinTimer, &QTimer::timeout, this, [this] { FloatWinTimerTimer(); });

    auto* area = new QGridLayout;
    area->setContentsMargins(0, 0, 0, 0);
    area->setSpacing(0);
    area->addWidget(PaintBox, 0, 0);
    area->addWidget(VertPanel, 0, 1);
    area->addWidget(ToolToolBar, 0, 2);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(TopPanel);
    layout->addLayout(area, 1);
    layout->addWidget(HorPanel);
    layout->addWidget(ToolStatusBar);

    PaintBox->OnMouseDown = [this](ui::TMouseButton b, ui::TShiftState s, int x, int y) {
        PaintBoxMouseDown(b, s, {x, y});
    };
    PaintBox->OnMouseMove = [this](ui::TShiftState s, int x, int y) { PaintBoxMouseMove(s, {x, y}); };
    PaintBox->OnMouseUp = [this](ui::TMouseButton b, ui::TShiftState s, int x, int y) {
        PaintBoxMouseUp(b, s, {x, y});
    };
    PaintBox->OnDblClick = [this] { ToolPaintBoxDoubleClick(); };
    PaintBox->installEventFilter(this);
    // Connected after the bars got their range and middle value, so that setting them up does not
    // count as scrolling. Each bar passes itself along, which lets ScrollBarScroll tell the three
    // apart.
    for (QScrollBar* bar : {HorScrollBar, VertScrollBar, PhaseScrollBar}) {
        bar->installEventFilter(this);
        graphwin::ConnectScrollBar(this, bar, [this, bar](int code) { ScrollBarScroll(bar, code); });
    }
    // The form sees key presses before its controls.
    qApp->installEventFilter(this);
    ui::Connect(CitToolBtn, &QToolButton::clicked, this, [this] { graphwin::ShowSchematic(m_doc); });
    ui::Connect(TranToolBtn, &QToolButton::clicked, this, [this] {
        if (m_doc)
            m_doc->OpenTran(true, false);
    });
    ui::Connect(ACToolBtn, &QToolButton::clicked, this, [this] {
        if (m_doc)
            m_doc->OpenFreq(true);
    });
}

// Looks among the direct children only, where CreateActions puts the actions, and answers null for
// an unknown name. The code that shows actions or fills menus checks for that, while the code that
// uses the result at once depends on the name being in kToolActions.
ui::TAction* TToolWinForm::FindAction(const char* name) const
{
    return findChild<ui::TAction*>(QString::fromLatin1(name), Qt::FindDirectChildrenOnly);
}

// Makes the actions from the table, binds a command to each and spreads them over bars and menus.
// A command works in two ways: with doIt false it only answers whether it is available now, with
// doIt true it also acts. The optional last argument receives the check mark. Queries must
// therefore have no side effects.
void TToolWinForm::CreateActions()
{
    for (const SToolActionDef& d : kToolActions) {
        auto* a = new ui::TAction(this, QString::fromLatin1(d.name), QString::fromLatin1(d.caption));
        a->Tag = d.tag;
        if (d.letters)
            a->setIcon(ToolLetterIcon(d.letters));
        a->SetDocShortcutContext();
        addAction(a);
    }
    // The action must exist before it is bound, so the table loop above comes first.
    auto bind = [this](const char* name, ui::TCommand command) { ui::BindCommand(FindAction(name), std::move(command)); };
    auto noScript = [] { return !IsScriptRunning(); };
    bind("ToolConfigAction", [this](bool doIt, int, bool*) { return ToolConfig(doIt); });
    bind("ToolShowAnnotationsAction", [this](bool doIt, int, bool* c) { return ToolShowAnnotations(doIt, c); });
    bind("ToolLegendAction", [this](bool doIt, int, bool* c) { return ToolShowLegend(doIt, c); });
    bind("HideLegendPopupItem", [this](bool doIt, int, bool* c) { return ToolShowLegend(doIt, c); });
    bind("ToolCursorsAction", [this](bool doIt, int, bool* c) { return ToolShowCursors(doIt, c); });
    bind("ToolViewAction", [this](bool doIt, int, bool*) { return ToolView(doIt); });
    for (const char* name : {"ToolImageCopyAction", "ToolSaveImageBmpAction", "ToolSaveImageJpgAction",
                             "ToolSaveImagePngAction", "ToolPrintAction"})
        bind(name, [this](bool doIt, int tag, bool*) { return SaveToolImage(doIt, tag); });
    for (const char* name : {"ToolPreferencesAction", "LegendPreferencesPopupItem"})
        bind(name, [noScript](bool doIt, int, bool*) {
            if (!noScript())
                return false;
            if (doIt)
                graphwin::ShowPreferences();
            return true;
        });
    for (const char* name : {"ToolCursMoveAction", "ToolCursZoomAction", "ToolCursHandAction"})
        bind(name, [this](bool doIt, int tag, bool* c) { return ToolCursMode(doIt, tag, c); });
    for (const char* name : {"ToolHorPlusAction", "ToolHorMinusAction", "ToolHorScreenAction"})
        bind(name, [this](bool doIt, int tag, bool*) { return ToolZoomHor(doIt, tag); });
    for (const char* name : {"ToolVertPlusAction", "ToolVertMinusAction", "ToolVertScreenAction"})
        bind(name, [this](bool doIt, int tag, bool*) { return ToolZoomVert(doIt, tag); });
    for (const char* name : {"ToolZoomInAction", "ToolZoomOutAction"})
        bind(name, [this](bool doIt, int tag, bool*) { return ToolZoom(doIt, tag); });
    bind("ToolFitScreenAction", [this](bool doIt, int, bool*) { return ToolFitScreen(doIt); });
    bind("ToolUndoAction", [this](bool doIt, int, bool*) { return ToolUndo(doIt); });
    bind("ToolRedoAction", [this](bool doIt, int, bool*) { return ToolRedo(doIt); });
    bind("ToolSmithScreenAction", [this](bool doIt, int, bool*) { return ToolResetSmithScale(doIt); });
    for (const char* name : {"FFTMagAction", "FFTMagAndPhaseAction", "FFTMagPhaseAction"})
        bind(name, [this](bool doIt, int tag, bool* c) {
            // The check mark is given before any refusal, so that the current phase mode stays
            // marked while the action is unavailable. The tags 0, 1 and 2 are the values of
            // m_fftPhase themselves.
            if (c)
                *c = m_doc && m_doc->m_fftPhase == tag;
            if (IsScriptRunning() || !m_doc)
                return false;
            if (doIt) {
                m_doc->m_fftPhase = tag;
                DrawPlot(true);
            }
            return true;
        });
    bind("SmithGridAction", [this](bool doIt, int, bool*) {
        if (IsScriptRunning())
            return false;
        if (doIt)
            TabKey();
        return true;
    });
    bind("DCStartAction", [this](bool doIt, int, bool*) { return StartDCSweep(doIt); });
    bind("DCStopAction", [this](bool doIt, int, bool*) { return StopDCSweep(doIt); });
    bind("AHAutoselectAction", [this](bool doIt, int, bool*) {
        if (IsScriptRunning() || !m_doc || m_doc->IsSimRunning(-1) || m_kind != 5)
            return false;
        if (doIt)
            AutoAH();
        return true;
    });
    // The text items of the pop-up menus, without the run-data lock across
    // their dialogs.
    auto target = [this](auto&& f) {
        return [this, f](bool doIt, int, bool*) {
            if (IsScriptRunning() || !m_doc || !m_settings)
                return false;
            // The target is put together when the command runs, not when it is bound. The text,
            // the point and the annotation belong to the latest right click, so values captured at
            // binding time would be stale.
            if (doIt) {
                CAnnotation* none = m_popupAnnotation;
                f(graphwin::SPopupTarget{m_doc, m_settings, m_guiTran, m_tran, m_traces, PaintBox, m_popupText, none,
                                         m_popupPoint, [this] { DrawPlot(true); }});
            }
            return true;
        };
    };
    bind("ToolEditTextPopupItem", target([](const graphwin::SPopupTarget& t) { graphwin::EditText(t); }));
    bind("ToolDeleteTextPopupItem", target([](const graphwin::SPopupTarget& t) { graphwin::DeleteText(t); }));
    bind("CopyTextPopupItem", target([](const graphwin::SPopupTarget& t) { graphwin::CopyText(t); }));
    bind("InsertTextPopupItem", target([](const graphwin::SPopupTarget& t) { graphwin::InsertText(t); }));
    bind("PasteTextPopupItem", target([](const graphwin::SPopupTarget& t) { graphwin::PasteText(t); }));
    bind("Selectalltraces1", [this](bool doIt, int, bool*) {
        if (IsScriptRunning() || !SettingsForm)
            return false;
        if (doIt)
            SettingsForm->SelectTraces(0, false);
        return true;
    });
    ui::TAction* floating = FindAction("WinFloatAction");
    floating->setCheckable(true);
    floating->OnUpdate = [this](ui::TAction* a) { WinFloatActionUpdate(a); };
    floating->OnExecute = [this](ui::TAction* a) { WinFloatActionExecute(a); };

    // Adds the named actions to a menu or a tool bar alike, with an empty name standing for a
    // separator. A name that is not found is passed over.
    auto put = [this](auto* target, std::initializer_list<const char*> names) {
        for (const char* name : names) {
            if (!*name)
                target->addSeparator();
            else if (QAction* a = FindAction(name))
                target->addAction(a);
        }
    };
    ToolMenuToolBar->addWidget(CitToolBtn);
    ToolMenuToolBar->addWidget(TranToolBtn);
    ToolMenuToolBar->addWidget(ACToolBtn);
    put(ToolMenuToolBar, {"ToolConfigAction", "DCStartAction", "DCStopAction"});
    // The separator gets a name because ShowControlsOfKind has to find it again and hide it
    // together with the buttons of its group.
    ToolMenuToolBar->addSeparator()->setObjectName(QStringLiteral("ToolSeparator1"));
    put(ToolMenuToolBar, {"ToolViewAction", "AHAutoselectAction"});
    ToolMenuToolBar->addSeparator()->setObjectName(QStringLiteral("ToolSeparator2"));
    put(ToolMenuToolBar, {"ToolCursorsAction", "ToolShowAnnotationsAction", "ToolLegendAction", "FFTMagAction",
                          "FFTMagAndPhaseAction", "FFTMagPhaseAction", "SmithGridAction"});
    // Both bars hold the same action objects, so a state change shows in either. NewAppPrefs makes
    // just one of the two visible.
    for (QToolBar* bar : {TopToolToolBar, ToolToolBar})
        for (const char* name : kToolZoomBar) {
            if (!*name)
                bar->addSeparator();
            else
                bar->addAction(FindAction(name));
        }
    put(WindowToolBar, {"WinFloatAction"});

    ToolMDIMenu = AddMenu(QStringLiteral("Tool"), 5);
    ToolMDIMenu->setObjectName(QStringLiteral("ToolMDIMenu"));
    put(ToolMDIMenu, {"ToolConfigAction", "ToolViewAction", "AHAutoselectAction", "", "ToolCursorsAction",
                      "ToolShowAnnotationsAction", "ToolLegendAction", "", "ToolCursMoveAction",
                      "ToolCursZoomAction", "ToolCursHandAction", "", "ToolFitScreenAction", "ToolUndoAction",
                      "ToolRedoAction", "", "ToolImageCopyAction", "ToolSaveImageBmpAction",
                      "ToolSaveImageJpgAction", "ToolSaveImagePngAction", "ToolPrintAction", "",
                      "WinFloatAction", "ToolPreferencesAction"});
    if (m_kind == 14) {
        QMenu* dc = AddMenu(QStringLiteral("DC sweep"), 6);
        dc->setObjectName(QStringLiteral("DCSweepMenu"));
        put(dc, {"DCStartAction", "DCStopAction"});
    }
    // The three pop-up menus belong to different places under the mouse: this one to the free
    // plot, the next to a text and the last to the legend. PaintBoxMouseDown picks one of them.
    ToolPopupMenu = new QMenu(this);
    ToolPopupMenu->setObjectName(QStringLiteral("ToolPopupMenu"));
    put(ToolPopupMenu, {"InsertTextPopupItem", "PasteTextPopupItem", "", "ToolConfigAction", "ToolViewAction", "",
                        "ToolFitScreenAction", "ToolUndoAction", "", "WinFloatAction", "ToolPreferencesAction"});
    ToolTextPopupMenu = new QMenu(this);
    ToolTextPopupMenu->setObjectName(QStringLiteral("ToolTextPopupMenu"));
    put(ToolTextPopupMenu, {"ToolEditTextPopupItem", "ToolDeleteTextPopupItem", "CopyTextPopupItem"});
    ToolLegendPopupMenu = new QMenu(this);
    ToolLegendPopupMenu->setObjectName(QStringLiteral("ToolLegendPopupMenu"));
    put(ToolLegendPopupMenu, {"Selectalltraces1", "HideLegendPopupItem", "LegendPreferencesPopupItem"});
}

// Sets what the kind can do by visibility alone: the actions exist in each window, and hidden ones
// take no space in the bars. The lists should agree with what the toolview functions and fits
// accept for a kind, or a button would show that changes nothing.
void TToolWinForm::ShowControlsOfKind()
{
    const int k = m_kind;
    auto show = [this](const char* name, bool on) {
        if (ui::TAction* a = FindAction(name))
            a->setVisible(on);
    };
    const bool hor = ToolKindIn(k, {3, 5, 6, 14});
    for (const char* name : {"ToolHorPlusAction", "ToolHorMinusAction", "ToolHorScreenAction"})
        show(name, hor);
    for (const char* name : {"ToolVertPlusAction", "ToolVertMinusAction", "ToolVertScreenAction"})
        show(name, !ToolKindIn(k, {11, 12}));
    show("ToolFitScreenAction", !ToolKindIn(k, {4, 7, 13}));
    show("ToolShowAnnotationsAction", ToolKindIn(k, {3, 4, 5, 11, 12}));
    show("ToolCursorsAction", ToolKindIn(k, {3, 4, 5, 11, 12}));
    show("ToolViewAction", ToolKindIn(k, {5, 6, 14}));
    show("DCStartAction", k == 14);
    show("DCStopAction", k == 14);
    show("AHAutoselectAction", k == 5);
    for (const char* name : {"FFTMagAction", "FFTMagAndPhaseAction", "FFTMagPhaseAction"})
        show(name, k == 6);
    show("ToolZoomInAction", ToolKindIn(k, {11, 12}));
    show("ToolZoomOutAction", ToolKindIn(k, {11, 12}));
    show("ToolSmithScreenAction", k == 11 || k == 12);
    show("SmithGridAction", k == 11);
    // A hidden group would leave its separator standing alone, so the separators follow their
    // groups: the first the DC sweep buttons of kind 14, the second the view and autoselect
    // buttons and the phase modes of kinds 5 and 6.
    for (QAction* a : ToolMenuToolBar->actions()) {
        if (a->objectName() == QLatin1String("ToolSeparator1"))
            a->setVisible(k == 14);
        else if (a->objectName() == QLatin1String("ToolSeparator2"))
            a->setVisible(k == 5 || k == 6);
    }
    ToolStatusBar->setVisible(k == 11);
    // Kinds 7 and 13 have no horizontal scrolling. PaintBoxMouseDown leaves the focus alone for
    // the same two kinds, as their bar is hidden.
    HorPanel->setVisible(!ToolKindIn(k, {7, 13}));
    const bool ac = ToolKindIsAC(k);
    // A widget inside a QToolBar is shown or hidden through the action that addWidget made for it;
    // hiding the button itself has no lasting effect. Hence the way back from each action to its
    // widget.
    for (QAction* a : ToolMenuToolBar->actions()) {
        QWidget* w = ToolMenuToolBar->widgetForAction(a);
        if (w == ACToolBtn)
            a->setVisible(ac);
        else if (w == TranToolBtn)
            a->setVisible(!ac);
    }
}

void TToolWinForm::NewAppPrefs()
{
    // The zoom buttons in the top bar or in a column at the right.
    TopToolToolBar->setVisible(AppTopToolBars);
    ToolToolBar->setVisible(!AppTopToolBars);
    // The filler at the right end makes the horizontal bar stop where the plot stops. With the
    // zoom buttons on top only the vertical bar stands beside the plot, 16 pixels; with the zoom
    // column it is 16 + 29 = 45.
    HorPanelEdge->setFixedWidth(AppTopToolBars ? kToolBarSide : kToolBarSide + kToolToolBarWidth);
}

void TToolWinForm::NewPrefs()
{
    m_calls.Record("NewPrefs");
    NewAppPrefs();
    SetCaption();
    DrawPlot(true);
}

// The data are worked out before the repaint, which draws from them.
void TToolWinForm::NewTrace()
{
    m_calls.Record("NewTrace");
    CalcToolData();
    DrawPlot(true);
}

void TToolWinForm::CalcFFTData(CData*, double from, double to)
{
    AnsiString call;
    call.sprintf("CalcFFTData %g %g", from, to);
    m_calls.Record(call.str());
}

void TToolWinForm::SetCaption()
{
    m_calls.Record("SetCaption");
    if (!m_doc || !m_doc->m_doc || !m_settings)
        return;
    const CDocBase* d = m_doc->m_doc;
    AnsiString text = " ";
    // The full path is used only when the preference is on and the document has a file; otherwise
    // its name stands in. A document "amp" with the caption "FFT" gives " amp - FFT", with the
    // blank in front.
    text += DocShowFullPath && !d->m_doc_file.IsEmpty() ? d->m_doc_file : d->m_doc_name;
    text += " - ";
    text += m_settings->m_caption;
    ui::TDocForm::SetCaption(ui::toQ(text));
    if (CDocHost* host = DocHost())
        setWindowIcon(host->NavigationIcon(m_kind));
}

// ---- painting ----------------------------------------------------------------------

TRect TToolWinForm::PaintBoxClientRect() const
{
    // A window not shown yet has its layout done now, so that a picture of
    // it has the plot's size.
    if (!isVisible() && layout())
        layout()->activate();
    return {0, 0, PaintBox->width(), PaintBox->height()};
}

// Collects the plot's present sizes for the toolview functions. They are those of the last
// painting, so a view change computed between two paintings matches the picture the user sees.
toolview::SGeom TToolWinForm::Geom() const
{
    toolview::SGeom g;
    g.margin = m_margin;
    g.plotWidth = m_plotWidth;
    g.plotHeight = m_plotHeight;
    // At least one pixel, so that a collapsed window does not lead to a division by zero. The
    // magnitude rows cover the whole client and the phase rows stay empty, so PhasePane() is false
    // for this geometry.
    g.clientWidth = std::max(1, PaintBox->width());
    g.clientHeight = std::max(1, PaintBox->height());
    g.magTop = 0;
    g.magBottom = g.clientHeight;
    return g;
}

// Turns the scale into the axis values at the left and right edges, in the form the grid needs.
// Without a scale both are 0, an empty range.
void TToolWinForm::HorRange(double& left, double& right) const
{
    left = right = 0;
    if (!m_scale)
        return;
    const CScale& s = *m_scale;
    switch (m_kind) {
    case 3:
        // The middle is kept in units of m_xs, which is half the width. With m_xm 0.5 and m_xs 2
        // the axis runs from -1 to 3.
        left = (s.m_xm - 1) * s.m_xs;
        right = (s.m_xm + 1) * s.m_xs;
        break;
    case 4:
        left = s.m_start;
        right = s.m_start + s.m_screen;
        break;
    case 11:
    case 12: {
        // The half width follows the plot's shape so that a unit is equally long on both axes and
        // circles stay round. With m_s 1 and a plot of 600 by 400 pixels it is 1.5, while
        // VertRange reaches 1 up and down.
        const double half = s.m_s * m_plotWidth / std::max(1, m_plotHeight);
        left = s.m_xm - half;
        right = s.m_xm + half;
        break;
    }
    default:
        left = s.m_left;
        right = s.m_right;
        break;
    }
}

// The counterpart of HorRange, with top the upper edge of the axis. Kind 14 is of mixed form: its
// vertical axis has a middle and a half height like the XY plot, but its horizontal axis has plain
// left and right values.
void TToolWinForm::VertRange(double& top, double& bottom) const
{
    top = bottom = 0;
    if (!m_scale)
        return;
    const CScale& s = *m_scale;
    // For the first group m_ym counts in units of m_ys: with m_ym 0 and m_ys 5 the axis runs from
    // 5 down to -5. The charts have m_s as half height in axis units instead.
    switch (m_kind) {
    case 3:
    case 4:
    case 14:
        top = (s.m_ym + 1) * s.m_ys;
        bottom = (s.m_ym - 1) * s.m_ys;
        break;
    case 11:
    case 12:
        top = s.m_ym + s.m_s;
        bottom = s.m_ym - s.m_s;
        break;
    default:
        top = s.m_top;
        bottom = s.m_bot;
        break;
    }
}

// Draws a dotted line and, if numbers are on, its label for each line toolgrid returns. Lines
// beyond the right edge get no label.
void TToolWinForm::DrawVertGridLines(ui::TCanvas* canvas, const TRect& rect)
{
    double left, right;
    HorRange(left, right);
    for (const toolgrid::SGridLine& line : toolgrid::VertGridLines(left, right, rect, m_plotWidth, TranHorSize)) {
        DrawDotLine(canvas, line.pos, 0, line.pos, rect.bottom);
        if (!m_settings->m_numbers || line.pos > rect.right)
            continue;
        const AnsiString label = sprintf3(line.value, 10);
        int x = line.pos + 2;
        if (x + canvas->TextWidth(label) > rect.right)
            x = line.pos - 4 - canvas->TextWidth(label);
        canvas->TextOut(x, rect.bottom - 1 - m_margin, label);
    }
}

void TToolWinForm::DrawHorGridLines(ui::TCanvas* canvas, const TRect& rect)
{
    double top, bottom;
    VertRange(top, bottom);
    for (const toolgrid::SGridLine& line :
         toolgrid::HorGridLines(top, bottom, rect, m_plotHeight, TranHorSize, m_fontHeight)) {
        DrawDotLine(canvas, rect.left, line.pos, rect.right, line.pos);
        if (!m_settings->m_numbers || line.pos > rect.bottom - m_margin)
            continue;
        const AnsiString label = sprintf3(line.value, 10);
        const int x = TranLeftRight ? rect.right - 4 - canvas->TextWidth(label) : 6;
        // A label normally hangs just below its line. Past m_plotHeight there is no room below, so
        // it is lifted by the margin: with margin 20 and height 400 a line at 300 has its label at
        // 301, but one at 410 has it at 391.
        canvas->TextOut(x, line.pos > m_plotHeight ? line.pos + 1 - m_margin : line.pos + 1, label);
    }
}

// Serves both axes of a logarithmic plot, with the vertical flag choosing the scale limits and the
// line direction. The positions come from the plain values, and decibels are applied to the label
// alone: a line at 0.01 stays where it is and reads -40.
void TToolWinForm::DrawLogGridLines(ui::TCanvas* canvas, const TRect& rect, bool vertical)
{
    if (!m_scale)
        return;
    const CScale& s = *m_scale;
    const auto lines = vertical ? toolgrid::LogGridLines(s.m_bot, s.m_top, m_margin, m_plotHeight, true)
                                : toolgrid::LogGridLines(s.m_left, s.m_right, m_margin, m_plotWidth, false);
    for (const toolgrid::SGridLine& line : lines) {
        if (vertical)
            DrawDotLine(canvas, rect.left, line.pos, rect.right, line.pos);
        else
            DrawDotLine(canvas, line.pos, 0, line.pos, rect.bottom);
        if (!m_settings->m_numbers)
            continue;
        // Magnitudes in decibels when the axis says so.
        const AnsiString label = sprintf3(vertical && s.m_db ? 20 * std::log10(line.value) : line.value, 10);
        if (vertical)
            canvas->TextOut(TranLeftRight ? rect.right - 4 - canvas->TextWidth(label) : 6, line.pos + 1, label);
        else
            canvas->TextOut(line.pos + 2, rect.bottom - 1 - m_margin, label);
    }
}

// Draws the small square that marks a cursor on a curve, sized after the trace's marker plus 3.
// The pen is saved first and put back at the end because the curves are drawn with the same
// canvas.
void TToolWinForm::DrawToolCursor(ui::TCanvas* canvas, const CTrace* trace, TPoint point)
{
    const ui::TPen pen = canvas->pen;
    canvas->pen.mode = ui::TPenMode::Xor;
    // An Xor pen mixes with what is below it, so the background is mixed in beforehand to cancel
    // out. Leaving _black_ aside, a pen of 0x0000FF on white is set to 0xFFFF00, and over white
    // that shows as 0x0000FF again.
    canvas->pen.color = _black_(pen.color ^ TranBckColor);
    canvas->pen.width = 1;
    canvas->pen.style = ui::TPenStyle::Solid;
    canvas->brush.color = _white_(~TranBckColor & 0xFFFFFF);
    canvas->transparentText = true;
    const int size = (m_doc ? GetTraceMarkerSize(m_doc->m_advancedFormat, trace, false) : 0) + 3;
    DrawRect(canvas, point.x, point.y, size);
    canvas->pen = pen;
}

// Lends the canvas's text measure to the free function of the same name, which the leading ::
// selects; without it the method would be looked up instead. The width is passed by reference and
// may come back changed.
AnsiString TToolWinForm::GetShortText(ui::TCanvas* canvas, const AnsiString& text, int& width)
{
    return AnsiString(::GetShortText(text.str(), width,
                                     [canvas](const std::string& s) { return canvas->TextWidth(AnsiString(s)); })
                          .c_str());
}

// Runs in two passes that ToolFormPaint makes one after the other: the picture with cursorOnly
// false, then the cursors over it with cursorOnly true. DrawCursors runs the second pass alone, so
// that pass must not depend on the first having just been made.
void TToolWinForm::DrawToolPlot(ui::TCanvas* canvas, const TRect& rect, bool cursorOnly)
{
    m_calls.Record(cursorOnly ? "DrawToolPlot cursors" : "DrawToolPlot");
    if (!canvas || !m_settings)
        return;
    // Kinds 3, 4, 7, 11, 12 and 13 have a routine of their own that does the whole drawing. What
    // remains, kinds 5, 6 and 14, shares the grid, frame and legend below. Kinds 7 and 13 have
    // nothing to draw in the cursor pass.
    if (m_kind == 3)
        return DrawXYToolPlot(canvas, rect, cursorOnly);
    if (m_kind == 4)
        return DrawEDToolPlot(canvas, rect, cursorOnly);
    if (m_kind == 7)
        return cursorOnly ? void() : DrawCSToolPlot(canvas, rect);
    if (m_kind == 11)
        return DrawSmithToolPlot(canvas, rect, cursorOnly);
    if (m_kind == 12)
        return DrawNyToolPlot(canvas, rect, cursorOnly);
    if (m_kind == 13)
        return cursorOnly ? void() : DrawFCSToolPlot(canvas, rect);
    if (cursorOnly) {
        // The marks of each tool's curves come with the tool; nothing is
        // cached before it draws them.
        if (m_kind == 5)
            DrawAHToolPlot(canvas, rect, true);
        return;
    }
    PrepareToolCanvas(canvas, rect, true);
    // The plot leaves a border that grows with the font: at a font height of 16 it is 2 * 16 + 4 =
    // 36, so a rectangle ending at 800 gives a plot 764 wide. These sizes are set before the grid,
    // whose line positions are computed from them, and Geom hands them on to the mouse code.
    m_plotWidth = std::max(1, rect.right - (2 * m_fontHeight + 4));
    m_plotHeight = std::max(1, rect.bottom - (2 * m_fontHeight + 4));
    if (m_kind == 6)
        SetFFTPanes(rect);
    const bool hlog = m_kind == 6 && m_scale && m_scale->m_hlog;
    const bool vlog = (m_kind == 6 || m_kind == 13) && m_scale && m_scale->m_vlog;
    if (m_settings->m_vertGrid && !ToolKindIn(m_kind, {7, 13})) {
        if (hlog)
            DrawLogGridLines(canvas, rect, false);
        else
            DrawVertGridLines(canvas, rect);
    }
    // The order from here on is the stacking order: grid, curves, frame, texts and the legend
    // last, so that the curves do not cover the texts.
    if (m_settings->m_horGrid) {
        if (vlog)
            DrawLogGridLines(canvas, rect, true);
        else
            DrawHorGridLines(canvas, rect);
    }
    if (m_kind == 14)
        DrawDCToolPlot(canvas, rect);
    else if (m_kind == 5)
        DrawAHToolPlot(canvas, rect, false);
    else if (m_kind == 6)
        DrawFFTToolPlot(canvas, rect);
    // The plot area's frame, in the grid's colour whatever the curves left.
    canvas->pen.color = _gray_(TranGridColor);
    canvas->pen.width = 1;
    canvas->pen.style = ui::TPenStyle::Solid;
    // The clear brush keeps the rectangle from painting over the curves inside it; the solid one
    // is put back for the texts and the legend.
    canvas->brush.style = ui::TBrushStyle::Clear;
    canvas->Rectangle(m_margin, m_margin, m_margin + m_plotWidth, m_margin + m_plotHeight);
    canvas->brush.style = ui::TBrushStyle::Solid;
    m_settings->DrawTexts(canvas);
    if (m_settings->m_legend && m_doc && m_traces)
        m_settings->DrawLegend(canvas, m_doc, rect, m_traces);
}

// Paints the whole window anew: it clears the overlays, draws the picture and the cursors, and
// centres the scroll bars. DrawPlot calls it with the store lock held.
void TToolWinForm::ToolFormPaint()
{
    if (!m_settings || !m_doc)
        return;
    // Between the cursors of a held run nothing new is shown.
    if (m_settings->m_interval == 0 && !m_doc->CheckHoldModeForTool())
        return;
    PaintBox->SetColor(TranBckColor);
    // The marks of the last picture go; the new one draws its own.
    PaintBox->Overlays().Clear();
    ForgetToolMarks();
    // Clearing the overlays above also took away the frame of a drag in progress. m_frameShown
    // still says it is there, so toggling it once puts it back and keeps flag and screen in step.
    if (m_frameShown)
        ToggleFrame(m_frame);
    {
        ui::TPaintBox::Drawing d(*PaintBox);
        try {
            DrawToolPlot(&d.Canvas(), PaintBoxClientRect(), false);
        } catch (const std::exception&) {
            // The picture stays as far as it got.
        }
        DrawToolPlot(&d.Canvas(), PaintBoxClientRect(), true);
    }
    SetToolScrollBars();
}

// Brings the bars back to the middle after a painting, ready for the next relative move. While a
// thumb is dragged they are left alone, or it would jump away from under the mouse.
void TToolWinForm::SetToolScrollBars()
{
    if (m_scrollTracking)
        return;
    for (QScrollBar* bar : {HorScrollBar, VertScrollBar, PhaseScrollBar}) {
        // Signals are blocked because this change of the value is not a scroll by the user.
        const QSignalBlocker block(bar);
        bar->setValue(kScrollMax / 2);
    }
}

// The usual way to refresh the window. With full set it repaints everything; otherwise it draws
// only the texts and the legend over the present picture. The lock is held for the whole drawing,
// so that a running simulation does not alter the data meanwhile.
void TToolWinForm::DrawPlot(bool full)
{
    if (!m_settings)
        return;
    const CStoreLock lock(m_tran);
    if (full) {
        ToolFormPaint();
        // A zoom frame is shown over the new picture still.
        return;
    }
    ui::TPaintBox::Drawing d(*PaintBox);
    m_settings->DrawTexts(&d.Canvas());
    if (m_settings->m_legend && m_doc && m_traces)
        m_settings->DrawLegend(&d.Canvas(), m_doc, PaintBoxClientRect(), m_traces);
}

// Redraws the cursors alone, without the cost of a full picture, and does nothing when they are
// switched off.
void TToolWinForm::DrawCursors()
{
    if (!m_settings || !m_settings->m_cursors)
        return;
    {
        const CStoreLock lock(m_tran);
        ui::TPaintBox::Drawing d(*PaintBox);
        DrawToolPlot(&d.Canvas(), PaintBoxClientRect(), true);
    }
    // The status bar's frequency follows the cursor.
    if (m_kind == 11)
        OutSmithStatus({-1, -1});
}

// ---- commands ----------------------------------------------------------------------

template <class F>
void TToolWinForm::ChangeView(F&& change)
{
    // The frame around nearly all view changes: the change runs under the lock and answers whether
    // it altered the scale, and only then is the window repainted. The lock is released before
    // DrawPlot, which takes its own. Without a scale the change is not run, so the callbacks may
    // use m_scale freely.
    if (!m_scale)
        return;
    bool changed;
    {
        const CStoreLock lock(m_tran);
        changed = change();
    }
    if (changed)
        DrawPlot(true);
}

// Shared refusal of the fit, undo, redo and axis zoom commands. It includes the test for a missing
// scale, and callers rely on that.
bool TToolWinForm::ZoomBlocked() const
{
    return IsScriptRunning() || !m_scale || !m_doc || m_doc->IsSimRunning(4);
}

bool TToolWinForm::ToolConfig(bool doIt)
{
    if (IsScriptRunning() || !m_doc || !m_settings)
        return false;
    if (doIt && SettingsForm) {
        // A missing page leaves a null pointer, which is passed on as it is.
        QWidget* page = SettingsForm->findChild<QWidget*>(QString::fromLatin1(ToolSettingsPage(m_kind)) + "TabSheet");
        SettingsForm->InitSettings(m_doc, m_settings, page);
        SettingsForm->show();
        SettingsForm->raise();
    }
    return true;
}

namespace {

// A flag of the settings toggled and the window redrawn.
bool ToolFlip(TToolWinForm* w, bool doIt, bool& flag, bool* checked)
{
    // The mark is reported before the refusal below, so that a menu shows the right state even
    // while the command is greyed out.
    if (checked)
        *checked = flag;
    if (IsScriptRunning() || !w->m_settings)
        return false;
    if (doIt) {
        {
            const CStoreLock lock(w->m_tran);
            flag = !flag;
        }
        w->DrawPlot(true);
    }
    return true;
}

}  // namespace

bool TToolWinForm::ToolShowAnnotations(bool doIt, bool* checked)
{
    // ToolFlip needs a variable to refer to even when there are no settings. In that case it reads
    // this one for the check mark and returns before it would change it.
    bool none = false;
    return ToolFlip(this, doIt, m_settings ? m_settings->m_annotations : none, checked);
}

bool TToolWinForm::ToolShowLegend(bool doIt, bool* checked)
{
    bool none = false;
    return ToolFlip(this, doIt, m_settings ? m_settings->m_legend : none, checked);
}

bool TToolWinForm::ToolShowCursors(bool doIt, bool* checked)
{
    bool none = false;
    return ToolFlip(this, doIt, m_settings ? m_settings->m_cursors : none, checked);
}

bool TToolWinForm::ToolView(bool doIt)
{
    if (IsScriptRunning() || !m_doc || m_doc->IsSimRunning(-1) || m_dcThread || !ToolKindIn(m_kind, {5, 6, 14}))
        return false;
    if (doIt && ViewExportToolsForm) {
        ViewExportToolsForm->m_kind = m_kind;
        ViewExportToolsForm->m_guiTran = m_guiTran;
        ViewExportToolsForm->ShowModal();
    }
    return true;
}

bool TToolWinForm::SaveToolImage(bool doIt, int what)
{
    if (IsScriptRunning() || !m_doc || m_doc->IsSimRunning(-1))
        return false;
    if (!doIt)
        return true;
    // The number is the action's tag: 0 copies to the clipboard, 1 to 3 save as BMP, JPG or PNG,
    // and 4 prints.
    graphwin::ShowPictureDialog(m_doc, m_kind, what);
    DrawPlot(true);
    return true;
}

// Held keys outrank the chosen tool for as long as they are down: Shift alone gives the hand (2),
// Ctrl gives the zoom frame (1), also together with Shift. Without keys m_cursMode counts. The
// mouse and key handlers refresh the key flags, so a missed release is put right by the next
// event.
int TToolWinForm::EffectiveTool() const
{
    if (m_shiftDown)
        return m_ctrlDown ? 1 : 2;
    if (m_ctrlDown)
        return 1;
    return m_cursMode;
}

bool TToolWinForm::ToolCursMode(bool doIt, int mode, bool* checked)
{
    if (checked)
        *checked = EffectiveTool() == mode;
    if (IsScriptRunning())
        return false;
    if (doIt) {
        m_cursMode = mode;
        // The mouse has not moved, so the new pointer shape is set here from its present place
        // instead of at the next move.
        const QPoint at = PaintBox->mapFromGlobal(QCursor::pos());
        UpdateMouseStatus({at.x(), at.y()});
    }
    return true;
}

bool TToolWinForm::ToolZoomHor(bool doIt, int tag)
{
    if (ZoomBlocked())
        return false;
    // During a drag the zoom is ignored but still reported as available, so the buttons do not
    // flicker. Changing the scale then would pull the view from under the gesture.
    if (doIt && !m_leftDown) {
        if (tag == 0)
            HorFitScreen();
        else
            ChangeView([&] { return toolview::HorZoom(*m_scale, m_kind, tag > 0); });
    }
    return true;
}

bool TToolWinForm::ToolZoomVert(bool doIt, int tag)
{
    if (ZoomBlocked())
        return false;
    if (doIt && !m_leftDown) {
        if (tag == 0)
            VertFitScreen();
        else
            ChangeView([&] { return toolview::VertZoom(*m_scale, m_kind, tag > 0); });
    }
    return true;
}

bool TToolWinForm::ToolZoom(bool doIt, int tag)
{
    if (IsScriptRunning() || !m_scale)
        return false;
    if (doIt && !m_leftDown)
        ChangeView([&] { return toolview::ChartZoom(*m_scale, m_kind, tag >= 1); });
    return true;
}

bool TToolWinForm::ToolFitScreen(bool doIt)
{
    if (ZoomBlocked())
        return false;
    if (doIt && !m_leftDown) {
        // Tries all three fits and lets the kind decide: each one reports no change where it does
        // not apply. They are separate view changes, so an XY plot is repainted once for each axis
        // that changes.
        HorFitScreen();
        VertFitScreen();
        FitScreen();
    }
    return true;
}

bool TToolWinForm::ToolUndo(bool doIt)
{
    // The order matters: ZoomBlocked is true for a missing scale, so the second test never reaches
    // a null pointer. ToolRedo depends on the same order.
    if (ZoomBlocked() || !m_scale->CheckUndoScale())
        return false;
    if (doIt)
        ChangeView([this] {
            m_scale->UndoScale();
            return true;
        });
    return true;
}

bool TToolWinForm::ToolRedo(bool doIt)
{
    if (ZoomBlocked() || !m_scale->CheckRedoScale())
        return false;
    if (doIt)
        ChangeView([this] {
            m_scale->RedoScale();
            return true;
        });
    return true;
}

namespace {

// The extremes over the traces a tool window shows, from..to.
void ToolTracesMinMax(TToolWinForm* w, double from, double to, double& lo, double& hi)
{
    // Starting from plus and minus infinity, the first finite value replaces both. If no trace is
    // shown or none has finite values, lo stays above hi, an empty range for which FitVert leaves
    // the view as it is.
    lo = std::numeric_limits<double>::infinity();
    hi = -lo;
    if (!w->m_traces || !w->m_guiTran)
        return;
    for (int i = 0; i < w->m_traces->GetSize(); ++i) {
        CTrace* t = w->m_traces->At(i);
        // Hidden traces must not stretch the fit, and the XY trace supplies the horizontal axis,
        // so its values do not belong in the vertical extremes.
        if (!t || !w->m_settings->ShowTrace(t) || t == w->m_traces->GetXYTrace())
            continue;
        w->m_guiTran->CalcMinMaxY(t, from, to, true, true);
        // Each end is tested by itself: a trace with an infinite maximum still contributes its
        // minimum and does not spoil the result for the others.
        if (std::isfinite(t->m_minY))
            lo = std::min(lo, t->m_minY);
        if (std::isfinite(t->m_maxY))
            hi = std::max(hi, t->m_maxY);
    }
}

}  // namespace

// Finds the extremes by kind and leaves the scaling to FitHor. The XY plot takes them from the X
// trace over the settings' interval, the others from ranges kept in the document. Kinds without a
// horizontal fit answer false and are not repainted.
void TToolWinForm::HorFitScreen()
{
    if (m_leftDown || !m_scale || !m_doc)
        return;
    ChangeView([this] {
        switch (m_kind) {
        case 3: {
            CTrace* x = m_traces ? m_traces->GetXYTrace() : nullptr;
            if (!x || !m_guiTran)
                return false;
            m_guiTran->CalcMinMaxY(x, m_settings->m_left, m_settings->m_right, true, true);
            return toolview::FitHor(*m_scale, 3, x->m_minY, x->m_maxY);
        }
        case 5: return toolview::FitHor(*m_scale, 5, m_doc->m_ahFrom, m_doc->m_ahTo);
        case 6: return toolview::FitHor(*m_scale, 6, m_doc->m_fftBinWidth, m_doc->m_fftMaxFreq);
        case 14: {
            // The sweep stores them under the lock.
            const CStoreLock lock(m_tran);
            // No sweep values, no fit: the count is tested first, because the first and last value
            // mean nothing while it is 0.
            return m_doc->m_dcCount > 0 && toolview::FitHor(*m_scale, 14, m_doc->m_dcFirst, m_doc->m_dcLast);
        }
        default: return false;
        }
    });
}

// For kinds 3 and 4 the extremes are worked out afresh from the visible traces. The others use
// m_valueMin and m_valueMax, and the amplitude histogram always starts at 0 because its bars stand
// on the axis.
void TToolWinForm::VertFitScreen()
{
    if (m_leftDown || !m_scale)
        return;
    ChangeView([this] {
        switch (m_kind) {
        case 3:
        case 4: {
            double lo, hi;
            ToolTracesMinMax(this, m_settings->m_left, m_settings->m_right, lo, hi);
            return toolview::FitVert(*m_scale, m_kind, lo, hi);
        }
        case 5: return toolview::FitVert(*m_scale, 5, 0, m_valueMax);
        default: return toolview::FitVert(*m_scale, m_kind, m_valueMin, m_valueMax);
        }
    });
}

void TToolWinForm::FitScreen()
{
    if (m_leftDown || !m_scale)
        return;
    ChangeView([this] {
        return toolview::FitChart(*m_scale, m_kind, Geom(), m_chartXMin, m_chartXMax, m_chartYMin, m_chartYMax);
    });
}

// Steps the kind's display option: the horizontal grid on or off for kind 12, one of four grids
// for kind 11, one of three phase modes for kind 6. The remainder wraps around, so mode 2 of the
// FFT window is followed by 0. Other kinds return without a repaint.
void TToolWinForm::TabKey()
{
    if (IsScriptRunning() || !m_doc || !m_settings)
        return;
    {
        const CStoreLock lock(m_tran);
        if (m_kind == 12)
            m_settings->m_horGrid = !m_settings->m_horGrid;
        else if (m_kind == 11)
            m_doc->m_smithGrid = (m_doc->m_smithGrid + 1) % 4;
        else if (m_kind == 6)
            m_doc->m_fftPhase = (m_doc->m_fftPhase + 1) % 3;
        else
            return;
    }
    DrawPlot(true);
}

// ---- mouse -----------------------------------------------------------------------------

// The program's pointers: arrow, arrow with selection, hand, grab, text
// and point.
enum { kToolArrow = 10, kToolArrowSelect = 12, kToolHand = 14, kToolGrab = 15, kToolText = 25, kToolPoint = 36 };

// A gesture in progress fixes the pointer, wherever the mouse is. Otherwise the legend comes
// before the texts and the texts before the tool, the same order in which PaintBoxMouseDown takes
// a press, so the pointer foretells what a click will do.
int TToolWinForm::PointerAt(TPoint p)
{
    switch (m_mouseMode) {
    case mmLegend:
    case mmTextBox:
    case mmPan: return kToolGrab;
    case mmTextPoint: return kToolPoint;
    case mmZoom: return kToolArrowSelect;
    default: break;
    }
    // The frame is told from the inside of the legend only.
    if (m_settings && m_settings->m_legend && m_settings->GetLegend(p))
        return m_settings->GetLegendFrame(p) ? kToolHand : kToolArrow;
    bool inBox = false;
    if (m_settings && m_settings->GetText(p, inBox))
        return kToolText;
    const int tool = EffectiveTool();
    return tool == 2 ? kToolHand : tool == 1 ? kToolArrowSelect : kToolArrow;
}

void TToolWinForm::UpdateMouseStatus(TPoint p)
{
    m_pointer = PointerAt(p);
    ui::SetCursor(PaintBox, m_pointer);
}

// Adds the dotted rectangle to the overlays, or removes it if it is there. Since the picture
// itself is not touched, a drag needs no repaint of the curves.
void TToolWinForm::ToggleFrame(const TRect& r)
{
    ui::OverlayPrimitive p;
    p.kind = ui::OverlayKind::Rectangle;
    p.points = {{r.left, r.top}, {r.right, r.bottom}};
    p.color = 0xFFFFFF;
    p.style = ui::TPenStyle::Dot;
    p.clip = PaintBoxClientRect();
    PaintBox->Overlays().Toggle(p);
}

// The frame of the drag in progress, shown or taken out (drawn twice it is
// gone).
void TToolWinForm::DrawFrames()
{
    TRect r{};
    switch (m_mouseMode) {
    case mmLegend:
    case mmTextBox:
    case mmTextPoint: r = m_dragRect; break;
    case mmZoom: {
        // Only this copy is stretched for display. m_zoomRect keeps the rectangle as dragged, and
        // ZoomRect gets the axes separately. A horizontal zoom from x 100 to 300 in a box 500 high
        // shows a frame 100 to 300 wide and 0 to 500 high.
        r = m_zoomRect;
        const TRect all = PaintBoxClientRect();
        // One axis alone spans the other fully.
        if (m_zoomAxes == 1)
            r.top = all.top, r.bottom = all.bottom;
        else if (m_zoomAxes == 2)
            r.left = all.left, r.right = all.right;
        break;
    }
    default: return;
    }
    // Removal uses m_frame, the rectangle that was really shown, not r, which may have moved on
    // since. Callers therefore call once to take the frame out, change the rectangle and call
    // again to show it.
    if (m_frameShown) {
        ToggleFrame(m_frame);
        m_frameShown = false;
    } else {
        m_frame = r;
        ToggleFrame(m_frame);
        m_frameShown = true;
    }
}

// Drops a gesture without applying it: the frame goes, and legend, text and scale keep their
// values. What a pan has already moved stays moved, since each step was applied at once. It may be
// called when nothing is going on.
void TToolWinForm::EndLostGesture()
{
    if (m_frameShown) {
        ToggleFrame(m_frame);
        m_frameShown = false;
    }
    m_mouseMode = mmNone;
    m_leftDown = false;
    m_dragText = nullptr;
    m_scrollTracking = false;
}

void TToolWinForm::PopupAt(QMenu* menu, TPoint p)
{
    menu->popup(PaintBox->mapToGlobal(QPoint(p.x, p.y)));
}

// Decides what a press starts and records it in m_mouseMode; PaintBoxMouseMove and PaintBoxMouseUp
// go on from there. A right press opens a menu, a left press goes to the legend, a text or the
// current tool, in that order.
void TToolWinForm::PaintBoxMouseDown(ui::TMouseButton button, ui::TShiftState shift, TPoint p)
{
    if (IsScriptRunning() || !m_settings || !m_scale)
        return;
    m_ctrlDown = shift & ui::ssCtrl;
    m_shiftDown = shift & ui::ssShift;
    if (button == ui::TMouseButton::Right) {
        // A right click in the middle of a left drag is ignored, so that no menu opens over a
        // running gesture.
        if (m_leftDown)
            return;
        bool inBox = false;
        CTranText* text;
        {
            const CStoreLock lock(m_tran);
            text = m_settings->GetText(p, inBox);
        }
        if (text) {
            // Remembered for the menu's commands, which run later and no longer know where the
            // click was. The free-plot branch below keeps the point for the same purpose.
            m_popupText = text;
            m_settings->MoveTextToTop(text);
            DrawPlot(true);
            PopupAt(ToolTextPopupMenu, p);
        } else if (m_settings->m_legend && m_settings->GetLegend(p)) {
            PopupAt(ToolLegendPopupMenu, p);
        } else {
            m_popupPoint = p;
            // Called with false, PasteText only answers whether there is something to paste, and
            // the item is hidden if not.
            FindAction("PasteTextPopupItem")->setVisible(m_settings->PasteText(false, m_doc, p));
            PopupAt(ToolPopupMenu, p);
        }
        return;
    }
    if (button != ui::TMouseButton::Left)
        return;
    // The press that follows a double click belongs to it.
    if (m_dblClicked || (shift & ui::ssDouble)) {
        m_dblClicked = false;
        return;
    }
    if (!ToolKindIn(m_kind, {7, 13}))
        HorScrollBar->setFocus();
    m_leftDown = true;
    m_mouseMode = mmNone;
    // m_downPoint stays fixed for the total movement at release, while m_lastPoint follows the
    // mouse for the single steps.
    m_downPoint = m_lastPoint = p;
    // The lock serves this press only; a run goes on while the button is
    // held.
    const CStoreLock lock(m_tran);
    if (m_settings->m_legend && m_settings->GetLegend(p)) {
        // Only the legend's frame starts a drag. A click inside selects a trace instead and leaves
        // the mode at mmNone, so the release that follows changes nothing.
        if (m_settings->GetLegendFrame(p)) {
            m_mouseMode = mmLegend;
            m_dragRect = m_settings->m_legendRect;
            DrawFrames();
        } else if (m_traces) {
            m_settings->SelectLegendTrace(p, m_doc, m_traces);
        }
        return;
    }
    bool inBox = false;
    if (CTranText* text = m_settings->GetText(p, inBox)) {
        m_settings->MoveTextToTop(text);
        m_dragText = text;
        // Inside its box the whole text is moved, otherwise its anchor point. The text was raised
        // to the top first, so the dragged one is drawn over the others.
        m_mouseMode = inBox ? mmTextBox : mmTextPoint;
        m_dragRect = text->m_rect;
        m_dragPoint = text->m_p;
        DrawFrames();
        return;
    }
    const int tool = EffectiveTool();
    if (tool == 0 && m_kind == 11 && m_doc && m_doc->m_smithCenter && m_doc->m_smithShowVswr) {
        // This click is complete at the press. Clearing the flag makes the release count as one
        // without a press, so no gesture follows from it.
        m_leftDown = false;
        SmithCenterClick(p);
        return;
    }
    if (tool == 2) {
        m_mouseMode = mmPan;
        // Pushed once at the press, before the first step of the pan, so that undo can return to
        // the view from before the drag.
        m_scale->PushScale(0);
    } else if (tool == 1) {
        m_mouseMode = mmZoom;
        m_zoomRect = {p.x, p.y, p.x, p.y};
        m_zoomAxes = 0;
        DrawFrames();
    }
    UpdateMouseStatus(p);
}

// Without a gesture a move only updates the pointer and, on a Smith chart, the status bar. With
// one it advances the pan or shifts the frame; legend, text and zoom take effect on release.
void TToolWinForm::PaintBoxMouseMove(ui::TShiftState shift, TPoint p)
{
    if (IsScriptRunning() || !m_scale)
        return;
    m_ctrlDown = shift & ui::ssCtrl;
    m_shiftDown = shift & ui::ssShift;
    if (m_mouseMode == mmNone) {
        UpdateMouseStatus(p);
        if (m_kind == 11)
            OutSmithStatus(p);
        return;
    }
    // A repeated point would shift nothing but cost a repaint or two frame toggles.
    if (p == m_lastPoint)
        return;
    switch (m_mouseMode) {
    case mmPan: {
        bool moved;
        {
            const CStoreLock lock(m_tran);
            moved = toolview::Pan(*m_scale, m_kind, Geom(), m_lastPoint, p, m_inPhasePane);
        }
        // The pan works in steps from the last point to this one, so the last point must be
        // advanced each time; otherwise the same distance would be added again at the next move.
        m_lastPoint = p;
        if (moved)
            DrawPlot(true);
        return;
    }
    case mmZoom:
        // The first call removes the old frame, the second shows the new one. The calls must stay
        // in pairs, since each one flips between shown and hidden.
        DrawFrames();
        m_zoomRect = toolview::NormalRect(m_downPoint, p);
        m_zoomAxes = toolview::ZoomAxes(m_kind, m_downPoint, p);
        DrawFrames();
        break;
    case mmLegend:
    case mmTextBox:
    case mmTextPoint:
        DrawFrames();
        m_dragRect = OffsetRect(m_dragRect, p.x - m_lastPoint.x, p.y - m_lastPoint.y);
        DrawFrames();
        break;
    default: break;
    }
    m_lastPoint = p;
}

// Ends the gesture that the press began: it takes out the frame, applies the result under the lock
// and repaints after the lock is released. The mode is copied and reset first, so the window is
// out of the gesture before anything is redrawn.
void TToolWinForm::PaintBoxMouseUp(ui::TMouseButton button, ui::TShiftState, TPoint p)
{
    if (button != ui::TMouseButton::Left)
        return;
    const bool wasDown = m_leftDown;
    m_leftDown = false;
    // A release without a press of its own, such as the one after a double click or a Smith chart
    // click, or one during a script, only clears what is left over.
    if (IsScriptRunning() || !wasDown || !m_settings || !m_scale) {
        EndLostGesture();
        return;
    }
    const int mode = m_mouseMode;
    if (m_frameShown) {
        ToggleFrame(m_frame);
        m_frameShown = false;
    }
    m_mouseMode = mmNone;
    const TPoint step{p.x - m_downPoint.x, p.y - m_downPoint.y};
    const bool moved = step.x != 0 || step.y != 0;
    bool changed = false;
    {
        const CStoreLock lock(m_tran);
        switch (mode) {
        case mmZoom:
            changed = toolview::ZoomRect(*m_scale, m_kind, Geom(), m_zoomRect, m_zoomAxes, m_inPhasePane);
            break;
        case mmLegend:
            if (moved) {
                const int w = std::max(1, PaintBox->width()), h = std::max(1, PaintBox->height());
                // The legend's place is kept as fractions of the window, the right edge across and
                // the top edge down, so it survives a change of size. In a box 800 wide a right
                // edge at 700 dragged by -100 gives 600 / 800 = 0.75. If the legend is as wide or
                // as high as the box, that fraction stays as it was.
                const TRect r = m_settings->m_legendRect;
                if (w > r.right - r.left)
                    m_settings->m_legendX = double(r.right + step.x) / w;
                if (h > r.bottom - r.top)
                    m_settings->m_legendY = double(r.top + step.y) / h;
                changed = true;
            }
            break;
        case mmTextBox:
        case mmTextPoint:
            // The run or a command may have changed the texts since the press, so the remembered
            // pointer is checked with LiveText before it is used.
            if (moved && m_dragText && graphwin::LiveText(m_settings, m_dragText)) {
                CTranText* t = m_dragText;
                // Moving the anchor takes the same step off the offset, so the box stays put. An
                // anchor pressed at x 100 with offset 20 and dragged to 130 gets offset -10, and
                // both before and after the sum is 120. Moving the box changes the offset of a
                // locked text, whose anchor stays, and the anchor of a free one.
                if (mode == mmTextPoint) {
                    t->m_p = p;
                    t->m_offset = {t->m_offset.x - step.x, t->m_offset.y - step.y};
                } else if (t->m_lock) {
                    t->m_offset = {t->m_offset.x + step.x, t->m_offset.y + step.y};
                } else {
                    t->m_p = {t->m_p.x + step.x, t->m_p.y + step.y};
                }
                changed = true;
            }
            break;
        default: break;
        }
    }
    m_dragText = nullptr;
    UpdateMouseStatus(p);
    // Moving the legend or a text changes the document and marks it as modified; a zoom only
    // changes the view and does not.
    if (changed && mode != mmZoom && m_doc)
        m_doc->Modified();
    if (changed)
        DrawPlot(true);
}

void TToolWinForm::ToolPaintBoxDoubleClick()
{
    if (IsScriptRunning() || !m_settings || !m_scale)
        return;
    // Tells PaintBoxMouseDown to swallow the press belonging to this double click, which would
    // otherwise start a drag.
    m_dblClicked = true;
    const QPoint q = PaintBox->mapFromGlobal(QCursor::pos());
    // The last mouse point is preferred. The point 0, 0 counts as none recorded yet, and then the
    // system's pointer position is used.
    const TPoint p = m_lastPoint == TPoint{} ? TPoint{q.x(), q.y()} : m_lastPoint;
    if (m_settings->m_legend && m_settings->GetLegend(p) && !m_settings->GetLegendFrame(p))
        return;  // the settings panel's trace page comes with the panel
    bool inBox = false;
    CTranText* text;
    {
        const CStoreLock lock(m_tran);
        text = m_settings->GetText(p, inBox);
    }
    if (text) {
        // The dialog runs without the lock; an edit by double click leaves
        // the document's modified mark as it is.
        m_settings->EditText(m_doc, text);
        DrawPlot(true);
        return;
    }
    ChangeView([&] { return toolview::Centre(*m_scale, m_kind, Geom(), p, m_inPhasePane); });
}

// Answers whether the wheel turn is used up. During a drag it is used up without effect, so the
// view does not change under the gesture. The four key combinations each have their own action in
// the preferences, and toolview::Wheel carries it out about the last mouse point.
bool TToolWinForm::FormMouseWheel(ui::TShiftState shift, int delta)
{
    if (IsScriptRunning() || !m_scale)
        return false;
    if (!isActiveWindow())
        ShowForm();
    m_ctrlDown = shift & ui::ssCtrl;
    m_shiftDown = shift & ui::ssShift;
    if (delta == 0 || m_leftDown)
        return true;
    const int action = m_ctrlDown && m_shiftDown ? TranWheelCtrlShift
                       : m_ctrlDown              ? TranWheelCtrl
                       : m_shiftDown             ? TranWheelShift
                                                 : TranWheel;
    const TPoint p = m_lastPoint;
    ChangeView(
        [&] { return toolview::Wheel(*m_scale, m_kind, Geom(), action, delta, p, TranWheelInvertZoom, m_inPhasePane); });
    return true;
}

// ---- keys ------------------------------------------------------------------------------

bool TToolWinForm::FormKeyDown(int& key, ui::TShiftState shift)
{
    // The help key comes first, so it works during a script as well and in a window without a
    // scale.
    if (HelpKey(key, shift)) {
        key = 0;
        return true;
    }
    if (IsScriptRunning() || !m_scale)
        return false;
    m_ctrlDown = shift & ui::ssCtrl;
    m_shiftDown = shift & ui::ssShift;
    const bool ctrl = m_ctrlDown, shiftOnly = m_shiftDown;
    // Pressing Ctrl or Shift alone ends in the default branch below as not handled, but by then
    // the pointer already shows the tool the key selects.
    UpdateMouseStatus(m_lastPoint);
    switch (key) {
    case kToolKeyBack: ToolUndo(true); break;
    case kToolKeyTab: TabKey(); break;
    case kToolKeyEscape:
        // Escape drops a text or zoom drag before it is applied. The button is still down, but
        // with the mode at mmNone the later release finds nothing to do. A pan or a legend drag
        // goes on.
        if (m_mouseMode == mmTextBox || m_mouseMode == mmTextPoint || m_mouseMode == mmZoom) {
            if (m_frameShown) {
                ToggleFrame(m_frame);
                m_frameShown = false;
            }
            m_mouseMode = mmNone;
            DrawPlot(true);
        }
        break;
    case kToolKeyPageUp:
    case kToolKeyPageDown: {
        if (m_leftDown)
            break;
        const bool in = key == kToolKeyPageUp;
        ChangeView([&] {
            bool changed = false;
            // Ctrl alone zooms horizontally, no key vertically, and Shift, with or without Ctrl,
            // both ways. The Home key below follows the same rule.
            if (ctrl || shiftOnly)
                changed = toolview::HorZoom(*m_scale, m_kind, in) || changed;
            // The zoom stands left of || on purpose: the other way round a successful horizontal
            // zoom would keep the vertical one from running.
            if (!ctrl || shiftOnly)
                changed = toolview::VertZoom(*m_scale, m_kind, in) || changed;
            return changed;
        });
        break;
    }
    case kToolKeyHome:
        if (ctrl || shiftOnly)
            HorFitScreen();
        if (!ctrl || shiftOnly)
            VertFitScreen();
        break;
    case kToolKeyLeft:
    case kToolKeyRight:
        ChangeView([&] { return toolview::KeyScroll(*m_scale, m_kind, true, key == kToolKeyLeft); });
        break;
    case kToolKeyUp:
    case kToolKeyDown:
        ChangeView([&] { return toolview::KeyScroll(*m_scale, m_kind, false, key == kToolKeyUp); });
        break;
    default: return false;
    }
    // A used key is set to 0 and answered with true, while the default branch above leaves an
    // unknown key as it was for others to handle.
    key = 0;
    return true;
}

// Refreshes the key flags so that the pointer returns to the chosen tool as soon as Ctrl or Shift
// is let go, without a mouse move.
void TToolWinForm::FormKeyUp(int&, ui::TShiftState shift)
{
    m_ctrlDown = shift & ui::ssCtrl;
    m_shiftDown = shift & ui::ssShift;
    UpdateMouseStatus(m_lastPoint);
}

// ---- scroll bars ---------------------------------------------------------------------

void TToolWinForm::ScrollBarScroll(QScrollBar* bar, int code)
{
    if (IsScriptRunning() || !m_scale)
        return;
    const bool phase = bar == PhaseScrollBar, hor = bar == HorScrollBar;
    // Codes up to scPageDown are single steps by line or page. Each one pushes the scale, so it
    // can be undone by itself, and then the thumb goes back to the middle, ready for the next step
    // either way.
    if (code <= scPageDown) {
        ChangeView([&] {
            m_scale->PushScale(0);
            const TScrollCode c = static_cast<TScrollCode>(code);
            if (hor)
                m_scale->HorScroll(c, 1);
            else if (phase)
                m_scale->PhaseScroll(c, 1);
            else
                m_scale->VertScroll(c, 1);
            return true;
        });
        const QSignalBlocker block(bar);
        bar->setValue(kScrollMax / 2);
    } else if (code == scTrack) {
        // The lock is taken for this step of the drag only.
        const int pos = bar->sliderPosition();
        {
            const CStoreLock lock(m_tran);
            // The first step of a drag passes false and later ones what the step before returned,
            // so the scale can tell the start from the continuation. While the flag is set, the
            // repaint leaves the thumb where the user holds it.
            m_scrollTracking = hor     ? m_scale->HorScrollTrack(m_scrollTracking, pos)
                               : phase ? m_scale->PhaseScrollTrack(m_scrollTracking, pos)
                                       : m_scale->VertScrollTrack(m_scrollTracking, pos);
        }
        DrawPlot(true);
    } else if (code == scEndScroll) {
        // Cleared before the repaint, so that SetToolScrollBars works again and centres the bars.
        m_scrollTracking = false;
        DrawPlot(true);
        const QSignalBlocker block(bar);
        bar->setValue(kScrollMax / 2);
    }
}

bool TToolWinForm::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == PaintBox && event->type() == QEvent::Wheel) {
        // The wheel event carries its own position, which is stored before the handlers run.
        // FormMouseWheel zooms about m_lastPoint, and that may be out of date if the mouse came in
        // without a move.
        const QPointF at = static_cast<QWheelEvent*>(event)->position();
        m_lastPoint = {int(at.x()), int(at.y())};
    }
    // The handlers are only offered here; graphwin::FormEvent decides which event calls one. As
    // the filter sits on the whole application, it sees events of other widgets too, and those not
    // taken over go on to the base class.
    graphwin::SControlHandlers handlers;
    handlers.formKeyDown = [this](int& key, ui::TShiftState shift) { return FormKeyDown(key, shift); };
    handlers.formKeyUp = [this](int& key, ui::TShiftState shift) { FormKeyUp(key, shift); };
    handlers.plotWheel = [this](ui::TShiftState shift, int delta) { return FormMouseWheel(shift, delta); };
    bool handled = false;
    if (graphwin::FormEvent(this, PaintBox, watched, event, nullptr, nullptr, handlers, handled))
        return handled;
    if ((watched == PaintBox || watched == HorScrollBar || watched == VertScrollBar) &&
        (m_leftDown || m_mouseMode != mmNone || m_scrollTracking) && ui::GestureLost(event))
        ui::Guard([this] { EndLostGesture(); });
    return ui::TDocForm::eventFilter(watched, event);
}

// ---- lifecycle -------------------------------------------------------------------------

void TToolWinForm::showEvent(QShowEvent* event)
{
    ui::TDocForm::showEvent(event);
    // A spontaneous show comes from the window system, for example after being minimised. The
    // settings and data are still in place then, so FormShow is left out.
    if (!event->spontaneous() && m_settings)
        ui::Guard([this] { FormShow(); });
}

void TToolWinForm::resizeEvent(QResizeEvent* event)
{
    ui::TDocForm::resizeEvent(event);
    // The repaint waits for the next turn of the event loop, when the layout has given the paint
    // box its new size. With this as context the call lapses if the window is destroyed first.
    // Before the first FormShow there is nothing to draw.
    if (m_shown && isVisible())
        QTimer::singleShot(0, this, [this] { DrawPlot(true); });
}

// Applies the stored window settings at the first show only, then brings interval, data and
// picture up to date at each show. The interval comes before CalcToolData so that the calculation
// can use it.
void TToolWinForm::FormShow()
{
    SetCaption();
    if (!m_shown) {
        m_settings->SetWinSettings(this);
        // Without a stored place a docked window starts at its form's size,
        // as far as the area allows.
        if (QMdiSubWindow* sub = SubWindow(); sub && !m_settings->m_floating && m_settings->m_normalWidth <= 0) {
            // The room is the visible part of the MDI area, or the form's own size if there is no
            // area yet.
            const QSize room = sub->mdiArea() ? sub->mdiArea()->viewport()->size() : QSize(873, 558);
            // The size is the form's 873 by 558, cut to the room less 20 pixels but not below 300
            // by 240. A room of 700 by 500 gives 680 by 480.
            sub->resize(std::min(873, std::max(300, room.width() - 20)), std::min(558, std::max(240, room.height() - 20)));
            // The area's cascade may place it past the area's edge.
            sub->move(std::max(0, std::min(sub->x(), room.width() - sub->width())),
                      std::max(0, std::min(sub->y(), room.height() - sub->height())));
        }
    }
    m_shown = true;
    if (m_kind == 11)
        ClearSmithStatus();
    if (m_guiTran)
        m_guiTran->UpdateInterval(m_settings);
    CalcToolData();
    DrawPlot(true);
}

bool TToolWinForm::FormCloseQuery()
{
    // A window that has been replaced may go at any time, since its successor has taken over.
    if (m_newForm)
        return true;
    if (m_kind == 14 && m_doc && m_doc->IsSimRunning(8)) {
        Err("Close", "Cannot close: simulation is running");
        return false;
    }
    return true;
}

void TToolWinForm::FormClose()
{
    EndLostGesture();
    // The successor uses the same settings and scale, so a replaced window neither clears the undo
    // list nor stores its own geometry over them. It only starts the timer that brings the new
    // window forward.
    if (m_newForm) {
        m_newForm->FloatWinTimer->start();
        return;
    }
    if (m_scale)
        m_scale->ClearScaleList();
    if (m_settings)
        m_settings->GetWinSettings(this);
    ClearAH();
    ClearFFT();
}

// Keeps the menu item and the button in step with the settings. The conditions that disable the
// action are tested again in WinFloatActionExecute, which does not rely on this update having run.
void TToolWinForm::WinFloatActionUpdate(ui::TAction* action)
{
    if (!m_settings || !action)
        return;
    // A running sweep belongs to this window: it is not replaced meanwhile.
    action->SetEnabled(!m_newForm && !m_dcThread);
    action->SetChecked(m_settings->m_floating);
}

void TToolWinForm::WinFloatActionExecute(ui::TAction*)
{
    if (!m_settings || !m_doc || m_newForm || m_dcThread)
        return;
    // Called while m_floating still describes this window, and before the successor is made from
    // the same settings.
    m_settings->GetWinSettings(this);
    m_settings->m_floating = !m_settings->m_floating;
    // The parent window of a form is not changed here; a second form is made instead. Its
    // constructor enters it in the document's slot, so from this line on the document refers to
    // the new window.
    auto* next = new TToolWinForm(nullptr, m_doc, m_settings);
    // Marks this window as replaced. The action, FormCloseQuery, FormClose and the destructor all
    // go by it, so it must be set before the closing begins.
    m_newForm = next;
    m_doc->PlaceWindow(next, m_settings);
    next->Restore();
    next->ShowForm();
    // Not from inside the click on this window's own button.
    QTimer::singleShot(0, this, [this] { CloseForm(); });
}

// Runs on the new window after the old one has closed. Closing may pass the activation to some
// other window, so this one is brought to the front again and the plot gets the keyboard.
void TToolWinForm::FloatWinTimerTimer()
{
    FloatWinTimer->stop();
    ShowForm();
    PaintBox->setFocus();
}
