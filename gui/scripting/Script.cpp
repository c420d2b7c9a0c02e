/*
 * Drives the script tools window: its script, console, sweep and optimization pages, the tool
 * strip and the help on the word at the caret. UpdateScriptButtons gathers the page, the document
 * and the run state into one record, and ScriptControlStates answers which controls are live. A
 * run begins by setting m_script_running, starting RunTimer and disabling the settings view,
 * either from the run button or when the window is shown with m_runOnShow set; the rest is left to
 * the timer's ticks. Console lines go to the document host, and the replies are written to the
 * console memo.
 */
#include "Script.h"

#include "Controls.h"
#include "DocHost.h"
#include "DocViews.h"
#include "FontDialog.h"
#include "GuiDoc.h"
#include "HelpKeywords.h"
#include "Preferences.h"
#include "ScriptCompiler.h"
#include "SettingsView.h"
#include "TabPage.h"
#include "Utils.h"
#include "WinPlacement.h"
#include "globals.h"
#include "QtText.h"
#include "xml.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QStatusBar>
#include <QTabWidget>
#include <QTextBlock>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <stdexcept>

TScriptForm* ScriptForm = nullptr;

namespace {

// Help topics of the window.
constexpr int kScriptWindowHelp = 600;
// Opened from the sweep and optimization pages, which have no word to look up.
constexpr int kScriptPagesHelp = 1;
// The fallback of the script and console pages when the word at the caret has no topic.
constexpr int kScriptWordHelp = 620;
// "return" has a page of its own in the script help.
constexpr int kReturnTopic = 258;
constexpr int kScriptReturnTopic = 2582;

// A button of the tool strip; a plain row, so that hiding a button hides it.
QToolButton* ScriptToolButton(QWidget* bar, const char* name, QStyle::StandardPixmap icon, const char* hint)
{
    QToolButton* button = ui::NewToolButton(bar, name, icon, hint);
    // Without focus of its own a clicked button leaves the caret where it was, and
    // ScriptHelpExecute can still tell whether the command line or the console memo was in use.
    button->setFocusPolicy(Qt::NoFocus);
    button->setIconSize(QSize(16, 16));
    bar->layout()->addWidget(button);
    return button;
}

// The help word at position at of a line, the line trimmed first.
AnsiString LineHelpWord(const QString& raw, int at)
{
    // The caret position counts the indent that trimming removes, so it is moved back by as much:
    // in "  abc" position 4 becomes 2. A caret inside the indent becomes 0.
    int lead = 0;
    while (lead < raw.size() && raw[lead].isSpace())
        ++lead;
    return FindHelpWord(ui::fromQ(raw.trimmed()), std::max(0, at - lead));
}

// The word at the caret of a plain text edit.
AnsiString ScriptCaretWord(const QPlainTextEdit* memo)
{
    const QTextCursor caret = memo->textCursor();
    const QTextBlock block = caret.block();
    if (!block.isValid())
        return AnsiString();
    return LineHelpWord(block.text(), caret.positionInBlock());
}

}  // namespace

