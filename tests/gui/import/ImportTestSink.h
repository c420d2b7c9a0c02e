#pragma once
// A result set without a document for the import tests: traces go straight
// into a store of their own, refusals are kept.

#include "AnsiString.h"
#include "Data.h"
#include "StoreImportSink.h"
#include "TStringList.h"
#include "Trace.h"
#include "Traces.h"
#include "Tran.h"
#include "Types.h"

#include <string>
#include <utility>
#include <vector>

namespace importtest {

// Owns its store, so that its base's reference stays valid.
struct OwnStore {
    explicit OwnStore(bool transient) : m_own(nullptr, transient) {}
    CTran m_own;
};

class StoreSink : private OwnStore, public CStoreImportSink {
public:
    explicit StoreSink(bool transient) : OwnStore(transient), CStoreImportSink(m_own) {}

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

};

inline TStringList LinesOf(const std::vector<std::string>& texts)
{
    TStringList lines;
    for (const std::string& t : texts)
        lines.Add(AnsiString(t));
    return lines;
}

}  // namespace importtest
