/*
 * Runs the settings panel, with tabbed pages on the left and the trace list on the right, bound to
 * one document window at a time. InitSettings takes over that window's settings, run, traces and
 * scale; CreateSettings then shows the tabs that fit and refills both sides. Edits go through
 * AcceptActive into the document and come back through UpdateActive, both dispatched by the page
 * shown. Two rules hold it together: m_updating or a signal blocker silences the signals of its
 * own refills, and list row i stands for trace i, which RowsInStep tests before rows are used.
 */
#include "Settings.h"

#include "Cmp.h"
#include "Cmps.h"
#include "ColorList.h"
#include "Controls.h"
#include "Doc.h"
#include "EditDataStrings.h"
#include "EditStrings.h"
#include "ElemSet.h"
#include "Guard.h"
#include "Modal.h"
#include "GuiDoc.h"
#include "GuiTran.h"
#include "PageFields.h"
#include "Preferences.h"
#include "QtText.h"
#include "Scope.h"
#include "SettingsPages.h"
#include "StoreLock.h"
#include "TabPage.h"
#include "Trace.h"
#include "TraceCheckList.h"
#include "TraceOperEdit.h"
#include "TraceSelection.h"
#include "Traces.h"
#include "Tran.h"
#include "TranWin.h"
#include "Utils.h"
#include "WinPlacement.h"
#include "WinSettings.h"
#include "xml.h"
#include "globals.h"

#include <algorithm>

#include <QCheckBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QTimer>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <functional>
#include <iterator>
#include <string>

namespace {

// All sixteen low bits set. The commands that add, remove or move traces pass it to IsSimRunning
// and refuse while that reports a run.
constexpr int kAnyAnalysis = 0xFFFF;

// Tab texts; the caption adds the sheet's hint.
const char* const kSettingsTabTitles[settingspages::kPageCount] = {
    "Simulation", "Simulation", "DC sweep", "XY", "Histogram", "Histogram", "FFT", "Eye", "Histogram",
    "Smith", "Nyquist", "Add", "Format", "Format", "Screen", "Screen", "Cursors", "Table",
    "Screen", "Screen", "Screen", "Screen", "Screen", "Screen", "Screen", "Screen", "Screen", "Storage",
};

// One row of the Add page's type list. The row number is the index into the table, so FillTypeList
// and GetTraceType have to use the same table.
struct SAddType {
    const char* text;
    int type;
};
const SAddType kTranAddTypes[] = {{"V", ttV},          {"I", ttI},          {"P", ttP},
                                  {"State", ttS},      {"Variable", ttVar}, {"Function", ttFunction},
                                  {"Math", ttMath},    {"Data", ttData}};
// The order matters beyond the display: TraceTypeListBoxDblClick addresses rows 3 to 6, which are
// Y, Gamma, VSWR and Open loop here.
const SAddType kFreqAddTypes[] = {{"V", ttV},         {"I", ttI},          {"Z", ttZ},         {"Y", ttY},
                                  {"Gamma", ttGamma}, {"VSWR", ttVSWR},    {"Open loop", ttLoop},
                                  {"Function", ttFunction}, {"Math", ttMath}, {"Data", ttData}};

// The model flag a component needs to offer a trace of the type; 0 for
// the types made without a component.
int AddTypeFlag(int type)
{
    // A result of 0 matches no component in CreateCmpList, where the flag is used as a mask on the
    // model's trace flags.
    switch (type) {
    case ttV: return mtV;
    case ttI: return mtI;
    case ttP: return mtP;
    case ttS: return mtState;
    case ttVar: return mtVar;
    case ttZ: return mtZ;
    default: return 0;
    }
}

// Types that can be added with nothing chosen in the component list. Z is not one of them: its
// list offers the AC source as a row of its own, next to the components.
bool AddTypeWithoutCmp(int type)
{
    return type == ttFunction || type == ttY || type == ttGamma || type == ttVSWR || type == ttLoop ||
           type == ttMath || type == ttData;
}

// The word placed in "Add new %1 trace". Types outside the switch give an empty word.
const char* AddTypeWord(int type)
{
    switch (type) {
    case ttV: return "V";
    case ttI: return "I";
    case ttP: return "P";
    case ttS: return "State";
    case ttVar: return "Variable";
    case ttFunction: return "Function";
    case ttZ: return "Z";
    case ttY: return "Y";
    case ttGamma: return "Gamma";
    case ttVSWR: return "VSWR";
    case ttLoop: return "Open loop";
    case ttMath: return "Math";
    case ttData: return "Data";
    default: return "";
    }
}

// The settings menu's items: caption and window kind.
struct SSettingsItem {
    const char* text;
    int kind;
};
// Each kind number has to have a case in KindSettings, which turns the clicked entry into the
// settings to bind.
const SSettingsItem kSettingsItems[] = {
    {"Transient", 1}, {"XY diagram", 3}, {"Eye diagram", 4}, {"Amplitude histogram", 5},
    {"FFT", 6},       {"Transient histogram", 7}, {"DC sweep", 14}, {"AC", 9},
    {"Smith chart", 11}, {"Nyquist plot", 12}, {"AC histogram", 13},
};

// The settings and whether the window is open, of a document's window kind.
CWinSettings* KindSettings(CGuiDoc* doc, int kind, bool* open)
{
    struct SSlot {
        CWinSettings* settings;
        bool open;
    };
    // A kind without a case keeps these values: no settings and not open.
    SSlot s{nullptr, false};
    switch (kind) {
    // Kinds 1 and 9 count as open without a look at a window. For the others the window pointer
    // decides, while the settings are returned in either case.
    case 1: s = {doc->m_tranSettings, true}; break;
    case 3: s = {doc->m_xySettings, doc->m_xyWin != nullptr}; break;
    case 4: s = {doc->m_edSettings, doc->m_edWin != nullptr}; break;
    case 5: s = {doc->m_ahSettings, doc->m_ahWin != nullptr}; break;
    case 6: s = {doc->m_fftSettings, doc->m_fftWin != nullptr}; break;
    case 7: s = {doc->m_csSettings, doc->m_csWin != nullptr}; break;
    case 9: s = {doc->m_freqSettings, true}; break;
    case 11: s = {doc->m_smithSettings, doc->m_smithWin != nullptr}; break;
    case 12: s = {doc->m_nySettings, doc->m_nyWin != nullptr}; break;
    case 13: s = {doc->m_fcsSettings, doc->m_fcsWin != nullptr}; break;
    case 14: s = {doc->m_dcSettings, doc->m_dcWin != nullptr}; break;
    default: break;
    }
    // The menu's click handler passes null here, as it wants only the settings.
    if (open)
        *open = s.open;
    return s.settings;
}

}  // namespace

TSettingsForm* SettingsForm = nullptr;

