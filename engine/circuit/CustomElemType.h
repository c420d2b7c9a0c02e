#pragma once
// CCustomElemType: a component's own element type, for the element types
// whose pins the user draws (C-code and DLL components, custom function
// blocks, buses, custom gates, inductors, transformers and blocks, logical
// functions, whole-schematic subcircuits).
//
// The body is a rectangle of m_w x m_h grid units; pins sit one unit outside
// it on the four sides, placed by bit masks: left pins in column 0, right
// pins in column m_w + 1, top pins in row -1, bottom pins in row m_h. The
// embedded record m_elemtype is the component's type: pins, views, body and
// picture come from this object, models, description and help topic from
// the registered type. Stored as the component's child "Custom".

#include "AnsiString.h"
#include "ElemSet.h"

#include <cstdint>
#include <vector>

class CXMLNode;

class CCustomElemType {
public:
    int m_w = 1;                 // "w"
    int m_h = 1;                 // "h"
    uint32_t m_left[8] = {};     // bit k of mask j: a pin at row 32j + k ("l", "l1" ... "l7")
    uint32_t m_bottom = 0;       // bit k: a pin at column k + 1 ("b")
    uint32_t m_right[8] = {};    // as m_left ("r", "r1" ... "r7")
    uint32_t m_top = 0;          // as m_bottom ("t")
    uint32_t m_left_dots = 0;    // winding dots of the left pins of rows 0 to 31 ("ldot")
    uint32_t m_right_dots = 0;   // the same on the right ("rdot")
    uint32_t m_dots = 0;         // bit w: winding w (pins 2w, 2w + 1) carries a dot
    AnsiString m_inputs;         // comma lists ("Ins"/"In", "Outs"/"Out", "Vars"/"Var")
    AnsiString m_outputs;
    AnsiString m_vars;
    bool m_default_names = true; // the element names the pins itself ("d")
    SElemType m_elemtype{};
    std::vector<CPin> m_pins;    // all pins, in pin order
    TPoint m_body[2] = {};

    // Width and height a stored type may have; others are refused.
    static constexpr int kMaxSize = 1024;

    explicit CCustomElemType(const char* type_id);
    CCustomElemType(const CCustomElemType&) = delete;
    CCustomElemType& operator=(const CCustomElemType&) = delete;
    virtual ~CCustomElemType();

    // Frees pins, picture and views; no pins afterwards.
    void ClearCustomElemType();
    // Rebuilds pins, body, dots and a table of views records that all share
    // the pins (none for 0).
    void UpdateCustomElemType(int views);
    // Reads or writes the "Custom" node by its direction; false for null.
    bool SerializeCustomElemType(CXMLNode* node);

    // The type's picture and a view's picture; the programs are owned here
    // and go with the next update or clear.
    void SetPicture(std::vector<int> program);
    void SetViewPicture(int view, std::vector<int> program);

private:
    std::vector<int> m_picture;
    std::vector<SElemView> m_views;  // with the terminating record
    std::vector<std::vector<int>> m_view_pictures;
};
