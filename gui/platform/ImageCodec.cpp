/*
 * Decodes image bytes into tightly packed RGB rows and encodes such rows as BMP, in memory through
 * a QBuffer.
 */
#include "ImageCodec.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QImageReader>

#include <cstring>

namespace ui {

namespace {

// QImageReader's own limit (256 MB of 32-bit pixels) guards the decoder;
// this also bounds the RGB copy made from it.
constexpr qint64 kMaxPixels = qint64(1) << 26;

}  // namespace

bool ReadImage(const std::string& bytes, TBitmap& image)
{
    if (bytes.empty())
        return false;
    // Wraps the caller's bytes without a copy, so they must outlive the buffer and reader.
    QByteArray data = QByteArray::fromRawData(bytes.data(), static_cast<qsizetype>(bytes.size()));
    QBuffer buffer(&data);
    if (!buffer.open(QIODevice::ReadOnly))
        return false;
    QImageReader reader(&buffer);
    const QSize size = reader.size();
    // Refuses a large picture before decoding, if the format tells its size; the check after
    // reading covers the rest. 8192 x 8192 is exactly the limit and passes.
    if (size.isValid() && qint64(size.width()) * size.height() > kMaxPixels)
        return false;
    QImage read;
    if (!reader.read(&read) || read.isNull() || qint64(read.width()) * read.height() > kMaxPixels)
        return false;
    const QImage rgb = read.convertToFormat(QImage::Format_RGB888);
    TBitmap out(rgb.width(), rgb.height());
    // Row by row, because QImage pads its lines to 4 bytes: 5 pixels take 15 bytes but 16 in rgb.
    for (int y = 0; y < out.height; ++y)
        std::memcpy(out.Pixel(0, y), rgb.constScanLine(y), size_t(out.width) * 3);
    image = std::move(out);
    return true;
}

std::string WriteBmp(const TBitmap& image)
{
    if (image.Empty() || image.rgb.size() < size_t(image.width) * size_t(image.height) * 3)
        return {};
    // Borrows the pixels; the line length is given because Qt would otherwise assume padded rows.
    const QImage view(image.rgb.data(), image.width, image.height, qsizetype(image.width) * 3,
                      QImage::Format_RGB888);
    QByteArray data;
    QBuffer buffer(&data);
    if (!buffer.open(QIODevice::WriteOnly) || !view.save(&buffer, "BMP"))
        return {};
    return std::string(data.constData(), static_cast<size_t>(data.size()));
}

}  // namespace ui