// The order counts: tabs and buttons first, then m_fields, then the page builders, which register
// their edits with it. It ends with a fill in the unbound state, so the panel is consistent before
// any document is there.
TSettingsForm::TSettingsForm(QWidget* parent)
    : ui::TForm(parent, QStringLiteral("SettingsForm"), QStringLiteral("Settings"), true)
{
    HelpContext = 1;
    setMinimumSize(430, 470);
    resize(470, 500);

    SettingsToolBar = ui::NewToolBar(this, "SettingsToolBar", Qt::Horizontal, false);
    SettingsBtn = ui::NewNamed<QToolButton>(this, "SettingsBtn");
    SettingsBtn->setText(QStringLiteral("Settings"));
    SettingsBtn->setToolTip(QStringLiteral("Select settings"));
    SettingsBtn->setToolButtonStyle(Qt::ToolButtonTextOnly);
    SettingsPopupMenu = new QMenu(SettingsBtn);
    SettingsPopupMenu->setObjectName(QStringLiteral("SettingsPopupMenu"));
    for (const SSettingsItem& item : kSettingsItems) {
        QAction* a = SettingsPopupMenu->addAction(QString::fromLatin1(item.text));
        a->setData(item.kind);
        // The document is read when the entry is clicked, so one menu serves whichever document is
        // bound by then. The null page leaves the choice of tab to CreateSettings.
        connect(a, &QAction::triggered, this, [this, kind = item.kind] {
            ui::Guard([&] {
                if (m_doc)
                    InitSettings(m_doc, KindSettings(m_doc, kind, nullptr), nullptr);
            });
        });
    }
    connect(SettingsPopupMenu, &QMenu::aboutToShow, this, [this] { SettingsPopupMenuPopup(); });
    connect(SettingsBtn, &QToolButton::clicked, this, [this] {
        SettingsPopupMenu->popup(SettingsBtn->mapToGlobal(QPoint(0, SettingsBtn->height())));
    });
    SettingsToolBar->addWidget(SettingsBtn);
    // Every toolbar command runs inside ui::Guard. The function object is copied into the
    // connection, as the parameter itself is gone after the call.
    auto tool = [this](const char* name, QStyle::StandardPixmap icon, const char* hint, std::function<void()> run) {
        QToolButton* b = ui::NewToolButton(this, name, icon, hint);
        connect(b, &QToolButton::clicked, this, [run] { ui::Guard(run); });
        SettingsToolBar->addWidget(b);
        return b;
    };
    // The leading true carries the command out. With false the same methods only answer whether it
    // could run now, and change nothing.
    RemoveBtn = tool("RemoveBtn", QStyle::SP_DialogDiscardButton, "Remove", [this] { TracesMinus(true); });
    DeleteAllBtn = tool("DeleteAllBtn", QStyle::SP_TrashIcon, "Delete all", [this] { TracesDelete(true, true); });
    MoveUpBtn = tool("MoveUpBtn", QStyle::SP_ArrowUp, "Move up", [this] { TracesMove(true, -1); });
    MoveDownBtn = tool("MoveDownBtn", QStyle::SP_ArrowDown, "Move down", [this] { TracesMove(true, 1); });
    FindBtn = tool("FindBtn", QStyle::SP_FileDialogContentsView, "Find component on the schematic",
                   [this] { TranFind(true); });

    // Left: the pages and their buttons.
    LeftPanel = ui::NewPanel(this, "LeftPanel");
    LeftPanel->setFixedWidth(240);
    PageControl = ui::NewNamed<QTabWidget>(LeftPanel, "PageControl");
    PageControl->setUsesScrollButtons(true);
    PageControl->setElideMode(Qt::ElideNone);
    // Sheets are added in page number order, so m_pages[p], tab p and the constants in
    // settingspages all mean the same page.
    for (int p = 0; p < settingspages::kPageCount; ++p) {
        QWidget* sheet = ui::AddPage(PageControl, QString::fromLatin1(settingspages::PageName(p)),
                                     QString::fromLatin1(kSettingsTabTitles[p]));
        const QString hint = QString::fromLatin1(settingspages::PageHint(p));
        // Hints are written for the caption and may start with " - "; the tooltip drops those
        // three characters.
        PageControl->setTabToolTip(p, hint.startsWith(QStringLiteral(" - ")) ? hint.mid(3) : hint);
        m_pages.push_back(sheet);
    }
    // Has to list the members in page number order and hold one entry for each page, since the
    // loop below assigns purely by index.
    QWidget** named[] = {&TranTabSheet,        &FreqTabSheet,       &DCTabSheet,         &XYTabSheet,
                         &AHTabSheet,          &CSTabSheet,         &FFTTabSheet,        &EDTabSheet,
                         &FCSTabSheet,         &SmithTabSheet,      &NyTabSheet,         &AddTabSheet,
                         &TranTracesTabSheet,  &FreqTracesTabSheet, &TranScreenTabSheet, &FreqScreenTabSheet,
                         &CursorsTabSheet,     &TableTabSheet,      &DCScreenTabSheet,   &XYScreenTabSheet,
                         &AHScreenTabSheet,    &CSScreenTabSheet,   &EDScreenTabSheet,   &FCSScreenTabSheet,
                         &SmithScreenTabSheet, &NyScreenTabSheet,   &FFTScreenTabSheet,  &StorageTabSheet};
    for (int p = 0; p < settingspages::kPageCount; ++p)
        *named[p] = m_pages[static_cast<size_t>(p)];
    // Connected after the tabs are in, because Qt reports a current tab as soon as the first one
    // is added, when the rest of the form does not exist yet.
    connect(PageControl, &QTabWidget::currentChanged, this, [this] { ui::Guard([this] { PageControlChange(); }); });

    // The Add page.
    auto* addTop = ui::NewPanel(AddTabSheet, "AddTraceTopPanel");
    AddTraceBtn = ui::NewNamed<QPushButton>(addTop, "AddTraceBtn", "Add new trace");
    AddTraceBtn->setToolTip(QStringLiteral("Add new trace"));
    AddTraceLabel = ui::NewNamed<QLabel>(addTop, "AddTraceLabel");
    auto* topRow = new QVBoxLayout(addTop);
    topRow->setContentsMargins(0, 0, 0, 0);
    topRow->addWidget(AddTraceBtn);
    topRow->addWidget(AddTraceLabel);
    auto* addLists = ui::NewPanel(AddTabSheet, "AddTracePanel");
    TraceTypeListBox = ui::NewNamed<QListWidget>(addLists, "TraceTypeListBox");
    TraceTypeListBox->setSelectionMode(QAbstractItemView::SingleSelection);
    TraceTypeListBox->setFixedWidth(80);
    CmpListBox = ui::NewNamed<QListWidget>(addLists, "CmpListBox");
    CmpListBox->setSelectionMode(QAbstractItemView::ExtendedSelection);
    auto* listRow = new QHBoxLayout(addLists);
    listRow->setContentsMargins(0, 0, 0, 0);
    listRow->addWidget(TraceTypeListBox);
    listRow->addWidget(CmpListBox, 1);
    // Left-aligned also while the component list is hidden.
    listRow->setAlignment(TraceTypeListBox, Qt::AlignLeft);
    auto* addLayout = new QVBoxLayout(AddTabSheet);
    addLayout->addWidget(addTop);
    addLayout->addWidget(addLists, 1);
    connect(AddTraceBtn, &QPushButton::clicked, this, [this] { ui::Guard([this] { TracesAdd(true); }); });
    connect(TraceTypeListBox, &QListWidget::itemClicked, this,
            [this] { ui::Guard([this] { TraceTypeListBoxClick(); }); });
    connect(TraceTypeListBox, &QListWidget::itemDoubleClicked, this,
            [this] { ui::Guard([this] { TraceTypeListBoxDblClick(); }); });
    // This signal also comes when CreateCmpList selects a row in code, so m_updating tells a
    // user's choice from a refill.
    connect(CmpListBox, &QListWidget::itemSelectionChanged, this, [this] {
        if (!m_updating)
            ui::Guard([this] { CmpListBoxClick(); });
    });
    connect(CmpListBox, &QListWidget::itemDoubleClicked, this, [this] { ui::Guard([this] { CmpListBoxDblClick(); }); });

    auto* leftBottom = ui::NewPanel(LeftPanel, "LeftBottomPanel");
    AdvancedSettingsBtn = ui::NewNamed<QPushButton>(leftBottom, "AdvancedSettingsBtn", "Advanced settings...");
    ApplyBtn = ui::NewNamed<QPushButton>(leftBottom, "ApplyBtn", "Apply");
    // In a dialog, Enter presses an auto-default button. Switching that off leaves Enter to the
    // edit being typed in.
    ApplyBtn->setAutoDefault(false);
    AdvancedSettingsBtn->setAutoDefault(false);
    AdvancedFormatCheckBox = ui::NewNamed<QCheckBox>(leftBottom, "AdvancedFormatCheckBox", "Advanced formatting");
    auto* bottomRows = new QGridLayout(leftBottom);
    bottomRows->setContentsMargins(0, 0, 0, 0);
    bottomRows->addWidget(AdvancedFormatCheckBox, 0, 0, 1, 2);
    bottomRows->addWidget(AdvancedSettingsBtn, 1, 0, Qt::AlignLeft);
    bottomRows->addWidget(ApplyBtn, 1, 1, Qt::AlignRight);
    connect(ApplyBtn, &QPushButton::clicked, this, [this] { ui::Guard([this] { AcceptActive(); }); });
    // The toggled signal also follows setChecked, which UpdateCurrentTab uses to show the stored
    // flag; without the m_updating test each refresh would apply the page.
    connect(AdvancedFormatCheckBox, &QCheckBox::toggled, this, [this](bool on) {
        if (m_updating || !m_doc)
            return;
        ui::Guard([&] {
            // Set before the page is applied, so that AcceptActive and the refresh after it both
            // see the new flag.
            m_doc->m_advancedFormat = on;
            AcceptActive();
            UpdateActive();
        });
    });
    auto* leftLayout = new QVBoxLayout(LeftPanel);
    leftLayout->setContentsMargins(0, 0, 0, 0);
    leftLayout->addWidget(PageControl, 1);
    leftLayout->addWidget(leftBottom);

    // Right: the trace list.
    RightPanel = ui::NewPanel(this, "RightPanel");
    auto* rightTop = ui::NewPanel(RightPanel, "LeftTopPanel");
    CheckAllTracesCheckBox = ui::NewNamed<QCheckBox>(rightTop, "CheckAllTracesCheckBox", "Check all");
    CheckAllTracesCheckBox->setTristate(true);
    TranCheckTracesBtn = ui::NewToolButton(rightTop, "TranCheckTracesBtn", QStyle::SP_DialogApplyButton, "Check");
    TranCheckPopupMenu = new QMenu(TranCheckTracesBtn);
    TranCheckPopupMenu->setObjectName(QStringLiteral("TranCheckPopupMenu"));
    const char* checkItems[] = {"Check all",    "Check analog", "Check digital/bus", "Check V",
                                "Check I",      "Check selected", "Uncheck all",     "Uncheck selected"};
    // The tag is the position in checkItems. TranCheckItemClick passes it on to CheckMenuRow, and
    // TranCheckPopup addresses the same entries by position, so a new entry in the middle shifts
    // both.
    for (int tag = 0; tag < 8; ++tag) {
        QAction* a = TranCheckPopupMenu->addAction(QString::fromLatin1(checkItems[tag]));
        a->setData(tag);
        connect(a, &QAction::triggered, this, [this, tag] { ui::Guard([&] { TranCheckItemClick(tag); }); });
    }
    connect(TranCheckTracesBtn, &QToolButton::clicked, this, [this] { ui::Guard([this] { TranCheckPopup(); }); });
    TranSelectAllTracesBtn = ui::NewNamed<QPushButton>(rightTop, "TranSelectAllTracesBtn", "Select all ");
    TranSelectAllTracesBtn->setFlat(true);
    TranSelectAllTracesBtn->setAutoDefault(false);
    TranSelectAllTracesBtn->setStyleSheet(QStringLiteral("color: blue; text-decoration: underline;"));
    connect(TranSelectAllTracesBtn, &QPushButton::clicked, this, [this] { ui::Guard([this] { SelectTraces(0, true); }); });
    TranSelectTracesBtn = ui::NewToolButton(rightTop, "TranSelectTracesBtn", QStyle::SP_FileDialogListView, "Select");
    TranSelectPopupMenu = new QMenu(TranSelectTracesBtn);
    TranSelectPopupMenu->setObjectName(QStringLiteral("TranSelectPopupMenu"));
    // Tags are group numbers for SelectTraces and not positions; 5 is left out. From 6 on, the tag
    // minus 6 is the analog pane counted from 0.
    const struct {
        const char* text;
        int tag;
    } selectItems[] = {{"Select all", 0},      {"Select analog", 1},   {"Select digital/bus", 2},
                       {"Select V", 3},        {"Select I", 4},        {"Select Analog 1", 6},
                       {"Select Analog 2", 7}, {"Select Analog 3", 8}, {"Select Analog 4", 9}};
    for (const auto& item : selectItems) {
        QAction* a = TranSelectPopupMenu->addAction(QString::fromLatin1(item.text));
        a->setData(item.tag);
        connect(a, &QAction::triggered, this, [this, tag = item.tag] { ui::Guard([&] { SelectTraces(tag, true); }); });
    }
    connect(TranSelectTracesBtn, &QToolButton::clicked, this, [this] { ui::Guard([this] { TranSelectPopup(); }); });
    connect(CheckAllTracesCheckBox, &QCheckBox::clicked, this,
            [this] { ui::Guard([this] { CheckAllTracesCheckBoxClick(); }); });
    // Two rows, so that the narrow side keeps every control readable.
    auto* topLayout = new QGridLayout(rightTop);
    topLayout->setContentsMargins(0, 0, 0, 0);
    topLayout->setHorizontalSpacing(2);
    topLayout->setVerticalSpacing(0);
    topLayout->addWidget(CheckAllTracesCheckBox, 0, 0);
    topLayout->addWidget(TranCheckTracesBtn, 0, 1);
    topLayout->addWidget(TranSelectAllTracesBtn, 1, 0, Qt::AlignLeft);
    topLayout->addWidget(TranSelectTracesBtn, 1, 1);
    topLayout->setColumnStretch(0, 1);

    TracesCheckListBox = tracechecks::NewTraceCheckList(RightPanel, "TracesCheckListBox");
    TracesCheckListBox->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // Mouse events of an item view arrive at its viewport, so the filter that separates check
    // clicks from selection clicks has to sit there.
    TracesCheckListBox->viewport()->installEventFilter(this);
    // Qt raises itemChanged for a row's text, colour and flags as well as for its check.
    // CreateTraceList, SetTraceCheckList and UpdateTraceNames therefore block the list's signals
    // while they write.
    connect(TracesCheckListBox, &QListWidget::itemChanged, this, [this](QListWidgetItem* item) {
        if (m_updating || !Bound())
            return;
        ui::Guard([&] {
            // The preview strip shows one trace at most.
            if (ShownPage() == settingspages::pgTranScreen && m_doc->m_settingsAW == -2 && RowsInStep()) {
                const CStoreLock lock(m_tran);
                traceselect::TakePreviewCheck(*m_traces, TracesCheckListBox->row(item),
                                              item->checkState() == Qt::Checked);
            }
            GetTraceCheckList();
        });
    });
    connect(TracesCheckListBox, &QListWidget::itemSelectionChanged, this, [this] {
        if (m_updating || !Bound())
            return;
        ui::Guard([this] {
            {
                const CStoreLock lock(m_tran);
                UpdateTraceSelection();
            }
            // Choosing an existing trace while the Add page is up leads to the format page of the
            // bound analysis. This happens after the inner block has released its own lock.
            if (ShownPage() == settingspages::pgAdd) {
                PageControl->setCurrentWidget(m_tranFamily ? TranTracesTabSheet : FreqTracesTabSheet);
                UpdateCurrentTab();
            }
        });
    });
    TranCheckLabel = ui::NewNamed<QLabel>(RightPanel, "TranCheckLabel");
    TranCheckLabel->setWordWrap(true);
    auto* rightLayout = new QVBoxLayout(RightPanel);
    rightLayout->setContentsMargins(0, 0, 0, 0);
    rightLayout->addWidget(rightTop);
    rightLayout->addWidget(TracesCheckListBox, 1);
    rightLayout->addWidget(TranCheckLabel);

    auto* body = new QHBoxLayout;
    body->addWidget(LeftPanel);
    body->addWidget(RightPanel, 1);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(SettingsToolBar);
    layout->addLayout(body, 1);

    // The four callbacks apply the page, reload it, react to a change and tell whether a script is
    // running. The object has to exist before the page builders below, which hand their edits to
    // Watch.
    m_fields = new ui::CPageFields(this, {[this] { AcceptActive(); }, [this] { UpdateActive(); },
                                          [this] {
                                              // Refills change the edits too; only a change from
                                              // outside a refill makes Apply available.
                                              if (!m_updating)
                                                  ApplyBtn->setEnabled(true);
                                          },
                                          [] { return IsScriptRunning(); }});
    CreateAnalysisPages();
    CreateScreenPages();
    CreateTracePages();
    CreateTraceCommands();
    CreateToolPages();
    CreateToolScreenPages();
    CreateCursorsPage();
    CreateTablePage();
    CreateStoragePage();
    // Wide enough for the longest check box caption in this font.
    int widest = 0;
    // Done last, when all pages have their check boxes. With a widest box of 250 pixels the panel
    // becomes 286; below 204 it stays at 240.
    for (const QCheckBox* box : LeftPanel->findChildren<QCheckBox*>())
        widest = std::max(widest, box->sizeHint().width());
    LeftPanel->setFixedWidth(std::max(240, widest + 36));
    // Nothing is bound yet, so this only puts the tabs and buttons into their empty state. The
    // record of calls is cleared afterwards and starts with the finished form.
    m_updating = true;
    CreateSettings(nullptr);
    m_updating = false;
    m_calls.Clear();
}

