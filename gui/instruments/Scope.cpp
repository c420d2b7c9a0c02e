/*
 * Runs the window that works with an oscilloscope: it finds instruments, shapes its pages to the
 * chosen one, sends commands, brings waveforms into the active document and prepares a signal for
 * the wave generator. A scan leads through RefreshScope, SelectInstrument, ReadConfig, ReadScope
 * and UpdateWG, and the order matters, as later steps use the maker number in m_session and the
 * counts in m_config. m_updating is held while code fills controls, so that the wave generator's
 * handlers do not take the filling for typing. The status bar keeps the last logged text, which
 * ReadData consults after a failed read.
 */
#include "Scope.h"

#include "Action.h"
#include "Cmp.h"
#include "Cmps.h"
#include "Doc.h"
#include "DocHost.h"
#include "DocViews.h"
#include "FlagHold.h"
#include "globals.h"
#include "Globals.h"
#include "Guard.h"
#include "GuiDoc.h"
#include "GuiTran.h"
#include "PaintBox.h"
#include "QtText.h"
#include "SaveImage.h"
#include "ScopeCommands.h"
#include "ScopeRead.h"
#include "ScopeSamples.h"
#include "ScopeSettings.h"
#include "ScopeShot.h"
#include "SettingsView.h"
#include "StoreLock.h"
#include "TabPage.h"
#include "Trace.h"
#include "Traces.h"
#include "Tran.h"
#include "TranCurs.h"
#include "Utils.h"
#include "WaveGenPlot.h"
#include "WaveGenPrepare.h"
#include "WinPlacement.h"
#include "xml.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPixmap>
#include <QPushButton>
#include <QScrollArea>
#include <QTabWidget>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

TScopeForm* ScopeForm = nullptr;

namespace {

enum : int { kScopeRun, kScopeSingle, kScopeStop };

template <typename T>
T* NamedScopeControl(T* control, const char* name)
{
    control->setObjectName(QString::fromUtf8(name));
    return control;
}

// Empties a check list and gives it count unchecked empty entries.
void RefillScopeCheckList(QListWidget* list, int count)
{
    list->clear();
    for (int i = 0; i < count; ++i) {
        // Naming the list as parent appends the item and gives the list ownership, so no addItem
        // follows and clear() deletes it.
        auto* item = new QListWidgetItem(list);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
    }
}

void SetScopeEntry(QListWidget* list, int index, const AnsiString& text, bool shown)
{
    // An index past the end yields null and is ignored, so a report about a channel the list has
    // no entry for does no harm.
    if (QListWidgetItem* item = list->item(index)) {
        item->setText(ui::toQ(text));
        item->setCheckState(shown ? Qt::Checked : Qt::Unchecked);
    }
}

// The first entry selected when none is; the selected row.
int SelectFirstScopeEntry(QListWidget* list)
{
    // A refilled list has no current row. An empty list returns -1, and the callers pass that on
    // to their select methods.
    if (list->currentRow() < 0 && list->count() > 0)
        list->setCurrentRow(0);
    return list->currentRow();
}

// The active document, when it holds a circuit.
CGuiDoc* ActiveScopeDoc()
{
    CDocHost* host = DocHost();
    CGuiDoc* doc = host ? host->ActiveGuiDoc() : nullptr;
    // A document without a circuit counts as none, so callers that got a document may use its
    // m_doc without testing it.
    return doc && doc->m_doc ? doc : nullptr;
}

CTraces* WaveGenTraces(CGuiDoc* doc)
{
    return doc && doc->m_tranGuiTran ? doc->m_tranGuiTran->m_traces : nullptr;
}

// A read's document: its transient result set and run view, and the
// settings window's refreshes.
class CScopeDocTarget : public CScopeReadTarget {
public:
    explicit CScopeDocTarget(CGuiDoc* doc) : m_doc(doc) {}
    CTran* Store() override { return m_doc->m_doc ? m_doc->m_doc->m_tran : nullptr; }
    void BeginRead() override
    {
        // The result set is opened first because the lines below use Store() and its traces
        // without a null test. The target must therefore belong to a document whose m_doc and
        // m_tran exist once this call returns.
        m_doc->OpenTran(true, false);
        if (CGuiTran* view = m_doc->m_tranGuiTran)
            view->CreateRun();
        CTraces* traces = Store()->m_traces;
        // Remembered for EndRead, which fits the screen only when there were no traces before the
        // read; with earlier traces the user's present view is kept.
        m_before = traces->GetSize();
        for (int i = 0; i < traces->GetSize(); ++i)
            traces->At(i)->m_selected = false;
        traces->SetChanged(false);
    }
    void AddScopeTrace(CTrace* trace) override { m_doc->AddTrace(trace, kScopeTraceType, 0, "Scope"); }
    void DropStoredRuns() override
    {
        if (CGuiTran* view = m_doc->m_tranGuiTran) {
            view->DeleteAllStorage(true, false);
            view->DeleteEmptyStorage();
        }
        if (CSettingsView* settings = DocViews().Settings()) {
            settings->UpdateTraceCheckAll();
            settings->UpdateTranTraces();
        }
    }
    void ShowStoredRun(int id) override
    {
        if (CGuiTran* view = m_doc->m_tranGuiTran)
            view->m_shownRun = id;
    }
    void EndRead(bool ok) override
    {
        CSettingsView* settings = DocViews().Settings();
        // The order counts here: the settings window selects the new traces first, then the view
        // is fitted and drawn. After a failure this block is skipped, so the document is not
        // marked as modified by it.
        if (ok) {
            if (settings)
                settings->SelectNewTraces();
            if (m_before == 0)
                DocViews().FitScreen(m_doc, true);
            if (CGuiTran* view = m_doc->m_tranGuiTran) {
                view->DrawTran(true);
                view->RecalcMath();
            }
            m_doc->NewTrace(true);
            m_doc->Modified();
        }
        // These refreshes follow a failed read too, since DropStoredRuns or AddScopeTrace may have
        // changed the result set before the failure.
        if (settings) {
            settings->UpdateStorage();
            settings->UpdateTraceCheckAll();
            settings->UpdateTranTraces();
        }
        m_doc->UpdateMemoryStatus();
    }
    // Without a circuit the logic levels fall back to 0 and 1, so a digital trace still gets two
    // distinct values.
    double LogicLow() override { return m_doc->m_doc ? m_doc->m_doc->low : 0; }
    double LogicHigh() override { return m_doc->m_doc ? m_doc->m_doc->high : 1; }

private:
    CGuiDoc* m_doc;
    int m_before = 0;
};

}  // namespace

TScopeForm::TScopeForm(QWidget* parent)
    : ui::TForm(parent, QStringLiteral("ScopeForm"), QStringLiteral("Scope"), true),
      m_used(m_session.m_used),
      m_config(m_session)
{
    // The log callback writes to the status bar and the log memo, which BuildPages creates further
    // down. The session must not log before that, or the callback would use controls that do not
    // exist yet.
    m_session.SetLog([this](const AnsiString& text) { AddScopeLog(text); });
    m_session.SetBindFailed([](const AnsiString& text) { Err("", text); });
    BuildActions();
    BuildPages();
    StartTimer = new QTimer(this);
    StartTimer->setObjectName(QStringLiteral("StartTimer"));
    // Fires once per start. FormShow starts it, so the first scan runs from the event loop after
    // the window's show handler has returned instead of inside it.
    StartTimer->setSingleShot(true);
    StartTimer->setInterval(100);
    ui::Connect(StartTimer, &QTimer::timeout, this, [this] { StartTimerTimer(); });
    resize(560, 420);
}