TScriptForm::TScriptForm(QWidget* parent)
    : ui::TForm(parent, QStringLiteral("ScriptForm"), QStringLiteral("Script"), true), OpenFileDialog(this),
      SaveScriptDialog(this)
{
    HelpContext = kScriptWindowHelp;
    setMinimumSize(335, 270);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setWindowFlag(Qt::WindowStaysOnTopHint, true);

    QWidget* bar = ui::NewNamed<QWidget>(this, "ToolBar");
    auto* barLayout = new QHBoxLayout(bar);
    barLayout->setContentsMargins(2, 2, 2, 2);
    barLayout->setSpacing(0);
    OpenBtn = ScriptToolButton(bar, "OpenBtn", QStyle::SP_DialogOpenButton, "Open script");
    SaveBtn = ScriptToolButton(bar, "SaveBtn", QStyle::SP_DialogSaveButton, "Save script");
    RunBtn = ScriptToolButton(bar, "RunBtn", QStyle::SP_MediaPlay, "Run script");
    RunBtn->setCheckable(true);
    PauseScriptBtn = ScriptToolButton(bar, "PauseScriptBtn", QStyle::SP_MediaPause, "Pause script");
    PauseScriptBtn->setCheckable(true);
    StopBtn = ScriptToolButton(bar, "StopBtn", QStyle::SP_MediaStop, "Stop script");
    StopBtn->setCheckable(true);
    ClearBtn = ScriptToolButton(bar, "ClearBtn", QStyle::SP_DialogResetButton, "Clear");
    CleanUpBtn = ScriptToolButton(bar, "CleanUpBtn", QStyle::SP_BrowserReload, "Clean up and update optimization table");
    CheckBtn = ScriptToolButton(bar, "CheckBtn", QStyle::SP_DialogApplyButton, "Check script");
    CheckBtn->setText(QStringLiteral("Check script"));
    FontBtn = ScriptToolButton(bar, "FontBtn", QStyle::SP_FileDialogDetailedView, "Select font");
    HelpBtn = ScriptToolButton(bar, "HelpBtn", QStyle::SP_MessageBoxQuestion, "Help");
    barLayout->addStretch(1);
    ScriptHelp = new QAction(QStringLiteral("Help"), this);
    ScriptHelp->setObjectName(QStringLiteral("ScriptHelp"));
    ScriptHelp->setToolTip(QStringLiteral("Help"));
    ScriptHelp->setShortcut(QKeySequence(Qt::Key_F1));
    ScriptHelp->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    addAction(ScriptHelp);

    PageControl = ui::NewNamed<QTabWidget>(this, "PageControl");
    // The four pages must be added in the order of EScriptPage, because ActivePage casts the tab
    // index straight to that type.
    ScriptTabSheet = ui::AddPage(PageControl, QStringLiteral("ScriptTabSheet"), QStringLiteral("Script"));
    ConsoleTabSheet = ui::AddPage(PageControl, QStringLiteral("ConsoleTabSheet"), QStringLiteral("Console"));
    SweepTabSheet = ui::AddPage(PageControl, QStringLiteral("SweepTabSheet"), QStringLiteral("Sweep"));
    OptimizationTabSheet =
        ui::AddPage(PageControl, QStringLiteral("OptimizationTabSheet"), QStringLiteral("Optimization"));

    ScriptMemo = ui::NewNamed<QPlainTextEdit>(ScriptTabSheet, "ScriptMemo");
    ScriptMemo->setLineWrapMode(QPlainTextEdit::NoWrap);
    ScriptMemo->setTabChangesFocus(false);
    auto* scriptLayout = new QVBoxLayout(ScriptTabSheet);
    scriptLayout->setContentsMargins(0, 0, 0, 0);
    scriptLayout->addWidget(ScriptMemo);

    QWidget* panel = ui::NewNamed<QWidget>(ConsoleTabSheet, "Panel1");
    panel->setFixedHeight(30);
    CmdLineComboBox = ui::NewNamed<QComboBox>(panel, "CmdLineComboBox");
    CmdLineComboBox->setEditable(true);
    // The completer an editable combo box brings along would fill in earlier lines while a new one
    // is typed.
    CmdLineComboBox->setCompleter(nullptr);
    // ExecuteCommandLine keeps the history itself, newest first and without duplicates.
    CmdLineComboBox->setInsertPolicy(QComboBox::NoInsert);
    // Keys reach the box itself from the window system and its line edit
    // when sent straight to it.
    CmdLineComboBox->installEventFilter(this);
    CmdLineComboBox->lineEdit()->installEventFilter(this);
    auto* panelLayout = new QHBoxLayout(panel);
    panelLayout->setContentsMargins(2, 2, 2, 2);
    panelLayout->addWidget(CmdLineComboBox);
    ConsoleMemo = ui::NewNamed<QPlainTextEdit>(ConsoleTabSheet, "ConsoleMemo");
    ConsoleMemo->setReadOnly(true);
    ConsoleMemo->setLineWrapMode(QPlainTextEdit::NoWrap);
    ConsoleMemo->setBackgroundRole(QPalette::Button);
    {
        QPalette p = ConsoleMemo->palette();
        p.setColor(QPalette::Base, p.color(QPalette::Button));
        ConsoleMemo->setPalette(p);
    }
    auto* consoleLayout = new QVBoxLayout(ConsoleTabSheet);
    consoleLayout->setContentsMargins(0, 0, 0, 0);
    consoleLayout->setSpacing(0);
    consoleLayout->addWidget(panel);
    consoleLayout->addWidget(ConsoleMemo, 1);

    BuildSweepPage();
    BuildOptimizationPage();

    ScriptStatusBar = ui::NewNamed<QStatusBar>(this, "ScriptStatusBar");
    ScriptStatusBar->setSizeGripEnabled(false);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(bar);
    layout->addWidget(PageControl, 1);
    layout->addWidget(ScriptStatusBar);

    CaptionTimer = new QTimer(this);
    CaptionTimer->setObjectName(QStringLiteral("CaptionTimer"));
    // CaptionTimerTimer changes the title once a tick, so a full blink takes 600 ms.
    CaptionTimer->setInterval(300);
    RunTimer = new QTimer(this);
    RunTimer->setObjectName(QStringLiteral("RunTimer"));
    // The timer is not single-shot: it ticks until it is stopped, and RunBtnClick takes an active
    // timer as a sign that a run is under way.
    RunTimer->setInterval(1);

    OpenFileDialog.Title = "Open script";
    OpenFileDialog.DefaultExt = "txt";
    OpenFileDialog.Options = ui::ofPathMustExist | ui::ofFileMustExist | ui::ofHideReadOnly;
    SaveScriptDialog.Title = "Save script";
    SaveScriptDialog.DefaultExt = "txt";
    SaveScriptDialog.Filter = "Text (*.txt)|*.txt|All files (*.*)|*.*";
    SaveScriptDialog.Options = ui::ofOverwritePrompt | ui::ofHideReadOnly;

    connect(OpenBtn, &QToolButton::clicked, this, [this] { OpenBtnClick(); });
    connect(SaveBtn, &QToolButton::clicked, this, [this] { SaveBtnClick(); });
    connect(RunBtn, &QToolButton::clicked, this, [this] { RunBtnClick(); });
    connect(ClearBtn, &QToolButton::clicked, this, [this] { ClearBtnClick(); });
    connect(CleanUpBtn, &QToolButton::clicked, this, [this] { CleanUpBtnClick(); });
    connect(CheckBtn, &QToolButton::clicked, this, [this] { CheckBtnClick(); });
    connect(FontBtn, &QToolButton::clicked, this, [this] { FontBtnClick(); });
    connect(HelpBtn, &QToolButton::clicked, ScriptHelp, &QAction::trigger);
    connect(ScriptHelp, &QAction::triggered, this, [this] { ScriptHelpExecute(); });
    // Connected only now that the pages, their controls and the status bar exist, because the
    // handler ends in UpdateScriptButtons, which touches all of them.
    connect(PageControl, &QTabWidget::currentChanged, this, [this] { PageControlChange(); });
    // activated comes only from a user's choice, so the history changes in ExecuteCommandLine do
    // not land here.
    connect(CmdLineComboBox, qOverload<int>(&QComboBox::activated), this, [this] { CmdLineComboBoxSelect(); });
    connect(CaptionTimer, &QTimer::timeout, this, [this] { CaptionTimerTimer(); });
    connect(RunTimer, &QTimer::timeout, this, [this] { RunTimerTimer(); });

    m_script_running = false;
    PageControl->setCurrentWidget(ConsoleTabSheet);
    DocToOptimization();
    UpdateRows();
    UpdateOptStatus();
    SweepEditChange();
    UpdateScriptButtons();
}