// Translates a command's tag into a tab. Tags 1, 4, 5 and 6 ignore the analysis; 2 and 3 have a
// page for each; any other tag gives the simulation page.
QWidget* TSettingsForm::SettingsPage(bool tran, int tag) const
{
    switch (tag) {
    case 1: return AddTabSheet;
    case 2: return tran ? TranTracesTabSheet : FreqTracesTabSheet;
    case 3: return tran ? TranScreenTabSheet : FreqScreenTabSheet;
    case 4: return CursorsTabSheet;
    case 5: return TableTabSheet;
    case 6: return StorageTabSheet;
    default: return tran ? TranTabSheet : FreqTabSheet;
    }
}

// Finds the current sheet by pointer and returns its page number, or -1 when the current widget is
// none of the pages. Callers that index with the result have to allow for -1.
int TSettingsForm::ShownPage() const
{
    for (size_t p = 0; p < m_pages.size(); ++p)
        if (m_pages[p] == PageControl->currentWidget())
            return static_cast<int>(p);
    return -1;
}

// ---- binding ------------------------------------------------------------------------

void TSettingsForm::Unbind()
{
    // These are borrowed pointers, dropped together so that no part of an old binding stays in
    // use; nothing is deleted. The family goes back to transient, which the next BoundKind call
    // receives.
    m_doc = nullptr;
    m_settings = nullptr;
    m_guiTran = nullptr;
    m_tran = nullptr;
    m_traces = nullptr;
    m_scale = nullptr;
    m_engineDoc = nullptr;
    m_tranFamily = true;
}

// Gives the scope the trace that GetOneSelected returns, or null when no traces are bound, so it
// does not hold on to a trace of an earlier binding.
void TSettingsForm::TellScope()
{
    if (ScopeForm)
        ScopeForm->SetTrace(m_traces ? m_traces->GetOneSelected(-1) : nullptr);
}

// Binds the panel to a document window and rebuilds it. Null settings are allowed: BoundKind then
// chooses from the current family and from whether an AC window exists. A null document, or a
// choice without settings, unbinds.
void TSettingsForm::InitSettings(CGuiDoc* doc, CWinSettings* settings, QWidget* page)
{
    m_calls.Record("InitSettings");
    // Activating the bound document's schematic changes nothing.
    if (settings && settings->m_kind == 0 && doc && doc == m_doc)
        return;
    if (doc != m_doc) {
        // When the document changes, the scope gets the new document's selected transient trace,
        // even if the AC window is about to be bound.
        if (ScopeForm) {
            CTraces* traces = doc ? doc->m_tranGuiTran->m_traces : nullptr;
            ScopeForm->SetTrace(traces ? traces->GetOneSelected(-1) : nullptr);
        }
        m_doc = doc;
    }
    // The pending choice on the Add page belongs to the old binding: a component id means nothing
    // in another document.
    m_addTraceType = -1;
    m_addCmpId = 0;
    CWinSettings* bound = nullptr;
    int kind = -1;
    if (doc) {
        // m_tranFamily still holds the family of the previous binding here; it is overwritten only
        // further down, once the new run is known.
        kind = settingspages::BoundKind(settings ? settings->m_kind : -1, m_tranFamily, doc->m_freqWin != nullptr);
        bound = kind == 1 ? doc->m_tranSettings : kind == 9 ? doc->m_freqSettings : settings;
    }
    if (!bound) {
        Unbind();
    } else {
        m_settings = bound;
        // The run follows the kind of window, and m_tran, m_traces and m_tranFamily are all taken
        // from that one object. Mixing two sources would lock one run while changing the traces of
        // another.
        m_guiTran = settingspages::FreqRunKind(bound->m_kind) ? doc->m_freqGuiTran : doc->m_tranGuiTran;
        m_engineDoc = doc->m_doc;
        m_tran = m_guiTran->m_tran;
        m_traces = m_guiTran->m_traces;
        m_tranFamily = m_guiTran->m_isTran;
        m_scale = bound->m_scale;
        // These lists are built from the bound members, so they wait until all of those are set,
        // and come before CreateSettings shows the page that uses them.
        if (bound->m_kind == 9)
            UpdateACSource();
        if (bound->m_kind == 7)
            InitCSList();
        if (bound->m_kind == 13)
            InitFCSList();
    }
    SetCaption();
    CreateCmpList();
    CreateSettings(page);
}

// Shows the tabs that suit the bound window, picks one, and refills the type list, trace list and
// page. It also runs unbound, with kind -1.
void TSettingsForm::CreateSettings(QWidget* page)
{
    const bool wasUpdating = m_updating;
    m_updating = true;
    const int kind = Bound() ? m_settings->m_kind : -1;
    {
        // Hiding the current tab makes Qt move to another one. With the signal blocked, that
        // passing choice is not stored as the window's page.
        const QSignalBlocker block(PageControl);
        for (int p = 0; p < settingspages::kPageCount; ++p)
            PageControl->setTabVisible(p, settingspages::PageShown(p, kind));
        if (Bound()) {
            auto shown = [&](const QWidget* w) {
                const int p = PageControl->indexOf(const_cast<QWidget*>(w));
                return w && settingspages::PageShown(p, kind);
            };
            // The first candidate that this window shows wins: the requested page, the page this
            // window had last, the tab already open, then the lowest page number. So a request for
            // a tab the window lacks falls back to its remembered one.
            QWidget* target = nullptr;
            if (shown(page))
                target = page;
            const int kept = m_settings->m_settingsPage ? settingspages::PageByName(m_settings->m_settingsPage) : -1;
            if (!target && kept >= 0 && shown(m_pages[static_cast<size_t>(kept)]))
                target = m_pages[static_cast<size_t>(kept)];
            if (!target && shown(PageControl->currentWidget()))
                target = PageControl->currentWidget();
            for (int p = 0; !target && p < settingspages::kPageCount; ++p)
                if (settingspages::PageShown(p, kind))
                    target = m_pages[static_cast<size_t>(p)];
            PageControl->setCurrentWidget(target);
            // Kept with the window's settings, so each window comes back to its own page when it
            // is bound again.
            m_settings->m_settingsPage = settingspages::PageName(ShownPage());
        }
    }
    if (settingspages::PageShown(settingspages::pgAdd, kind))
        FillTypeList();
    // The check and select menus are offered for the transient family only; AC windows keep the
    // check-all box and the select-all button.
    TranCheckTracesBtn->setVisible(m_tranFamily);
    TranSelectTracesBtn->setVisible(m_tranFamily);
    SettingsBtn->setEnabled(Bound());
    CreateTraceList();
    UpdateCurrentTab();
    m_updating = wasUpdating;
    m_calls.Record("CreateSettings " + (page ? page->objectName().toStdString() : std::string("null")));
}

