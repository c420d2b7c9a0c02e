#pragma once
// Default places of a symbol's name and value texts.
//
// The editor adds an offset (1/32 grid unit) to the symbol's point after
// turning it with the symbol, and centres the unturned text on the result.
// So each direction stores the offset that, once turned, lands beside the
// body: the name above a horizontal symbol (directions 0 and 2) and to the
// right of a vertical one (1 and 3), the value below or to the left.

#include "Types.h"

struct STextPos {
    TPoint pos[4][2];  // per direction, the offsets of the name and the value

    constexpr TPoint (&operator[](int d))[2] { return pos[d]; }
    constexpr const TPoint (&operator[](int d) const)[2] { return pos[d]; }
};

namespace text_pos_detail {

// Dir of the editor without mirror: d quarter turns, (x, y) -> (-y, x).
constexpr TPoint Turn(TPoint p, int d)
{
    switch (d & 3) {
    case 0: return p;
    case 1: return {-p.y, p.x};
    case 2: return {-p.x, -p.y};
    default: return {p.y, -p.x};
    }
}

constexpr int Min(int a, int b) { return a < b ? a : b; }
constexpr int Max(int a, int b) { return a > b ? a : b; }

}  // namespace text_pos_detail

// body: the type's two body corners (grid units, unturned). above and below:
// how far (pct) the drawing reaches past the body's top and bottom edge on
// the unturned symbol, which is the side the texts face in every direction.
// A text is 20 pct high and a short name about 20 pct wide at 100 %, hence
// the 16 and 28 pct from the edge.
constexpr STextPos TextPosBeside(const TPoint (&body)[2], int above = 0, int below = 0)
{
    using namespace text_pos_detail;
    const int left = Min(body[0].x, body[1].x) * 32, right = Max(body[0].x, body[1].x) * 32;
    const int top = Min(body[0].y, body[1].y) * 32 - above, bottom = Max(body[0].y, body[1].y) * 32 + below;
    STextPos t{};
    for (int d = 0; d < 4; ++d) {
        const TPoint a = Turn({left, top}, d), b = Turn({right, bottom}, d);
        const int l = Min(a.x, b.x), r = Max(a.x, b.x), u = Min(a.y, b.y), w = Max(a.y, b.y);
        const int cx = (l + r) / 2, cy = (u + w) / 2;
        const TPoint name = d % 2 == 0 ? TPoint{cx, u - 16} : TPoint{r + 28, cy};
        const TPoint value = d % 2 == 0 ? TPoint{cx, w + 16} : TPoint{l - 28, cy};
        t.pos[d][0] = Turn(name, 4 - d);
        t.pos[d][1] = Turn(value, 4 - d);
    }
    return t;
}
