/*
 * Drives the main window through its life, from start-up and command line to preferences and
 * close, and checks the globals, windows and call logs left behind. Each test body runs inside
 * WithProgram. It installs its hooks and modal answers first and then calls StartUp, because the
 * start-up reads them while its timers run. LoadSucceeds replaces the preferences load with a
 * function that sets globals, so a test can pose as any stored file. Modal handlers answer dialogs
 * and note what was asked, while counters such as HttpRequestsSent are compared before and after,
 * since only the difference matters.
 */
#include "GuiTest.h"
#include "LoopbackServer.h"

#include "About.h"
#include "CF.h"
#include "CallLog.h"
#include "CirWin.h"
#include "CustomError.h"
#include "EditPreferences.h"
#include "ElemWin.h"
#include "Entry.h"
#include "Forms.h"
#include "Action.h"
#include "Globals.h"
#include "GuiDoc.h"
#include "GuiTran.h"
#include "WinSettings.h"
#include "HTTPServer.h"
#include "HttpClient.h"
#include "Main.h"
#include "PaintBox.h"
#include "Preferences.h"
#include "QtText.h"
#include "Scope.h"
#include "Script.h"
#include "Settings.h"
#include "StartUp.h"
#include "Subscribe.h"
#include "TList.h"
#include "VarWin.h"
#include "Doc.h"
#include "globalsCipher.h"
#include "xml.h"

#include <QByteArray>
#include <QCheckBox>
#include <QFile>
#include <QFrame>
#include <QLineEdit>
#include <QMdiArea>
#include <QTcpServer>
#include <QToolButton>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPointer>
#include <QScreen>
#include <QPlainTextEdit>
#include <QTimer>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <dlfcn.h>
#include <sys/stat.h>