// Refreshes everything that depends on the page shown. The trace list takes part because the
// meaning of a check mark changes with the page, and so do the hint below it and the two advanced
// controls.
void TSettingsForm::UpdateCurrentTab()
{
    UpdateActive();
    SetCaption();
    UpdateXY();
    SetTraceCheckList();
    UpdateTraceCheckAll();
    // Needed for setChecked below, whose toggled signal would otherwise apply and refresh the page
    // again.
    const bool wasUpdating = m_updating;
    m_updating = true;
    const int page = ShownPage();
    const int kind = Bound() ? m_settings->m_kind : -1;
    AdvancedSettingsBtn->setVisible(Bound() && (page == settingspages::pgTran || page == settingspages::pgFreq));
    const bool formatKind = kind == 1 || kind == 3 || kind == 4 || kind == 9 || kind == 11 || kind == 12 || kind == 14;
    AdvancedFormatCheckBox->setVisible(
        Bound() && formatKind && (page == settingspages::pgTranTraces || page == settingspages::pgFreqTraces));
    AdvancedFormatCheckBox->setChecked(m_doc && m_doc->m_advancedFormat);
    m_updating = wasUpdating;
    // Comes after all refills: the page now equals the stored values and there is nothing to
    // apply.
    ApplyBtn->setEnabled(false);
    UpdateTraceCommands();
}

void TSettingsForm::PageControlChange()
{
    if (m_updating)
        return;
    // Stored before the refresh, so that the window returns to this page at its next binding.
    if (Bound())
        m_settings->m_settingsPage = settingspages::PageName(ShownPage());
    UpdateCurrentTab();
}

// Leaving the panel cancels a half-made choice on the Add page. With the type at -1, CreateCmpList
// goes back to "Select trace type". The page stays remembered.
void TSettingsForm::FormDeactivate()
{
    if (!Bound())
        return;
    {
        const QSignalBlocker block(TraceTypeListBox);
        TraceTypeListBox->clearSelection();
        TraceTypeListBox->setCurrentRow(-1);
    }
    m_addTraceType = -1;
    CreateCmpList();
    m_settings->m_settingsPage = settingspages::PageName(ShownPage());
}

void TSettingsForm::changeEvent(QEvent* event)
{
    ui::TForm::changeEvent(event);
    // Qt sends the same event when the window gains and when it loses activation; only the loss is
    // wanted.
    if (event->type() == QEvent::ActivationChange && !isActiveWindow())
        ui::Guard([this] { FormDeactivate(); });
}

bool TSettingsForm::IsActivePanel() const
{
    // The override lets the panel count as active without the window focus. TracesAdd depends on
    // this answer and refuses when it is false.
    return m_activeOverride || isActiveWindow();
}

void TSettingsForm::SetCaption()
{
    SettingsBtn->setEnabled(Bound());
    std::string docName, winName;
    if (Bound()) {
        const CDocBase* d = m_engineDoc;
        // The full path needs both the preference and a stored file path; a document without one
        // falls back to its name.
        docName = (DocShowFullPath && !d->m_doc_file.IsEmpty() ? d->m_doc_file : d->m_doc_name).str();
        winName = m_settings->m_caption.str();
    }
    setWindowTitle(QString::fromStdString(settingspages::Caption(Bound(), m_disabled, docName, winName, ShownPage())));
}

void TSettingsForm::SetDisabled(bool disabled)
{
    m_calls.Record(disabled ? "SetDisabled true" : "SetDisabled false");
    // Kept as a member as well, since the event filter changes check marks itself and has to test
    // it there, and the caption shows it.
    m_disabled = disabled;
    for (QWidget* w : {static_cast<QWidget*>(SettingsToolBar), LeftPanel, RightPanel,
                       static_cast<QWidget*>(TracesCheckListBox)})
        w->setEnabled(!disabled);
    UpdateVSWRButtons();
    SetCaption();
}

bool TSettingsForm::SerializeSettings(CXMLNode* node)
{
    if (!node)
        return false;
    // The same call serves saving and loading. The result is applied only when the node is not
    // storing, so saving does not change the window's visibility.
    const bool visible = node->AttributeBool("visible", isVisible());
    if (!node->m_store)
        setVisible(visible);
    SerializeWin(node, this);
    return true;
}

void TSettingsForm::SettingsPopupMenuPopup()
{
    // Runs each time the menu opens. Transient and AC stay visible even without a document; the
    // others appear only while their window is open.
    for (QAction* a : SettingsPopupMenu->actions()) {
        const int kind = a->data().toInt();
        bool open = false;
        if (m_doc)
            KindSettings(m_doc, kind, &open);
        a->setVisible(kind == 1 || kind == 9 || open);
    }
}

// ---- refresh and apply by page ------------------------------------------------------

void TSettingsForm::PageUpdated(const char* name)
{
    // For pages without an Update method of their own: it records the call and marks the page as
    // unchanged in one go.
    m_calls.Record(name);
    if (m_pageProbe)
        m_pageProbe(name);
    const bool wasUpdating = m_updating;
    m_updating = true;
    m_fields->ClearMarks();
    m_updating = wasUpdating;
    ApplyBtn->setEnabled(false);
}

// The gate at the start of a page's refresh. The call is recorded and probed even when the answer
// is false, which it is while nothing is bound or another page is shown; that page is filled when
// it comes up.
bool TSettingsForm::PageRefresh(const char* name, int page)
{
    m_calls.Record(name);
    if (m_pageProbe)
        m_pageProbe(name);
    return Bound() && ShownPage() == page;
}

// The other end of a refresh that PageRefresh let through: once the fields hold the stored values,
// their change marks go and Apply is disabled. Calling it earlier would leave Apply at the mercy
// of later writes.
void TSettingsForm::PageFilled()
{
    const bool wasUpdating = m_updating;
    m_updating = true;
    m_fields->ClearMarks();
    m_updating = wasUpdating;
    ApplyBtn->setEnabled(false);
}

void TSettingsForm::PageError(const AnsiString& text)
{
    // No box while this thread holds the run data's lock, or the run would
    // wait for the user: it comes once the event that refused is done.
    if (m_tran && m_tran->LockDepth() > 0) {
        // The text is copied, as the caller's string is gone by the time this runs. With the form
        // as context, Qt drops the call if the form is destroyed first.
        QTimer::singleShot(0, this, [text] { Err(AnsiString(), text); });
        return;
    }
    Err(AnsiString(), text);
}

void TSettingsForm::PageAccepted(const char* name)
{
    m_calls.Record(name);
    if (m_pageProbe)
        m_pageProbe(name);
}

void TSettingsForm::UpdateActive()
{
    m_calls.Record("UpdateActive");
    if (!Bound())
        return;
    // The page methods may take this lock again, as UpdateTran does, so it has to allow nesting on
    // one thread.
    const CStoreLock lock(m_tran);
    using namespace settingspages;
    // Exactly one page is filled. A page that is not shown needs no refresh here, because
    // UpdateCurrentTab comes through this switch when it is opened.
    switch (ShownPage()) {
    case pgTran: UpdateTran(); break;
    case pgTranTraces: UpdateTranTraces(); break;
    case pgTranScreen: UpdateTranScreen(); break;
    case pgFreq: UpdateFreq(); break;
    case pgFreqTraces: UpdateFreqTraces(); break;
    case pgFreqScreen: UpdateFreqScreen(); break;
    case pgCursors: UpdateCursors(); break;
    case pgTable: UpdateTable(); break;
    case pgStorage: UpdateStorage(); break;
    // The Add page shows a choice and no stored values, so there is nothing to read back.
    case pgAdd: break;
    case pgDC: UpdateDC(); break;
    case pgXY: UpdateXY(); break;
    case pgAH: UpdateAH(); break;
    case pgCS: UpdateCS(); break;
    case pgFCS: UpdateFCS(); break;
    case pgFFT: UpdateFFT(); break;
    case pgED: UpdateED(); break;
    case pgSmith: UpdateSmith(); break;
    case pgNy: UpdateNy(); break;
    default:
        if (ToolScreen(ShownPage())) {
            UpdateToolScreen(ShownPage());
            break;
        }
        // The tool pages come with their tools.
        PageUpdated((std::string("Update ") + PageName(ShownPage())).c_str());
        break;
    }
}

// Applies the shown page to the document. It is reached from the Apply button, from the watched
// fields and from the advanced format box.
void TSettingsForm::AcceptActive()
{
    m_calls.Record("AcceptActive");
    if (!Bound())
        return;
    // Held across the page's whole apply, which is why PageError finds a lock depth above 0 here
    // and puts off its message box.
    const CStoreLock lock(m_tran);
    const int page = ShownPage();
    if (page == settingspages::pgAdd)
        return;
    PageAccepted((std::string("Accept ") + settingspages::PageName(page)).c_str());
    using namespace settingspages;
    switch (page) {
    case pgTran: AcceptTran(); break;
    case pgFreq: AcceptFreq(); break;
    case pgTranTraces: AcceptTranTraces(); break;
    case pgFreqTraces: AcceptFreqTraces(); break;
    case pgTranScreen: AcceptTranScreen(); break;
    case pgFreqScreen: AcceptFreqScreen(); break;
    case pgCursors: AcceptCursors(); break;
    case pgTable: AcceptTable(); break;
    case pgStorage: AcceptStorage(); break;
    case pgDC: AcceptDC(); break;
    case pgXY: AcceptXY(); break;
    case pgAH: AcceptAH(); break;
    case pgCS: AcceptCS(); break;
    case pgFCS: AcceptFCS(); break;
    case pgFFT: AcceptFFT(); break;
    case pgED: AcceptED(); break;
    case pgSmith: AcceptSmith(); break;
    case pgNy: AcceptNy(); break;
    default:
        // The screen pages of the tools share one method. A page with no apply at all is refreshed
        // instead, which drops the change marks and disables Apply.
        if (ToolScreen(page))
            AcceptToolScreen(page);
        else
            UpdateActive();
        break;
    }
}

