// The executor's view words: the cursors and shown traces of the active
// run view, result and tool windows, result drawing and the echo.
#include "MainWords.h"

#include "Globals.h"
#include "GuiDoc.h"
#include "GuiTran.h"
#include "Main.h"
#include "Scope.h"
#include "Settings.h"
#include "StoreLock.h"
#include "Trace.h"
#include "TranCurs.h"
#include "Traces.h"

#include <algorithm>

namespace {

// "on" true, "off" false, without regard to case; anything else fails.
bool OnOffItem(const AnsiString& item)
{
    if (item.AnsiCompareIC("on") == 0)
        return true;
    if (item.AnsiCompareIC("off") != 0)
        mainwords::CommandFails("Wrong command data");
    return false;
}

void OneItemOnly(const mainwords::SCommandContext& c)
{
    if (c.Count() != 1)
        mainwords::CommandFails("Wrong number of parameters");
}

// The tool windows that open by their kind until their own commands come.
constexpr int kToolDC = 14;
constexpr int kToolCS = 7;
constexpr int kToolPower = 8;
constexpr int kToolFCS = 13;

}  // namespace

namespace mainwords {

// Two items place the cursor pair, one item "on" or "off" shows or hides it. Without an active
// view the word replies with a text and does not fail, so a script goes on.
AnsiString WordCursors(TMainForm&, SCommandContext& c)
{
    CGuiTran* view = c.view;
    if (!view)
        return "No active window";
    if (c.Count() == 2) {
        // Both evaluate before anything moves.
        const double a = ItemDouble(c, 0), b = ItemDouble(c, 1);
        view->Cursors(1);
        // The order of the items does not matter: 5 and 2 put m_cursor1 at 2 and m_cursor2 at 5.
        view->m_cursor1->m_pos = std::min(a, b);
        view->m_cursor2->m_pos = std::max(a, b);
        view->CursorsChanged(1);
        view->DrawTran(true);
        return "OK";
    }
    if (c.Count() != 1)
        CommandFails("Wrong number of parameters");
    // The item is checked before Cursors is called, so a wrong word fails with the cursors
    // untouched.
    view->Cursors(OnOffItem(c.Item(0)) ? 1 : -1);
    return "OK";
}

AnsiString WordTraces(TMainForm&, SCommandContext& c)
{
    CGuiTran* view = c.view;
    if (!view)
        return "No active window";
    {
        // The lock covers the flag changes only. The inner block ends it before the table, the
        // check list and the drawing are brought up to date.
        const CStoreLock lock(view->m_tran);
        // Items pair with traces by position. With 3 items and 5 traces the last two keep their
        // state, and items beyond the last trace are ignored.
        const int n = std::min(c.Count(), view->m_traces->GetSize());
        for (int i = 0; i < n; ++i) {
            // The item is compared as text, not evaluated: "0" hides the trace and any other text
            // shows it. A table view keeps its table column in step with that choice.
            CTrace* trace = view->m_traces->At(i);
            // As the settings window's check of a run view's trace.
            trace->m_plot = c.Item(i) != "0";
            if (view->m_tableGraph)
                trace->m_table = trace->m_plot;
        }
    }
    if (view->m_tableGraph)
        view->InitTable();
    if (SettingsForm)
        SettingsForm->SetTraceCheckList();
    view->DrawTran(true);
    if (ScopeForm)
        ScopeForm->SetTrace(view->m_traces->GetOneSelected(-1));
    return "OK";
}

AnsiString WordShow(TMainForm&, SCommandContext& c)
{
    OneItemOnly(c);
    using TOpen = void (*)(CGuiDoc*);
    // The lambdas capture nothing, so they convert to plain function pointers and the table can be
    // built once. A new window name needs just one more row here.
    static const struct {
        const char* name;
        TOpen open;
    } windows[] = {
        {"tran", [](CGuiDoc* d) { d->OpenTran(true, false); }},
        {"ac", [](CGuiDoc* d) { d->OpenFreq(true); }},
        {"dc", [](CGuiDoc* d) { d->ToolExecute(true, kToolDC); }},
        {"xy", [](CGuiDoc* d) { d->OpenXY(true); }},
        {"ed", [](CGuiDoc* d) { d->OpenED(true); }},
        {"ah", [](CGuiDoc* d) { d->OpenAH(true); }},
        {"fft", [](CGuiDoc* d) { d->OpenFFT(true); }},
        {"th", [](CGuiDoc* d) { d->ToolExecute(true, kToolCS); }},
        {"pow", [](CGuiDoc* d) { d->ToolExecute(true, kToolPower); }},
        {"smith", [](CGuiDoc* d) { d->OpenSmith(true); }},
        {"ny", [](CGuiDoc* d) { d->OpenNy(true); }},
        {"ach", [](CGuiDoc* d) { d->ToolExecute(true, kToolFCS); }},
    };
    const AnsiString item = c.Item(0);
    for (const auto& w : windows) {
        if (item.AnsiCompareIC(w.name) == 0) {
            w.open(c.guiDoc);
            return "OK";
        }
    }
    CommandFails("Wrong command data");
}

// "off" closes the open result windows and notes which they were; "on" opens the noted ones again.
// If just the transient window was open, "on" brings back that one alone. The notes are not kept
// per document, so "on" opens the windows of the document it is given for.
AnsiString WordDisplay(TMainForm&, SCommandContext& c)
{
    OneItemOnly(c);
    CGuiDoc* doc = c.guiDoc;
    if (OnOffItem(c.Item(0))) {
        m_script_display = true;
        if (m_script_display_tran)
            doc->OpenTran(true, false);
        if (m_script_display_ac)
            doc->OpenFreq(true);
        return "OK";
    }
    m_script_display = false;
    // Both notes are cleared before the windows are looked at, so they describe this "off" and no
    // earlier one. An "off" that finds neither window open leaves nothing for the next "on" to
    // reopen.
    m_script_display_tran = false;
    m_script_display_ac = false;
    if (doc->m_tranWin) {
        // Closed by the program: its close query must not refuse.
        doc->OpenTran(false, true);
        m_script_display_tran = true;
    }
    if (doc->m_freqWin) {
        doc->OpenFreq(false);
        m_script_display_ac = true;
    }
    return "OK";
}

AnsiString WordSilent(TMainForm&, SCommandContext& c)
{
    OneItemOnly(c);
    m_script_silent = OnOffItem(c.Item(0));
    return "OK";
}

}  // namespace mainwords
