/*
 * Holds one document together: it creates the component list, the solver and the two result
 * objects, moves the settings to and from XML, resolves file names and computes reflection
 * figures. One set of serialize methods serves both loading and saving, with the node's direction
 * deciding which, and SerializeDoc calls the others in turn. The components must exist before
 * anything is serialized, and the solver must release them before they are deleted. File lookup
 * depends on the document's own path and on the library list that SerializeDoc loads.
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

#include <cmath>
#include <limits>
#include <new>

// Shared by all documents; being atomic, it gives each a different number even when they are
// created on several threads. The first is named "zq1".
std::atomic<int> CDoc::newDocCount{0};

CDoc::CDoc() : m_handle(GetUniqueHandle()), m_doc_name("zq" + AnsiString(++newDocCount))
{
    // Allocation failure does not throw. Construction stops at the first object that cannot be
    // made, so users of these pointers have to test them, as SerializeDoc and the destructor do.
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
    // A running simulation is stopped first, before the objects it works on are taken apart.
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

void CDoc::clear_func_list()
{
    m_func_list.Clear();
}

CExprCmps* CDoc::ExprCmps()
{
    return m_cmps;
}

CExprCircuit* CDoc::ExprCircuit()
{
    return m_calc;
}

// Each call passes the present value as the default and assigns the result back. The same line
// thus writes when storing, and when reading keeps the old value if the attribute is missing.
bool CDoc::SerializeTranSettings(CXMLNode* node)
{
    if (!node)
        return false;
    start = node->AttributeDouble("start", start);
    screen = node->AttributeDouble("screen", screen);
    step = node->AttributeDouble("step", step);
    pause_trigger = node->AttributeBool("pause_trigger", pause_trigger);
    pause_trigger_f = node->AttributeSafe("pause_trigger_f", pause_trigger_f);
    start_trigger = node->AttributeBool("start_trigger", start_trigger);
    start_trigger_f = node->AttributeSafe("start_trigger_f", start_trigger_f);
    return true;
}

bool CDoc::SerializeFreqSettings(CXMLNode* node)
{
    if (!node)
        return false;
    type = node->AttributeInt("type", type);
    list = node->AttributeSafe("list", list);
    test = node->AttributeSafe("test", test);
    from = node->AttributeDouble("from", from);
    to = node->AttributeDouble("to", to);
    points = node->AttributeInt("points", points);
    scale = node->AttributeInt("scale", scale);
    id = node->AttributeInt("id", id);
    alg = node->AttributeInt("alg", alg);
    dcop = node->AttributeBool("dcop", dcop);
    faf = node->AttributeSafe("faf", faf);
    fhl = node->AttributeBool("fhl", fhl);
    fmr = node->AttributeDouble("fmr", fmr);
    fsh = node->AttributeBool("fsh", fsh);
    tst = node->AttributeDouble("tst", tst);
    fchmin = node->AttributeInt("fchmin", fchmin);
    return true;
}

bool CDoc::SerializeAdvancedSettings(CXMLNode* node)
{
    if (!node)
        return false;
    dc = node->AttributeBool("dc", dc);
    so = node->AttributeBool("so", so);
    sbs = node->AttributeBool("sbs", sbs);
    timeout = node->AttributeInt("to", timeout);
    zero = node->AttributeDouble("zero", zero);
    ise = node->AttributeBool("ise", ise);
    z0re = node->AttributeDouble("z0re", z0re);
    z0im = node->AttributeDouble("z0im", z0im);
    zparam = node->AttributeSafe("zparam", zparam);
    if (node->m_store) {
        // step_mode is split over two attributes: "cs" marks mode 0, and "s_m" holds the mode less
        // one. Mode 3 is written as cs false, s_m 2 and read back as 3. Mode 0 writes s_m as 1,
        // which reading ignores because cs is true.
        node->AttributeBool("cs", step_mode == 0);
        node->AttributeInt("s_m", step_mode >= 1 ? step_mode - 1 : 1);
        node->AttributeDouble("s_fs", s_detect[1]);
        node->AttributeDouble("s_os", s_detect[2]);
        node->AttributeDouble("s_as", s_detect[3]);
        node->AttributeDouble("s_cs", s_detect[4]);
        node->AttributeDouble("s_ff", s_switch[1]);
        node->AttributeDouble("s_of", s_switch[2]);
        node->AttributeDouble("s_af", s_switch[3]);
        node->AttributeDouble("s_cf", s_switch[4]);
        node->AttributeDouble("css", css);
    } else {
        if (node->AttributeBool("cs", false)) {
            step_mode = 0;
        } else {
            const int m = node->AttributeInt("s_m", 1);
            // Keeps the mode within 1 to 5 whatever the file holds: -2 gives 1, 4 gives 5 and 9
            // gives 5. With both attributes missing the default 1 gives mode 2.
            step_mode = m < 0 ? 1 : (m > 4 ? 5 : m + 1);
        }
        // The other multipliers are written for reference only.
        s_detect[4] = node->AttributeDouble("s_cs", s_detect[4]);
        s_switch[4] = node->AttributeDouble("s_cf", s_switch[4]);
        css = node->AttributeDouble("css", css);
    }
    low = node->AttributeDouble("low", low);
    high = node->AttributeDouble("high", high);
    thr = node->AttributeDouble("thr", thr);
    return true;
}

// The two flags are handed on to the matching result objects. A section missing on reading is
// skipped and its settings keep their values, so a partial document still loads and returns true.
bool CDoc::SerializeDoc(CXMLNode* node, bool tran_flag, bool freq_flag)
{
    if (!node || !m_cmps)
        return false;
    CXMLNode* cir = node->Node("Cir");
    if (cir) {
        // A missing component node is an error when saving, but is tolerated when loading.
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
        // The list is kept as text with one folder per line. Blank lines are not written, so they
        // vanish after a save and reload.
        TStringList lines;
        lines.SetText(m_libraries);
        for (int i = 0; i < lines.Count(); ++i) {
            const AnsiString line = lines.Strings[i].Trim();
            if (!line.IsEmpty())
                libs->CreateNode("Library")->CreateAttributeSafe("name", line);
        }
    } else if (CXMLNode* libs = node->Node("Libraries")) {
        AnsiString text;
        for (int i = 0; i < libs->GetNodeCount(); ++i) {
            // The break goes between names, so the text has no trailing empty line.
            if (i > 0)
                text += "\n";
            text += libs->GetNode(i)->GetAttributeSafe("name", "");
        }
        // Replaces the whole list; when the node is absent the old list stays.
        m_libraries = text;
    }
    return true;
}

namespace {
constexpr char kSeparator = '/';

bool ends_with_separator(const AnsiString& s)
{
    // Strings are 1-based, so the last character is at Length(); the empty test keeps that index
    // from being 0. Both slash kinds count.
    return !s.IsEmpty() && (s[s.Length()] == '/' || s[s.Length()] == '\\');
}
}  // namespace

// Tries the places in a fixed order and returns the first existing file: the name itself, the
// document's folder, then each library line in turn. The result is the path in the form that
// matched, which may be relative. Empty text means nothing was found.
AnsiString CDoc::GetFullFileName(const AnsiString& name_in, const AnsiString& ext) const
{
    if (name_in.IsEmpty())
        return AnsiString();
    AnsiString name = name_in;
    // The default extension is added only to a name that has none.
    if (!ext.IsEmpty() && extract_file_ext(name).IsEmpty())
        name = change_file_ext(name, ext);
    // An absolute name on this system is taken as it stands.
    if (name[1] == kSeparator && FileExists(name.c_str()))
        return name;
    // A leading separator that did not lead to a file is dropped, so "/sub/a.cir" is searched as
    // "sub/a.cir" in the places below.
    if (name[1] == '/' || name[1] == '\\')
        name = name.SubString(2, name.Length());
    name = name.Trim();
    if (name.IsEmpty())
        return AnsiString();
    if (FileExists(name.c_str()))
        return name;
    // A document without a file has no folder, and the steps that depend on one are skipped.
    const AnsiString folder = m_doc_file.IsEmpty() ? AnsiString() : extract_file_path(m_doc_file);
    if (!folder.IsEmpty()) {
        const AnsiString path = ends_with_separator(folder) ? folder + name : folder + kSeparator + name;
        if (FileExists(path.c_str()))
            return path;
    }
    TStringList lines;
    lines.SetText(m_libraries);
    for (int i = 0; i < lines.Count(); ++i) {
        AnsiString lib = lines.Strings[i].Trim();
        if (lib.IsEmpty())
            continue;
        if (!ends_with_separator(lib))
            lib += kSeparator;
        const AnsiString path = lib + name;
        if (FileExists(path.c_str()))
            return path;
        // A library line may also be relative to the document. With folder "/p/", line "lib" and
        // name "a.cir", "lib/a.cir" is tried first and then "/p/lib/a.cir".
        if (!folder.IsEmpty()) {
            const AnsiString rel = (ends_with_separator(folder) ? folder : folder + kSeparator) + path;
            if (FileExists(rel.c_str()))
                return rel;
        }
    }
    return AnsiString();
}

// Reflection coefficient of the impedance r + jx against the reference z0re + j z0im. The
// conjugate in the numerator makes it zero at a conjugate match, r = z0re and x = -z0im.
bool CDoc::Gamma(double r, double x, double& gr, double& gi) const
{
    // (Z - conj(Z0)) / (Z + Z0)
    const double nr = r - z0re, ni = x + z0im;
    const double dr = r + z0re, di = x + z0im;
    const double d = dr * dr + di * di;
    // Z = -Z0 has no finite result; gr and gi are then left as the caller set them.
    if (d == 0)
        return false;
    // Complex division done by multiplying with the conjugate of the denominator. For r = 100, x =
    // 0 and a reference of 50, this is 50 * 150 / 22500 = 1/3.
    gr = (nr * dr + ni * di) / d;
    gi = (ni * dr - nr * di) / d;
    return true;
}

double CDoc::VSWR(double r, double x) const
{
    double gr = 0, gi = 0;
    if (!Gamma(r, x, gr, gi))
        return std::numeric_limits<double>::infinity();
    const double g = std::hypot(gr, gi);
    // Total reflection would divide by zero, so infinity is returned, as for an undefined
    // coefficient. With g = 1/3 the ratio below is (4/3) / (2/3) = 2.
    if (g == 1)
        return std::numeric_limits<double>::infinity();
    return (1 + g) / (1 - g);
}

// Brings the other members of cmp's group into line after cmp has changed. An empty group name
// means no group; without that test, ungrouped components would all match each other.
void CDoc::UpdateGroup(CCmp* cmp)
{
    if (!cmp || cmp->m_group.IsEmpty() || !m_cmps)
        return;
    for (int i = 0; i < m_cmps->GetCount(); ++i) {
        CCmp* other = m_cmps->GetAt(i);
        // cmp itself is skipped, and its own m_group_ic is passed on for every other member,
        // whatever theirs says.
        if (other != cmp && other->m_group == cmp->m_group)
            other->CopyGroupParams(cmp, cmp->m_group_ic);
    }
}
