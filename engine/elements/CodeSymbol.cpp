/*
 * Produces the drawing programs for components with user-defined pins. BuildCodeSymbol turns the
 * box size and pin list into one picture and, for a triggered component, adds two view pictures
 * with the edge mark. It reads m_w, m_h and m_pins, so these must be set before the call.
 * SetDefaultCodeShape fills in the layout fields only and builds no picture.
 */
#include "CodeSymbol.h"

#include "Cmp.h"
#include "CustomElemType.h"
#include "PictProgram.h"

#include <vector>

void SetDefaultCodeShape(CCustomElemType& custom)
{
    custom.m_w = 2;
    custom.m_h = 3;
    custom.m_left[0] = 7;
    custom.m_right[0] = 7;
    custom.m_inputs = "x1,x2,x3";
    custom.m_outputs = "y1,y2,y3";
    custom.m_vars = AnsiString();
    custom.m_default_names = true;
}

// Written out by hand for the 2 x 3 box, so it must change along with SetDefaultCodeShape or
// BuildCodeSymbol.
const int default_code_symbol[] = {pcFill, 16, -16, 80, 80, pcMove, 16, -16, pcLine, 80, -16, pcLine, 80, 80,
                                   pcLine, 16, 80, pcLine, 16, -16, pcMove, 0, 0, pcLine, 16, 0,
                                   pcMove, 0, 32, pcLine, 16, 32, pcMove, 0, 64, pcLine, 16, 64,
                                   pcMove, 96, 0, pcLine, 80, 0, pcMove, 96, 32, pcLine, 80, 32,
                                   pcMove, 96, 64, pcLine, 80, 64, pcEnd};

void BuildCodeSymbol(CCustomElemType& custom, bool triggered)
{
    const int w = custom.m_w, h = custom.m_h;
    const std::vector<CPin>& pins = custom.m_pins;
    // The trigger is the last pin and is recognised by address in the loop below, so the pin list
    // must not be altered while the symbol is built.
    const CPin* trigger = triggered && !pins.empty() ? &pins.back() : nullptr;
    // For a 2 x 3 box the right edge is 32 * 2 + 16 = 80 and the bottom 32 * 3 - 16 = 80.
    const int bottom = 32 * h - 16;
    std::vector<int> p = {pcFill, 16, -16, 32 * w + 16, bottom, pcMove, 16, -16, pcLine, 32 * w + 16, -16,
                          pcLine, 32 * w + 16, bottom};
    if (trigger) {
        const int x = 32 * trigger->m_pos.x;
        // The bottom edge is drawn from right to left and leaves a gap 6 units wide around the
        // trigger's x.
        p.insert(p.end(), {pcLine, x + 3, bottom, pcMove, x - 3, bottom});
    }
    p.insert(p.end(), {pcLine, 16, bottom, pcLine, 16, -16});
    for (const CPin& pin : pins) {
        const int x = pin.m_pos.x, y = pin.m_pos.y;
        if (&pin == trigger) {
            p.insert(p.end(), {pcMove, 32 * x, 32 * y, pcLine, 32 * x, 32 * y - 10});
            continue;
        }
        const int d = pin.m_dir >= 0 && pin.m_dir < 4 ? pin.m_dir : 0;
        // A lead is half a grid unit long: a pin at x = 0 with a direction step of 1 ends at 16 *
        // (0 + 1) = 16, the box's left edge.
        p.insert(p.end(), {pcMove, 32 * x, 32 * y, pcLine, 16 * (2 * x + CCmp::cmp_dirx[d]), 16 * (2 * y + CCmp::cmp_diry[d])});
    }
    p.push_back(pcEnd);
    custom.SetPicture(std::move(p));
    if (!trigger)
        return;
    const int x = 32 * trigger->m_pos.x, y = 32 * trigger->m_pos.y;
    // The triangle points up, with its tip at y - 20; view 1 turns it over, with the tip at y -
    // 10.
    custom.SetViewPicture(0, {pcMove, x, y - 20, pcLine, x + 6, y - 10, pcLine, x - 6, y - 10, pcLine, x, y - 20,
                                 pcEnd});
    custom.SetViewPicture(1, {pcMove, x, y - 10, pcLine, x + 6, y - 20, pcLine, x - 6, y - 20, pcLine, x, y - 10,
                                 pcEnd});
}
