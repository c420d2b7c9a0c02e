/*
 * Edits the outline and pins of a custom element on a working copy and draws its preview.
 * LoadShape copies the element into a CShape, ClickShape changes it at a clicked point,
 * UpdateNames renews the default pin names, and WriteBack stores the result in the component.
 * DrawShape first runs PrepareShape, which trims the shape to its size, and then paints it. All of
 * them share one grid in symbol units: row i lies at y = 32 * i, column j at x = 32 * j + 32, and
 * the body spans x from 16 to 32 * w + 16. The drawing and both hit tests must keep to the same
 * numbers.
 */
#include "ShapeModel.h"

#include "Cmp.h"
#include "CustomElemType.h"
#include "ElemSet.h"
#include "xml.h"

#include <algorithm>

namespace editshape {

namespace {

// Half the side of a handle box. Handles are drawn and hit-tested from it, so a change moves both,
// except for the dot bands written as plain numbers in ClickShape.
constexpr int kShapeH = kHandle;

// These types pair their pins into windings: they are one column wide, carry dots and have no use
// for the top and bottom pins.
bool shapemodel_windingType(int type)
{
    return type == tn_L_CUSTOM || type == tn_W_CUSTOM;
}

// One output the user moves, never toggles.
bool shapemodel_singleOutput(int type)
{
    return type == tn_F_CUSTOM || type == tn_Y_CUSTOM || type == tn_Y_FUNCTION || type == tn_Y_BUS;
}

// A clock pin at the bottom with its edge handle.
bool shapemodel_clockType(int type)
{
    return type == tn_F_CUSTOM || type == tn_X_C || type == tn_X_DLL || type == tn_Y_FUNCTION || type == tn_Y_BUS;
}

// All four edges count as inside, and the corners must come in ascending order.
bool shapemodel_inside(int x, int y, int x1, int y1, int x2, int y2)
{
    return x >= x1 && x <= x2 && y >= y1 && y <= y2;
}

// Returns -1 when no row below rows has a pin. It also serves the one-word bottom mask, where rows
// must not go above 32 or HasPin would read past that word.
int shapemodel_firstPin(const uint32_t* set, int rows)
{
    for (int i = 0; i < rows; ++i)
        if (HasPin(set, i))
            return i;
    return -1;
}

int shapemodel_count(const uint32_t* set, int rows)
{
    int n = 0;
    for (int i = 0; i < rows; ++i)
        n += HasPin(set, i) ? 1 : 0;
    return n;
}

// Empty text gives no lines at all, not one empty name.
std::vector<std::string> shapemodel_lines(const AnsiString& comma)
{
    std::vector<std::string> lines;
    if (comma.IsEmpty())
        return lines;
    TStringList items;
    SetStringListCommaText(&items, comma);
    for (int i = 0; i < items.Count(); ++i)
        lines.push_back(items.Strings[i].str());
    return lines;
}

// The memo's first n lines as comma text, one "," for each missing name so
// that the list has n entries (n < 0: all lines).
AnsiString shapemodel_comma(std::vector<std::string> lines, int n)
{
    // Surplus names are cut from the end, so the first n keep their pins. With one line "a" and n
    // = 3 the text is "a" plus two commas, three entries.
    if (n >= 0 && lines.size() > static_cast<size_t>(n))
        lines.resize(static_cast<size_t>(n));
    TStringList items;
    for (const std::string& l : lines)
        items.Add(AnsiString(l));
    AnsiString text = GetStringListCommaText(&items);
    const int missing = n - static_cast<int>(lines.size());
    // An empty text already counts as one entry, so without lines the loop starts at 1: n = 3 adds
    // two commas for three empty names. A negative n makes missing negative and adds none.
    for (int i = lines.empty() ? 1 : 0; i < missing; ++i)
        text += ",";
    return text;
}

// Sets the direction for the whole tree, since each child node has its own m_store flag. LoadShape
// uses it to turn a tree just written into one to be read.
void shapemodel_setStoring(CXMLNode* node, bool store)
{
    node->m_store = store;
    for (int i = 0; i < node->GetNodeCount(); ++i)
        shapemodel_setStoring(node->GetNode(i), store);
}

// Walks one side's windings for a click in its dot band (or outside it).
void shapemodel_clickDots(const CShape& s, bool leftSide, bool inBand, int y, uint32_t& dots)
{
    // The dot of a winding is kept in the bit of its second row i: set means the dot is at the
    // first row, clear means it is at the second. The first row's own bit has no meaning and is
    // cleared on the way. For rows 0 and 2, a click near y = 0 sets bit 2 and one near y = 64
    // clears it.
    for (const auto& [p, i] : Windings(s, leftSide)) {
        if (p < 32)
            dots &= ~(1u << p);
        // The dot masks have 32 bits, so a winding ending at row 32 or later cannot hold a dot and
        // must not be shifted by.
        if (!inBand || i >= 32)
            continue;
        if (y >= 32 * p - kShapeH && y <= 32 * p + kShapeH) {
            dots |= 1u << i;
            return;
        }
        if (y >= 32 * i - kShapeH && y <= 32 * i + kShapeH) {
            dots &= ~(1u << i);
            return;
        }
    }
}

// The primitives of the preview, in symbol units.
class CShapePainter {
public:
    // Keeps references to the canvas and the style, so both must outlive the painter.
    CShapePainter(ui::TCanvas& c, const SPreviewStyle& st) : m_c(c), m_st(st) {}
    // Scaling comes before the offset, so the offset is in canvas pixels and not in symbol units.
    int X(int x) const { return x * m_st.scale + m_st.offsetX; }
    int Y(int y) const { return y * m_st.scale + m_st.offsetY; }
    void Pen(TColor color) { m_c.pen.color = color; }
    void MoveTo(int x, int y) { m_c.MoveTo(X(x), Y(y)); }
    void LineTo(int x, int y) { m_c.LineTo(X(x), Y(y)); }
    void Line(int x1, int y1, int x2, int y2)
    {
        MoveTo(x1, y1);
        LineTo(x2, y2);
    }
    // Drawn as five pen moves, so the inside is not filled and the corners may come in either
    // order; the winding dots pass a descending y.
    void Rect(int x1, int y1, int x2, int y2)
    {
        MoveTo(x1, y1);
        LineTo(x1, y2);
        LineTo(x2, y2);
        LineTo(x2, y1);
        LineTo(x1, y1);
    }
    void Cross(int x1, int y1, int x2, int y2)
    {
        Line(x1, y1, x2, y2);
        Line(x1, y2, x2, y1);
    }
    // The start and end points are the same corner, which closes the arc into a whole ellipse. It
    // is the hollow counterpart of Circle.
    void Arc(int x1, int y1, int x2, int y2)
    {
        m_c.Arc(X(x1), Y(y1), X(x2), Y(y2), X(x1), Y(y1), X(x1), Y(y1));
    }
    void Circle(int x1, int y1, int x2, int y2, TColor fill)
    {
        // Text leaves the brush clear, so the solid style has to be set again on each call.
        m_c.brush.color = fill;
        m_c.brush.style = ui::TBrushStyle::Solid;
        m_c.Ellipse(X(x1), Y(y1), X(x2), Y(y2));
    }
    void Text(int x, int y, const std::string& text, TColor color)
    {
        m_c.font.color = color;
        // Without a clear brush the background box of the text would cover the lines under it.
        m_c.brush.style = ui::TBrushStyle::Clear;
        m_c.transparentText = true;
        m_c.TextOut(X(x), Y(y), AnsiString(text));
    }
    int TextWidth(const std::string& text) const { return m_c.TextWidth(AnsiString(text)); }

private:
    ui::TCanvas& m_c;
    const SPreviewStyle& m_st;
};

// Goes clockwise from the top left corner. With gap set, the bottom edge is left open for 6 units
// around the first bottom pin: the pen stops at x + 3 and starts again at x - 3, since this edge
// runs from right to left.
void shapemodel_body(CShapePainter& p, const CShape& s, bool gap)
{
    const int W = s.w, H = s.h;
    p.MoveTo(16, -16);
    p.LineTo(32 * W + 16, -16);
    p.LineTo(32 * W + 16, 32 * H - 16);
    const int first = gap ? shapemodel_firstPin(&s.bottom, std::min(W, 32)) : -1;
    if (first >= 0) {
        const int x = 32 * first + 32;
        p.LineTo(x + 3, 32 * H - 16);
        p.MoveTo(x - 3, 32 * H - 16);
    }
    p.LineTo(16, 32 * H - 16);
    p.LineTo(16, -16);
}

// Each row gets a box on both sides, crossed when the pin is present, and a pin line from the body
// to the grid. The gate passes rightLines as false because it draws its own output line, which may
// end in a bubble.
void shapemodel_rowHandles(CShapePainter& p, const CShape& s, const SPreviewStyle& st, bool rightLines)
{
    const int W = s.w;
    for (int i = 0; i < s.h; ++i) {
        p.Pen(st.curs);
        p.Rect(-2 * kShapeH, 32 * i - kShapeH, 0, 32 * i + kShapeH);
        if (HasPin(s.left, i))
            p.Cross(-2 * kShapeH, 32 * i - kShapeH, 0, 32 * i + kShapeH);
        p.Rect(32 * W + 32, 32 * i - kShapeH, 32 * W + 32 + 2 * kShapeH, 32 * i + kShapeH);
        if (HasPin(s.right, i))
            p.Cross(32 * W + 32, 32 * i - kShapeH, 32 * W + 32 + 2 * kShapeH, 32 * i + kShapeH);
        p.Pen(st.elem);
        if (HasPin(s.left, i))
            p.Line(0, 32 * i, 16, 32 * i);
        if (rightLines && HasPin(s.right, i))
            p.Line(32 * W + 32, 32 * i, 32 * W + 16, 32 * i);
    }
}

// Names belong to pins by order, not by row: with pins on rows 0 and 3, the second name goes to
// row 3. Pins beyond the last name stay without text.
void shapemodel_inNames(CShapePainter& p, const CShape& s, const SPreviewStyle& st)
{
    size_t k = 0;
    for (int i = 0; i < s.h && k < s.ins.size(); ++i)
        if (HasPin(s.left, i))
            p.Text(20, 32 * i - 10, s.ins[k++], st.elem);
}

void shapemodel_outNames(CShapePainter& p, const CShape& s, const SPreviewStyle& st, bool cutAtEquals)
{
    size_t k = 0;
    for (int i = 0; i < s.h && k < s.outs.size(); ++i) {
        if (!HasPin(s.right, i))
            continue;
        // Works on a copy, so cutting "y1=0" down to "y1" changes the preview and leaves the
        // stored name whole.
        std::string name = s.outs[k++];
        if (cutAtEquals) {
            const size_t eq = name.find('=');
            if (eq != std::string::npos)
                name = AnsiString(name.substr(0, eq)).Trim().str();
        }
        // The text width is taken off the right end, so the names line up against the right edge
        // of the body.
        p.Text(32 * s.w + 12 - p.TextWidth(name), 32 * i - 10, name, st.elem);
    }
}

// Every column shows a handle box, while the invert circle, the pin line and the triangle appear
// only for a column that has the pin. The circle is hollow for view 0 and filled otherwise.
void shapemodel_clockPins(CShapePainter& p, const CShape& s, const SPreviewStyle& st)
{
    const int H = s.h;
    for (int j = 0; j < std::min(s.w, 32); ++j) {
        const int x = 32 * j + 32;
        p.Pen(st.curs);
        p.Rect(x - kShapeH, 32 * H, x + kShapeH, 32 * H + 2 * kShapeH);
        if (!(s.bottom & (1u << j)))
            continue;
        p.Cross(x - kShapeH, 32 * H, x + kShapeH, 32 * H + 2 * kShapeH);
        if (s.view == 0)
            p.Arc(x - kShapeH, 32 * H + 32 - kShapeH, x + kShapeH, 32 * H + 32 + kShapeH);
        else
            p.Circle(x - kShapeH, 32 * H + 32 - kShapeH, x + kShapeH, 32 * H + 32 + kShapeH, st.curs);
        p.Text(32 * j + 48, 32 * H + 24, "Invert", st.curs);
        p.Pen(st.elem);
        p.Line(x, 32 * H, x, 32 * H - 10);
        // Smaller y is higher up: for view 0 the tip is at 32 * H - 20 and points into the body,
        // otherwise it is at 32 * H - 10 and points down at the pin.
        if (s.view == 0) {
            p.MoveTo(x, 32 * H - 20);
            p.LineTo(x + 6, 32 * H - 10);
            p.LineTo(x - 6, 32 * H - 10);
            p.LineTo(x, 32 * H - 20);
        } else {
            p.MoveTo(x, 32 * H - 10);
            p.LineTo(x + 6, 32 * H - 20);
            p.LineTo(x - 6, 32 * H - 20);
            p.LineTo(x, 32 * H - 10);
        }
    }
}

void shapemodel_windings(CShapePainter& p, const CShape& s, const SPreviewStyle& st)
{
    const int H = s.h;
    // Two passes: the first draws the core and the coils in the element colour, the second puts
    // the handles and dot circles over them in the handle colour.
    p.Pen(st.elem);
    p.MoveTo(31, -4);
    p.LineTo(31, 32 * H - 28);
    p.LineTo(33, 32 * H - 28);
    p.LineTo(33, -4);
    p.LineTo(31, -4);
    for (int side = 0; side < 2; ++side) {
        const bool left = side == 0;
        const uint32_t* set = left ? s.left : s.right;
        const uint32_t dots = left ? s.leftDots : s.rightDots;
        // b is the outer end of the pins and d the direction towards the core, so one set of
        // offsets draws the left coils and their mirror image on the right.
        const int b = left ? 0 : 32 * s.w + 32;
        const int d = left ? 1 : -1;
        int waiting = -1;
        for (int i = 0; i < H; ++i) {
            if (!HasPin(set, i))
                continue;
            p.Line(b, 32 * i, b + 10 * d, 32 * i);
            // Pins are paired in row order, the same way as in Windings. A last pin without a
            // partner gets its lead but no coil.
            if (waiting < 0) {
                waiting = i;
                continue;
            }
            p.MoveTo(b + 10 * d, 32 * waiting);
            // Each turn is 16 units high, two to a row. Rows 0 and 2 give four turns, 64 units, so
            // the last point meets the lead of the second pin.
            for (int k = 0; k < 2 * (i - waiting); ++k) {
                const int y = 32 * waiting + 16 * k;
                p.LineTo(b + 18 * d, y + 2);
                p.LineTo(b + 22 * d, y + 6);
                p.LineTo(b + 22 * d, y + 10);
                p.LineTo(b + 18 * d, y + 14);
                p.LineTo(b + 10 * d, y + 16);
            }
            // The dot square sits outside the coil: just above the first row when the bit is set,
            // just below the second row otherwise.
            const bool up = i < 32 && (dots & (1u << i));
            if (up)
                p.Rect(b + 15 * d, 32 * waiting - 4, b + 19 * d, 32 * waiting - 8);
            else
                p.Rect(b + 15 * d, 32 * i + 4, b + 19 * d, 32 * i + 8);
            waiting = -1;
        }
    }
    const int rows = std::min(H, 32);
    for (int side = 0; side < 2; ++side) {
        const bool left = side == 0;
        const uint32_t* set = left ? s.left : s.right;
        const uint32_t dots = left ? s.leftDots : s.rightDots;
        const int hx = left ? -2 * kShapeH : 32 * s.w + 32;
        const int dx = left ? -20 - 2 * kShapeH : 32 * s.w + 52;
        p.Pen(st.curs);
        for (int i = 0; i < rows; ++i) {
            p.Rect(hx, 32 * i - kShapeH, hx + 2 * kShapeH, 32 * i + kShapeH);
            if (HasPin(set, i))
                p.Cross(hx, 32 * i - kShapeH, hx + 2 * kShapeH, 32 * i + kShapeH);
        }
        for (const auto& [first, second] : Windings(s, left)) {
            // Pairs come in ascending order, so the first one past the mask's 32 rows ends the
            // walk, and the shift below stays in range.
            if (second >= rows)
                break;
            // Both ends get a hollow circle, then the end that holds the dot is painted over with
            // a filled one. A click on the hollow circle moves the dot there.
            for (int r : {first, second})
                p.Arc(dx, 32 * r - kShapeH, dx + 2 * kShapeH, 32 * r + kShapeH);
            const int r = (dots & (1u << second)) ? first : second;
            p.Circle(dx, 32 * r - kShapeH, dx + 2 * kShapeH, 32 * r + kShapeH, st.curs);
        }
    }
}

// Draws the body as a slab: the front face starts at 18, -14, and the second outline, shifted by 4
// units up and to the left, gives its thickness. This is the shape with pins on all four sides.
void shapemodel_block(CShapePainter& p, const CShape& s, const SPreviewStyle& st)
{
    const int W = s.w, H = s.h;
    p.Pen(st.elem);
    p.Line(14, -18, 18, -14);
    p.LineTo(18, 32 * H - 16);
    p.LineTo(32 * W + 16, 32 * H - 16);
    p.LineTo(32 * W + 16, -14);
    p.LineTo(18, -14);
    p.MoveTo(18, 32 * H - 16);
    p.LineTo(14, 32 * H - 20);
    p.LineTo(14, -18);
    p.LineTo(32 * W + 12, -18);
    p.LineTo(32 * W + 16, -14);
    shapemodel_rowHandles(p, s, st, true);
    for (int j = 0; j < std::min(W, 32); ++j) {
        const int x = 32 * j + 32;
        // The pen goes back and forth in every column, because the boxes take the handle colour
        // and the pin lines the element colour.
        p.Pen(st.curs);
        p.Rect(x - kShapeH, -32 - 2 * kShapeH, x + kShapeH, -32);
        if (s.top & (1u << j))
            p.Cross(x - kShapeH, -32 - 2 * kShapeH, x + kShapeH, -32);
        p.Rect(x - kShapeH, 32 * H, x + kShapeH, 32 * H + 2 * kShapeH);
        if (s.bottom & (1u << j))
            p.Cross(x - kShapeH, 32 * H, x + kShapeH, 32 * H + 2 * kShapeH);
        p.Pen(st.elem);
        if (s.top & (1u << j))
            p.Line(x, -32, x, -16);
        if (s.bottom & (1u << j))
            p.Line(x, 32 * H, x, 32 * H - 16);
    }
}

// The output line depends on view: 1 shortens it and adds a bubble 10 units wide at the body edge.
// The circle further out is the handle that ClickShape uses to switch view.
void shapemodel_gate(CShapePainter& p, const CShape& s, const SPreviewStyle& st)
{
    const int W = s.w;
    p.Pen(st.elem);
    shapemodel_body(p, s, false);
    shapemodel_rowHandles(p, s, st, false);
    for (int i = 0; i < s.h; ++i) {
        if (!HasPin(s.right, i))
            continue;
        p.Pen(st.elem);
        if (s.view == 1) {
            p.Line(32 * W + 32, 32 * i, 32 * W + 24, 32 * i);
            p.Arc(32 * W + 14, 32 * i - 5, 32 * W + 24, 32 * i + 5);
        } else {
            p.Line(32 * W + 32, 32 * i, 32 * W + 16, 32 * i);
        }
        p.Pen(st.curs);
        if (s.view == 0)
            p.Arc(32 * W + 64 - kShapeH, 32 * i - kShapeH, 32 * W + 64 + kShapeH, 32 * i + kShapeH);
        else
            p.Circle(32 * W + 64 - kShapeH, 32 * i - kShapeH, 32 * W + 64 + kShapeH, 32 * i + kShapeH, st.curs);
        p.Text(32 * W + 80, 32 * i - 8, "Invert", st.curs);
    }
    static const char* const kLabels[3] = {"&", "1", "=1"};
    // A function value outside 0 to 2 leaves the body without a label and keeps the index inside
    // the table.
    if (s.function >= 0 && s.function < 3)
        p.Text(24, -8, kLabels[s.function], st.elem);
}

}  // namespace

bool IsShapeType(int type)
{
    switch (type) {
    case tn_F_CUSTOM: case tn_L_CUSTOM: case tn_W_CUSTOM: case tn_X_CUSTOM: case tn_X_ZQ9:
    case tn_X_C: case tn_X_DLL: case tn_Y_CUSTOM: case tn_Y_FUNCTION: case tn_Y_BUS:
        return true;
    default:
        return false;
    }
}

// 32 is as many columns as the top and bottom masks have bits.
int MaxWidth(int type)
{
    return shapemodel_windingType(type) ? 1 : 32;
}

// 256 is the full size of a pin set, eight words of 32 bits. LoadShape clamps a stored height to
// this limit.
int MaxHeight(int type)
{
    switch (type) {
    case tn_X_ZQ9: case tn_X_C: case tn_X_DLL:
        return 256;
    case tn_F_CUSTOM: case tn_Y_FUNCTION:
        return 8;
    default:
        return 32;
    }
}

bool HasNames(int type)
{
    return type == tn_F_CUSTOM || type == tn_X_ZQ9 || type == tn_X_C || type == tn_X_DLL || type == tn_Y_FUNCTION;
}

// tn_X_ZQ9 has names but no default choice, so UpdateNames and WriteBack treat it apart from the
// other named types.
bool HasDefaultBox(int type)
{
    return HasNames(type) && type != tn_X_ZQ9;
}

bool HasVars(int type)
{
    return type == tn_X_DLL;
}

// Row 37 is bit 5 of word 1. A row outside 0 to 255 reads as no pin, so callers need not check it,
// but for a row of 32 or more the set must really have further words.
bool HasPin(const uint32_t* set, int row)
{
    return row >= 0 && row < 256 && (set[row / 32] & (1u << (row % 32)));
}

void SetPin(uint32_t* set, int row, bool on)
{
    if (row < 0 || row >= 256)
        return;
    if (on)
        set[row / 32] |= 1u << (row % 32);
    else
        set[row / 32] &= ~(1u << (row % 32));
}

bool LoadShape(const CCmp& cmp, CShape& s)
{
    if (!cmp.m_custom)
        return false;
    // The element is written to a node in memory and read back into work, so the shape is taken
    // from a separate object and the component's own element is left as it is.
    CXMLNode node("Custom");
    cmp.m_custom->SerializeCustomElemType(&node);
    shapemodel_setStoring(&node, false);
    CCustomElemType work(cmp.m_custom->m_elemtype.id);
    work.SerializeCustomElemType(&node);
    s = CShape();
    s.type = cmp.m_type_no;
    // Stored sizes are forced into the type's limits; a width of 5 on a winding type becomes 1.
    // Pins outside the new size stay set until PrepareShape clears them.
    s.w = std::clamp(work.m_w, 1, MaxWidth(s.type));
    s.h = std::clamp(work.m_h, 1, MaxHeight(s.type));
    std::copy(std::begin(work.m_left), std::end(work.m_left), s.left);
    std::copy(std::begin(work.m_right), std::end(work.m_right), s.right);
    s.top = work.m_top;
    s.bottom = work.m_bottom;
    s.leftDots = work.m_left_dots;
    s.rightDots = work.m_right_dots;
    s.defaultNames = work.m_default_names;
    s.ins = shapemodel_lines(work.m_inputs);
    s.outs = shapemodel_lines(work.m_outputs);
    s.vars = shapemodel_lines(work.m_vars);
    // These two come from the component itself and not from its custom element; WriteBack returns
    // them to the same place for the types that use them.
    s.view = cmp.m_view;
    s.function = cmp.m_logic_state;
    return true;
}

bool UpdateNames(CShape& s)
{
    if (!HasNames(s.type))
        return false;
    // Names typed by the user are kept and give false. A type without the default box also keeps
    // its names, but returns its defaultNames flag.
    if (!HasDefaultBox(s.type) || !s.defaultNames)
        return !HasDefaultBox(s.type) && s.defaultNames;
    const bool gate = s.type == tn_Y_FUNCTION;
    const bool single = s.type == tn_F_CUSTOM || gate;
    s.ins.clear();
    s.outs.clear();
    // The number counts pins, not rows: pins on rows 0 and 3 become x1 and x2. Inputs of
    // tn_Y_FUNCTION start with b instead.
    for (int i = 0; i < s.h; ++i)
        if (HasPin(s.left, i))
            s.ins.push_back((gate ? "b" : "x") + std::to_string(s.ins.size() + 1));
    for (int i = 0; i < s.h; ++i)
        if (HasPin(s.right, i))
            s.outs.push_back(single ? std::string("f") : "y" + std::to_string(s.outs.size() + 1));
    return true;
}

std::string PrepareShape(CShape& s)
{
    // Pins outside the size are really removed from the caller's shape, so making it smaller and
    // larger again does not bring them back.
    for (int i = s.h; i < 256; ++i) {
        SetPin(s.left, i, false);
        SetPin(s.right, i, false);
    }
    // Shifting a 32-bit value by 32 is undefined, so full width has its own case. A width of 3
    // gives the mask 7.
    const uint32_t columns = s.w >= 32 ? ~0u : (1u << s.w) - 1;
    s.top &= columns;
    s.bottom &= columns;
    // An output lost by shrinking comes back on row 0: with the output on row 4, a height of 3
    // moves it there.
    if (shapemodel_singleOutput(s.type) && shapemodel_firstPin(s.right, s.h) < 0)
        SetPin(s.right, 0, true);
    if (s.type == tn_Y_CUSTOM && shapemodel_firstPin(s.left, s.h) < 0)
        SetPin(s.left, 0, true);
    if (!shapemodel_windingType(s.type))
        return std::string();
    // Windings of both sides count together. The returned text is only a warning: the shape stays
    // as it is and DrawShape still paints it.
    const size_t n = Windings(s, true).size() + Windings(s, false).size();
    if (n > static_cast<size_t>(kMaxWindings))
        return "Too many\nwindings!";
    if (n == 0)
        return "No windings!";
    return std::string();
}

// Takes pins from the top in twos. Rows 0, 2, 3 and 5 give the windings 0-2 and 3-5; with rows 0,
// 1 and 4, the pin on row 4 is left over and forms none.
std::vector<std::pair<int, int>> Windings(const CShape& s, bool leftSide)
{
    const uint32_t* set = leftSide ? s.left : s.right;
    std::vector<std::pair<int, int>> pairs;
    int waiting = -1;
    for (int i = 0; i < std::min(s.h, 256); ++i) {
        if (!HasPin(set, i))
            continue;
        if (waiting < 0) {
            waiting = i;
        } else {
            pairs.emplace_back(waiting, i);
            waiting = -1;
        }
    }
    return pairs;
}

// Tries the row handles first, then the areas that belong to the type. True tells the caller that
// the click was taken; where nothing is hit the shape stays the same.
bool ClickShape(CShape& s, int x, int y)
{
    const int W = s.w, H = s.h;
    for (int i = 0; i < H; ++i) {
        const int y1 = 32 * i - kShapeH, y2 = 32 * i + kShapeH;
        if (shapemodel_inside(x, y, -2 * kShapeH, y1, 0, y2)) {
            // The last input of this type cannot be switched off, in line with PrepareShape, which
            // would put one back on row 0.
            if (s.type == tn_Y_CUSTOM && HasPin(s.left, i) && shapemodel_count(s.left, H) == 1)
                return false;
            SetPin(s.left, i, !HasPin(s.left, i));
            return true;
        }
        if (shapemodel_inside(x, y, 32 * W + 32, y1, 32 * W + 32 + 2 * kShapeH, y2)) {
            if (shapemodel_singleOutput(s.type)) {
                // All eight words are cleared first, so the output moves to the clicked row and
                // there is never a second one.
                std::fill(std::begin(s.right), std::end(s.right), 0u);
                SetPin(s.right, i, true);
            } else {
                SetPin(s.right, i, !HasPin(s.right, i));
            }
            return true;
        }
        if (s.type == tn_Y_CUSTOM && HasPin(s.right, i) &&
            shapemodel_inside(x, y, 32 * W + 64 - kShapeH, y1, 32 * W + 64 + kShapeH, y2)) {
            s.view = 1 - s.view;
            return true;
        }
    }
    const int columns = std::min(W, 32);
    // Finds the column by x alone; the callers test y for the top, bottom or invert area
    // themselves.
    auto column = [&]() {
        for (int j = 0; j < columns; ++j)
            if (x >= 32 * j + 32 - kShapeH && x <= 32 * j + 32 + kShapeH)
                return j;
        return -1;
    };
    if (s.type == tn_X_CUSTOM) {
        const int j = column();
        if (j < 0)
            return false;
        if (y >= -32 - 2 * kShapeH && y <= -32) {
            s.top ^= 1u << j;
            return true;
        }
        if (y >= 32 * H && y <= 32 * H + 2 * kShapeH) {
            s.bottom ^= 1u << j;
            return true;
        }
        return false;
    }
    if (shapemodel_clockType(s.type)) {
        const int j = column();
        if (j < 0)
            return false;
        if (y >= 32 * H && y <= 32 * H + 2 * kShapeH) {
            // Toggles column j and clears all the others, so there is at most one clock pin. With
            // bottom = 1, a click on column 1 gives 2 and a click on column 0 gives 0.
            s.bottom = ~s.bottom & (1u << j);
            return true;
        }
        // The invert circle exists only under a column with a pin, so an empty column ignores
        // clicks there.
        if ((s.bottom & (1u << j)) && y >= 32 * H + 32 - kShapeH && y <= 32 * H + 32 + kShapeH) {
            s.view = 1 - s.view;
            return true;
        }
        return false;
    }
    if (shapemodel_windingType(s.type)) {
        const uint32_t oldL = s.leftDots, oldR = s.rightDots;
        // Both sides are walked whatever the click, with inBand true for one at most. The band of
        // 12 units equals the drawn circles for a handle half size of 6; another kHandle would
        // need these limits changed too. Passing s together with its own dots is fine, as the walk
        // reads only the pins and the height.
        shapemodel_clickDots(s, true, x >= -32 && x <= -20, y, s.leftDots);
        shapemodel_clickDots(s, false, x >= 32 * W + 52 && x <= 32 * W + 64, y, s.rightDots);
        return s.leftDots != oldL || s.rightDots != oldR;
    }
    return false;
}

// Tests the same areas as ClickShape without changing anything. It is also true over a handle
// whose click is refused, such as the last input of tn_Y_CUSTOM.
bool OverHandle(const CShape& s, int x, int y)
{
    const int W = s.w, H = s.h;
    for (int i = 0; i < H; ++i) {
        const int y1 = 32 * i - kShapeH, y2 = 32 * i + kShapeH;
        if (shapemodel_inside(x, y, -2 * kShapeH, y1, 0, y2) ||
            shapemodel_inside(x, y, 32 * W + 32, y1, 32 * W + 32 + 2 * kShapeH, y2))
            return true;
        if (s.type == tn_Y_CUSTOM && HasPin(s.right, i) &&
            shapemodel_inside(x, y, 32 * W + 64 - kShapeH, y1, 32 * W + 64 + kShapeH, y2))
            return true;
    }
    for (int j = 0; j < std::min(W, 32); ++j) {
        const int cx = 32 * j + 32;
        if (x < cx - kShapeH || x > cx + kShapeH)
            continue;
        const bool bottomBand = y >= 32 * H && y <= 32 * H + 2 * kShapeH;
        if (s.type == tn_X_CUSTOM)
            return bottomBand || (y >= -32 - 2 * kShapeH && y <= -32);
        // x lies within one column's band here, so that column decides and the loop need not go
        // on.
        if (shapemodel_clockType(s.type))
            return bottomBand || ((s.bottom & (1u << j)) && y >= 32 * H + 32 - kShapeH && y <= 32 * H + 32 + kShapeH);
    }
    if (shapemodel_windingType(s.type)) {
        for (int side = 0; side < 2; ++side) {
            const int dx = side == 0 ? -20 - 2 * kShapeH : 32 * W + 52;
            if (x < dx || x > dx + 2 * kShapeH)
                continue;
            for (const auto& [p, i] : Windings(s, side == 0))
                if (std::abs(y - 32 * p) <= kShapeH || std::abs(y - 32 * i) <= kShapeH)
                    return true;
        }
    }
    return false;
}

// Takes the shape by value, so the repairs made for storing do not show in the caller's copy. It
// does not clear pins beyond the height itself; PrepareShape, through DrawShape, has to run before
// it.
void WriteBack(CShape s, CCmp& cmp)
{
    CCustomElemType* t = cmp.m_custom.get();
    if (!t)
        return;
    if (shapemodel_windingType(s.type)) {
        for (int side = 0; side < 2; ++side) {
            uint32_t* set = side == 0 ? s.left : s.right;
            uint32_t& dots = side == 0 ? s.leftDots : s.rightDots;
            const int n = shapemodel_count(set, 32);
            int last = -1;
            for (int i = 0; i < 32; ++i)
                if (HasPin(set, i))
                    last = i;
            // A leftover pin forms no winding, so the lowest one is dropped together with its dot
            // bit: rows 0, 1 and 4 are stored as 0 and 1.
            if (n % 2 == 1) {
                SetPin(set, last, false);
                dots &= ~(1u << last);
            }
            // Keeps the dot bits up to the last pin's row: last = 3 gives the mask 15. Without
            // pins no dot remains.
            dots = last < 0 ? 0u : (last >= 31 ? dots : dots & ((2u << last) - 1));
        }
        // Makes sure that at least one winding is stored: with both sides empty, the left side
        // gets rows 0 and 1 and the dot at the second.
        if (shapemodel_count(s.left, 32) == 0 && shapemodel_count(s.right, 32) == 0) {
            SetPin(s.left, 0, true);
            SetPin(s.left, 1, true);
            s.leftDots = 0;
        }
        t->m_left_dots = s.leftDots;
        t->m_right_dots = s.rightDots;
    }
    t->m_w = s.w;
    t->m_h = s.h;
    std::copy(std::begin(s.left), std::end(s.left), t->m_left);
    std::copy(std::begin(s.right), std::end(s.right), t->m_right);
    t->m_bottom = s.bottom;
    t->m_top = s.top;
    if (HasNames(s.type)) {
        // The two types limited to 8 rows need only the first word of the set; the others may use
        // all 256 rows.
        const int rows = (s.type == tn_F_CUSTOM || s.type == tn_Y_FUNCTION) ? 32 : 256;
        // The lists are cut or padded to the number of pins, so each pin has exactly one entry.
        // The variables below have no pins to match and pass -1 to keep all lines.
        t->m_inputs = shapemodel_comma(s.ins, shapemodel_count(s.left, rows));
        t->m_outputs = shapemodel_comma(s.outs, shapemodel_count(s.right, rows));
        if (HasVars(s.type))
            t->m_vars = shapemodel_comma(s.vars, -1);
        if (HasDefaultBox(s.type))
            t->m_default_names = s.defaultNames;
    }
    if (s.type == tn_Y_CUSTOM)
        cmp.m_logic_state = s.function;
    // Of the shape types, this leaves the six whose view ClickShape can switch; for the others the
    // component's m_view must not be touched.
    if (s.type != tn_L_CUSTOM && s.type != tn_W_CUSTOM && s.type != tn_X_CUSTOM && s.type != tn_X_ZQ9)
        cmp.m_view = s.view;
}

SPreviewResult DrawShape(CShape& s, ui::TCanvas& canvas, const SPreviewStyle& style)
{
    SPreviewResult result;
    // Has to come first: the painting code below counts on pins inside the size and on the output
    // being present. It changes the caller's shape, which is why s is not const.
    result.warning = PrepareShape(s);
    canvas.font = style.font;
    canvas.font.color = style.elem;
    canvas.font.size = 12 * style.scale;
    canvas.font.height = 0;
    canvas.brush.color = style.back;
    canvas.brush.style = ui::TBrushStyle::Solid;
    // The background is filled in canvas pixels, without the painter's scale and offset, so it
    // covers the whole client area.
    canvas.FillRect(TRect{0, 0, style.clientW, style.clientH});
    CShapePainter p(canvas, style);
    switch (s.type) {
    case tn_L_CUSTOM:
    case tn_W_CUSTOM:
        shapemodel_windings(p, s, style);
        break;
    case tn_X_CUSTOM:
        shapemodel_block(p, s, style);
        break;
    case tn_Y_CUSTOM:
        shapemodel_gate(p, s, style);
        break;
    default: {
        p.Pen(style.elem);
        shapemodel_body(p, s, shapemodel_clockType(s.type));
        shapemodel_rowHandles(p, s, style, true);
        if (shapemodel_clockType(s.type))
            shapemodel_clockPins(p, s, style);
        if (s.type == tn_Y_BUS) {
            // Bus inputs are numbered from the bottom up: pins on rows 0, 1 and 2 are labelled 2,
            // 1 and 0. Rows without a pin take no number.
            int number = 0;
            for (int i = s.h - 1; i >= 0; --i)
                if (HasPin(s.left, i))
                    p.Text(20, 32 * i - 10, std::to_string(number++), style.elem);
            const int out = shapemodel_firstPin(s.right, s.h);
            if (out >= 0)
                p.Text(32 * s.w + 12 - p.TextWidth("bus"), 32 * out - 10, "bus", style.elem);
        } else if (s.type == tn_F_CUSTOM || s.type == tn_Y_FUNCTION) {
            shapemodel_inNames(p, s, style);
            const int out = shapemodel_firstPin(s.right, s.h);
            // The output pin is there after PrepareShape, but the name list can still be empty,
            // for instance before UpdateNames has run.
            if (out >= 0 && !s.outs.empty())
                p.Text(32 * s.w + 12 - p.TextWidth(s.outs[0]), 32 * out - 10, s.outs[0], style.elem);
        } else {
            shapemodel_inNames(p, s, style);
            shapemodel_outNames(p, s, style, s.type == tn_X_C || s.type == tn_X_DLL);
        }
        break;
    }
    }
    // Never below 5, so a low shape still reports a height of five rows.
    result.vMax = std::max(s.h, 5);
    return result;
}

}  // namespace editshape
