// CSubCir at a run start: loading the inner components for the solver,
// their initial conditions and start-up commands, and joining the pins.

#include "SubCir.h"

#include "Calc.h"
#include "Cmp.h"
#include "Cmps.h"
#include "DocBase.h"
#include "globals.h"
#include "xml.h"

#include <algorithm>
#include <filesystem>
#include <memory>
#include <new>
#include <system_error>

namespace {

// Two spellings of one file compare equal once made absolute and resolved.
AnsiString absolute_file(const AnsiString& name)
{
    // An empty name stays empty, the same value m_resolved_file has while nothing was read from a
    // file.
    if (name.IsEmpty())
        return name;
    std::error_code ec;
    std::filesystem::path p = std::filesystem::weakly_canonical(std::filesystem::path(name.c_str()), ec);
    // weakly_canonical accepts a path whose last parts do not exist. If it still fails, the path
    // is made absolute without resolving links, and if that fails too the name is compared as
    // written.
    if (ec)
        p = std::filesystem::absolute(std::filesystem::path(name.c_str()), ec);
    return ec ? name : AnsiString(p.string().c_str());
}

// The enclosing subcircuit of a component, null at the top level.
CSubCir* enclosing(const CCmp* cmp)
{
    return cmp && cmp->m_list ? cmp->m_list->m_owner_sub : nullptr;
}

}  // namespace

// A subcircuit placed at the top level has depth 1, one inside it depth 2. The walk outward stops
// at kMaxDepth + 1, which is enough for the test in InitSubCir and keeps the count bounded.
int CSubCir::Depth() const
{
    int depth = 1;
    for (const CSubCir* s = enclosing(m_owner); s && depth <= kMaxDepth; s = enclosing(s->m_owner))
        ++depth;
    return depth;
}

// file must already have gone through absolute_file, because it is compared as text with the
// resolved names of the enclosing subcircuits. An enclosing one read from an attachment has an
// empty m_resolved_file and so does not match a real path.
bool CSubCir::OnChain(const AnsiString& file, const AnsiString& doc_file) const
{
    if (!doc_file.IsEmpty() && absolute_file(doc_file) == file)
        return true;
    for (const CSubCir* s = enclosing(m_owner); s; s = enclosing(s->m_owner))
        if (s->m_resolved_file == file)
            return true;
    return false;
}

// Reads the schematic from the attachment or, without one, from m_file, and builds m_cmps from its
// Doc/Cir/Cmps node. Each refusal goes through fail, which reports on the outer component and
// passes SetCmpError's result on. m_resolved_file is cleared first and set once the file has been
// read, so OnChain of a nested subcircuit never sees a name left from an earlier load.
bool CSubCir::LoadSubCir(CCalc* calc)
{
    auto fail = [&](const AnsiString& text) { return calc->SetCmpError(m_owner, text); };
    m_resolved_file = AnsiString();
    try {
        CXMLNode root("ZQ9");
        const AnsiString& attachment = m_owner->m_attachment;
        if (!attachment.IsEmpty()) {
            const int p = CXMLNode::FindNode(attachment, "ZQ9");
            if (p < 1 || root.ExecuteNode(attachment, p) < 0) {
                const AnsiString reader = root.GetNodeError();
                return fail(reader.IsEmpty() ? AnsiString("Wrong file format") : reader);
            }
        } else {
            const AnsiString path = calc->GetFullFileName(m_file, ".zq9");
            if (path.IsEmpty())
                return fail("Can't open file " + m_file);
            const AnsiString full = absolute_file(path);
            // A file that is already open further out would include itself
            // without end.
            if (OnChain(full, calc->doc ? calc->doc->m_doc_file : AnsiString()))
                return fail("Recursive subcircuit");
            if (!root.ReadFromFile(path)) {
                const AnsiString reader = root.GetNodeError();
                return fail(reader.IsEmpty() ? "Can't open file " + m_file : reader);
            }
            m_resolved_file = full;
        }
        CXMLNode* doc_node = root.GetNode("Doc", 0);
        if (doc_node && doc_node->AttributeExists("Encr1"))
            return fail("Encrypted subcircuit not allowed");
        // A schematic without a Version node is accepted, but a Version node without "ver" reads
        // as -1 and is refused like an old one.
        if (CXMLNode* version = root.GetNode("Version", 0))
            if (version->GetAttributeInt("ver", -1) < 3)
                return fail("Ver.2 schematic file not supported");
        CXMLNode* cir = doc_node ? doc_node->GetNode("Cir", 0) : nullptr;
        CXMLNode* cmps = cir ? cir->GetNode("Cmps", 0) : nullptr;
        if (!cmps)
            return fail("Wrong file format");
        m_cmps = new (std::nothrow) CCmps(calc->doc);
        if (!m_cmps)
            return fail("No enough memory");
        m_cmps->m_owner_sub = this;
        if (m_owner->m_list)
            m_cmps->m_elemset = m_owner->m_list->m_elemset;
        m_cmps->SerializeCmps(cmps);
        m_read_errors = cmps->GetNodeError();
        // The node numbers are kept as read, before InitSubCir joins pins and changes nodes.
        // RestoreNodes puts them back when the next run reuses the components.
        const std::unique_ptr<int[]> nodes = m_cmps->SaveNodes();
        if (!nodes)
            return fail("No enough memory");
        m_saved_nodes.assign(nodes.get(), nodes.get() + NodeTotal());
    } catch (const std::bad_alloc&) {
        return fail("Error initializing subcircuit");
    }
    return true;
}

