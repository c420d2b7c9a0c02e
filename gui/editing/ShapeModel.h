#pragma once
// The shape editor's working copy of a component's own element type,
// without widgets: loading it from the component, the handles a click acts
// on, the default names, the preview's drawing and its side effects, and
// the write-back of OK.
//
// Symbol units: x right, y down, 32 a grid step; row i at y = 32i, column j
// at x = 32(j + 1); a left pin ends at x = 0, a right pin at 32(w + 1).

#include "AnsiString.h"
#include "Canvas.h"

#include <cstdint>
#include <string>
#include <vector>

class CCmp;

namespace editshape {

// Half side of a pin handle.
constexpr int kHandle = 6;
// More windings than this are refused.
constexpr int kMaxWindings = 32;

struct CShape {
    int type = 0;  // element type number
    int w = 1;
    int h = 1;
    uint32_t left[8] = {};  // bit k of word j: a pin at row 32j + k
    uint32_t right[8] = {};
    uint32_t top = 0;  // bit j: a pin at column j
    uint32_t bottom = 0;
    uint32_t leftDots = 0;  // a winding's bit at its second pin's row: dot at its first pin
    uint32_t rightDots = 0;
    int view = 0;
    int function = 0;  // the custom gate's: 0 AND, 1 OR, 2 XOR
    bool defaultNames = true;
    std::vector<std::string> ins;  // one name a line, from the top
    std::vector<std::string> outs;
    std::vector<std::string> vars;
};

// The ten type numbers that carry a shape of their own.
bool IsShapeType(int type);
int MaxWidth(int type);
int MaxHeight(int type);
// The names page, the "Use default names" box and the "Var" tab.
bool HasNames(int type);
bool HasDefaultBox(int type);
bool HasVars(int type);

bool HasPin(const uint32_t* set, int row);
void SetPin(uint32_t* set, int row, bool on);

// The component's shape, read through an XML copy of its "Custom" node into
// a fresh type of the same ID; false when it has none.
bool LoadShape(const CCmp& cmp, CShape& s);

// Regenerates the names when the default box applies and is ticked; true
// when the memos are then read-only.
bool UpdateNames(CShape& s);

// The preview's side effects: pins beyond the size cleared, the forced
// output (and the gate's input) set. Gives the windings warning, empty
// when OK may be pressed.
std::string PrepareShape(CShape& s);

// The winding pairs (first row, second row) of a side, over its rows < h.
std::vector<std::pair<int, int>> Windings(const CShape& s, bool leftSide);

// A mouse release at a point in symbol units; true when it changed the
// copy.
bool ClickShape(CShape& s, int x, int y);
// The pointer there is over a handle a click would act on.
bool OverHandle(const CShape& s, int x, int y);

// OK's rules into the component's custom type, gate function and view.
void WriteBack(CShape s, CCmp& cmp);

struct SPreviewStyle {
    TColor back = 0x000000;
    TColor elem = 0xFFFFFF;
    TColor curs = 0x00FFFF;
    ui::FontSpec font;  // its size is set to 12 x scale
    int scale = 1;
    int offsetX = 50;
    int offsetY = 50;
    int clientW = 0;
    int clientH = 0;
};

// Draws the preview after PrepareShape; gives the warning and the vertical
// scroll bar's maximum.
struct SPreviewResult {
    std::string warning;
    int vMax = 5;
};
SPreviewResult DrawShape(CShape& s, ui::TCanvas& canvas, const SPreviewStyle& style);

}  // namespace editshape
