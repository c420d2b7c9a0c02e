#pragma once
// A call script: bytes read as a sequence of C interface calls on a few
// fixture schematics, with arguments drawn from small pools of handles,
// names, texts and numbers (the odd ones among them). The fuzz target
// feeds it arbitrary bytes; the regression test replays the inputs that
// once failed. Every call must return, and a failed call must say why.

#include "zq9_dll.h"

#include <unistd.h>

#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <limits>
#include <string>
#include <vector>

namespace callscript {

// Reads the script; past its end every byte is 0.
class CReader {
public:
    CReader(const uint8_t* data, size_t size) : m_data(data), m_size(size) {}
    bool AtEnd() const { return m_pos >= m_size; }
    uint8_t Byte() { return m_pos < m_size ? m_data[m_pos++] : 0; }
    template <class T, size_t N> const T& Pick(const T (&pool)[N]) { return pool[Byte() % N]; }

private:
    const uint8_t* m_data;
    size_t m_size;
    size_t m_pos = 0;
};

inline const char* const kNames[] = {
    "R1.R", "C1.C", "C1.ic", "V1.V", "X1.R1.R", "X1.C1.ic", "X1.X2.R1.R", "R1.model", "X1.model", "X1.R1.model",
    "V1", "C1", "R1", "X1", "OUT", "X1.OUT", "S1", "D1", "", "nope", "V(C1)", "X1.File", "X1.IC", "X1.Cmd",
    "R1.", ".R", "X1..R",
};
inline const char* const kTexts[] = {
    "1k", "=1/0", "=R1.R", "", " ", "abc", "Sin", "R", "=C1.C*1e9", "2e-6", "Sub_rc", "Sub_self", "nan", "inf",
    "=(1", "=", "4k7", "0x10", "R1.R=5", "X2.C1.ic=0.25", "Pulse", "On", "1e308",
};
inline const double kNumbers[] = {
    std::numeric_limits<double>::quiet_NaN(), INFINITY, -INFINITY, 0, -1, 1e-9, 1e-6, 1e-3, 1, 2.5, 1e308, -1e308,
    5e-324, 1e6,
};
// Interval and step lengths: the odd ones, and finite ones that keep a
// script's simulated work small.
inline const double kTimes[] = {
    std::numeric_limits<double>::quiet_NaN(), INFINITY, -INFINITY, -1e-6, 0, 1e-7, 1e-6, 1e-5, 1e-4,
};
inline const double kSteps[] = {
    std::numeric_limits<double>::quiet_NaN(), INFINITY, 0, -1e-6, 1e-7, 1e-6, 1e-5, 1e-3, 1,
};
inline const int kInts[] = {0, 1, -1, 2, 7, 100, 2000000, INT_MAX, INT_MIN};

// A failure must say what went wrong.
inline void Check(int result)
{
    if (result < 0 && !*ZQ9_GetError()) {
        std::fputs("call failed without a message\n", stderr);
        std::abort();
    }
}

// The fixture schematics of the scripts, in the data folder.
inline std::vector<std::string> Fixtures(const std::string& data)
{
    return {data + "/Lib_rc.zq9", data + "/Lib_subcir.zq9", data + "/Lib_buck.zq9", data + "/Lib_counter.zq9"};
}

class CRunner {
public:
    // fixtures: schematic files the script opens; folder: where it may write.
    CRunner(std::vector<std::string> fixtures, std::string folder)
        : m_fixtures(std::move(fixtures)), m_folder(std::move(folder))
    {
    }

    void Run(const uint8_t* data, size_t size)
    {
        CReader in(data, size);
        Open(in);
        for (int calls = 0; calls < kMaxCalls && !in.AtEnd(); ++calls)
            Call(in);
        for (int doc : m_docs)
            if (doc > 0)
                ZQ9_Close(doc);
        m_docs.clear();
        m_traces.clear();
        m_params.clear();
        m_io.clear();
        std::remove((m_folder + "/saved.zq9").c_str());
        std::remove((m_folder + "/saved.zqt").c_str());
        std::remove((m_folder + "/saved.zqf").c_str());
    }

private:
    static constexpr int kMaxCalls = 48;

    void Open(CReader& in)
    {
        if (m_fixtures.empty())
            return;
        const int doc = ZQ9_Open(m_fixtures[in.Byte() % m_fixtures.size()].c_str());
        Check(doc);
        if (doc > 0) {
            ZQ9_SetTimeout(doc, 1);
            m_docs.push_back(doc);
        }
    }

    // A handle of the pool: mostly a live one, sometimes one that is not.
    static int From(uint8_t b, const std::vector<int>& live)
    {
        if (live.empty() || b % 8 == 7) {
            static const int odd[] = {-1, 0, 1, 999999, INT_MAX};
            return odd[b / 8 % 5];
        }
        return live[b % live.size()];
    }
    int Doc(CReader& in) { return From(in.Byte(), m_docs); }
    static void Keep(std::vector<int>& pool, int handle)
    {
        if (handle > 0 && pool.size() < 16)
            pool.push_back(handle);
    }

