// The executor's run words: start, continue, pause and stop the transient
// and AC analyses, ask whether they ended, the pause condition and sleep.
#include "MainWords.h"

#include "Calc.h"
#include "CommandWords.h"
#include "Doc.h"
#include "Event.h"
#include "Globals.h"
#include "GuiDoc.h"
#include "Main.h"
#include "Scale.h"
#include "TranThread.h"
#include "WinSettings.h"
#include "globals.h"

#include <cmath>
#include <stdexcept>

namespace {

// The run mode that the document records for a run the executor starts.
int RunModeOf(int mode)
{
    return mode == cmConsole ? 1 : mode == cmRemote ? 3 : 2;
}

}  // namespace

namespace mainwords {

AnsiString WordTran(TMainForm& main, SCommandContext& c)
{
    CGuiDoc* guiDoc = c.guiDoc;
    CDoc* doc = guiDoc->m_doc;
    // Each item is stored as soon as it evaluates.
    if (c.Count() >= 1)
        doc->start = ItemDouble(c, 0);
    if (c.Count() >= 2)
        doc->screen = ItemDouble(c, 1);
    if (c.Count() >= 3)
        doc->step = ItemDouble(c, 2);
    if (c.mode == cmScript)
        guiDoc->m_tranMode = 0;
    const int handle = doc->m_handle;
    guiDoc->m_notifyEvent->ResetEvent();
    guiDoc->StartTran(RunModeOf(c.mode), m_script_display);
    main.ActivateForm(true, guiDoc, guiDoc->m_tranSettings);
    if (c.mode == cmScript)
        main.WaitForReady(-1, handle);
    return "OK";
}

AnsiString WordCont(TMainForm& main, SCommandContext& c)
{
    CGuiDoc* guiDoc = c.guiDoc;
    CDoc* doc = guiDoc->m_doc;
    if (guiDoc->m_tranThread) {
        guiDoc->m_tranThread->m_mode = RunModeOf(c.mode);
        if (c.mode == cmScript)
            guiDoc->m_tranMode = 0;
    }
    if (c.Count() >= 1) {
        const double width = ItemDouble(c, 0);
        CScale* scale = guiDoc->m_tranSettings->m_scale;
        scale->m_start = scale->m_start + scale->m_screen;
        scale->m_screen = width;
    }
    if (c.Count() >= 2) {
        const double step = ItemDouble(c, 1);
        // A NaN on either side compares unequal, so it counts as a change.
        if (!(step == doc->step)) {
            doc->step = step;
            guiDoc->SetTranContMode(1);
        }
    }
    const int handle = doc->m_handle;
    main.ActivateForm(true, guiDoc, guiDoc->m_tranSettings);
    if (!guiDoc->ContinueTran(m_script_display))
        CommandFails("Cannot continue: not running");
    if (c.mode == cmScript)
        main.WaitForReady(-1, handle);
    return "OK";
}

AnsiString WordPause(TMainForm&, SCommandContext& c)
{
    c.guiDoc->PauseTran();
    return "OK";
}

AnsiString WordStop(TMainForm&, SCommandContext& c)
{
    CGuiDoc* guiDoc = c.guiDoc;
    if (guiDoc->IsFreqRunning())
        guiDoc->StopFreq();
    else if (guiDoc->m_tranThread)
        guiDoc->StopTran(true);
    return "OK";
}

AnsiString WordAC(TMainForm& main, SCommandContext& c)
{
    CGuiDoc* guiDoc = c.guiDoc;
    CDoc* doc = guiDoc->m_doc;
    if (c.Count() >= 1) {
        doc->from = ItemDouble(c, 0);
        doc->type = 0;
    }
    if (c.Count() >= 2)
        doc->to = ItemDouble(c, 1);
    if (c.Count() >= 3)
        doc->points = DoubleToInt(ItemDouble(c, 2));
    if (c.Count() >= 4) {
        const AnsiString scale = c.Item(3);
        if (scale.AnsiCompareIC("log") == 0)
            doc->scale = 0;
        else if (scale.AnsiCompareIC("lin") == 0)
            doc->scale = 1;
        else
            CommandFails("Wrong frequency scale");
    }
    const int handle = doc->m_handle;
    guiDoc->StartFreq(RunModeOf(c.mode), m_script_display);
    main.ActivateForm(true, guiDoc, guiDoc->m_freqSettings);
    if (c.mode == cmScript)
        main.WaitForReady(-2, handle);
    return "OK";
}

AnsiString WordReady(TMainForm&, SCommandContext& c)
{
    // The word table answered "0" already while a run goes on.
    if (const char* error = c.guiDoc->m_doc->m_calc->GetError())
        CommandFails(error);
    return "1";
}

AnsiString WordRunUntil(TMainForm&, SCommandContext& c)
{
    CDoc* doc = c.guiDoc->m_doc;
    // The condition is the whole text: it may hold commas of its own.
    doc->pause_trigger = !c.args.IsEmpty();
    doc->pause_trigger_f = c.args;
    return "OK";
}

AnsiString WordSleep(TMainForm& main, SCommandContext& c)
{
    if (c.args.IsEmpty())
        return "OK";
    const int ms = DoubleToInt(CommandDouble(c.args, c.Doc(), c.vars, c.Traces()));
    if (ms > 0)
        main.WaitForReady(ms);
    return "OK";
}

}  // namespace mainwords
