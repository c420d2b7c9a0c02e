/*
 * Turns a trace scale's two field texts into one XML element and back, with a quick look at the
 * first characters before the full parse.
 */
#include "ScaleClipboard.h"

#include "xml.h"

namespace scaleclip {

namespace {

const char kScaleRoot[] = "ZQ9_scale";

}  // namespace

AnsiString CopyText(const AnsiString& scale, const AnsiString& mid)
{
    CXMLNode node{AnsiString(kScaleRoot)};
    if (!scale.IsEmpty())
        node.SetAttribute("scale", scale);
    if (!mid.IsEmpty())
        node.SetAttribute("mid", mid);
    AnsiString text;
    node.WriteToString(text);
    return text;
}

bool IsScaleText(const AnsiString& text)
{
    const std::string head = text.str().substr(0, 31);
    // sizeof counts the closing zero: 10 for the nine-letter name. So compare covers characters 1
    // to 9 and character 10 must end the name.
    return head.size() > 1 && head[0] == '<' && head.compare(1, sizeof kScaleRoot - 1, kScaleRoot) == 0 &&
           (head.size() == sizeof kScaleRoot || head[sizeof kScaleRoot] == ' ' || head[sizeof kScaleRoot] == '/' ||
            head[sizeof kScaleRoot] == '>');
}

bool Parse(const AnsiString& text, AnsiString& scale, AnsiString& mid)
{
    if (!IsScaleText(text))
        return false;
    CXMLNode node;
    const int end = node.ExecuteNode(text, 1);
    // Only blanks may follow the element; on failure both outputs keep their values.
    if (end <= 0 || node.m_name != kScaleRoot || !text.SubString(end, text.Length()).Trim().IsEmpty())
        return false;
    scale = node.GetAttribute("scale", "");
    mid = node.GetAttribute("mid", "");
    return true;
}

}  // namespace scaleclip
