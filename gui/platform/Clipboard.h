#pragma once
// The clipboard: text, pictures and the program's own data format, whose
// "application/x-zq9-data-clip" part carries raw bytes (NUL bytes and all)
// beside a plain-text part for other programs.

#include "AnsiString.h"

#include <QImage>
#include <QString>

#include <string>

namespace ui {

inline constexpr char kDataClipMime[] = "application/x-zq9-data-clip";

AnsiString GetClipboardText();
void SetClipboardText(const AnsiString& text);

bool HasClipboardPicture();
// A null image when the clipboard holds none.
QImage GetClipboardPicture();
void SetClipboardPicture(const QImage& image);

// Replaces the clipboard's content with both parts at once.
void SetClipboardData(const std::string& text, const std::string& bytes);
bool HasDataClip();
// The bytes of the data part; empty when there is none.
std::string GetDataClip();

}  // namespace ui
