/*
 * Runs a complete instrument read without a window. ReadBench fills in the session by hand, has
 * the binder install the fake VISA functions, connects and starts the reader, which reports to
 * StoreTarget. The target keeps the traces and notes the calls it gets, so a test can check data
 * as well as sequence. A test sets its choices on the reader, calls Read and then looks at the
 * recorded commands, the log and the stored traces.
 */
#pragma once
// A read of the instrument link into a result set of its own, against the
// in-process bench: the session, the instrument's settings, the reader and
// a target that adds the Scope traces straight into the store.

#include "Data.h"
#include "ScopeConfig.h"
#include "ScopeRead.h"
#include "ScopeSession.h"
#include "Trace.h"
#include "Traces.h"
#include "Tran.h"
#include "visa_sim/SimBench.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace scoperead_bench {

class StoreTarget : public CScopeReadTarget {
public:
    CTran* Store() override { return &tran; }
    void BeginRead() override { ++begun; }
    void AddScopeTrace(CTrace* trace) override { tran.AddTranTrace(trace, kScopeTraceType, 0, "Scope", 0); }
    // Empties the traces before the storage is deleted, and counts the call so that a test can
    // tell whether it happened.
    void DropStoredRuns() override
    {
        for (int i = 0; i < tran.m_traces->GetSize(); ++i)
            tran.m_traces->At(i)->DeleteData(-2);
        tran.DeleteAllStorage(true);
        ++dropped;
    }
    void ShowStoredRun(int id) override { shown = id; }
    void EndRead(bool ok) override { ended.push_back(ok); }
    double LogicLow() override { return 0; }
    double LogicHigh() override { return 5; }

    CTran tran{nullptr, true};
    int begun = 0;
    int dropped = 0;
    int shown = 0;
    std::vector<bool> ended;
};

// A connected session on the bench, as the window holds one for a read.
struct ReadBench {
    explicit ReadBench(const std::string& scenario, int maker)
        : config(session), reader(session, config, target)
    {
        bench.Load("resource USB0::1::INSTR " + Profile(maker) + "\n" + scenario);
        // Both callbacks capture this, so a ReadBench has to stay at the address where it was
        // built.
        session.SetBinder([this](VisaApi& api, std::string&) {
            visasim::InstallFake(api, bench);
            return true;
        });
        session.SetLog([this](const AnsiString& t) { log.push_back(t.str()); });
        session.m_visa = true;
        session.m_maker = maker;
        session.m_resource = "USB0::1::INSTR";
        config.m_analogCount = 4;
    }
    static std::string Profile(int maker)
    {
        // Any number other than 2, 3 or 4 falls through to lecroy.
        return maker == 2 ? "keysight" : maker == 3 ? "tektronix" : maker == 4 ? "tektronix5" : "lecroy";
    }
    bool Read()
    {
        // A failed connection and a failed read both return false; the log or the target's ended
        // list can tell them apart.
        if (!session.Connect())
            return false;
        return reader.Read();
    }
    int Count(const std::string& command) const
    {
        const std::vector<std::string> w = bench.Writes();
        return static_cast<int>(std::count(w.begin(), w.end(), command));
    }
    bool Wrote(const std::string& command) const { return Count(command) > 0; }
    // The writes from the first one equal to from on.
    std::vector<std::string> WritesFrom(const std::string& from) const
    {
        const std::vector<std::string> w = bench.Writes();
        // If the command was never written, find returns the end and the result is empty.
        auto at = std::find(w.begin(), w.end(), from);
        return {at, w.end()};
    }
    CTrace* Trace(const std::string& name)
    {
        // With equal names the first trace wins; null means that there is none.
        for (int i = 0; i < target.tran.m_traces->GetSize(); ++i)
            if (target.tran.m_traces->At(i)->m_name.str() == name)
                return target.tran.m_traces->At(i);
        return nullptr;
    }
    std::vector<std::string> Names()
    {
        std::vector<std::string> out;
        for (int i = 0; i < target.tran.m_traces->GetSize(); ++i)
            out.push_back(target.tran.m_traces->At(i)->m_name.str());
        return out;
    }
    // The points of a data set as (x, y).
    static std::vector<std::pair<double, double>> Points(CData* data)
    {
        std::vector<std::pair<double, double>> out;
        // A null data set gives an empty list, so callers may pass the result of GetData
        // unchecked.
        for (int k = 0; data && k < data->m_count; ++k) {
            double x = 0, y = 0;
            data->GetDataAt(k, &x, &y, false);
            out.emplace_back(x, y);
        }
        return out;
    }
    std::vector<double> Values(CData* data)
    {
        std::vector<double> out;
        for (const auto& p : Points(data))
            out.push_back(p.second);
        return out;
    }
    std::string LastLog() const { return log.empty() ? "" : log.back(); }
    bool Logged(const std::string& line) const { return std::find(log.begin(), log.end(), line) != log.end(); }

    // Members are built in the order they are declared, so session, config and target have to stay
    // ahead of the reader, whose constructor takes them.
    visasim::Bench bench;
    CScopeSession session;
    CScopeConfig config;
    StoreTarget target;
    CScopeRead reader;
    std::vector<std::string> log;
};

}  // namespace scoperead_bench
