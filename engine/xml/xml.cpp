// CXMLNode: the tree, lookups, typed attributes and error texts.

#include "xml.h"

#include "FormulaValue.h"
#include "globals.h"
#include "globalsCipher.h"

#include <cmath>
#include <string_view>

namespace {

// There is no range check, so i must be a valid index of a list that exists.
CXMLNode* child_at(const TList* list, int i)
{
    return static_cast<CXMLNode*>(list->Items[i]);
}

// Comma-separated decimal parts with atol rules; missing parts are 0.
void read_int_parts(const AnsiString& text, int* parts, int count)
{
    const std::string& s = text.str();
    size_t start = 0;
    for (int k = 0; k < count; ++k) {
        // start lies beyond the end once the last part has been read: 10,20 read as three parts
        // gives 10, 20 and 0.
        if (start > s.size()) {
            parts[k] = 0;
            continue;
        }
        size_t comma = s.find(',', start);
        if (comma == std::string::npos)
            comma = s.size();
        parts[k] = AnsiString(s.substr(start, comma - start)).ToInt();
        start = comma + 1;
    }
}

// GetAttributeInt of a value found (null: none).
int read_int(const AnsiString* text, int def)
{
    // An attribute that is present but empty counts as missing and gives the default.
    return !text || text->IsEmpty() ? def : text->ToInt();
}

// GetAttributeDouble of a value found (null: none).
double read_double(const AnsiString* text, double def)
{
    if (!text || text->IsEmpty())
        return def;
    // A unit in parentheses may follow the number.
    const size_t paren = text->str().find('(');
    // The text is cut before the parenthesis, so 4.7e+3(Ohm) is read as 4700.
    if (paren == std::string::npos)
        return StrToDouble(*text);
    return StrToDouble(AnsiString(text->str().substr(0, paren)));
}

// Compares addresses, not names, and counts root as part of its own subtree.
bool in_subtree(const CXMLNode* root, const CXMLNode* node)
{
    if (root == node)
        return true;
    if (!root->m_children)
        return false;
    for (int i = 0; i < root->m_children->Count(); ++i)
        if (in_subtree(child_at(root->m_children, i), node))
            return true;
    return false;
}

}  // namespace

CXMLNode::~CXMLNode()
{
    ClearNode();
}

// Empties the node for reuse. The list holds bare pointers, so the children are deleted one by
// one, each clearing its own subtree through its destructor, before the list goes. The pointers
// are reset because the destructor calls this again later. The name and the error text stay, and
// the node returns to writing mode.
void CXMLNode::ClearNode()
{
    if (m_children) {
        for (int i = 0; i < m_children->Count(); ++i)
            delete child_at(m_children, i);
        delete m_children;
        m_children = nullptr;
    }
    delete m_attributes;
    m_attributes = nullptr;
    m_data = AnsiString();
    m_store = true;
}

// ---- children ---------------------------------------------------------------

CXMLNode* CXMLNode::CreateNode(const AnsiString& name)
{
    if (!m_children)
        m_children = new TList;
    CXMLNode* node = new CXMLNode(name);
    // The child takes over the mode of its parent, so setting m_store at the top is enough for a
    // tree that is built downwards.
    node->m_store = m_store;
    m_children->Add(node);
    return node;
}

// One call for both directions: when writing it appends a new child, when reading it looks up the
// first child of that name. Only reading can return null, so code used both ways has to check.
CXMLNode* CXMLNode::Node(const AnsiString& name)
{
    return m_store ? CreateNode(name) : GetNode(name, 0);
}

// Searches from index start, with a negative start meaning 0 and an empty name matching any child.
// Name and position are remembered for GetNextNode, so another search on the same node in between
// changes where that continues.
CXMLNode* CXMLNode::GetNode(const AnsiString& name, int start)
{
    m_last_name = name;
    const int count = GetNodeCount();
    int i = start < 0 ? 0 : start;
    for (; i < count; ++i) {
        CXMLNode* node = child_at(m_children, i);
        if (name.IsEmpty() || node->m_name == name) {
            m_last_index = i;
            // The mode is handed down at lookup, which lets a change of m_store on the parent
            // reach children that already exist.
            node->m_store = m_store;
            return node;
        }
    }
    // After a miss the position rests at the child count, so that repeated GetNextNode calls keep
    // returning null without the index growing.
    m_last_index = i > count ? count : i;
    return nullptr;
}

// Continues the last search by name, starting behind the child it found. GetNode with a name has
// to come first.
CXMLNode* CXMLNode::GetNextNode()
{
    return GetNode(m_last_name, m_last_index + 1);
}

// Access by index leaves the remembered search alone, so it can be mixed with GetNextNode.
CXMLNode* CXMLNode::GetNode(int index)
{
    if (index < 0 || index >= GetNodeCount())
        return nullptr;
    CXMLNode* node = child_at(m_children, index);
    node->m_store = m_store;
    return node;
}

