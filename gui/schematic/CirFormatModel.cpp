/*
 * Marks a sheet's objects, gathers the values they share into one set of pages, and writes an
 * edited set back. Mark must run first, because Collect and Apply look only at objects with
 * m_format_mark; Collect then fills m_pages, the kind flags and m_single_cmp, which FirstPage,
 * ParamItems and Apply use. The static readers turn box texts into optional values, where none
 * means "leave as it is". Apply records each marked object for undo, hands it to ApplySchematic or
 * ApplyPict by its type, and finally writes the attributes of the single component.
 */
#include "CirFormatModel.h"

#include "Cmp.h"
#include "ElemSet.h"
#include "GuiDoc.h"
#include "Param.h"
#include "Pct.h"
#include "Pcts.h"
#include "Pict.h"
#include "Preferences.h"
#include "Sheet.h"
#include "VC.h"
#include "globals.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>

namespace {

template <class T>
void Set(T& member, const SFormatValue<T>& v)
{
    // None stands for a mixed or emptied box, so the object keeps its own value.
    if (v.value)
        member = *v.value;
}

// The whole text as a decimal integer, clamped to the int range.
bool ReadInt(const AnsiString& text, int& out)
{
    // ReadWidth and ReadFontSize turn blank texts away before they call this.
    const std::string& s = text.str();
    if (s.empty())
        return false;
    errno = 0;
    char* end = nullptr;
    // strtoll stops at the long long limits on overflow, so the clamp below still yields the right
    // end: "99999999999" gives INT_MAX.
    const long long v = std::strtoll(s.c_str(), &end, 10);
    // Blanks after the number are accepted, as strtoll already skips those before it: " 12 " reads
    // as 12, while "12a" fails below.
    while (end && (*end == ' ' || *end == '\t'))
        ++end;
    if (end == s.c_str() || !end || *end != '\0')
        return false;
    out = static_cast<int>(std::clamp<long long>(v, INT_MIN, INT_MAX));
    return true;
}

bool IsBlank(const AnsiString& text)
{
    return text.str().find_first_not_of(" \t") == std::string::npos;
}


}  // namespace

// Also true for a sheet without objects.
bool CCirFormat::NothingSelected() const
{
    for (CPct* p : m_sheet->m_pcts->m_list)
        if (p->m_selected)
            return false;
    return true;
}

void CCirFormat::Mark(bool normalColors)
{
    // Settled before ShowNormalColors overwrites m_selected. With normalColors set, the marked
    // objects lose their selection, so a second Mark would find nothing selected and mark the
    // whole sheet.
    const bool all = NothingSelected();
    for (CPct* p : m_sheet->m_pcts->m_list)
        p->m_format_mark = all || p->m_selected;
    ShowNormalColors(normalColors);
}

void CCirFormat::ShowNormalColors(bool normalColors)
{
    // m_selected serves here as a display switch, and m_format_mark remembers which objects are
    // meant. If everything was marked because nothing was selected, passing false leaves every
    // object selected.
    for (CPct* p : m_sheet->m_pcts->m_list)
        if (p->m_format_mark)
            p->m_selected = !normalColors;
}

bool CCirFormat::Fillable(CPct* pct) const
{
    // Collect and ApplySchematic share this test, so the fill values are gathered from and written
    // to the same objects.
    return pct->GetPctType() == PCT_CMP && pct->m_cmp && pct->m_cmp->m_fillable;
}

