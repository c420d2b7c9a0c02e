/*
 * Sets up the GUI test process and implements the helpers its tests share. main forces offscreen
 * drawing, creates the one QApplication and installs a modal handler that fails the running test,
 * while a listener gives each test its own home folder. Tests enter the program through
 * WithProgram, and helpers that use MainForm need it to be up. Other helpers drive widgets by
 * keyboard, answer modals for the length of a block, or run a schematic through the separately
 * loaded library to compare its numbers. Idle threads and the library handle are kept in static
 * storage, so they outlast single tests.
 */
#include "GuiTest.h"

#include "App.h"
#include "Entry.h"
#include "Cmp.h"
#include "Cmps.h"
#include "DCSweepThread.h"
#include "Doc.h"
#include "Forms.h"
#include "FreqChirpThread.h"
#include "FreqSweepThread.h"
#include "FreqThread.h"
#include "GuiDoc.h"
#include "GuiTran.h"
#include "Main.h"
#include "Preferences.h"
#include "ToolWin.h"
#include "Trace.h"
#include "Traces.h"
#include "TranThread.h"
#include "xml.h"

#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <sys/resource.h>

#include <algorithm>
#include <cmath>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <vector>

namespace guitest {

// The handler captures this and appends to m_shown. The class declares m_shown before m_handler,
// so the list exists before the handler is installed and is destroyed after it is gone.
ModalRecorder::ModalRecorder(int result)
    : m_handler([this, result](const ui::ModalRequest& r) {
          // Stays empty for a modal that is not a message box; class name and caption are recorded
          // either way.
          QString text;
          if (auto* box = qobject_cast<QMessageBox*>(r.widget))
              text = box->text();
          m_shown.push_back({r.className, r.caption, text});
          return result;
      })
{
}

std::string ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

void WriteAll(const std::string& path, const std::string& bytes)
{
    // The temporary stream closes at the end of the statement, so the bytes are handed to the
    // system before the caller goes on. An existing file is replaced.
    std::ofstream(path, std::ios::binary) << bytes;
}

TempFile::TempFile(const char* name)
{
    // mkdtemp replaces the X's with a unique ending, so two objects with the same file name do not
    // collide. The file itself is not created here.
    char pattern[] = "/tmp/zq9-test-XXXXXX";
    if (const char* made = mkdtemp(pattern))
        folder = made;
    path = folder + "/" + name;
}

FileSizeLimit::FileSizeLimit(unsigned long bytes)
{
    rlimit kept{};
    if (getrlimit(RLIMIT_FSIZE, &kept) != 0) {
        ADD_FAILURE() << "getrlimit";
        return;
    }
    m_kept = kept.rlim_cur;
    // Ignored before the limit is lowered: the default action of SIGXFSZ would end the process at
    // the first write that is too long.
    m_signal = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = kept;
    // Only the soft limit is lowered. The hard limit stays, since a process without privileges
    // could not raise it again afterwards.
    small.rlim_cur = bytes;
    m_set = setrlimit(RLIMIT_FSIZE, &small) == 0;
    EXPECT_TRUE(m_set);
}

FileSizeLimit::~FileSizeLimit()
{
    if (m_set) {
        // The limits are read again so that only the soft one is put back and the hard one stays
        // as it is. When the constructor did not lower anything, m_set is false and this is
        // skipped.
        rlimit kept{};
        getrlimit(RLIMIT_FSIZE, &kept);
        kept.rlim_cur = m_kept;
        setrlimit(RLIMIT_FSIZE, &kept);
    }
    if (m_signal)
        std::signal(SIGXFSZ, m_signal);
}

TempFile::~TempFile()
{
    // The overload with an error code does not throw on a file system error, which would end the
    // process from a destructor.
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
}

std::string Fixture(const char* name)
{
    return std::string(ZQ9_TEST_DATA) + "/" + name;
}

bool ReadEngine(CGuiDoc& doc, const std::string& path)
{
    CXMLNode root("ZQ9");
    EXPECT_TRUE(root.ReadFromFile(path.c_str())) << path;
    CXMLNode* node = root.GetNode("Doc", 0);
    EXPECT_NE(node, nullptr) << path;
    if (!node)
        return false;
    // Makes SerializeDoc read from the node into the document instead of writing the document out.
    node->m_store = false;
    const bool ok = doc.m_doc->SerializeDoc(node, false, false);
    EXPECT_TRUE(ok) << path;
    // Reading leaves formulas to be evaluated, so this runs before a test looks at parameter
    // values.
    doc.m_doc->m_cmps->CalculateFormulas();
    return ok;
}

// Real key events make the field emit the signals of user editing, textEdited among them, which
// setText would not. Deleting the selection first means that an empty text leaves the field empty.
void TypeAndEnter(QLineEdit* edit, const char* text)
{
    edit->setFocus();
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Delete);
    QTest::keyClicks(edit, QString::fromLatin1(text));
    QTest::keyClick(edit, Qt::Key_Return);
}

