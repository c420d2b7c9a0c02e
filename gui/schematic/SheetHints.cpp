// What the status line, the mouse pointer and the hover tip say a click
// would do.

#include "SheetHints.h"

#include "CirView.h"
#include "Sheet.h"

#include "Cmp.h"
#include "Cmps.h"
#include "Curs.h"
#include "Element.h"
#include "ElemSet.h"
#include "GuiDoc.h"
#include "PaintBox.h"
#include "Pct.h"
#include "Pcts.h"
#include "Preferences.h"
#include "QtText.h"
#include "VC.h"

#include <QPoint>
#include <QTextDocument>
#include <QToolTip>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// Tool modes of the cursor.
constexpr int kSelectMode = 0;
constexpr int kWireMode = 1;
constexpr int kScrollMode = 2;
// The three picture tools must stay consecutive and in this order, because PictureHint turns the
// mode into a table index by subtracting kLineMode.
constexpr int kLineMode = 3;
constexpr int kRectMode = 4;
constexpr int kOvalMode = 5;

// Limits of the hover tip: lines kept, and characters, not bytes, kept of each line.
constexpr int kTipLines = 20;
constexpr size_t kTipWidth = 50;

SHint Hint(int cursor, const char* text, ETip tip = ETip::Keep)
{
    return {text, cursor, tip};
}

// Valid for the line, rectangle and oval modes alone; another mode would index outside the table.
SHint PictureHint(const SHintState& s)
{
    struct Texts {
        int cursor;
        const char* texts[4];  // drawing, drawing with Ctrl, idle, idle with Ctrl
    };
    static const Texts kTexts[] = {
        {curPictLine,
         {"Draw line", "Draw line, 45 degrees and right angle only", "Click and move to draw line",
          "Click and move to draw line, 45 degrees and right angle only"}},
        {curPictRect,
         {"Draw rectangle", "Draw square", "Click and move to draw rectangle", "Click and move to draw square"}},
        {curPictOval,
         {"Draw ellipse", "Draw circle", "Click and move to draw ellipse", "Click and move to draw circle"}},
    };
    const Texts& t = kTexts[s.cursMode - kLineMode];
    // Stays null when the mouse is doing something other than drawing or idling, and
    // UpdateMouseStatus then leaves the status line as it is.
    const char* text = nullptr;
    if (s.mouseMode == 6)
        text = t.texts[s.ctrl ? 1 : 0];
    else if (s.mouseMode == 0)
        text = t.texts[s.ctrl ? 3 : 2];
    return Hint(t.cursor, text, s.mouseMode != 0 ? ETip::Hide : ETip::Keep);
}

// The tests run from strongest to weakest: a selection frame decides before a dragged point, and
// that before rubber bands. The tip field is left at its default, because MouseHint overwrites it.
SHint DragHint(const SHintState& s)
{
    const bool c = s.ctrl;
    if (s.frame) {
        if (s.rubber)
            return Hint(c ? curGrabRectRbPlus : curGrabRectRb,
                        c ? "Copy selection with rubber bands" : "Move selection with rubber bands");
        return Hint(c ? curGrabRectPlus : curGrabRect, c ? "Copy selection" : "Move selection");
    }
    if (s.pointDrag)
        return Hint(c ? curPointPlus : curPoint, c ? "Copy selection" : "Move selected point");
    if (s.rubber)
        return Hint(c ? curGrabRbPlus : curGrabRb,
                    c ? "Copy selection with rubber bands" : "Move selection with rubber bands");
    return Hint(c ? curGrabPlus : curGrab, c ? "Copy selection" : "Move selection");
}

