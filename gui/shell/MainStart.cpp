// The main window's start-up: the first showing, the command line and the
// two one-shot timers that finish it.

#include "Main.h"

#include "About.h"
#include "CF.h"
#include "Calc.h"
#include "CallLog.h"
#include "CirWin.h"
#include "CommandLine.h"
#include "CustomError.h"
#include "EditPreferences.h"
#include "Event.h"
#include "ElemWin.h"
#include "FileName.h"
#include "Globals.h"
#include "Doc.h"
#include "GuiDoc.h"
#include "HTTPServer.h"
#include "Modal.h"
#include "Newsletter.h"
#include "Preferences.h"
#include "QtText.h"
#include "Scope.h"
#include "Screens.h"
#include "Script.h"
#include "Settings.h"
#include "StartUp.h"
#include "Subscribe.h"
#include "TStringList.h"
#include "TranThread.h"
#include "Utils.h"
#include "WinSettings.h"
#include "globals.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QEventLoop>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <climits>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <system_error>

void TMainForm::FormShow()
{
    setWindowTitle(QStringLiteral("ZQ9"));
    // Before the splash, which would stand over it.
    if (!m_prefFolderError.IsEmpty())
        Err("Preferences", m_prefFolderError);
    AboutForm->ShowSplash();
    SetDefaultPreferences(0, 0);
    SetDefaultPreferences(1, 0);
    SetDefaultPreferences(2, 1);
    SettingsForm->InitSettings(nullptr, nullptr, nullptr);
    m_prefVersion = AnsiString();

    m_prefReadError = AnsiString();
    const bool ok = SaveLoadPreferences(false, m_prefFileName, true, true);
    // Without a folder the first-run questions would come back every start.
    m_prefLoadFailed = !ok && m_prefFolderError.IsEmpty();
    if (!m_prefReadError.IsEmpty())
        KeepUnreadablePreferences();
    if (AppRuns < INT_MAX)
        ++AppRuns;
    m_startupLoaded = true;
    if (ok) {
        const int today = m_today();
        L = static_cast<long long>(AppLastUpdate) + 7 < today;
        if (L) {
            AppLastUpdate = today;
            SaveLoadPreferences(true, m_prefFileName, true, false);
        }
    } else {
        // Also the size it has when it is not maximised, or where nothing
        // maximises it.
        PlaceFirstStart();
        setWindowState(windowState() | Qt::WindowMaximized);
    }

    CreateNavigationBar(false);
    DrawNavigationBar();
    if (!RegisterFileTypes() && ok && L && AppShowRegistry)
        ShowRegistryWarning();
    if (L && AppShowSubscribe)
        ShowSubscribePrompt();
    AboutForm->StartCloseTimer();
    UpdateMRU();
    ProcessCommandLine(m_commandLine);
    if (!m_activeGuiDoc && AppOnStart < 2)
        OpenLast();
    ElemWinForm->Update();
    FirstTimeTimer->start();
}

void TMainForm::PlaceFirstStart()
{
    const TRect work = ui::MonitorWorkArea(ui::MonitorOf(this));
    const int w = work.right - work.left, h = work.bottom - work.top;
    if (w <= 0 || h <= 0)
        return;
    // The frame a window manager adds stays inside the work area too.
    const QRect frame = frameGeometry(), inner = geometry();
    const int fw = std::max(0, frame.width() - inner.width()), fh = std::max(0, frame.height() - inner.height());
    const int width = std::max(w * 19 / 20 - fw, minimumWidth()), height = h * 19 / 20 - fh;
    setGeometry(work.left + (w - width - fw) / 2 + (inner.left() - frame.left()),
                work.top + (h - height - fh) / 2 + (inner.top() - frame.top()), width, height);
}

void TMainForm::ShowRegistryWarning()
{
    const AnsiString folder = ui::fromQ(UserDataFolder());
    CustomErrorForm->setWindowTitle(QStringLiteral("ZQ9"));
    CustomErrorForm->CustomErrorMemo->setPlainText(
        ui::toQ("Cannot update ZQ9 file types and icons.\nCheck that the folder " + folder + " can be written."));
    CustomErrorForm->CustomErrorMemo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    CustomErrorForm->DoNotShowCheckBox->setChecked(false);
    CustomErrorForm->DoNotShowCheckBox->setVisible(true);
    CustomErrorForm->ShowModal();
    AppShowRegistry = !CustomErrorForm->DoNotShowCheckBox->isChecked();
    CustomErrorForm->DoNotShowCheckBox->setVisible(false);
    CustomErrorForm->CustomErrorMemo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
}