void CCirFormat::Collect()
{
    // Everything is reset first, so Collect can run again after the marks or the objects change.
    m_schematic = m_wire_color = m_ground = m_symbol = m_solid = false;
    m_drawings = m_line = m_rect = m_image = m_text = m_vars = false;
    m_any_cmp = false;
    m_single_cmp = nullptr;
    m_pages = SFormatPages{};
    m_text_font = CirPictFont;
    m_var_font = CirPictFont;
    int cmps = 0;
    for (CPct* p : m_sheet->m_pcts->m_list) {
        if (!p->m_format_mark)
            continue;
        const int type = p->GetPctType();
        // Counts every marked object that has a component, whatever its type. m_single_cmp holds
        // the first one for now and is dropped after the loop if others followed.
        if (p->m_cmp) {
            m_any_cmp = true;
            if (++cmps == 1)
                m_single_cmp = p;
        }
        SFormatSchematic& s = m_pages.schematic;
        // The range test relies on the schematic types lying next to each other between PCT_CMP
        // and PCT_WIRE; Apply uses the same range.
        if (type >= PCT_CMP && type <= PCT_WIRE) {
            m_schematic = true;
            // Take keeps a value only while all agree: widths 1, 1, 2 end as none, and a further 1
            // does not bring it back, because seen stays set.
            s.width.Take(p->m_width);
        }
        if (type == PCT_LABEL || type == PCT_DOT || type == PCT_WIRE) {
            m_wire_color = true;
            s.wire.Take(p->m_line_color);
        }
        if (type == PCT_GND) {
            m_ground = true;
            s.ground.Take(p->m_ground_color);
        }
        // A net label counts both here and among the wire colours above, since it has a line
        // colour as well as symbol and text colours.
        if (type == PCT_CMP || type == PCT_LABEL) {
            m_symbol = true;
            s.component.Take(p->m_elem_color);
            s.attributes.Take(p->m_font_color);
            s.fontsize.Take(p->m_fontsize);
        }
        if (Fillable(p)) {
            m_solid = true;
            s.solid_fill.Take(p->m_solid_fill);
            s.fill.Take(p->m_fill_color);
        }
        if (!p->IsPict())
            continue;
        // The cast is valid only because IsPict has just been checked.
        auto* pict = static_cast<CPict*>(p);
        // An object without a font counts with the default colour, the same one ApplyPict gives it
        // when it creates the font.
        const TColor fontColor = pict->m_font ? pict->m_font->color : CirPictFont.color;
        switch (type) {
        case PCT_PICT_LINE:
        case PCT_PICT_OVAL:
        case PCT_PICT_RECT: {
            SFormatDrawings& d = m_pages.drawings;
            m_drawings = true;
            d.width.Take(pict->m_pict_width);
            d.style.Take(pict->m_style);
            d.line.Take(pict->m_pict_color);
            if (type == PCT_PICT_LINE) {
                m_line = true;
                d.arrow.Take(pict->m_arrow);
            }
            if (type == PCT_PICT_RECT) {
                m_rect = true;
                d.background.Take(pict->m_bck_color);
                d.solid.Take(pict->m_solid);
            }
            break;
        }
        case PCT_PICT_IMAGE: {
            SFormatPicture& i = m_pages.picture;
            m_image = true;
            i.width.Take(pict->m_pict_width);
            i.scale.Take(pict->m_scale);
            i.outline.Take(pict->m_outline);
            i.pointer.Take(pict->m_pointer);
            i.pointer_arrow.Take(pict->m_pointer_arrow);
            i.lock.Take(pict->m_lock);
            i.line.Take(pict->m_pict_color);
            break;
        }
        case PCT_PICT_TEXT: {
            SFormatText& t = m_pages.text;
            // Tested before m_text is set, so only the first marked text can supply the font. If
            // that one has none, CirPictFont stays, even when later texts have fonts.
            if (!m_text && pict->m_font)
                m_text_font = *pict->m_font;
            m_text = true;
            t.width.Take(pict->m_pict_width);
            t.background.Take(pict->m_bck_color);
            t.text.Take(fontColor);
            t.align.Take(pict->m_align);
            t.outline.Take(pict->m_outline);
            t.pointer.Take(pict->m_pointer);
            t.pointer_arrow.Take(pict->m_pointer_arrow);
            t.lock.Take(pict->m_lock);
            t.line.Take(pict->m_pict_color);
            break;
        }
        case PCT_PICT_VARS: {
            SFormatText& v = m_pages.vars;
            // The same rule as for texts: the first variables list decides, or the default
            // remains.
            if (!m_vars && pict->m_font)
                m_var_font = *pict->m_font;
            m_vars = true;
            v.line.Take(pict->m_pict_color);
            v.background.Take(pict->m_bck_color);
            v.text.Take(fontColor);
            v.value_formula.Take(pict->m_value_formula);
            v.width.Take(pict->m_pict_width);
            v.outline.Take(pict->m_outline);
            break;
        }
        default:
            break;
        }
    }
    // Two or more components leave no single one, and the attributes page then stays without
    // values.
    if (cmps != 1)
        m_single_cmp = nullptr;
    // One object has nothing to be mixed with, so its values are assigned directly instead of
    // going through Take.
    if (m_single_cmp) {
        SFormatAttributes& a = m_pages.attributes;
        a.name_format = m_single_cmp->m_name_format;
        a.param_format = m_single_cmp->m_param_format;
        a.value_formula = m_single_cmp->m_value_formula;
        a.subcir = m_single_cmp->m_subcir;
        a.params = m_single_cmp->m_params;
    }
}

