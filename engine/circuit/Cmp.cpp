// CCmp: construction, the default virtual operations, the common part of
// the "Cmp" node, parameters, groups, custom types and tables.

#include "Cmp.h"

#include "CirTools.h"
#include "CmpXml.h"
#include "CustomElemType.h"
#include "Param.h"
#include "Signal.h"
#include "TStringList.h"
#include "globals.h"
#include "globalsCipher.h"
#include "xml.h"

#include <cmath>
#include <new>

// While set on this thread, SerializeCmpCore takes its fallbacks for a bad view, node number or
// model without reporting them, and leaves attachments unread.
thread_local bool global_preview = false;

// Unit steps for the four directions, a quarter turn apart: index 0 is (1, 0), 1 is (0, 1), and i
// + 2 is the opposite of i.
const int CCmp::cmp_dirx[4] = {1, 0, -1, 0};
const int CCmp::cmp_diry[4] = {0, 1, 0, -1};

namespace {

// Used for types without a model table, so that first_model and GetModel can return a pointer that
// is not null.
const SElemModel kNoModel = {nullptr, 0, nullptr, -2, 0, 0, nullptr};

const SElemModel* first_model(const SElemType* type)
{
    return type->models ? &type->models[0] : &kNoModel;
}

// Counts up to the entry whose pins are null, which ends the table; a null table counts as 0.
int view_count(const SElemView* views)
{
    int n = 0;
    while (views && views[n].pins)
        ++n;
    return n;
}

bool is_blank(char c)
{
    // The unsigned cast keeps bytes from 0x80 up out of the blanks; tabs, line ends and other
    // control characters are in.
    return static_cast<unsigned char>(c) <= ' ';
}

bool is_blank_text(const AnsiString& s)
{
    for (char c : s.str())
        if (!is_blank(c))
            return false;
    return true;
}

bool is_hex_text(const AnsiString& s)
{
    // An empty text passes, as no character fails the test.
    for (char c : s.str())
        if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f')))
            return false;
    return true;
}

// Parses text, one XML element with nothing but blanks and line ends around
// it, into a new child of parent. False, with parent unchanged, for any
// other text.
bool embed_xml(CXMLNode* parent, const AnsiString& text)
{
    const std::string& s = text.str();
    size_t p = 0;
    while (p < s.size() && is_blank(s[p]))
        ++p;
    // The first mark must open an element: closing tags, declarations, comments, a lone "<" and
    // "<>" are refused before a child is created.
    if (p + 1 >= s.size() || s[p] != '<' || s[p + 1] == '/' || s[p + 1] == '?' || s[p + 1] == '!' ||
        is_blank(s[p + 1]) || s[p + 1] == '>')
        return false;
    // The child is made first because ExecuteNode fills an existing node; it is the last one of
    // parent, which is how the failure path below finds it.
    CXMLNode* child = parent->CreateNode(AnsiString());
    const int end = child->ExecuteNode(text, static_cast<int>(p) + 1);
    bool ok = end > 0;
    // From index end - 1 on, only blanks may follow. After a failed parse i starts at the size, so
    // the loop is skipped and ok stays false.
    for (size_t i = ok ? static_cast<size_t>(end - 1) : s.size(); i < s.size(); ++i)
        if (!is_blank(s[i]))
            ok = false;
    if (!ok)
        parent->DeleteNode(parent->GetNodeCount() - 1);
    return ok;
}

// Whether the plain "pwl" attribute can carry the text: its value ends at
// the next double quote. Line breaks and tabs travel inside a value, and
// blanks at the ends, which the reader trims, mean nothing in a table.
bool fits_plain_attribute(const AnsiString& s)
{
    return s.str().find('"') == std::string::npos;
}

bool table_number(const AnsiString& item, double& v)
{
    // The blank test comes first, so an empty field is refused whatever indig makes of it.
    return !is_blank_text(item) && indig(item, v);
}

}  // namespace

// ---- table splitting --------------------------------------------------------