void TMainForm::ShowSubscribePrompt()
{
    // Nothing is asked or sent while no service is named.
    if (AppServiceAddress.IsEmpty())
        return;
    const bool ok = SubscribeForm->ShowModal() == ui::mrOk;
    AppShowSubscribe = !SubscribeForm->DoNotShowCheckBox->isChecked();
    // An address goes out only when the user confirmed it with OK.
    const AnsiString email = ui::fromQ(SubscribeForm->EmailEdit->text()).Trim();
    if (ok && !email.IsEmpty()) {
        SendSubscribeRequest(AppServiceAddress, email);
        AppShowSubscribe = false;
    }
}

void TMainForm::ProcessCommandLine(const QStringList& args)
{
    for (const QString& a : args) {
        // The name as the system has it, also where it is not text.
        const AnsiString arg = ui::FileNameFromQ(a);
        // Only regular files are read: a device or a pipe would block or
        // never end, and a folder holds nothing to open.
        if (FileExists(arg.c_str()) && !ui::IsRegularFile(arg)) {
            AboutForm->CloseSplash();
            Err("Open", arg + " : not a regular file");
            continue;
        }
        switch (ClassifyArgument(arg)) {
        case TArgKind::Http:
            HTTPServerForm->PortEdit->setText(QString::number(HTTPPort));
            HTTPServerForm->StartBtnClick(this);
            break;
        case TArgKind::Scope:
            ScopeForm->show();
            break;
        case TArgKind::Schematic:
            OpenGuiDocMain(arg, false);
            break;
        case TArgKind::TranData:
            OpenRunData(false, arg);
            break;
        case TArgKind::FreqData:
            OpenRunData(true, arg);
            break;
        case TArgKind::Preferences:
            SaveLoadPreferences(false, arg, true, true);
            break;
        case TArgKind::Script:
            OpenScript(arg);
            break;
        case TArgKind::Ignore:
            break;
        }
    }
}

void TMainForm::OpenScript(const AnsiString& file_name)
{
    AboutForm->CloseSplash();
    if (!FileExists(file_name.c_str())) {
        Err("Open script", "File does not exist:\n" + file_name);
        return;
    }
    TStringList lines;
    if (!LoadFromFile(&lines, file_name.c_str())) {
        Err("Open script", "Error: " + m_global_errstr);
        return;
    }
    ScriptForm->ScriptMemo->setPlainText(ui::toQ(GetStringListText(&lines)));
    ScriptForm->m_fileName = file_name;
    ScriptForm->m_runOnShow = true;
    ScriptForm->show();
}

void TMainForm::OpenRunData(bool freq, const AnsiString& file_name)
{
    // The run data goes into the new document's transient or AC store.
    if (!CreateNewDoc())
        return;
    m_calls->Record(std::string(freq ? "OpenTraces freq " : "OpenTraces tran ") + file_name.str());
    if (m_activeGuiDoc)
        m_activeGuiDoc->OpenTraces(freq ? m_activeGuiDoc->m_doc->m_freq : m_activeGuiDoc->m_doc->m_tran, file_name);
}

// The file that could not be read goes aside before a new one is written
// over it.
void TMainForm::KeepUnreadablePreferences()
{
    const AnsiString bad = m_prefFileName + ".bad";
    std::error_code error;
    std::filesystem::rename(m_prefFileName.str(), bad.str(), error);
    if (error)
        m_prefReadError += "\nIt could not be kept as " + bad + ": " + AnsiString(error.message());
    else
        m_prefReadError += "\nIt is kept as " + bad + ".";
    StartUpForm->m_readError = m_prefReadError;
}

void TMainForm::FirstTimeTimerTimer()
{
    if (!FirstTimeTimer->isActive())
        return;
    FirstTimeTimer->stop();
    if (!m_activeGuiDoc && !(AppOnStart & 1))
        FileNewDoc();
    if (m_prefLoadFailed && GetGuiDocCount() > 0) {
        TileDocWindows(GetGuiDoc(0));
        if (TCirWinForm* cir = GetGuiDoc(0)->m_cirWin)
            cir->RefitReadSheets();
    }
    if (m_prefLoadFailed) {
        StartUpForm->m_firstRun = true;
        int r = StartUpForm->ShowModal();
        while (r == ui::mrOther) {
            r = EditPreferencesForm->ShowModal();
            if (r != ui::mrOther)
                break;
            StartUpForm->m_firstRun = true;
            r = StartUpForm->ShowModal();
        }
    }
    CFTimer->start();
}