// Named, so that its helpers cannot meet another file's in a combined build.
namespace main_test {

// Tests return this from m_today and give AppLastUpdate as an offset from it, so their results do
// not depend on the day they run.
constexpr int kToday = 46000;

using guitest::WithProgram;

// Runs the start-up and waits for both timers.
void StartUp()
{
    // A failed ASSERT here leaves only this helper: the calling test records the failure but
    // carries on with its next line.
    ASSERT_TRUE(QTest::qWaitFor([] { return MainForm->m_startupLoaded; }, 2000));
    // The address is cleared after the first wait because the load may set one; cleared any
    // earlier, it would be overwritten by the load.
    AppServiceAddress = ""; ASSERT_TRUE(QTest::qWaitFor([] { return CF->m_notify; }, 2000));  // no update check
}

// A load that succeeds and applies what the file would set.
void LoadSucceeds(const std::function<void()>& apply)
{
    // The hook copies apply, but whatever apply captured by reference must live until the start-up
    // is over. Saves also get true without being written, so a test can count them in the call
    // log.
    MainForm->m_saveLoadHook = [apply](bool save, const AnsiString&, bool, bool) {
        // An empty function is allowed: LoadSucceeds(nullptr) gives a load that succeeds and
        // changes nothing.
        if (!save && apply)
            apply();
        return true;
    };
}

// Compares whole entries, so the expected call must be spelled with all its arguments; an entry
// that merely starts the same adds 0.
int Count(const ui::CCallLog& log, const std::string& call)
{
    int n = 0;
    for (const std::string& c : log.Calls())
        n += c == call;
    return n;
}

// Sets no load hook, unlike the tests that use LoadSucceeds, and expects the load to fail and the
// first-run windows to follow.
TEST(MainStartUp, FirstStartWithoutPreferences)
{
    WithProgram([] {
        guitest::ModalRecorder unused;
        std::vector<std::string> shown;
        // Counts the answers of StartUpForm: the first two give mrOther and the third mrOk. With
        // EditPreferencesForm giving mrOther in between, that makes three guides and two
        // preference windows, the five names expected below.
        int wizard = 0;
        ui::ScopedModalHandler answers([&](const ui::ModalRequest& r) {
            shown.push_back(r.widget->objectName().toStdString());
            // Wizard and preferences alternate while either answers 4.
            if (r.widget == StartUpForm)
                return ++wizard < 3 ? ui::mrOther : ui::mrOk;
            return ui::mrOther;
        });
        // Set to true beforehand so that the false expected at the end proves the start-up reset
        // it.
        ScopeForm->m_used = true;
        // Registration fails, yet the expected list of windows has no CustomErrorForm: a first
        // start must not raise that warning.
        MainForm->m_registerHook = [] { return false; };
        const int sent = ui::HttpRequestsSent();
        StartUp();
        EXPECT_TRUE(MainForm->m_prefLoadFailed);
        EXPECT_TRUE(MainForm->windowState() & Qt::WindowMaximized);
        // Most of the screen, also where nothing maximises the window.
        const QRect work = MainForm->screen()->availableGeometry();
        // Both the current rectangle and the one used after un-maximising are checked, since a
        // good maximised size can hide a bad normal one.
        for (const QRect& r : {MainForm->geometry(), MainForm->normalGeometry()}) {
            EXPECT_TRUE(work.contains(r)) << r.x() << "," << r.y() << " " << r.width() << "x" << r.height();
            // At least 80 percent of the work area, in whole numbers: a 1000 by 800 area needs
            // 640000 of its 800000 pixels.
            EXPECT_GE(r.width() * r.height(), work.width() * work.height() * 8 / 10);
        }
        EXPECT_EQ(MainForm->windowTitle(), "ZQ9");
        EXPECT_TRUE(L);
        EXPECT_EQ(shown, (std::vector<std::string>{"StartUpForm", "EditPreferencesForm", "StartUpForm",
                                                   "EditPreferencesForm", "StartUpForm"}));
        EXPECT_TRUE(StartUpForm->m_firstRun);
        // An ASSERT rather than an EXPECT, because the lines below index document 0.
        ASSERT_EQ(MainForm->GetGuiDocCount(), 1);
        EXPECT_TRUE(MainForm->GetGuiDoc(0)->m_doc->m_doc_file.IsEmpty());
        // Its schematic window takes the whole area.
        TCirWinForm* cir = MainForm->GetGuiDoc(0)->m_cirWin;
        ASSERT_TRUE(cir && cir->SubWindow());
        EXPECT_EQ(cir->SubWindow()->geometry(), MainForm->MdiArea()->viewport()->rect());
        EXPECT_FALSE(ScopeForm->m_used);
        EXPECT_EQ(ui::HttpRequestsSent(), sent);
    });
}

// The check falls due when more than seven days have passed: 8 days ago gives true and one save,
// exactly 7 days ago gives false and none.
TEST(MainStartUp, TheWeeklyCheck)
{
    const struct {
        int last;        // AppLastUpdate in the file
        bool weekly;     // L afterwards
        int saves;       // saves during the start-up
    } cases[] = {{kToday - 8, true, 1}, {kToday - 7, false, 0}, {kToday, false, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.last);
        WithProgram([&] {
            // Starts as true in every case, so the false expected for 7 and 0 days must come from
            // the start-up itself.
            L = true;
            MainForm->m_today = [] { return kToday; };
            LoadSucceeds([&] {
                // Only a due check moves this date to kToday; otherwise the loaded value must
                // survive. AppRuns goes from 5 to 6 either way.
                AppLastUpdate = c.last;
                AppRuns = 5;
            });
            StartUp();
            EXPECT_EQ(L, c.weekly);
            EXPECT_EQ(AppLastUpdate, c.weekly ? kToday : c.last);
            EXPECT_EQ(AppRuns, 6);
            EXPECT_EQ(Count(*MainForm->m_calls, "save " + m_prefFileName.str() + " windows"), c.saves);
            EXPECT_FALSE(MainForm->windowState() & Qt::WindowMaximized);
            // A loaded file: no wizard, and no new document when bit 0 of
            // AppOnStart is set.
            EXPECT_FALSE(MainForm->GetGuiDocCount() > 0 && (AppOnStart & 1));
        });
    }
}

TEST(MainStartUp, OpenLastRunsForOnStartZeroAndOne)
{
    for (int on_start : {0, 1, 2, 3}) {
        WithProgram([&] {
            // Later compared as text with the name the document holds, so links and dots in the
            // path are resolved first.
            const std::string last = std::filesystem::canonical(guitest::Fixture("gui/every_node.zq9"));
            LoadSucceeds([&] {
                AppOnStart = on_start;
                // Built inside the hook so the list appears during the load, as it would from a
                // file. The second entry names a missing file to show that it adds no document.
                MainForm->m_lastDocs = new CXMLNode("LastDocs");
                MainForm->m_lastDocs->CreateNode("Doc")->CreateData(last.c_str());
                MainForm->m_lastDocs->CreateNode("Doc")->CreateData("/nonexistent/gone.zq9");
            });
            StartUp();
            // StartUp waits for two flags only; the documents are counted once this timer has
            // stopped as well.
            ASSERT_TRUE(QTest::qWaitFor([] { return !MainForm->FirstTimeTimer->isActive(); }, 2000));
            // The last documents come back for 0 and 1, a new one for 0 and 2;
            // a file that went meanwhile is passed over without a word.
            std::vector<std::string> open;
            for (int i = 0; i < MainForm->GetGuiDocCount(); ++i)
                open.push_back(MainForm->GetGuiDoc(i)->m_doc->m_doc_file.str());
            // By value: 0 and 1 give just the reopened file, 2 gives one document with an empty
            // file name, 3 gives none. So a reopened file takes the place of the new document that
            // 0 would otherwise bring.
            std::vector<std::string> expected;
            if (on_start < 2)
                expected.push_back(last);
            else if (!(on_start & 1))
                expected.push_back("");
            EXPECT_EQ(open, expected) << on_start;
            // At most once a run.
            EXPECT_EQ(MainForm->m_lastDocs == nullptr, on_start < 2) << on_start;
        });
    }
}

TEST(MainStartUp, TheRegistryWarningOnceAWeek)
{
    WithProgram([] {
        L = true;
        MainForm->m_today = [] { return kToday; };
        LoadSucceeds([] {
            // 30 days is past the seven-day limit, so the weekly check is due and the warning may
            // appear.
            AppLastUpdate = kToday - 30;
            AppShowRegistry = true;
        });
        MainForm->m_registerHook = [] { return false; };
        QString text;
        bool check_box_shown = false;
        int boxes = 0;
        // Reads the form while it is open, because the start-up hides the check box again
        // afterwards. Ticking the box is what must turn AppShowRegistry off.
        ui::ScopedModalHandler answer([&](const ui::ModalRequest& r) {
            ++boxes;
            EXPECT_EQ(r.widget, CustomErrorForm);
            text = CustomErrorForm->CustomErrorMemo->toPlainText();
            // isHidden tells whether the box itself was hidden, while isVisible would also be
            // false whenever its window is not on screen.
            check_box_shown = !CustomErrorForm->DoNotShowCheckBox->isHidden();
            CustomErrorForm->DoNotShowCheckBox->setChecked(true);
            return ui::mrOk;
        });
        StartUp();
        EXPECT_EQ(boxes, 1);
        EXPECT_EQ(CustomErrorForm->windowTitle(), "ZQ9");
        const QString data = QString::fromLocal8Bit(std::getenv("XDG_DATA_HOME"));
        EXPECT_EQ(text, "Cannot update ZQ9 file types and icons.\nCheck that the folder " + data + " can be written.");
        EXPECT_TRUE(check_box_shown);
        EXPECT_FALSE(AppShowRegistry);
        // The check box must be hidden again, so that a later message in the same form does not
        // offer it.
        EXPECT_TRUE(CustomErrorForm->DoNotShowCheckBox->isHidden());
    });
}

TEST(MainStartUp, TheNewsletterPromptNeedsAServiceAddress)
{
    // Without an address there is no prompt, so AppShowSubscribe stays true; with one there is a
    // single prompt, and its ticked box turns the setting off.
    for (bool address : {false, true}) {
        WithProgram([&] {
            L = true;
            LoadSucceeds([&] {
                AppShowSubscribe = true;
                // A loopback address, so a request sent by mistake would stay on this machine and
                // still show in the counter.
                AppServiceAddress = address ? "http://127.0.0.1:9" : "";
            });
            int prompts = 0;
            ui::ScopedModalHandler answer([&](const ui::ModalRequest& r) {
                prompts += r.widget == SubscribeForm;
                SubscribeForm->DoNotShowCheckBox->setChecked(true);
                return ui::mrOk;
            });
            const int sent = ui::HttpRequestsSent();
            StartUp();
            EXPECT_EQ(prompts, address ? 1 : 0);
            EXPECT_EQ(AppShowSubscribe, !address);
            EXPECT_EQ(ui::HttpRequestsSent(), sent);  // no e-mail typed
        });
    }
}

TEST(MainStartUp, AnEmailTypedAtThePromptSendsOneRequest)
{
    WithProgram([] {
        // Declared before the hooks and outliving them, so the address it gives out stays
        // reachable until the request has arrived.
        guitest::LoopbackServer server;
        ASSERT_TRUE(server.Listening());
        L = true;
        const AnsiString address = ui::fromQ(server.Base());
        LoadSucceeds([&] {
            AppShowSubscribe = true;
            AppServiceAddress = address;
        });
        const int sent = ui::HttpRequestsSent();
        ui::ScopedModalHandler answer([](const ui::ModalRequest& r) {
            EXPECT_EQ(r.widget, SubscribeForm);
            // The check box is left alone here: accepting the prompt with an e-mail typed must be
            // enough to turn AppShowSubscribe off.
            SubscribeForm->EmailEdit->setText("ann@example.org");
            return ui::mrOk;
        });
        StartUp();
        EXPECT_FALSE(AppShowSubscribe);
        // The request travels through the event loop after StartUp returns, so the target can be
        // read only once the server has seen it.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !server.Targets().empty(); }, 5000));
        EXPECT_EQ(ui::HttpRequestsSent(), sent + 1);
        EXPECT_EQ(server.Targets()[0].toStdString(), "/subscribe?key=" + str_to_hex("1 3.0.1.1 ann@example.org").str());
    });
}

TEST(MainStartUp, ACancelledPromptSendsNothing)
{
    WithProgram([] {
        L = true;
        LoadSucceeds([] {
            AppShowSubscribe = true;
            AppServiceAddress = "http://127.0.0.1:9";
        });
        const int sent = ui::HttpRequestsSent();
        ui::ScopedModalHandler answer([](const ui::ModalRequest&) {
            // An e-mail is typed before cancelling to show that the answer decides, not the
            // content of the field. The setting stays on.
            SubscribeForm->EmailEdit->setText("ann@example.org");
            return ui::mrCancel;
        });
        StartUp();
        EXPECT_EQ(ui::HttpRequestsSent(), sent);
        EXPECT_TRUE(AppShowSubscribe);
    });
}

TEST(MainCommandLine, EachArgumentInTurn)
{
    WithProgram([] {
        const std::string dir = std::getenv("HOME");
        const std::string script = dir + "/run.txt";
        // The temporary stream is destroyed at the end of this statement, which flushes and closes
        // the file before the program reads it.
        std::ofstream(script) << "print(1);\n";
        // A folder with a script's extension: the name alone would pass, so the kind of file has
        // to be checked as well.
        std::filesystem::create_directory(dir + "/folder.txt");
        guitest::ModalRecorder boxes;
        // The switch starts a real link: on a port no one holds.
        guitest::Keep<int> port(HTTPPort);
        {
            // Port 0 lets the system pick a free port. The inner scope then closes the probe,
            // since the server could not listen on a port still held.
            QTcpServer probe;
            ASSERT_TRUE(probe.listen(QHostAddress::LocalHost, 0));
            HTTPPort = probe.serverPort();
        }
        // Extensions decide the route. a.ZQ9 is treated like .zq9, but p.ZQP causes no load, as
        // one load alone is expected. /http/x.zq9 is a schematic despite its path, and -other and
        // notes bring neither a call nor a box.
        MainForm->ProcessCommandLine({"-HTTPX", "-Scope", "/home/u/a.zq9", "a.ZQ9", "/http/x.zq9", "x.zqt",
                                      "p.zqp", "p.ZQP", QString::fromStdString(script), "missing.txt",
                                      QString::fromStdString(dir + "/folder.txt"), "-other", "notes"});
        EXPECT_EQ(HTTPServerForm->PortEdit->text(), QString::number(HTTPPort));
        EXPECT_TRUE(HTTPServerForm->Running());
        EXPECT_FALSE(HTTPServerForm->isVisible());
        HTTPServerForm->StartBtnClick(nullptr);
        EXPECT_TRUE(ScopeForm->isVisible());
        std::vector<std::string> calls;
        // rfind with position 0 matches only at the start of the entry, so this keeps the calls
        // that begin with either word, in order.
        for (const std::string& call : MainForm->m_calls->Calls())
            if (call.rfind("OpenTraces", 0) == 0 || call.rfind("load", 0) == 0)
                calls.push_back(call);
        EXPECT_EQ(calls, (std::vector<std::string>{"OpenTraces tran x.zqt", "load p.zqp windows report"}));
        // None of the three missing schematics may leave a document behind.
        EXPECT_EQ(MainForm->m_guiDocs->Count(), 1);
        EXPECT_EQ(ScriptForm->ScriptMemo->toPlainText(), "print(1);\n");
        EXPECT_EQ(ScriptForm->m_fileName.str(), script);
        EXPECT_TRUE(ScriptForm->m_runOnShow);
        EXPECT_TRUE(ScriptForm->isVisible());
        // The script runs at once; the buttons count as busy until it ends.
        EXPECT_TRUE(m_script_running);
        EXPECT_FALSE(ScriptForm->OpenBtn->isEnabled());
        // The script runs while events are processed, so the console and the buttons are checked
        // only after the flag has dropped.
        EXPECT_TRUE(QTest::qWaitFor([] { return !m_script_running; }, 10000));
        EXPECT_FALSE(ScriptForm->m_runOnShow);
        EXPECT_EQ(ScriptForm->ConsoleMemo->toPlainText().split('\n').value(0), "<Script started>");
        // The language has no print: the run ends on its message.
        EXPECT_TRUE(ScriptForm->ConsoleMemo->toPlainText().endsWith("print\n<Script terminated>"))
            << ScriptForm->ConsoleMemo->toPlainText().toStdString();
        EXPECT_FALSE(ScriptForm->StopBtn->isEnabled());
        // The schematics named there do not exist.
        ASSERT_EQ(boxes.Shown().size(), 6u);
        // A relative name is taken in the current folder.
        const std::string relative = (std::filesystem::current_path() / "a.ZQ9").string();
        // In the order of the arguments. The absolute names come back unchanged and only the
        // relative one is completed.
        const QString missing[] = {"/home/u/a.zq9", QString::fromStdString(relative), "/http/x.zq9"};
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(boxes.Shown()[i].caption, "Open");
            EXPECT_EQ(boxes.Shown()[i].text, QString("File not found:\n") + missing[i]);
        }
        // Nor does the run-data file.
        EXPECT_EQ(boxes.Shown()[3].caption, "Open");
        EXPECT_EQ(boxes.Shown()[3].text, "Can't open the file, or wrong file format:\nx.zqt");
        EXPECT_EQ(boxes.Shown()[4].caption, "Open script");
        // Unlike the schematic, a missing script is reported by the name as typed, without the
        // current folder.
        EXPECT_EQ(boxes.Shown()[4].text, "File does not exist:\nmissing.txt");
        // A folder is no script file.
        EXPECT_EQ(boxes.Shown()[5].caption, "Open");
        EXPECT_EQ(boxes.Shown()[5].text.toStdString(), dir + "/folder.txt : not a regular file");
        EXPECT_TRUE(AboutForm->m_calls.Has("CloseSplash"));
    });
}