int CXMLNode::GetNodeCount() const
{
    return m_children ? m_children->Count() : 0;
}

// Deletes the child with its subtree; an index out of range does nothing. Later children move down
// by one while m_last_index stays, so a loop that deletes should go by index from the last child
// to the first.
void CXMLNode::DeleteNode(int index)
{
    if (index < 0 || index >= GetNodeCount())
        return;
    delete child_at(m_children, index);
    m_children->Delete(index);
    if (m_children->Count() == 0) {
        delete m_children;
        m_children = nullptr;
    }
}

void CXMLNode::RenameNode(const AnsiString& name)
{
    m_name = name;
}

// Hands a child to another parent without copying it. It returns false and changes nothing when an
// argument is null or child is not directly below from. The child is appended last, so moving it
// within the same parent puts it at the end.
bool CXMLNode::MoveNode(CXMLNode* child, CXMLNode* from, CXMLNode* to)
{
    if (!child || !from || !to || !from->m_children)
        return false;
    const int i = from->m_children->IndexOf(child);
    // A node moved into its own subtree would own itself.
    if (i < 0 || in_subtree(child, to))
        return false;
    // This removes only the pointer from the list; the node lives on and is owned by to from the
    // next lines on.
    from->m_children->Delete(i);
    if (!to->m_children)
        to->m_children = new TList;
    to->m_children->Add(child);
    return true;
}

// ---- data text --------------------------------------------------------------

bool CXMLNode::CreateData(const AnsiString& text)
{
    m_data = text;
    return true;
}

// The Safe variants convert the text with StrToSafe on writing and SafeToStr on reading. Both
// sides have to use the same variant for the same text.
bool CXMLNode::CreateDataSafe(const AnsiString& text)
{
    return CreateData(StrToSafe(text));
}

AnsiString CXMLNode::GetDataSafe() const
{
    return SafeToStr(m_data);
}

// When reading, the argument is ignored and the stored text returned even if empty. It is not a
// default, as it is in Attribute.
AnsiString CXMLNode::Data(const AnsiString& text)
{
    if (!m_store)
        return m_data;
    m_data = text;
    return text;
}

AnsiString CXMLNode::DataSafe(const AnsiString& text)
{
    if (!m_store)
        return GetDataSafe();
    CreateDataSafe(text);
    return text;
}

// When reading, text is the default for a missing child. When writing, each call adds another
// child, even if one of that name exists.
AnsiString CXMLNode::NodeData(const AnsiString& name, const AnsiString& text)
{
    CXMLNode* node = Node(name);
    return node ? node->Data(text) : text;
}

AnsiString CXMLNode::NodeDataSafe(const AnsiString& name, const AnsiString& text)
{
    CXMLNode* node = Node(name);
    return node ? node->DataSafe(text) : text;
}

// Keeps the text in the attribute v of the child, not in its data text, so NodeDataSafe cannot
// read it back.
AnsiString CXMLNode::NodeSafe(const AnsiString& name, const AnsiString& text)
{
    CXMLNode* node = Node(name);
    return node ? node->AttributeSafe("v", text) : text;
}

// ---- attributes -------------------------------------------------------------

int CXMLNode::FindAttribute(const AnsiString& name) const
{
    // Names and values share one flat list: a name at an even index i, its value at i + 1. The
    // index returned is that of the name, and the first of several equal names wins.
    if (!m_attributes)
        return -1;
    const int count = m_attributes->Count();
    for (int i = 0; i + 1 < count; i += 2)
        if (m_attributes->Strings[i] == name)
            return i;
    return -1;
}

// A null result means missing, which callers can tell from an empty value. The pointer leads into
// the list and must not be kept across a change of the attributes.
const AnsiString* CXMLNode::FindAttributeValue(const AnsiString& name) const
{
    const int i = FindAttribute(name);
    return i < 0 ? nullptr : &m_attributes->Strings[i + 1];
}

// Appends without looking for the name. A second attribute of the same name stays hidden behind
// the first, so a value that may already exist has to go through SetAttribute.
bool CXMLNode::CreateAttribute(const AnsiString& name, const AnsiString& value)
{
    if (!m_attributes)
        m_attributes = new TStringList;
    m_attributes->Add(name);
    m_attributes->Add(value);
    return true;
}

void CXMLNode::AppendAttribute(std::string_view name, std::string_view value)
{
    if (!m_attributes)
        m_attributes = new TStringList;
    m_attributes->Add(AnsiString(name));
    m_attributes->Add(AnsiString(value));
}

bool CXMLNode::SetAttribute(const AnsiString& name, const AnsiString& value)
{
    const int i = FindAttribute(name);
    if (i < 0)
        return CreateAttribute(name, value);
    m_attributes->Strings[i + 1] = value;
    return true;
}

