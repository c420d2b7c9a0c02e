#pragma once
// A result set without a document for the import tests: traces go straight
// into a store of their own, refusals are kept.

#include "AnsiString.h"
#include "Data.h"
#include "ImportSink.h"
#include "TStringList.h"
#include "Trace.h"
#include "Traces.h"
#include "Tran.h"
#include "Types.h"

#include <string>
#include <utility>
#include <vector>

namespace importtest {

class StoreSink : public CImportSink {
public:
    explicit StoreSink(bool transient) : m_store(nullptr, transient) {}
    CTraces* Traces() override { return m_store.m_traces; }
    CTrace* NewDataTrace(const AnsiString& name, bool newMark, const AnsiString& text) override
    {
        auto* trace = new CTrace(m_store.m_traces);
        trace->m_name = name;
        trace->m_new = newMark;
        trace->CreateData(-1);
        m_store.AddTranTrace(trace, ttData, -1, text, 0);
        return trace;
    }
    void Refuse(const AnsiString& caption, const AnsiString& text) override
    {
        refusals.emplace_back(caption.str(), text.str());
    }

    CTrace* At(int i) { return m_store.m_traces->At(i); }
    int Count() { return m_store.m_traces->GetSize(); }
    // The points of trace i: (x, y) for transient, (f, magnitude) and phase apart for AC.
    std::vector<std::pair<double, double>> Points(int i)
    {
        std::vector<std::pair<double, double>> points;
        CData* data = At(i)->GetData(-1);
        for (int k = 0; data && k < data->m_count; ++k) {
            double x = 0, y = 0, phase = 0;
            if (m_store.m_transient)
                data->GetDataAt(k, &x, &y, false);
            else
                data->GetFreqDataAt(k, &x, &y, &phase);
            points.emplace_back(x, y);
        }
        return points;
    }
    std::vector<double> Phases(int i)
    {
        std::vector<double> phases;
        CData* data = At(i)->GetData(-1);
        for (int k = 0; data && k < data->m_count; ++k) {
            double f = 0, mag = 0, phase = 0;
            data->GetFreqDataAt(k, &f, &mag, &phase);
            phases.push_back(phase);
        }
        return phases;
    }

    std::vector<std::pair<std::string, std::string>> refusals;

private:
    CTran m_store;
};

inline TStringList LinesOf(const std::vector<std::string>& texts)
{
    TStringList lines;
    for (const std::string& t : texts)
        lines.Add(AnsiString(t));
    return lines;
}

}  // namespace importtest