TScopeForm::~TScopeForm() = default;

// Builds in the order of need: actions, then menus, then the tool buttons that take both. The
// handlers capture this and look at members when they run, so they may refer to controls that
// BuildPages makes later.
void TScopeForm::BuildActions()
{
    ScopeToolBar = NamedScopeControl(new QToolBar(this), "ScopeToolBar");
    ScopeToolBar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    const auto action = [this](const char* name, const char* caption, const char* hint,
                               std::function<void()> run) {
        auto* a = new ui::TAction(this, QString::fromUtf8(name), QString::fromUtf8(caption));
        a->setToolTip(QString::fromUtf8(hint));
        a->OnExecute = [run](ui::TAction*) { run(); };
        addAction(a);
        return a;
    };
    RefreshAction = action("RefreshAction", "Refresh", "Refresh resources", [this] { RefreshActionExecute(this); });
    ReadAction = action("ReadAction", "Read", "Read waveforms", [this] { ReadActionExecute(this); });
    RunAction = action("RunAction", "Run", "Run", [this] { RunActionExecute(this); });
    // Runs the same handler as RunAction. It exists for the second Run button, the one with the
    // Auto and Normal menu, and AdaptToInstrument shows one of the two buttons at a time.
    RunLeCroyAction = action("RunLeCroyAction", "Run", "Run", [this] { RunActionExecute(this); });
    SingleAction = action("SingleAction", "Single", "Single", [this] { SingleActionExecute(this); });
    StopAction = action("StopAction", "Stop", "Stop", [this] { StopActionExecute(this); });
    ImageAction = action("ImageAction", "Screenshot", "Screenshot", [this] { ImageActionExecute(this); });
    UpdateAction =
        action("UpdateAction", "Update", "Update scope settings", [this] { UpdateActionExecute(this); });
    WriteAction = action("WriteAction", "Send", "Send to scope", [this] { WriteActionExecute(this); });
    SettingsAction = action("SettingsAction", "Settings", "Settings", [this] { SettingsActionExecute(this); });
    for (ui::TAction* a : {ReadAction, RunAction, RunLeCroyAction, SingleAction, StopAction, ImageAction, UpdateAction})
        a->OnUpdate = [this](ui::TAction* self) { ScopeActionUpdate(self); };
    for (ui::TAction* a : {RefreshAction, SettingsAction})
        a->OnUpdate = [](ui::TAction* self) { self->SetEnabled(!IsScriptRunning()); };
    // Sending also needs the Wave Gen page in front, not just a connected instrument. The test
    // reads PageControl, which is still to be created at this point, so the update must not run
    // until BuildPages is done.
    WriteAction->OnUpdate = [this](ui::TAction* self) {
        self->SetEnabled(!IsScriptRunning() && m_session.m_visa && m_session.m_maker != 1 &&
                         PageControl->currentWidget() == WGTabSheet && m_config.m_hasWaveGen);
    };

    ScopeReadPopupMenu = NamedScopeControl(new QMenu(this), "ScopeReadPopupMenu");
    for (const auto& [tag, text] : {std::pair{0, "Normal"}, std::pair{1, "Maximum"}, std::pair{2, "Raw"}}) {
        QAction* item = ScopeReadPopupMenu->addAction(QString::fromUtf8(text));
        item->setCheckable(true);
        item->setData(tag);
        // The tag is copied into the handler as mode, because the loop's own variable is gone when
        // the user picks an entry. The value chosen goes to the next read as its points mode.
        ui::Connect(item, &QAction::triggered, this, [this, mode = tag] { m_pointsMode = mode; });
    }
    ui::Connect(ScopeReadPopupMenu, &QMenu::aboutToShow, this, [this] {
        if (IsScriptRunning())
            return;
        // The check marks are set from m_pointsMode each time the menu opens without a script
        // running. A value loaded from the preferences therefore shows up without further code.
        for (QAction* item : ScopeReadPopupMenu->actions())
            item->setChecked(item->data().toInt() == m_pointsMode);
    });
    ScopeRunPopupMenu = NamedScopeControl(new QMenu(this), "ScopeRunPopupMenu");
    // The tags are 1 for Auto and 0 for Normal, and the handlers compare with 1 to get the bool.
    // Acquire passes m_autoMode on when it asks for the maker's commands.
    for (const auto& [tag, text] : {std::pair{1, "Auto"}, std::pair{0, "Normal"}}) {
        QAction* item = ScopeRunPopupMenu->addAction(QString::fromUtf8(text));
        item->setCheckable(true);
        item->setData(tag);
        ui::Connect(item, &QAction::triggered, this, [this, mode = tag] {
            if (!IsScriptRunning())
                m_autoMode = mode == 1;
        });
    }
    ui::Connect(ScopeRunPopupMenu, &QMenu::aboutToShow, this, [this] {
        for (QAction* item : ScopeRunPopupMenu->actions())
            item->setChecked((item->data().toInt() == 1) == m_autoMode);
    });

    const auto button = [this](const char* name, ui::TAction* a, QMenu* menu) {
        auto* b = NamedScopeControl(new QToolButton(ScopeToolBar), name);
        b->setDefaultAction(a);
        if (menu) {
            b->setMenu(menu);
            b->setPopupMode(QToolButton::MenuButtonPopup);
        }
        return b;
    };
    ScopeToolBar->addAction(RefreshAction);
    ScopeToolBar->addSeparator();
    ReadToolButton = button("ReadToolButton", ReadAction, nullptr);
    ReadAgilentToolButton = button("ReadAgilentToolButton", ReadAction, ScopeReadPopupMenu);
    // The actions returned by addWidget are kept because a tool bar shows and hides an embedded
    // widget through its action; calling setVisible on the button itself would not work.
    m_readPlain = ScopeToolBar->addWidget(ReadToolButton);
    m_readAgilent = ScopeToolBar->addWidget(ReadAgilentToolButton);
    RunToolButton = button("RunToolButton", RunAction, nullptr);
    RunLeCroyToolButton = button("RunLeCroyToolButton", RunLeCroyAction, ScopeRunPopupMenu);
    m_runPlain = ScopeToolBar->addWidget(RunToolButton);
    m_runLeCroy = ScopeToolBar->addWidget(RunLeCroyToolButton);
    m_readAgilent->setVisible(false);
    m_runLeCroy->setVisible(false);
    for (ui::TAction* a : {SingleAction, StopAction, ImageAction, UpdateAction, WriteAction})
        ScopeToolBar->addAction(a);
    ScopeImagePopupMenu = NamedScopeControl(new QMenu(this), "ScopeImagePopupMenu");
    ui::Connect(ScopeImagePopupMenu->addAction(QStringLiteral("Read screenshot")), &QAction::triggered, this,
                [this] { ImageActionExecute(ScopeImagePopupMenu); });
    ScopeImagePopupMenu->addSeparator();
    const char* const saves[] = {"Copy to clipboard", "Save as BMP...", "Save as JPG...", "Save as PNG..."};
    for (int tag = 0; tag < 4; ++tag)
        ui::Connect(ScopeImagePopupMenu->addAction(QString::fromUtf8(saves[tag])), &QAction::triggered, this,
                    [this, tag] { CopyImage(tag); });
    // The tool bar created this button itself when the action was added, so it has to be looked up
    // before it can get a name and a menu. Its main part still runs ImageAction, and the arrow
    // opens the menu.
    if (auto* shot = qobject_cast<QToolButton*>(ScopeToolBar->widgetForAction(ImageAction))) {
        shot->setObjectName(QStringLiteral("ImageToolButton"));
        shot->setMenu(ScopeImagePopupMenu);
        shot->setPopupMode(QToolButton::MenuButtonPopup);
    }
    ScopeToolBar->addSeparator();
    ScopeToolBar->addAction(SettingsAction);
}