// ---- the trace list -----------------------------------------------------------------

bool TSettingsForm::RowsInStep() const
{
    // Compares only the counts, so it notices added or removed traces but not a new order. Code
    // that reorders traces has to call CreateTraceList itself, as TracesMove does.
    return m_traces && TracesCheckListBox->count() == m_traces->GetSize();
}

bool TSettingsForm::SyncRows()
{
    // Traces added or removed behind the list's back: read them again.
    if (Bound() && !RowsInStep())
        CreateTraceList();
    // Asked again because nothing was rebuilt while unbound; callers must not index rows when this
    // is false.
    return RowsInStep();
}

namespace {

// Collects what decides the meaning of a check mark: page, screen section, window kind and whether
// the table follows the graph. Built afresh for each pass, since all four can change between two
// clicks. Without a binding it falls back to section 0 and kind 1.
traceselect::SCheckView CheckView(const TSettingsForm* f)
{
    traceselect::SCheckView v;
    v.page = f->ShownPage();
    v.section = f->m_doc ? f->m_doc->m_settingsAW : 0;
    v.kind = f->m_settings ? f->m_settings->m_kind : 1;
    v.tableSameAsGraph = f->m_guiTran && f->m_guiTran->m_tableGraph;
    return v;
}

TColor RowBack(const CTrace* t)
{
    if (t->m_mode == tmDigital)
        return TableDigitalBckColor;
    if (t->m_mode == tmBus)
        return TableBusBckColor;
    return 0xFFFFFF;
}

}  // namespace

// Rebuilds the rows from the traces, one for each in the same order, with check, colour and
// selection. The selection comes from m_selected, so whatever is selected only in the widget is
// lost unless it was written to the traces before.
void TSettingsForm::CreateTraceList()
{
    m_calls.Record("CreateTraceList");
    {
        const QSignalBlocker block(TracesCheckListBox);
        TracesCheckListBox->clear();
        if (Bound()) {
            const CStoreLock lock(m_tran);
            const traceselect::SCheckView view = CheckView(this);
            for (int i = 0; i < m_traces->GetSize(); ++i) {
                CTrace* t = m_traces->At(i);
                tracechecks::AddTrace(TracesCheckListBox, t, traceselect::TraceCheck(view, *t));
                tracechecks::SetRowBack(TracesCheckListBox, i, RowBack(t));
                TracesCheckListBox->item(i)->setSelected(t->m_selected);
            }
        }
    }
    // Stands before the test for a binding, so the FFT page's trace names are updated after
    // unbinding as well.
    UpdateFFTTraceNames();
    if (!Bound())
        return;
    SetTraceCheckList();
    UpdateTraceCheckAll();
    UpdateActive();
    UpdateXY();
    if (EditDataStringsForm)
        EditDataStringsForm->InitDataStrings(m_guiTran);
}

// Carries the selection from the traces to the rows, the reverse of UpdateTraceSelection. It
// writes with signals blocked, or the first row set would be read back over the traces still
// waiting.
void TSettingsForm::SelectTraceList()
{
    if (!RowsInStep())
        return;
    {
        const QSignalBlocker block(TracesCheckListBox);
        for (int i = 0; i < m_traces->GetSize(); ++i)
            TracesCheckListBox->item(i)->setSelected(m_traces->At(i)->m_selected);
    }
    UpdateTraceCheckAll();
    UpdateActive();
    UpdateXY();
    if (EditDataStringsForm)
        EditDataStringsForm->InitDataStrings(m_guiTran);
}

void TSettingsForm::SelectNewTraces()
{
    m_calls.Record("SelectNewTraces");
    // The new traces have no rows yet; these have to exist before SelectTraceList can select them.
    CreateTraceList();
    if (!RowsInStep())
        return;
    {
        const CStoreLock lock(m_tran);
        for (int i = 0; i < m_traces->GetSize(); ++i) {
            CTrace* t = m_traces->At(i);
            // The new traces become the whole selection and older ones lose theirs. Clearing the
            // mark keeps the next call from selecting the same traces again.
            t->m_selected = t->m_new;
            t->m_new = false;
        }
    }
    SelectTraceList();
    m_doc->NewTrace(m_tranFamily);
    TellScope();
}

void TSettingsForm::SetTraceCheck(int row, CTrace* trace)
{
    // Only differences are written, so an unchanged row causes no needless change in the list.
    const traceselect::SCheckView view = CheckView(this);
    QListWidgetItem* item = TracesCheckListBox->item(row);
    const Qt::CheckState state = traceselect::TraceCheck(view, *trace) ? Qt::Checked : Qt::Unchecked;
    if (item->checkState() != state)
        item->setCheckState(state);
    // A row that may not be checked on this page stays enabled and selectable, so its trace can
    // still be picked for formatting.
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (traceselect::RowCheckable(view, *trace))
        flags |= Qt::ItemIsUserCheckable;
    if (item->flags() != flags)
        item->setFlags(flags);
}

void TSettingsForm::SetTraceCheckList()
{
    m_calls.Record("SetTraceCheckList");
    if (!Bound() || !RowsInStep())
        return;
    {
        const QSignalBlocker block(TracesCheckListBox);
        for (int i = 0; i < m_traces->GetSize(); ++i)
            SetTraceCheck(i, m_traces->At(i));
    }
    UpdateTraceCheckAll();
    const int page = ShownPage();
    QString hint = QStringLiteral("Check traces to be shown on the graph");
    if (page == settingspages::pgTable) {
        hint = m_guiTran->m_tableGraph ? QStringLiteral("Check traces to be shown on the graph and in the table")
                                       : QStringLiteral("Check traces to be shown in the table");
    } else if (page == settingspages::pgStorage) {
        hint = QStringLiteral("Show storage data for checked traces");
    } else if (page == settingspages::pgTranScreen) {
        // Section -2 is the preview, -1 the digital part, and 0 upwards the analog panes. The text
        // counts from 1, so section 0 reads "Analog 1", and the number is left out when there is
        // only one pane.
        const int section = m_doc->m_settingsAW;
        if (section == -2)
            hint = QStringLiteral("Check one trace to be shown in Preview section");
        else if (section == -1)
            hint = QStringLiteral("Check traces to be shown in Digital section");
        else if (m_doc->m_awList->Count() > 1)
            hint = QStringLiteral("Check traces to be shown in Analog %1 section").arg(section + 1);
        else
            hint = QStringLiteral("Check traces to be shown in Analog section");
    }
    TranCheckLabel->setText(hint);
}

void TSettingsForm::UpdateTraceCheckAll()
{
    m_calls.Record("UpdateTraceCheckAll");
    const bool wasUpdating = m_updating;
    m_updating = true;
    const QSignalBlocker block(CheckAllTracesCheckBox);
    // The preview shows one trace at most, so checking all of them makes no sense there and both
    // controls are switched off.
    const bool preview = ShownPage() == settingspages::pgTranScreen && m_doc && m_doc->m_settingsAW == -2;
    if (preview) {
        CheckAllTracesCheckBox->setEnabled(false);
        CheckAllTracesCheckBox->setCheckState(Qt::Unchecked);
        TranCheckTracesBtn->setEnabled(false);
    } else if (Bound() && RowsInStep() && m_traces->GetSize() > 0 && !IsScriptRunning()) {
        // The marks are read from the rows, not from the traces, so the box matches what the list
        // displays. CountChecks gets the window kind with them.
        std::vector<bool> checks;
        int selected = 0;
        for (int i = 0; i < TracesCheckListBox->count(); ++i) {
            checks.push_back(tracechecks::IsChecked(TracesCheckListBox, i));
            selected += TracesCheckListBox->item(i)->isSelected();
        }
        const traceselect::SCheckCount n = traceselect::CountChecks(*m_traces, checks, m_settings->m_kind);
        // 0 gives an empty box and 1 a partly filled one; every other value gives a full one.
        const int state = traceselect::CheckAllState(n);
        CheckAllTracesCheckBox->setEnabled(true);
        CheckAllTracesCheckBox->setCheckState(state == 0 ? Qt::Unchecked
                                              : state == 1 ? Qt::PartiallyChecked
                                                           : Qt::Checked);
        // With every row selected already, the button has nothing left to do.
        TranSelectAllTracesBtn->setEnabled(n.total > 0 && selected != TracesCheckListBox->count());
        TranSelectTracesBtn->setEnabled(true);
        TranCheckTracesBtn->setEnabled(true);
    } else {
        CheckAllTracesCheckBox->setEnabled(false);
        CheckAllTracesCheckBox->setCheckState(Qt::Unchecked);
        TranSelectAllTracesBtn->setEnabled(false);
        TranSelectTracesBtn->setEnabled(false);
        TranCheckTracesBtn->setEnabled(false);
    }
    m_updating = wasUpdating;
}

// Writes the rows' selection into the traces and tells everyone who shows it. The redraw and the
// storage tools run only on a real change; the scope, the check-all box and the page are refreshed
// each time.
void TSettingsForm::UpdateTraceSelection()
{
    if (!Bound() || !RowsInStep())
        return;
    bool changed = false;
    {
        const CStoreLock lock(m_tran);
        for (int i = 0; i < m_traces->GetSize(); ++i) {
            CTrace* t = m_traces->At(i);
            const bool selected = TracesCheckListBox->item(i)->isSelected();
            changed = changed || t->m_selected != selected;
            t->m_selected = selected;
        }
    }
    if (changed) {
        m_guiTran->DrawTran(true);
        // Only a transient run redraws the DC sweep as well.
        if (m_guiTran->m_isTran)
            m_doc->DrawDC();
        UpdateStorageTools();
        if (EditDataStringsForm)
            EditDataStringsForm->InitDataStrings(m_guiTran);
    }
    TellScope();
    UpdateTraceCheckAll();
    UpdateActive();
    UpdateXY();
}