// What a press would do with the mouse idle in select mode. The order is the frame, then selected
// text, then a line's handle, then the object under the mouse, and it matches the order in which
// UpdateMouseStatus looks for them.
SHint IdleSelectHint(const SHintState& s)
{
    const bool c = s.ctrl, sh = s.shift;
    if (s.frame && s.inFrame) {
        if (sh)
            return Hint(c ? curHandRectRbPlus : curHandRectRb,
                        c ? "Click and drag to copy selection with rubber bands"
                          : "Click and drag to move selection with rubber bands");
        return Hint(c ? curHandRectPlus : curHandRect,
                    c ? "Click and drag to copy selection" : "Click and drag to move selection");
    }
    // With two or more objects selected a drag moves the whole selection, so the text gets no hint
    // of its own.
    if (s.onSelectedText && s.selected < 2)
        return Hint(curHandText, "Click and drag to move text");
    if (s.handle != 0) {
        if (sh)
            return Hint(c ? curPointPlus : curPoint,
                        c ? "Click and drag to copy the point with rubber bands"
                          : "Click and drag to move the point with rubber bands");
        return Hint(c ? curPointPlus : curPoint,
                    c ? "Click and drag to copy the point" : "Click and drag to move the point");
    }
    // Ctrl adds to a selection only when there is one.
    const bool adding = c && s.selected >= 1;
    switch (s.under) {
    case EUnderMouse::Nothing:
        if (sh)
            return Hint(curHand, "Click and drag to scroll schematic", ETip::Hide);
        if (c)
            return Hint(curArrowPlus,
                        s.selected < 1 ? "Click to start selection" : "Click and move to add to selection",
                        ETip::Hide);
        return Hint(curArrow, "Click to start selection", ETip::Hide);
    case EUnderMouse::Unselected:
        if (sh)
            return Hint(adding ? curShowRbPlus : curShowRb,
                        adding ? "Click to add to selection with rubber bands"
                               : "Click to start selection with rubber bands",
                        ETip::Offer);
        return Hint(adding ? curShowPlus : curShow, adding ? "Click to add to selection" : "Click to select",
                    ETip::Offer);
    case EUnderMouse::Selected:
        if (sh)
            return Hint(c ? curHandRbPlus : curHandRb,
                        c ? "Click and drag to copy with rubber bands" : "Click and drag to move with rubber bands",
                        ETip::Offer);
        return Hint(c ? curHandPlus : curHand,
                    c ? "Click and drag to copy selection" : "Click and drag to move selection", ETip::Offer);
    }
    return {};
}

// The lines of a text broken at LF, a CR before it dropped; a break at
// the very end starts no line of its own.
std::vector<std::string> HintLines(const std::string& text)
{
    // For "a\r\n\nb\n" this gives "a", "" and "b": the empty line in the middle is kept, the final
    // break adds nothing.
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        std::string line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines.push_back(std::move(line));
        // After a last line without a break, end is the text's size, so start lands one past it
        // and the loop ends.
        start = end + 1;
    }
    return lines;
}

// The byte length of the first n characters of UTF-8 text, so that a cut
// never splits a character.
size_t Utf8Prefix(const std::string& s, size_t n)
{
    size_t chars = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        // Bytes of the form 10xxxxxx continue a character and are not counted. In "aéb" with n 2,
        // the é takes bytes 1 and 2, so the cut is found at the b, byte 3.
        if ((static_cast<unsigned char>(s[i]) & 0xC0u) == 0x80u)
            continue;
        if (chars == n)
            return i;
        ++chars;
    }
    // Reached when the text has n characters or fewer, so a result below the size tells the caller
    // that something was cut.
    return s.size();
}

}  // namespace

