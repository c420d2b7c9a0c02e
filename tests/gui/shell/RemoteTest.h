#pragma once
// What the tests of the remote run, view and data commands share.

#include "GuiTest.h"

#include "Data.h"
#include "GuiDoc.h"
#include "GuiTran.h"
#include "Main.h"
#include "Trace.h"
#include "Traces.h"

#include "StoreLock.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

namespace remotetest {

// The reply of one remote command line.
inline std::string Http(const std::string& line)
{
    return MainForm->ExecuteHTTPFunction(line.c_str()).str();
}

// The newest trace of the transient side after the remote adder's line;
// null with a failure.
inline CTrace* Added(CGuiDoc* doc, const std::string& line)
{
    if (Http(line).rfind("-1", 0) == 0) {
        ADD_FAILURE() << line;
        return nullptr;
    }
    CTraces* traces = doc->m_tranGuiTran->m_traces;
    return traces->At(traces->GetSize() - 1);
}

// V(C1) with points at 0, 0.1 ms ... 2 ms, values 0 ... 20 V; null with a
// failure.
inline CTrace* Ramp(CGuiDoc* doc)
{
    CTrace* t = Added(doc, "ZQ9_AddTrace,V,C1");
    if (!t)
        return nullptr;
    CData* data = t->CreateRunData(true);
    for (int k = 0; k <= 20; ++k)
        data->AddDataPoint(k * 1e-4, k);
    return t;
}

// The reply of line sent while another thread holds the store's lock, as
// a run does while it appends; waited tells whether the command came back
// only after the lock was given up.
inline std::string WhileLocked(CTran* store, const std::string& line, bool& waited)
{
    std::atomic<bool> held{false};
    std::atomic<bool> released{false};
    std::thread run([&] {
        CStoreLock lock(store);
        held = true;
        // Long enough that a command that took no lock ends first.
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        released = true;
    });
    while (!held)
        std::this_thread::yield();
    const std::string reply = Http(line);
    waited = released;
    run.join();
    return reply;
}

// The end of a test: no box was shown, and the document closes without a
// question.
inline void Finish(CGuiDoc* doc, const guitest::ModalRecorder& boxes)
{
    for (const guitest::ShownBox& b : boxes.Shown())
        ADD_FAILURE() << b.caption.toStdString() << ": " << b.text.toStdString();
    doc->m_modified = false;
}

}  // namespace remotetest
