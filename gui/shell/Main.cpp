/*
 * Builds the main window and carries it from first show to shutdown, together with the list of
 * open documents. The constructor sets up the panel, menus, file dialogs, timers and program
 * paths; the rest of the start-up waits in FormShow, which the first show event queues. Closing
 * has two stages: FormCloseQuery asks the documents and may refuse, and only then does FormClose
 * save the preferences and quit. The destructor deletes the documents still listed. NewPrefs
 * passes changed preferences on to the documents and the tool windows.
 */
#include "Main.h"

#include "CallLog.h"
#include "DocForm.h"
#include "ElemWin.h"
#include "Cmp.h"
#include "Form.h"
#include "Guard.h"
#include "HelpWin.h"
#include "MenuMerger.h"
#include "GuiDoc.h"
#include "Globals.h"
#include "PaintBox.h"
#include "ProgramCursors.h"
#include "ProgramPaths.h"
#include "Script.h"
#include "Settings.h"
#include "QtText.h"
#include "Screens.h"
#include "TList.h"
#include "TStringList.h"
#include "Types.h"
#include "Utils.h"
#include "VarWin.h"
#include "WinSettings.h"
#include "WinViews.h"
#include "xml.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDate>
#include <QFrame>
#include <QHBoxLayout>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QTimer>
#include <QToolBar>

#include <cstdlib>
#include <ctime>

TMainForm* MainForm = nullptr;

namespace {

constexpr uint32_t kMdiColor = RGB(184, 215, 240);

// A width of 0 sets no fixed width, which leaves the box free to stretch with the row.
ui::TPaintBox* NavigationBox(QWidget* parent, const char* name, int width)
{
    auto* box = new ui::TPaintBox(parent);
    box->setObjectName(QString::fromLatin1(name));
    if (width > 0)
        box->setFixedWidth(width);
    // The same colour as kMdiColor, written as one number with red in the lowest byte: 184, 215,
    // 240 are B8, D7, F0 in hex.
    box->SetColor(0xF0D7B8);
    box->Clear();
    return box;
}

// The timer is returned stopped, belongs to parent, and keeps QTimer's repeating mode: once
// started it fires every ms milliseconds until it is stopped.
QTimer* OneShot(QObject* parent, const char* name, int ms)
{
    auto* timer = new QTimer(parent);
    timer->setObjectName(QString::fromLatin1(name));
    timer->setInterval(ms);
    return timer;
}

// Counts days with 30 December 1899 as day 0, so 1 January 1900 is day 2. The constructor hands
// over the function itself, not its result, so the date is read when it is asked for.
int DaysSince1899()
{
    return static_cast<int>(QDate(1899, 12, 30).daysTo(QDate::currentDate()));
}

}  // namespace

namespace {

// The documents and windows find the main window through this.
[[maybe_unused]] const bool s_hostSource = (SetDocHostSource([]() -> CDocHost* { return MainForm; }), true);

}  // namespace

void TMainForm::Focus()
{
    setFocus();
}

QIcon TMainForm::NavigationIcon(int kind) const
{
    return NBImageList.Icon(kind);
}

ui::TSavePictureDialog& TMainForm::PictureSaveDialog(int index)
{
    // The order fixes the meaning of index: 0 is BMP, 1 is JPG, 2 is PNG. The index is not
    // checked, so callers must stay within 0 to 2.
    ui::TSavePictureDialog* dialogs[] = {&SaveBmpDialog, &SaveJpgDialog, &SavePngDialog};
    return *dialogs[index];
}

