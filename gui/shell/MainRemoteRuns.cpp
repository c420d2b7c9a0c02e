// The remote run commands: the transient run's start, pause, continue, stop
// and initial conditions, whether a run goes on, and the AC analysis. They
// start or steer the runs and return at once; the client polls.

#include "MainRemote.h"

#include "CirView.h"
#include "Cmp.h"
#include "Cmps.h"
#include "Doc.h"
#include "ElemSet.h"
#include "ElemWin.h"
#include "Event.h"
#include "GuiDoc.h"
#include "Main.h"
#include "Scale.h"
#include "Settings.h"
#include "TranThread.h"
#include "WinSettings.h"
#include "globals.h"

namespace {

// The run mode of runs that a remote command starts or continues.
constexpr int kRemoteRunMode = 3;

// The start=, screen= and step= items from item 1 on into the values;
// empty when they all read, else the reply. start= only when withStart.
AnsiString remote_tran_items(const CRemoteLine& line, bool withStart, double& start, double& screen, double& step)
{
    for (int i = 1; !line.Raw(i).IsEmpty(); ++i) {
        AnsiString name, value;
        line.NameValue(i, name, value);
        const bool isStart = withStart && IsSame(name, "start");
        const bool isScreen = IsSame(name, "screen");
        const bool isStep = IsSame(name, "step");
        if (!isStart && !isScreen && !isStep)
            return RemoteFailure("invalid name");
        double v = 0;
        if (!GetHTTPNumber(value, v))
            return RemoteErrorReply();
        if (isScreen && v <= 0)
            return RemoteFailure("screen <= 0");
        if (isStep && v <= 0)
            return RemoteFailure("step <= 0");
        (isStart ? start : isScreen ? screen : step) = v;
    }
    return AnsiString();
}

AnsiString remote_start(TMainForm& main, CGuiDoc* doc, const CRemoteLine& line)
{
    CDoc* d = doc->m_doc;
    double start = d->start, screen = d->screen, step = d->step;
    const AnsiString failed = remote_tran_items(line, true, start, screen, step);
    if (!failed.IsEmpty())
        return failed;
    if (start != d->start || screen != d->screen || step != d->step) {
        d->start = start;
        d->screen = screen;
        d->step = step;
        doc->Modified();
        SettingsForm->UpdateTran();
    }
    doc->m_notifyEvent->ResetEvent();
    doc->StartTran(kRemoteRunMode, true);
    main.ActivateForm(true, doc, doc->m_tranSettings);
    return "0";
}

AnsiString remote_continue(TMainForm& main, CGuiDoc* doc, const CRemoteLine& line)
{
    if (!doc->m_tranThread)
        return RemoteFailure("no running transient");
    CDoc* d = doc->m_doc;
    double unusedStart = 0, screen = d->screen, step = d->step;
    const AnsiString failed = remote_tran_items(line, false, unusedStart, screen, step);
    if (!failed.IsEmpty())
        return failed;
    const bool newScreen = screen != d->screen;
    const bool newStep = step != d->step;
    if (newScreen) {
        d->screen = screen;
        CScale* scale = doc->m_tranSettings->m_scale;
        scale->m_start = scale->m_start + scale->m_screen;
        scale->m_screen = screen;
    }
    if (newStep) {
        d->step = step;
        doc->SetTranContMode(1);
    }
    // A continued run is no change of the schematic.
    if (newScreen || newStep)
        SettingsForm->UpdateTran();
    doc->m_tranThread->m_mode = kRemoteRunMode;
    main.ActivateForm(true, doc, doc->m_tranSettings);
    doc->ContinueTran(true);
    return "0";
}

// 1 while any analysis runs, else 0; with a transient thread the solver's
// time follows.
AnsiString remote_is_running(CGuiDoc* doc)
{
    AnsiString reply(doc->IsSimRunning(-1) ? "1" : "0");
    if (doc->m_tranThread)
        reply += AnsiString(",") + DoubleToStr(doc->m_tranThread->SimulatedTime());
    return reply;
}

// The source= item: the named component becomes the AC source. Empty when
// it did (changed tells whether it was another before), else the reply.
AnsiString remote_ac_source(CGuiDoc* doc, const AnsiString& name, bool& changed)
{
    if (name.IsEmpty())
        return RemoteFailure("invalid value");
    CCmp* cmp = doc->m_doc->m_cmps->GetCmp(name);
    if (!cmp)
        return RemoteFailure("component " + name + " not found");
    const SElemModel* model = cmp->GetModel();
    if (!model || !(model->trace_flags & mtACSource))
        return RemoteFailure("component " + name + " cannot be set as AC source");
    if (doc->m_doc->id == cmp->m_id)
        return AnsiString();
    doc->m_doc->id = cmp->m_id;
    changed = true;
    SettingsForm->UpdateACSource();
    if (ElemWinForm) {
        ElemWinForm->Update();
        ElemWinForm->UpdateCmpList();
    }
    if (doc->m_cirWin)
        doc->CirView()->DrawCir();
    return AnsiString();
}

AnsiString remote_start_ac(CGuiDoc* doc, const CRemoteLine& line)
{
    CDoc* d = doc->m_doc;
    double from = d->from, to = d->to;
    int points = d->points;
    bool sourceChanged = false;
    for (int i = 1; !line.Raw(i).IsEmpty(); ++i) {
        AnsiString name, value;
        line.NameValue(i, name, value);
        if (IsSame(name, "source")) {
            // A source set here stays set when a later item fails.
            const AnsiString failed = remote_ac_source(doc, value, sourceChanged);
            if (!failed.IsEmpty())
                return failed;
        } else if (IsSame(name, "from") || IsSame(name, "to")) {
            double v = 0;
            if (!GetHTTPNumber(value, v))
                return RemoteErrorReply();
            (IsSame(name, "from") ? from : to) = v;
        } else if (IsSame(name, "points")) {
            if (value.IsEmpty())
                return RemoteFailure("invalid value");
            points = RemoteInt(value, 1);
        } else {
            return RemoteFailure("invalid name");
        }
    }
    if (to < from)
        return RemoteFailure("to < from");
    if (d->scale == 0 && from <= 0)
        return RemoteFailure("from <= 0");
    if (d->scale == 0 && to <= 0)
        return RemoteFailure("to <= 0");
    if (points < 1)
        points = 1;
    if (sourceChanged || from != d->from || to != d->to || points != d->points) {
        d->from = from;
        d->to = to;
        d->points = points;
        doc->Modified();
        SettingsForm->UpdateFreq();
    }
    if (!doc->ACStart(true))
        return RemoteFailure("cannot start AC");
    return "0";
}

}  // namespace

AnsiString RemoteRunCommand(TMainForm& main, CGuiDoc* doc, ERemoteRow row, const CRemoteLine& line)
{
    switch (row) {
    case rrStart:
        return remote_start(main, doc, line);
    case rrPause:
        doc->PauseTran();
        return "0";
    case rrContinue:
        return remote_continue(main, doc, line);
    case rrStop:
        if (!doc->m_tranThread)
            return RemoteFailure("no active transient");
        doc->StopTran(true);
        return "0";
    case rrSaveIC:
        if (!doc->m_tranThread)
            return RemoteFailure("no active transient");
        doc->SaveGuiDocIC();
        return "0";
    case rrIsRunning:
        return remote_is_running(doc);
    case rrStartAC:
        return remote_start_ac(doc, line);
    case rrStopAC:
        // Never inside the request: the timer stops this document's
        // analysis once the reply has gone.
        main.ArmStopAC(doc->m_doc->m_handle);
        return "0";
    default:
        return FormatHTTPReply(-2, "function not found");
    }
}