void SplitTableText(const AnsiString& text, TStringList* items, ETableSplit rule)
{
    if (!items)
        return;
    // The commas rule keeps blanks and quotes as part of the items; the code below gives them a
    // meaning.
    if (rule == ETableSplit::commas) {
        items->_SetText(text, ',');
        return;
    }
    items->Clear();
    const std::string& s = text.str();
    const size_t n = s.size();
    size_t i = 0;
    while (i < n && is_blank(s[i]))
        ++i;
    // At the top of each turn s[i] is not blank. Blanks or one comma part the items, so "1, 2 3"
    // gives three, and "1,,2" gives "1", an empty item and "2".
    while (i < n) {
        std::string item;
        if (s[i] == '"') {
            for (++i; i < n; ++i) {
                if (s[i] != '"') {
                    // Inside quotes blanks and commas belong to the item and a doubled quote gives
                    // one; an unclosed quote takes the rest of the text.
                    item += s[i];
                } else if (i + 1 < n && s[i + 1] == '"') {
                    item += '"';
                    ++i;
                } else {
                    ++i;
                    break;
                }
            }
        } else {
            while (i < n && !is_blank(s[i]) && s[i] != ',')
                item += s[i++];
        }
        items->Add(AnsiString(std::move(item)));
        while (i < n && is_blank(s[i]))
            ++i;
        if (i < n && s[i] == ',') {
            ++i;
            while (i < n && is_blank(s[i]))
                ++i;
            if (i >= n)
                items->Add(AnsiString());  // a comma at the end ends an empty item
        }
    }
}

// ---- construction and the default virtual operations -------------------------

CCmp::CCmp(const SElemType* type) : m_type(type), m_type_no(type->number), m_model(first_model(type)->number)
{
    // Both parts point back to this component and are wired before CreateCmpNodes calls into the
    // subcircuit.
    m_subcir.m_owner = this;
    m_pwl.m_owner = this;
    CreateCmpNodes(type->pin_count);
}

CCmp::~CCmp() = default;

bool CCmp::IsLabel()
{
    return false;
}

bool CCmp::IsVariable()
{
    return false;
}

void CCmp::CreateCustom() {}

void CCmp::UpdateCustom() {}

bool CCmp::SerializeCmp(CXMLNode*, bool, bool)
{
    return true;
}

CParam* CCmp::GetParams()
{
    return nullptr;
}

CPWL* CCmp::GetParamPWL(const CParam* param)
{
    // Matches by address: the parameter must be a pkPWL one whose value is this component's own
    // m_pwl_text.
    return param && param->m_kind == pkPWL && param->m_ptr == &m_pwl.m_pwl_text ? &m_pwl : nullptr;
}

bool CCmp::CheckParams(CCalc*)
{
    return true;
}

int CCmp::GetCmpPinType(int)
{
    return 1;
}

int CCmp::CreateExtraNodes(CCalc*, int first)
{
    // The current model sets the number of extra nodes, so a change of model needs a new call. The
    // caller passes the first free number and gets back how many were taken; with first = 7 and
    // two extras, GetExtraNode gives 7 and 8.
    m_extra_count = GetModel()->extra;
    m_first_extra = m_extra_count >= 1 ? first : 0;
    return m_extra_count;
}

int CCmp::GetExtraNode(int i)
{
    return m_first_extra + i;
}

AnsiString CCmp::GetPinName(int)
{
    return AnsiString();
}

bool CCmp::CalcFunc(CCalc*, int, double)
{
    return true;
}

AnsiString CCmp::SaveIC(bool)
{
    return AnsiString();
}

bool CCmp::CheckZone(CCalc*, bool, bool&)
{
    return true;
}

void CCmp::CalcNewStep(CCalc*, double, double&, double&, double&) {}

bool CCmp::GetTraceNodes(CCalc*, int, int& node_a, int& node_b, int& extra, double& factor)
{
    // A pin the type does not have reads as ground.
    node_a = m_node_count >= 1 ? m_nodes[0] : 0;
    node_b = m_node_count >= 2 ? m_nodes[1] : 0;
    extra = m_first_extra;
    factor = 0.0;
    return true;
}

void CCmp::GetTraceData(CCalc*, int, double* value, double* value2)
{
    if (value)
        *value = 0.0;
    if (value2)
        *value2 = 0.0;
}

void CCmp::CirTools(SCirTools*) {}

bool CCmp::StampKey(CCalc*, std::vector<uint64_t>&)
{
    return false;
}