// Applies a list of items such as C1.V=5: the part before the first dot names an inner component,
// the rest one of its parameters. Items without a dot, or with an unknown component or parameter,
// are skipped. After a reload the pending list, if there is one, replaces m_ic. Both the list and
// the reload mark are cleared at the end, so they serve one start.
void CSubCir::ApplyIC(CCalc* calc)
{
    const AnsiString text = m_owner->m_reload && !m_pending_ic.IsEmpty() ? m_pending_ic : m_ic;
    for (int k = 0; k < get_csv_count(text); ++k) {
        const AnsiString item = get_csv(text, k);
        const int dot = item.Pos(".");
        if (dot == 0)
            continue;
        CCmp* cmp = m_cmps->GetCmp(item.SubString(1, dot - 1));
        if (!cmp)
            continue;
        const AnsiString rest = item.SubString(dot + 1, item.Length());
        // For a nested subcircuit one level of the path is taken off: X1.C2.V=3 hands C2.V=3 to
        // X1, whose own ApplyIC resolves it when X1 is initialised.
        if (cmp->m_model == mn_SubCir) {
            add_csv(cmp->m_subcir.m_ic, AnsiString(), rest);
            continue;
        }
        AnsiString name, value;
        parse_name_value(rest, name, value);
        CParam* param = cmp->GetParameter(name);
        if (!param)
            continue;
        // A value in braces loses them: {1k} has length 4, so the two characters from position 2
        // remain, 1k.
        if (value.Length() > 2 && value[1] == '{')
            value = value.SubString(2, value.Length() - 2);
        bool ok = true;
        param->SetParamText(value, calc->doc, ok, nullptr);
    }
    m_pending_ic = AnsiString();
    m_owner->m_reload = false;
}

// Runs the start-up commands of m_cmd in list order on the inner components. The first one that
// fails ends the start with its reply as the error text, and the later ones are not run.
bool CSubCir::RunCommands(CCalc* calc)
{
    for (int k = 0; k < get_csv_count(m_cmd); ++k) {
        AnsiString name, value;
        parse_name_value(get_csv(m_cmd, k), name, value);
        if (name.IsEmpty())
            continue;
        int index = 0;
        // An index in brackets is split off the name: for R[3] the bracket is at position 2, so
        // the index text is the one character from position 3 and the name becomes R. An index
        // that is not a number counts as 0.
        if (const int bracket = name.Pos("[")) {
            index = name.SubString(bracket + 1, name.Length() - bracket - 1).ToIntDef(0);
            name = name.SubString(1, bracket - 1);
        }
        if (value.Length() > 2 && value[1] == '"')
            value = value.SubString(2, value.Length() - 2);
        AnsiString reply;
        bool ok = true;
        m_cmps->ExecuteCommandCmps(20, name, index, value, reply, ok, nullptr, nullptr);
        if (!ok)
            return calc->SetCmpError(m_owner, reply);
    }
    return true;
}

