/*
 * Draws small pictures for the window kinds with QPainter and puts them into an image list.
 * KindImage picks a drawing function by number, and Paint runs it on an empty 16 by 16 canvas; the
 * drawings share helpers for lines, axes, curves, bars and tables. NavigationIcon returns the
 * picture in full colour or toned down by Pale. AddNavigationIcons fixes the order in the list,
 * which code using its indexes depends on.
 */
#include "NavigationIcons.h"

#include "ImageList.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

#include <cmath>
#include <functional>
#include <initializer_list>

namespace {

constexpr double kPi = 3.14159265358979323846;

// The two result families keep their own colours across their kinds.
const QColor kAxis(110, 110, 110);
const QColor kTran(0, 140, 0);
const QColor kAC(200, 35, 35);
const QColor kWire(0, 0, 170);
const QColor kPart(170, 0, 0);

QImage Paint(const std::function<void(QPainter&)>& draw)
{
    QImage image(16, 16, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    // On for all drawings; Line, Bars and Table switch it off for their own sharp edges.
    p.setRenderHint(QPainter::Antialiasing, true);
    draw(p);
    return image;
}

QPen Pen(const QColor& color, double width = 1.0)
{
    QPen pen(color, width);
    pen.setCapStyle(Qt::FlatCap);
    pen.setJoinStyle(Qt::RoundJoin);
    return pen;
}

// Crisp one-pixel lines through pixel centres.
void Line(QPainter& p, const QColor& color, double x1, double y1, double x2, double y2)
{
    // Save and restore keep the pen and the switched-off antialiasing from reaching the curves
    // drawn afterwards.
    p.save();
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(Pen(color));
    p.drawLine(QPointF(x1, y1), QPointF(x2, y2));
    p.restore();
}

void Axes(QPainter& p)
{
    Line(p, kAxis, 1, 1, 1, 14);
    Line(p, kAxis, 1, 14, 15, 14);
}

// Samples the function at steps + 1 points with t from 0 to 1 and joins them with straight pieces.
// The function returns pixel positions, where y grows downwards. The pen and the empty brush stay
// set on the painter afterwards.
void Curve(QPainter& p, const QColor& color, int steps, const std::function<QPointF(double)>& at, double width = 1.4)
{
    QPainterPath path(at(0));
    for (int i = 1; i <= steps; ++i)
        path.lineTo(at(static_cast<double>(i) / steps));
    p.setPen(Pen(color, width));
    p.setBrush(Qt::NoBrush);
    p.drawPath(path);
}

void Bars(QPainter& p, const QColor& color, int left, int width, int step, std::initializer_list<int> heights)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing, false);
    int x = left;
    for (int h : heights) {
        // Bars stand on row 14 and their heights are pixels, so height 12 starts at row 2. The gap
        // is step minus width: left 2, width 2 and step 3 give bars at 2, 5, 8 and so on, while
        // equal step and width make them touch.
        p.fillRect(QRect(x, 14 - h, width, h), color);
        p.fillRect(QRect(x, 14 - h, width, 1), color.darker(140));
        x += step;
    }
    p.restore();
    Line(p, kAxis, 0, 14, 15, 14);
}

void Table(QPainter& p, const QColor& header)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing, false);
    p.fillRect(QRect(1, 2, 14, 12), Qt::white);
    p.fillRect(QRect(1, 2, 14, 3), header);
    p.setPen(Pen(QColor(90, 90, 90)));
    p.setBrush(Qt::NoBrush);
    // A one-pixel outline covers one pixel more than the rectangle's size, so 13 by 11 here frames
    // the 14 by 12 area filled above.
    p.drawRect(QRect(1, 2, 13, 11));
    for (int x : {5, 10})
        p.drawLine(x, 5, x, 13);
    for (int y : {8, 11})
        p.drawLine(1, y, 14, y);
    p.restore();
}

void Schematic(QPainter& p)
{
    // A resistor between a capacitor and ground.
    Line(p, kWire, 0, 4, 2, 4);
    Line(p, kWire, 13, 4, 15, 4);
    const QPointF zig[] = {{2, 4.5}, {3.5, 2}, {5.5, 7}, {7.5, 2}, {9.5, 7}, {11.5, 2}, {13, 4.5}};
    p.setPen(Pen(kPart, 1.2));
    p.drawPolyline(zig, 7);
    Line(p, kWire, 1, 4, 1, 9);
    Line(p, kWire, 14, 4, 14, 10);
    Line(p, kPart, 0, 10, 3, 10);
    Line(p, kPart, 0, 12, 3, 12);
    Line(p, kWire, 1, 12, 1, 15);
    Line(p, kWire, 11, 10, 15, 10);
    Line(p, kWire, 12, 12, 14, 12);
    p.fillRect(QRect(13, 14, 1, 1), kWire);
}

