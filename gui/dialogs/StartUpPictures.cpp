/*
 * Paints small preview pictures of schematics, graphs and the main window, plus a logo, entirely
 * in code and for a requested size. The public functions at the end each set up an image and a
 * painter, pass the painter down through the Draw helpers, end it and return the image as a
 * pixmap. A scheme number becomes a set of colours through the two palette functions, and the
 * helpers take those colours and never the number. The painter is the only state the helpers
 * share: pen, brush and font stay as the last one left them, so each sets what it needs before
 * drawing.
 */
#include "StartUpPictures.h"

#include "QtColor.h"

#include <QFont>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <cmath>
#include <numbers>

namespace startup {

namespace {

// One row per scheme, indexed by the result of Clamp. The values are matched to the members of
// SchematicColors by position, so reordering that struct would change the colours without a
// compile error.
const SchematicColors kSchematic[3] = {
    {0xFFFFFF, 0x008000, 0xFF0000, 0x00FFFF, 0x000000, 0xFF0000},
    {0x000000, 0x008000, 0xFFFF00, 0xFF0000, 0x00FFFF, 0xFF0000},
    {0xFFFFFF, 0x000000, 0x000000, 0xFFFFFF, 0x808080, 0xC0C0C0},
};

// Filled by position like kSchematic; the inner braces hold the three trace colours, in the order
// of the cases in Trace and of kTraceNames.
const GraphColors kGraph[3] = {
    {0xFFFFFF, 0x000000, 0x000000, {0xFF0000, 0x008000, 0x0000FF}, 0xFFFFFF, 0x000000, 0xFFFFFF, 0x808080},
    {0x000000, 0x808080, 0xC0C0C0, {0x00FF00, 0xFFFF00, 0x00FFFF}, 0x000000, 0x000000, 0xFFFFFF, 0x808080},
    {0xFFFFFF, 0x000000, 0x808080, {0x000000, 0x222222, 0x444444}, 0xFFFFFF, 0x808080, 0xFFFFFF, 0x808080},
};

// The window chrome is the desktop's, the same in every scheme.
const QColor kChrome(236, 236, 236);
const QColor kChromeLine(160, 160, 160);
const QColor kTitle(48, 96, 168);
const QColor kGlyph(70, 70, 70);

// Keeps the table index valid. A number out of range falls back to scheme 0 rather than to the
// nearest one: both -1 and 7 give 0.
int Clamp(int scheme)
{
    return scheme >= 0 && scheme <= 2 ? scheme : 0;
}

QColor C(TColor c)
{
    return ui::qcolor(c);
}

// Sized in pixels, not points, so that text keeps its proportion to the fixed pixel measures
// around it whatever the screen's resolution.
QFont SmallFont(int pixels, bool bold = false)
{
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setPixelSize(pixels);
    f.setBold(bold);
    return f;
}

// A new QImage holds uninitialised memory, hence the fill before anything is painted. The format
// has no alpha; LogoPicture needs transparency and so makes its own image.
QImage NewImage(QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    return image;
}

// ---- schematic ------------------------------------------------------------------------

// A component symbol of the components bar, centred in r.
void DrawBarGlyph(QPainter& p, const QRectF& r, int kind)
{
    const QPointF c = r.center();
    // Pen and brush are set again for every glyph because the diode leaves a filled brush behind,
    // which would otherwise fill the shapes of the glyphs after it.
    p.setPen(QPen(kGlyph, 1.2));
    p.setBrush(Qt::NoBrush);
    switch (kind) {
    case 0:  // resistor
        p.drawLine(QPointF(r.left() + 2, c.y()), QPointF(c.x() - 5, c.y()));
        p.drawRect(QRectF(c.x() - 5, c.y() - 2.5, 10, 5));
        p.drawLine(QPointF(c.x() + 5, c.y()), QPointF(r.right() - 2, c.y()));
        break;
    case 1:  // capacitor
        p.drawLine(QPointF(r.left() + 2, c.y()), QPointF(c.x() - 1.5, c.y()));
        p.drawLine(QPointF(c.x() - 1.5, c.y() - 5), QPointF(c.x() - 1.5, c.y() + 5));
        p.drawLine(QPointF(c.x() + 1.5, c.y() - 5), QPointF(c.x() + 1.5, c.y() + 5));
        p.drawLine(QPointF(c.x() + 1.5, c.y()), QPointF(r.right() - 2, c.y()));
        break;
    case 2:  // inductor
        p.drawLine(QPointF(r.left() + 2, c.y() + 2), QPointF(c.x() - 6, c.y() + 2));
        // Three arches, each 4 wide, span c.x - 6 to c.x + 6. Each arc's box is 8 high from c.y -
        // 2, so its middle lies at c.y + 2, level with the two leads. Qt counts angles in
        // sixteenths of a degree: 180 * 16 is the upper half.
        for (int i = 0; i < 3; ++i)
            p.drawArc(QRectF(c.x() - 6 + 4 * i, c.y() - 2, 4, 8), 0, 180 * 16);
        p.drawLine(QPointF(c.x() + 6, c.y() + 2), QPointF(r.right() - 2, c.y() + 2));
        break;
    case 3: {  // diode
        const QPointF tri[3] = {{c.x() - 4, c.y() - 4}, {c.x() - 4, c.y() + 4}, {c.x() + 3, c.y()}};
        p.setBrush(kGlyph);
        p.drawPolygon(tri, 3);
        p.drawLine(QPointF(c.x() + 3, c.y() - 4), QPointF(c.x() + 3, c.y() + 4));
        p.drawLine(QPointF(r.left() + 2, c.y()), QPointF(r.right() - 2, c.y()));
        break;
    }
    case 4:  // source
        p.drawEllipse(c, 5, 5);
        p.drawText(QRectF(c.x() - 5, c.y() - 6, 10, 11), Qt::AlignCenter, QStringLiteral("~"));
        break;
    case 5:  // ground
        p.drawLine(QPointF(c.x(), c.y() - 5), QPointF(c.x(), c.y()));
        p.drawLine(QPointF(c.x() - 5, c.y()), QPointF(c.x() + 5, c.y()));
        p.drawLine(QPointF(c.x() - 3, c.y() + 2.5), QPointF(c.x() + 3, c.y() + 2.5));
        p.drawLine(QPointF(c.x() - 1, c.y() + 5), QPointF(c.x() + 1, c.y() + 5));
        break;
    case 6: {  // amplifier
        const QPointF tri[3] = {{c.x() - 5, c.y() - 6}, {c.x() - 5, c.y() + 6}, {c.x() + 6, c.y()}};
        p.drawPolygon(tri, 3);
        break;
    }
    // Takes every kind not listed above; the components bar reaches it with kind 7.
    default:  // transistor
        p.drawEllipse(c, 6, 6);
        p.drawLine(QPointF(c.x() - 2, c.y() - 4), QPointF(c.x() - 2, c.y() + 4));
        p.drawLine(QPointF(c.x() - 2, c.y() - 1), QPointF(c.x() + 3, c.y() - 5));
        p.drawLine(QPointF(c.x() - 2, c.y() + 1), QPointF(c.x() + 3, c.y() + 5));
        break;
    }
}

void DrawComponentsBar(QPainter& p, const QRect& bar)
{
    p.fillRect(bar, kChrome);
    p.setPen(kChromeLine);
    p.drawLine(bar.bottomLeft(), bar.bottomRight());
    // The buttons are square with 3 pixels above and below. For the 24 pixel bar of
    // SchematicPicture the side is 18 and the step 22, so the eight buttons run from x = 4 to 4 +
    // 7 * 22 + 18 = 176; a narrower picture cuts the last ones off.
    const int side = bar.height() - 6;
    for (int i = 0; i < 8; ++i) {
        const QRectF button(bar.left() + 4 + i * (side + 4), bar.top() + 3, side, side);
        // Set inside the loop since DrawBarGlyph changes both pen and brush after each button.
        p.setPen(kChromeLine);
        p.setBrush(QColor(250, 250, 250));
        p.drawRoundedRect(button, 2, 2);
        DrawBarGlyph(p, button, i);
    }
}

// Draws the circuit in grid units, so it scales with the width of the sheet. The order matters:
// background and grid dots first, then wires, then the parts, whose fill hides the dots beneath
// them, and the texts last.
void DrawSchematic(QPainter& p, const QRect& sheet, const SchematicColors& s)
{
    p.fillRect(sheet, C(s.bck));
    // Keeps parts and texts that reach past a small sheet from painting over the components bar
    // above it.
    p.setClipRect(sheet);
    const double u = sheet.width() / 30.0;  // one grid step
    // Maps grid units to pixels from the sheet's corner. On a sheet 300 wide u is 10, so P(5, 3)
    // lies 50 right of and 30 below that corner.
    const auto P = [&](double x, double y) { return QPointF(sheet.left() + x * u, sheet.top() + y * u); };
    // Starts at 1 so that no dots fall on the left and top edges.
    for (int gx = 1; gx * u < sheet.width(); ++gx)
        for (int gy = 1; gy * u < sheet.height(); ++gy)
            p.fillRect(QRectF(P(gx, gy), QSizeF(1, 1)), C(s.grid));

    // The lower wire sits at 14 units, or higher on a low sheet, to leave two units for the ground
    // symbol, which reaches bottom + 1.6. With u = 10 a height of 200 gives min(14, 18) = 14, and
    // a height of 120 gives 10.
    const double top = 3, bottom = std::min(14.0, sheet.height() / u - 2);
    const double mid = (top + bottom) / 2;
    // Wires.
    p.setPen(QPen(C(s.wire), 1.5));
    // The wires stop where the parts begin: 2 units from mid at the source, whose radius is 2, at
    // x = 10 and 16 for the resistor, and 1 unit from mid at the capacitor plates. A part that is
    // moved needs its wire ends moved too.
    p.drawPolyline(QPolygonF({P(5, mid - 2), P(5, top), P(10, top)}));
    p.drawPolyline(QPolygonF({P(16, top), P(24, top), P(24, mid - 1)}));
    p.drawLine(P(24, mid + 1), P(24, bottom));
    p.drawPolyline(QPolygonF({P(5, mid + 2), P(5, bottom), P(24, bottom)}));
    p.setBrush(C(s.wire));
    p.drawEllipse(P(24, top), 2, 2);

    // Source, resistor, capacitor and ground.
    p.setPen(QPen(C(s.elem), 1.5));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(P(5, mid), 2 * u, 2 * u);
    QPainterPath wave;
    wave.moveTo(P(3.8, mid));
    wave.cubicTo(P(4.4, mid - 1.2), P(4.8, mid - 1.2), P(5, mid));
    wave.cubicTo(P(5.2, mid + 1.2), P(5.6, mid + 1.2), P(6.2, mid));
    p.drawPath(wave);
    p.setBrush(C(s.fill));
    p.drawRect(QRectF(P(10, top - 0.8), P(16, top + 0.8)));
    p.drawLine(P(22, mid - 1), P(26, mid - 1));
    p.drawLine(P(22, mid + 1), P(26, mid + 1));
    p.setPen(QPen(C(s.wire), 1.5));
    p.drawLine(P(14, bottom), P(14, bottom + 1));
    p.drawLine(P(12.5, bottom + 1), P(15.5, bottom + 1));
    p.drawLine(P(13.2, bottom + 1.6), P(14.8, bottom + 1.6));

    // Text grows with the grid but never falls below 8 pixels: u = 10 gives 13, while u = 5 would
    // give 6 and is raised to 8.
    p.setFont(SmallFont(std::max(8, int(u * 1.3))));
    p.setPen(C(s.text));
    const QFontMetricsF fm(p.font());
    p.drawText(P(8, mid - 0.5), QStringLiteral("V1"));
    // drawText at a point takes it as the baseline. Adding the ascent puts the top of the text
    // there instead, so the two lines lie on either side of mid.
    p.drawText(P(8, mid + 0.5) + QPointF(0, fm.ascent()), QStringLiteral("1V"));
    p.drawText(P(10.5, top - 1.3), QStringLiteral("R1 1k"));
    p.drawText(P(26.5, mid + 0.4), QStringLiteral("C1"));
    p.drawText(P(26.5, mid + 0.4) + QPointF(0, fm.ascent()), QStringLiteral("1n"));
    // The clip would otherwise still apply to what the caller draws next, such as the frame around
    // the whole picture.
    p.setClipping(false);
}

// ---- graph ----------------------------------------------------------------------------

double Trace(int i, double t)
{
    constexpr double pi = std::numbers::pi;
    switch (i) {
    case 0:
        return 0.8 * std::sin(2 * pi * 1.5 * t);
    case 1:
        return 0.9 * (1 - std::exp(-4 * t) * std::cos(2 * pi * 1.2 * t)) - 0.3;
    default:
        return 0.45 * std::sin(2 * pi * 1.5 * t - 1.2) * std::exp(-1.5 * t) - 0.35;
    }
}

const char* const kTraceNames[3] = {"V(in)", "V(out)", "I(R1)"};

// Draws the names in a panel at the plot's upper right. With boxes, a colour swatch identifies the
// trace and the names share one text colour; without them the name itself takes the trace's
// colour.
void DrawLegend(QPainter& p, const QRect& plot, const GraphColors& g, bool boxes)
{
    p.setFont(SmallFont(9));
    const QFontMetrics fm(p.font());
    const int line = fm.height();
    // Width of the swatch column: 10 for the swatch and 4 for the gap. At 0 the names move left
    // and the panel shrinks by the same amount.
    const int box = boxes ? 14 : 0;
    int width = 0;
    // The panel is fitted to the widest name, as measured in the font set above.
    for (const char* name : kTraceNames)
        width = std::max(width, fm.horizontalAdvance(QString::fromLatin1(name)));
    const QRect panel(plot.right() - width - box - 14, plot.top() + 6, width + box + 10, 3 * line + 6);
    p.setPen(QPen(C(g.legendFrame), 2));
    p.setBrush(C(boxes ? g.boxLegendBck : g.legendBck));
    p.drawRect(panel);
    for (int i = 0; i < 3; ++i) {
        const int y = panel.top() + 3 + i * line;
        // The pen is switched off for the swatch only, then set again below, because text is drawn
        // with the pen.
        if (boxes) {
            p.setPen(Qt::NoPen);
            p.setBrush(C(g.trace[i]));
            p.drawRect(QRect(panel.left() + 5, y + (line - 8) / 2, 10, 8));
        }
        p.setPen(C(boxes ? g.boxLegendText : g.trace[i]));
        p.drawText(QRect(panel.left() + 5 + box, y, width, line), Qt::AlignLeft | Qt::AlignVCenter,
                   QString::fromLatin1(kTraceNames[i]));
    }
}

// Grid and numbers come first, then the traces, the labels and last the legend, whose filled panel
// covers whatever runs beneath it. WindowPicture uses this for the graph inside its document
// window too.
void DrawGraph(QPainter& p, const QRect& area, const GraphColors& g, Legend legend, bool labels)
{
    p.fillRect(area, C(g.bck));
    p.setClipRect(area);
    p.setFont(SmallFont(9));
    const QFontMetrics fm(p.font());
    // Room for the axis numbers, the last one centred under the right edge.
    const QRect plot = area.adjusted(fm.horizontalAdvance(QStringLiteral("-1.0")) + 8, fm.height() / 2 + 2,
                                     -fm.horizontalAdvance(QStringLiteral("5m")) / 2 - 5, -fm.height() - 6);

    // Grid and axis numbers.
    p.setPen(QPen(C(g.grid), 1, Qt::DotLine));
    p.setBrush(Qt::NoBrush);
    constexpr int kCols = 5, kRows = 4;
    for (int i = 0; i <= kCols; ++i) {
        // Multiplies before dividing, so rounding does not add up. With a width of 203, column 2
        // lies at 406 / 5 = 81 and column 5 at exactly 203. The numbers below repeat the same
        // formula to stay centred on their lines.
        const int x = plot.left() + i * plot.width() / kCols;
        p.drawLine(x, plot.top(), x, plot.bottom());
    }
    for (int i = 0; i <= kRows; ++i) {
        const int y = plot.top() + i * plot.height() / kRows;
        p.drawLine(plot.left(), y, plot.right(), y);
    }
    p.setPen(C(g.text));
    // From top to bottom, in steps that agree with the mapping Y below: 0.5 gives a quarter of the
    // height, which is row 1 of 4. Changing kRows or the range means changing these texts as well.
    const char* const rows[kRows + 1] = {"1.0", "0.5", "0", "-0.5", "-1.0"};
    for (int i = 0; i <= kRows; ++i) {
        const int y = plot.top() + i * plot.height() / kRows;
        p.drawText(QRect(area.left(), y - fm.height() / 2, plot.left() - area.left() - 4, fm.height()),
                   Qt::AlignRight | Qt::AlignVCenter, QString::fromLatin1(rows[i]));
    }
    for (int i = 0; i <= kCols; ++i) {
        const int x = plot.left() + i * plot.width() / kCols;
        const QString text = i == 0 ? QStringLiteral("0") : QStringLiteral("%1m").arg(i);
        p.drawText(QRect(x - 20, plot.bottom() + 3, 40, fm.height()), Qt::AlignCenter, text);
    }

    // Traces.
    const auto X = [&](double t) { return plot.left() + t * plot.width(); };
    // Turns the value axis over, since pixel rows count downwards: 1 lands at the top, 0 in the
    // middle and -1 at the bottom.
    const auto Y = [&](double v) { return plot.top() + (1 - v) / 2 * plot.height(); };
    // Only the traces are smoothed; the grid and the legend panel keep sharp edges.
    p.setRenderHint(QPainter::Antialiasing, true);
    for (int i = 0; i < 3; ++i) {
        QPolygonF line;
        for (int k = 0; k <= 120; ++k) {
            const double t = k / 120.0;
            line << QPointF(X(t), Y(Trace(i, t)));
        }
        p.setPen(QPen(C(g.trace[i]), 1.5));
        p.drawPolyline(line);
    }
    p.setRenderHint(QPainter::Antialiasing, false);

    if (labels) {
        // Each label sits beside its trace, in the trace's colour.
        const double at[3] = {0.08, 0.42, 0.7};
        for (int i = 0; i < 3; ++i) {
            p.setPen(C(g.trace[i]));
            // The first two labels stand 5 pixels above their trace. The third hangs below: its
            // baseline is lowered by the ascent plus 3, so the top of the text clears the curve.
            p.drawText(QPointF(X(at[i]) + 6, Y(Trace(i, at[i])) + (i == 2 ? fm.ascent() + 3 : -5)),
                       QString::fromLatin1(kTraceNames[i]));
        }
    }
    if (legend != Legend::None)
        DrawLegend(p, plot, g, legend == Legend::Ver2);
    p.setClipping(false);
}

// ---- main window ----------------------------------------------------------------------

void DrawToolButton(QPainter& p, const QRect& r, int i)
{
    static const QColor colours[] = {QColor(60, 120, 200), QColor(220, 170, 40), QColor(60, 160, 80),
                                     QColor(200, 70, 60), QColor(120, 90, 170), QColor(90, 90, 90)};
    p.setPen(Qt::NoPen);
    p.setBrush(colours[i % 6]);
    p.drawRoundedRect(r.adjusted(2, 2, -2, -2), 2, 2);
}

// drawRect with a one pixel pen covers one pixel more than the rectangle's width and height.
// Without the -1 the right and bottom lines would fall outside the image.
void DrawFrame(QPainter& p, const QRect& r)
{
    p.setPen(kChromeLine);
    p.setBrush(Qt::NoBrush);
    p.drawRect(r.adjusted(0, 0, -1, -1));
}

}  // namespace

// Returns a copy, so a caller may alter its colours without touching the table.
SchematicColors SchematicPalette(int scheme)
{
    return kSchematic[Clamp(scheme)];
}

GraphColors GraphPalette(int scheme)
{
    return kGraph[Clamp(scheme)];
}

QPixmap SchematicPicture(int scheme, bool componentsBar, QSize size)
{
    QImage image = NewImage(size);
    QPainter p(&image);
    QRect sheet = image.rect();
    if (componentsBar) {
        const QRect bar(0, 0, size.width(), 24);
        DrawComponentsBar(p, bar);
        // A QRect's bottom() is its last row, here 23, so the sheet starts at row 24. Only the top
        // moves; the sheet loses the height of the bar.
        sheet.setTop(bar.bottom() + 1);
    }
    DrawSchematic(p, sheet, SchematicPalette(scheme));
    DrawFrame(p, image.rect());
    // Painting must be finished before the image is read for the pixmap.
    p.end();
    return QPixmap::fromImage(image);
}

QPixmap GraphPicture(int scheme, Legend legend, bool labels, QSize size)
{
    QImage image = NewImage(size);
    QPainter p(&image);
    DrawGraph(p, image.rect(), GraphPalette(scheme), legend, labels);
    DrawFrame(p, image.rect());
    p.end();
    return QPixmap::fromImage(image);
}

// Stacks the window from top to bottom, each strip starting one row below the last: title 0 to 15,
// menu 16 to 29, tool bar 30 to 51, and the client area from 52. The scheme affects only the graph
// in the document window.
QPixmap WindowPicture(int scheme, bool topOnly, QSize size)
{
    QImage image = NewImage(size);
    QPainter p(&image);
    const QRect all = image.rect();
    p.fillRect(all, kChrome);

    const QRect title(0, 0, size.width(), 16);
    p.fillRect(title, kTitle);
    p.setPen(Qt::white);
    p.setFont(SmallFont(9, true));
    p.drawText(title.adjusted(6, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("ZQ9"));

    const QRect menu(0, title.bottom() + 1, size.width(), 14);
    p.setPen(kGlyph);
    p.setFont(SmallFont(9));
    p.drawText(menu.adjusted(6, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("File   Edit   View   Run   Tools   Window   Help"));

    constexpr int kButton = 18;
    const QRect top(0, menu.bottom() + 1, size.width(), kButton + 4);
    p.setPen(kChromeLine);
    p.drawLine(top.topLeft(), top.topRight());
    p.drawLine(top.bottomLeft(), top.bottomRight());
    for (int i = 0, x = 4; x + kButton < top.right() - 4; ++i, x += kButton + 2) {
        // The gap comes before the buttons numbered 5, 11, 17 and so on, so the first group has
        // five buttons and the later ones six. Button 5 moves from x = 104 to 110.
        if (i % 6 == 5)
            x += 6;  // a separator between groups
        DrawToolButton(p, QRect(x, top.top() + 2, kButton, kButton), i);
    }

    QRect client(0, top.bottom() + 1, size.width(), size.height() - top.bottom() - 1);
    if (!topOnly) {
        const QRect right(size.width() - kButton - 4, client.top(), kButton + 4, client.height());
        p.setPen(kChromeLine);
        p.drawLine(right.topLeft(), right.bottomLeft());
        // Passing i + 3 starts this bar at another colour than the top one.
        for (int i = 0, y = right.top() + 4; y + kButton < right.bottom() - 2; ++i, y += kButton + 2)
            DrawToolButton(p, QRect(right.left() + 2, y, kButton, kButton), i + 3);
        // The client area gives up the bar's 22 pixels, so the document window is laid out beside
        // it. In a picture 300 wide the bar starts at 278 and the client area ends at 277.
        client.setRight(right.left() - 1);
    }
    // The document window inside the program's window.
    p.fillRect(client, QColor(128, 128, 128));
    const QRect doc = client.adjusted(6, 6, -6, -6);
    const QRect docTitle(doc.left(), doc.top(), doc.width(), 13);
    p.fillRect(docTitle, QColor(200, 210, 225));
    p.setPen(kGlyph);
    p.setFont(SmallFont(8));
    p.drawText(docTitle.adjusted(4, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("zq1 - Transient"));
    DrawGraph(p, QRect(doc.left(), docTitle.bottom() + 1, doc.width(), doc.bottom() - docTitle.bottom()),
              GraphPalette(scheme), Legend::None, false);
    // Drawn last because the fills above run to the image's edges and would cover it.
    DrawFrame(p, all);
    p.end();
    return QPixmap::fromImage(image);
}

QPixmap LogoPicture(QSize size)
{
    // Has an alpha channel and starts out transparent, so the corners outside the rounded plate
    // let the background show through.
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing, true);
    const QRectF r = QRectF(image.rect()).adjusted(2, 2, -2, -2);
    p.setPen(QPen(kTitle, 2));
    p.setBrush(Qt::white);
    p.drawRoundedRect(r, 8, 8);
    QPolygonF wave;
    for (int k = 0; k <= 60; ++k) {
        const double t = k / 60.0;
        // One full sine period, subtracted so that it rises first. With r 60 high it is centred at
        // 40.8 and spans 31.2 to 50.4 from the top, which leaves it below the text, whose box ends
        // at 28.
        wave << QPointF(r.left() + 6 + t * (r.width() - 12),
                        r.top() + r.height() * 0.68 - std::sin(t * 2 * std::numbers::pi) * r.height() * 0.16);
    }
    p.setPen(QPen(QColor(40, 150, 70), 2.5));
    p.drawPolyline(wave);
    p.setPen(kTitle);
    p.setFont(SmallFont(int(r.height() * 0.3), true));
    p.drawText(QRectF(r.left(), r.top() + 4, r.width(), r.height() * 0.4), Qt::AlignCenter, QStringLiteral("ZQ9"));
    p.end();
    return QPixmap::fromImage(image);
}

}  // namespace startup