TEST(MainCommandLine, ASpecialFileGetsTheLibrarysRefusal)
{
    WithProgram([] {
        guitest::TempFile tmp("x");
        const std::string pipe = tmp.folder + "/pipe.zq9";
        // Opening a pipe for reading blocks until someone writes to it, so the program must check
        // the kind of file before it opens it, or this test would hang.
        ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
        const std::string folder = tmp.folder + "/data.zqt";
        std::filesystem::create_directory(folder);
        // A plain file of no known kind and a name of nothing stay unread.
        const std::string notes = tmp.folder + "/notes";
        guitest::WriteAll(notes, "x");
        const int docs = MainForm->m_guiDocs->Count();
        guitest::ModalRecorder boxes;
        MainForm->ProcessCommandLine({"/dev/zero", QString::fromStdString(pipe), QString::fromStdString(notes),
                                      "/dev/null", QString::fromStdString(folder), "nothing"});
        // Four of the six arguments, in their order: /dev/zero and /dev/null are refused without a
        // known extension, while notes and the name that does not exist bring no box.
        const std::vector<std::string> refused = {"/dev/zero", pipe, "/dev/null", folder};
        ASSERT_EQ(boxes.Shown().size(), refused.size());
        for (size_t i = 0; i < refused.size(); ++i) {
            EXPECT_EQ(boxes.Shown()[i].caption, "Open");
            EXPECT_EQ(boxes.Shown()[i].text.toStdString(), refused[i] + " : not a regular file");
        }
        EXPECT_EQ(MainForm->m_guiDocs->Count(), docs);

        // The library says the same of the pipe.
        void* lib = guitest::Library();
        ASSERT_NE(lib, nullptr);
        // dlsym returns an untyped pointer, so the casts must match the library's signatures
        // exactly; the compiler cannot check them.
        auto open = reinterpret_cast<int (*)(const char*)>(dlsym(lib, "ZQ9_Open"));
        auto error = reinterpret_cast<const char* (*)()>(dlsym(lib, "ZQ9_GetError"));
        ASSERT_TRUE(open && error);
        EXPECT_LT(open(pipe.c_str()), 0);
        // Searched for rather than compared, since the library may put other text ahead of this
        // line.
        EXPECT_NE(std::string(error()).find("\n" + pipe + " : not a regular file"), std::string::npos) << error();
    });
}