void Transient(QPainter& p)
{
    Axes(p);
    // One full sine period. The minus sign makes it rise first, because y grows downwards: t =
    // 0.25 gives y = 2.5.
    Curve(p, kTran, 40, [](double t) { return QPointF(2 + 13 * t, 7.5 - 5 * std::sin(2 * kPi * t)); });
}

void XY(QPainter& p)
{
    Axes(p);
    // The vertical sine runs twice as fast as the horizontal one, which draws a figure eight lying
    // on its side.
    Curve(p, QColor(170, 0, 170), 60,
          [](double t) { return QPointF(8.5 + 5.5 * std::sin(2 * kPi * t), 7.5 + 5 * std::sin(4 * kPi * t)); });
}

void Eye(QPainter& p)
{
    const QColor c(0, 125, 150);
    // The two paths mirror each other about y = 7.5, levels 12 and 3 changing places, so they
    // cross near both sides and leave the middle open.
    QPainterPath rising(QPointF(0, 12));
    rising.cubicTo(2, 12, 2, 3, 4.5, 3);
    rising.lineTo(11.5, 3);
    rising.cubicTo(14, 3, 14, 12, 16, 12);
    QPainterPath falling(QPointF(0, 3));
    falling.cubicTo(2, 3, 2, 12, 4.5, 12);
    falling.lineTo(11.5, 12);
    falling.cubicTo(14, 12, 14, 3, 16, 3);
    p.setPen(Pen(c, 1.4));
    p.setBrush(Qt::NoBrush);
    p.drawPath(rising);
    p.drawPath(falling);
}

void Fft(QPainter& p)
{
    Bars(p, kTran, 2, 2, 3, {12, 8, 5, 3, 2});
}

void Power(QPainter& p)
{
    const QPolygonF bolt({{10, 0.5}, {3, 9}, {7.5, 9}, {5, 15.5}, {13, 6}, {8.5, 6}, {11, 0.5}});
    p.setPen(Pen(QColor(170, 85, 0), 1));
    p.setBrush(QColor(255, 205, 0));
    p.drawPolygon(bolt);
}

void Bode(QPainter& p)
{
    Axes(p);
    // Flat, then rolling off past the corner.
    Curve(p, kAC, 40, [](double t) {
        const double x = 2 + 13 * t;
        // The corner, f = 1, falls at t = 0.4, where y is about 5.5. Well past it the curve drops
        // 10 pixels per decade, and what passes the bottom of the image is cut off.
        const double f = std::pow(10.0, 3 * t - 1.2);
        return QPointF(x, 4 + 5 * std::log10(1 + f * f));
    });
}

void Smith(QPainter& p)
{
    p.setBrush(Qt::white);
    p.setPen(Pen(kAC, 1.2));
    p.drawEllipse(QPointF(8, 8), 7, 7);
    p.save();
    QPainterPath inside;
    inside.addEllipse(QPointF(8, 8), 7, 7);
    // The arcs belong to full circles that reach outside the chart; the clip keeps the parts
    // inside the outer circle. All three meet at its right end, (15, 8). The restore below lifts
    // the clip before the middle line is drawn.
    p.setClipPath(inside);
    p.setBrush(Qt::NoBrush);
    p.setPen(Pen(QColor(215, 120, 120), 1));
    p.drawEllipse(QPointF(11.5, 8), 3.5, 3.5);
    p.drawEllipse(QPointF(15, 1), 7, 7);
    p.drawEllipse(QPointF(15, 15), 7, 7);
    p.restore();
    Line(p, kAC, 1, 8, 15, 8);
}

void Nyquist(QPainter& p)
{
    Line(p, kAxis, 0, 8, 15, 8);
    Line(p, kAxis, 4, 1, 4, 15);
    // 1 / (1 + jw)^3 over both signs of w, a closed loop.
    Curve(p, QColor(125, 0, 175), 80, [](double t) {
        // The factor 0.96 keeps both ends of t away from the poles of the tangent, so w stays
        // within about -24 to 24. There the magnitude is almost 0, so the curve starts and ends at
        // the crossing of the axes, (4, 8); t = 0.5 gives w = 0 and the far point (14, 8).
        const double w = std::tan((t - 0.5) * kPi * 0.96) * 1.5;
        const double phase = -3 * std::atan(w);
        const double mag = std::pow(1 + w * w, -1.5);
        return QPointF(4 + 10 * mag * std::cos(phase), 8 - 10 * mag * std::sin(phase));
    });
}

