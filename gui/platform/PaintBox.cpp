/*
 * Keeps a widget's picture in an image, draws into it through nested Drawing blocks and shows it
 * with the overlay XORed over a copy. The outermost block fits the image and makes the canvas; its
 * end drops the canvas and, outside a paint, asks for a repaint. paintEvent runs OnPaint first and
 * then takes the exposed part from Composed. Image, Composed and Drawing call FitImage before they
 * use the image, so it follows the box's size and ratio.
 */
#include "PaintBox.h"

#include "GraphInput.h"
#include "Guard.h"
#include "QtColor.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPointer>
#include <QRegion>

namespace ui {

namespace {

QRect ToQRect(const TRect& r)
{
    // TRect excludes right and bottom while this QRect constructor includes its second corner: (0,
    // 0, 10, 5) ends at (9, 4), which is 10 by 5 pixels.
    return QRect(QPoint(r.left, r.top), QPoint(r.right - 1, r.bottom - 1));
}

}  // namespace

TPaintBox::TPaintBox(QWidget* parent) : QWidget(parent)
{
    // Every exposed pixel comes from the picture.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMouseTracking(true);
    m_overlay.OnChange = [this](const TRect& r) {
        // A change made while painting is shown by that paint; asking for
        // another would repaint for ever if OnPaint toggles a mark.
        if (!m_painting)
            update(ToQRect(r));
    };
}

TPaintBox::~TPaintBox()
{
    m_overlay.OnChange = nullptr;
    // Ends the painter while the image and overlay it was given still exist.
    m_canvas.reset();
}

TPaintBox::Drawing::Drawing(TPaintBox& box) : m_box(box)
{
    if (m_box.m_drawingDepth == 0) {
        m_box.FitImage();
        // An empty box has a null image; the canvas then gets no image, and Clear asks isActive()
        // before it fills.
        m_box.m_canvas = std::make_unique<QPainterCanvas>(m_box.m_image.isNull() ? nullptr : &m_box.m_image,
                                                          &m_box.m_overlay);
        if (m_box.OnRestore)
            m_box.m_canvas->m_restore = m_box.OnRestore;
    }
    ++m_box.m_drawingDepth;
}

TPaintBox::Drawing::~Drawing()
{
    if (--m_box.m_drawingDepth > 0)
        return;
    m_box.m_canvas.reset();
    if (!m_box.m_painting)
        m_box.update();
}

QPainterCanvas& TPaintBox::Drawing::Canvas()
{
    return *m_box.m_canvas;
}

const QImage& TPaintBox::Image()
{
    FitImage();
    return m_image;
}

QSize TPaintBox::ImageSize() const
{
    // A box of 101 by 50 at ratio 1.5 has a picture of 152 by 75, as toSize rounds 151.5 up.
    return m_ratio == 1 ? size() : (QSizeF(size()) * m_ratio).toSize();
}

void TPaintBox::SetPixelRatio(qreal ratio)
{
    ratio = ratio > 0 ? ratio : 1;
    // An open Drawing block keeps the old ratio, since its handler is drawing in those image
    // pixels.
    if (ratio == m_ratio || m_drawingDepth > 0)
        return;
    m_ratio = ratio;
    // A picture of the old ratio cannot be kept.
    m_image = QImage();
    FitImage();
}

void TPaintBox::FitImage()
{
    if (m_image.size() == ImageSize())
        return;
    // A handler may hold the picture across a modal dialog, during which
    // the box can be resized and must still be drawn whole: its painter
    // moves to the new picture.
    if (m_canvas)
        m_canvas->Retarget(nullptr);
    if (width() <= 0 || height() <= 0) {
        m_image = QImage();
    } else {
        // The old picture stays at the top left; new areas take m_color, and a shrinking box loses
        // what lies outside.
        QImage grown(ImageSize(), QImage::Format_RGB32);
        grown.fill(qcolor(m_color));
        if (!m_image.isNull()) {
            QPainter p(&grown);
            p.setCompositionMode(QPainter::CompositionMode_Source);
            p.drawImage(0, 0, m_image);
        }
        m_image = std::move(grown);
    }
    if (m_canvas)
        m_canvas->Retarget(m_image.isNull() ? nullptr : &m_image);
}

void TPaintBox::Clear()
{
    Drawing d(*this);
    if (d.Canvas().Painter().isActive())
        d.Canvas().Painter().fillRect(m_image.rect(), qcolor(m_color));
}

QImage TPaintBox::Composed(const QRect& boxRect)
{
    FitImage();
    // At ratio 1.5 a rectangle with x 1 and width 2 covers 1.5 to 4.5; toAlignedRect widens that
    // to 1 to 5, so partly covered pixels are included.
    const QRect rect = m_ratio == 1 ? boxRect
                                    : QRectF(QPointF(boxRect.topLeft()) * m_ratio, QSizeF(boxRect.size()) * m_ratio)
                                          .toAlignedRect();
    const QRect area = rect.intersected(m_image.rect());
    if (area.isEmpty())
        return QImage();
    QImage scratch = m_image.copy(area);
    for (const OverlayPrimitive& p : m_overlay) {
        const QRgb bits = qcolor(p.color).rgb() & 0x00FFFFFFu;
        const QRect touched = ToQRect(ui::Overlay::Bounds(p)).intersected(area);
        if (bits == 0 || touched.isEmpty())
            continue;
        // The primitive's pixels, drawn by the same rules as the picture.
        QImage mask(touched.size(), QImage::Format_RGB32);
        mask.fill(Qt::black);
        {
            QPainterCanvas canvas(&mask);
            // The mask holds just the touched area, so that area's corner moves to the mask's
            // origin.
            canvas.Painter().translate(-touched.topLeft());
            OverlayPrimitive white = p;
            // In white on black the mask tells which pixels are hit; the colour comes in through
            // bits below.
            white.color = 0xFFFFFF;
            ui::Overlay::Replay(white, canvas);
        }
        const QPoint offset = touched.topLeft() - area.topLeft();
        for (int y = 0; y < mask.height(); ++y) {
            const QRgb* in = reinterpret_cast<const QRgb*>(mask.constScanLine(y));
            QRgb* out = reinterpret_cast<QRgb*>(scratch.scanLine(y + offset.y())) + offset.x();
            // An RGB32 pixel has 0xFF in its top byte, so black reads 0xFF000000 and must be
            // masked to count as not hit.
            for (int x = 0; x < mask.width(); ++x)
                if (in[x] & 0x00FFFFFFu)
                    out[x] ^= bits;
        }
    }
    scratch.setDevicePixelRatio(m_ratio);
    return scratch;
}

void TPaintBox::paintEvent(QPaintEvent* event)
{
    if (OnPaint) {
        // OnPaint may delete the box; after that neither m_painting nor a painter on the box may
        // be touched.
        const QPointer<TPaintBox> self(this);
        m_painting = true;
        Guard([this]() { OnPaint(); });
        if (!self)
            return;
        m_painting = false;
    }
    QPainter p(this);
    const QImage shown = Composed(event->rect());
    // Back in box pixels: 152 by 75 at ratio 1.5 gives 101 by 50.
    const QRect picture(QPoint(0, 0), (QSizeF(m_image.size()) / m_ratio).toSize());
    const QRect area = event->rect().intersected(picture);
    if (!shown.isNull())
        p.drawImage(QRectF(area), shown);
    // What the picture does not cover (an empty box's) takes the colour.
    for (const QRect& r : QRegion(event->rect()).subtracted(QRegion(area)))
        p.fillRect(r, qcolor(m_color));
}

void TPaintBox::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // Fitted first, so that OnResize finds a picture of the new size.
    FitImage();
    if (OnResize)
        Guard([this]() { OnResize(); });
}