// The default is for a missing attribute only; an empty one is returned as empty, unlike in the
// number and bool readers.
AnsiString CXMLNode::GetAttribute(const AnsiString& name, const AnsiString& def) const
{
    const int i = FindAttribute(name);
    return i < 0 ? def : m_attributes->Strings[i + 1];
}

bool CXMLNode::AttributeExists(const AnsiString& name) const
{
    return FindAttribute(name) >= 0;
}

// Position and value stay the same. It is not checked whether new_name is already in use.
void CXMLNode::RenameAttribute(const AnsiString& old_name, const AnsiString& new_name)
{
    const int i = FindAttribute(old_name);
    if (i >= 0)
        m_attributes->Strings[i] = new_name;
}

// Writes the value, or reads it with the value as default. Assigning the result back to the
// variable passed in therefore works in both directions.
AnsiString CXMLNode::Attribute(const AnsiString& name, const AnsiString& value)
{
    if (!m_store)
        return GetAttribute(name, value);
    CreateAttribute(name, value);
    return value;
}

bool CXMLNode::CreateAttributeSafe(const AnsiString& name, const AnsiString& value)
{
    return CreateAttribute(name, StrToSafe(value));
}

bool CXMLNode::SetAttributeSafe(const AnsiString& name, const AnsiString& value)
{
    return SetAttribute(name, StrToSafe(value));
}

// The default goes through SafeToStr as well, just like a stored value.
AnsiString CXMLNode::GetAttributeSafe(const AnsiString& name, const AnsiString& def) const
{
    const AnsiString* value = FindAttributeValue(name);
    return SafeToStr(value ? *value : def);
}

AnsiString CXMLNode::AttributeSafe(const AnsiString& name, const AnsiString& value)
{
    if (!m_store)
        return GetAttributeSafe(name, value);
    CreateAttributeSafe(name, value);
    return value;
}

bool CXMLNode::CreateAttributeInt(const AnsiString& name, int value)
{
    return CreateAttribute(name, AnsiString(value));
}

bool CXMLNode::SetAttributeInt(const AnsiString& name, int value)
{
    return SetAttribute(name, AnsiString(value));
}

int CXMLNode::GetAttributeInt(const AnsiString& name, int def) const
{
    return read_int(FindAttributeValue(name), def);
}

int CXMLNode::AttributeInt(const AnsiString& name, int value)
{
    if (!m_store)
        return GetAttributeInt(name, value);
    CreateAttributeInt(name, value);
    return value;
}

bool CXMLNode::CreateAttributeBool(const AnsiString& name, bool value)
{
    return CreateAttribute(name, value ? "true" : "false");
}

bool CXMLNode::SetAttributeBool(const AnsiString& name, bool value)
{
    return SetAttribute(name, value ? "true" : "false");
}

// Only the exact text true counts as true. Any other non-empty text gives false, not the default.
bool CXMLNode::GetAttributeBool(const AnsiString& name, bool def) const
{
    const AnsiString* text = FindAttributeValue(name);
    return !text || text->IsEmpty() ? def : *text == "true";
}

bool CXMLNode::AttributeBool(const AnsiString& name, bool value)
{
    if (!m_store)
        return GetAttributeBool(name, value);
    CreateAttributeBool(name, value);
    return value;
}

// Twelve significant digits are kept, so later digits are lost on the way back. A NaN is written
// as empty text, which GetAttributeDouble treats as missing and answers with its default.
bool CXMLNode::CreateAttributeDouble(const AnsiString& name, double value)
{
    return CreateAttribute(name, sprintf3(value, 12));
}

bool CXMLNode::SetAttributeDouble(const AnsiString& name, double value)
{
    return SetAttribute(name, sprintf3(value, 12));
}

double CXMLNode::GetAttributeDouble(const AnsiString& name, double def) const
{
    return read_double(FindAttributeValue(name), def);
}

double CXMLNode::AttributeDouble(const AnsiString& name, double value)
{
    if (!m_store)
        return GetAttributeDouble(name, value);
    CreateAttributeDouble(name, value);
    return value;
}

// Stored as three decimal numbers for red, green and blue. When reading, a missing or empty
// attribute gives value back, and a text with fewer parts leaves the remaining colours at 0.
uint32_t CXMLNode::AttributeColor(const AnsiString& name, uint32_t value)
{
    if (m_store) {
        AnsiString text;
        text.sprintf("%u,%u,%u", GetRValue(value), GetGValue(value), GetBValue(value));
        CreateAttribute(name, text);
        return value;
    }
    const AnsiString text = GetAttribute(name, AnsiString());
    if (text.IsEmpty())
        return value;
    int rgb[3];
    read_int_parts(text, rgb, 3);
    return RGB(static_cast<unsigned>(rgb[0]), static_cast<unsigned>(rgb[1]), static_cast<unsigned>(rgb[2]));
}

