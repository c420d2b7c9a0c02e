#pragma once
// The clipboard text of a copied trace scale: one element "ZQ9_scale" with
// the scale and mid fields' texts as typed, each only when it holds one.
// Pasted text is outside input: it is parsed whole, and its values go
// through the format page's own checks.

#include "AnsiString.h"

namespace scaleclip {

AnsiString CopyText(const AnsiString& scale, const AnsiString& mid);
// Whether the text looks like a copied scale (the paste command's state).
bool IsScaleText(const AnsiString& text);
// The two texts of a whole "ZQ9_scale" element (empty when absent); false
// for another element or text that does not parse.
bool Parse(const AnsiString& text, AnsiString& scale, AnsiString& mid);

}  // namespace scaleclip
