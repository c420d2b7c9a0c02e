/*
 * Keeps a list of XOR primitives in which a second equal one cancels the first, and tells OnChange
 * which pixels to repaint. Toggle and Clear change the list and report areas taken from Bounds;
 * Replay draws one primitive on a canvas in copy mode, for a caller that does the XOR itself.
 */
#include "Overlay.h"

#include <algorithm>
#include <climits>

namespace ui {

namespace {

bool SamePoints(const std::vector<TPoint>& a, const std::vector<TPoint>& b)
{
    // The form with four iterators also compares lengths, so a polyline does not equal its own
    // beginning.
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](const TPoint& p, const TPoint& q) { return p.x == q.x && p.y == q.y; });
}

int Clamp(long long v)
{
    // Half the range, so that a width taken from two clamped values still fits a 32-bit int:
    // 1073741823 + 1073741824 is just INT_MAX.
    return static_cast<int>(std::clamp<long long>(v, INT_MIN / 2, INT_MAX / 2));
}

}  // namespace

bool OverlayPrimitive::operator==(const OverlayPrimitive& o) const
{
    return kind == o.kind && color == o.color && width == o.width && style == o.style && clip == o.clip &&
           SamePoints(points, o.points);
}

bool Overlay::Toggle(const OverlayPrimitive& p)
{
    const auto found = std::find(m_items.begin(), m_items.end(), p);
    const bool shown = found == m_items.end();
    if (shown)
        m_items.push_back(p);
    else
        m_items.erase(found);
    Changed(Bounds(p));
    return shown;
}

void Overlay::Clear()
{
    if (m_items.empty())
        return;
    TRect all{};
    for (const OverlayPrimitive& p : m_items) {
        const TRect r = Bounds(p);
        // A primitive clipped away touches nothing.
        if (r.right <= r.left || r.bottom <= r.top)
            continue;
        // An empty all means that nothing was counted yet, so r is taken alone; a union with the
        // zero rectangle would stretch to (0, 0).
        all = all.right <= all.left ? r
                                    : TRect{std::min(all.left, r.left), std::min(all.top, r.top),
                                            std::max(all.right, r.right), std::max(all.bottom, r.bottom)};
    }
    m_items.clear();
    // Told after the list is emptied, so that a listener finds no primitives left.
    Changed(all);
}

TRect Overlay::Bounds(const OverlayPrimitive& p)
{
    if (p.points.empty())
        return {};
    // Boxed kinds touch their box only; the ray points may lie anywhere.
    const bool boxed = p.kind != OverlayKind::Line && p.kind != OverlayKind::Polyline && p.kind != OverlayKind::Polygon;
    // An arc has two box corners and then two ray points; with n = 2 a far ray point does not
    // widen the area.
    const size_t n = boxed ? std::min<size_t>(2, p.points.size()) : p.points.size();
    // Wider than int, because a coordinate near INT_MAX plus the pen's margin would overflow.
    long long l = p.points[0].x, r = l, t = p.points[0].y, b = t;
    for (size_t i = 1; i < n; ++i) {
        l = std::min<long long>(l, p.points[i].x);
        r = std::max<long long>(r, p.points[i].x);
        t = std::min<long long>(t, p.points[i].y);
        b = std::max<long long>(b, p.points[i].y);
    }
    // Wide pens are centred on the outline.
    const long long m = std::max(1, p.width) / 2 + 1;
    // A line from (10, 20) to (30, 20) of width 3 has m = 2 and gives (8, 18, 33, 23), right and
    // bottom excluded.
    TRect box{Clamp(l - m), Clamp(t - m), Clamp(r + m + 1), Clamp(b + m + 1)};
    if (p.clip) {
        box = {std::max(box.left, p.clip->left), std::max(box.top, p.clip->top), std::min(box.right, p.clip->right),
               std::min(box.bottom, p.clip->bottom)};
        if (box.right <= box.left || box.bottom <= box.top)
            return {};
    }
    return box;
}

void Overlay::Replay(const OverlayPrimitive& p, TCanvas& canvas)
{
    canvas.pen = {p.color, p.width, p.style, TPenMode::Copy};
    canvas.brush.style = TBrushStyle::Clear;
    const std::vector<TPoint>& q = p.points;
    const int n = static_cast<int>(q.size());
    // Paired with the PopClip at the end, so the cases with too few points break instead of
    // returning.
    if (p.clip)
        canvas.PushClip(*p.clip);
    switch (p.kind) {
    case OverlayKind::Line:
        if (n >= 2) {
            canvas.MoveTo(q[0].x, q[0].y);
            canvas.LineTo(q[1].x, q[1].y);
        }
        break;
    case OverlayKind::Polyline:
        canvas.Polyline(q.data(), n);
        break;
    case OverlayKind::Polygon:
        canvas.Polygon(q.data(), n);
        break;
    case OverlayKind::Rectangle:
        if (n >= 2)
            canvas.Rectangle(q[0].x, q[0].y, q[1].x, q[1].y);
        break;
    case OverlayKind::Ellipse:
        if (n >= 2)
            canvas.Ellipse(q[0].x, q[0].y, q[1].x, q[1].y);
        break;
    case OverlayKind::Arc:
    case OverlayKind::Chord:
    case OverlayKind::Pie:
        if (n >= 4) {
            auto draw = p.kind == OverlayKind::Arc     ? &TCanvas::Arc
                        : p.kind == OverlayKind::Chord ? &TCanvas::Chord
                                                       : &TCanvas::Pie;
            (canvas.*draw)(q[0].x, q[0].y, q[1].x, q[1].y, q[2].x, q[2].y, q[3].x, q[3].y);
        }
        break;
    }
    if (p.clip)
        canvas.PopClip();
}

void Overlay::Changed(const TRect& r) const
{
    if (OnChange)
        OnChange(r);
}

}  // namespace ui
