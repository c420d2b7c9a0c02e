#pragma once
// The preview beside a file list: the first lines of a text file, or the
// properties and picture of a schematic or library component, or what
// kind of program file it is. It never shows a message box: what it
// cannot read it leaves out.

#include "AnsiString.h"

class QLabel;
class QPlainTextEdit;
class QWidget;

// Fills memo and image, both children of panel, for the file; an empty or
// missing name leaves the memo empty and the image blank.
void DisplayFilePreview(QPlainTextEdit* memo, QLabel* image, QWidget* panel, const AnsiString& fileName);

// Fits memo and image to panel again after the panel changed size: the
// image on the left half and the memo on the right while the image is
// shown, else the memo alone.
void PlaceFilePreview(QPlainTextEdit* memo, QLabel* image, QWidget* panel);
