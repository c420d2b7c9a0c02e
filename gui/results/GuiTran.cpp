/*
 * Keeps the state behind one result view, transient or AC, and does the run bookkeeping around a
 * simulation. The flag given to the constructor picks which store and settings of the document the
 * object works on, and the traces are reached through that store. CreateRun and StoreLastRun
 * maintain the stored runs and m_shownRun, which CalcMinMaxY then reads to decide whose samples
 * count. AddFreqPoint and DrawLastTran are the entries for the simulation threads, while several
 * view requests just leave a record in m_calls.
 */
#include "GuiTran.h"

#include "Data.h"
#include "Doc.h"
#include "GuiDoc.h"
#include "Preferences.h"
#include "QtText.h"
#include "Trace.h"
#include "TranCurs.h"
#include "Tran.h"
#include "Traces.h"
#include "Utils.h"
#include "WinSettings.h"
#include "xml.h"

#include <QDateTime>
#include <QLocale>

#include <cmath>
#include <limits>

// The initialisers follow the declaration order in the class: m_tran must be set before m_traces,
// which is read through it. doc, its document and its settings must already exist, since they are
// dereferenced here.
CGuiTran::CGuiTran(CGuiDoc* doc, bool isTran)
    : m_doc(doc),
      m_tran(isTran ? doc->m_doc->m_tran : doc->m_doc->m_freq),
      m_traces(m_tran->m_traces),
      m_isTran(isTran),
      m_winSettings(isTran ? doc->m_tranSettings : doc->m_freqSettings),
      m_cursor1(new CTranCurs(true)),
      m_cursor2(new CTranCurs(false))
{
    m_scale = m_winSettings->m_scale;
    m_cursor1->m_active = true;
    // The start positions are in the unit of the horizontal axis: 0.3 and 0.6 for a transient, 100
    // and 10000 for AC.
    m_cursor1->m_pos = isTran ? 0.3 : 100;
    m_cursor2->m_pos = isTran ? 0.6 : 10000;
}

CGuiTran::~CGuiTran()
{
    // Only the cursors are owned. The store, traces, settings and scale are borrowed and must not
    // be deleted here.
    delete m_cursor1;
    delete m_cursor2;
}

void CGuiTran::NewPrefs(bool recolour)
{
    m_calls.Record(recolour ? "NewPrefs true" : "NewPrefs false");
    if (!recolour)
        return;
    m_tran->Lock();
    // The palette has eight entries in use, so trace 8 starts again with colour 0 and trace 9
    // takes colour 1. The lock covers the whole loop, so the colours change as one step for others
    // that take it.
    for (int i = 0; i < m_traces->GetSize(); ++i)
        m_traces->At(i)->m_color = TranTraceColor[static_cast<size_t>(i % 8)];
    m_tran->Unlock();
}

bool CGuiTran::SerializeGuiTran(CXMLNode* node)
{
    if (!node)
        return false;
    // The present value goes in and the answer replaces it; the child nodes named in m_kept are
    // handled by that member.
    m_vert = node->AttributeInt("vert", m_vert);
    m_kept.Serialize(node);
    return true;
}

void CGuiTran::DrawTran(bool full)
{
    m_calls.Record(full ? "DrawTran true" : "DrawTran false");
}

bool CGuiTran::RecalcMath()
{
    m_calls.Record("RecalcMath");
    return m_recalcAnswer;
}

void CGuiTran::DataChanged()
{
    m_calls.Record("DataChanged");
}

bool CGuiTran::RecalcAllMath(bool force)
{
    m_calls.Record(force ? "RecalcAllMath true" : "RecalcAllMath false");
    return m_recalcAnswer;
}

void CGuiTran::ScreenChanged(int final)
{
    m_calls.Record("ScreenChanged " + std::to_string(final));
}

void CGuiTran::CreateRun()
{
    m_calls.Record("CreateRun");
    // An existing run 0 is reused and made visible again. Otherwise a record goes in at the front
    // of the store, with SStorage's own defaults for whatever is not set here.
    if (SStorage* run = m_tran->GetStorage(0)) {
        run->shown = true;
        run->mark = true;
    } else {
        auto* s = new SStorage;
        s->name = "Run";
        s->mark = true;
        m_tran->InsertStorage(0, s);
    }
    // Redraws only when the selection really moves to run 0.
    if (m_shownRun != 0) {
        m_shownRun = 0;
        DrawTran(false);
    }
}