TMainForm::TMainForm()
    : ui::TMainFormBase(QStringLiteral("MainForm"), QStringLiteral("ZQ9")),
      m_guiDocs(new TList),
      m_mruList(new TStringList),
      m_today(DaysSince1899),
      m_calls(std::make_unique<ui::CCallLog>())
{
    // The documents reach their windows through these views.
    InstallWinViews();
    std::srand(static_cast<unsigned>(std::time(nullptr)));
    setMinimumWidth(600);
    resize(m_winWidth, m_winHeight);

    MainPanel = new QFrame(this);
    MainPanel->setObjectName(QStringLiteral("MainPanel"));
    MainPanel->setFixedHeight(32);
    MainPanel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    auto* row = new QHBoxLayout(MainPanel);
    row->setContentsMargins(1, 1, 1, 1);
    row->setSpacing(0);
    MainToolBar = new QToolBar(MainPanel);
    MainToolBar->setObjectName(QStringLiteral("MainToolBar"));
    NavigationLeftPaintBox = NavigationBox(MainPanel, "NavigationLeftPaintBox", 20);
    NavigationPaintBox = NavigationBox(MainPanel, "NavigationPaintBox", 0);
    NavigationRightPaintBox = NavigationBox(MainPanel, "NavigationRightPaintBox", 20);
    // Sets the right box apart from the left one, which gets no Tag; a property never set reads as
    // 0 through toInt().
    NavigationRightPaintBox->setProperty("Tag", 1);
    row->addWidget(MainToolBar);
    row->addWidget(NavigationLeftPaintBox);
    // The only stretch factor in the row, so this box takes up the width that the toolbar and the
    // two 20-pixel boxes leave.
    row->addWidget(NavigationPaintBox, 1);
    row->addWidget(NavigationRightPaintBox);
    SetTopPanel(MainPanel);

    FileMenu = menuBar()->addMenu(QStringLiteral("&File"));
    ToolsMenu = menuBar()->addMenu(QStringLiteral("&Tools"));
    WindowMenu = menuBar()->addMenu(QStringLiteral("&Window"));
    HelpMenu = menuBar()->addMenu(QStringLiteral("&Help"));
    FileMenu->setObjectName(QStringLiteral("FileMenu"));
    ToolsMenu->setObjectName(QStringLiteral("ToolsMenu"));
    WindowMenu->setObjectName(QStringLiteral("WindowMenu"));
    HelpMenu->setObjectName(QStringLiteral("HelpMenu"));
    NavigationPopupMenu = new QMenu(this);
    NavigationPopupMenu->setObjectName(QStringLiteral("NavigationPopupMenu"));

    OpenFileDialog.Title = "Open schematic";
    OpenFileDialog.DefaultExt = "zq9";
    OpenFileDialog.Filter = "All schematic files (*.zq9,*.zq9~)|*.zq9;*.zq9~|zq9 schematic (*.zq9)|*.zq9|"
                            "zq9 backup (**.zq9~)|*.zq9~|All files (*.*)|*.*";
    OpenFileDialog.Options |= ui::ofPathMustExist | ui::ofFileMustExist;
    SaveDocDialog.Title = "Save schematic";
    SaveDocDialog.DefaultExt = "zq9";
    SaveDocDialog.Filter = "zq9 schematic files (*.zq9)|*.zq9|All files (*.*)|*.*";
    SaveDocDialog.Options |= ui::ofOverwritePrompt;
    ExportTableDialog.Title = "Export table";
    ExportTableDialog.DefaultExt = "csv";
    ExportTableDialog.Filter = "Comma Separated Values (*.csv)|*.csv|Text (*.txt)|*.txt|All files (*.*)|*.*";
    ExportTableDialog.Options |= ui::ofOverwritePrompt;
    // The import command sets the filter of its result set at each use.
    OpenImportTracesDialog.Title = "Import Data";
    OpenImportTracesDialog.DefaultExt = "csv";
    OpenImportTracesDialog.Options |= ui::ofAllowMultiSelect | ui::ofPathMustExist | ui::ofFileMustExist;
    const struct {
        ui::TSavePictureDialog* dialog;
        const char* ext;
        const char* filter;
    } pictures[] = {
        {&SaveBmpDialog, "*.bmp", "Bitmaps (*.bmp)|*.bmp|All files (*.*)|*.*"},
        {&SaveJpgDialog, "*.jpg", "JPEG Image File (*.jpg)|*.jpg|All files (*.*)|*.*"},
        {&SavePngDialog, "*.png", "PNG Image File (*.png)|*.png|All files (*.*)|*.*"},
    };
    for (const auto& p : pictures) {
        p.dialog->DefaultExt = p.ext;
        p.dialog->Filter = p.filter;
        p.dialog->Options |= ui::ofOverwritePrompt;
    }

    FirstTimeTimer = OneShot(this, "FirstTimeTimer", 100);
    CFTimer = OneShot(this, "CFTimer", 100);
    HTTPTimer = OneShot(this, "HTTPTimer", 10);
    ui::Connect(FirstTimeTimer, &QTimer::timeout, this, [this] { FirstTimeTimerTimer(); });
    ui::Connect(CFTimer, &QTimer::timeout, this, [this] { CFTimerTimer(); });
    ui::Connect(HTTPTimer, &QTimer::timeout, this, [this] { HTTPTimerTimer(); });

    // applicationDirPath() has no trailing slash, and the help path is appended directly: /opt/app
    // becomes /opt/app/ and then /opt/app/help/index.html. The application object must exist
    // before this window does.
    m_exeFilePath = ui::fromQ(QCoreApplication::applicationDirPath() + QLatin1Char('/'));
    m_hlpFileName = m_exeFilePath + "help/index.html";
    ui::TForm::SetHelpHandler([](int topic) { ShowHelp(topic); });
    const AnsiString folder = PreferencesFolder();
    m_prefFileName = folder + "/zq9.zqp";
    FillSinCos();
    RegisterProgramCursors();
    const TRect desktop = ui::VirtualDesktop();
    // The last two arguments are a width and a height, not a corner. With a second screen to the
    // left, left can be -1920 and right 1920, which gives a width of 3840.
    SetScreenLimits(desktop.left, desktop.top, desktop.right - desktop.left, desktop.bottom - desktop.top);
    global_preview = false;
    MdiArea()->setBackground(QColor(GetRValue(kMdiColor), GetGValue(kMdiColor), GetBValue(kMdiColor)));
    // The first argument is the program's own name, so only what follows it is kept.
    m_commandLine = QCoreApplication::arguments().mid(1);
    CreateActions();

    // Said once the window is up (a box here would run the event loop on a
    // half-made program).
    std::string reason;
    if (!MakePrivateFolder(folder, &reason))
        m_prefFolderError = "Cannot create folder:\n" + folder + "\n" + AnsiString(reason) +
                            "\n\nZQ9 runs with its default preferences and cannot save them.";
    CreateNavigation();
}