void TScopeForm::BuildPages()
{
    PageControl = NamedScopeControl(new QTabWidget(this), "PageControl");
    InstrTabSheet = ui::AddPage(PageControl, QStringLiteral("InstrTabSheet"), QStringLiteral("Instruments"));
    ScopeTabSheet = ui::AddPage(PageControl, QStringLiteral("ScopeTabSheet"), QStringLiteral("Scope"));
    DataTabSheet = ui::AddPage(PageControl, QStringLiteral("DataTabSheet"), QStringLiteral("Screenshot"));
    WGTabSheet = ui::AddPage(PageControl, QStringLiteral("WGTabSheet"), QStringLiteral("Wave Gen"));
    LogTabSheet = ui::AddPage(PageControl, QStringLiteral("LogTabSheet"), QStringLiteral("Log"));

    ResourcesBtn = NamedScopeControl(new QPushButton(QStringLiteral("Refresh resources"), InstrTabSheet),
                                     "ResourcesBtn");
    ui::OnClick(ResourcesBtn, [this] { RefreshActionExecute(ResourcesBtn); });
    ResourcesListBox = NamedScopeControl(new QListWidget(InstrTabSheet), "ResourcesListBox");
    // Until a scan has finished, the refresh button stands in place of the list; RefreshScope
    // swaps the two. FormShow sets the pair again from m_visa when the window first appears.
    ResourcesListBox->hide();
    ui::Connect(ResourcesListBox, &QListWidget::itemClicked, this, [this] { ResourcesListBoxClick(); });
    auto* instr = new QVBoxLayout(InstrTabSheet);
    instr->addWidget(ResourcesBtn, 0, Qt::AlignLeft | Qt::AlignTop);
    instr->addWidget(ResourcesListBox, 1);

    ScopePageControl = NamedScopeControl(new QTabWidget(ScopeTabSheet), "ScopePageControl");
    (new QVBoxLayout(ScopeTabSheet))->addWidget(ScopePageControl);
    AnalogTabSheet = ui::AddPage(ScopePageControl, QStringLiteral("AnalogTabSheet"), QStringLiteral("Analog"));
    DigitalTabSheet = ui::AddPage(ScopePageControl, QStringLiteral("DigitalTabSheet"), QStringLiteral("Digital"));
    BusTabSheet = ui::AddPage(ScopePageControl, QStringLiteral("BusTabSheet"), QStringLiteral("Bus"));
    SegmTabSheet = ui::AddPage(ScopePageControl, QStringLiteral("SegmTabSheet"), QStringLiteral("Segm"));
    FastFrameTabSheet =
        ui::AddPage(ScopePageControl, QStringLiteral("FastFrameTabSheet"), QStringLiteral("Fast Frame"));
    SequenceTabSheet = ui::AddPage(ScopePageControl, QStringLiteral("SequenceTabSheet"), QStringLiteral("Sequence"));
    ShowScopePage(SequenceTabSheet, false);

    BuildChannelPages();

    // The picture keeps its size; the window grows to it when asked to,
    // never the layout.
    ScreenshotArea = NamedScopeControl(new QScrollArea(DataTabSheet), "ScreenshotArea");
    ScreenshotArea->setFrameShape(QFrame::NoFrame);
    // Made without a parent because setWidget hands it to the scroll area, which owns it from then
    // on.
    ScreenshotImage = NamedScopeControl(new QLabel, "ScreenshotImage");
    ScreenshotArea->setWidget(ScreenshotImage);
    ReadScreenshotBtn =
        NamedScopeControl(new QPushButton(QStringLiteral(" Read screenshot "), DataTabSheet), "ReadScreenshotBtn");
    ReadScreenshotBtn->setFlat(true);
    ReadScreenshotBtn->setStyleSheet(QStringLiteral("color: navy; text-decoration: underline;"));
    ui::OnClick(ReadScreenshotBtn, [this] { ImageActionExecute(ReadScreenshotBtn); });
    auto* data = new QVBoxLayout(DataTabSheet);
    data->setContentsMargins(0, 0, 0, 0);
    data->addWidget(ReadScreenshotBtn, 0, Qt::AlignLeft | Qt::AlignTop);
    data->addWidget(ScreenshotArea, 1);

    BuildWaveGenPage();

    LogMemo = NamedScopeControl(new QPlainTextEdit(LogTabSheet), "LogMemo");
    LogMemo->setReadOnly(true);
    LogMemo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    LogComboBox = NamedScopeControl(new QComboBox(LogTabSheet), "LogComboBox");
    LogComboBox->setEditable(true);
    // The combo box must not add entries on Enter by itself, since LogComboBoxKeyPress keeps the
    // history, with the newest command on top and no duplicates.
    LogComboBox->setInsertPolicy(QComboBox::NoInsert);
    LogComboBox->installEventFilter(this);
    // While the user types, the keys go to the inner line edit and not to the combo box, so both
    // need the filter for Enter and Escape to be caught.
    LogComboBox->lineEdit()->installEventFilter(this);
    // A history entry picked goes into the line with nothing selected.
    ui::Connect(LogComboBox, &QComboBox::activated, this, [this] { LogComboBox->lineEdit()->deselect(); });
    ClearLogBtn = NamedScopeControl(new QPushButton(QStringLiteral("Clear"), LogTabSheet), "ClearLogBtn");
    ui::OnClick(ClearLogBtn, [this] { LogMemo->clear(); });
    auto* log = new QGridLayout(LogTabSheet);
    log->addWidget(LogMemo, 0, 0, 1, 2);
    log->addWidget(LogComboBox, 1, 0);
    log->addWidget(ClearLogBtn, 1, 1);
    log->setColumnStretch(0, 1);

    ScopeStatusBar = NamedScopeControl(new QLabel(this), "ScopeStatusBar");
    ScopeStatusBar->setFrameShape(QFrame::Panel);
    ScopeStatusBar->setFrameShadow(QFrame::Sunken);
    // Replies and messages may hold characters such as "<", which a label would otherwise be free
    // to interpret as rich text.
    ScopeStatusBar->setTextFormat(Qt::PlainText);
    ScopeStatusBar->installEventFilter(this);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addWidget(ScopeToolBar);
    layout->addWidget(PageControl, 1);
    layout->addWidget(ScopeStatusBar);
}

void TScopeForm::ShowScopePage(QWidget* page, bool on)
{
    // The Wave Gen page sits in the outer tab control; the other pages passed in belong to the
    // inner one. A page from elsewhere would not be found there and indexOf would give -1.
    QTabWidget* pages = page == WGTabSheet ? PageControl : ScopePageControl;
    pages->setTabVisible(pages->indexOf(page), on);
    // A page is shown only while it is the current one. Showing it just because its tab became
    // visible would lay it over the page in front.
    page->setVisible(on && pages->currentWidget() == page);
}

// ---- session ---------------------------------------------------------------

bool TScopeForm::Connect()
{
    return m_session.Connect();
}

void TScopeForm::Disconnect()
{
    m_session.Disconnect();
}

bool TScopeForm::SendCommand(const char* command, bool retry)
{
    return m_session.SendCommand(command, retry);
}

bool TScopeForm::SetTimeOut(int ms)
{
    return m_session.SetTimeOut(ms);
}

bool TScopeForm::WriteStatus(int status)
{
    return m_session.WriteStatus(status);
}

bool TScopeForm::ReadStatus(int status)
{
    return m_session.ReadStatus(status);
}