EScriptPage TScriptForm::ActivePage() const
{
    // An index outside the enum, such as -1 for no current tab, counts as the script page.
    const int index = PageControl->currentIndex();
    return index >= spScript && index <= spOptimization ? static_cast<EScriptPage>(index) : spScript;
}

void TScriptForm::showEvent(QShowEvent* event)
{
    ui::TForm::showEvent(event);
    PauseScriptBtn->hide();
    NewPrefs();
    // The page is switched before UpdateScriptButtons reads it, so the controls are set for the
    // script page.
    if (m_runOnShow) {
        PageControl->setCurrentWidget(ScriptTabSheet);
        ScriptStatusBar->showMessage(ui::toQ(m_fileName));
    }
    UpdateScriptButtons();
    UpdateRows();
    // The window can be shown again during a run; the second test keeps that from starting another
    // one.
    if (m_runOnShow && !m_script_running) {
        m_script_running = true;
        RunBtn->setChecked(false);
        RunTimer->start();
        if (CSettingsView* settings = DocViews().Settings())
            settings->SetDisabled(true);
    }
}

void TScriptForm::resizeEvent(QResizeEvent* event)
{
    ui::TForm::resizeEvent(event);
    UpdateOptStatus();
}

void TScriptForm::NewDoc(CGuiDoc* doc)
{
    // Set first, because the calls below work from m_doc. A null doc is allowed: the title becomes
    // "Tools" and the controls are set for no document.
    m_doc = doc;
    DocToSweep();
    DocToOptimization();
    SetCaption();
    UpdateScriptButtons();
    UpdateRows();
}