// Works from the state alone and touches nothing, so the same state gives the same hint. The tool
// mode is settled first, then a gesture under way, and last the idle mouse.
SHint MouseHint(const SHintState& s)
{
    const ETip leave = s.mouseMode != 0 ? ETip::Hide : ETip::Keep;
    // Tested before the tool mode, since scrolling shows the same hint with each of the tools.
    if (s.mouseMode == 20)
        return Hint(curGrab, "Scroll schematic", ETip::Hide);
    switch (s.cursMode) {
    case kScrollMode:
        if (s.mouseMode == 0)
            return Hint(curHand, "Click and drag to scroll schematic");
        return Hint(curNone, nullptr, leave);
    case kLineMode:
    case kRectMode:
    case kOvalMode:
        return PictureHint(s);
    case kSelectMode:
    case kWireMode:
        break;
    default:
        return Hint(curNone, nullptr, leave);
    }
    switch (s.mouseMode) {
    case 0:
        break;
    case 1:
        return Hint(curGrab, "Move component", ETip::Hide);
    case 2:
        return Hint(curGrabText, "Move text", ETip::Hide);
    case 3:
        return Hint(curDraw, s.ctrl ? "Draw diagonal wire" : "Draw wire", ETip::Hide);
    case 4:
    case 5:
    case 7: {
        // DragHint picks pointer and text; hiding the tip is added here for the three gestures at
        // once.
        SHint h = DragHint(s);
        h.tip = ETip::Hide;
        return h;
    }
    case 21:
        return Hint(curArrow, "Move to select", ETip::Hide);
    default:
        return Hint(curNone, nullptr, ETip::Hide);
    }
    // A held element comes before the wire tool: while it hangs on the cursor, a click moves it
    // and draws no wire.
    if (s.placing)
        return Hint(s.onPlaced ? curHand : curArrow,
                    "Click to move component here, 'Enter' - place component, 'Esc' - cancel");
    if (s.cursMode == kWireMode)
        return Hint(curDraw, s.ctrl ? "Click and move to draw diagonal wire" : "Click and move to draw wire");
    return IdleSelectHint(s);
}

AnsiString HoverTipText(const AnsiString& fullName, const AnsiString& typeDescr, const AnsiString& values)
{
    // Joined before the split, so that names, descriptions and values which hold line breaks
    // themselves count towards the limit.
    const std::string all = std::string(fullName.c_str()) + "\ntype=" + typeDescr.c_str() + "\n" + values.c_str();
    const std::vector<std::string> lines = HintLines(all);
    std::string tip;
    // Of 25 lines the first 20 are kept and a line of dots follows; exactly 20 lines get no dots.
    // A line of 50 characters stays whole, one of 51 is cut to 50 and marked.
    const size_t kept = std::min(lines.size(), static_cast<size_t>(kTipLines));
    for (size_t i = 0; i < kept; ++i) {
        if (i > 0)
            tip += '\n';
        const size_t cut = Utf8Prefix(lines[i], kTipWidth);
        tip += lines[i].substr(0, cut);
        if (cut < lines[i].size())
            tip += "...";
    }
    if (lines.size() > kept)
        tip += "\n...";
    return AnsiString(tip.c_str());
}