void CCmp::ReactiveKey(std::vector<uint64_t>& key, int type, int model, bool dynamic, bool transient, double k,
                       double held, double omega)
{
    // Type goes in the upper 32 bits, model from bit 2 up, dynamic in bit 1 and transient in bit
    // 0. Type 3, model 2 with both flags set gives 3 in the upper half and 8 + 2 + 1 = 11 in the
    // lower.
    key.push_back(static_cast<uint64_t>(static_cast<uint32_t>(type)) << 32 |
                  static_cast<uint64_t>(static_cast<uint32_t>(model)) << 2 | static_cast<uint64_t>(dynamic) << 1 |
                  static_cast<uint64_t>(transient));
    key.push_back(KeyWord(k));
    // The held value joins the key only when the part is not dynamic or k is infinite. The flags
    // in the first word and k in the second tell which words follow, so keys of different make-up
    // do not read alike.
    if (!dynamic || std::isinf(k))
        key.push_back(KeyWord(held));
    // Outside transient runs omega is part of the key, so equal parts at two frequencies get
    // different keys.
    if (!transient)
        key.push_back(KeyWord(omega));
}

bool CCmp::GetMinMaxState(int&, int&)
{
    return false;
}

void CCmp::SetStartState(int) {}

bool CCmp::CheckState(CCalc*, bool)
{
    return false;
}

bool CCmp::PlusMinusView(int step)
{
    if (!m_type->views)
        return false;
    const int count = view_count(m_type->views);
    // Returns true when the step left the table and wrapped. With 4 views, +1 from view 3 gives 0
    // and true, -1 from 0 gives 3 and true, and +1 from 1 gives 2 and false.
    m_view += step;
    if (m_view < 0) {
        m_view = count > 0 ? count - 1 : 0;
        return true;
    }
    if (m_view >= count) {
        m_view = 0;
        return true;
    }
    return false;
}

bool CCmp::GetCmpPicts()
{
    return false;
}

// ---- the common part of the "Cmp" node ------------------------------------------