TMainForm::~TMainForm()
{
    // Documents normally go with their schematic windows; any left are
    // still ours, and their windows go with them.
    m_menuMerger.reset();
    while (m_guiDocs->Count() > 0) {
        auto* doc = static_cast<CGuiDoc*>(m_guiDocs->Items[m_guiDocs->Count() - 1]);
        // The entry goes before the document is deleted, so nothing its destructor calls can find
        // a half-destroyed document in the list. Count is read again on each pass, so the loop
        // also holds if a destructor removes further entries.
        m_guiDocs->Delete(m_guiDocs->Count() - 1);
        delete doc;
    }
    // The lists go only after the loop, since a document's destructor may still reach them through
    // the main window.
    delete m_guiDocs;
    delete m_mruList;
    delete m_lastDocs;
    if (m_logFile)
        std::fclose(m_logFile);
}

void TMainForm::showEvent(QShowEvent* event)
{
    ui::TMainFormBase::showEvent(event);
    if (m_shown)
        return;
    // Set before the call is queued, so a second show event arriving before the queue runs does
    // not start FormShow twice.
    m_shown = true;
    // After the window is up, so that the start-up's dialogs stand over it.
    QTimer::singleShot(0, this, [this] { ui::Guard([this] { FormShow(); }); });
}

void TMainForm::closeEvent(QCloseEvent* event)
{
    // Starts as false so that a query which fails before giving an answer leaves the window open.
    bool can_close = false;
    ui::Guard([&] { can_close = FormCloseQuery(); });
    if (!can_close) {
        event->ignore();
        return;
    }
    ui::Guard([this] { FormClose(); });
    event->accept();
}

// Floating documents are asked first, and one refusal returns before any docked window has been
// closed.
bool TMainForm::FormCloseQuery()
{
    for (int i = 0; i < m_guiDocs->Count(); ++i) {
        auto* doc = static_cast<CGuiDoc*>(m_guiDocs->Items[i]);
        if (doc->m_cirSettings->m_floating && !doc->GuiDocMainCloseQuery())
            return false;
    }
    // Docked schematic windows decide in their own close query.
    MdiArea()->closeAllSubWindows();
    // A docked window that refuses to close stays in the area's list, so a single one left makes
    // the answer false.
    return MdiArea()->subWindowList().isEmpty();
}

void TMainForm::FormClose()
{
    // The preferences file is written only if m_startupLoaded is set; a program closed earlier
    // leaves the stored file as it was.
    if (!m_exitByCommand && m_startupLoaded)
        SaveLoadPreferences(true, m_prefFileName, true, false);
    // The documents' floating windows agreed with the close query and go
    // with the main window: nothing keeps the program running.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (qobject_cast<ui::TDocForm*>(w))
            w->hide();
    QCoreApplication::quit();
}

void TMainForm::NewPrefs(bool flag)
{
    for (int i = 0; i < m_guiDocs->Count(); ++i)
        static_cast<CGuiDoc*>(m_guiDocs->Items[i])->NewPrefs(flag);
    // These four forms are used without a null check, so NewPrefs may run only after their entries
    // in ProgramForms have been created, not from this window's constructor.
    ElemWinForm->Update();
    VarWinForm->UpdateVarList();
    ScriptForm->NewPrefs();
    SettingsForm->CreateSettings(nullptr);
}
