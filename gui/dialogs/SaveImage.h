#pragma once
// A window's picture to the clipboard (kind 0) or into a BMP (1), JPEG (2)
// or PNG (3) file the user names; other kinds do nothing. A file that
// cannot be written is reported with its name.

class QImage;

void SaveImage(int kind, const QImage& bitmap);