CCirFormat::EPage CCirFormat::FirstPage() const
{
    // The order is the priority for mixed selections: a single component wins over everything,
    // even if wires or pictures are marked too. With nothing marked the result is the schematic
    // page.
    if (m_single_cmp)
        return pgAttributes;
    if (m_schematic)
        return pgSchematic;
    if (m_drawings)
        return pgDrawings;
    if (m_text)
        return pgText;
    if (m_vars)
        return pgVariables;
    if (m_image)
        return pgPicture;
    return pgSchematic;
}

std::vector<AnsiString> CCirFormat::ParamItems(int f) const
{
    std::vector<AnsiString> items;
    // Formats 1 to 4 give the value, the value with unit, name=value, and name=value with unit. A
    // parameter R of 10 with unit Ohm gives "10", "10 Ohm", "R=10" and "R=10 Ohm".
    if (!m_single_cmp || !m_single_cmp->m_cmp || f < 1 || f > 4)
        return items;
    CCmp* cmp = m_single_cmp->m_cmp;
    const SElemModel* model = cmp->GetModel();
    const AnsiString modelName(model && model->name ? model->name : "");
    // The model is item 0, also when its name is empty, so the positions of the parameters do not
    // shift.
    items.push_back(f > 2 ? AnsiString("model=") + modelName : modelName);
    CParam* params = cmp->GetParamsList();
    if (!params)
        return items;
    const bool eng = m_doc ? m_doc->m_engNotation : true;
    // The mask has a bit per item, the model's included.
    for (int i = 0; i < 31 && params[i].m_name; ++i) {
        // Parameter i becomes item i + 1; with i ending at 30 the list never exceeds 32 items.
        const CParam& param = params[i];
        const AnsiString v = param.GetParamText(eng);
        const AnsiString n(param.m_name);
        const bool unit = param.m_unit && *param.m_unit;
        switch (f) {
        case 1:
            // Without a value the name in angle brackets keeps the item recognisable, as formats 1
            // and 2 show no name otherwise.
            items.push_back(v.IsEmpty() ? "<" + n + ">" : v);
            break;
        case 2:
            items.push_back(v.IsEmpty() ? "<" + n + ">" : unit ? v + " " + param.m_unit : v);
            break;
        case 3:
            items.push_back(n + "=" + v);
            break;
        default:
            // The unit follows only a present value; an empty one gives "R=" with no unit left
            // dangling.
            items.push_back(!v.IsEmpty() && unit ? n + "=" + v + " " + param.m_unit : n + "=" + v);
            break;
        }
    }
    return items;
}

std::optional<int> CCirFormat::ReadWidth(const AnsiString& text)
{
    // Blank is told apart from a bad number: none leaves the widths alone, whereas "abc" sets them
    // all to 1.
    if (IsBlank(text))
        return std::nullopt;
    int v = 0;
    if (!ReadInt(text, v))
        return 1;
    return std::clamp(v, 1, 100);
}

std::optional<int> CCirFormat::ReadFontSize(const AnsiString& text)
{
    if (IsBlank(text))
        return std::nullopt;
    int v = 0;
    if (!ReadInt(text, v))
        return 8;
    // Large sizes pass unchanged; the int range kept by ReadInt is the only upper limit.
    return v <= 0 ? 100 : v;
}