void TScriptForm::UpdateScriptButtons()
{
    SScriptWindowState s;
    s.page = ActivePage();
    s.loopTab = SweepPageControl->currentWidget() == SweepLoopTabSheet;
    s.scriptRunning = m_script_running;
    s.runOnShow = m_runOnShow;
    // No document counts as free, since no analysis can be running in it.
    s.free = !m_doc || !m_doc->IsSimRunning(kAnyAnalysis);
    s.docBound = m_doc != nullptr;
    const SScriptControls c = ScriptControlStates(s);
    OpenBtn->setEnabled(c.open);
    SaveBtn->setEnabled(c.save);
    CheckBtn->setEnabled(c.check);
    ClearBtn->setEnabled(c.clear);
    CleanUpBtn->setVisible(c.cleanUpVisible);
    CleanUpBtn->setEnabled(c.cleanUp);
    CheckBtn->setVisible(c.checkVisible);
    FontBtn->setEnabled(c.font);
    CmdLineComboBox->setEnabled(c.cmdLine);
    {
        QPalette p = CmdLineComboBox->palette();
        // The colour is taken from the window's palette, not the box's own, whose Base an earlier
        // call may have replaced with the button colour.
        p.setColor(QPalette::Base, palette().color(c.cmdLine ? QPalette::Base : QPalette::Button));
        CmdLineComboBox->setPalette(p);
    }
    // A click toggles a checkable button by itself; the run state is shown by the other controls,
    // so the mark is taken off again.
    StopBtn->setChecked(false);
    StopBtn->setEnabled(c.stop);
    RunBtn->setChecked(false);
    RunBtn->setEnabled(c.run);
    RunBtn->update();
    switch (c.status) {
    case ssFileName:
        ScriptStatusBar->showMessage(ui::toQ(m_fileName));
        break;
    case ssEmpty:
        ScriptStatusBar->clearMessage();
        break;
    case ssOptimization:
        UpdateOptStatus();
        break;
    }
    SetCaption();
}

void TScriptForm::SetCaption()
{
    if (!m_doc) {
        setWindowTitle(QStringLiteral("Tools"));
        return;
    }
    setWindowTitle(ui::toQ(m_doc->m_title + " - " + (m_script_running ? "Script running..." : "Tools")));
}

