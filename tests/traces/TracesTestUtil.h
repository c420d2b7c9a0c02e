#pragma once
// A document with probe components whose trace nodes and trace data the
// tests choose, a chunk allocator that runs out on demand, and small
// builders for traces and files.

#include "../TestUtil.h"
#include "Calc.h"
#include "Cmp.h"
#include "Cmps.h"
#include "Data.h"
#include "Doc.h"
#include "ElemSet.h"
#include "FormulaValue.h"
#include "Param.h"
#include "Trace.h"
#include "Traces.h"
#include "Tran.h"
#include "xml.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace tracetest {

// What GetTraceNodes answers is set by the test; GetTraceData gives data
// (and data2 as the imaginary part) and remembers the kind it was asked.
class CProbeCmp : public CCmp {
public:
    bool nodes_answer = true;
    int node_a = 1;
    int node_b = 2;
    int extra = 0;
    double factor = 0;
    double data = 0;
    double data2 = 0;
    int asked_kind = -1;
    CFormula m_r;
    // Called from inside GetTraceData, so that a test can act while the
    // store records.
    void (*on_data)(CProbeCmp*) = nullptr;
    void* user = nullptr;

    explicit CProbeCmp(const SElemType* type) : CCmp(type) { m_r.SetFormulaVal(47); }
    static CCmp* create(const SElemType* type) { return new CProbeCmp(type); }

    bool GetTraceNodes(CCalc*, int, int& a, int& b, int& k, double& f) override
    {
        a = node_a;
        b = node_b;
        k = extra;
        f = factor;
        return nodes_answer;
    }
    void GetTraceData(CCalc*, int kind, double* value, double* value2) override
    {
        asked_kind = kind;
        if (on_data)
            on_data(this);
        if (value)
            *value = data;
        if (value2)
            *value2 = data2;
    }
    CParam* GetParams() override
    {
        static thread_local CParam params[] = {CParam(pkFormula, "R", "Ohm"), CParam()};
        params[0].m_ptr = &m_r;
        return params;
    }
};

inline CPin probe_pins[2] = {CPin({2, 0}, 2, true), CPin({0, 0}, 0, false)};
inline const SElemView probe_views[] = {{probe_pins, nullptr, nullptr}, {nullptr, nullptr, nullptr}};
inline const TPoint probe_body[2] = {{0, 0}, {2, 0}};
inline const SElemModel probe_models[] = {
    {"R", mn_R, nullptr, 0, 0, mtV | mtI | mtP | mtState, nullptr},
    {"V", mn_V, nullptr, 0, 0, mtV, nullptr},
    {nullptr, 0, nullptr, 0, 0, 0, nullptr}};
inline SElemType probe_type{"R_R", tn_R_R, CProbeCmp::create, 2, probe_body, nullptr, probe_views,
                            probe_models, 1, "Probe", {}, 1};
inline SElemType probe_current_source{"I_I", tn_I_I, CProbeCmp::create, 2, probe_body, nullptr, probe_views,
                                      probe_models, 1, "Current probe", {}, 1};

// A document whose solver vectors the test fills.
struct SDocFixture {
    CDoc doc;
    CTran* tran() { return doc.m_tran; }
    CTran* freq() { return doc.m_freq; }
    CCalc* calc() { return doc.m_calc; }

    CProbeCmp* AddCmp(int id, const char* name, const SElemType* type = &probe_type)
    {
        auto* c = static_cast<CProbeCmp*>(type->createcmp(type));
        c->m_id = id;
        c->m_name = name;
        doc.m_cmps->Add(c);
        return c;
    }

    // A trace of the store, appended to its list as it is.
    CTrace* AddTrace(CTran* store, int type, int cmp_id, const char* expr, const char* name = "")
    {
        auto* t = new CTrace(store->m_traces);
        t->m_type = type;
        t->m_cmpId = cmp_id;
        t->m_expr = expr;
        t->m_name = name;
        store->m_traces->Add(t);
        return t;
    }
};

// Runs the store out of chunks after a number of successful allocations.
class CChunkLimit {
public:
    explicit CChunkLimit(int allowed)
    {
        s_left = allowed;
        m_saved = CData::s_allocChunk;
        CData::s_allocChunk = [](size_t bytes) -> void* { return s_left-- > 0 ? std::malloc(bytes) : nullptr; };
    }
    ~CChunkLimit() { CData::s_allocChunk = m_saved; }
    CChunkLimit(const CChunkLimit&) = delete;
    CChunkLimit& operator=(const CChunkLimit&) = delete;

private:
    static inline int s_left = 0;
    void* (*m_saved)(size_t) = nullptr;
};

inline std::vector<double> xs_of(const CData& d)
{
    std::vector<double> r;
    for (int i = 0; i < d.m_count; ++i) {
        double x, y;
        d.GetDataAt(i, &x, &y, false);
        r.push_back(x);
    }
    return r;
}

inline std::vector<std::pair<double, double>> points_of(const CData& d)
{
    std::vector<std::pair<double, double>> r;
    for (int i = 0; i < d.m_count; ++i) {
        double x, y;
        d.GetDataAt(i, &x, &y, false);
        r.emplace_back(x, y);
    }
    return r;
}

// A temporary file removed at the end.
class CTempFile {
public:
    CTempFile()
    {
        char name[] = "/tmp/zq9_traces_XXXXXX";
        const int fd = mkstemp(name);
        if (fd >= 0) {
            close(fd);
            m_path = name;
        }
    }
    ~CTempFile()
    {
        if (!m_path.empty())
            std::remove(m_path.c_str());
    }
    CTempFile(const CTempFile&) = delete;
    CTempFile& operator=(const CTempFile&) = delete;
    const std::string& path() const { return m_path; }

private:
    std::string m_path;
};

// The text of a node as a file holds it, parsed back into load mode.
inline std::unique_ptr<CXMLNode> reparsed(const CXMLNode& node)
{
    AnsiString text;
    node.WriteToString(text);
    auto r = std::make_unique<CXMLNode>();
    EXPECT_GT(r->ExecuteNode(text, 1), 0) << text.str();
    return r;
}

inline std::unique_ptr<CXMLNode> parsed_node(const std::string& text)
{
    auto r = std::make_unique<CXMLNode>();
    EXPECT_GT(r->ExecuteNode(AnsiString(text), 1), 0) << text;
    return r;
}

inline std::string node_text(const CXMLNode& node)
{
    AnsiString text;
    node.WriteToString(text);
    return text.str();
}

}  // namespace tracetest