TEST(MainCommandLine, ANameThatIsNotTextOpensAsTheSystemHasIt)
{
    WithProgram([] {
        guitest::TempFile tmp("x");
        // Latin-1 "café": Qt's arguments hold U+FFFD for the byte.
        const std::string name = tmp.folder + "/caf\xE9.zq9";
        std::filesystem::copy_file(guitest::Fixture("gui/every_node.zq9"), name);
        const QString argument = QFile::decodeName(QByteArray(name.c_str()));
        // A precondition: if the decoding had kept the byte, the argument would already name the
        // file and the test would prove nothing.
        ASSERT_TRUE(argument.contains(QChar::ReplacementCharacter));
        guitest::ModalRecorder boxes;
        MainForm->ProcessCommandLine({argument});
        // The message is evaluated only when the check fails, so element 0 is never read from an
        // empty list.
        EXPECT_TRUE(boxes.Shown().empty()) << boxes.Shown()[0].text.toStdString();
        ASSERT_NE(MainForm->m_activeGuiDoc, nullptr);
        EXPECT_EQ(MainForm->m_activeGuiDoc->m_doc->m_doc_file.str(), name);
        EXPECT_EQ(MainForm->m_activeGuiDoc->m_doc->m_doc_name.str(), "caf\xE9");
        ASSERT_GE(MainForm->m_mruList->Count(), 1);
        EXPECT_EQ(MainForm->m_mruList->Strings[0].str(), name);
    });
}