std::string BoxTexts(const ModalRecorder& recorder)
{
    // Lets boxes that are still queued in the event loop reach the recorder first. Two boxes "a"
    // and "b" give "a|b|"; a modal without message text adds just "|".
    QCoreApplication::processEvents();
    std::string s;
    for (const ShownBox& b : recorder.Shown())
        s += b.text.toStdString() + "|";
    return s;
}

void Pick(QComboBox* list, const char* text)
{
    const int i = list->findText(QString::fromLatin1(text));
    // A missing item ends only this function: the test goes on with the selection unchanged and a
    // failure recorded.
    ASSERT_GE(i, 0) << text;
    list->setCurrentIndex(i);
}

namespace {

// Owns the threads made by IdleThread until static objects are destroyed at exit. Callers hold
// plain pointers and must not delete them.
std::vector<std::unique_ptr<CThread>>& IdleThreads()
{
    static std::vector<std::unique_ptr<CThread>> threads;
    return threads;
}

template <class T>
T* KeepIdle(T* thread)
{
    IdleThreads().emplace_back(thread);
    return thread;
}

}  // namespace

template <class T>
T* IdleThread(CGuiDoc& doc)
{
    return KeepIdle(new T(&doc));
}

// This thread is built from the engine document and a sweep job, not from the GUI document, so the
// general template does not fit.
template <>
CTranDCThread* IdleThread<CTranDCThread>(CGuiDoc& doc)
{
    return KeepIdle(new CTranDCThread(doc.m_doc, nullptr, SDCSweepJob{}));
}

// The template's body is visible only in this source file, so other test files link against these
// instantiations. A further thread type needs a line here or a specialization like the one above.
template CTranThread* IdleThread<CTranThread>(CGuiDoc&);
template CFreqThread* IdleThread<CFreqThread>(CGuiDoc&);
template CFreqSweepThread* IdleThread<CFreqSweepThread>(CGuiDoc&);
template CFreqChirpThread* IdleThread<CFreqChirpThread>(CGuiDoc&);

bool Paused(CGuiDoc& doc)
{
    // The pointer is tested first, so a document without a thread gives false and Finished is not
    // called on null.
    return doc.m_tranThread && !doc.m_tranRunning && !doc.m_tranThread->Finished();
}

void* Library()
{
    // The static's initializer runs once, so the load error is reported once; later calls return
    // the same handle and fail only the expectation below. RTLD_NOW makes an unresolved symbol
    // fail here instead of at some later call.
    static void* const lib = [] {
        void* l = dlopen(ZQ9_LIBRARY_FILE, RTLD_NOW | RTLD_LOCAL);
        if (!l)
            ADD_FAILURE() << dlerror();
        return l;
    }();
    EXPECT_NE(lib, nullptr) << ZQ9_LIBRARY_FILE;
    return lib;
}