void DCSweep(QPainter& p)
{
    Axes(p);
    for (int x : {4, 7, 10, 13})
        Line(p, kAxis, x, 12, x, 13);
    Curve(p, QColor(0, 105, 70), 40, [](double t) {
        // An exponential scaled to run from 0 to 1: y goes from 13 at t = 0 to 2 at t = 1, and is
        // still about 11.7 halfway.
        return QPointF(2 + 13 * t, 13 - 11 * (std::exp(4 * t) - 1) / (std::exp(4.0) - 1));
    });
}

QImage KindImage(int kind)
{
    switch (kind) {
    case 0: return Paint(Schematic);
    case 1: return Paint(Transient);
    case 2: return Paint([](QPainter& p) { Table(p, kTran); });
    case 3: return Paint(XY);
    case 4: return Paint(Eye);
    case 5: return Paint([](QPainter& p) { Bars(p, QColor(0, 110, 200), 1, 2, 2, {2, 5, 9, 12, 9, 5, 2}); });
    case 6: return Paint(Fft);
    case 7: return Paint([](QPainter& p) { Bars(p, QColor(230, 130, 0), 1, 3, 4, {6, 11, 4, 9}); });
    case 8: return Paint(Power);
    case 9: return Paint(Bode);
    case 10: return Paint([](QPainter& p) { Table(p, kAC); });
    case 11: return Paint(Smith);
    case 12: return Paint(Nyquist);
    case 13: return Paint([](QPainter& p) { Bars(p, kAC, 1, 3, 4, {4, 9, 12, 7}); });
    case 14: return Paint(DCSweep);
    // An unknown kind gives a fully transparent picture, not a null one.
    default: return Paint([](QPainter&) {});
    }
}

// Mostly grey and lighter, so that the active window's picture stands out.
QImage Pale(QImage image)
{
    // Without premultiplied alpha each pixel holds its real colour, so the tones of
    // half-transparent edge pixels come out right and their alpha can be copied as it is. The QRgb
    // access below also needs this 32-bit layout.
    image = image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const QRgb c = line[x];
            // Each channel is pulled 65 % towards the pixel's grey, then 40 % of the way to white.
            // Red (200, 35, 35) has grey 84.5 and becomes (176, 142, 142).
            const double grey = 0.3 * qRed(c) + 0.59 * qGreen(c) + 0.11 * qBlue(c);
            auto tone = [grey](int v) {
                const double mixed = 0.35 * v + 0.65 * grey;
                return static_cast<int>(mixed + (255 - mixed) * 0.4);
            };
            line[x] = qRgba(tone(qRed(c)), tone(qGreen(c)), tone(qBlue(c)), qAlpha(c));
        }
    }
    return image;
}

}  // namespace

QPixmap NavigationIcon(int kind, bool active)
{
    const QImage image = KindImage(kind);
    return QPixmap::fromImage(active ? image : Pale(image));
}

QPixmap NavigationCloseIcon()
{
    return QPixmap::fromImage(Paint([](QPainter& p) {
        p.setPen(Pen(QColor(150, 150, 150), 1));
        p.setBrush(QColor(245, 245, 245));
        p.drawRoundedRect(QRectF(1.5, 1.5, 12, 12), 2, 2);
        p.setPen(Pen(QColor(80, 80, 80), 1.8));
        p.drawLine(QPointF(5, 5), QPointF(10.5, 10.5));
        p.drawLine(QPointF(10.5, 5), QPointF(5, 10.5));
    }));
}

void AddNavigationIcons(ui::TImageList& list)
{
    // In a list that starts empty, the active pictures take 0 to 14, the close picture 15 and the
    // pale ones 16 to 30, so the pale picture of a kind is at kind + 16. A new kind shifts the
    // later indexes, and both loops must grow with KindImage.
    for (int kind = 0; kind < 15; ++kind)
        list.Add(NavigationIcon(kind, true));
    list.Add(NavigationCloseIcon());
    for (int kind = 0; kind < 15; ++kind)
        list.Add(NavigationIcon(kind, false));
}