// Closing before any start-up must not save, as the defaults in memory would overwrite a file that
// was never loaded.
TEST(MainClose, SavesOnlyAfterTheStartUpLoadAndWithoutAnExitCommand)
{
    const struct {
        bool started, exit_command;
        int saves;
    } cases[] = {{true, false, 1}, {true, true, 0}, {false, false, 0}};
    for (const auto& c : cases) {
        WithProgram([&] {
            const int sent = ui::HttpRequestsSent();
            if (c.started) {
                LoadSucceeds(nullptr);
                StartUp();
            }
            MainForm->m_exitByCommand = c.exit_command;
            // Cleared after the start-up, so a save made there is not counted as one made by the
            // close.
            MainForm->m_calls->Clear();
            EXPECT_TRUE(MainForm->close());
            EXPECT_EQ(Count(*MainForm->m_calls, "save " + m_prefFileName.str() + " windows"), c.saves);
            EXPECT_EQ(ui::HttpRequestsSent(), sent);
        });
    }
}

TEST(MainClose, AFloatingDocumentMayRefuse)
{
    WithProgram([] {
        // Lives on the stack and the list holds its plain address, so the list is emptied before
        // it goes out of scope.
        CGuiDoc refusing;
        refusing.m_cirSettings->m_floating = true;
        refusing.m_modified = true;
        MainForm->m_guiDocs->Add(&refusing);
        // Answers the question about the modified document with cancel, which must stop the whole
        // close after a single box.
        guitest::ModalRecorder cancel(ui::mrCancel);
        EXPECT_FALSE(MainForm->close());
        ASSERT_EQ(cancel.Shown().size(), 1u);
        EXPECT_EQ(cancel.Shown()[0].caption, "ZQ9");
        MainForm->m_guiDocs->Clear();
    });
}

