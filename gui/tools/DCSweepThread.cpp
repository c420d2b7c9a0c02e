/*
 * Runs the sweep as one pass per value: assign the parameter, rebuild the circuit's equations,
 * solve the steady state, store the point, then count it. Execute frames these passes by saving
 * the parameter and restoring it afterwards, whether the sweep finished, failed or was stopped.
 * Failures travel as the calculator's error, which Execute reads at the end; Sweep's own return
 * value is not used. The job's pointers, the document and the host have to outlive the thread.
 */
#include "DCSweepThread.h"

#include "Calc.h"
#include "Cmp.h"
#include "Cmps.h"
#include "Doc.h"
#include "StoreLock.h"
#include "ToolLimits.h"
#include "Trace.h"
#include "Traces.h"
#include "Tran.h"
#include "globals.h"

#include <cmath>

CTranDCThread::CTranDCThread(CDoc* doc, CDCSweepHost* host, const SDCSweepJob& job)
    : m_doc(doc),
      m_calc(doc->m_calc),
      m_tran(doc->m_tran),
      m_host(host),
      m_job(job),
      m_drawPlot([host] { host->DrawPlot(); })
{
}

int CTranDCThread::PointsOf(int points)
{
    return LimitDcPoints(points, 2);
}

void CTranDCThread::Execute()
{
    const int points = PointsOf(m_job.points);
    const double step = dcsweep::Step(m_job.from, m_job.to, points);
    {
        // The count is zeroed before the trace arrays are created, so that no reader under the
        // lock finds an old count beside new arrays.
        CStoreLock lock(m_tran);
        *m_job.first = *m_job.last = 0;
        *m_job.count = 0;
    }
    m_calc->InitCalc(true);
    AnsiString reply;
    // When the parameter cannot be read, nothing is swept and the later Restore does nothing.
    if (!m_saved.Save(m_doc->m_cmps, m_job.name, reply)) {
        m_calc->SetError(reply);
    } else {
        m_calc->ClearError();
        {
            CStoreLock lock(m_tran);
            CTraces* traces = m_tran->m_traces;
            for (int i = 0; i < traces->GetSize(); ++i)
                traces->At(i)->CreateDCValues(points);
        }
        Sweep(points, step);
    }

    for (int i = 0; i < m_doc->m_cmps->GetCount(); ++i) {
        CCmp* cmp = m_doc->m_cmps->GetAt(i);
        cmp->ClearCmp();
        cmp->CalcFunc(m_calc, 1, 0);
    }
    m_calc->ClearCalc();
    m_saved.Restore(m_doc->m_cmps);
    // A stop leaves the windows to the one who stopped.
    if (!Terminated()) {
        Synchronize([this] {
            m_host->SetRunning(false);
            m_host->DrawPlot();
            m_host->DrawCir();
        });
        if (const char* e = m_calc->GetError()) {
            const AnsiString text = AnsiString("DC sweep error: ") + e;
            Synchronize([this, text] { m_host->ShowErr(text); });
        }
    }
    m_calc->ClearError();
}

bool CTranDCThread::PrepareCmps()
{
    Synchronize([this] { m_host->VerifyNodes(); });
    // Synchronize hands control to the GUI thread, and a stop may have been asked there meanwhile;
    // no error is set for it.
    if (Terminated())
        return false;
    m_calc->run_list.clear();
    m_calc->RunListChanged();
    m_calc->RestoreTopNodes();
    m_calc->ClearNodeChangeList();
    m_calc->node_counter = 0;
    if (!m_calc->InitCmps(m_doc->m_cmps)) {
        m_calc->SetUnknownError(ue_init_cmps);
        return false;
    }
    m_calc->NodeChange();
    if (!m_calc->CreateMatr()) {
        m_calc->SetUnknownError(ue_create_matr);
        return false;
    }
    return true;
}

bool CTranDCThread::Sweep(int points, double step)
{
    double previous = m_job.from;
    for (bool first = true;; first = false) {
        m_calc->ResetTimeout();
        double value = m_job.from;
        // The first pass takes from itself, so a sweep with equal ends still yields one point.
        if (!first) {
            if (!dcsweep::Next(m_job.from, m_job.to, step, previous, value))
                return true;
        }
        AnsiString reply;
        bool ok = true;
        // The command takes the value as text; the next step starts from the double, so text
        // rounding does not add up.
        m_doc->m_cmps->ExecuteCommandCmps(acAssign, m_job.name, 0, sprintf3(value, 12), reply, ok, nullptr, nullptr);
        if (!ok) {
            m_calc->SetError(reply);
            return false;
        }
        // Every value may change the circuit's nodes; the traces bind once.
        if (!PrepareCmps())
            return false;
        if (first) {
            const AnsiString text = m_tran->BindTraces(m_calc);
            if (!text.IsEmpty()) {
                m_calc->SetError(text);
                return false;
            }
        }
        if (Terminated())
            return false;
        if (m_calc->calc_steady_state() != 0) {
            m_calc->SetUnknownError(ue_sim_ic);
            return false;
        }
        int count = 0;
        {
            CStoreLock lock(m_tran);
            count = *m_job.count;
            if (!m_tran->AddTranDCPoint(count)) {
                // Said, not a sweep that just ends early.
                m_calc->SetError("DC sweep: the point could not be stored");
                return false;
            }
        }
        // A stop here leaves the stored point uncounted.
        if (Terminated())
            return false;
        m_drawPlot.Raise();
        {
            CStoreLock lock(m_tran);
            *m_job.last = value;
            if (count == 0)
                *m_job.first = value;
            *m_job.count = ++count;
        }
        previous = value;
        // The count ends the sweep even if rounding left the last value just short of to.
        if (count >= points)
            return true;
    }
}
