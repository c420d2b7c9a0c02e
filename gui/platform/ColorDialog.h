#pragma once
// The colour dialog: Qt's own (non-native) colour dialog, application-
// modal, through the modal hook as "TColorDialog".

#include "AnsiString.h"
#include "Types.h"

namespace ui {

// Shows the dialog starting at color, with the 16 custom colours read from
// customColors ("ColorA=BBGGRR,...,ColorP=BBGGRR" as the system's colour
// dialog keeps them; an absent or unreadable entry is white). On OK color
// takes the chosen colour and customColors is written anew with all 16;
// on cancel neither changes. True on OK.
bool EditColor(TColor& color, AnsiString& customColors);

}  // namespace ui