// The rlc example opened, its schematic window floated by its own button.
CGuiDoc* OpenFloating()
{
    guitest::FreshDocuments();
    if (!MainForm->OpenGuiDocMain((std::string(ZQ9_EXAMPLES) + "/rlc.zq9").c_str(), false))
        return nullptr;
    CGuiDoc* doc = MainForm->m_activeGuiDoc;
    QTest::mouseClick(doc->m_cirWin->WinFloatToolButton, Qt::LeftButton);
    // m_cirWin is read again on every poll and may be null in between, so no window pointer from
    // before the click is relied on.
    if (!QTest::qWaitFor([&] { return doc->m_cirWin && !doc->m_cirWin->IsDocked() && doc->m_cirWin->isVisible(); }))
        return nullptr;
    return doc;
}

// File > Close in the floating window's own menu: the menu is the window's
// and still in its click when the window closes.
TEST(MainClose, FileCloseFromAFloatingWindowsOwnMenu)
{
    WithProgram([] {
        CGuiDoc* doc = OpenFloating();
        ASSERT_NE(doc, nullptr);
        TCirWinForm* cir = doc->m_cirWin;
        auto* bar = cir->findChild<QMenuBar*>("OwnMenuBar");
        ASSERT_NE(bar, nullptr);
        QMenu* file = cir->CirMDIFileMenu;
        // The action's rectangle is in the menu bar's own coordinates, so its centre can be
        // clicked directly.
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(file->menuAction()).center());
        ASSERT_TRUE(QTest::qWaitFor([&] { return file->isVisible(); }));
        QAction* close = nullptr;
        for (QAction* a : file->actions())
            if (a->objectName() == "FileCloseDocAction")
                close = a;
        ASSERT_NE(close, nullptr);
        // Becomes null when the window is destroyed; the plain pointer would dangle and could not
        // be tested.
        const QPointer<TCirWinForm> gone(cir);
        QTest::mouseClick(file, Qt::LeftButton, {}, file->actionGeometry(close).center());
        EXPECT_TRUE(QTest::qWaitFor([&] { return gone.isNull(); }));
        EXPECT_EQ(MainForm->GetGuiDocCount(), 0);
    });
}