AnsiString CCirFormat::ReadScale(const AnsiString& text, std::optional<double>& scale)
{
    // Reset first, so the error returns leave no factor behind. A blank text and an error both
    // give none, and only the message tells them apart.
    scale.reset();
    if (IsBlank(text))
        return AnsiString();
    double v = 0;
    // The finite test has to precede the range test, because a NaN would pass both comparisons
    // below.
    if (!indig(text, v) || !IsGood(v))
        return "Scale error";
    if (v < 5 || v > 500)
        return "Scale out of range";
    // Percent to factor: 150 becomes 1.5.
    scale = v * 0.01;
    return AnsiString();
}

AnsiString CCirFormat::ScaleText(double scale)
{
    // The reverse of ReadScale's conversion: a factor of 0.25 is shown as 25 percent.
    return sprintf3(scale * 100, 3);
}

void CCirFormat::ApplySchematic(CPct* p, const SFormatSchematic& s)
{
    const int type = p->GetPctType();
    Set(p->m_width, s.width);
    switch (type) {
    case PCT_CMP:
        Set(p->m_fontsize, s.fontsize);
        Set(p->m_elem_color, s.component);
        Set(p->m_font_color, s.attributes);
        if (Fillable(p)) {
            Set(p->m_solid_fill, s.solid_fill);
            Set(p->m_fill_color, s.fill);
        }
        // Worked out from the object's resulting colours and not from s, so colours left mixed
        // count too. The fill colour matters only where the component can be filled.
        p->m_normal_colors = p->m_elem_color == CirElemColor && p->m_font_color == CirFont.color &&
                             (!Fillable(p) || p->m_fill_color == CirSolidFillColor);
        break;
    case PCT_LABEL:
        Set(p->m_fontsize, s.fontsize);
        Set(p->m_line_color, s.wire);
        Set(p->m_elem_color, s.component);
        Set(p->m_font_color, s.attributes);
        p->m_normal_colors = p->m_line_color == CirWireColor && p->m_elem_color == CirElemColor &&
                             p->m_font_color == CirFont.color;
        break;
    case PCT_DOT:
    case PCT_WIRE:
        Set(p->m_line_color, s.wire);
        p->m_normal_colors = p->m_line_color == CirWireColor;
        break;
    case PCT_GND:
        Set(p->m_ground_color, s.ground);
        p->m_normal_colors = p->m_ground_color == CirGroundColor;
        break;
    default:
        break;
    }
    // Holds for every schematic type, and is renewed even when the width was left alone.
    p->m_default_width = p->m_width == CirWireWidth;
}

void CCirFormat::MovePointerTip(CPict* pict)
{
    // Without a view the tip stays where it is.
    if (m_sheet->m_vc)
        pict->PlacePointerTip(*m_sheet->m_vc);
}

