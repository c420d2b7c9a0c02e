/*
 * Builds a document's parts, releases them in a fixed order and moves its contents to or from an
 * XML node. The constructor makes the component list, then the solver and the two run stores, and
 * stops at the first allocation that fails. SerializeDoc serves both directions, with
 * node->m_store choosing writing, and goes through circuit, transient, AC, advanced settings and
 * libraries in turn. The accessors lend out the owned objects through base interfaces; ownership
 * stays with the document.
 */
#include "Doc.h"

#include "Calc.h"
#include "Cmp.h"
#include "Cmps.h"
#include "TStringList.h"
#include "Tran.h"
#include "Types.h"
#include "globals.h"
#include "xml.h"

#include <new>

std::atomic<int> CDoc::newDocCount{0};

CDoc::CDoc() : m_handle(GetUniqueHandle())
{
    // The counter is atomic, so documents created on different threads get different numbers; the
    // first is "zq1".
    m_doc_name = "zq" + AnsiString(++newDocCount);
    m_cmps = new (std::nothrow) CCmps(this);
    if (!m_cmps)
        return;
    m_calc = new (std::nothrow) CCalc(this);
    if (!m_calc)
        return;
    m_tran = new (std::nothrow) CTran(this, true);
    if (!m_tran)
        return;
    m_freq = new (std::nothrow) CTran(this, false);
}

CDoc::~CDoc()
{
    if (m_dll_running && m_calc)
        m_calc->sim_stop();
    // The solver lets go of the components (and gives back their node
    // numbers) while they still exist.
    if (m_calc)
        m_calc->ClearCalc();
    delete m_dll_tree;
    delete m_cmps;
    delete m_calc;
    delete m_tran;
    delete m_freq;
}

CRunStore* CDoc::RunStore(bool transient)
{
    return transient ? m_tran : m_freq;
}

CExprCmps* CDoc::ExprCmps()
{
    return m_cmps;
}

CExprCircuit* CDoc::ExprCircuit()
{
    return m_calc;
}

bool CDoc::SerializeDoc(CXMLNode* node, bool tran_flag, bool freq_flag)
{
    if (!node || !m_cmps)
        return false;
    CXMLNode* cir = node->Node("Cir");
    if (cir) {
        // A failed component list aborts only a write. A read carries on with the other sections.
        if (!m_cmps->SerializeCmps(cir->Node("Cmps")) && node->m_store)
            return false;
    }
    if (CXMLNode* tran = node->Node("Tran")) {
        if (m_tran)
            m_tran->SerializeTran(tran, tran_flag);
        SerializeTranSettings(tran->Node("Settings"));
    }
    if (CXMLNode* freq = node->Node("Freq")) {
        if (m_freq)
            m_freq->SerializeTran(freq, freq_flag);
        SerializeFreqSettings(freq->Node("Settings"));
    }
    SerializeAdvancedSettings(node->Node("Advanced"));
    if (node->m_store) {
        CXMLNode* libs = node->Node("Libraries");
        TStringList lines;
        lines.SetText(m_libraries);
        for (int i = 0; i < lines.Count(); ++i) {
            const AnsiString line = lines.Strings[i].Trim();
            if (!line.IsEmpty())
                libs->CreateNode("Library")->CreateAttributeSafe("name", line);
        }
    } else if (CXMLNode* libs = node->Node("Libraries")) {
        // Names are joined by line breaks without one at the end, the form that the writing branch
        // splits again.
        AnsiString text;
        for (int i = 0; i < libs->GetNodeCount(); ++i) {
            if (i > 0)
                text += "\n";
            text += libs->GetNode(i)->GetAttributeSafe("name", "");
        }
        m_libraries = text;
    }
    // Taken last, after all sections have been read; a write leaves the earlier messages alone.
    if (!node->m_store)
        m_read_errors = node->GetNodeError();
    return true;
}