// File > Exit closes the floating windows too and ends the program's loop.
TEST(MainClose, ExitWithAFloatingWindowEndsTheProgram)
{
    WithProgram([] {
        CGuiDoc* doc = OpenFloating();
        ASSERT_NE(doc, nullptr);
        const QPointer<TCirWinForm> cir(doc->m_cirWin);
        auto* exitAction = MainForm->findChild<ui::TAction*>("FileExitAction");
        ASSERT_NE(exitAction, nullptr);
        // Queued so that it fires inside exec below; triggered directly, the exit would come
        // before there was a loop to end.
        QTimer::singleShot(0, exitAction, [exitAction] { exitAction->trigger(); });
        // A loop that nothing ends would hang: it ends itself after 10 s.
        QTimer::singleShot(10000, [] { QCoreApplication::exit(2); });
        // 0 means the exit action ended the loop, while the fallback timer would give 2.
        EXPECT_EQ(QApplication::exec(), 0);
        EXPECT_FALSE(MainForm->isVisible());
        // Here the window is closed but still exists when the loop ends, unlike File > Close,
        // which destroys it.
        ASSERT_FALSE(cir.isNull());
        EXPECT_FALSE(cir->isVisible());
    });
}

TEST(MainPrefs, NewPrefsReachesDocumentsAndWindows)
{
    WithProgram([] {
        CGuiDoc a, b;
        MainForm->m_guiDocs->Add(&a);
        MainForm->m_guiDocs->Add(&b);
        guitest::Keep<ui::FontSpec> font(ScriptFont);
        ScriptFont.size = 17;
        MainForm->NewPrefs(true);
        // Both documents are on the stack, so they leave the list before they go; the checks below
        // use them directly.
        MainForm->m_guiDocs->Clear();
        for (CGuiDoc* doc : {&a, &b}) {
            // The whole log is compared, so a second NewPrefs to the same object would fail too.
            EXPECT_EQ(doc->m_tranGuiTran->m_calls.Calls(), std::vector<std::string>{"NewPrefs true"});
            EXPECT_EQ(doc->m_freqGuiTran->m_calls.Calls(), std::vector<std::string>{"NewPrefs true"});
        }
        EXPECT_EQ(ElemWinForm->m_calls.Calls().back(), "Update");
        EXPECT_EQ(VarWinForm->m_calls.Calls().back(), "UpdateVarList");
        EXPECT_EQ(ScriptForm->ScriptMemo->font().pointSize(), 17);
        EXPECT_EQ(ScriptForm->ConsoleMemo->font().pointSize(), 17);
        EXPECT_EQ(SettingsForm->m_calls.Calls().back(), "CreateSettings null");
    });
}

TEST(MainWindow, LayoutPathsAndLimits)
{
    WithProgram([] {
        EXPECT_EQ(MainForm->minimumWidth(), 600);
        EXPECT_EQ(MainForm->MainPanel->height(), 32);
        EXPECT_EQ(MainForm->NavigationRightPaintBox->property("Tag").toInt(), 1);
        EXPECT_EQ(m_prefFileName.str(), std::string(std::getenv("XDG_CONFIG_HOME")) + "/zq9/zq9.zqp");
        EXPECT_TRUE(std::filesystem::is_directory(std::string(std::getenv("XDG_CONFIG_HOME")) + "/zq9"));
        // No separator is added, so m_exeFilePath has to end with one.
        EXPECT_EQ(m_hlpFileName, m_exeFilePath + "help/index.html");
        EXPECT_EQ(ScreenMinX, -8000);
        EXPECT_EQ(ScreenMaxX, 8000);
        EXPECT_EQ(ScreenMinY, -6000);
        EXPECT_EQ(ScreenMaxY, 6000);
    });
}