void TScriptForm::CaptionTimerTimer()
{
    // Outside a run the title belongs to SetCaption.
    if (!m_script_running)
        return;
    const AnsiString name = m_doc ? m_doc->m_title + " - " : AnsiString();
    setWindowTitle(ui::toQ(name + (m_captionBlink ? "Script running..." : "")));
    m_captionBlink = !m_captionBlink;
}

void TScriptForm::NewPrefs()
{
    const QFont font = ui::TFontDialog::ToQFont(ScriptFont);
    ScriptMemo->setFont(font);
    ConsoleMemo->setFont(font);
}

bool TScriptForm::SerializeScript(CXMLNode* node)
{
    if (!node)
        return false;
    SerializeWin(node, this);
    return true;
}

void TScriptForm::PageControlChange()
{
    UpdateScriptButtons();
}

void TScriptForm::RunBtnClick()
{
    RunBtn->setChecked(false);
    // Nothing may start while a run is marked or its timer still ticks, as both would share the
    // same flags.
    if (m_script_running || RunTimer->isActive())
        return;
    // At most one of these is set below. From the script and console pages all three stay false,
    // which leaves an ordinary script run.
    m_sweepLoop = m_sweepList = m_optRun = false;
    switch (ActivePage()) {
    case spSweep:
        if (!m_doc)
            return;
        // The values typed on the page are passed to the document before the run starts.
        SweepToDoc();
        (SweepPageControl->currentWidget() == SweepLoopTabSheet ? m_sweepLoop : m_sweepList) = true;
        break;
    case spOptimization:
        if (!m_doc)
            return;
        OptimizationToDoc();
        m_optRun = true;
        break;
    default:
        break;
    }
    // A refused loop returns before the run is marked, so the timer stays off and the settings
    // view stays enabled.
    if (m_sweepLoop && !AcceptSweepValues())
        return;
    m_script_running = true;
    // Ticks arrive through the event loop, so the settings view is disabled before the first one
    // is handled.
    RunTimer->start();
    if (CSettingsView* settings = DocViews().Settings())
        settings->SetDisabled(true);
}

void TScriptForm::OpenBtnClick()
{
    OpenFileDialog.Filter = "Text (*.txt)|*.txt|All files (*.*)|*.*";
    if (!OpenFileDialog.Execute())
        return;
    // Switched before the file is read, so the script page is in front even when reading fails.
    PageControl->setCurrentWidget(ScriptTabSheet);
    const AnsiString name = OpenFileDialog.FileName;
    // Read apart first: a file that cannot be read keeps the script shown.
    TStringList lines;
    if (!LoadFromFile(&lines, name.c_str())) {
        Err("Open script", "Error: " + m_global_errstr);
        return;
    }
    ScriptMemo->setPlainText(ui::toQ(GetStringListText(&lines)));
    // Changed only after a good read, so the next save still offers the right name after a failed
    // open.
    m_fileName = name;
    ScriptStatusBar->showMessage(ui::toQ(m_fileName));
}

void TScriptForm::SaveBtnClick()
{
    SaveScriptDialog.FileName = m_fileName;
    if (!SaveScriptDialog.Execute())
        return;
    const AnsiString name = SaveScriptDialog.FileName;
    TStringList lines;
    SetStringListText(&lines, ui::fromQ(ScriptMemo->toPlainText()));
    AnsiString error;
    // Through a new file renamed over the old one: a failed write keeps it.
    if (!ReplaceFileData(name, GetStringListText(&lines).str(), error)) {
        Err("Save script", "Error: " + error);
        return;
    }
    // A failed write returns above and keeps the former name.
    m_fileName = name;
    ScriptStatusBar->showMessage(ui::toQ(m_fileName));
}