void TPaintBox::mousePressEvent(QMouseEvent* event)
{
    TMouseButton button;
    if (!OnMouseDown || !ButtonOf(event, button))
        return;
    const QPoint pos = event->position().toPoint();
    Guard([&]() { OnMouseDown(button, ShiftOf(event), pos.x(), pos.y()); });
}

void TPaintBox::mouseMoveEvent(QMouseEvent* event)
{
    if (!OnMouseMove)
        return;
    const QPoint pos = event->position().toPoint();
    Guard([&]() { OnMouseMove(ShiftOf(event), pos.x(), pos.y()); });
}

void TPaintBox::mouseReleaseEvent(QMouseEvent* event)
{
    TMouseButton button;
    if (!OnMouseUp || !ButtonOf(event, button))
        return;
    const QPoint pos = event->position().toPoint();
    Guard([&]() { OnMouseUp(button, ShiftOf(event), pos.x(), pos.y()); });
}

// The second press of a double click: OnDblClick, then the press with
// ssDouble, in the system's order.
void TPaintBox::mouseDoubleClickEvent(QMouseEvent* event)
{
    TMouseButton button;
    const bool known = ButtonOf(event, button);
    if (known && button == TMouseButton::Left && OnDblClick) {
        // The handler may close the window that holds the box.
        const QPointer<TPaintBox> self(this);
        Guard([this]() { OnDblClick(); });
        if (!self)
            return;
    }
    // The press still follows when OnDblClick is unset or another known button was pressed.
    if (!known || !OnMouseDown)
        return;
    const QPoint pos = event->position().toPoint();
    Guard([&]() { OnMouseDown(button, ShiftOf(event) | ssDouble, pos.x(), pos.y()); });
}

}  // namespace ui