void TScopeForm::AddScopeLog(const AnsiString& text)
{
    // The status bar holds the latest text and the memo collects them. The order of messages
    // matters: after a failed read, ReadData takes the text standing here as the reason it shows
    // to the user.
    ScopeStatusBar->setText(ui::toQ(text));
    LogMemo->appendPlainText(ui::toQ(text));
}

QString TScopeForm::StatusText() const
{
    return ScopeStatusBar->text();
}

// ---- scan and selection ------------------------------------------------------

void TScopeForm::RefreshScope()
{
    CWaitCursor wait;
    // Saved unbound first: a library that fails while it is bound is not
    // bound again at the next start.
    m_session.m_visa = false;
    if (CDocHost* host = DocHost())
        host->SaveLoadPreferences(true, m_prefFileName, true, true);
    AddScopeLog("Finding resources...");
    PageControl->setCurrentWidget(InstrTabSheet);
    ResourcesListBox->clear();
    m_session.m_maker = 0;
    std::vector<AnsiString> names;
    const CScopeSession::ScanEnd end = m_session.Scan(names);
    // An abandoned scan stops here with an empty list. The button and the list keep the visibility
    // they had, and no instrument is selected or asked for its state.
    if (end == CScopeSession::ScanEnd::Abandoned)
        return;
    ResourcesBtn->hide();
    ResourcesListBox->show();
    // A failed scan still runs the same three reading steps as a selection, with an empty resource
    // name, so the pages are set up again and do not just keep what the last instrument left. The
    // title is reset first because AdaptToInstrument extends it.
    if (end == CScopeSession::ScanEnd::Failed) {
        ResourcesListBox->clear();
        m_session.m_resource = "";
        setWindowTitle(QStringLiteral("Scope"));
        ReadConfig();
        ReadScope();
        UpdateWG(true);
        return;
    }
    int index = -1;
    for (const AnsiString& name : names) {
        // The first entry equal to the remembered resource wins, and the list's count before
        // adding is its row. With names A, B, C and B remembered, index becomes 1; with nothing
        // remembered among them, row 0 is taken, and with no names it stays -1.
        if (name == m_session.m_resource && index < 0)
            index = ResourcesListBox->count();
        ResourcesListBox->addItem(ui::toQ(name));
    }
    if (index < 0 && !names.empty())
        index = 0;
    SelectInstrument(index);
}

void TScopeForm::SelectInstrument(int index)
{
    // ScopeActionUpdate keeps the instrument actions disabled while the maker is 1, so they stay
    // off until the new instrument is given another number.
    m_session.m_maker = 1;
    LogMemo->clear();
    ResourcesListBox->setCurrentRow(index);
    QListWidgetItem* item = index >= 0 ? ResourcesListBox->item(index) : nullptr;
    // The resource is set before ReadConfig and ReadScope, which work through the session. Index
    // -1 leaves it empty, and the same steps still run.
    m_session.m_resource = item ? ui::fromQ(item->text()) : AnsiString();
    // Set afresh, since AdaptToInstrument appends the maker's name to the title it finds; without
    // this the names would pile up with each selection.
    setWindowTitle(ui::toQ("Scope - " + m_session.m_resource));
    ReadConfig();
    ReadScope();
    UpdateWG(true);
}

void TScopeForm::ResourcesListBoxClick()
{
    if (ResourcesListBox->currentRow() >= 0)
        SelectInstrument(ResourcesListBox->currentRow());
}

void TScopeForm::ReadConfig()
{
    {
        CWaitCursor wait;
        m_config.ReadConfig();
    }
    AdaptToInstrument();
}

// Fits buttons, lists and pages to the maker and the counts in m_config, so it runs after
// m_config.ReadConfig. It empties the check lists and fills them with blank entries; ReadScope has
// to follow to give them their texts and check marks.
void TScopeForm::AdaptToInstrument()
{
    const int maker = m_session.m_maker;
    setWindowTitle(windowTitle() + ui::toQ(" - " + m_config.m_makerName));
    // In each pair one button is visible. Maker 2 gets the Read button with the points menu, maker
    // 5 the Run button with the Auto menu, and other makers the plain ones.
    m_readPlain->setVisible(maker != 2);
    m_readAgilent->setVisible(maker == 2);
    m_runPlain->setVisible(maker != 5);
    m_runLeCroy->setVisible(maker == 5);
    // The bar shows its widgets when it lays out; now, not at the next turn.
    if (ScopeToolBar->layout())
        ScopeToolBar->layout()->activate();
    ui::CFlagHold filling(m_updating);
    RefillScopeCheckList(AnalogCheckListBox, m_config.m_analogCount);
    for (QWidget* w : std::initializer_list<QWidget*>{AnalogLabelLabel, AnalogLabelEdit, AnalogScaleLabel,
                                                      AnalogScaleEdit, AnalogOffsetLabel, AnalogOffsetEdit})
        w->setVisible(maker != 5);
    // Makers 0 and 2 call the value an offset, 3 and 4 a position. Maker 5 needs no text, as the
    // label was hidden just above.
    if (maker == 0 || maker == 2)
        AnalogOffsetLabel->setText(QStringLiteral("Offset"));
    else if (maker == 3 || maker == 4)
        AnalogOffsetLabel->setText(QStringLiteral("Position"));
    ShowLabelsCheckBox->setVisible(maker == 0 || maker == 2);
    RefillScopeCheckList(DigitalCheckListBox, m_config.m_digitalCount);
    RefillScopeCheckList(BusCheckListBox, m_config.m_busCount);
    ScopePageControl->setCurrentWidget(AnalogTabSheet);
    ShowScopePage(DigitalTabSheet, m_config.m_digitalCount > 0);
    ShowScopePage(BusTabSheet, m_config.m_busCount > 0);
    // Segments and Fast Frame exclude each other: both need m_hasSegments, but the first page is
    // for makers 0 and 2 and the second for maker 4.
    ShowScopePage(SegmTabSheet, (maker == 0 || maker == 2) && m_config.m_hasSegments);
    ShowScopePage(FastFrameTabSheet, maker == 4 && m_config.m_hasSegments);
    ShowScopePage(SequenceTabSheet, false);
    ShowScopePage(WGTabSheet, m_config.m_hasWaveGen);
    WGInterpolateCheckBox->setVisible(maker == 0 || maker == 2);
}

void TScopeForm::ReadScope()
{
    CWaitCursor wait;
    ui::CFlagHold filling(m_updating);
    // The form passes itself as the receiver, and the entry, done and state methods below put the
    // values into the controls. m_updating stays held throughout, so these changes do not set off
    // wave generator updates.
    m_config.ReadScope(*this);
}

void TScopeForm::AnalogEntry(int index, const AnsiString& text, bool shown)
{
    SetScopeEntry(AnalogCheckListBox, index, text, shown);
}

void TScopeForm::DigitalEntry(int index, const AnsiString& text, bool shown)
{
    SetScopeEntry(DigitalCheckListBox, index, text, shown);
}

void TScopeForm::BusEntry(int index, const AnsiString& text, bool shown)
{
    SetScopeEntry(BusCheckListBox, index, text, shown);
}

void TScopeForm::AnalogDone()
{
    AnalogSelect(SelectFirstScopeEntry(AnalogCheckListBox));
}

void TScopeForm::DigitalDone()
{
    DigitalSelect(SelectFirstScopeEntry(DigitalCheckListBox));
}

void TScopeForm::BusDone()
{
    BusSelect(SelectFirstScopeEntry(BusCheckListBox));
}

void TScopeForm::ShowLabels(bool on)
{
    ShowLabelsCheckBox->setChecked(on);
}