void TScriptForm::ClearBtnClick()
{
    switch (ActivePage()) {
    case spScript:
        if (!Ask("", "Do you want to clear script?"))
            return;
        ScriptMemo->clear();
        // Forgetting the name keeps the next save from offering the file of the cleared script.
        m_fileName = AnsiString();
        ScriptStatusBar->clearMessage();
        break;
    case spConsole:
        ConsoleMemo->clear();
        break;
    case spSweep:
        // Only the list tab has a text to clear; on the loop tab the button changes nothing.
        if (SweepPageControl->currentWidget() == SweepListTabSheet)
            SweepListMemo->clear();
        break;
    case spOptimization:
        if (!Ask("", "Do you want to clear table?"))
            return;
        for (int i = 0; i < kScriptOptRows; ++i)
            ClearOptRow(i);
        break;
    }
}

void TScriptForm::CheckBtnClick()
{
    // The compiled code goes into a local node that is dropped on return; only success or failure
    // is of interest.
    CXMLNode code("C");
    // Emptied first, so that the message shown cannot stem from an earlier failure.
    m_global_errstr = AnsiString();
    if (!CreateScriptCode(&code, ui::fromQ(ScriptMemo->toPlainText()))) {
        Err("Error", m_global_errstr);
        return;
    }
    Done("", "No errors found");
}

void TScriptForm::FontBtnClick()
{
    ui::TFontDialog dialog(this);
    dialog.Font = ScriptFont;
    // Apply changes the global font at once, so both memos show it while the dialog is still open.
    dialog.OnApply = [this, &dialog] {
        ScriptFont = dialog.Font;
        NewPrefs();
    };
    // Kept because Apply may already have replaced ScriptFont: cancelling must bring back the font
    // from before the dialog, and the last NewPrefs puts it into the memos.
    const ui::FontSpec before = ScriptFont;
    if (dialog.Execute())
        ScriptFont = dialog.Font;
    else
        ScriptFont = before;
    NewPrefs();
}

void TScriptForm::ScriptHelpExecute()
{
    // Starts with the general topic and narrows it by page, then by word, so each later step may
    // fail and still leave a topic to open.
    HelpContext = kScriptPagesHelp;
    AnsiString word;
    switch (ActivePage()) {
    case spScript:
        HelpContext = kScriptWordHelp;
        word = ScriptCaretWord(ScriptMemo);
        break;
    case spConsole:
        HelpContext = kScriptWordHelp;
        if (CmdLineComboBox->lineEdit()->hasFocus()) {
            const QLineEdit* edit = CmdLineComboBox->lineEdit();
            // With a selection the cursor may stand at its far end, so the start is used to find
            // the selected word.
            const int start = edit->hasSelectedText() ? edit->selectionStart() : edit->cursorPosition();
            word = LineHelpWord(CmdLineComboBox->currentText(), start);
        } else if (ConsoleMemo->hasFocus()) {
            word = ScriptCaretWord(ConsoleMemo);
        }
        break;
    default:
        break;
    }
    if (!word.IsEmpty()) {
        const int topic = GetHelpContext(word);
        // Zero or less means the word has no topic, and the page's topic set above stays.
        if (topic > 0)
            HelpContext = topic == kReturnTopic ? kScriptReturnTopic : topic;
    }
    // The help handler warns once when the help file is missing.
    ui::TForm::OpenHelp(HelpContext);
}

void TScriptForm::ConsoleOut(int delta, const AnsiString& text)
{
    if (!text.IsEmpty()) {
        // The text uses the indent from before delta, which counts for later lines: after a line
        // with delta 2, the next one starts two spaces in. A negative indent prints as none but is
        // kept, so opposite deltas still cancel out.
        const QString indent(std::max(0, m_consoleIndent), QLatin1Char(' '));
        ConsoleMemo->appendPlainText(indent + ui::toQ(text));
    }
    m_consoleIndent += delta;
}