// Takes the rows' check marks into the traces and updates what depends on them: order, storage,
// table and windows. It has to see a complete list, so the bulk commands block signals, set all
// rows and then call it once.
void TSettingsForm::GetTraceCheckList()
{
    m_calls.Record("GetTraceCheckList");
    if (!Bound() || m_updating || !RowsInStep())
        return;
    const CStoreLock lock(m_tran);
    const traceselect::SCheckView view = CheckView(this);
    // Done first because ArrangeTraces may force a rebuild further down, and CreateTraceList
    // restores the selection from m_selected.
    for (int i = 0; i < m_traces->GetSize(); ++i)
        m_traces->At(i)->m_selected = TracesCheckListBox->item(i)->isSelected();
    // The callback gives a trace a new scale through the document when TakeCheck asks for one.
    for (int i = 0; i < m_traces->GetSize(); ++i)
        traceselect::TakeCheck(view, *m_traces->At(i), tracechecks::IsChecked(TracesCheckListBox, i),
                               [this](CTrace& t) { m_doc->SetNewTraceScale(&t); });
    // A true result means rows and traces no longer match by index, so the list is built again;
    // otherwise recolouring the rows is enough.
    if (m_traces->ArrangeTraces()) {
        CreateTraceList();
        UpdateTranTraces();
    } else {
        // Modes may have changed: the rows' colours follow.
        for (int i = 0; i < m_traces->GetSize(); ++i)
            tracechecks::SetRowBack(TracesCheckListBox, i, RowBack(m_traces->At(i)));
    }
    // Runs after the checks are in the traces, and before the storage page is refreshed, so that
    // page lists what is left.
    m_guiTran->DeleteEmptyStorage();
    UpdateStorage();
    m_guiTran->InitTable();
    m_doc->NewTrace(m_tranFamily);
    m_doc->m_modified = true;
    UpdateTraceCheckAll();
    UpdateXY();
}

// Rewrites only the texts and leaves checks, selection and scroll position alone, unlike a
// rebuild.
void TSettingsForm::UpdateTraceNames()
{
    m_calls.Record("UpdateTraceNames");
    if (!RowsInStep())
        return;
    {
        const QSignalBlocker block(TracesCheckListBox);
        for (int i = 0; i < m_traces->GetSize(); ++i)
            TracesCheckListBox->item(i)->setText(ui::toQ(m_traces->At(i)->GetTraceName()));
    }
    UpdateFFTTraceNames();
}

void TSettingsForm::CheckAllTracesCheckBoxClick()
{
    if (!Bound() || !RowsInStep() || IsScriptRunning() || m_updating)
        return;
    if (ShownPage() == settingspages::pgTranScreen && m_doc->m_settingsAW == -2)
        return;
    // Qt has already advanced the box when this runs, and a box with three states goes from empty
    // to partial. Partial therefore counts as on: a click on an empty box checks all rows, and a
    // click on a full one clears them. UpdateTraceCheckAll then sets the true state.
    const bool on = CheckAllTracesCheckBox->checkState() != Qt::Unchecked;
    // Lives to the end of the method, so setting many rows leads to the single GetTraceCheckList
    // call below and not to one for each row.
    const QSignalBlocker block(TracesCheckListBox);
    for (int i = 0; i < TracesCheckListBox->count(); ++i)
        if (TracesCheckListBox->item(i)->flags() & Qt::ItemIsUserCheckable)
            TracesCheckListBox->item(i)->setCheckState(on ? Qt::Checked : Qt::Unchecked);
    GetTraceCheckList();
    UpdateTraceNames();
}

void TSettingsForm::TranCheckItemClick(int tag)
{
    if (!Bound() || !RowsInStep() || IsScriptRunning() || m_updating)
        return;
    {
        const QSignalBlocker block(TracesCheckListBox);
        for (int i = 0; i < TracesCheckListBox->count(); ++i) {
            QListWidgetItem* item = TracesCheckListBox->item(i);
            if (!(item->flags() & Qt::ItemIsUserCheckable))
                continue;
            // Each row is decided from the tag, its trace, its selection and its present mark, so
            // an entry such as "Check V" can leave the other rows as they are. Rows that cannot be
            // checked were skipped before.
            const bool checked = traceselect::CheckMenuRow(tag, *m_traces->At(i), item->isSelected(),
                                                           item->checkState() == Qt::Checked);
            item->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
        }
    }
    GetTraceCheckList();
    UpdateTraceNames();
}

void TSettingsForm::TranCheckPopup()
{
    if (!Bound() || !RowsInStep() || IsScriptRunning() || m_updating)
        return;
    const bool digitalSection = ShownPage() == settingspages::pgTranScreen && m_doc->m_settingsAW == -1;
    bool analog = false, digital = false, selected = false, v = false, i = false;
    // One pass finds which kinds of trace exist; entries that would match nothing are hidden or
    // disabled before the menu opens.
    for (int k = 0; k < m_traces->GetSize(); ++k) {
        const CTrace* t = m_traces->At(k);
        (traceselect::IsAnalog(*t) ? analog : digital) = true;
        selected = selected || t->m_selected;
        v = v || t->m_type == ttV;
        i = i || t->m_type == ttI;
    }
    const QList<QAction*> items = TranCheckPopupMenu->actions();
    items[0]->setEnabled(digitalSection ? digital : m_traces->GetSize() > 0);
    items[1]->setVisible(analog && !digitalSection);
    items[2]->setVisible(digital);
    items[3]->setVisible(v && !digitalSection);
    items[4]->setVisible(i && !digitalSection);
    items[5]->setVisible(selected);
    items[6]->setEnabled(tracechecks::CheckedCount(TracesCheckListBox) > 0);
    TranCheckPopupMenu->popup(TranCheckTracesBtn->mapToGlobal(QPoint(0, TranCheckTracesBtn->height())));
}

void TSettingsForm::TranSelectPopup()
{
    if (!Bound() || !RowsInStep() || IsScriptRunning() || m_updating)
        return;
    bool analog = false, digital = false, v = false, i = false;
    for (int k = 0; k < m_traces->GetSize(); ++k) {
        const CTrace* t = m_traces->At(k);
        (traceselect::IsAnalog(*t) ? analog : digital) = true;
        v = v || t->m_type == ttV;
        i = i || t->m_type == ttI;
    }
    // The pane entries appear only with at least two panes: with two, tags 6 and 7 are shown and 8
    // and 9 hidden. With a single pane "Select analog" already covers it.
    const int panes = m_doc->m_awList->Count();
    for (QAction* a : TranSelectPopupMenu->actions()) {
        const int tag = a->data().toInt();
        bool show = m_traces->GetSize() > 0;
        if (tag == 1)
            show = analog;
        else if (tag == 2)
            show = digital;
        else if (tag == 3)
            show = v;
        else if (tag == 4)
            show = i;
        else if (tag >= 6)
            show = analog && panes > 1 && panes > tag - 6;
        a->setVisible(show);
    }
    TranSelectPopupMenu->popup(TranSelectTracesBtn->mapToGlobal(QPoint(0, TranSelectTracesBtn->height())));
}

// Selects a group of traces by the tags of the select menu. CategorySelection computes the whole
// result first, from the traces, what the bound window shows and the active pane.
void TSettingsForm::SelectTraces(int group, bool all)
{
    m_calls.Record("SelectTraces " + std::to_string(group));
    if (!Bound() || IsScriptRunning() || !SyncRows())
        return;
    const CWinSettings* ws = m_settings;
    const std::vector<bool> sel = traceselect::CategorySelection(
        *m_traces, group, all, [ws](const CTrace& t) { return ws->ShowTrace(const_cast<CTrace*>(&t)); },
        m_doc->m_activeAW, m_doc->m_awMaximized);
    {
        // The rows change silently; UpdateTraceSelection then reads them in one go, giving one
        // redraw instead of one for each row.
        const QSignalBlocker block(TracesCheckListBox);
        for (int i = 0; i < TracesCheckListBox->count(); ++i)
            TracesCheckListBox->item(i)->setSelected(sel[static_cast<size_t>(i)]);
    }
    UpdateTraceSelection();
}

// Selects the trace at an index, or toggles it, for callers outside the list. The index is tested
// only after SyncRows, so it is compared with rows that match the traces.
void TSettingsForm::SelectOneTrace(int index, bool toggle, int page, int pane)
{
    m_calls.Record("SelectOneTrace " + std::to_string(index));
    if (!Bound() || !SyncRows() || index < 0 || index >= m_traces->GetSize())
        return;
    // Page 1 brings up the table page first. That rebinds the panel and rebuilds the list, so the
    // rows are tested once more before the selection is computed.
    if (page == 1)
        InitSettings(m_doc, m_settings, TableTabSheet);
    if (!RowsInStep())
        return;
    const std::vector<bool> sel = traceselect::OneSelection(*m_traces, index, toggle, pane);
    {
        const QSignalBlocker block(TracesCheckListBox);
        for (int i = 0; i < TracesCheckListBox->count(); ++i)
            TracesCheckListBox->item(i)->setSelected(sel[static_cast<size_t>(i)]);
    }
    UpdateTraceSelection();
}

void TSettingsForm::SelectTraceRange(int group, int index, CWinSettings* settings, int pane)
{
    m_calls.Record("SelectTraceRange " + std::to_string(group) + " " + std::to_string(index));
    if (!Bound() || !SyncRows() || index < 0 || index >= m_traces->GetSize())
        return;
    // Without settings the kind is -1, which tells RangeSelection that no particular window is
    // meant.
    const std::vector<bool> sel =
        traceselect::RangeSelection(*m_traces, group, index, settings ? settings->m_kind : -1, pane);
    {
        const QSignalBlocker block(TracesCheckListBox);
        for (int i = 0; i < TracesCheckListBox->count(); ++i)
            TracesCheckListBox->item(i)->setSelected(sel[static_cast<size_t>(i)]);
    }
    UpdateTraceSelection();
}