std::vector<double> LibraryVoltages(const std::string& file, const char* cmp, double step,
                                    const std::vector<double>& times)
{
    return LibraryValues(file, "ZQ9_AddVTrace", cmp, step, times);
}

std::vector<double> LibraryValues(const std::string& file, const char* adder, const char* cmp, double step,
                                  const std::vector<double>& times)
{
    void* lib = Library();
    if (!lib)
        return {};
    auto get = [&](const char* name) { return dlsym(lib, name); };
    auto open = reinterpret_cast<int (*)(const char*)>(get("ZQ9_Open"));
    auto close = reinterpret_cast<int (*)(int)>(get("ZQ9_Close"));
    auto error = reinterpret_cast<const char* (*)()>(get("ZQ9_GetError"));
    auto trace = reinterpret_cast<int (*)(int, const char*)>(get(adder));
    auto setStep = reinterpret_cast<int (*)(int, double)>(get("ZQ9_SetStep"));
    auto run = reinterpret_cast<int (*)(int, double)>(get("ZQ9_SimulateInterval"));
    auto data = reinterpret_cast<int (*)(int, int, double, double*)>(get("ZQ9_GetData"));
    std::vector<double> values;
    // One missing entry point is enough to skip opening; h is then -1 and none of the calls below
    // is made.
    const int h = open && close && error && trace && setStep && run && data ? open(file.c_str()) : -1;
    EXPECT_GT(h, 0) << (error ? error() : "missing entry points");
    if (h > 0) {
        const int v = trace(h, cmp);
        // Each step runs only if the one before it succeeded. One run to the largest time covers
        // all readings, so times need not be sorted; the test for an empty list protects the
        // dereference of max_element.
        const bool ran = v > 0 && setStep(h, step) == 0 && !times.empty() &&
                         run(h, *std::max_element(times.begin(), times.end())) == 0;
        EXPECT_TRUE(ran) << error();
        for (size_t i = 0; ran && i < times.size(); ++i) {
            // A reading that fails without writing y stays NaN, which no tolerance check accepts.
            // It is still added, so values keep the same indexes as times.
            double y = std::nan("");
            EXPECT_EQ(data(h, v, times[i], &y), 0) << times[i] << " " << error();
            values.push_back(y);
        }
        close(h);
    }
    return values;
}

CGuiDoc* OpenLibRc()
{
    FreshDocuments();
    if (!MainForm->OpenGuiDocMain(Fixture("Lib_rc.zq9").c_str(), false)) {
        ADD_FAILURE() << "Lib_rc.zq9 did not open";
        return nullptr;
    }
    return MainForm->m_activeGuiDoc;
}

// Expects a document without a run of its own: the destructor sets the pointer to null and does
// not bring back an earlier one.
RunningTran::RunningTran(CGuiDoc* doc) : m_doc(doc)
{
    m_doc->m_tranThread = IdleThread<CTranThread>(*m_doc);
    m_doc->m_tranRunning = true;
}

RunningTran::~RunningTran()
{
    // Only the pointer is cleared; the thread object stays with IdleThreads.
    m_doc->m_tranThread = nullptr;
    m_doc->m_tranRunning = false;
}

CTrace* OpenRlcWithVC1(CGuiDoc*& doc)
{
    doc = nullptr;
    if (!MainForm->OpenGuiDocMain((std::string(ZQ9_EXAMPLES) + "/rlc.zq9").c_str(), false)) {
        ADD_FAILURE() << "rlc.zq9 did not open";
        return nullptr;
    }
    doc = MainForm->m_activeGuiDoc;
    // When the file opens but has no such trace, the result is null while doc still points to the
    // opened document.
    for (int i = 0; doc && i < doc->m_doc->m_cmps->GetCount(); ++i) {
        CCmp* c = doc->m_doc->m_cmps->GetAt(i);
        if (c->m_name != "C1")
            continue;
        // The example's file carries the trace.
        CTraces* traces = doc->m_tranGuiTran->m_traces;
        for (int k = 0; k < traces->GetSize(); ++k)
            if (traces->At(k)->m_cmpId == c->m_id && traces->At(k)->m_type == ttV)
                return traces->At(k);
    }
    ADD_FAILURE() << "no trace V(C1)";
    return nullptr;
}

