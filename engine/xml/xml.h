#pragma once
// CXMLNode: the one in-memory tree through which every file, clipboard text
// and undo snapshot is read and written.
//
// The direction flag m_store makes persistence symmetric: each persistent
// class has one serialize operation that calls Node, Attribute,
// AttributeInt, ... on a node. In store mode they write the given value into
// the node and return it; in load mode they return the stored value, or the
// given value when the node holds none. Every child that an operation hands
// out takes its parent's mode, so a whole serialize call tree runs in the
// mode of the root. A new or cleared node is in store mode; the reader puts
// every node it fills into load mode.
//
// Lookups by name are exact and case-sensitive and take the first match; two
// attributes may share a name. The text form (xml_C.cpp) is a fixed dialect
// without escaping: free texts are stored through the Safe forms.

#include "AnsiString.h"
#include "TList.h"
#include "TStringList.h"
#include "Types.h"

#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <string_view>

class CFormula;

class CXMLNode {
public:
    bool m_store = true;
    AnsiString m_name;
    AnsiString m_data;
    // Owned children (CXMLNode*), null until the first is added. An existing
    // but empty list (after MoveNode) still makes the writer treat the node
    // as one with children.
    TList* m_children = nullptr;
    // Names and values alternately, in insertion order; null until the first.
    TStringList* m_attributes = nullptr;
    AnsiString m_error;
    AnsiString m_last_name;
    int m_last_index = 0;

    // Nesting the reader accepts; deeper text is refused, so that hostile
    // input cannot exhaust the stack.
    static constexpr int kMaxDepth = 1000;

    CXMLNode() = default;
    explicit CXMLNode(const AnsiString& name) : m_name(name) {}
    CXMLNode(const CXMLNode&) = delete;
    CXMLNode& operator=(const CXMLNode&) = delete;
    ~CXMLNode();

    // Drops children, attributes and data and returns to store mode; name,
    // error text and search state stay.
    void ClearNode();

    // ---- children -----------------------------------------------------------
    CXMLNode* CreateNode(const AnsiString& name);
    // Store mode: CreateNode; load mode: GetNode(name, 0), null when missing.
    CXMLNode* Node(const AnsiString& name);
    // The first child at index start or later named name (an empty name
    // matches any child); remembered for GetNextNode.
    CXMLNode* GetNode(const AnsiString& name, int start);
    CXMLNode* GetNextNode();
    // The child at index (from 0), null outside the list.
    CXMLNode* GetNode(int index);
    int GetNodeCount() const;
    // Destroys the child at index; the list goes with the last child.
    void DeleteNode(int index);
    void RenameNode(const AnsiString& name);
    // Moves child from the list of from (which stays, even empty) to the end
    // of the list of to. Refused (false) when child is not a child of from or
    // when to lies in child's own subtree.
    static bool MoveNode(CXMLNode* child, CXMLNode* from, CXMLNode* to);

    // ---- data text ----------------------------------------------------------
    bool CreateData(const AnsiString& text);
    AnsiString GetData() const { return m_data; }
    bool CreateDataSafe(const AnsiString& text);
    AnsiString GetDataSafe() const;
    AnsiString Data(const AnsiString& text);
    AnsiString DataSafe(const AnsiString& text);
    // Node(name) and then Data / DataSafe on it; text when load mode finds
    // no such child.
    AnsiString NodeData(const AnsiString& name, const AnsiString& text);
    AnsiString NodeDataSafe(const AnsiString& name, const AnsiString& text);
    // A single text kept as the safe attribute "v" of a child.
    AnsiString NodeSafe(const AnsiString& name, const AnsiString& text);

    // ---- attributes ---------------------------------------------------------
    // Appends, even when the name is present.
    bool CreateAttribute(const AnsiString& name, const AnsiString& value);
    // Replaces the first of that name, or appends.
    bool SetAttribute(const AnsiString& name, const AnsiString& value);
    AnsiString GetAttribute(const AnsiString& name, const AnsiString& def) const;
    bool AttributeExists(const AnsiString& name) const;
    // The value of the first attribute of that name, null when there is
    // none: AttributeExists and GetAttribute in one lookup.
    const AnsiString* FindAttributeValue(const AnsiString& name) const;
    void RenameAttribute(const AnsiString& old_name, const AnsiString& new_name);
    AnsiString Attribute(const AnsiString& name, const AnsiString& value);

    // Through StrToSafe when storing and SafeToStr when reading; the reader
    // converts a default that takes the place of a missing attribute too.
    bool CreateAttributeSafe(const AnsiString& name, const AnsiString& value);
    bool SetAttributeSafe(const AnsiString& name, const AnsiString& value);
    AnsiString GetAttributeSafe(const AnsiString& name, const AnsiString& def) const;
    AnsiString AttributeSafe(const AnsiString& name, const AnsiString& value);