// The box waits for the window; the program goes on with its defaults,
// asks no first-run questions and tries no save of its own file.
TEST(MainWindow, APreferencesFolderThatCannotBeMadeIsReportedOnceTheWindowIsUp)
{
    const std::string home = std::getenv("HOME");
    const std::string blocked = home + "/not-a-folder";
    // A plain file where a folder is needed: nothing can be created below it, which gives the
    // first case its reason.
    std::ofstream(blocked) << "x";
    const struct {
        const char* what;
        const char* home;    // null: unchanged
        const char* config;  // null: unset
        std::string folder;
        const char* reason;
    } cases[] = {
        {"config home is a file", nullptr, blocked.c_str(), blocked + "/zq9", "Not a directory"},
        {"config home cannot be made", nullptr, "/proc/zq9-test", "/proc/zq9-test/zq9", "No such file or directory"},
        {"home cannot hold .config", "/proc/zq9-test", nullptr, "/proc/zq9-test/.config/zq9",
         "No such file or directory"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The environment is set before WithProgram, as the preferences path comes from it. With
        // XDG_CONFIG_HOME unset, the folder is .config/zq9 under HOME, as the third case expects.
        setenv("HOME", c.home ? c.home : home.c_str(), 1);
        if (c.config)
            setenv("XDG_CONFIG_HOME", c.config, 1);
        else
            unsetenv("XDG_CONFIG_HOME");
        // Kept outside the lambda, so the list is judged after the program has also closed and a
        // second report at that point would show.
        std::vector<std::string> boxes;
        bool windowUp = false;
        WithProgram([&] {
            ui::ScopedModalHandler answers([&](const ui::ModalRequest& r) {
                // Message boxes are noted by caption and text, other windows by object name, so an
                // unexpected first-run window would spoil the comparison.
                if (auto* box = qobject_cast<QMessageBox*>(r.widget))
                    boxes.push_back(r.caption.toStdString() + ": " + box->text().toStdString());
                else
                    boxes.push_back(r.widget->objectName().toStdString());
                windowUp = MainForm->isVisible();
                return ui::mrOk;
            });
            MainForm->m_registerHook = [] { return false; };
            StartUp();
            // A folder that cannot be made does not count as a failed load, which is what keeps
            // the first-run guide away.
            EXPECT_FALSE(MainForm->m_prefLoadFailed);
            // Neither a save of the preferences nor the close says it again.
            EXPECT_FALSE(MainForm->SaveLoadPreferences(true, m_prefFileName, true, true));
            EXPECT_TRUE(MainForm->close());
        });
        EXPECT_EQ(boxes, std::vector<std::string>{"Preferences: Cannot create folder:\n" + c.folder + "\n" + c.reason +
                                                  "\n\nZQ9 runs with its default preferences and cannot save them."});
        EXPECT_TRUE(windowUp);
    }
    // Puts HOME back after the third case changed it, as later tests in this process read it.
    setenv("HOME", home.c_str(), 1);
}

// A preferences file that does not parse is kept aside before a new one
// can be written, and the first-run window says why it is shown.
TEST(MainStartUp, AnUnreadablePreferencesFileIsKeptAndTheGuideSaysWhy)
{
    const std::string folder = std::string(std::getenv("XDG_CONFIG_HOME")) + "/zq9";
    std::filesystem::create_directories(folder);
    const std::string file = folder + "/zq9.zqp";
    const std::string bytes = "<ZQ9_preferences>\n<Version Ver=\"3\" Rev=\"0\" Core=\"1\" GUI=\"1\" />\n<Win state=\"0\"\n";
    guitest::WriteAll(file, bytes);
    std::string guide;
    WithProgram([&] {
        ui::ScopedModalHandler answers([&](const ui::ModalRequest& r) {
            EXPECT_EQ(r.widget, StartUpForm);
            // The handler answers in place of the real dialog loop, so it shows the form itself
            // before reading the text.
            StartUpForm->show();
            guide = StartUpForm->StartUpMemo->toPlainText().toStdString();
            StartUpForm->hide();
            return ui::mrCancel;
        });
        MainForm->m_registerHook = [] { return false; };
        StartUp();
        // Unlike the folder that cannot be made, an unreadable file does count as a failed load,
        // so the guide appears.
        EXPECT_TRUE(MainForm->m_prefLoadFailed);
    });
    EXPECT_EQ(guide, "You see this window because ZQ9 preferences file zq9.zqp could not be read:\n" + file +
                         " : wrong file format, line 3\nIt is kept as " + file + ".bad.");
    // Compared byte for byte: the kept copy must be the user's file untouched, not something
    // written again from defaults.
    EXPECT_EQ(guitest::ReadAll(file + ".bad"), bytes);
}

}  // namespace main_test