void TScopeForm::Segments(bool on, const AnsiString& countText, int count, int selected)
{
    SegmCheckBox->setChecked(on);
    SegmCountEdit->setText(ui::toQ(countText));
    // The numbers are rebuilt when the count differs, and for maker 0 at each report; otherwise
    // the entries are reused. Entries read from 1 while the row counts from 0, so selected 2
    // highlights the entry "3".
    if (SegmIndexListBox->count() != count || m_session.m_maker == 0) {
        SegmIndexListBox->clear();
        for (int i = 1; i <= count; ++i)
            SegmIndexListBox->addItem(QString::number(i));
    }
    SegmIndexListBox->setCurrentRow(selected);
}

void TScopeForm::FastFrame(bool on, const AnsiString& countText)
{
    FastFrameCheckBox->setChecked(on);
    FastFrameCountEdit->setText(ui::toQ(countText));
}

void TScopeForm::WaveGen(bool on, bool interpolate, bool interpolateRead)
{
    WGCheckBox->setChecked(on);
    // When the instrument gave no interpolation state, the check box keeps what it shows.
    if (interpolateRead)
        WGInterpolateCheckBox->setChecked(interpolate);
}

// ---- actions -----------------------------------------------------------------

void TScopeForm::ScopeActionUpdate(ui::TAction* action)
{
    action->SetEnabled(!IsScriptRunning() && m_session.m_visa && m_session.m_maker != 1);
}

void TScopeForm::RefreshActionExecute(QObject*)
{
    if (!IsScriptRunning())
        RefreshScope();
}

void TScopeForm::UpdateActionExecute(QObject*)
{
    LogMemo->clear();
    ReadScope();
    PageControl->setCurrentWidget(ScopeTabSheet);
}

void TScopeForm::ReadActionExecute(QObject*)
{
    // m_reading turns away a second Read that arrives before the first has ended. The test stands
    // before the log is cleared, so a refused click does not wipe the messages of the read in
    // progress.
    if (IsScriptRunning() || m_reading)
        return;
    LogMemo->clear();
    ui::CFlagHold reading(m_reading);
    try {
        ReadData();
    } catch (...) {
        // The read reports its own failures; nothing more to show.
    }
}

// Sends the maker's command list for run, single or stop within one connection. There is no return
// between Connect and Disconnect, so a failed command still reaches the disconnect at the end.
void TScopeForm::Acquire(int action)
{
    if (IsScriptRunning())
        return;
    LogMemo->clear();
    if (!Connect())
        return;
    // An action other than run or single ends up as Stop.
    const ScopeAcquisition what = action == kScopeRun      ? ScopeAcquisition::Run
                                  : action == kScopeSingle ? ScopeAcquisition::Single
                                                           : ScopeAcquisition::Stop;
    // A timeout that could not be set leaves ok false, and the loop then ends at its first turn
    // without sending. "OK" is logged only after success, so on failure the status bar keeps the
    // message of the step that failed.
    bool ok = SetTimeOut(500);
    for (const char* command : AcquisitionCommands(m_session.m_maker, what, m_autoMode))
        if (!(ok = ok && SendCommand(command, true)))
            break;
    if (ok)
        AddScopeLog("OK");
    Disconnect();
}

void TScopeForm::RunActionExecute(QObject*)
{
    Acquire(kScopeRun);
}

void TScopeForm::SingleActionExecute(QObject*)
{
    Acquire(kScopeSingle);
}

void TScopeForm::StopActionExecute(QObject*)
{
    Acquire(kScopeStop);
}

void TScopeForm::ImageActionExecute(QObject*)
{
    if (IsScriptRunning())
        return;
    PageControl->setCurrentWidget(DataTabSheet);
    LogMemo->clear();
    ReadScreenshot();
}

void TScopeForm::WriteActionExecute(QObject*)
{
    if (!IsScriptRunning())
        WGSend();
}

void TScopeForm::SettingsActionExecute(QObject*)
{
    if (IsScriptRunning() || !ScopeSettingsForm)
        return;
    TScopeSettingsForm* f = ScopeSettingsForm;
    // The window works on copies: the values go into its controls, it runs modally, and they are
    // read back however it was closed. A new option needs a line on both sides of ShowModal.
    f->BlackCheckBox->setChecked(m_blackBackground);
    f->ExpandCheckBox->setChecked(m_expandWindow);
    f->UseScaleCheckBox->setChecked(m_useScopeScale);
    f->UseColorCheckBox->setChecked(m_useScopeColor);
    f->SetTracesIndex(m_traceMode);
    f->ShowModal();
    m_blackBackground = f->BlackCheckBox->isChecked();
    m_expandWindow = f->ExpandCheckBox->isChecked();
    m_useScopeScale = f->UseScaleCheckBox->isChecked();
    m_useScopeColor = f->UseColorCheckBox->isChecked();
    m_traceMode = f->TracesIndex();
}

void TScopeForm::LogComboBoxKeyPress(QObject*, char& key)
{
    // 27 is Escape and 13 is Enter, as eventFilter passes them. Setting key to 0 marks it as used
    // up.
    if (key == 27) {
        LogComboBox->setEditText(QString());
        key = 0;
        return;
    }
    if (key != 13)
        return;
    key = 0;
    // The connection comes before the text is taken, so when it fails the command stays in the
    // line and can be sent again.
    if (!Connect())
        return;
    const QString command = LogComboBox->currentText().trimmed();
    LogComboBox->setEditText(QString());
    if (!command.isEmpty()) {
        // A command entered before is removed from its old place and put on top. The match
        // respects case, since commands that differ in case are separate entries.
        if (const int old = LogComboBox->findText(command, Qt::MatchExactly | Qt::MatchCaseSensitive); old >= 0)
            LogComboBox->removeItem(old);
        LogComboBox->insertItem(0, command);
        // Inserting into an empty combo box can make the new entry current and put its text back
        // into the line; both are undone so that the line is empty for the next command.
        LogComboBox->setCurrentIndex(-1);
        LogComboBox->setEditText(QString());
        if (SendCommand(ui::fromQ(command).c_str(), true))
            AddScopeLog("OK");
    }
    Disconnect();
}

bool TScopeForm::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress && (watched == LogComboBox || watched == LogComboBox->lineEdit())) {
        const int k = static_cast<QKeyEvent*>(event)->key();
        char key = k == Qt::Key_Return || k == Qt::Key_Enter ? 13 : k == Qt::Key_Escape ? 27 : 0;
        // Enter and Escape end here and do not go on to the combo box, even when the command could
        // not be sent. Other keys give 0 and take the normal path.
        if (key) {
            ui::Guard([&] { LogComboBoxKeyPress(LogComboBox, key); });
            return true;
        }
    }
    if (watched == ScopeStatusBar && event->type() == QEvent::MouseButtonPress) {
        PageControl->setCurrentWidget(LogTabSheet);
        return true;
    }
    return ui::TForm::eventFilter(watched, event);
}

// ---- showing and settings ------------------------------------------------------

void TScopeForm::showEvent(QShowEvent* event)
{
    ui::TForm::showEvent(event);
    ui::Guard([this] { FormShow(); });
}

