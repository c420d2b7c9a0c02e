#pragma once
// Text sizes that need no font, for drawing tests and the recording
// canvas. Fixed by definition:
//   cell height = font.height when above 0, else ceil(size * 96 / 72)
//                 (size below 1 counts as 8 points), at most 4096;
//   text height = the cell height, whatever the text;
//   text width  = characters * max(1, cell height / 2), where a character
//                 is one UTF-8 sequence (one byte of text that is not
//                 UTF-8, read as Latin-1).
// Bold, italic and the font's name change nothing.

#include "Canvas.h"

namespace ui {

class FakeMetrics : public TFontMetrics {
public:
    static int CellHeight(const FontSpec& font);
    static int CharCount(const AnsiString& text);

    int TextWidth(const FontSpec& font, const AnsiString& text) const override;
    int TextHeight(const FontSpec& font, const AnsiString& text) const override;
};

}  // namespace ui