TToolWinForm* OpenToolWin(CGuiDoc* doc, int kind)
{
    doc->ToolExecute(true, kind);
    TToolWinForm* w = doc->GetToolWinForm(kind);
    EXPECT_NE(w, nullptr) << kind;
    if (w) {
        // A form inside an MDI window is sized through its frame, a free one directly. The events
        // processed afterwards let the layout take the new size before a test measures or clicks.
        if (w->SubWindow())
            w->SubWindow()->resize(700, 480);
        else
            w->resize(640, 420);
        QApplication::processEvents();
    }
    return w;
}

CGuiDoc* OpenRlcWithWindows()
{
    FreshDocuments();
    CGuiDoc* doc = nullptr;
    if (!OpenRlcWithVC1(doc))
        return nullptr;
    doc->OpenTran(true, false);
    doc->OpenFreq(true);
    // The circuit window has to come from opening the file; the two calls above ask only for the
    // transient and AC windows.
    if (!doc->m_cirWin || !doc->m_tranWin || !doc->m_freqWin) {
        ADD_FAILURE() << "rlc.zq9 did not open its windows";
        return nullptr;
    }
    return doc;
}

void ExpectRcCharge(const std::string& file)
{
    // RC is 1 ms, so the 10 us step is a hundredth of it. At t = 1 ms the expected voltage is 1 -
    // exp(-1), about 0.632 V, and at 5 ms about 0.993 V.
    constexpr double kRC = 1e3 * 1e-6;
    const std::vector<double> times = {0.0, 0.1e-3, 0.5e-3, 1e-3, 2e-3, 3e-3, 5e-3};
    const std::vector<double> v = LibraryVoltages(file, "C1", 10e-6, times);
    // Must stop here on a mismatch: a failed library run returns an empty list, which the loop
    // would index past its end.
    ASSERT_EQ(v.size(), times.size());
    for (size_t i = 0; i < times.size(); ++i)
        EXPECT_NEAR(v[i], 1 - std::exp(-times[i] / kRC), 2e-3) << "t = " << times[i];
}

int ShowAnd(ui::TForm* form, const std::function<void()>& user)
{
    // The handler stands in for the modal loop: ShowModal calls it, and user runs inside that
    // call. It is removed when this function returns, so its captures by reference stay valid.
    ui::ScopedModalHandler handler([&](const ui::ModalRequest& r) {
        EXPECT_EQ(r.widget, form);
        form->show();
        user();
        EXPECT_FALSE(form->isVisible());
        // Hides a form that user left open, so that a failed expectation does not leave it on
        // screen for the code that follows.
        form->hide();
        return form->ModalResult();
    });
    return form->ShowModal();
}

int ChooseFile(const ui::ModalRequest& r, const std::string& path)
{
    auto* dialog = qobject_cast<QFileDialog*>(r.widget);
    EXPECT_NE(dialog, nullptr) << r.className.toStdString();
    if (!dialog || path.empty())
        return ui::mrCancel;
    // Selects the name without running the dialog; the accepted result then makes the caller take
    // the selected file.
    dialog->selectFile(QString::fromStdString(path));
    return ui::mrOk;
}

void StopStartUpTimers()
{
    // The start-up runs from the loop once the window shows: let it run
    // now, then keep its timers (the first-run wizard among them) off.
    EXPECT_TRUE(QTest::qWaitFor([] { return MainForm->m_startupLoaded; }, 5000));
    for (QTimer* timer : {MainForm->FirstTimeTimer, MainForm->CFTimer, MainForm->HTTPTimer})
        timer->stop();
}