bool CSubCir::InitSubCir(CCalc* calc)
{
    if (!calc || !m_owner)
        return false;
    // A run from time 0 drops the reload mark, so the components may be reused and ApplyIC takes
    // m_ic rather than the pending list.
    if (calc->t == 0)
        m_owner->m_reload = false;
    if (Depth() > kMaxDepth)
        return calc->SetCmpError(m_owner, "Recursive subcircuit");

    // Components are reused when the same file is loaded, no reload is asked for and the saved
    // node list still has the right length. Their nodes must go back to the numbers as read, since
    // the last run joined them to the outer circuit.
    if (m_cmps && m_file == m_loaded_file && !m_owner->m_reload && m_saved_nodes.size() == NodeTotal()) {
        m_cmps->RestoreNodes(m_saved_nodes.data());
    } else {
        ClearSubCir();
        if (m_owner->m_attachment.IsEmpty() && m_file.IsEmpty())
            return calc->SetCmpError(m_owner, "No file name");
        if (!LoadSubCir(calc))
            return false;
        m_loaded_file = m_file;
        for (int i = 0; i < m_cmps->GetCount(); ++i)
            m_cmps->GetAt(i)->m_last_model = 0;
    }

    const AnsiString path = m_owner->GetFullName();
    // Reused components were read with the same errors: every run notes them.
    const std::string& read = m_read_errors.str();
    // Splits the reader's messages at line ends and skips empty lines. Without a final line end,
    // min turns npos into the text's length, and from then passes the end and stops the loop.
    for (size_t from = 0; from < read.size();) {
        const size_t end = std::min(read.find('\n', from), read.size());
        if (end > from)
            calc->AddNote(path + " : " + AnsiString(read.substr(from, end - from).c_str()));
        from = end + 1;
    }
    for (int i = 0; i < m_cmps->GetCount(); ++i) {
        CCmp* cmp = m_cmps->GetAt(i);
        cmp->m_path = path;
        // A nested subcircuit takes its initial conditions from this one's.
        if (cmp->m_model == mn_SubCir)
            cmp->m_subcir.m_ic = AnsiString();
    }
    // The nested lists were emptied just above because ApplyIC appends to them; with reused
    // components the items of the last run would otherwise pile up. Formulas are calculated after
    // the initial conditions and commands, so they work from the values these have set.
    ApplyIC(calc);
    if (!RunCommands(calc))
        return false;
    m_cmps->CalculateFormulas();
    if (!calc->InitCmps(m_cmps))
        return false;

    // Pin j is joined through label j, both counted from 1: the first node of the inner component
    // with that name is changed to the outer node m_nodes[j - 1]. An empty label leaves its pin
    // unjoined, while a label with no component, or one without nodes, ends the start with an
    // error.
    for (int j = 1; j <= m_pin_count && j <= static_cast<int>(m_labels.size()); ++j) {
        const AnsiString& label = m_labels[static_cast<size_t>(j - 1)];
        if (label.IsEmpty())
            continue;
        CCmp* inner = m_cmps->GetCmp(label);
        if (!inner || inner->m_node_count < 1)
            return calc->SetCmpError(m_owner, "Label '" + label + "' not found");
        if (j > m_owner->m_node_count)
            break;
        if (!calc->AddNodeChange(inner->m_nodes[0], m_owner->m_nodes[static_cast<size_t>(j - 1)]))
            return calc->SetCmpError(m_owner, "No enough memory");
    }
    return true;
}
