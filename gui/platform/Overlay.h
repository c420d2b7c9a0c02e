#pragma once
// What a paint box shows XORed over its picture: cursor marks, rubber
// bands, dragged copies, selection frames. The picture itself never
// receives XOR ink; the box XORs these primitives over a copy of it when
// it paints. Drawing a primitive that is already shown takes it out, as a
// second XOR does. Each primitive keeps the clip it was drawn under.

#include "Canvas.h"

#include <functional>
#include <optional>
#include <vector>

namespace ui {

enum class OverlayKind { Line, Polyline, Rectangle, Ellipse, Polygon, Arc, Chord, Pie };

struct OverlayPrimitive {
    OverlayKind kind = OverlayKind::Line;
    // Line: start and end (end pixel excluded). Polyline, Polygon: the
    // points. Rectangle, Ellipse: (left, top), (right, bottom). Arc, Chord,
    // Pie: the box's corners, then the start and end points of the rays.
    std::vector<TPoint> points;
    // The XOR colour: what is XORed into each pixel (background XOR the
    // colour wanted on the background).
    TColor color = 0;
    int width = 1;
    TPenStyle style = TPenStyle::Solid;
    // The pixels it may show in (right and bottom excluded); none: all.
    // Part of its identity, so the same line under two clips cancels only
    // where both clips let it through, as two XORs would.
    std::optional<TRect> clip;

    bool operator==(const OverlayPrimitive& o) const;
};

class Overlay {
public:
    // Adds p, or takes it out when an equal one is shown. True when it is
    // now shown.
    bool Toggle(const OverlayPrimitive& p);
    void Clear();

    bool Empty() const { return m_items.empty(); }
    size_t Size() const { return m_items.size(); }
    std::vector<OverlayPrimitive>::const_iterator begin() const { return m_items.begin(); }
    std::vector<OverlayPrimitive>::const_iterator end() const { return m_items.end(); }

    // The pixels p may touch (right and bottom excluded), generous by a
    // pixel and within its clip, for the repaint.
    static TRect Bounds(const OverlayPrimitive& p);
    // Draws p on canvas with its own pen (copy mode), no fill and its clip:
    // the rasterisation the box XORs.
    static void Replay(const OverlayPrimitive& p, TCanvas& canvas);

    // Told the pixels that changed after every Toggle and Clear.
    std::function<void(const TRect&)> OnChange;

private:
    void Changed(const TRect& r) const;

    std::vector<OverlayPrimitive> m_items;
};

}  // namespace ui