void TScriptForm::ExecuteCommandLine()
{
    AnsiString line = ui::fromQ(CmdLineComboBox->currentText()).Trim();
    CmdLineComboBox->setEditText(QString());
    if (line.IsEmpty())
        return;
    // A whole, case-sensitive match: a repeated line moves to the top instead of appearing twice,
    // while lines that differ in case are both kept.
    const int old = CmdLineComboBox->findText(ui::toQ(line), Qt::MatchFixedString | Qt::MatchCaseSensitive);
    if (old >= 0)
        CmdLineComboBox->removeItem(old);
    CmdLineComboBox->insertItem(0, ui::toQ(line));
    // Removing an item or inserting into an empty box can make an item current and put its text in
    // the edit, so it is emptied once more.
    CmdLineComboBox->setEditText(QString());
    // Strings count from 1, so line[line.Length()] is the last character. Trimming after each step
    // also takes off separated semicolons: "a; ;" becomes "a;" and then "a". The history above
    // keeps the line as typed.
    while (!line.IsEmpty() && line[line.Length()] == ';') {
        line[line.Length()] = ' ';
        line = line.Trim();
    }
    CDocHost* host = DocHost();
    if (!host)
        return;
    // The prefix is compared without regard to case, so "zq9_getinfo" takes this way as well.
    if (line.SubString(1, 4).UpperCase() == "ZQ9_") {
        AnsiString reply;
        // An exception is turned into text of the same "-1," form as a refused command, so it is
        // printed where the reply would be.
        try {
            reply = host->ExecuteHTTPFunction(line);
        } catch (const std::runtime_error& e) {
            reply = AnsiString("-1,") + e.what();
        } catch (...) {
            reply = "-1,HTTP server error";
        }
        ConsoleOut(0, line);
        ConsoleOut(0, reply);
        return;
    }
    // Ordinary lines show line and result together. The text of a runtime_error goes to the
    // console; anything else thrown carries no known text and gets a message box.
    try {
        const AnsiString reply = host->ExecuteCommandLine(0, line);
        ConsoleOut(0, line + " :" + reply);
    } catch (const std::runtime_error& e) {
        ConsoleOut(0, line + " :Error");
        ConsoleOut(0, e.what());
    } catch (...) {
        Err("Console", "Error");
    }
}

void TScriptForm::CmdLineComboBoxSelect()
{
    QLineEdit* edit = CmdLineComboBox->lineEdit();
    // A line picked from the history is not run: the caret goes to its end so that it can be
    // edited, and Enter runs it.
    edit->deselect();
    edit->setCursorPosition(edit->text().size());
}

bool TScriptForm::event(QEvent* event)
{
    // As a tool window it shares the main window's shortcuts: F1 would be
    // ambiguous there and open nothing. Taken as a key, it reaches
    // keyPressEvent from whichever control has the focus.
    if (event->type() == QEvent::ShortcutOverride) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // Only plain F1 is claimed; with a modifier it stays open to shortcuts.
        if (key->key() == Qt::Key_F1 && key->modifiers() == Qt::NoModifier) {
            event->accept();
            return true;
        }
    }
    return ui::TForm::event(event);
}

void TScriptForm::keyPressEvent(QKeyEvent* event)
{
    // F1 asks for the word at the caret, not the window's topic.
    if (event->key() == Qt::Key_F1 && event->modifiers() == Qt::NoModifier) {
        ScriptHelpExecute();
        event->accept();
        return;
    }
    ui::TForm::keyPressEvent(event);
}

bool TScriptForm::eventFilter(QObject* watched, QEvent* event)
{
    // The filter sits on both the box and its line edit. Returning true ends the key here, so one
    // Enter cannot pass from the box to the edit and run the line twice.
    if ((watched == CmdLineComboBox || watched == CmdLineComboBox->lineEdit()) && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            ExecuteCommandLine();
            return true;
        }
        // Drops what was typed; the history stays.
        if (key == Qt::Key_Escape) {
            CmdLineComboBox->setEditText(QString());
            return true;
        }
    }
    return ui::TForm::eventFilter(watched, event);
}