// Splits mouse clicks on the list in two: on the check indicator they change the mark only,
// elsewhere they go on to Qt's own selection.
bool TSettingsForm::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != TracesCheckListBox->viewport())
        return ui::TForm::eventFilter(watched, event);
    const QEvent::Type type = event->type();
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonRelease &&
        type != QEvent::MouseButtonDblClick)
        return false;
    const auto* mouse = static_cast<QMouseEvent*>(event);
    const QPoint at = mouse->position().toPoint();
    QListWidgetItem* item = TracesCheckListBox->itemAt(at);
    bool onCheck = false;
    if (item) {
        QStyleOptionViewItem opt;
        opt.initFrom(TracesCheckListBox);
        opt.rect = TracesCheckListBox->visualItemRect(item);
        // Without this feature the style would not reserve a place for the indicator, and the
        // rectangle asked for below would not match the one drawn.
        opt.features |= QStyleOptionViewItem::HasCheckIndicator;
        const QRect box = TracesCheckListBox->style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &opt,
                                                                      TracesCheckListBox);
        // Two pixels of margin on each side make the small box easier to hit.
        onCheck = box.adjusted(-2, -2, 2, 2).contains(at);
    }
    // A check click changes the check and leaves the selection alone.
    if (onCheck && mouse->button() == Qt::LeftButton) {
        // The mark flips on the press. setCheckState raises itemChanged, which leads to
        // GetTraceCheckList like any other check.
        if (type == QEvent::MouseButtonPress && (item->flags() & Qt::ItemIsUserCheckable) && !m_disabled)
            item->setCheckState(item->checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
        // Release and double click on the box are swallowed too; otherwise Qt would toggle the
        // mark again or change the selection.
        return true;
    }
    if (type == QEvent::MouseButtonDblClick) {
        // Only noted here. The work waits for the release, when Qt has finished its own handling
        // of the double click.
        m_dblClick = true;
        return false;
    }
    if (type == QEvent::MouseButtonRelease && m_dblClick) {
        // A double click selects and never changes a check mark.
        ui::Guard([this] {
            // Puts the marks back from the traces, then takes over the selection. The second pass
            // is needed because taking the selection refreshes the page and the list around it.
            SetTraceCheckList();
            UpdateTraceSelection();
            SetTraceCheckList();
        });
        m_dblClick = false;
    }
    return false;
}

// Removes the selected traces. With doIt false it stops after the tests, so the state of a button
// comes from the same conditions as the command itself.
bool TSettingsForm::TracesMinus(bool doIt)
{
    if (!Bound() || !SyncRows() || IsScriptRunning() || m_doc->IsSimRunning(kAnyAnalysis))
        return false;
    int first = -1;
    // The index of the topmost selected trace is kept, because the traces are gone when the next
    // selection is chosen.
    for (int i = 0; first < 0 && i < m_traces->GetSize(); ++i)
        if (m_traces->At(i)->m_selected)
            first = i;
    if (first < 0)
        return false;
    if (!doIt)
        return true;
    m_calls.Record("TracesMinus");
    m_guiTran->DeleteSelectedTraces();
    // The rows again from the traces that are left.
    CreateTraceList();
    // Picks the row to select near the gap, from the old position and the number of traces left; a
    // negative result leaves nothing selected.
    const int row = traceselect::SelectAfterRemove(first, m_traces->GetSize());
    if (row >= 0) {
        {
            const QSignalBlocker block(TracesCheckListBox);
            for (int i = 0; i < TracesCheckListBox->count(); ++i)
                TracesCheckListBox->item(i)->setSelected(i == row);
        }
        UpdateTraceSelection();
    }
    m_doc->SetTranContMode(2);
    m_guiTran->DataChanged();
    m_doc->NewTrace(m_tranFamily);
    m_guiTran->DeleteEmptyStorage();
    m_doc->UpdateMemoryStatus();
    UpdateTraceCheckAll();
    UpdateActive();
    UpdateXY();
    return true;
}

bool TSettingsForm::TracesDelete(bool doIt, bool ask)
{
    if (!Bound() || !SyncRows() || IsScriptRunning() || m_doc->IsSimRunning(kAnyAnalysis) ||
        m_traces->GetSize() == 0)
        return false;
    if (!doIt)
        return true;
    // Asked only after the test for doIt, so a query for the button state cannot open a dialog.
    if (ask && !Ask(AnsiString(), "Do you want to delete all traces?"))
        return false;
    {
        // The lock covers the clearing alone. It is released before the windows and the storage
        // are updated, and the question above is asked without it.
        const CStoreLock lock(m_tran);
        m_traces->ClearTraces();
    }
    // The traces are cleared, so the scope must let go of the one it shows.
    if (ScopeForm)
        ScopeForm->SetTrace(nullptr);
    m_doc->Modified();
    m_guiTran->DeleteEmptyStorage();
    m_doc->UpdateMemoryStatus();
    m_doc->NewTrace(m_tranFamily);
    {
        const QSignalBlocker block(TracesCheckListBox);
        TracesCheckListBox->clear();
    }
    UpdateTraceCheckAll();
    UpdateActive();
    UpdateXY();
    return true;
}

bool TSettingsForm::TracesMove(bool doIt, int dir)
{
    // Here dir is -1 for up and 1 for down; CanMove says whether the selection can go that way.
    if (!Bound() || IsScriptRunning() || m_doc->IsSimRunning(kAnyAnalysis) || !traceselect::CanMove(*m_traces, dir))
        return false;
    if (!doIt)
        return true;
    {
        const CStoreLock lock(m_tran);
        traceselect::MoveSelected(*m_traces, dir);
    }
    // The count is the same after a move, so RowsInStep would not notice. The rows have to be
    // rebuilt here, or each would stand for the wrong trace.
    CreateTraceList();
    m_doc->Modified();
    UpdateTraceCheckAll();
    UpdateActive();
    UpdateXY();
    m_doc->NewTrace(m_tranFamily);
    return true;
}

bool TSettingsForm::TranFind(bool doIt)
{
    if (!Bound() || !SyncRows() || IsScriptRunning())
        return false;
    const CTrace* t = m_traces->GetOneSelected(-1);
    // Needs exactly one selected row; with several there is no single component to show.
    if (!t || TracesCheckListBox->selectedItems().size() != 1)
        return false;
    const int source = m_engineDoc->id;
    // FindTarget also learns whether the document's source component still exists, so a trace that
    // belongs to no component can lead there. A negative target means there is nothing to find.
    const int target = traceselect::FindTarget(*t, source, source > 0 && m_engineDoc->m_cmps->GetCmp(source));
    if (target < 0)
        return false;
    if (doIt)
        m_doc->FindCmp(target);
    return true;
}

void TSettingsForm::TranTraceShiftExecute()
{
    m_calls.Record("TranTraceShiftExecute");
    TTranWinForm* win = m_doc ? m_doc->m_tranWin : nullptr;
    if (!win)
        return;
    // Works as a switch: mode 3 goes back to 0, and any other mode goes to 3.
    win->TranCursMode(true, win->m_cursMode == 3 ? 0 : 3, nullptr);
}

// ---- the Add page -------------------------------------------------------------------

void TSettingsForm::FillTypeList()
{
    // Signals are blocked because clearing the list moves its current row. The rows follow the
    // table of the bound family, which GetTraceType relies on.
    const QSignalBlocker block(TraceTypeListBox);
    TraceTypeListBox->clear();
    if (m_tranFamily) {
        for (const SAddType& t : kTranAddTypes)
            TraceTypeListBox->addItem(QString::fromLatin1(t.text));
    } else {
        for (const SAddType& t : kFreqAddTypes)
            TraceTypeListBox->addItem(QString::fromLatin1(t.text));
    }
    TraceTypeListBox->setEnabled(Bound());
}

// Turns a row back into a trace type. Qt reports row -1 when nothing is current, and that gives
// -1, the value for "no type chosen".
int TSettingsForm::GetTraceType(int row) const
{
    if (m_tranFamily) {
        constexpr int n = static_cast<int>(std::size(kTranAddTypes));
        return row >= 0 && row < n ? kTranAddTypes[row].type : -1;
    }
    constexpr int n = static_cast<int>(std::size(kFreqAddTypes));
    return row >= 0 && row < n ? kFreqAddTypes[row].type : -1;
}

// Lays out the Add page for the chosen type in one of three ways: a prompt while none is chosen,
// only the button for types without a component, or the list of components that can offer such a
// trace.
void TSettingsForm::CreateCmpList()
{
    if (!Bound())
        return;
    const bool wasUpdating = m_updating;
    m_updating = true;
    CmpListBox->clear();
    AddTraceBtn->setVisible(false);
    AddTraceLabel->setVisible(false);
    CmpListBox->setVisible(false);
    TraceTypeListBox->setVisible(true);
    const int type = m_addTraceType;
    if (type == -1 || type == ttScope) {
        AddTraceLabel->setText(QStringLiteral("Select trace type"));
        AddTraceLabel->setVisible(true);
        m_addCmpId = 0;
    } else if (AddTypeWithoutCmp(type)) {
        AddTraceBtn->setText(QStringLiteral("Add new %1 trace").arg(QString::fromLatin1(AddTypeWord(type))));
        AddTraceBtn->setVisible(true);
    } else {
        // Each added row takes the selection from the one before, so the last component ends up as
        // the only selected and current one.
        auto addRow = [this](const QString& text, int id) {
            auto* item = new QListWidgetItem(text, CmpListBox);
            item->setData(Qt::UserRole, id);
            CmpListBox->clearSelection();
            item->setSelected(true);
            CmpListBox->setCurrentItem(item);
        };
        // Id 0 stands for the AC source; TracesAdd recognises it and adds the trace without
        // looking for a component.
        if (type == ttZ)
            addRow(QStringLiteral("AC source"), 0);
        const int flag = AddTypeFlag(type);
        CCmps* cmps = m_engineDoc->m_cmps;
        for (int i = 0; i < cmps->GetCount(); ++i) {
            CCmp* c = cmps->GetAt(i);
            const SElemModel* model = c ? c->GetModel() : nullptr;
            if (model && (model->trace_flags & flag))
                addRow(ui::toQ(c->m_name), c->m_id);
        }
        if (CmpListBox->count() == 0) {
            // Indexed by the type number, so the order has to follow V, I, P, State and Variable.
            // Z cannot get here with an empty list, as it has its AC source row.
            static const char* const kNone[] = {"No components for V trace", "No components for I trace",
                                                "No components for P trace", "No components for State trace",
                                                "No variables"};
            AddTraceLabel->setText(QString::fromLatin1(type >= 0 && type <= 4 ? kNone[type] : ""));
            AddTraceLabel->setVisible(true);
        } else {
            UpdateAddTraceBtnText();
        }
    }
    m_updating = wasUpdating;
}