void TScopeForm::FormShow()
{
    if (!m_firstShow)
        return;
    // The set-up below runs on the first show only; showing the window again keeps the page, the
    // log and the typed values.
    m_firstShow = false;
    {
        // Without the hold, setting the first text would run UpdateWG while the range edits are
        // still empty, and it could replace m_wgStart and m_wgEnd before they are shown. One
        // UpdateWG(true) follows when the edits are filled.
        ui::CFlagHold filling(m_updating);
        WGSourceComboBox->setCurrentIndex(std::clamp(m_wgSource, 0, 3));
        WGPointsEdit->setText(ui::toQ(AnsiString().sprintf("%i", m_wgPoints)));
        WGStartEdit->setText(ui::toQ(sprintf3(m_wgStart, 8)));
        WGEndEdit->setText(ui::toQ(sprintf3(m_wgEnd, 8)));
        ScreenshotArea->hide();
        ReadScreenshotBtn->show();
        ScopePageControl->setCurrentWidget(AnalogTabSheet);
        LogMemo->clear();
    }
    PageControl->setCurrentWidget(InstrTabSheet);
    ResourcesBtn->setVisible(!m_session.m_visa);
    ResourcesListBox->setVisible(m_session.m_visa);
    UpdateWG(true);
    // m_visa was saved as true by an earlier successful use, so the scan starts by itself.
    // Otherwise the window waits for the refresh button.
    if (m_session.m_visa)
        StartTimer->start();
}

void TScopeForm::StartTimerTimer()
{
    StartTimer->stop();
    RefreshScope();
}

// Serves loading and saving with the same lines: each attribute call gets the present value and
// returns the one to keep. The node's m_store tells the direction where the two must differ. A
// null node gives false and changes nothing.
bool TScopeForm::SerializeScope(CXMLNode* node)
{
    if (!node)
        return false;
    SerializeWin(node, this);
    m_session.m_visa = node->AttributeBool("dll", m_session.m_visa);
    m_blackBackground = node->AttributeBool("black", m_blackBackground);
    m_expandWindow = node->AttributeBool("expand", m_expandWindow);
    m_useScopeScale = node->AttributeBool("use_scale", m_useScopeScale);
    m_useScopeColor = node->AttributeBool("use_color", m_useScopeColor);
    m_traceMode = node->AttributeInt("clear_trace", m_traceMode);
    m_busUnsigned = node->AttributeInt("bus_unsigned", m_busUnsigned);
    m_pointsMode = node->AttributeInt("points_mode", m_pointsMode);
    m_autoMode = node->AttributeInt("auto_mode", m_autoMode ? 1 : 0) != 0;
    if (!node->m_store) {
        // Values from a file: only the choices the window offers.
        m_traceMode = std::clamp(m_traceMode, 0, 1);
        m_pointsMode = std::clamp(m_pointsMode, 0, 2);
    }
    if (CXMLNode* wg = node->Node("WG")) {
        m_wgSource = wg->AttributeInt("source", m_wgSource);
        m_wgPoints = wg->AttributeInt("points", m_wgPoints);
        m_wgStart = wg->AttributeDouble("start", m_wgStart);
        m_wgEnd = wg->AttributeDouble("end", m_wgEnd);
        const AnsiString function = wg->AttributeSafe("function", ui::fromQ(WGFunctionMemo->toPlainText()));
        const AnsiString list = wg->AttributeSafe("list", ui::fromQ(WGListMemo->toPlainText()));
        // When saving, the memo texts were just handed over and nothing remains to be done. When
        // loading, they are put into the memos under the hold, so their change signals do not
        // start an update halfway through.
        if (!wg->m_store) {
            ui::CFlagHold filling(m_updating);
            m_wgSource = std::clamp(m_wgSource, 0, 3);
            WGFunctionMemo->setPlainText(ui::toQ(function));
            WGListMemo->setPlainText(ui::toQ(list));
        }
    }
    return true;
}

// ---- later parts -----------------------------------------------------------------

void TScopeForm::ReadData()
{
    m_calls.Record("ReadData");
    CGuiDoc* doc = ActiveScopeDoc();
    // The document is tested first, so no connection is opened when there is nowhere to put the
    // traces.
    if (!doc || !Connect())
        return;
    bool ok = false;
    {
        CWaitCursor wait;
        CScopeDocTarget target(doc);
        CScopeRead read(m_session, m_config, target);
        read.m_traceMode = m_traceMode;
        read.m_pointsMode = m_pointsMode;
        read.m_useScopeScale = m_useScopeScale;
        read.m_useScopeColor = m_useScopeColor;
        read.m_busUnsigned = m_busUnsigned;
        // The loop covers the largest number of channels, not the number this instrument has. Rows
        // past the end of the list give null and count as unchecked.
        for (int i = 0; i < CScopeConfig::kAnalog; ++i) {
            const QListWidgetItem* item = AnalogCheckListBox->item(i);
            read.m_checked[i] = item && item->checkState() == Qt::Checked;
        }
        ok = read.Read();
    }
    // The store's lock is released by now: a box may wait for the user.
    if (!ok && StatusText() != QStringLiteral("OK") && !IsScriptRunning())
        Err("Error", ui::fromQ(StatusText()) + "\nTry again");
}

void TScopeForm::ReadScreenshot()
{
    m_calls.Record("ReadScreenshot");
    std::vector<unsigned char> bytes;
    ScopeShotEnd end = ScopeShotEnd::Silent;
    {
        CWaitCursor wait;
        end = ReadScopeShot(m_session, m_blackBackground, bytes);
    }
    // This end has its own message because the user can cure it by inserting a drive. For other
    // ends without an image nothing more is shown here, and the picture on the page stays.
    if (end == ScopeShotEnd::NoDrive) {
        Err("Read screenshot", "Insert flash drive into the front panel USB port (E: drive)\nand try again");
        return;
    }
    if (end != ScopeShotEnd::Image)
        return;
    QImage image;
    // Bytes that are no picture leave the one shown before, and say so.
    if (!image.loadFromData(bytes.data(), static_cast<int>(bytes.size()), "PNG")) {
        AddScopeLog("Error reading from the device");
        return;
    }
    ScreenshotImage->setPixmap(QPixmap::fromImage(image));
    // The scroll area does not resize its widget by itself, so the label is given the picture's
    // size; scroll bars appear when the page is smaller.
    ScreenshotImage->resize(image.size());
    ScreenshotArea->show();
    ReadScreenshotBtn->hide();
    if (m_expandWindow) {
        // The window grows by what the page lacks and does not shrink. A picture 800 wide on a
        // page 540 wide lacks 800 + 10 - 540 = 270, so a window of 560 becomes 830, while a
        // negative value in the other direction counts as 0.
        const int wider = image.width() + 10 - DataTabSheet->width();
        const int taller = image.height() + 6 - DataTabSheet->height();
        if (wider > 0 || taller > 0)
            resize(width() + std::max(wider, 0), height() + std::max(taller, 0));
    }
    AddScopeLog("OK");
}

void TScopeForm::CopyImage(int tag)
{
    // Before the first screenshot there is no picture, and the menu's copy and save entries do
    // nothing.
    const QPixmap shown = ScreenshotImage->pixmap();
    if (shown.isNull())
        return;
    SaveImage(tag, shown.toImage());
}

int TScopeForm::GetBusMask(int bus) const
{
    // A bus number outside the table gives an empty mask, so callers need no range test of their
    // own.
    return bus >= 0 && bus < CScopeConfig::kBus ? ScopeBusMask(m_config.m_bus[bus].bits) : 0;
}

// ---- wave generator -----------------------------------------------------------------

