#include "QPainterCanvas.h"

#include "Overlay.h"
#include "QtColor.h"
#include "QtFont.h"
#include "QtText.h"

#include <QFontMetrics>
#include <QImage>
#include <QPainterPath>
#include <QPen>
#include <QPolygon>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numbers>
#include <utility>

namespace ui {

namespace {

// Boxes are cut to this, far outside any device: Qt's rectangle fills
// fail from about 2^24 pixels on.
constexpr int coordLimit = 1 << 22;
constexpr int maxPenWidth = 1000;

int Coord(int v)
{
    return std::clamp(v, -coordLimit, coordLimit);
}

// The pixels left..right-1, top..bottom-1, corners in any order.
QRect Cells(int left, int top, int right, int bottom)
{
    const int l = Coord(std::min(left, right)), r = Coord(std::max(left, right));
    const int t = Coord(std::min(top, bottom)), b = Coord(std::max(top, bottom));
    return QRect(l, t, r - l, b - t);
}

// A one-pixel outline covers the pixels at and right of / below its path,
// so the path of cells runs along their last column and row.
QRectF OutlinePath(const QRect& cells)
{
    return QRectF(cells.x(), cells.y(), cells.width() - 1, cells.height() - 1);
}

Qt::BrushStyle QtBrushStyle(TBrushStyle s)
{
    switch (s) {
    case TBrushStyle::Solid: return Qt::SolidPattern;
    case TBrushStyle::Clear: return Qt::NoBrush;
    case TBrushStyle::Horizontal: return Qt::HorPattern;
    case TBrushStyle::Vertical: return Qt::VerPattern;
    case TBrushStyle::FDiagonal: return Qt::FDiagPattern;
    case TBrushStyle::BDiagonal: return Qt::BDiagPattern;
    case TBrushStyle::Cross: return Qt::CrossPattern;
    case TBrushStyle::DiagCross: return Qt::DiagCrossPattern;
    }
    return Qt::NoBrush;
}

QBrush QtBrush(const TBrush& b)
{
    return QBrush(qcolor(b.color), QtBrushStyle(b.style));
}

// The system's dashes of a one-pixel pen, in pixels.
QList<qreal> DashPattern(TPenStyle s)
{
    switch (s) {
    case TPenStyle::Dash: return {18, 6};
    case TPenStyle::Dot: return {3, 3};
    case TPenStyle::DashDot: return {9, 6, 3, 6};
    case TPenStyle::DashDotDot: return {9, 3, 3, 3, 3, 3};
    default: return {};
    }
}

// floor(num / den) for den > 0.
long long FloorDiv(__int128 num, long long den)
{
    __int128 q = num / den;
    if (num % den != 0 && num < 0)
        --q;
    return static_cast<long long>(q);
}

bool DashOn(const QList<qreal>& dashes, long long step)
{
    if (dashes.isEmpty())
        return true;
    long long total = 0;
    for (qreal d : dashes)
        total += static_cast<long long>(d);
    long long at = step % total;
    for (int i = 0; i < dashes.size(); ++i) {
        at -= static_cast<long long>(dashes[i]);
        if (at < 0)
            return i % 2 == 0;
    }
    return false;
}

// Appends the pixels of the one-pixel line from a to b, b left out, that
// lie in visible: one pixel per step along the longer axis, the other
// coordinate rounded from the exact line. Only visible steps are walked,
// so far-off end points cost nothing. step counts pixels for the dashes.
void AddLinePixels(TPoint a, TPoint b, const QList<qreal>& dashes, long long& step, const QRect& visible,
                   QPolygon& out)
{
    const long long dx = static_cast<long long>(b.x) - a.x, dy = static_cast<long long>(b.y) - a.y;
    const bool alongX = std::llabs(dx) >= std::llabs(dy);
    const long long n = alongX ? std::llabs(dx) : std::llabs(dy);
    if (n == 0)
        return;
    const long long major0 = alongX ? a.x : a.y, minor0 = alongX ? a.y : a.x;
    const long long dminor = alongX ? dy : dx;
    const int dir = (alongX ? dx : dy) > 0 ? 1 : -1;
    const long long lo = alongX ? visible.left() : visible.top(), hi = alongX ? visible.right() : visible.bottom();
    const long long minorLo = alongX ? visible.top() : visible.left();
    const long long minorHi = alongX ? visible.bottom() : visible.right();
    const long long from = std::max(0LL, dir > 0 ? lo - major0 : major0 - hi);
    const long long to = std::min(n - 1, dir > 0 ? hi - major0 : major0 - lo);
    for (long long i = from; i <= to; ++i) {
        if (!DashOn(dashes, step + i))
            continue;
        const long long minor = minor0 + FloorDiv(static_cast<__int128>(2) * i * dminor + n, 2 * n);
        if (minor < minorLo || minor > minorHi)
            continue;
        const long long major = major0 + dir * i;
        out << (alongX ? QPoint(static_cast<int>(major), static_cast<int>(minor))
                       : QPoint(static_cast<int>(minor), static_cast<int>(major)));
    }
    step += n;
}

std::vector<TPoint> PointList(const TPoint* points, int count)
{
    if (!points || count <= 0)
        return {};
    return std::vector<TPoint>(points, points + count);
}

QPolygon QtPolygon(const TPoint* points, int count)
{
    QPolygon poly;
    for (int i = 0; points && i < count; ++i)
        poly << QPoint(points[i].x, points[i].y);
    return poly;
}

// Degrees, counter-clockwise on screen from the positive x axis, of the
// ellipse's parameter at the ray from its centre to (x, y): the angle Qt's
// arcs take.
qreal EllipseAngle(const QRectF& box, int x, int y)
{
    const qreal a = std::max<qreal>(box.width() / 2, 0.5), b = std::max<qreal>(box.height() / 2, 0.5);
    const QPointF c = box.center();
    const qreal dx = (x - c.x()) / a, dy = (c.y() - y) / b;
    if (dx == 0 && dy == 0)
        return 0;
    return std::atan2(dy, dx) * 180 / std::numbers::pi;
}

}  // namespace

QPainterCanvas::QPainterCanvas(QPaintDevice* device, Overlay* overlay)
    : m_device(device), m_image(dynamic_cast<const QImage*>(device)), m_overlay(overlay)
{
    Begin();
}

void QPainterCanvas::Begin()
{
    if (!m_device || !m_painter.begin(m_device))
        return;
    m_painter.setRenderHint(QPainter::Antialiasing, false);
    m_painter.setRenderHint(QPainter::TextAntialiasing, false);
    const qreal ratio = m_device->devicePixelRatioF();
    if (ratio > 0 && ratio != 1)
        m_painter.scale(1 / ratio, 1 / ratio);
}

void QPainterCanvas::Retarget(QPaintDevice* device)
{
    if (m_painter.isActive())
        m_painter.end();
    m_device = device;
    m_image = dynamic_cast<const QImage*>(device);
    Begin();
    if (CanDraw() && !m_clips.empty())
        m_painter.setClipRect(m_clips.back());
}

QPainterCanvas::~QPainterCanvas()
{
    if (m_painter.isActive())
        m_painter.end();
}

bool QPainterCanvas::CanDraw() const
{
    return m_painter.isActive();
}

bool QPainterCanvas::Xored(OverlayKind kind, std::vector<TPoint> points)
{
    if (pen.mode != TPenMode::Xor)
        return false;
    if (!m_overlay || pen.style == TPenStyle::Clear)
        return true;
    OverlayPrimitive p{kind, std::move(points), pen.color, pen.width, pen.style, std::nullopt};
    if (!m_clips.empty()) {
        // The box XORs it later, with no clip of its own: it keeps this one.
        const QRect& c = m_clips.back();
        p.clip = c.isEmpty() ? TRect{} : TRect{c.left(), c.top(), c.right() + 1, c.bottom() + 1};
    }
    m_overlay->Toggle(p);
    return true;
}

bool QPainterCanvas::UsePen()
{
    if (pen.style == TPenStyle::Clear) {
        m_painter.setPen(Qt::NoPen);
        return false;
    }
    const int width = std::clamp(pen.width, 1, maxPenWidth);
    QPen p(qcolor(pen.color));
    p.setWidth(width);
    if (width == 1) {
        // A flat end leaves the end pixel out.
        p.setCapStyle(Qt::FlatCap);
        p.setJoinStyle(Qt::MiterJoin);
        const QList<qreal> dashes = DashPattern(pen.style);
        if (!dashes.isEmpty())
            p.setDashPattern(dashes);
    } else {
        p.setCapStyle(Qt::RoundCap);
        p.setJoinStyle(Qt::RoundJoin);
    }
    m_painter.setPen(p);
    return true;
}

void QPainterCanvas::LineTo(int x, int y)
{
    const TPoint from = m_penPos;
    m_penPos = {x, y};
    if (Xored(OverlayKind::Line, {from, {x, y}}) || !CanDraw())
        return;
    const TPoint points[] = {from, {x, y}};
    Stroke(points, 2);
}

void QPainterCanvas::Polyline(const TPoint* points, int count)
{
    if (!points || count < 2)
        return;
    if (Xored(OverlayKind::Polyline, PointList(points, count)) || !CanDraw())
        return;
    Stroke(points, count);
}

void QPainterCanvas::Stroke(const TPoint* points, int count)
{
    if (!UsePen())
        return;
    const QTransform& t = m_painter.deviceTransform();
    if (std::clamp(pen.width, 1, maxPenWidth) > 1 || t.type() > QTransform::TxTranslate) {
        // Wide pens, and scaled output where a pixel is not a pixel.
        m_painter.drawPolyline(QtPolygon(points, count));
        return;
    }
    // Qt's own thin lines leave out the right or bottom end, whichever way
    // they run; the system leaves out the end the line goes to.
    const int scale = static_cast<int>(std::ceil(std::max<qreal>(1, m_device->devicePixelRatioF())));
    QRect visible = QRect(0, 0, m_device->width() * scale, m_device->height() * scale)
                        .translated(-qRound(t.dx()), -qRound(t.dy()));
    if (!m_clips.empty())
        visible &= m_clips.back();
    if (visible.isEmpty())
        return;
    const QList<qreal> dashes = DashPattern(pen.style);
    QPolygon pixels;
    long long step = 0;
    for (int i = 1; i < count; ++i)
        AddLinePixels(points[i - 1], points[i], dashes, step, visible, pixels);
    // A long curve crosses its own pixels many times (an XY diagram of many
    // periods): in one colour each pixel needs drawing once.
    if (pixels.size() > 4096 && pixels.size() > visible.width() * static_cast<qsizetype>(visible.height()) / 8) {
        std::vector<bool> seen(static_cast<size_t>(visible.width()) * static_cast<size_t>(visible.height()));
        qsizetype kept = 0;
        for (const QPoint& q : std::as_const(pixels)) {
            const size_t at = static_cast<size_t>(q.y() - visible.top()) * static_cast<size_t>(visible.width()) +
                              static_cast<size_t>(q.x() - visible.left());
            if (!seen[at]) {
                seen[at] = true;
                pixels[kept++] = q;
            }
        }
        pixels.resize(kept);
    }
    // A cosmetic pen: one device pixel per point through the raster
    // engine's fast path (a width of 1 goes through its stroker).
    QPen dot(qcolor(pen.color), 0);
    dot.setCosmetic(true);
    m_painter.setPen(dot);
    m_painter.drawPoints(pixels);
}

void QPainterCanvas::Rectangle(int left, int top, int right, int bottom)
{
    if (Xored(OverlayKind::Rectangle, {{left, top}, {right, bottom}}) || !CanDraw())
        return;
    const QRect cells = Cells(left, top, right, bottom);
    if (cells.isEmpty())
        return;
    if (brush.style != TBrushStyle::Clear)
        m_painter.fillRect(cells, QtBrush(brush));
    if (!UsePen())
        return;
    m_painter.setBrush(Qt::NoBrush);
    m_painter.drawRect(OutlinePath(cells));
}

void QPainterCanvas::Polygon(const TPoint* points, int count)
{
    if (!points || count < 2)
        return;
    if (Xored(OverlayKind::Polygon, PointList(points, count)) || !CanDraw())
        return;
    UsePen();
    m_painter.setBrush(QtBrush(brush));
    m_painter.drawPolygon(QtPolygon(points, count), Qt::OddEvenFill);
}

void QPainterCanvas::Ellipse(int left, int top, int right, int bottom)
{
    if (Xored(OverlayKind::Ellipse, {{left, top}, {right, bottom}}) || !CanDraw())
        return;
    const QRect cells = Cells(left, top, right, bottom);
    if (cells.isEmpty())
        return;
    UsePen();
    m_painter.setBrush(QtBrush(brush));
    m_painter.drawEllipse(OutlinePath(cells));
}

void QPainterCanvas::ArcPath(ArcShape shape, int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4)
{
    const OverlayKind kind = shape == ArcShape::Open    ? OverlayKind::Arc
                             : shape == ArcShape::Chord ? OverlayKind::Chord
                                                        : OverlayKind::Pie;
    if (Xored(kind, {{x1, y1}, {x2, y2}, {x3, y3}, {x4, y4}}) || !CanDraw())
        return;
    const QRect cells = Cells(x1, y1, x2, y2);
    if (cells.isEmpty())
        return;
    const QRectF box = OutlinePath(cells);
    const qreal start = EllipseAngle(box, x3, y3);
    qreal sweep = EllipseAngle(box, x4, y4) - start;
    // Counter-clockwise all the way round to the end ray; the same ray
    // twice is the whole ellipse.
    while (sweep <= 0)
        sweep += 360;
    QPainterPath path;
    if (shape == ArcShape::Pie) {
        path.moveTo(box.center());
        path.arcTo(box, start, sweep);
        path.closeSubpath();
    } else {
        path.arcMoveTo(box, start);
        path.arcTo(box, start, sweep);
        if (shape == ArcShape::Chord)
            path.closeSubpath();
    }
    UsePen();
    if (shape == ArcShape::Open) {
        m_painter.strokePath(path, m_painter.pen());
        return;
    }
    m_painter.setBrush(QtBrush(brush));
    m_painter.drawPath(path);
}

void QPainterCanvas::Arc(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4)
{
    ArcPath(ArcShape::Open, x1, y1, x2, y2, x3, y3, x4, y4);
}

void QPainterCanvas::Chord(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4)
{
    ArcPath(ArcShape::Chord, x1, y1, x2, y2, x3, y3, x4, y4);
}

void QPainterCanvas::Pie(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4)
{
    ArcPath(ArcShape::Pie, x1, y1, x2, y2, x3, y3, x4, y4);
}

void QPainterCanvas::FillRect(const TRect& r)
{
    if (!CanDraw() || brush.style == TBrushStyle::Clear || r.right <= r.left || r.bottom <= r.top)
        return;
    m_painter.fillRect(Cells(r.left, r.top, r.right, r.bottom), QtBrush(brush));
}

void QPainterCanvas::FrameRect(const TRect& r)
{
    if (!CanDraw() || brush.style == TBrushStyle::Clear || r.right <= r.left || r.bottom <= r.top)
        return;
    const QRect c = Cells(r.left, r.top, r.right, r.bottom);
    const QBrush b = QtBrush(brush);
    m_painter.fillRect(QRect(c.left(), c.top(), c.width(), 1), b);
    m_painter.fillRect(QRect(c.left(), c.bottom(), c.width(), 1), b);
    m_painter.fillRect(QRect(c.left(), c.top(), 1, c.height()), b);
    m_painter.fillRect(QRect(c.right(), c.top(), 1, c.height()), b);
}

void QPainterCanvas::TextOut(int x, int y, const AnsiString& text)
{
    if (!CanDraw() || text.IsEmpty())
        return;
    const QFont f = qfont(font);
    const QFontMetrics fm(f);
    const QString s = toQ(text);
    m_painter.save();
    m_painter.translate(x, y);
    // Qt turns clockwise on screen; orientations turn the other way.
    if (font.orientation % 3600 != 0)
        m_painter.rotate(-(font.orientation % 3600) / 10.0);
    if (!transparentText && brush.style == TBrushStyle::Solid)
        m_painter.fillRect(QRect(0, 0, fm.horizontalAdvance(s), TextCellHeight(font)), qcolor(brush.color));
    m_painter.setFont(f);
    m_painter.setPen(qcolor(font.color));
    m_painter.drawText(QPoint(0, fm.ascent()), s);
    m_painter.restore();
}

namespace {

// A view of the pixels, valid while image lives; null when they do not
// fill the stated size.
QImage ImageView(const TBitmap& image)
{
    if (image.Empty() || image.rgb.size() < size_t(image.width) * size_t(image.height) * 3)
        return {};
    return QImage(image.rgb.data(), image.width, image.height, qsizetype(image.width) * 3, QImage::Format_RGB888);
}

}  // namespace

void QPainterCanvas::Draw(int x, int y, const TBitmap& image)
{
    const QImage view = ImageView(image);
    if (!CanDraw() || view.isNull())
        return;
    m_painter.drawImage(QPoint(Coord(x), Coord(y)), view);
}

void QPainterCanvas::StretchDraw(const TRect& r, const TBitmap& image)
{
    const QImage view = ImageView(image);
    const QRect cells = Cells(r.left, r.top, r.right, r.bottom);
    if (!CanDraw() || view.isNull() || cells.isEmpty())
        return;
    m_painter.save();
    m_painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    m_painter.drawImage(cells, view);
    m_painter.restore();
}

void QPainterCanvas::SetPixel(int x, int y, TColor color)
{
    if (!CanDraw())
        return;
    // Scaled output (paper, a preview) makes the pixel a dot of the scale;
    // where that comes to less than a device pixel, a device pixel, so that
    // dotted grids never vanish.
    const QTransform& t = m_painter.deviceTransform();
    const QRectF dot = t.mapRect(QRectF(x, y, 1, 1));
    bool invertible = false;
    const QTransform back = t.inverted(&invertible);
    if ((dot.width() >= 1 && dot.height() >= 1) || !invertible) {
        m_painter.fillRect(QRect(x, y, 1, 1), qcolor(color));
        return;
    }
    const qreal w = std::max<qreal>(dot.width(), 1), h = std::max<qreal>(dot.height(), 1);
    const QRectF cells(std::floor(dot.center().x() - w / 2 + 0.5), std::floor(dot.center().y() - h / 2 + 0.5),
                       std::round(w), std::round(h));
    m_painter.fillRect(back.mapRect(cells), qcolor(color));
}

TColor QPainterCanvas::GetPixel(int x, int y) const
{
    if (!m_image || !m_image->valid(x, y))
        return 0;
    return tcolor(QColor(m_image->pixel(x, y)));
}

int QPainterCanvas::TextWidth(const AnsiString& text) const
{
    return QFontMetrics(qfont(font)).horizontalAdvance(toQ(text));
}

int QPainterCanvas::TextHeight(const AnsiString&) const
{
    return TextCellHeight(font);
}

void QPainterCanvas::PushClip(const TRect& r)
{
    QRect clip = r.right > r.left && r.bottom > r.top ? Cells(r.left, r.top, r.right, r.bottom) : QRect();
    if (!m_clips.empty())
        clip = clip.intersected(m_clips.back());
    m_clips.push_back(clip);
    if (CanDraw())
        m_painter.setClipRect(clip);
}

bool QPainterCanvas::Restore(const TRect& r)
{
    if (!m_restore)
        return false;
    if (r.right > r.left && r.bottom > r.top) {
        PushClip(r);
        // Pen, brush and font are the caller's again afterwards.
        const TPen pen0 = pen;
        const TBrush brush0 = brush;
        const FontSpec font0 = font;
        const bool transparent0 = transparentText;
        const TPoint at = m_penPos;
        m_restore(*this, r);
        pen = pen0;
        brush = brush0;
        font = font0;
        transparentText = transparent0;
        m_penPos = at;
        PopClip();
    }
    return true;
}

void QPainterCanvas::PopClip()
{
    if (m_clips.empty())
        return;
    m_clips.pop_back();
    if (!CanDraw())
        return;
    if (m_clips.empty())
        m_painter.setClipping(false);
    else
        m_painter.setClipRect(m_clips.back());
}

}  // namespace ui