bool CCmp::SerializeCmpCore(CXMLNode* node, bool params_only)
{
    if (!node)
        return false;
    // The node carries the direction: the same code writes when m_store is set and reads
    // otherwise, which keeps both sides on the same attribute names.
    const bool store = node->m_store;

    if (!params_only) {
        if (store) {
            // The type is written but not read back in this method; the component already has its
            // type when it is built.
            node->CreateAttribute("type", m_type->id);
            if (m_custom)
                m_custom->SerializeCustomElemType(node->CreateNode("Custom"));
        } else if (CXMLNode* custom = node->Node("Custom")) {
            // A type without a custom shape has nothing to read there.
            CreateCustom();
            // CreateCustom does nothing in the base class, so m_custom may still be null.
            // UpdateCustom must follow the read and come before the view and node attributes,
            // since it can change the views and the pin count.
            if (m_custom) {
                m_custom->SerializeCustomElemType(custom);
                UpdateCustom();
            }
        }

        // The present id is passed as the default for a node without the attribute.
        m_id = node->AttributeInt("id", m_id);
        SerializeSafe(node, "name", m_name);
        SerializeSafe(node, "descr", m_descr);
        if (store) {
            node->CreateAttributeInt("view", m_view);
        } else if (const AnsiString* text = node->FindAttributeValue("view")) {
            // The view indexes the type's view table: an index outside it
            // becomes the first view (0 always stands, also for a table
            // without pins).
            const int view = text->IsEmpty() ? m_view : text->ToInt();
            const int count = view_count(m_type->views);
            // With 4 views, 0 to 3 stand and 4 or -1 becomes 0. A type with no view table accepts
            // the number as it is.
            if (view == 0 || !m_type->views || (view > 0 && view < count)) {
                m_view = view;
            } else {
                if (!global_preview)
                    AddNodeError(node, m_name + " : unknown view = " + *text);
                m_view = 0;
            }
        }

        if (store) {
            // group_ic is written only when true and only next to a group name, which keeps nodes
            // of ungrouped components short.
            if (!m_group.IsEmpty()) {
                node->CreateAttributeSafe("group", m_group);
                if (m_group_ic)
                    node->CreateAttributeBool("group_ic", true);
            }
        } else {
            // Unlike id or view, a missing attribute resets the field: the component then belongs
            // to no group.
            m_group = node->GetAttributeSafe("group", AnsiString());
            m_group_ic = node->GetAttributeBool("group_ic", false);
        }

        // Written for enciphered components only, but read whenever it is
        // there: the list sets the enciphering flags after reading.
        if (!store || m_encrypted || m_encrypt)
            SerializeSafe(node, "file_name", m_file_name);

        for (int i = 0; i < m_node_count; ++i) {
            int& n = m_nodes[static_cast<size_t>(i)];
            if (store) {
                node->CreateAttributeInt("node" + AnsiString(i), n);
                continue;
            }
            // Subcircuits shift node numbers by the nodes before them: a
            // number near the int range would overflow there.
            const AnsiString pin = "node" + AnsiString(i);
            const AnsiString* text = node->FindAttributeValue(pin);
            if (!text)
                continue;
            // An empty attribute, a missing one or a number outside the range leaves the pin at
            // its present node.
            const int v = text->IsEmpty() ? n : text->ToInt();
            if (v >= -kMaxNodeNumber && v <= kMaxNodeNumber)
                n = v;
            else if (!global_preview)
                AddNodeError(node, m_name + " : " + pin + " out of range = " + *text);
        }
    }

    if (store) {
        node->CreateAttributeSafe("model", GetModel()->name);
    } else {
        AnsiString name = node->GetAttributeSafe("model", AnsiString());
        // "Trace" is accepted as another name and mapped before the lookup: to "Table" for the two
        // types tested, to "List" for the rest.
        if (name == "Trace")
            name = (m_type_no == tn_Z_Z || m_type_no == tn_F_S) ? "Table" : "List";
        const SElemModel* models = m_type->models;
        const SElemModel* found = nullptr;
        for (int i = 0; models && models[i].name && !found; ++i)
            if (name == models[i].name)
                found = &models[i];
        // An unknown or missing name falls back to the first model, so m_model is settled before
        // the subcircuit, table and attachment parts below branch on it.
        if (found) {
            m_model = found->number;
        } else {
            if (!global_preview)
                AddNodeError(node, m_name + " : unknown model = " + name);
            m_model = first_model(m_type)->number;
        }
    }

    if (m_model == mn_SubCir)
        m_subcir.SerializeSubCir(node);

    if (m_model == mn_PWL) {
        if (store) {
            // A text the plain form cannot carry would break the attributes
            // after it; it goes in the safe form instead.
            const AnsiString& t = m_pwl.m_pwl_text;
            node->CreateAttribute("pwl", fits_plain_attribute(t) ? t : StrToSafe(t));
        } else {
            // Attribute gets the present text as its default.
            m_pwl.m_pwl_text = node->Attribute("pwl", m_pwl.m_pwl_text);
        }
        SerializeSafe(node, "pwlf", m_pwl.m_approx_text);
        m_pwl.m_approx_mode = node->AttributeInt("pwlm", m_pwl.m_approx_mode);
    }

    if (store) {
        if (!m_attachment.IsEmpty()) {
            CXMLNode* a = node->CreateNode("Attachment");
            // Every attachment survives the file: a subcircuit text that is
            // not one XML element, or a DLL attachment that is not hex text,
            // is kept in the safe form.
            if (m_model == mn_SubCir) {
                if (!embed_xml(a, m_attachment))
                    a->CreateDataSafe(m_attachment);
            } else if (m_model == mn_DLL && is_hex_text(m_attachment)) {
                a->CreateData(m_attachment);
            } else {
                a->CreateDataSafe(m_attachment);
            }
        }
    } else if (!global_preview) {
        // Without an Attachment node the present attachment stays.
        if (CXMLNode* a = node->Node("Attachment")) {
            if (m_model == mn_SubCir) {
                // The inverse of embed_xml: the text is written anew from the parsed element. A
                // subcircuit text stored in the safe form has no child element and is read from
                // the data instead.
                if (CXMLNode* tree = a->GetNode(0)) {
                    AnsiString text;
                    tree->WriteToString(text);
                    m_attachment = text;
                } else if (!a->GetData().IsEmpty()) {
                    m_attachment = a->GetDataSafe();
                }
            } else if (m_model == mn_DLL && is_hex_text(a->GetData())) {
                m_attachment = a->GetData();
            } else {
                m_attachment = a->GetDataSafe();
            }
        }
    }
    return true;
}

// ---- names, models, parameters ----------------------------------------------

char CCmp::GetLetter() const
{
    const char* id = m_type->id;
    if (!id || !id[0])
        return 0;
    // A leading underscore is skipped, so "_R" and "R" both give R; the id "_" alone gives 0.
    return id[0] == '_' ? id[1] : id[0];
}

