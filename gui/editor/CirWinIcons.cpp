/*
 * Draws each icon of the schematic window with painter calls instead of loading image files.
 * CirWinIcon looks an action name up in the table from Drawings, and Render runs the drawing
 * function found there on a transparent pixmap whose painter is scaled to 16 units. The helpers at
 * the top leave their pen and brush set on the painter, so a drawing function relies on the last
 * one it called, and later shapes cover earlier ones. Finished icons stay in a cache by action
 * name; LetterIcon takes a separate path and builds its text picture anew on each call.
 */
#include "CirWinIcons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include <cmath>
#include <cstring>
#include <map>
#include <numbers>
#include <string>

namespace {

// Every picture is drawn in a 16-unit square; 1-unit strokes sit on
// half units so that they cover whole pixels at 16 and 32 pixels.
using Draw = void (*)(QPainter&);

QColor Ink() { return {48, 48, 48}; }
QColor Paper() { return {255, 255, 255}; }
QColor Shade() { return {208, 208, 208}; }
QColor Blue() { return {32, 104, 200}; }
QColor DarkBlue() { return {20, 64, 130}; }
QColor Green() { return {32, 150, 56}; }
QColor DarkGreen() { return {18, 96, 34}; }
QColor Red() { return {212, 40, 40}; }
QColor DarkRed() { return {140, 20, 20}; }
QColor Magenta() { return {184, 40, 168}; }
QColor DarkMagenta() { return {116, 20, 106}; }

// Clears the brush as well as setting the pen, so a closed shape or path drawn next stays an
// outline. The default square cap adds half the width at both ends: a line from 5 to 11 at width 1
// covers 4.5 to 11.5. Pass a flat cap where a line has to end exactly at its coordinates.
void Stroke(QPainter& p, const QColor& c, qreal width = 1.0, Qt::PenCapStyle cap = Qt::SquareCap)
{
    p.setPen(QPen(c, width, Qt::SolidLine, cap, Qt::MiterJoin));
    p.setBrush(Qt::NoBrush);
}

// The default outline is an invalid QColor, which stands for no outline at all. A given outline is
// 1 unit wide and centred on the edge, so a rectangle from 1.5 to 14.5 covers 1 to 15.
void Fill(QPainter& p, const QColor& c, const QColor& outline = QColor())
{
    if (outline.isValid())
        p.setPen(QPen(outline, 1.0, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    else
        p.setPen(Qt::NoPen);
    p.setBrush(c);
}

void Line(QPainter& p, qreal x1, qreal y1, qreal x2, qreal y2)
{
    p.drawLine(QPointF(x1, y1), QPointF(x2, y2));
}

// Closes the shape and fills it with the current brush, whereas Polyline leaves it open and
// unfilled. The point list lives only for the duration of the call, which is all the painter
// needs.
void Polygon(QPainter& p, std::initializer_list<QPointF> points)
{
    p.drawPolygon(points.begin(), int(points.size()));
}

void Polyline(QPainter& p, std::initializer_list<QPointF> points)
{
    p.drawPolyline(points.begin(), int(points.size()));
}

// A filled head with its tip at (x, y) pointing along angle (degrees,
// counter-clockwise from +x as seen on screen).
void ArrowHead(QPainter& p, qreal x, qreal y, qreal angle, const QColor& c, qreal size = 4.0)
{
    // The sine is negated because y grows downwards on the screen. With the tip at (15.5, 8),
    // angle 0 and size 4, the base centre is (11.5, 8), half is 2.8 and the base corners are
    // (11.5, 10.8) and (11.5, 5.2).
    const qreal a = angle * std::numbers::pi / 180.0;
    const qreal dx = std::cos(a), dy = -std::sin(a);
    const qreal bx = x - dx * size, by = y - dy * size;
    const qreal half = size * 0.7;
    Fill(p, c);
    Polygon(p, {{x, y}, {bx - dy * half, by + dx * half}, {bx + dy * half, by - dx * half}});
}

// An arc around (cx, cy) from start over sweep degrees (positive is
// counter-clockwise), the head at its end following the turn.
void ArcArrow(QPainter& p, qreal cx, qreal cy, qreal r, qreal start, qreal sweep, const QColor& c,
              qreal width = 1.5, qreal head = 4.0)
{
    // RotateLeft starts at -60 and sweeps 270, so its arc ends at 210 degrees, left of and below
    // the centre. The tangent there is 300 degrees, down and to the right, which is how a
    // counter-clockwise turn goes on.
    const qreal endRad = (start + sweep) * std::numbers::pi / 180.0;
    const qreal ex = cx + r * std::cos(endRad), ey = cy - r * std::sin(endRad);
    const qreal tangent = start + sweep + (sweep > 0 ? 90.0 : -90.0);
    // The line stops short of the tip so its end hides under the head.
    const qreal shorten = (head * 0.6 / r) * 180.0 / std::numbers::pi;
    QPainterPath path;
    // Without arcMoveTo the path would begin at (0, 0) and arcTo would join that point to the arc
    // with a stray line.
    path.arcMoveTo(cx - r, cy - r, 2 * r, 2 * r, start);
    // The sweep shrinks towards zero for either sign. With radius 5.5 and head 5, shorten is about
    // 31 degrees, so 270 becomes about 239 and -270 becomes about -239.
    path.arcTo(cx - r, cy - r, 2 * r, 2 * r, start, sweep > 0 ? sweep - shorten : sweep + shorten);
    Stroke(p, c, width, Qt::FlatCap);
    p.drawPath(path);
    // Pull the tip forward along the tangent so the head sits on the arc.
    const qreal t = tangent * std::numbers::pi / 180.0;
    // The tip lies 0.4 of the head's length beyond the arc's end and the base 0.6 behind it, which
    // matches the 0.6 used for shorten.
    ArrowHead(p, ex + std::cos(t) * head * 0.4, ey - std::sin(t) * head * 0.4, tangent, c, head);
}

void Page(QPainter& p, qreal x, qreal y, qreal w, qreal h)
{
    Fill(p, Paper(), Ink());
    p.drawRect(QRectF(x, y, w, h));
}

// The lines are 2 units apart, so a y on a half unit keeps each of them on one: 7.5 with a count
// of 3 gives 7.5, 9.5 and 11.5.
void TextLines(QPainter& p, qreal x, qreal y, qreal w, int count)
{
    Stroke(p, Blue());
    for (int i = 0; i < count; ++i)
        Line(p, x, y + 2 * i, x + w, y + 2 * i);
}

void Gear(QPainter& p, qreal cx, qreal cy, qreal r, const QColor& fill, const QColor& outline)
{
    const int teeth = 8;
    const qreal inner = r * 0.72;
    QPainterPath path;
    // Each tooth takes four points, two on the outer radius and two on the inner. The offset of
    // 0.5 puts points 0 and 1 at -5.625 and +5.625 degrees, which centres the first tooth on the x
    // axis; the next one follows 45 degrees on.
    for (int i = 0; i < teeth * 4; ++i) {
        const qreal a = (i - 0.5) * 2 * std::numbers::pi / (teeth * 4);
        const qreal rr = (i % 4 < 2) ? r : inner;
        const QPointF pt(cx + rr * std::cos(a), cy + rr * std::sin(a));
        if (i == 0)
            path.moveTo(pt);
        else
            path.lineTo(pt);
    }
    path.closeSubpath();
    path.addEllipse(QPointF(cx, cy), r * 0.32, r * 0.32);
    // Under the odd-even rule the ellipse inside the outline is a hole, whichever way the two were
    // traced, so the background shows through the hub.
    path.setFillRule(Qt::OddEvenFill);
    p.setPen(QPen(outline, 0.8, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    p.setBrush(fill);
    p.drawPath(path);
}

// An IEC resistor between (x1, y) and (x2, y): leads and a box.
void Resistor(QPainter& p, qreal x1, qreal x2, qreal y, qreal box, qreal half)
{
    // The box is centred between the ends and half is half its height. Deg45 passes -9, 9 and a
    // box of 7, so the leads run from -9 to -3.5 and from 3.5 to 9. The box comes last, and its
    // white fill hides the lead caps that reach into it.
    const qreal mid = (x1 + x2) / 2;
    Stroke(p, Ink());
    Line(p, x1, y, mid - box / 2, y);
    Line(p, mid + box / 2, y, x2, y);
    Fill(p, Paper(), Ink());
    p.drawRect(QRectF(mid - box / 2, y - half, box, 2 * half));
}

// Uses the caller's pen and brush. The brush must be off, since drawPath would fill the area
// between the peaks. From 5 to 13 with 3 peaks the step is 1.33, so the corners fall at 5.67, 7,
// 8.33 and so on, the first one pointing up.
void Zigzag(QPainter& p, qreal x1, qreal x2, qreal y, qreal amp, int peaks)
{
    QPainterPath path(QPointF(x1, y));
    const qreal step = (x2 - x1) / (2 * peaks);
    for (int i = 0; i < 2 * peaks; ++i)
        path.lineTo(x1 + step * (i + 0.5), y + (i % 2 ? amp : -amp));
    path.lineTo(x2, y);
    p.drawPath(path);
}

// Magnifier: lens at (cx, cy), handle to the lower right.
void Magnifier(QPainter& p, qreal cx, qreal cy, qreal r)
{
    Stroke(p, Ink(), 2.2, Qt::RoundCap);
    // The factor 0.7071 finds the lens edge at 45 degrees, and the extra unit on both axes moves
    // the start of the handle clear of it. For a radius of 5 around 6.5 the handle runs from about
    // 11.04 to 15.54.
    const qreal d = r * 0.7071 + 1.0;
    Line(p, cx + d, cy + d, cx + d + r * 0.9, cy + d + r * 0.9);
    p.setPen(QPen(Ink(), 1.4));
    // The lens is opaque, so anything meant to be seen inside it has to be drawn after this call,
    // as ZoomIn and ZoomOut do with their signs.
    p.setBrush(QColor(232, 242, 255));
    p.drawEllipse(QPointF(cx, cy), r, r);
}

// Each corner is one open polyline, so its two legs meet in a mitred join rather than as two
// separate line ends.
void Corners(QPainter& p, qreal x1, qreal y1, qreal x2, qreal y2, qreal len)
{
    Stroke(p, Ink(), 1.0);
    Polyline(p, {{x1, y1 + len}, {x1, y1}, {x1 + len, y1}});
    Polyline(p, {{x2 - len, y1}, {x2, y1}, {x2, y1 + len}});
    Polyline(p, {{x1, y2 - len}, {x1, y2}, {x1 + len, y2}});
    Polyline(p, {{x2 - len, y2}, {x2, y2}, {x2, y2 - len}});
}

// A document window with a title bar.
void Window(QPainter& p, qreal x, qreal y, qreal w, qreal h, const QColor& bar)
{
    Fill(p, Paper(), Ink());
    p.drawRect(QRectF(x, y, w, h));
    // The bar is inset by half a unit because the outline, centred on the frame's edge, already
    // covers that much of the inside.
    Fill(p, bar);
    p.drawRect(QRectF(x + 0.5, y + 0.5, w - 1, 2));
}

// ---- file and settings

void Save(QPainter& p)
{
    // The body goes first; the shutter, its slot and the label are then painted over it.
    Fill(p, Blue(), DarkBlue());
    Polygon(p, {{1.5, 1.5}, {12.5, 1.5}, {14.5, 3.5}, {14.5, 14.5}, {1.5, 14.5}});
    Fill(p, Shade(), DarkBlue());
    p.drawRect(QRectF(4.5, 1.5, 7, 4));
    Fill(p, DarkBlue());
    p.drawRect(QRectF(9, 2.5, 1.5, 2));
    Fill(p, Paper(), DarkBlue());
    p.drawRect(QRectF(3.5, 8.5, 9, 6));
    Stroke(p, Shade());
    Line(p, 5, 10.5, 11, 10.5);
    Line(p, 5, 12.5, 11, 12.5);
}

void Sliders(QPainter& p)
{
    Stroke(p, Ink());
    const qreal knob[] = {10, 4, 8};
    for (int i = 0; i < 3; ++i) {
        const qreal y = 3.5 + 4.5 * i;
        Line(p, 1.5, y, 14.5, y);
    }
    // A second loop, because Fill replaces the pen that the three lines are drawn with. Each knob
    // is centred on its line, at y 3.5, 8 and 12.5.
    for (int i = 0; i < 3; ++i) {
        const qreal y = 3.5 + 4.5 * i;
        Fill(p, Blue(), DarkBlue());
        p.drawRect(QRectF(knob[i] - 0.5, y - 2, 3, 4));
    }
}

void Preferences(QPainter& p) { Gear(p, 8, 8, 7.2, QColor(150, 150, 150), Ink()); }

void TranSettings(QPainter& p) { Gear(p, 8, 8, 6.8, Green(), DarkGreen()); }

void ACSettings(QPainter& p) { Gear(p, 8, 8, 6.8, Magenta(), DarkMagenta()); }

// Drawn from back to front. Each page covers most of the one before, and only the front page gets
// text.
void Sheets(QPainter& p)
{
    Page(p, 5.5, 0.5, 9, 10);
    Page(p, 3.5, 2.5, 9, 10);
    Page(p, 1.5, 4.5, 9, 10);
    TextLines(p, 3.5, 7.5, 5, 3);
}

void Check(QPainter& p)
{
    // A small circuit, faded so that the mark reads first.
    p.setOpacity(0.7);
    Stroke(p, Ink());
    Line(p, 2.5, 2.5, 5, 2.5);
    Line(p, 13, 2.5, 15.5, 2.5);
    Line(p, 2.5, 2.5, 2.5, 7.5);
    Line(p, 2.5, 9.5, 2.5, 13.5);
    Line(p, 0.5, 7.5, 4.5, 7.5);
    Line(p, 0.5, 9.5, 4.5, 9.5);
    // The flat cap ends the zigzag at 5 and 13, where the two leads meet it. The brush is still
    // off from Stroke, as Zigzag needs.
    p.setPen(QPen(Ink(), 1.0, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
    Zigzag(p, 5, 13, 2.5, 1.8, 3);
    // Opacity stays on the painter until it is changed, so without this the tick would be faded
    // too.
    p.setOpacity(1.0);
    p.setPen(QPen(Green(), 2.4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    Polyline(p, {{5.5, 10}, {8.5, 13.5}, {14.5, 6.5}});
}

void Notation(QPainter& p)
{
    // "1k" drawn as strokes: no font to fall back on at 16 pixels.
    Stroke(p, Ink(), 1.6, Qt::FlatCap);
    Polyline(p, {{2.2, 5}, {4.8, 3}, {4.8, 13.5}});
    Line(p, 2.2, 13.2, 7.4, 13.2);
    Stroke(p, Blue(), 1.6, Qt::FlatCap);
    Line(p, 9.5, 2.5, 9.5, 13.5);
    Line(p, 14.5, 6.5, 10, 10.5);
    Line(p, 11.5, 9.5, 15, 13.5);
}

void ComponentsBar(QPainter& p)
{
    Fill(p, QColor(236, 236, 236), Ink());
    p.drawRect(QRectF(0.5, 3.5, 15, 9));
    // Stroke also drops the grey brush left from the bar; otherwise Zigzag would fill its path
    // with it.
    Stroke(p, Ink());
    Line(p, 1.5, 8, 4, 8);
    Line(p, 12, 8, 14.5, 8);
    p.setPen(QPen(Blue(), 1.1, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
    Zigzag(p, 4, 12, 8, 2.5, 3);
}

// ---- simulation

void TranWindow(QPainter& p)
{
    Window(p, 0.5, 1.5, 15, 13, Green());
    Stroke(p, Shade());
    Line(p, 2, 9, 14, 9);
    QPainterPath wave(QPointF(2, 9));
    // 25 points, half a unit apart, cover x from 2 to 14 while the sine's argument runs from 0 to
    // three times pi, which is one and a half periods. At x = 4 the argument is half of pi and y
    // is 5.5, the top of the first wave, still below the title bar.
    for (int i = 0; i <= 24; ++i) {
        const qreal x = 2 + i * 0.5;
        wave.lineTo(x, 9 - 3.5 * std::sin((x - 2) / 12 * 3 * std::numbers::pi));
    }
    p.setPen(QPen(Green(), 1.4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPath(wave);
}

void ACWindow(QPainter& p)
{
    Window(p, 0.5, 1.5, 15, 13, Magenta());
    Stroke(p, Shade());
    Line(p, 2, 6, 14, 6);
    Line(p, 8, 4.5, 8, 13);
    QPainterPath curve(QPointF(2, 6));
    curve.lineTo(5.5, 6);
    // The first control point lies level with the flat part, so the bend starts without a kink
    // before the line falls away to the right.
    curve.cubicTo(8, 6, 8.5, 7.5, 9.5, 9);
    curve.lineTo(13.5, 13);
    p.setPen(QPen(Magenta(), 1.4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPath(curve);
}

void Play(QPainter& p, const QColor& fill, const QColor& outline)
{
    // Round joins keep the outline within half a unit of the corners; mitred ones would stick out
    // further at the points. This is why Fill is not used here.
    p.setPen(QPen(outline, 1.0, Qt::SolidLine, Qt::SquareCap, Qt::RoundJoin));
    p.setBrush(fill);
    Polygon(p, {{4.5, 2.5}, {13.5, 8}, {4.5, 13.5}});
}

void TranStart(QPainter& p) { Play(p, Green(), DarkGreen()); }

void ACStart(QPainter& p) { Play(p, Magenta(), DarkMagenta()); }

void Pause(QPainter& p)
{
    Fill(p, Blue(), DarkBlue());
    p.drawRect(QRectF(3.5, 2.5, 3, 11));
    p.drawRect(QRectF(9.5, 2.5, 3, 11));
}

void Continue(QPainter& p)
{
    Fill(p, Blue(), DarkBlue());
    p.drawRect(QRectF(2.5, 2.5, 3, 11));
    p.setPen(QPen(DarkGreen(), 1.0, Qt::SolidLine, Qt::SquareCap, Qt::RoundJoin));
    p.setBrush(Green());
    Polygon(p, {{7.5, 2.5}, {14.5, 8}, {7.5, 13.5}});
}

// Serves both the transient and the AC stop action in the table.
void Stop(QPainter& p)
{
    Fill(p, Red(), DarkRed());
    p.drawRect(QRectF(3.5, 3.5, 9, 9));
}

// ---- edit

void Copy(QPainter& p)
{
    Page(p, 1.5, 1.5, 8, 10);
    TextLines(p, 3.5, 4.5, 4, 2);
    // The front page comes second so that it hides the overlapped part of the back one together
    // with its text.
    Page(p, 6.5, 4.5, 8, 10);
    TextLines(p, 8.5, 7.5, 4, 3);
}

void Cut(QPainter& p)
{
    Stroke(p, Ink(), 1.4, Qt::RoundCap);
    Line(p, 5.5, 10, 11.5, 1.5);
    Line(p, 10.5, 10, 4.5, 1.5);
    p.setPen(QPen(Blue(), 1.5));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QPointF(4.5, 12.2), 2.3, 2.3);
    p.drawEllipse(QPointF(11.5, 12.2), 2.3, 2.3);
}

void Paste(QPainter& p)
{
    Fill(p, QColor(120, 150, 190), DarkBlue());
    p.drawRect(QRectF(2.5, 2.5, 11, 13));
    Fill(p, Paper(), Ink());
    p.drawRect(QRectF(4.5, 5.5, 7, 8));
    Fill(p, Ink());
    p.drawRect(QRectF(5, 1, 6, 3.5));
    TextLines(p, 6, 8, 4, 2);
}

void Delete(QPainter& p)
{
    Stroke(p, Red(), 2.6, Qt::RoundCap);
    Line(p, 3.5, 3.5, 12.5, 12.5);
    Line(p, 12.5, 3.5, 3.5, 12.5);
}

void Undo(QPainter& p)
{
    // The line starts at x = 5, under the arrow head, which covers 1 to 6. Both control points at
    // 15.5 push the bend out to about 13.9.
    QPainterPath path(QPointF(5, 6.5));
    path.lineTo(9, 6.5);
    path.cubicTo(15.5, 6.5, 15.5, 14, 9, 14);
    path.lineTo(6.5, 14);
    p.setPen(QPen(Blue(), 1.8, Qt::SolidLine, Qt::FlatCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    p.drawPath(path);
    ArrowHead(p, 1, 6.5, 180, Blue(), 5.0);
}

// Maps x to 16 - x, so the tip at 1 lands on 15. The translation has to come before the scale; the
// other way round the picture would end up outside the pixmap. The transform stays on the painter,
// which Render uses for one picture only.
void Redo(QPainter& p)
{
    p.translate(16, 0);
    p.scale(-1, 1);
    Undo(p);
}

// ---- orientation

void RotateLeft(QPainter& p) { ArcArrow(p, 8, 8.5, 5.5, -60, 270, Blue(), 1.8, 5.0); }

// The left turn mirrored about the vertical axis: its start at -60 becomes 240 and its end at 210
// becomes -30.
void RotateRight(QPainter& p) { ArcArrow(p, 8, 8.5, 5.5, 240, -270, Blue(), 1.8, 5.0); }

void Mirror(QPainter& p)
{
    QPen axis(Ink(), 1.0, Qt::CustomDashLine, Qt::FlatCap);
    // Dash lengths count in pen widths, here 1 unit. The flat cap matters: square caps would
    // lengthen each dash by a whole unit and leave gaps of only 0.5.
    axis.setDashPattern({1.5, 1.5});
    p.setPen(axis);
    Line(p, 7.5, 0.5, 7.5, 15.5);
    Fill(p, Blue(), DarkBlue());
    Polygon(p, {{5.5, 3.5}, {5.5, 12.5}, {0.5, 8}});
    Fill(p, Paper(), DarkBlue());
    Polygon(p, {{9.5, 3.5}, {9.5, 12.5}, {14.5, 8}});
}

// The matrix swaps x and y. The true argument combines it with the scale set by Render; replacing
// that scale would leave the 32-pixel picture at half its size.
void Flip(QPainter& p)
{
    // The mirror picture transposed: the axis lies horizontal.
    p.setTransform(QTransform(0, 1, 1, 0, 0, 0), true);
    Mirror(p);
}

void NextView(QPainter& p)
{
    Stroke(p, Ink());
    Line(p, 3, 0.5, 3, 4.5);
    Line(p, 3, 11.5, 3, 15.5);
    Fill(p, Paper(), Ink());
    p.drawRect(QRectF(1.5, 4.5, 3, 7));
    // Called again to drop the white brush of the box, which would otherwise fill the zigzag.
    Stroke(p, Ink());
    Line(p, 13, 0.5, 13, 4);
    Line(p, 13, 12, 13, 15.5);
    p.setPen(QPen(Ink(), 1.0, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
    // The rotation turns the zigzag's own x axis downwards, so -4 to 4 becomes y 4 to 12 and meets
    // both leads. Restoring afterwards lets the arrow be drawn in upright coordinates.
    p.save();
    p.translate(13, 8);
    p.rotate(90);
    Zigzag(p, -4, 4, 0, 2, 3);
    p.restore();
    Stroke(p, Blue(), 1.6, Qt::FlatCap);
    Line(p, 5.5, 8, 8.5, 8);
    ArrowHead(p, 10.5, 8, 0, Blue(), 3.5);
}

void Deg45(QPainter& p)
{
    Stroke(p, Blue(), 1.0, Qt::FlatCap);
    Line(p, 1, 14.5, 9, 14.5);
    // drawArc takes sixteenths of a degree, counter-clockwise from three o'clock. The square is
    // centred on (1.5, 14.5) with radius 6.
    p.drawArc(QRectF(1.5 - 6, 14.5 - 6, 12, 12), 0, 45 * 16);
    p.save();
    p.translate(8, 8);
    // A negative angle turns counter-clockwise on the screen, so the resistor rises to the right,
    // with its lower end close to the centre of the arc.
    p.rotate(-45);
    Resistor(p, -9, 9, 0, 7, 2);
    p.restore();
}

void RotateText(QPainter& p)
{
    p.setPen(QPen(Ink(), 1.7, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
    p.setBrush(Qt::NoBrush);
    Polyline(p, {{1, 14.5}, {5, 2.5}, {9, 14.5}});
    Line(p, 2.6, 10.5, 7.4, 10.5);
    ArcArrow(p, 11, 10, 4, -90, 200, Blue(), 1.5, 4.0);
}

// ---- tool modes

void Pointer(QPainter& p)
{
    p.setPen(QPen(Ink(), 1.0, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    p.setBrush(Paper());
    Polygon(p, {{3.5, 1.5}, {3.5, 13.5}, {6.5, 10.5}, {8.5, 15}, {10.5, 14}, {8.5, 9.5}, {12.5, 9.5}});
}

void Wire(QPainter& p)
{
    p.setPen(QPen(Blue(), 1.4, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
    p.setBrush(Qt::NoBrush);
    Polyline(p, {{0.5, 4.5}, {10.5, 4.5}, {10.5, 15.5}});
    Line(p, 10.5, 4.5, 15.5, 4.5);
    Fill(p, Blue());
    p.drawEllipse(QPointF(10.5, 4.5), 2.2, 2.2);
}

void Scroll(QPainter& p)
{
    // The bars stop at 3 and 13, inside the heads, which reach 4 units inwards from each tip and
    // so hide the flat ends.
    Stroke(p, Ink(), 2.0, Qt::FlatCap);
    Line(p, 8, 3, 8, 13);
    Line(p, 3, 8, 13, 8);
    ArrowHead(p, 8, 0.5, 90, Ink(), 4.0);
    ArrowHead(p, 8, 15.5, 270, Ink(), 4.0);
    ArrowHead(p, 0.5, 8, 180, Ink(), 4.0);
    ArrowHead(p, 15.5, 8, 0, Ink(), 4.0);
}

void DrawLine(QPainter& p)
{
    Stroke(p, Ink(), 1.5, Qt::RoundCap);
    Line(p, 2.5, 13.5, 13.5, 2.5);
}

void DrawRect(QPainter& p)
{
    Stroke(p, Ink(), 1.0);
    p.drawRect(QRectF(1.5, 3.5, 13, 9));
}

void DrawOval(QPainter& p)
{
    Stroke(p, Ink(), 1.2);
    p.drawEllipse(QPointF(8, 8), 6.8, 4.6);
}

// ---- zoom and windows

void ZoomIn(QPainter& p)
{
    Magnifier(p, 6.5, 6.5, 5);
    Stroke(p, Blue(), 1.6, Qt::FlatCap);
    Line(p, 4, 6.5, 9, 6.5);
    Line(p, 6.5, 4, 6.5, 9);
}

void ZoomOut(QPainter& p)
{
    Magnifier(p, 6.5, 6.5, 5);
    Stroke(p, Blue(), 1.6, Qt::FlatCap);
    Line(p, 4, 6.5, 9, 6.5);
}

void FitScreen(QPainter& p)
{
    Corners(p, 0.5, 0.5, 15.5, 15.5, 4);
    Magnifier(p, 7, 7, 3.2);
}

void SelFitScreen(QPainter& p)
{
    Corners(p, 0.5, 0.5, 15.5, 15.5, 4);
    QPen dash(Blue(), 1.0, Qt::CustomDashLine, Qt::FlatCap);
    dash.setDashPattern({2, 1});
    p.setPen(dash);
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRectF(3.5, 4.5, 9, 7));
}

void Float(QPainter& p)
{
    Window(p, 0.5, 0.5, 12, 10, Shade());
    Window(p, 5.5, 6.5, 10, 9, Blue());
}

void Print(QPainter& p)
{
    Fill(p, Paper(), Ink());
    p.drawRect(QRectF(4.5, 1.5, 7, 5));
    Fill(p, QColor(168, 168, 168), Ink());
    p.drawRect(QRectF(1.5, 6.5, 13, 6));
    Fill(p, Paper(), Ink());
    p.drawRect(QRectF(4.5, 10.5, 7, 4));
    Fill(p, Green());
    p.drawRect(QRectF(11.5, 7.5, 2, 1.5));
}

void Picture(QPainter& p)
{
    Fill(p, QColor(226, 238, 252), Ink());
    p.drawRect(QRectF(1.5, 2.5, 13, 11));
    Fill(p, Blue());
    // The hills stay between 2 and 14 and end at 13, the inner edge of the frame's outline, so
    // they leave the frame uncovered.
    Polygon(p, {{2, 13}, {6.5, 7}, {9, 10}, {11, 8}, {14, 13}});
    Fill(p, QColor(232, 176, 32));
    p.drawEllipse(QPointF(11, 5.5), 1.5, 1.5);
}

// Keys must equal the action names passed to CirWinIcon exactly; a name that is not listed gets an
// empty icon, not an error. Several names may share one function. The table is built on the first
// call.
const std::map<std::string, Draw>& Drawings()
{
    static const std::map<std::string, Draw> table = {
        {"FileSaveDocAction", Save},
        {"CirSettingsAction", Sliders},
        {"CirSheetsAction", Sheets},
        {"CirCheckAction", Check},
        {"CirNotationAction", Notation},
        {"CirComponentsBarAction", ComponentsBar},
        {"WindowShowTranAction", TranWindow},
        {"TransientSettingsAction", TranSettings},
        {"TransientStartAction", TranStart},
        {"TransientPauseAction", Pause},
        {"TransientContinueAction", Continue},
        {"TransientStopAction", Stop},
        {"WindowShowACAction", ACWindow},
        {"ACSettingsAction", ACSettings},
        {"ACStartAction", ACStart},
        {"ACStopAction", Stop},
        {"EditCopyAction", Copy},
        {"EditCutAction", Cut},
        {"EditPasteAction", Paste},
        {"EditDeleteAction", Delete},
        {"EditUndoAction", Undo},
        {"EditRedoAction", Redo},
        {"EditRotateLeftAction", RotateLeft},
        {"EditRotateRightAction", RotateRight},
        {"EditMirrorAction", Mirror},
        {"EditFlipAction", Flip},
        {"EditNextViewAction", NextView},
        {"Edit45degreesAction", Deg45},
        {"EditRotateTextAction", RotateText},
        {"CirCursMoveAction", Pointer},
        {"CirCursLineAction", Wire},
        {"CirCursHandAction", Scroll},
        {"CirCursPictAction", DrawLine},
        {"CirCursRectAction", DrawRect},
        {"CirCursOvalAction", DrawOval},
        {"CirZoomInAction", ZoomIn},
        {"CirZoomOutAction", ZoomOut},
        {"CirFitScreenAction", FitScreen},
        {"CirSelFitScreenAction", SelFitScreen},
        {"WinFloatAction", Float},
        {"CirPrintAction", Print},
        {"CirImageCopyAction", Picture},
        {"CirSaveImagePngAction", Picture},
        {"CirSaveImageBmpAction", Picture},
        {"CirSaveImageJpgAction", Picture},
        {"CirPreferencesAction", Preferences},
    };
    return table;
}

QPixmap Render(Draw draw, int size)
{
    QPixmap pixmap(size, size);
    // A new pixmap has undefined contents, so it is cleared before anything is drawn.
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    // One unit is 1 pixel at size 16 and 2 pixels at size 32, so the drawing functions need not
    // know the size.
    p.scale(size / 16.0, size / 16.0);
    draw(p);
    return pixmap;
}

}  // namespace

QIcon CirWinIcon(const char* actionName)
{
    // A std::string must not be built from a null pointer, which the lookup below would do.
    if (!actionName)
        return {};
    const auto& table = Drawings();
    const auto found = table.find(actionName);
    if (found == table.end())
        return {};
    // Never freed: icons must not outlive the application object at exit.
    static auto* cache = new std::map<std::string, QIcon>;
    // Only names found in the table get this far, so the cache cannot grow beyond the table. A new
    // entry starts as a null icon and is filled once with both sizes, from which QIcon picks the
    // one that suits.
    auto& icon = (*cache)[found->first];
    if (icon.isNull()) {
        icon.addPixmap(Render(found->second, 16));
        icon.addPixmap(Render(found->second, 32));
    }
    return icon;
}

// The text must not be null, since its length is taken. It is read as Latin-1, one character per
// byte.
QIcon LetterIcon(const char* letters)
{
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    QFont font = p.font();
    // One or two letters get 10 pixels; from three on the size drops to 8 so that more fit in the
    // 16-pixel square.
    font.setPixelSize(std::strlen(letters) > 2 ? 8 : 10);
    font.setBold(true);
    p.setFont(font);
    p.setPen(QColor(0, 0, 128));
    p.drawText(pixmap.rect(), Qt::AlignCenter, QString::fromLatin1(letters));
    return QIcon(pixmap);
}
