#pragma once
// Image files as bytes, to and from TBitmap: the one place where their
// formats meet Qt.

#include "Bitmap.h"

#include <string>

namespace ui {

// Any format Qt reads (BMP, PNG, JPEG, ...). False, with image left as it
// was, when the bytes do not decode or the picture is larger than the
// reader's allocation limit allows.
bool ReadImage(const std::string& bytes, TBitmap& image);
// The picture as a 24-bit BMP file; empty for an empty picture.
std::string WriteBmp(const TBitmap& image);

}  // namespace ui