const SElemModel* CCmp::GetModel() const
{
    const SElemModel* models = m_type->models;
    if (!models)
        return &kNoModel;
    // The table ends at the entry with a null name. A number that is not in it gives the first
    // entry, so the result is not null.
    for (int i = 0; models[i].name; ++i)
        if (models[i].number == m_model)
            return &models[i];
    return &models[0];
}

bool CCmp::CanAttach() const
{
    // Models outside this list get no attachment from the user, though SerializeCmpCore still
    // stores one that is set.
    return m_model == mn_File || m_model == mn_SubCir || m_model == mn_DLL || m_model == mn_CodeFile;
}

AnsiString CCmp::GetFullName() const
{
    // With path "X1" and name "R2" the result is "X1.R2"; without a path it is the name alone.
    return m_path.IsEmpty() ? m_name : m_path + "." + m_name;
}

CParam* CCmp::GetParamsList()
{
    // Enciphered components hide their parameters, so GetParameter finds nothing in them either.
    if (m_encrypted || m_encrypt)
        return nullptr;
    if (m_model == mn_SubCir)
        return m_subcir.GetParams();
    return GetParams();
}

CParam* CCmp::GetParameter(const AnsiString& name)
{
    CParam* list = GetParamsList();
    if (!list)
        return nullptr;
    // An empty name asks for the first parameter; a list whose first entry is already the end mark
    // has none.
    if (name.IsEmpty())
        return list[0].m_name ? &list[0] : nullptr;
    for (int i = 0; list[i].m_name; ++i)
        if (name.AnsiCompareIC(list[i].m_name) == 0)
            return &list[i];
    return nullptr;
}

void CCmp::CopyGroupParams(CCmp* source, bool with_ic)
{
    if (!source)
        return;
    // Parameters travel through a temporary node: the source writes them, m_store is cleared, and
    // this component reads them. It thus takes what the serialized form carries and keeps no
    // pointer into the source.
    CXMLNode node("Cmp");
    source->SerializeCmp(&node, true, with_ic);
    node.m_store = false;
    SerializeCmp(&node, true, with_ic);
}

bool CCmp::IsDisabled() const
{
    if (m_disabled)
        return true;
    // A component without pins counts as enabled. One with pins is disabled only when all its
    // nodes are negative, so nodes -1 and 0 leave it enabled.
    if (m_node_count == 0)
        return false;
    if (m_node_count < 0)
        return true;
    for (int i = 0; i < m_node_count; ++i)
        if (m_nodes[static_cast<size_t>(i)] >= 0)
            return false;
    return true;
}

void CCmp::ClearCmp()
{
    m_subcir.ClearSubCir();
    m_pwl.ClearPWL();
}

void CCmp::Switch45(int mode, const SElemType* straight, const SElemType* angled)
{
    const SElemType* from = mode == 15 ? straight : angled;
    const SElemType* to = mode == 15 ? angled : straight;
    // Mode 15 turns straight into angled and mode 16 the reverse. A component of another type, or
    // one already turned, is left alone.
    if ((mode == 15 || mode == 16) && m_type_no == from->number) {
        m_type = to;
        m_type_no = to->number;
    }
}

void CCmp::CreateCmpNodes(int count)
{
    if (count < 0)
        count = 0;
    // An unchanged count returns early and keeps the node numbers; a changed one drops them and
    // starts from zeros.
    if (count == m_node_count)
        return;
    m_nodes.clear();
    m_node_count = count;
    if (count >= 1) {
        try {
            // Room for twice the pin count, all zero; the loops over pins in this code use the
            // first half.
            m_nodes.assign(2 * static_cast<size_t>(count), 0);
        } catch (const std::bad_alloc&) {
            m_nodes.clear();
            m_node_count = 0;
        }
    }
    // Passes m_node_count rather than count, so that after a failed allocation the subcircuit is
    // also built for 0 pins.
    m_subcir.CreateSubCir(m_node_count);
}

// ---- custom types -------------------------------------------------------------

void CCmp::CreateCustomCmp()
{
    auto custom = std::make_unique<CCustomElemType>(m_type->id);
    // Takes number, models, texts and text positions from the present type. Views and pins are not
    // copied; UpdateCustomCmp brings in the pin count later.
    SElemType& r = custom->m_elemtype;
    r.number = m_type->number;
    r.createcmp = m_type->createcmp;
    r.models = m_type->models;
    r.descr = m_type->descr;
    r.help = m_type->help;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 2; ++j)
            r.text_pos[i][j] = m_type->text_pos[i][j];
    // The copy above must be finished first: when the component is custom already, m_type points
    // into the object that this move destroys. From then on m_type lives as long as m_custom.
    m_custom = std::move(custom);
    m_type = &m_custom->m_elemtype;
}