void TScopeForm::BuildWaveGenPage()
{
    QWidget* page = WGTabSheet;
    const auto label = [page](const char* name, const char* text) {
        return NamedScopeControl(new QLabel(QString::fromUtf8(text), page), name);
    };
    const auto edit = [page](const char* name) { return NamedScopeControl(new QLineEdit(page), name); };
    WGCheckBox = NamedScopeControl(new QCheckBox(QStringLiteral("Wave Gen ON"), page), "WGCheckBox");
    WGInterpolateCheckBox =
        NamedScopeControl(new QCheckBox(QStringLiteral("Interpolate"), page), "WGInterpolateCheckBox");
    WGInterpolateCheckBox->setChecked(true);
    WGSourceComboBox = NamedScopeControl(new QComboBox(page), "WGSourceComboBox");
    WGSourceComboBox->addItems(
        {QStringLiteral("Component"), QStringLiteral("Trace"), QStringLiteral("Function"), QStringLiteral("List")});
    WGNameLabel = label("WGNameLabel", "Name:");
    WGNameEdit = edit("WGNameEdit");
    WGNameEdit->setReadOnly(true);
    WGPointsLabel = label("WGPointsLabel", "Points:");
    WGPointsEdit = edit("WGPointsEdit");
    WGStartLabel = label("WGStartLabel", "Start:");
    WGStartEdit = edit("WGStartEdit");
    WGEndLabel = label("WGEndLabel", "End:");
    WGEndEdit = edit("WGEndEdit");
    WGFunctionMemo = NamedScopeControl(new QPlainTextEdit(page), "WGFunctionMemo");
    WGListMemo = NamedScopeControl(new QPlainTextEdit(page), "WGListMemo");
    WGPreviewLabel = label("WGPreviewLabel", "Waveform type");
    WGPaintBox = NamedScopeControl(new ui::TPaintBox(page), "WGPaintBox");
    WGPaintBox->setMinimumSize(120, 80);
    // Resizing draws as well as painting, because the plot is scaled to the box.
    WGPaintBox->OnPaint = [this] { ui::Guard([this] { DrawWG(); }); };
    WGPaintBox->OnResize = [this] { ui::Guard([this] { DrawWG(); }); };

    auto* wg = new QGridLayout(page);
    wg->addWidget(WGCheckBox, 0, 0);
    wg->addWidget(WGInterpolateCheckBox, 0, 1);
    wg->addWidget(label("WGSourceLabel", "Source:"), 1, 0);
    wg->addWidget(WGSourceComboBox, 1, 1);
    wg->addWidget(WGNameLabel, 2, 0);
    wg->addWidget(WGNameEdit, 2, 1);
    wg->addWidget(WGPointsLabel, 3, 0);
    wg->addWidget(WGPointsEdit, 3, 1);
    wg->addWidget(WGStartLabel, 4, 0);
    wg->addWidget(WGStartEdit, 4, 1);
    wg->addWidget(WGEndLabel, 5, 0);
    wg->addWidget(WGEndEdit, 5, 1);
    wg->addWidget(WGFunctionMemo, 6, 0, 1, 2);
    wg->addWidget(WGListMemo, 7, 0, 1, 2);
    wg->addWidget(WGPreviewLabel, 0, 2);
    wg->addWidget(WGPaintBox, 1, 2, 8, 1);
    wg->setColumnStretch(2, 1);
    wg->setRowStretch(8, 1);

    ui::OnClick(WGCheckBox, [this] { WGCheckBoxClick(); });
    ui::OnClick(WGInterpolateCheckBox, [this] { WGInterpolateCheckBoxClick(); });
    // activated comes from the user's choice and not from setCurrentIndex. Code that changes the
    // source, such as WGSource, therefore has to call WGSourceComboBoxChange itself.
    connect(WGSourceComboBox, QOverload<int>::of(&QComboBox::activated), this,
            [this](int) { ui::Guard([this] { WGSourceComboBoxChange(); }); });
    for (QLineEdit* e : {WGPointsEdit, WGStartEdit, WGEndEdit}) {
        // Typing updates the preview at each change but passes false, so the rows are not shown or
        // hidden under the user's hands.
        connect(e, &QLineEdit::textChanged, this, [this] { ui::Guard([this] { WGEditChange(); }); });
        connect(e, &QLineEdit::returnPressed, this, [this] { ui::Guard([this] { UpdateWG(false); }); });
    }
    for (QPlainTextEdit* m : {WGFunctionMemo, WGListMemo})
        connect(m, &QPlainTextEdit::textChanged, this, [this] { ui::Guard([this] { WGEditChange(); }); });
}

CCmp* TScopeForm::WGCmp() const
{
    CGuiDoc* doc = ActiveScopeDoc();
    // The component is remembered by its number and looked up in the active document each time. A
    // kept pointer could outlive the component; a number that is no longer found is handled as no
    // component.
    return doc && m_wgCmpId > 0 && doc->m_doc->m_cmps ? doc->m_doc->m_cmps->GetCmp(m_wgCmpId) : nullptr;
}

CTrace* TScopeForm::WGTrace() const
{
    CTraces* traces = WaveGenTraces(ActiveScopeDoc());
    return traces && m_wgTraceHandle > 0 ? traces->GetTraceHandle(m_wgTraceHandle) : nullptr;
}

// Gathers the inputs from the controls and the document, has WaveGenPrepare compute the waveform
// into m_wg, then shows the label, the log text and the plot. The edits are the source of the
// numbers here, and the members take over the results. With layout true it also decides which rows
// are visible, which depends on the source and on what the preparation reports.
void TScopeForm::UpdateWG(bool layout)
{
    m_calls.Record(layout ? "UpdateWG true" : "UpdateWG false");
    WGPreviewLabel->setText(QString());
    CGuiDoc* doc = ActiveScopeDoc();
    SWaveGenInput in;
    in.source = std::clamp(m_wgSource, 0, 3);
    in.doc = doc ? doc->m_doc : nullptr;
    in.hasArb = m_config.m_hasArb;
    in.maker = Maker();
    in.points = ui::fromQ(WGPointsEdit->text());
    in.start = ui::fromQ(WGStartEdit->text());
    in.end = ui::fromQ(WGEndEdit->text());
    in.function = ui::fromQ(WGFunctionMemo->toPlainText());
    in.list = ui::fromQ(WGListMemo->toPlainText());
    CTran* lockedTran = nullptr;
    if (doc && in.source == wgsComponent) {
        CCmp* cmp = WGCmp();
        // A component remembered earlier wins over the selection. When there is none, a single
        // selected one is taken and its number kept, so later updates stay with it even if the
        // selection moves.
        if (!cmp && (cmp = doc->GetOneSelectedCmp()) != nullptr)
            m_wgCmpId = cmp->m_id;
        in.cmp = cmp;
        WGNameEdit->setText(cmp ? ui::toQ(cmp->GetFullName()) : QString());
    } else if (doc && in.source == wgsTrace) {
        CTrace* trace = WGTrace();
        CTraces* traces = WaveGenTraces(doc);
        if (!trace && traces)
            trace = traces->GetOneSelected(-1);
        // Unlike the component's number, the handle is written each time, so one that no longer
        // finds a trace is replaced by the selected trace's or by 0.
        m_wgTraceHandle = trace ? trace->m_handle : 0;
        in.traceFound = trace != nullptr;
        WGNameEdit->setText(trace ? ui::toQ(trace->GetTraceName()) : QString());
        if (trace) {
            // No null test is needed: the trace was found through this view's own traces, so the
            // view exists.
            CGuiTran* view = doc->m_tranGuiTran;
            // A shown run below 0 is no index, so run 0 is used instead.
            in.traceData = trace->GetData(std::max(view->m_shownRun, 0));
            in.cursor1 = view->m_cursor1 ? view->m_cursor1->m_pos : 0;
            in.cursor2 = view->m_cursor2 ? view->m_cursor2->m_pos : 0;
            lockedTran = view->m_tran;
        }
    } else
        WGNameEdit->setText(QString());
    SWaveGenResult out;
    {
        // The lock covers just the preparation, which reads the trace's samples. For the other
        // sources lockedTran is still null, as they use no stored run.
        CStoreLock lock(lockedTran);
        WaveGenPrepare(in, m_wg, out);
    }
    // A negative number means the preparation has no count to report, and the last one is kept.
    if (out.points >= 0)
        m_wgPoints = out.points;
    // The range is taken over for a function and for components of model 7. For other sources the
    // earlier start and end survive, so they are still there when the user returns to Function.
    if (in.source == wgsFunction || (in.cmp && in.cmp->m_model == 7)) {
        m_wgStart = out.start;
        m_wgEnd = out.end;
    }
    WGPreviewLabel->setText(ui::toQ(out.label));
    if (!out.log.IsEmpty())
        AddScopeLog(out.log);
    if (layout) {
        const bool named = doc && (in.source == wgsComponent || in.source == wgsTrace);
        WGNameLabel->setVisible(named);
        WGNameEdit->setVisible(named);
        WGPointsLabel->setVisible(doc && out.pointsRow);
        WGPointsEdit->setVisible(doc && out.pointsRow);
        for (QWidget* w : std::initializer_list<QWidget*>{WGStartLabel, WGStartEdit, WGEndLabel, WGEndEdit})
            w->setVisible(doc && out.range);
        WGFunctionMemo->setVisible(doc && out.functionMemo);
        WGListMemo->setVisible(doc && out.listMemo);
    }
    DrawWG();
}