void CGuiTran::StoreLastRun()
{
    m_calls.Record("StoreLastRun");
    // The earlier "Last" makes room, except while a script runs: removing
    // stored runs is refused then.
    if (!IsScriptRunning()) {
        // Takes the samples of the first "Last" out of each trace. Its record stays in the store
        // for now and is left to DeleteEmptyStorage below.
        for (int i = 0; i < m_tran->GetStorageSize(); ++i) {
            const SStorage* s = m_tran->GetStorageAt(i);
            if (s->name == "Last") {
                for (int t = 0; t < m_traces->GetSize(); ++t)
                    m_traces->At(t)->DeleteData(s->id);
                break;
            }
        }
    }
    // Without a current run or without traces there is nothing to keep. The new record needs its
    // id before the traces can file their current samples under it.
    if (m_tran->GetStorage(0) && !m_traces->IsEmpty()) {
        auto* s = new SStorage;
        s->id = m_tran->GetNewStorageId();
        s->name = "Last";
        m_tran->AddStorage(s);
        m_shownRun = s->id;
        for (int t = 0; t < m_traces->GetSize(); ++t)
            m_traces->At(t)->AddTraceRunToStorage(m_shownRun);
    }
    // Must come after the traces have stored their samples, or the new "Last" would still be empty
    // itself.
    m_tran->DeleteEmptyStorage();
    // The selected run may have just been removed. With runs 0 and 4 left and 3 selected, the
    // selection falls back to 0; with no runs left it becomes -1.
    if (!m_tran->GetStorage(m_shownRun))
        m_shownRun = m_tran->GetStorageSize() > 0 ? m_tran->GetStorageAt(0)->id : -1;
}

void CGuiTran::StartLog()
{
    const QLocale locale;
    const QDateTime now = QDateTime::currentDateTime();
    const QString started =
        locale.toString(now.date(), QLocale::ShortFormat) + ' ' + locale.toString(now.time(), QLocale::LongFormat);
    // Assigns rather than appends, so the text of the previous run is dropped.
    m_log = AnsiString(m_isTran ? "Transient log" : "AC log") + "\nStarted : " + ui::fromQ(started) +
            "\nFile : " + m_doc->m_doc->m_doc_file;
}

bool CGuiTran::HoldsRunData() const
{
    for (int i = 0; i < m_traces->GetSize(); ++i)
        if (const CData* d = m_traces->At(i)->m_data; d && d->m_count > 0)
            return true;
    return false;
}

void CGuiTran::AddLog(const AnsiString& line)
{
    // No call record: the simulation threads add their messages too.
    m_log += "\n" + line;
}

bool CGuiTran::DrawLastTran(bool hold)
{
    // No call record: this runs on the transient thread.
    if (!hold) {
        // Counted before the notice is raised; the counter is atomic because this runs on the
        // worker while others may read it.
        ++m_newPointsRaised;
        m_newPoints.Raise();
    }
    return true;
}

void CGuiTran::FlushLastTran()
{
    m_calls.Record("FlushLastTran");
}

bool CGuiTran::AddFreqPoint(double f, bool& redraw, bool& pointFlag)
{
    redraw = false;
    bool all = true;
    m_tran->Lock();
    // No early exit: after one trace fails, the rest still get the point at f. Empty slots and
    // traces with a negative m_cmpId are skipped and do not count as failures.
    for (int j = 0; j < m_traces->GetSize(); ++j) {
        CTrace* trace = m_traces->GetTraceAtCalcOrder(j);
        if (trace && trace->m_cmpId >= 0 && !trace->TraceAddFreqPoint(f, pointFlag))
            all = false;
    }
    m_tran->Unlock();
    const auto now = std::chrono::steady_clock::now();
    // The window is the GUI thread's to test: the redraw it is due for
    // finds out whether there is one.
    if (now > m_statusTime) {
        // Moves on from the previous due time, not from now. With a 100 ms interval, a point that
        // comes 250 ms after the due time leaves the next one 150 ms in the past, so the following
        // point asks for a redraw too.
        m_statusTime += std::chrono::milliseconds(TranUpdateStatusTimer);
        redraw = true;
    }
    return all;
}

void CGuiTran::CalcMinMaxY(CTrace* trace, double from, double to, bool scaled, bool asShown)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Reset once, before any run is looked at, so NaN remains when no run contributes.
    trace->m_minY = trace->m_maxY = trace->m_minPhase = trace->m_maxPhase = nan;
    if (std::isnan(from) || std::isnan(to))
        return;
    // Data under id -1 takes precedence: when a trace has it, its stored runs are ignored.
    if (CData* opened = trace->GetData(-1)) {
        trace->CalcTraceMinMaxY(opened, from, to, scaled, asShown);
        return;
    }
    if (m_storageMode != 0) {
        for (int i = 0; i < trace->GetDataSize(); ++i) {
            CData* data = trace->GetDataAt(i);
            const SStorage* s = m_tran->GetStorage(data->m_runId);
            // A run is left out only if its record exists and is hidden; data without a record
            // still counts.
            if (!s || s->shown)
                trace->CalcTraceMinMaxY(data, from, to, scaled, asShown);
        }
        return;
    }
    CData* data = trace->GetData(m_shownRun);
    const SStorage* s = m_tran->GetStorage(m_shownRun);
    if (data && (!s || s->shown))
        trace->CalcTraceMinMaxY(data, from, to, scaled, asShown);
}

bool CGuiTran::OpenTraces(const AnsiString& fileName)
{
    m_calls.Record("OpenTraces " + fileName.str());
    return false;
}

void CGuiTran::SaveTranTrace(CXMLNode*, CTrace*, const AnsiString& name, CData*)
{
    m_calls.Record("SaveTranTrace " + name.str());
}