void TMainForm::CFTimerTimer()
{
    if (!CFTimer->isActive())
        return;
    CFTimer->stop();
    CF->Execute(true);
    ScopeForm->m_used = false;
}

// ---- waits of script statements and the remote AC stop --------------------------------

CGuiDoc* TMainForm::GuiDocOfHandle(int docHandle) const
{
    for (int i = 0; i < GetGuiDocCount(); ++i) {
        CGuiDoc* doc = GetGuiDoc(i);
        if (doc && doc->m_doc && doc->m_doc->m_handle == docHandle)
            return doc;
    }
    return nullptr;
}

namespace {

// The longest a wait sleeps before it looks again, when nothing wakes it.
constexpr int kWaitTickMs = 100;

// Handles what is pending, else sleeps until an event arrives (a run
// thread's notices post one) or the tick fires after ms.
void WaitPass(QTimer& tick, int ms)
{
    tick.start(std::max(1, std::min(ms, kWaitTickMs)));
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

[[noreturn]] void WaitFails(const char* text)
{
    throw std::runtime_error(text);
}

}  // namespace

void TMainForm::WaitForReady(int what, int docHandle)
{
    int handle = docHandle;
    if (what < 0 && handle < 0 && m_activeGuiDoc)
        handle = m_activeGuiDoc->m_doc->m_handle;
    QTimer tick;
    tick.setSingleShot(true);
    // Looked up again after every pass: a nested command may close it.
    const auto waited = [&]() -> CGuiDoc* {
        CGuiDoc* doc = GuiDocOfHandle(handle);
        if (!doc)
            WaitFails("No active document");
        return doc;
    };
    const auto stopCheck = [&] {
        if (!ScriptForm || !ScriptForm->StopBtn->isChecked())
            return;
        CGuiDoc* doc = what < 0 ? GuiDocOfHandle(handle) : nullptr;
        if (!doc)
            doc = m_activeGuiDoc;
        if (doc) {
            doc->StopTran(true);
            if (doc->IsFreqRunning())
                doc->StopFreq();
        }
        WaitFails("");
    };
    const auto endOfRun = [](CGuiDoc* doc) {
        if (const char* error = doc->m_doc->m_calc->GetError())
            WaitFails(error);
    };

    QCoreApplication::processEvents();
    stopCheck();
    if (what >= 0) {
        using clock = std::chrono::steady_clock;
        const long long steps = (static_cast<long long>(what) + kWaitTickMs - 1) / kWaitTickMs;
        const clock::time_point end = clock::now() + std::chrono::milliseconds(steps * kWaitTickMs);
        for (;;) {
            const auto left = std::chrono::ceil<std::chrono::milliseconds>(end - clock::now()).count();
            if (left <= 0)
                return;
            WaitPass(tick, static_cast<int>(std::min<long long>(left, kWaitTickMs)));
            stopCheck();
        }
    }
    for (;;) {
        CGuiDoc* doc = waited();
        if (what == -1) {
            if (doc->m_notifyEvent->IsSet())
                doc->m_notifyEvent->ResetEvent();
            // Ended once its last calls to this thread are done, so that the
            // next statement finds the run stopped.
            const CTranThread* thread = doc->m_tranThread;
            if (!thread || thread->Finished()) {
                if (doc->m_finishedEvent->IsSet()) {
                    doc->m_finishedEvent->ResetEvent();
                    endOfRun(doc);
                }
                return;
            }
            // A paused run counts as ended: the script goes on after its
            // pause condition fired. One that is ending has its last calls
            // to come.
            if (!doc->m_finishedEvent->IsSet() && !doc->IsSimRunning(-1))
                return;
        } else if (doc->m_finishedEvent->IsSet()) {
            doc->m_finishedEvent->ResetEvent();
            endOfRun(doc);
            return;
        } else if (!doc->IsFreqRunning()) {
            // Ended without its notice (never started, or stopped for
            // another caller): nothing more will come.
            endOfRun(doc);
            return;
        }
        WaitPass(tick, kWaitTickMs);
        stopCheck();
    }
}

void TMainForm::ArmStopAC(int docHandle)
{
    m_stopACHandle = docHandle;
    HTTPTimer->start();
}

void TMainForm::HTTPTimerTimer()
{
    HTTPTimer->stop();
    const int handle = m_stopACHandle;
    m_stopACHandle = -1;
    // The document the request named, not whichever is active now.
    if (CGuiDoc* doc = GuiDocOfHandle(handle))
        doc->ACStop(true);
}
