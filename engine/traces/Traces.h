#pragma once
// CTraces: the traces of one result set, owned, in display order (digital
// and bus traces ahead of analog ones). Binds them to the circuit before a
// run, orders them so that every trace is computed after the traces it
// references, answers the evaluator's questions about trace values, and
// reads and writes the traces as "Trace" nodes and their samples as the
// binary part of a schematic file.
//
// No lock of its own: callers hold the store's lock (CTran::Lock).

#include "AnsiString.h"
#include "FormulaContext.h"
#include "TList.h"
#include "Trace.h"

#include <cstdint>
#include <cstdio>
#include <vector>

class CCalc;
class CTran;
class CXMLNode;

// A snapshot of one trace's vertical scale; an array ends with id 0.
struct STraceScale {
    int id;
    double scale;
    double mid;
};

class CTraces : public CExprTraces {
public:
    CTran* m_tran;
    double m_left = 0;
    double m_right = 0;
    int m_valuesRun = 0;  // the run whose values GetValue gives

    explicit CTraces(CTran* tran);
    CTraces(const CTraces&) = delete;
    CTraces& operator=(const CTraces&) = delete;
    virtual ~CTraces();

    // ---- the list -------------------------------------------------------------
    int GetSize() const { return m_traces.Count(); }
    bool IsEmpty() const { return m_traces.Count() == 0; }
    CTrace* GetAt(int i) override;
    CTrace* At(int i) const
    {
        return i >= 0 && i < m_traces.Count() ? static_cast<CTrace*>(m_traces.Items[i]) : nullptr;
    }
    void Add(CTrace* trace);
    int InsertToTraces(int i, CTrace* trace);
    // Digital and bus traces go to pane 0, before the first analog trace.
    int AddToTraces(CTrace* trace);
    void RemoveTraceAt(int i);
    // Takes the trace out of the list without freeing it; null for no trace.
    CTrace* DetachTraceAt(int i);
    void ClearTraces();
    void SwapTraces(int i, int j);
    // Restores display order; true when anything moved.
    bool ArrangeTraces();
    int IndexOfTrace(const CTrace* trace) const;
    CTrace* GetTraceHandle(int handle) const;
    CTrace* GetTraceID(int id) const;
    CTrace* GetXYTrace() const;
    CTrace* GetPreviewTrace() const;
    int GetLegendTrace(int k) const;
    int GetSelectedCount(int pane) const;
    CTrace* GetOneSelected(int pane) const;
    void SetChanged(bool changed);
    void ClearTracesFastDisplay();
    void GetTraceScales(STraceScale* out) const;
    void SetTraceScales(const STraceScale* in);

    // ---- finding and values ------------------------------------------------------
    // By display name, optionally followed by ".phase" in an AC list (part
    // 1); a quoted name loses its quotes unless keepQuotes.
    CTrace* FindTrace(const AnsiString& name, int& part, bool keepQuotes);
    bool GetValue(const AnsiString& name, double* value, bool* ok) override;
    bool GetACValue(const AnsiString& name, double* magnitude, double* phase, bool* ok);

    // ---- runs --------------------------------------------------------------------
    void InitTraces(CCalc* calc);
    void CreateRunData(bool clear);
    void ClearScopeData();
    // Removes traces whose component no longer offers them.
    bool UpdateTraces();
    void FillACSourceList(TList* list);
    // Empty on success, else the error text; the list then has no order.
    AnsiString CreateRecalcOrder();
    // Inline: every step walks the list in this order.
    CTrace* GetTraceAtCalcOrder(int j) const
    {
        if (m_hasOrder && j >= 0 && static_cast<size_t>(j) < m_order.size())
            return At(m_order[static_cast<size_t>(j)]);
        return At(j);
    }
    double GetMinT() const;
    double GetMaxT() const;

    // ---- files -------------------------------------------------------------------
    bool SerializeTraces(CXMLNode* node, bool withData);
    // Appends every data set's raw samples; false on a write error.
    bool SaveTracesData(FILE* file);
    // Reads the samples that the trace descriptions announced, from *offset
    // (0: after the file's first NUL byte), and leaves *offset after them
    // for the next list; false when the file cannot be opened, holds less
    // than announced or announces a sample coding it cannot step over.
    bool OpenTraceData(const AnsiString& path, int64_t* offset);

private:
    TList m_traces;            // CTrace*, owned
    std::vector<int> m_order;  // list index of the trace computed j-th
    bool m_hasOrder = false;
    // The traces as the last description read them, before display order:
    // the order in which their samples follow.
    std::vector<CTrace*> m_readOrder;

    void DropOrder();
};
