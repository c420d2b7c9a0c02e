#include "QtFont.h"

#include "QtText.h"

#include <QFontMetrics>
#include <QHash>

#include <algorithm>

namespace ui {

namespace {

constexpr int maxPixels = 4096;

QFont BaseFont(const FontSpec& font, int pixels)
{
    QFont f(toQ(font.name.c_str()));
    f.setPixelSize(std::clamp(pixels, 1, maxPixels));
    f.setBold(font.bold);
    f.setItalic(font.italic);
    f.setUnderline(font.underline);
    f.setStrikeOut(font.strikeout);
    f.setHintingPreference(QFont::PreferNoHinting);
    f.setStyleStrategy(QFont::NoAntialias);
    return f;
}

int CellHeight(const FontSpec& font, int pixels)
{
    return QFontMetrics(BaseFont(font, pixels)).height();
}

// The largest pixel size whose cell is no taller than height (1 when even
// that one is).
int PixelsForCell(const FontSpec& font, int height)
{
    height = std::min(height, maxPixels);
    const int first = CellHeight(font, height);
    int px = first > 0 ? std::clamp(static_cast<int>(static_cast<long long>(height) * height / first), 1, maxPixels)
                       : height;
    // The guess is within a pixel or two; cell heights grow with the size.
    for (int step = 0; step < 64 && px > 1 && CellHeight(font, px) > height; ++step)
        --px;
    for (int step = 0; step < 64 && px < maxPixels && CellHeight(font, px + 1) <= height; ++step)
        ++px;
    return px;
}

}  // namespace

QFont qfont(const FontSpec& font)
{
    // Fonts are made on the GUI thread only; finding a cell height takes
    // several measurements, so each spec is mapped once.
    static QHash<QString, QFont> cache;
    const QString key = QStringLiteral("%1|%2|%3|%4%5%6%7")
                            .arg(toQ(font.name.c_str()))
                            .arg(font.size)
                            .arg(font.height)
                            .arg(font.bold)
                            .arg(font.italic)
                            .arg(font.underline)
                            .arg(font.strikeout);
    const auto found = cache.constFind(key);
    if (found != cache.constEnd())
        return *found;
    int pixels = 0;
    if (font.height > 0) {
        pixels = PixelsForCell(font, font.height);
    } else {
        const long long points = font.size >= 1 ? std::min(font.size, maxPixels) : 8;
        pixels = static_cast<int>((points * 96 + 36) / 72);
    }
    const QFont f = BaseFont(font, pixels);
    if (cache.size() > 1000)
        cache.clear();
    cache.insert(key, f);
    return f;
}

int TextCellHeight(const FontSpec& font)
{
    return font.height > 0 ? std::min(font.height, maxPixels) : QFontMetrics(qfont(font)).height();
}

int QtFontMetrics::TextWidth(const FontSpec& font, const AnsiString& text) const
{
    return QFontMetrics(qfont(font)).horizontalAdvance(toQ(text));
}

int QtFontMetrics::TextHeight(const FontSpec& font, const AnsiString&) const
{
    return TextCellHeight(font);
}

}  // namespace ui