void TSettingsForm::UpdateAddTraceBtnText()
{
    const int type = m_addTraceType;
    QString text;
    if ((type >= ttV && type <= ttVar) || type == ttZ) {
        text = QStringLiteral("Add new %1 trace").arg(QString::fromLatin1(AddTypeWord(type)));
        // The wording follows the number of chosen components: one gives "Add new V trace", two or
        // more give "Add new V traces".
        if (CmpListBox->selectedItems().size() >= 2)
            text += QLatin1Char('s');
    }
    AddTraceBtn->setText(text);
    CmpListBox->setVisible(true);
    AddTraceBtn->setVisible(true);
}

// Selects the existing traces that have the component and type chosen on the Add page, so the user
// sees at once whether there is one already.
void TSettingsForm::AddSelectTraceList()
{
    if (!Bound() || !RowsInStep())
        return;
    {
        const CStoreLock lock(m_tran);
        for (int i = 0; i < m_traces->GetSize(); ++i) {
            CTrace* t = m_traces->At(i);
            t->m_selected = t->m_cmpId == m_addCmpId && t->m_type == m_addTraceType;
        }
    }
    SelectTraceList();
}

void TSettingsForm::TraceTypeListBoxClick()
{
    if (IsScriptRunning() || !Bound())
        return;
    const int type = GetTraceType(TraceTypeListBox->currentRow());
    // A second click on the same type must not rebuild the component list, which would throw away
    // the components chosen there.
    if (type == m_addTraceType)
        return;
    m_addTraceType = type;
    CreateCmpList();
    if (CmpListBox->selectedItems().isEmpty()) {
        const bool wasUpdating = m_updating;
        m_updating = true;
        if (CmpListBox->count() > 0)
            CmpListBox->item(0)->setSelected(true);
        m_updating = wasUpdating;
        m_addCmpId = CmpListBox->count() > 0 ? CmpListBox->item(0)->data(Qt::UserRole).toInt() : 0;
    }
    AddSelectTraceList();
    UpdateTraceCheckAll();
    UpdateActive();
    UpdateXY();
}

// A double click adds at once only for the AC types Y, Gamma, VSWR and Open loop in rows 3 to 6.
// These need no component and open no dialog. The type is taken over first, since TracesAdd works
// from m_addTraceType.
void TSettingsForm::TraceTypeListBoxDblClick()
{
    if (IsScriptRunning() || m_tranFamily)
        return;
    const int row = TraceTypeListBox->currentRow();
    if (row >= 3 && row <= 6) {
        TraceTypeListBoxClick();
        TracesAdd(true);
    }
}

void TSettingsForm::CmpListBoxClick()
{
    if (IsScriptRunning() || !Bound())
        return;
    const QList<QListWidgetItem*> sel = CmpListBox->selectedItems();
    // With several components chosen there is no single id, so 0 is used; the selected rows
    // themselves still tell TracesAdd which to take.
    m_addCmpId = sel.size() == 1 ? sel.front()->data(Qt::UserRole).toInt() : 0;
    AddSelectTraceList();
    UpdateAddTraceBtnText();
}

void TSettingsForm::CmpListBoxDblClick()
{
    if (!IsScriptRunning())
        TracesAdd(true);
}

// Adds traces of the chosen type, one for each selected component where the type needs one. With
// doIt false it only reports whether that is possible. It returns false after a cancelled function
// dialog, but true after a cancelled math dialog, which still runs the refresh at the end.
bool TSettingsForm::TracesAdd(bool doIt)
{
    if (!Bound() || IsScriptRunning() || !IsActivePanel() || m_doc->IsSimRunning(kAnyAnalysis))
        return false;
    const int type = m_addTraceType;
    if (type < 0)
        return false;
    if (!AddTypeWithoutCmp(type) && CmpListBox->selectedItems().isEmpty())
        return false;
    // The dialogs of the types that open one exist with the program.
    if ((type == ttFunction && !EditStringsForm) || (type == ttMath && !TraceOperEditForm) ||
        (type == ttData && !EditDataStringsForm))
        return false;
    if (!doIt)
        return true;
    // Taken before any dialog opens, so the new trace goes to the document and run that were bound
    // when the command started.
    CGuiDoc* doc = m_doc;
    CGuiTran* view = m_guiTran;
    CTraces* traces = m_traces;
    auto add = [&](int id, const AnsiString& text) {
        auto* t = new CTrace(traces);
        doc->AddTrace(t, type, id, text);
        return t;
    };
    if ((type >= ttV && type <= ttVar) || type == ttZ) {
        // The ids are collected before the first trace is added, because adding refreshes parts of
        // the panel while the loop is running.
        std::vector<int> ids;
        for (int i = 0; i < CmpListBox->count(); ++i)
            if (CmpListBox->item(i)->isSelected())
                ids.push_back(CmpListBox->item(i)->data(Qt::UserRole).toInt());
        for (int id : ids) {
            if (type == ttZ && id == 0) {
                add(0, AnsiString());
                continue;
            }
            // A component can have been deleted since the list was filled; its row is passed over.
            if (!m_engineDoc->m_cmps->GetCmp(id))
                continue;
            add(id, AnsiString());
            // Only the first addition may clear the old selection. With three components the first
            // trace replaces the selection and the other two join it. The flag is set again at the
            // end.
            m_clearSelOnAdd = false;
        }
    } else if (type == ttFunction) {
        EditStringsForm->setWindowTitle(QStringLiteral("Function"));
        EditStringsForm->PlusBtn->setVisible(false);
        EditStringsForm->EditStringsMemo->clear();
        if (EditStringsForm->ShowModal() != ui::mrOk) {
            m_clearSelOnAdd = true;
            return false;
        }
        AnsiString text = ui::fromQ(EditStringsForm->EditStringsMemo->toPlainText());
        // The memo allows several lines, while the trace takes its function as a single line of
        // text.
        remove_cr_lf_tab(text);
        add(0, text);
    } else if (type == ttMath) {
        TraceOperEditForm->InitTraceOperEdit(view, nullptr);
        if (TraceOperEditForm->ShowModal() == ui::mrOk) {
            const TTraceOperEditForm* f = TraceOperEditForm;
            // An empty expression adds no trace, but the recalculation below still runs after OK.
            if (!f->m_expression.IsEmpty()) {
                auto* t = new CTrace(traces);
                t->m_function = f->m_function;
                t->m_range = f->m_range;
                t->m_left = f->m_left;
                t->m_right = f->m_right;
                t->m_minRange = f->m_minRange;
                t->m_maxRange = f->m_maxRange;
                t->m_meanRange = f->m_meanRange;
                t->m_tc = f->m_timeConstant;
                t->m_window = f->m_window;
                t->m_order = f->m_order;
                t->m_regRange = f->m_regRange;
                t->m_threshold = f->m_threshold;
                t->m_edge = f->m_edge;
                doc->AddTrace(t, ttMath, 0, f->m_expression);
            }
            // The run's values are calculated before the math traces, which are built from them,
            // and the table comes last.
            view->CalcTran(false);
            view->RecalcAllMath(true);
            view->InitTable();
        }
    } else if (type == ttData) {
        auto* t = new CTrace(traces);
        doc->AddTrace(t, ttData, -1, AnsiString());
        {
            // The trace is already part of the document by now, so its data are created under the
            // run's lock.
            const CStoreLock lock(view->m_tran);
            t->m_cmpId = -1;
            t->CreateData(-1);
        }
        if (view->m_isTran && doc->m_tranWin)
            doc->m_tranWin->NewTrace();
        EditDataStringsForm->show();
        EditDataStringsForm->raise();
        EditDataStringsForm->InitDataStrings(view);
    } else {
        add(0, AnsiString());
    }
    // The common end of all types. The names are read again from every trace, then the check-all
    // box and the page follow the longer list.
    UpdateTraceNames();
    UpdateTraceCheckAll();
    UpdateActive();
    UpdateXY();
    doc->UpdateMemoryStatus();
    doc->Modified();
    m_clearSelOnAdd = true;
    return true;
}

// Appends a row for a trace that has just joined the bound list and selects it. The tran argument
// is only recorded; whether the trace belongs here is decided by its owner.
void TSettingsForm::AddTraceToData(CTrace* trace, bool tran)
{
    m_calls.Record(tran ? "AddTraceToData true" : "AddTraceToData false");
    if (!Bound() || !trace || trace->m_owner != m_traces)
        return;
    const bool wasUpdating = m_updating;
    m_updating = true;
    {
        const QSignalBlocker block(TracesCheckListBox);
        // False while TracesAdd works through several components, so that all of the new traces
        // end up selected together.
        if (m_clearSelOnAdd) {
            TracesCheckListBox->clearSelection();
            for (int i = 0; i < m_traces->GetSize(); ++i)
                m_traces->At(i)->m_selected = false;
        }
        tracechecks::AddTrace(TracesCheckListBox, trace, true);
        // The row was appended, so it is the last one. This matches the traces only if the new
        // trace is also the last in its list.
        const int row = TracesCheckListBox->count() - 1;
        tracechecks::SetRowBack(TracesCheckListBox, row, RowBack(trace));
        TracesCheckListBox->item(row)->setSelected(true);
        trace->m_selected = true;
    }
    m_updating = wasUpdating;
    UpdateTraceCheckAll();
    UpdateActive();
    // Signals were blocked above, so the scope has to be told about the new selection here.
    TellScope();
}
