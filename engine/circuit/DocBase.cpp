/*
 * Moves the transient, AC and advanced settings between a document's fields and the attributes of
 * an XML node, finds the files a schematic refers to, and does the impedance and group work that
 * needs document state. Each settings method passes a field's present value to the node and
 * assigns the result back, so one line serves both loading and storing. A null node gives false
 * and leaves the fields as they were. VSWR builds on Gamma, which takes its reference impedance
 * from the advanced settings, while the file search depends on the document's path and library
 * list.
 */
#include "DocBase.h"

#include "Cmp.h"
#include "Cmps.h"
#include "TStringList.h"
#include "globals.h"
#include "xml.h"

#include <cmath>
#include <limits>

void CDocBase::clear_func_list()
{
    m_func_list.Clear();
}

bool CDocBase::SerializeTranSettings(CXMLNode* node)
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

bool CDocBase::SerializeFreqSettings(CXMLNode* node)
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

bool CDocBase::SerializeAdvancedSettings(CXMLNode* node)
{
    if (!node)
        return false;
    dc = node->AttributeBool("dc", dc);
    so = node->AttributeBool("so", so);
    sbs = node->AttributeBool("sbs", sbs);
    // The AC settings use the attribute name "to" as well, for a different field, so the two
    // groups must not share one node.
    timeout = node->AttributeInt("to", timeout);
    zero = node->AttributeDouble("zero", zero);
    ise = node->AttributeBool("ise", ise);
    z0re = node->AttributeDouble("z0re", z0re);
    z0im = node->AttributeDouble("z0im", z0im);
    zparam = node->AttributeSafe("zparam", zparam);
    // The step mode is one field but two attributes, so unlike the other settings it needs
    // separate code for each direction.
    if (node->m_store) {
        node->AttributeBool("cs", step_mode == 0);
        // Mode 0 is carried by "cs" alone and "s_m" then gets the filler 1. Mode 3 is stored as 2
        // and read back as 2 + 1.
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
            // Clamps to modes 1 to 5: -2 gives 1, 0 gives 1, 4 gives 5 and 9 gives 5.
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

namespace {
constexpr char kSeparator = '/';

bool ends_with_separator(const AnsiString& s)
{
    // AnsiString counts from 1, so the index Length() is the last character; the empty test must
    // come first.
    return !s.IsEmpty() && (s[s.Length()] == '/' || s[s.Length()] == '\\');
}
}  // namespace

AnsiString CDocBase::GetFullFileName(const AnsiString& name_in, const AnsiString& ext) const
{
    if (name_in.IsEmpty())
        return AnsiString();
    AnsiString name = name_in;
    if (!ext.IsEmpty() && extract_file_ext(name).IsEmpty())
        name = change_file_ext(name, ext);
    // An absolute name on this system is taken as it stands.
    if (name[1] == kSeparator && FileExists(name.c_str()))
        return name;
    // A rooted name that was not found is searched for as a relative one: "/sub/a.txt" becomes
    // "sub/a.txt".
    if (name[1] == '/' || name[1] == '\\')
        name = name.SubString(2, name.Length());
    name = name.Trim();
    // A name of blanks with no extension to add is empty by now, and would otherwise make the
    // searches below test the bare folders.
    if (name.IsEmpty())
        return AnsiString();
    // A relative name resolves against the process's current directory here, so a file there wins
    // over one beside the document.
    if (FileExists(name.c_str()))
        return name;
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
        if (!folder.IsEmpty()) {
            // With the document in "/w" and the library line "lib", "lib/m.txt" is tried first and
            // "/w/lib/m.txt" second, before the next library line.
            const AnsiString rel = (ends_with_separator(folder) ? folder : folder + kSeparator) + path;
            if (FileExists(rel.c_str()))
                return rel;
        }
    }
    return AnsiString();
}

bool CDocBase::Gamma(double r, double x, double& gr, double& gi) const
{
    // (Z - conj(Z0)) / (Z + Z0)
    const double nr = r - z0re, ni = x + z0im;
    const double dr = r + z0re, di = x + z0im;
    const double d = dr * dr + di * di;
    if (d == 0)
        return false;
    // Complex division, multiplying by the conjugate of the denominator. For Z = 100 and Z0 = 50,
    // gr is 50 * 150 / 22500 = 1/3 and gi is 0.
    gr = (nr * dr + ni * di) / d;
    gi = (ni * dr - nr * di) / d;
    return true;
}

double CDocBase::VSWR(double r, double x) const
{
    double gr = 0, gi = 0;
    if (!Gamma(r, x, gr, gi))
        return std::numeric_limits<double>::infinity();
    const double g = std::hypot(gr, gi);
    // Total reflection, such as a short circuit against a real Z0, would divide by zero below. A
    // magnitude of 1/3 gives (4/3) / (2/3) = 2.
    if (g == 1)
        return std::numeric_limits<double>::infinity();
    return (1 + g) / (1 - g);
}

void CDocBase::UpdateGroup(CCmp* cmp)
{
    // An empty group name means no group; without this test, components without a group would all
    // match one another.
    if (!cmp || cmp->m_group.IsEmpty() || !m_cmps)
        return;
    for (int i = 0; i < m_cmps->GetCount(); ++i) {
        CCmp* other = m_cmps->GetAt(i);
        if (other != cmp && other->m_group == cmp->m_group)
            other->CopyGroupParams(cmp, cmp->m_group_ic);
    }
}