// Takes stock of the tool, the gesture, the keys and what lies under the mouse, asks MouseHint,
// and carries out the answer on the status line, the pointer and the tip. What it finds is also
// left in the members for mouse position, handle, text and hit object.
void CSheet::UpdateMouseStatus(TPoint mouse)
{
    SHintState s;
    s.cursMode = m_curs->m_mode;
    s.mouseMode = m_mouseMode;
    s.rubber = m_rubberDrag;
    s.pointDrag = m_pointDrag;
    s.frame = m_curs->m_keep_sel_frame;
    s.ctrl = m_ctrl;
    s.shift = m_shift;

    const bool editing = s.cursMode == kSelectMode || s.cursMode == kWireMode;
    // While a component is moved or the sheet scrolled, the positions and hits found earlier are
    // kept.
    if (editing && s.mouseMode != 1 && s.mouseMode != 20) {
        m_mouseGrid = m_vc->ScreenToGrid(mouse);
        m_mousePct = m_vc->ScreenToPct(mouse);
        m_handleKind = 0;
        m_hitObject = -1;
    }
    if (editing && s.mouseMode == 0) {
        // Reset for the idle mouse alone, so that during a gesture the text found before it began
        // stays known.
        m_textHit = -1;
        s.placing = m_curs->m_elem != nullptr;
        if (s.placing) {
            s.onPlaced = m_curs->m_elem->IsBody(m_mouseGrid);
        } else if (s.cursMode == kSelectMode) {
            // The corners may lie in either order, so both axes are compared through min and max.
            const TPoint a = m_curs->m_sel_p0, b = m_curs->m_sel_p1, g = m_mouseGrid;
            s.inFrame = g.x >= std::min(a.x, b.x) && g.x <= std::max(a.x, b.x) && g.y >= std::min(a.y, b.y) &&
                        g.y <= std::max(a.y, b.y);
            // Inside a visible frame a drag takes the whole selection, so the objects below need
            // not be searched.
            if (!(s.frame && s.inFrame)) {
                s.selected = m_pcts->GetSelectedCount();
                m_textHit = m_pcts->GetTextRect(mouse, &m_textPart, nullptr, false);
                const CPct* text = GetPct(m_textHit);
                s.onSelectedText = text && text->m_selected;
                // A selected text with fewer than two objects selected settles the hint by itself,
                // and handle and hit object stay at their reset values.
                if (!s.onSelectedText || s.selected >= 2) {
                    if (s.onSelectedText)
                        m_hitObject = m_textHit;
                    m_handleKind = m_pcts->IsLinePoint(m_mousePct);
                    s.handle = m_handleKind;
                    // A line's handle wins over the object beneath it, and a selected text already
                    // taken as the hit is not searched for again.
                    if (m_handleKind == 0 && m_hitObject < 0)
                        m_hitObject = m_pcts->GetPctWithPoint(m_vc, m_mouseGrid, m_mousePct);
                    const CPct* hit = GetPct(m_hitObject);
                    s.under = !hit ? EUnderMouse::Nothing
                                   : (hit->m_selected ? EUnderMouse::Selected : EUnderMouse::Unselected);
                }
            }
        }
    }

    const SHint h = MouseHint(s);
    // A hint without text or with curNone leaves the status line or the pointer as it was;
    // likewise ETip::Keep neither shows nor hides a tip.
    if (h.text && m_doc)
        m_doc->OutCirStatus(h.text, false);
    if (h.cursor != curNone)
        SetMousePointer(h.cursor);
    if (h.tip == ETip::Hide)
        HideHoverTip();
    else if (h.tip == ETip::Offer)
        OfferHoverTip(mouse, m_hitObject);
}

void CSheet::OfferHoverTip(TPoint mouse, int index)
{
    // The index check keeps the tip from being shown anew at every mouse move over the same
    // object. With Ctrl or Shift down no tip is offered.
    if (!CirHints || m_ctrl || m_shift || index == m_hintObject)
        return;
    const CPct* p = GetPct(index);
    // With nothing under the mouse the index is -1 and ends here, as does an object whose id is
    // below 1 and so names no component.
    if (!p || p->m_id < 1 || !m_cmps || !m_doc)
        return;
    CCmp* cmp = m_cmps->GetCmp(p->m_id);
    CCirView* win = m_doc->CirView();
    if (!cmp || !win || !win->CirPaintBox())
        return;
    const AnsiString tip = HoverTipText(cmp->GetFullName(), cmp->m_type ? cmp->m_type->descr : "",
                                        m_doc->GetAllValues(cmp, 3, -1, 0));
    // Names and values come from files: never read as markup.
    QToolTip::showText(win->CirPaintBox()->mapToGlobal(QPoint(mouse.x, mouse.y)),
                       Qt::convertFromPlainText(ui::toQ(tip), Qt::WhiteSpacePre), win->CirPaintBox(), QRect(),
                       kHoverTipMs);
    // Noted only after the tip is really shown, so an offer that fell through above can be
    // repeated on the next move.
    m_hintObject = index;
}

void CSheet::HideHoverTip()
{
    if (m_hintObject < 0)
        return;
    QToolTip::hideText();
    // Forgetting the object lets the same one show its tip again when the mouse returns to it.
    m_hintObject = -1;
}