void TScopeForm::WGSourceComboBoxChange()
{
    m_wgSource = std::clamp(WGSourceComboBox->currentIndex(), 0, 3);
    // Both remembered items are forgotten, so that UpdateWG picks up what is selected now and not
    // what was chosen the last time this source was active.
    m_wgCmpId = 0;
    m_wgTraceHandle = 0;
    UpdateWG(true);
}

void TScopeForm::WGSource(int kind)
{
    m_calls.Record("WGSource " + std::to_string(kind));
    {
        ui::CFlagHold hold(m_updating);
        WGSourceComboBox->setCurrentIndex(std::clamp(kind, 0, 3));
    }
    WGSourceComboBoxChange();
}

void TScopeForm::WGEditChange()
{
    if (!m_updating)
        UpdateWG(false);
}

void TScopeForm::SetCmp(CCmp* cmp)
{
    m_calls.Record(cmp ? "SetCmp " + cmp->m_name.str() : std::string("SetCmp null"));
    // Selection changes are ignored while the window is hidden or shows another source. A null
    // component clears the number, after which UpdateWG looks for a single selected one.
    if (!isVisible() || m_wgSource != wgsComponent)
        return;
    m_wgCmpId = cmp ? cmp->m_id : 0;
    WGNameEdit->setText(cmp ? ui::toQ(cmp->GetFullName()) : QString());
    UpdateWG(true);
}

void TScopeForm::UpdateCmp(CCmp* cmp)
{
    m_calls.Record(cmp ? "UpdateCmp " + cmp->m_name.str() : std::string("UpdateCmp null"));
    // Equal numbers are not enough, since a component of another document can carry the same one.
    // The lookup in the active document must lead to this very object.
    if (cmp && cmp->m_id == m_wgCmpId && WGCmp() == cmp)
        SetCmp(cmp);
}

void TScopeForm::SetTrace(CTrace* trace)
{
    m_calls.Record(trace ? "SetTrace" : "SetTrace null");
    if (!isVisible() || m_wgSource != wgsTrace)
        return;
    CTraces* traces = WaveGenTraces(ActiveScopeDoc());
    // The trace may come from a view other than the transient one. It is accepted only if the
    // active document's transient traces return the same object for its handle; otherwise the name
    // is cleared and the handle set to 0.
    const bool transient = trace && traces && traces->GetTraceHandle(trace->m_handle) == trace;
    m_wgTraceHandle = transient ? trace->m_handle : 0;
    WGNameEdit->setText(transient ? ui::toQ(trace->GetTraceName()) : QString());
    UpdateWG(true);
}

void TScopeForm::DrawWG()
{
    // A box under 2 pixels either way has no room for a plot. The null test covers calls before
    // the page is built.
    if (!WGPaintBox || WGPaintBox->width() < 2 || WGPaintBox->height() < 2)
        return;
    ui::TPaintBox::Drawing d(*WGPaintBox);
    DrawWaveGenPlot(&d.Canvas(), {0, 0, WGPaintBox->width(), WGPaintBox->height()}, m_wg,
                    m_config.m_wgInterpolate);
}

void TScopeForm::WGSend()
{
    m_calls.Record("WGSend");
    if (!m_session.m_visa)
        return;
    // A negative function means the last UpdateWG left nothing that can be sent. The samples tell
    // the reason: none at all, or a number of points that does not fit.
    if (m_wg.function < 0) {
        AddScopeLog(m_wg.samples.empty() ? "No data to send" : "Wrong number of points");
        return;
    }
    const int maker = Maker();
    PanelAction([this, maker] {
        // For makers other than 2 and 3 nothing is sent, and the action still counts as done.
        if (maker != 2 && maker != 3)
            return true;
        const std::vector<AnsiString> commands = WaveGenCommands(maker, m_wg);
        if (commands.empty()) {
            AddScopeLog("Function not supported");
            return false;
        }
        const bool block = m_wg.function == wgArbitrary;
        // Checked before the first command goes out, so a waveform of unfit length does not leave
        // the generator half set up. At least 2 samples are needed, and the upper limit depends on
        // the maker.
        if (block && (m_wg.samples.size() < 2 || static_cast<long>(m_wg.samples.size()) > WaveGenMaxPoints(maker))) {
            AddScopeLog("Wrong number of points");
            return false;
        }
        for (const AnsiString& command : commands)
            if (!Send(command))
                return false;
        if (!block)
            return true;
        AnsiString header;
        const std::string bytes = WaveGenBlock(maker, m_wg.samples, header);
        AddScopeLog(header + "<binary data>");
        // The length is passed along because the binary data may hold zero bytes, at which a plain
        // C string would end. The log gets the header and a placeholder in its stead.
        return m_session.WriteRaw(bytes.data(), bytes.size());
    });
}

void TScopeForm::WGState(bool on)
{
    m_calls.Record(on ? "WGState true" : "WGState false");
    PanelAction([this, on] {
        m_config.m_wgOn = on;
        {
            // The box is set under the hold because this method is also reached from other code
            // than the click, and WGCheckBoxClick must not call it a second time.
            ui::CFlagHold hold(m_updating);
            WGCheckBox->setChecked(on);
        }
        const char* state = on ? "1" : "0";
        // For maker 2 and on this sends ":WGEN:OUTP 1". Makers without a command here keep the
        // state in m_config and report success.
        if (Maker() == 2)
            return Send(AnsiString(":WGEN:OUTP ") + state);
        if (Maker() == 3)
            return Send(AnsiString(":AFG:OUTP:STATE ") + state);
        return true;
    });
}

void TScopeForm::WGCheckBoxClick()
{
    if (!m_updating)
        WGState(WGCheckBox->isChecked());
}

void TScopeForm::WGInterpolateCheckBoxClick()
{
    if (m_updating)
        return;
    const bool on = WGInterpolateCheckBox->isChecked();
    // The new state is stored inside the action and sent to maker 2 alone. The plot follows only
    // when the action succeeded, and DrawWG then reads the stored state.
    if (PanelAction([this, on] {
            m_config.m_wgInterpolate = on;
            return Maker() != 2 || Send(AnsiString(":WGEN:ARB:INT ") + (on ? "1" : "0"));
        }))
        DrawWG();
}