void CCmp::UpdateCustomCmp(int views)
{
    if (!m_custom)
        return;
    m_custom->UpdateCustomElemType(views);
    // The custom shape may have gained or lost pins, so the node array follows its new count.
    CreateCmpNodes(m_custom->m_elemtype.pin_count);
}

// ---- tables ---------------------------------------------------------------------

bool CCmp::TableError(CCmpSolver* calc, const AnsiString& text)
{
    // Dropping the table and the row count together keeps values read before the error from being
    // used.
    m_table.clear();
    m_table_rows = 0;
    if (calc)
        return calc->SetCmpError(this, text);
    m_global_errstr = text;
    return false;
}

// Rows of three values. A count that is not a multiple of three leaves
// values without a row, which is a table error rather than data dropped.
bool CCmp::FillTable(CCmpSolver* calc, const TStringList& items, const char* too_few)
{
    const int count = items.Count();
    if (count < 3)
        return TableError(calc, too_few);
    if (count % 3 != 0)
        return TableError(calc, "Table error");
    try {
        // The whole table is allocated before parsing, so running out of memory is reported as a
        // component error and no exception leaves from here.
        m_table.assign(static_cast<size_t>(count), 0.0);
    } catch (const std::bad_alloc&) {
        return TableError(calc, "No enough memory");
    }
    for (int i = 0; i < count; ++i) {
        double v = 0;
        // One bad field rejects the whole table; TableError also clears the values stored so far.
        if (!table_number(items.Strings[i], v))
            return TableError(calc, "Table error");
        m_table[static_cast<size_t>(i)] = v;
    }
    // Set last, so a row count above 0 means that every value was read: 6 items give 2 rows.
    m_table_rows = count / 3;
    return true;
}

bool CCmp::CmpInitTable(CCmpSolver* calc)
{
    m_table.clear();
    m_table_rows = 0;
    TStringList items;
    // Uses the default split rule, the one FillTable's items from a file go through too.
    SplitTableText(m_table_param, &items);
    return FillTable(calc, items, "Table empty");
}

bool CCmp::CmpInitFile(CCmpSolver* calc)
{
    m_table.clear();
    m_table_rows = 0;
    if (m_attachment.IsEmpty() && m_file_param.IsEmpty())
        return TableError(calc, "No file name");
    TStringList lines;
    // The attachment wins over the file name, so a component that carries its data needs no file.
    if (!m_attachment.IsEmpty()) {
        SetStringListText(&lines, m_attachment);
    } else {
        // Without a solver there is no document to resolve the name against.
        const AnsiString path = calc ? calc->GetFullFileName(m_file_param, AnsiString()) : m_file_param;
        if (path.IsEmpty())
            return TableError(calc, "File not found");
        // Cleared so that the text reported after a failed load cannot come from an earlier error.
        m_global_errstr = AnsiString();
        if (!LoadFromFile(&lines, path.c_str()))
            return TableError(calc, m_global_errstr);
    }
    // Blank lines hold no values.
    for (int i = lines.Count() - 1; i >= 0; --i)
        if (is_blank_text(lines.Strings[i]))
            lines.Delete(i);
    if (lines.Count() > 0) {
        // A first line with a name among its first three fields is a header.
        TStringList first;
        SplitTableText(lines.Strings[0], &first);
        bool header = false;
        for (int i = 0; i < 3 && i < first.Count(); ++i) {
            double v = 0;
            // A blank field counts as a name too, so a first line "1,,2" is dropped. Fields after
            // the third are not looked at.
            if (!table_number(first.Strings[i], v))
                header = true;
        }
        if (header)
            lines.Delete(0);
    }
    TStringList items;
    // The fields of all lines form one sequence, so a row may span lines: one line of 2 values and
    // one of 4 give two rows. Each line is split on its own, which ends an unclosed quote at the
    // line's end.
    for (int i = 0; i < lines.Count(); ++i) {
        TStringList parts;
        SplitTableText(lines.Strings[i], &parts);
        for (int j = 0; j < parts.Count(); ++j)
            items.Add(parts.Strings[j]);
    }
    return FillTable(calc, items, "No file data");
}