void CCirFormat::ApplyPict(CPict* pict, const SFormatPages& pages)
{
    // Shared by texts and variables lists. With pointer set it applies the alignment, pointer
    // arrow and lock; without it, the value mode, which only variables lists have.
    auto textLike = [pict](const SFormatText& t, bool pointer) {
        Set(pict->m_pict_width, t.width);
        if (t.font) {
            if (!pict->m_font)
                pict->m_font = std::make_unique<ui::FontSpec>(CirPictFont);
            // The chosen font replaces everything but the colour. The colour travels separately in
            // t.text, and when that is mixed each object must keep its own.
            const TColor color = pict->m_font->color;
            *pict->m_font = *t.font;
            pict->m_font->color = color;
        }
        if (pointer)
            Set(pict->m_align, t.align);
        else
            Set(pict->m_value_formula, t.value_formula);
        Set(pict->m_outline, t.outline);
        if (pointer) {
            Set(pict->m_pointer_arrow, t.pointer_arrow);
            Set(pict->m_lock, t.lock);
        }
        Set(pict->m_pict_color, t.line);
        Set(pict->m_bck_color, t.background);
        // Needed even when no font was chosen, because the colour is written and compared through
        // m_font just below.
        if (!pict->m_font)
            pict->m_font = std::make_unique<ui::FontSpec>(CirPictFont);
        Set(pict->m_font->color, t.text);
        pict->m_normal_colors = pict->m_font->color == CirPictFont.color && pict->m_bck_color == CirPictBckColor &&
                                pict->m_pict_color == CirPictLineColor;
    };
    // Read before the switch changes m_pointer, so that the end of the method can see a pointer
    // being turned on.
    const bool pointerWas = pict->m_pointer;
    switch (pict->GetPctType()) {
    case PCT_PICT_VARS:
        textLike(pages.vars, false);
        break;
    case PCT_PICT_TEXT:
        // Set here because textLike leaves m_pointer alone.
        Set(pict->m_pointer, pages.text.pointer);
        textLike(pages.text, true);
        break;
    case PCT_PICT_IMAGE: {
        const SFormatPicture& i = pages.picture;
        Set(pict->m_scale, i.scale);
        Set(pict->m_pict_width, i.width);
        Set(pict->m_outline, i.outline);
        Set(pict->m_pointer, i.pointer);
        Set(pict->m_pointer_arrow, i.pointer_arrow);
        Set(pict->m_lock, i.lock);
        Set(pict->m_pict_color, i.line);
        pict->m_normal_colors = pict->m_pict_color == CirPictLineColor;
        break;
    }
    case PCT_PICT_LINE:
    case PCT_PICT_OVAL:
    case PCT_PICT_RECT: {
        const SFormatDrawings& d = pages.drawings;
        if (pict->GetPctType() == PCT_PICT_LINE)
            Set(pict->m_arrow, d.arrow);
        Set(pict->m_pict_width, d.width);
        Set(pict->m_style, d.style);
        Set(pict->m_pict_color, d.line);
        bool solidBack = false;
        if (pict->GetPctType() == PCT_PICT_RECT) {
            // The solid flag goes first: the background is taken only by rectangles that end up
            // solid. A hollow one keeps its stored colour, which then does not count against
            // m_normal_colors.
            Set(pict->m_solid, d.solid);
            if (pict->m_solid)
                Set(pict->m_bck_color, d.background);
            solidBack = pict->m_solid;
        }
        pict->m_normal_colors = pict->m_pict_color == CirPictLineColor && (!solidBack || pict->m_bck_color == CirPictBckColor);
        break;
    }
    default:
        break;
    }
    const int type = pict->GetPctType();
    // Only a change from off to on places the tip; a pointer that was already on keeps its tip.
    if ((type == PCT_PICT_TEXT || type == PCT_PICT_IMAGE) && !pointerWas && pict->m_pointer)
        MovePointerTip(pict);
}

void CCirFormat::Apply(const SFormatPages& pages)
{
    m_doc->StartUndo();
    bool vars = false;
    for (CPct* p : m_sheet->m_pcts->m_list) {
        if (!p->m_format_mark)
            continue;
        // The record has to be added while the object still holds its old values, before the calls
        // below overwrite them.
        m_doc->AddUndo("edit_pct", p, m_sheet);
        const int type = p->GetPctType();
        if (type >= PCT_CMP && type <= PCT_WIRE)
            ApplySchematic(p, pages.schematic);
        else if (p->IsPict())
            ApplyPict(static_cast<CPict*>(p), pages);
        vars = vars || type == PCT_PICT_VARS;
    }
    // Called once after the loop, however many variables lists were changed.
    if (vars)
        m_doc->UpdatePictVars();
    // m_single_cmp comes from the last Collect, so the marks must not have changed since. Being
    // marked, the object already got its undo record in the loop.
    if (m_single_cmp) {
        const SFormatAttributes& a = pages.attributes;
        Set(m_single_cmp->m_name_format, a.name_format);
        Set(m_single_cmp->m_param_format, a.param_format);
        Set(m_single_cmp->m_value_formula, a.value_formula);
        Set(m_single_cmp->m_subcir, a.subcir);
        Set(m_single_cmp->m_params, a.params);
    }
    m_sheet->SheetIsModified(false);
}