    // Arguments are read into locals first, in their order: the order in
    // which a call's arguments are evaluated is the compiler's.
    void Call(CReader& in)
    {
        double x = 0, y = 0, z = 0;
        char buffer[64];
        const int doc = Doc(in);
        const int op = in.Byte() % 40;
        const char* name = in.Pick(kNames);
        const char* text = in.Pick(kTexts);
        const double number = in.Pick(kNumbers);
        const double number2 = in.Pick(kNumbers);
        const int count = in.Pick(kInts);
        const uint8_t choice = in.Byte();
        switch (op) {
        case 0: Check(ZQ9_Start(doc)); break;
        case 1: Check(ZQ9_Simulate(doc, kTimes[choice % std::size(kTimes)])); break;
        case 2: Check(ZQ9_SimulateInterval(doc, kTimes[choice % std::size(kTimes)])); break;
        case 3: Check(ZQ9_SimulateStep(doc)); break;
        case 4: Check(ZQ9_SetStep(doc, kSteps[choice % std::size(kSteps)])); break;
        case 5: Check(ZQ9_GetValue(doc, name, &x)); break;
        case 6: Check(ZQ9_SetValue(doc, name, number)); break;
        case 7: Check(ZQ9_GetText(doc, name, buffer, 1 + choice % static_cast<int>(sizeof buffer))); break;
        case 8: Check(ZQ9_SetText(doc, name, text)); break;
        case 9: Keep(m_params, ZQ9_GetParam(doc, name)); break;
        case 10: Check(ZQ9_GetParamValue(doc, From(choice, m_params), &x)); break;
        case 11: Check(ZQ9_SetParamValue(doc, From(choice, m_params), number)); break;
        case 12: Check(ZQ9_GetParamText(doc, From(choice, m_params), buffer, sizeof buffer)); break;
        case 13: Check(ZQ9_SetParamText(doc, From(choice, m_params), text)); break;
        case 14: Check(ZQ9_DisableCmp(doc, name)); break;
        case 15: Check(ZQ9_EnableCmp(doc, name)); break;
        case 16: Keep(m_io, ZQ9_GetInput(doc, name)); break;
        case 17: Check(ZQ9_SetInputValue(doc, From(choice, m_io), number)); break;
        case 18: Keep(m_io, ZQ9_GetOutput(doc, name)); break;
        case 19: Check(ZQ9_GetOutputValue(doc, From(choice, m_io), &x)); break;
        case 20: Keep(m_traces, ZQ9_AddVTrace(doc, name)); break;
        case 21: Keep(m_traces, ZQ9_AddITrace(doc, name)); break;
        case 22: Keep(m_traces, ZQ9_AddFuncTrace(doc, text)); break;
        case 23: Keep(m_traces, ZQ9_AddDataTrace(doc, name)); break;
        case 24: Check(ZQ9_AddData(doc, From(choice, m_traces), number, number2)); break;
        case 25: Check(ZQ9_GetDataSize(doc, From(choice, m_traces))); break;
        case 26: Check(ZQ9_GetDataAt(doc, From(choice, m_traces), count, &x, &y)); break;
        case 27: Check(ZQ9_GetLastData(doc, From(choice, m_traces), &x, &y)); break;
        case 28: Check(ZQ9_GetData(doc, From(choice, m_traces), number, &y)); break;
        case 29: Check(ZQ9_DeleteOldData(doc)); break;
        case 30: Check(ZQ9_DeleteData(doc, From(choice, m_traces))); break;
        case 31: Check(ZQ9_DeleteTrace(doc, From(choice, m_traces))); break;
        case 32: Check(ZQ9_GetTraceName(doc, From(choice, m_traces), buffer, sizeof buffer)); break;
        // Sweeps are kept short: at most 100 points.
        case 33: Check(ZQ9_SetAC(doc, number, number2, count > 100 ? 100 : count, choice % 2)); break;
        case 34: Check(ZQ9_SetACSource(doc, name)); break;
        case 35: Check(ZQ9_CalcAC(doc)); break;
        case 36:
            Keep(m_traces, ZQ9_AddVACTrace(doc, name));
            Check(ZQ9_GetACDataAt(doc, From(choice, m_traces), count, &x, &y, &z));
            break;
        case 37: Check(ZQ9_SaveIC(doc)); break;
        case 38: {
            const std::string file = m_folder + "/saved";
            if (choice % 3 == 0)
                Check(ZQ9_SaveAs(doc, (file + ".zq9").c_str()));
            else if (choice % 3 == 1)
                Check(ZQ9_SaveData(doc, file.c_str()));
            else
                Check(ZQ9_SaveACData(doc, file.c_str()));
            break;
        }
        default:
            // Closing and opening again: handles of the closed document stay
            // in the pools as stale ones.
            if (ZQ9_Close(doc) == 0)
                Open(in);
            break;
        }
    }

    std::vector<std::string> m_fixtures;
    std::string m_folder;
    std::vector<int> m_docs, m_traces, m_params, m_io;
};

}  // namespace callscript
