// The script window's runs: a typed script, a sweep or an optimization
// run, each from its start to its end inside one event of the run timer.
#include "Script.h"

#include "CirView.h"
#include "Cmps.h"
#include "Doc.h"
#include "DocHost.h"
#include "DocViews.h"
#include "GuiDoc.h"
#include "GuiTran.h"
#include "QtText.h"
#include "ScriptCompiler.h"
#include "ScriptConsole.h"
#include "ScriptInterpreter.h"
#include "ScriptRun.h"
#include "ScriptRunParam.h"
#include "ScriptStop.h"
#include "SettingsView.h"
#include "TList.h"
#include "TStringList.h"
#include "Traces.h"
#include "Utils.h"
#include "VarList.h"
#include "WinSettings.h"
#include "globals.h"
#include "xml.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>

#include <stdexcept>

namespace {

// The interpreter's echo into the window's console.
class CScriptFormConsole : public IScriptConsole {
public:
    explicit CScriptFormConsole(TScriptForm& form) : m_form(form) {}
    void ConsoleOut(int delta, const AnsiString& text) override { m_form.ConsoleOut(delta, text); }

private:
    // Held by reference, so the form must outlive this object; RunEditorScript keeps it on the
    // stack for one run.
    TScriptForm& m_form;
};

AnsiString JoinScriptLines(const std::vector<AnsiString>& lines)
{
    AnsiString text;
    for (const AnsiString& line : lines)
        text += line + "\n";
    return text;
}

}  // namespace

// Splits the text so that each line gets its own console entry and, when there is a main window,
// its own data log line. Without a host the text still reaches the console, which is how "No main
// window" gets shown.
void TScriptForm::RunErrorLines(const AnsiString& text)
{
    TStringList lines;
    SetStringListText(&lines, text);
    CDocHost* host = DocHost();
    for (int i = 0; i < lines.Count(); ++i) {
        ConsoleOut(0, lines.Strings[i]);
        if (host)
            host->DataLogLine(lines.Strings[i]);
    }
}

// Builds the sweep script in ScriptMemo. False means that nothing is to be run; showPage then
// decides whether the window goes back to the sweep page or leaves the message in view. restore
// becomes true only when swept holds a state to put back.
bool TScriptForm::GenerateSweep(bool& showPage, CSweptParam& swept, bool& restore)
{
    ScriptMemo->clear();
    const AnsiString name = ui::fromQ(SweepNameComboBox->currentText());
    if (name.IsEmpty()) {
        ConsoleOut(0, "Name not defined");
        return false;
    }
    if (!m_doc) {
        ConsoleOut(0, "No active document");
        showPage = false;
        return false;
    }
    std::vector<AnsiString> values;
    bool fits = true;
    if (m_sweepLoop) {
        std::vector<double> numbers;
        fits = LoopSweepValues(m_sweepFromValue, m_sweepToValue, m_sweepStepValue, SweepStepComboBox->currentIndex(),
                               numbers);
        // Both kinds of sweep hand SweepScriptLines text, so the numbers are converted here, while
        // list lines pass through as typed.
        for (double v : numbers)
            values.push_back(sprintf3(v, 12));
    } else {
        fits = ListSweepValues(ui::fromQ(SweepListMemo->toPlainText()), values);
    }
    if (!fits) {
        ConsoleOut(0, "Too many sweep values");
        showPage = false;
        return false;
    }
    // Storage is cleared only after the values have passed the limit, so a refused sweep leaves
    // the old results in place.
    if (SweepClearStorageCheckBox->isChecked()) {
        if (SweepFreqCheckBox->isChecked() && m_doc->m_freqGuiTran)
            m_doc->m_freqGuiTran->DeleteAllStorage(true, true);
        if (SweepTranCheckBox->isChecked() && m_doc->m_tranGuiTran)
            m_doc->m_tranGuiTran->DeleteAllStorage(true, true);
    }
    std::vector<AnsiString> lines = SweepScriptLines(name, values, m_sweepLoop, SweepTranCheckBox->isChecked(),
                                                     SweepFreqCheckBox->isChecked());
    // The old value for the user to read; the exact state is put back
    // after the run, a formula included.
    AnsiString old;
    bool found = false;
    // The old value has to be read before the run, because the first generated assignment
    // overwrites it. For a name R1 with the old value 5 the script ends in "R1=5;".
    m_doc->m_doc->m_cmps->ExecuteCommandCmps(0, name, 0, AnsiString(), old, found, nullptr, nullptr);
    lines.push_back(name + "=" + old + ";");
    showPage = found;
    // Save must see the parameter while it is still untouched; its result tells RunTimerTimer
    // whether a Restore is due.
    restore = swept.Save(m_doc->m_doc->m_cmps, name);
    ScriptMemo->setPlainText(ui::toQ(JoinScriptLines(lines)));
    return true;
}

bool TScriptForm::GenerateOptimization()
{
    ScriptMemo->clear();
    if (!m_doc) {
        ConsoleOut(0, "No active document");
        return false;
    }
    std::vector<SOptScriptRow> rows;
    // Name and value of a row share the index, so both arrays need at least m_optRows entries.
    // Rows with a blank field are dropped by OptScriptLines.
    for (int i = 0; i < m_optRows; ++i)
        rows.push_back({ui::fromQ(m_nameComboBox[i]->currentText()), ui::fromQ(m_valueEdit[i]->text())});
    ScriptMemo->setPlainText(
        ui::toQ(JoinScriptLines(OptScriptLines(rows, OptTranCheckBox->isChecked(), OptFreqCheckBox->isChecked()))));
    return true;
}