void FreshDocuments()
{
    // Comes first because the start-up deals with the preferences and could overwrite the reminder
    // setting made below.
    StopStartUpTimers();
    CDoc::newDocCount = 0;
    AppSaveOptionsReminder = false;
}

void WithProgram(const std::function<void()>& body)
{
    RunProgram(ProgramForms(), [&] {
        body();
        return 0;
    });
}

}  // namespace guitest

namespace {

// Each test starts with folders of its own, so that no preference or file
// of one test reaches the next.
class FreshHome : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo&) override
    {
        char pattern[] = "/tmp/zq9-gui-test-XXXXXX";
        const char* dir = mkdtemp(pattern);
        ASSERT_NE(dir, nullptr);
        m_dir = dir;
        setenv("HOME", dir, 1);
        // The XDG variables are set as well because values inherited from the desktop session
        // would take precedence over folders derived from HOME.
        setenv("XDG_CONFIG_HOME", (m_dir / ".config").c_str(), 1);
        setenv("XDG_DATA_HOME", (m_dir / ".local/share").c_str(), 1);
    }
    void OnTestEnd(const ::testing::TestInfo&) override
    {
        std::error_code ignored;
        std::filesystem::remove_all(m_dir, ignored);
    }
    std::filesystem::path m_dir;
};

int UnexpectedModal(const ui::ModalRequest& r)
{
    const auto* box = qobject_cast<QMessageBox*>(r.widget);
    ADD_FAILURE() << "unexpected modal " << r.className.toStdString() << " \"" << r.caption.toStdString() << "\""
                  << (box ? " " + box->text().toStdString() : std::string());
    // Cancel lets the test run on to its end with the failure recorded, where waiting for an
    // answer would hang the run.
    return ui::mrCancel;
}

}  // namespace

#ifdef ZQ9_LSAN_SUPPRESSIONS
// LeakSanitizer calls this hook by name at start-up. The macro must be a string literal, since the
// pieces are joined at compile time.
extern "C" const char* __lsan_default_options()
{
    return "suppressions=" ZQ9_LSAN_SUPPRESSIONS ":print_suppressions=0";
}
#endif

#ifdef ZQ9_TSAN
// Qt and GLib, whose event loop Qt runs on, are not built for the race
// detector, so their own locking is invisible to it: what they allocate
// and free is not checked. The program starts helper programs, whose child
// processes start threads of their own.
extern "C" const char* __tsan_default_suppressions()
{
    return "called_from_lib:libQt6Core.so.6\n"
           "called_from_lib:libQt6Gui.so.6\n"
           "called_from_lib:libQt6Widgets.so.6\n"
           "called_from_lib:libglib-2.0.so.0\n";
}

extern "C" const char* __tsan_default_options()
{
    // By default the race detector ends a child process that starts threads after a fork from a
    // process with several threads.
    return "die_after_fork=0";
}
#endif

int main(int argc, char** argv)
{
    // No test needs a display: every window is drawn offscreen at scale 1,
    // also when the tests are started from a desktop.
    // One 800 x 600 screen at 96 dpi.
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" ZQ9_OFFSCREEN_CONFIG);
    qputenv("QT_SCALE_FACTOR", "1");
    // The environment has to be complete before QApplication is constructed, because Qt picks its
    // platform and scale there.
    qunsetenv("DISPLAY");
    qunsetenv("WAYLAND_DISPLAY");
    ::testing::InitGoogleTest(&argc, argv);
    // Built after InitGoogleTest, which removes its own options from argv, so Qt sees only what is
    // left.
    QApplication app(argc, argv);
    ui::InitApplication();
    ::testing::UnitTest::GetInstance()->listeners().Append(new FreshHome);
    // The fallback for the whole run; a test that expects a modal puts a scoped handler in front
    // of it for a block.
    ui::Modal::SetHandler(UnexpectedModal);
    const int result = RUN_ALL_TESTS();
    return result;
}
