#pragma once
// What the tests of the command executor and its words share.

#include "GuiTest.h"

#include "Doc.h"
#include "GuiDoc.h"
#include "GuiTran.h"
#include "Main.h"
#include "MainScriptHost.h"
#include "ScriptCompiler.h"
#include "ScriptConsole.h"
#include "ScriptInterpreter.h"
#include "ScriptStop.h"
#include "TranThread.h"
#include "VarList.h"
#include "globals.h"
#include "xml.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

class CVarList;
struct SNumber;

namespace commandtest {

// The executor's reply, or "fails: " and its message.
inline std::string Exec(int mode, const std::string& line, CVarList* vars = nullptr, SNumber* number = nullptr)
{
    try {
        return MainForm->ExecuteCommand(mode, line.c_str(), vars, number).str();
    } catch (const std::runtime_error& e) {
        return std::string("fails: ") + e.what();
    }
}

// Lib_rc (1 V into R1 = 1 kOhm and C1 = 1 uF) as the active document,
// with a V(C1) transient trace when asked; null with a failure.
inline CGuiDoc* OpenLibRc(bool withVC1 = false)
{
    guitest::FreshDocuments();
    if (!MainForm->OpenGuiDocMain(guitest::Fixture("Lib_rc.zq9").c_str(), false)) {
        ADD_FAILURE() << "Lib_rc.zq9 did not open";
        return nullptr;
    }
    CGuiDoc* doc = MainForm->m_activeGuiDoc;
    if (withVC1 && !doc->HTTPAddTrace("V", "C1", true)) {
        ADD_FAILURE() << "no V(C1) trace";
        return nullptr;
    }
    return doc;
}

// The transient window open and active, as the user clicked into it.
inline CGuiTran* ActiveTranView(CGuiDoc* doc)
{
    doc->OpenTran(true, false);
    MainForm->ActivateForm(true, doc, doc->m_tranSettings);
    EXPECT_EQ(MainForm->GetActiveGuiTran(), doc->m_tranGuiTran);
    return doc->m_tranGuiTran;
}

// A script's text run by the interpreter through the main window, as the
// script window runs it; the console's lines.
inline std::vector<std::string> RunScript(const char* text)
{
    CXMLNode root("C");
    if (!CreateScriptCode(&root, text)) {
        ADD_FAILURE() << m_global_errstr.str();
        return {};
    }
    CMainScriptHost host(*MainForm);
    CScriptConsoleLines console;
    CScriptStop stop;
    stop.m_pump = [] { QCoreApplication::processEvents(); };
    CScriptInterpreter interpreter(host, console, stop);
    CVarList vars;
    EXPECT_NO_THROW(interpreter.ExecuteScriptCode(&root, 0, &vars, 0));
    return console.m_lines;
}

// A transient analysis under way, as the document sees it, for one block.
class RunningTran {
public:
    // The document's own run thread (a run paused at its screen's end
    // keeps one) comes back afterwards, so that closing it stops that.
    explicit RunningTran(CGuiDoc* doc)
        : m_doc(doc), m_thread(doc->m_tranThread), m_running(doc->m_tranRunning)
    {
        m_doc->m_tranThread = guitest::IdleThread<CTranThread>(*doc);
        m_doc->m_tranRunning = true;
    }
    ~RunningTran()
    {
        m_doc->m_tranThread = m_thread;
        m_doc->m_tranRunning = m_running;
    }
    RunningTran(const RunningTran&) = delete;
    RunningTran& operator=(const RunningTran&) = delete;

private:
    CGuiDoc* m_doc;
    CTranThread* m_thread;
    bool m_running;
};

}  // namespace commandtest
