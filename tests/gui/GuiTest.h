#pragma once
// What the GUI tests share: the process has one QApplication, every test
// a fresh HOME and XDG folders, and a modal that a test does not answer
// fails that test and is answered with Cancel.

#include "Form.h"
#include "Modal.h"
#include "Types.h"

#include <QString>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>


class CGuiDoc;
class CTrace;
class TToolWinForm;
class QComboBox;
class QLineEdit;

namespace guitest {

struct ShownBox {
    QString className;
    QString caption;
    QString text;
};

// Answers every modal with result and keeps what was shown (message-box
// texts included) for the block's lifetime.
class ModalRecorder {
public:
    explicit ModalRecorder(int result = ui::mrOk);
    const std::vector<ShownBox>& Shown() const { return m_shown; }

private:
    std::vector<ShownBox> m_shown;
    ui::ScopedModalHandler m_handler;
};

// A file's bytes, empty when it cannot be read; and a file made of bytes.
std::string ReadAll(const std::string& path);
void WriteAll(const std::string& path, const std::string& bytes);

// A file name in a folder of its own, removed with it.
struct TempFile {
    explicit TempFile(const char* name);
    ~TempFile();
    TempFile(const TempFile&) = delete;
    TempFile& operator=(const TempFile&) = delete;
    std::string folder;
    std::string path;
};

// While it lives a file written may hold at most bytes, as on a full disk
// (root too); a longer write fails with EFBIG rather than a signal.
class FileSizeLimit {
public:
    explicit FileSizeLimit(unsigned long bytes);
    ~FileSizeLimit();
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    unsigned long long m_kept = 0;
    bool m_set = false;
    void (*m_signal)(int) = nullptr;
};

// A fixture of the test data folder, by its file name.
std::string Fixture(const char* name);
// The engine part of a schematic file into the document, as the library
// reads it (the GUI part is left alone); false with a failed expectation.
bool ReadEngine(CGuiDoc& doc, const std::string& path);

// The library, loaded apart from the program's engine once for the whole
// run and never unloaded: unloading a library that holds thread-local
// state makes the leak checker's thread scan at exit fault. Null with a
// failed expectation.
void* Library();

// A transient run of file through the library, loaded apart from the
// program's engine: V(cmp) at each of times, run in steps of step until
// the last of them; empty with a failed expectation.
std::vector<double> LibraryVoltages(const std::string& file, const char* cmp, double step,
                                    const std::vector<double>& times);
// The same with the trace added by the library's function adder
// ("ZQ9_AddITrace" for I(cmp), say).
std::vector<double> LibraryValues(const std::string& file, const char* adder, const char* cmp, double step,
                                  const std::vector<double>& times);

// V(C1) of file through the library, a 1 V step at t = 0 into R1 = 1 kOhm
// and C1 = 1 uF from 0 V, follows 1 - exp(-t/RC) within 0.2 % of the step.
void ExpectRcCharge(const std::string& file);

// examples/rlc.zq9 opened in the main window with a trace V(C1) of the
// transient results; null (and a failure) when that does not work.
CTrace* OpenRlcWithVC1(CGuiDoc*& doc);
// Fresh documents, then tests/data/Lib_rc.zq9 (1 V into R1 = 1 kOhm and
// C1 = 1 uF) opened as the active document; null (and a failure) when it
// does not open.
CGuiDoc* OpenLibRc();
// Fresh documents, then examples/rlc.zq9 opened with its schematic,
// transient and AC windows; null (and a failure) when that does not work.
CGuiDoc* OpenRlcWithWindows();

// The document's tool window of a kind, shown as the graph windows' tool
// items open it and laid out at a known size; null with a failed
// expectation.
TToolWinForm* OpenToolWin(CGuiDoc* doc, int kind);

// Answers a file dialog with path, or cancels it when path is empty.
int ChooseFile(const ui::ModalRequest& r, const std::string& path);

// The form's child of that object name, with a failed expectation when
// there is none.
template <class T>
T* Child(QWidget* form, const char* name)
{
    T* child = form->findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(child, nullptr) << name;
    return child;
}

// As the user picks an item of a drop-down list by its text.
void Pick(QComboBox* list, const char* text);
// As the user replaces a field's text by typing and presses Enter.
void TypeAndEnter(QLineEdit* edit, const char* text);
// The texts of the boxes a recorder saw, each ended by "|".
std::string BoxTexts(const ModalRecorder& recorder);

// The calls recorded on a canvas that are of that kind ("LineTo", say).
inline std::vector<std::string> Starting(const std::vector<std::string>& calls, const std::string& kind)
{
    std::vector<std::string> found;
    for (const std::string& c : calls)
        if (c.rfind(kind + " ", 0) == 0)
            found.push_back(c);
    return found;
}

inline TPoint Centre(const TRect& r)
{
    return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

// The document's transient run paused, not ended: a thread that ended
// stays until its notice is handled.
bool Paused(CGuiDoc& doc);

// A run thread of doc made and never started, where the document only tests
// its pointer or reads the thread's published values; it lives until the
// process ends, so a pointer a test leaves behind never dangles. Made for
// CTranThread, CFreqThread, CFreqSweepThread, CFreqChirpThread and
// CTranDCThread.
template <class T>
T* IdleThread(CGuiDoc& doc);

// For tests that spin the event loop: the main window's start-up runs
// first (preferences at their defaults), then its timers stay off.
void StopStartUpTimers();
// StopStartUpTimers, then new documents are counted from zq1 and saving
// asks nothing first.
void FreshDocuments();

// Shows form modally through the modal hook: user acts on the shown form
// and must close it; the result is the form's modal result.
int ShowAnd(ui::TForm* form, const std::function<void()>& user);

// The program's forms for one block; body runs once the main window is up
// and before its start-up has run.
void WithProgram(const std::function<void()>& body);

// A transient analysis under way, as the document sees it, for one block.
class RunningTran {
public:
    explicit RunningTran(CGuiDoc* doc);
    ~RunningTran();
    RunningTran(const RunningTran&) = delete;
    RunningTran& operator=(const RunningTran&) = delete;

private:
    CGuiDoc* m_doc;
};

// Puts a global (a preference) back when the test ends: they outlive a test.
template <class T>
class Keep {
public:
    explicit Keep(T& value) : m_ref(value), m_saved(value) {}
    ~Keep() { m_ref = m_saved; }
    Keep(const Keep&) = delete;
    Keep& operator=(const Keep&) = delete;

private:
    T& m_ref;
    T m_saved;
};

}  // namespace guitest