    // Typed forms. The getters give the default for a missing or empty
    // attribute.
    // Decimal; read with atol rules, saturating at the int range.
    bool CreateAttributeInt(const AnsiString& name, int value);
    bool SetAttributeInt(const AnsiString& name, int value);
    int GetAttributeInt(const AnsiString& name, int def) const;
    int AttributeInt(const AnsiString& name, int value);
    // "true" / "false"; only "true" reads as true.
    bool CreateAttributeBool(const AnsiString& name, bool value);
    bool SetAttributeBool(const AnsiString& name, bool value);
    bool GetAttributeBool(const AnsiString& name, bool def) const;
    bool AttributeBool(const AnsiString& name, bool value);
    // sprintf3 with 12 digits (NaN writes the empty text); read up to the
    // first "(" with StrToDouble.
    bool CreateAttributeDouble(const AnsiString& name, double value);
    bool SetAttributeDouble(const AnsiString& name, double value);
    double GetAttributeDouble(const AnsiString& name, double def) const;
    double AttributeDouble(const AnsiString& name, double value);
    // "R,G,B" of a 0x00BBGGRR colour; missing parts read as 0.
    uint32_t AttributeColor(const AnsiString& name, uint32_t value);
    // "x,y"; a missing or empty attribute leaves the point, a missing part
    // reads as 0.
    bool CreateAttributePoint(const AnsiString& name, const TPoint& point);
    void GetAttributePoint(const AnsiString& name, TPoint& point) const;
    void AttributePoint(const AnsiString& name, TPoint& point);
    // A value-or-formula holder as the attributes name (value), name_txt
    // (typed text), name_str (formula), name_format and name_bit. Loading
    // evaluates nothing. False for a null holder.
    bool SerializeFormula(const AnsiString& name, CFormula* f);

    // ---- error texts --------------------------------------------------------
    // The subtree's error texts depth-first, children before the node's own,
    // joined by LF; empty ones skipped.
    AnsiString GetNodeError();
    void ClearNodeError();

    // ---- text form (xml_C.cpp) ----------------------------------------------
    // One line per start tag, end tag or childless element, indented by
    // level blanks, children by level + 2.
    void WriteToList(TStringList* list, int level) const;
    // The declaration line and the tree, LF line ends. The text goes to a
    // new file in the same folder that is renamed over the old one, so a
    // failed save leaves the old file as it was. False with m_error set when
    // anything fails.
    bool WriteToFile(const AnsiString& file_name);
    // The same with bytes after the text (a NUL and run data).
    bool WriteToFile(const AnsiString& file_name, const std::string& tail);
    // Appends the subtree without line breaks or indentation.
    void WriteToString(AnsiString& text) const;
    // Reads the element named m_name from the file (or, for an unnamed
    // node, all top-level elements under a node "top"). The XML part of a
    // file ends at its first NUL byte (run data may follow). False with
    // m_error set when the file cannot be read, holds no such element or is
    // truncated or malformed.
    bool ReadFromFile(const AnsiString& file_name);
    // The 1-based line of the innermost element that the last ReadFromFile
    // on this thread could not parse; 0 after a read that parsed or failed
    // before parsing.
    static int ReadErrorLine();
    // 1-based position of "<name>" in text, else of "<name ", else 0.
    static int FindNode(const AnsiString& text, const AnsiString& name);
    // Parses the element whose "<" is at the 1-based position into this node
    // (appending to what is there); the position after it, -1 on a syntax
    // error or a truncated text, 0 for a position below 1.
    int ExecuteNode(const AnsiString& text, int position);
    int ExecuteAttributes(const AnsiString& text, int position);
    int ExecuteBody(const AnsiString& text, int position);

    // Enciphers the node's whole content into its data text, marked by the
    // attribute "Encr1" that holds the check text. A null key is the
    // default key.
    bool M(const unsigned char* key);
    // Deciphers an "Encr1" node in place. False, with the node left as it
    // was, for a wrong key, a damaged cipher text or content that does not
    // parse.
    bool N(const unsigned char* key);

private:
    int FindAttribute(const AnsiString& name) const;
    // CreateAttribute without the texts' copies.
    void AppendAttribute(std::string_view name, std::string_view value);
    int ExecuteNodeAt(const AnsiString& text, int position, int depth);
    int ParseNodeAt(const AnsiString& text, int position, int depth);
    int ExecuteBodyAt(const AnsiString& text, int position, int depth);
    void AppendContent(CXMLNode& source);
};

// Writes the bytes to a new file beside path and renames it over path, as
// WriteToFile does, so that a failed write leaves the old file as it was.
// False with the reason ("name : cannot write file (...)") in error.
bool ReplaceFileData(const AnsiString& path, const std::string& data, AnsiString& error);
// The same with the bytes written by write into the new file; false from
// write, or a write error of the stream, fails it.
bool ReplaceFileWith(const AnsiString& path, const std::function<bool(FILE*)>& write, AnsiString& error);
// The reason in such an error text: "Permission denied" of "name : cannot
// write file (Permission denied)"; the text itself when it gives none.
AnsiString WriteErrorReason(const AnsiString& error);
