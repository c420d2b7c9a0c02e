#pragma once
// A control that keeps its picture: handlers draw into an image (RGB32,
// the size of the box times its pixel ratio) whenever they like, and paintEvent copies the
// exposed part to the screen, then XORs the overlay's primitives over that
// copy. The image never receives XOR ink, so an overlay drawn twice leaves
// it bit-identical, and redrawing under a shown overlay keeps the overlay.
// Since the picture is kept, OnPaint must not draw XOR marks again.
//
//   ui::TPaintBox::Drawing d(*box);
//   d.Canvas().LineTo(10, 20);
//
// The painter lives as long as the Drawing block; nested blocks share the
// canvas. The box repaints when the outermost block ends.

#include "MouseInput.h"
#include "Overlay.h"
#include "QPainterCanvas.h"

#include <QImage>
#include <QWidget>

#include <functional>
#include <memory>

namespace ui {

class TPaintBox : public QWidget {
    Q_OBJECT

public:
    explicit TPaintBox(QWidget* parent = nullptr);
    ~TPaintBox() override;

    class Drawing {
    public:
        explicit Drawing(TPaintBox& box);
        ~Drawing();
        Drawing(const Drawing&) = delete;
        Drawing& operator=(const Drawing&) = delete;
        QPainterCanvas& Canvas();

    private:
        TPaintBox& m_box;
    };

    // The picture, the size of the box (kept in step with it between
    // drawing blocks).
    const QImage& Image();
    ui::Overlay& Overlays() { return m_overlay; }
    // What the box shows over rect (box pixels): the picture with the
    // overlay XORed, in image pixels.
    QImage Composed(const QRect& rect);

    // Pictures of that many image pixels a box pixel (the screen's device
    // pixel ratio, say): handlers then draw in image pixels. 1 by default.
    void SetPixelRatio(qreal ratio);
    qreal PixelRatio() const { return m_ratio; }

    // The colour of new areas when the box grows.
    TColor Color() const { return m_color; }
    void SetColor(TColor color) { m_color = color; }
    // Fills the whole picture with the colour; the overlay stays.
    void Clear();

    std::function<void(TMouseButton, TShiftState, int x, int y)> OnMouseDown;
    std::function<void(TShiftState, int x, int y)> OnMouseMove;
    std::function<void(TMouseButton, TShiftState, int x, int y)> OnMouseUp;
    std::function<void()> OnDblClick;
    std::function<void()> OnResize;
    // Before the picture is shown, so that a window can draw lazily.
    std::function<void()> OnPaint;
    // Paints a part of the picture again from its model (clipped to it):
    // what erasing a drawn object asks of the box's canvas.
    std::function<void(TCanvas&, const TRect&)> OnRestore;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    // Brings the image to the box's size; a painter on it moves along.
    void FitImage();
    QSize ImageSize() const;

    QImage m_image;
    ui::Overlay m_overlay;
    TColor m_color = 0xFFFFFF;
    qreal m_ratio = 1;
    std::unique_ptr<QPainterCanvas> m_canvas;
    int m_drawingDepth = 0;
    bool m_painting = false;
};

}  // namespace ui
