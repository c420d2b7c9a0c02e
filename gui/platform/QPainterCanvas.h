#pragma once
// TCanvas over a QImage, QPixmap or QPrinter, with the system's pixel
// rules (see Canvas.h): no antialiasing, device pixels (a device pixel
// ratio other than 1 is undone), line end pixels and the right column and
// bottom row of fills left out, arcs counter-clockwise on screen.
//
// Under a mapping (setWindow, setViewport) a pixel set covers its cell,
// and at least the device pixel under the cell's centre.
//
// Pens wider than one pixel are solid with round ends, as the system's
// wide pens are. Hatched brushes leave their gaps untouched; a text cell
// is filled only with a solid brush. A pen in XOR mode draws its outline
// into the overlay given (the fill is left out, the clip in force goes
// with it) or nowhere; text and pixels are not pen drawing and go into the
// device as usual.

#include "Canvas.h"

#include <QPainter>
#include <QRect>

#include <functional>
#include <vector>

class QImage;
class QPaintDevice;

namespace ui {

class Overlay;
enum class OverlayKind;

class QPainterCanvas : public TCanvas {
public:
    // The canvas paints on device until it is destroyed; only one painter
    // may paint on a device at a time. A null device draws nothing.
    explicit QPainterCanvas(QPaintDevice* device, Overlay* overlay = nullptr);
    ~QPainterCanvas() override;
    QPainterCanvas(const QPainterCanvas&) = delete;
    QPainterCanvas& operator=(const QPainterCanvas&) = delete;

    // For the mapping of scaled output (setWindow, setViewport).
    QPainter& Painter() { return m_painter; }
    // Paints on device from now on (null: nowhere), with the pen, brush,
    // font and clip it had; the painter's own mapping starts afresh.
    void Retarget(QPaintDevice* device);

    void LineTo(int x, int y) override;
    void Polyline(const TPoint* points, int count) override;
    void Rectangle(int left, int top, int right, int bottom) override;
    void Polygon(const TPoint* points, int count) override;
    void Ellipse(int left, int top, int right, int bottom) override;
    void Arc(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4) override;
    void Chord(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4) override;
    void Pie(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4) override;
    void FillRect(const TRect& r) override;
    void FrameRect(const TRect& r) override;
    void TextOut(int x, int y, const AnsiString& text) override;
    void Draw(int x, int y, const TBitmap& image) override;
    void StretchDraw(const TRect& r, const TBitmap& image) override;
    void SetPixel(int x, int y, TColor color) override;
    // The pixel of a QImage device (0 for other devices and outside it).
    TColor GetPixel(int x, int y) const override;
    int TextWidth(const AnsiString& text) const override;
    int TextHeight(const AnsiString& text) const override;
    void PushClip(const TRect& r) override;
    void PopClip() override;
    bool Restore(const TRect& r) override;

    // What Restore runs, clipped to r; none: Restore answers false.
    std::function<void(TCanvas&, const TRect&)> m_restore;

private:
    enum class ArcShape { Open, Chord, Pie };

    void Begin();

    bool CanDraw() const;
    // True when the pen is in XOR mode: the primitive, with the pen and
    // the clip in force, went to the overlay (if any) and must not be drawn.
    bool Xored(OverlayKind kind, std::vector<TPoint> points);
    // Sets the pen; false when it draws nothing.
    bool UsePen();
    // Lines through the points with the pen, the last pixel left out.
    void Stroke(const TPoint* points, int count);
    void ArcPath(ArcShape shape, int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4);

    QPaintDevice* m_device;
    const QImage* m_image;
    Overlay* m_overlay;
    QPainter m_painter;
    // The clip in force after each PushClip.
    std::vector<QRect> m_clips;
};

}  // namespace ui