// Compiles the text of ScriptMemo into root and executes it, whether it was typed or generated. A
// compile error, a runtime_error and a stop all end in a normal return, so the caller's clean-up
// still follows. An error sets showPage to false to keep its message in view; a stop leaves
// showPage as it was.
void TScriptForm::RunEditorScript(bool& showPage, CGuiDoc* runDoc)
{
    CDocHost* host = DocHost();
    CVarList vars;
    CXMLNode root("C");
    m_consoleIndent = 0;
    m_global_errstr = AnsiString();
    if (!host || !CreateScriptCode(&root, ui::fromQ(ScriptMemo->toPlainText()))) {
        m_consoleIndent = 0;
        RunErrorLines(host ? m_global_errstr : AnsiString("No main window"));
        showPage = false;
        ConsoleOut(0, "<Script terminated>");
        return;
    }
    try {
        // stop and console are declared before the interpreter, so they are destroyed after it,
        // also when ExecuteScriptCode throws.
        CScriptStop stop;
        // The script blocks the timer event, so without this the stop button could not change
        // while it runs. It also lets other events in, which is why runDoc is looked up again
        // before it is used.
        stop.m_pump = [] { QCoreApplication::processEvents(); };
        stop.m_requested = [this] { return StopBtn->isChecked(); };
        CScriptFormConsole console(*this);
        CScriptInterpreter interpreter(host->ScriptHost(), console, stop);
        interpreter.ExecuteScriptCode(&root, 0, &vars, 0);
        m_consoleIndent = 0;
        ConsoleOut(0, "<Script completed OK>");
    } catch (const std::runtime_error& e) {
        m_consoleIndent = 0;
        // An empty message is the stop request thrown by CScriptStop::Check; other text is a real
        // error to print.
        if (*e.what()) {
            RunErrorLines(e.what());
            showPage = false;
        } else if (runDoc && DocHost() && DocHost()->GuiDocs()->IndexOf(runDoc) >= 0) {
            // The stop button: the analyses the script started end too, in
            // its own document whichever is active now.
            runDoc->StopTran(true);
            if (runDoc->IsFreqRunning())
                runDoc->StopFreq();
        }
        ConsoleOut(0, "<Script terminated>");
    } catch (...) {
        // Other exception types are caught too, so that RunTimerTimer can go on to restore the
        // parameter and reset its state.
        Err("Script", "Error");
    }
}

// Carries one run through set-up, script generation, execution, restore and clean-up. A failed
// generation skips only the execution, so the steps after it must also work when nothing has run.
void TScriptForm::RunTimerTimer()
{
    // Stopped first, since a repeating timer could fire again while the script handles events and
    // start a second run inside this one.
    RunTimer->stop();
    bool showPage = true;
    UpdateScriptButtons();
    m_captionBlink = true;
    CaptionTimer->start();
    if (m_doc) {
        m_doc->m_tranMode = 0;
        CGuiTran* view = m_doc->m_tranGuiTran;
        if (view && view->m_traces && view->m_winSettings) {
            view->m_traces->m_left = view->m_winSettings->m_left;
            view->m_traces->m_right = view->m_winSettings->m_right;
        }
    }
    m_script_display = true;
    PageControl->setCurrentWidget(ConsoleTabSheet);
    ConsoleMemo->clear();
    ConsoleOut(0, "<Script started>");

    // Taken once, so that the generator chosen here and the page shown at the end agree.
    const bool sweep = m_sweepLoop || m_sweepList;
    // The parameter goes back into the document it came from, when that is
    // still open, whichever document is active by then.
    CGuiDoc* const runDoc = m_doc;
    CSweptParam swept;
    bool restore = false;
    bool run = true;
    if (sweep)
        run = GenerateSweep(showPage, swept, restore);
    else if (m_optRun)
        run = GenerateOptimization();
    if (run)
        RunEditorScript(showPage, runDoc);
    // The pointer is only compared with the open documents until it is found there; a document
    // closed during the run is not touched.
    if (restore && DocHost() && DocHost()->GuiDocs()->IndexOf(runDoc) >= 0)
        swept.Restore(runDoc->m_doc->m_cmps, runDoc->m_doc);

    CaptionTimer->stop();
    m_script_running = false;
    if (CSettingsView* settings = DocViews().Settings())
        settings->SetDisabled(false);
    if (CDocHost* host = DocHost())
        host->CloseDataLog();
    // The flag was set to true before the run, so false here means it was switched off meanwhile,
    // and the circuit is drawn once now.
    if (!m_script_display && m_doc && m_doc->m_cirWin)
        m_doc->CirView()->DrawCir();
    if (showPage)
        PageControl->setCurrentWidget(sweep ? SweepTabSheet : m_optRun ? OptimizationTabSheet : ScriptTabSheet);
    m_runOnShow = false;
    // Comes after m_script_running and m_runOnShow are cleared, so the buttons are updated for the
    // idle state.
    UpdateScriptButtons();
}