bool CXMLNode::CreateAttributePoint(const AnsiString& name, const TPoint& point)
{
    AnsiString text;
    text.sprintf("%i,%i", point.x, point.y);
    return CreateAttribute(name, text);
}

// The point keeps its old coordinates when the attribute is missing or empty, so what the caller
// put there acts as the default.
void CXMLNode::GetAttributePoint(const AnsiString& name, TPoint& point) const
{
    const AnsiString text = GetAttribute(name, AnsiString());
    if (text.IsEmpty())
        return;
    int xy[2];
    read_int_parts(text, xy, 2);
    point.x = xy[0];
    point.y = xy[1];
}

void CXMLNode::AttributePoint(const AnsiString& name, TPoint& point)
{
    if (m_store)
        CreateAttributePoint(name, point);
    else
        GetAttributePoint(name, point);
}

// Writes or reads a formula as up to five attributes that share name as prefix: the value under
// name itself, the others with the suffixes _txt, _str, _format and _bit. Only a null f returns
// false.
bool CXMLNode::SerializeFormula(const AnsiString& name, CFormula* f)
{
    static const char* const formats[] = {"double", "int", "bin", "oct", "hex"};
    if (!f)
        return false;
    if (m_store) {
        CreateAttributeDouble(name, f->m_value);
        if (!f->m_text.IsEmpty())
            CreateAttributeSafe(name + "_txt", f->m_text);
        if (!f->m_formula.IsEmpty())
            CreateAttributeSafe(name + "_str", f->m_formula);
        // Format 0 is not written, since reading starts from it, and a width of 32 is left out for
        // the same reason. With format 0 the width is not written at all and comes back as 32.
        if (f->m_format >= 1 && f->m_format <= 4) {
            CreateAttribute(name + "_format", formats[f->m_format]);
            if (f->m_bits != 32)
                CreateAttributeInt(name + "_bit", f->m_bits);
        }
        return true;
    }
    // The five attributes are found in one pass; each is the first of its
    // name, as a lookup of its own would give.
    enum { kValue, kStr, kTxt, kFormat, kBit, kParts };
    static constexpr std::string_view suffixes[kParts] = {"", "_str", "_txt", "_format", "_bit"};
    const AnsiString* found[kParts] = {};
    const std::string_view base = name.str();
    const int count = m_attributes ? m_attributes->Count() : 0;
    for (int i = 0; i + 1 < count; i += 2) {
        std::string_view a = m_attributes->Strings[i].str();
        if (!a.starts_with(base))
            continue;
        // With the prefix removed, what remains must equal a suffix exactly: for the name R, R_str
        // matches, while Rx_str leaves x_str and does not.
        a.remove_prefix(base.size());
        for (int k = 0; k < kParts; ++k)
            if (!found[k] && a == suffixes[k])
                found[k] = &m_attributes->Strings[i + 1];
    }
    const AnsiString none;
    // Without a stored value the formula keeps its present one, or becomes NaN if it is marked
    // empty. The other four members do not keep theirs: they fall back to empty text, format 0 and
    // 32 bits.
    f->m_value = read_double(found[kValue], f->m_empty ? NAN : f->m_value);
    f->m_formula = SafeToStr(found[kStr] ? *found[kStr] : none);
    f->m_text = SafeToStr(found[kTxt] ? *found[kTxt] : none);
    f->m_format = 0;
    if (found[kFormat])
        for (int i = 1; i <= 4; ++i)
            if (*found[kFormat] == formats[i])
                f->m_format = i;
    f->m_bits = read_int(found[kBit], 32);
    return true;
}

// ---- error texts ------------------------------------------------------------

AnsiString CXMLNode::GetNodeError()
{
    // Collects the messages of the whole subtree, those of the children before the node's own,
    // joined by line feeds. Nodes without a message add no blank line, and the result is empty
    // when there is no error at all.
    AnsiString r;
    for (int i = 0; i < GetNodeCount(); ++i) {
        CXMLNode* node = child_at(m_children, i);
        node->m_store = m_store;
        const AnsiString e = node->GetNodeError();
        if (e.IsEmpty())
            continue;
        if (!r.IsEmpty())
            r += '\n';
        r += e;
    }
    if (!m_error.IsEmpty()) {
        if (!r.IsEmpty())
            r += '\n';
        r += m_error;
    }
    return r;
}

// Clears the whole subtree, the same nodes that GetNodeError collects from.
void CXMLNode::ClearNodeError()
{
    m_error = AnsiString();
    for (int i = 0; i < GetNodeCount(); ++i)
        child_at(m_children, i)->ClearNodeError();
}
