#pragma once
// What the format dialog does, without its widgets: it marks the objects
// of a sheet to format (the selected ones, or all when none is), collects
// the values they share page by page, and applies the values the user set
// in one undo step. A value the marked objects do not share is mixed, and
// a value left mixed (empty) changes nothing when applied.

#include "AnsiString.h"
#include "Canvas.h"

#include <optional>
#include <string>
#include <vector>

class CGuiDoc;
class CPct;
class CPict;
class CSheet;

// One property of the marked objects. Collected, value is what they share
// (none when they differ); applied, none leaves every object's own value.
template <class T>
struct SFormatValue {
    std::optional<T> value;
    bool seen = false;

    void Take(const T& v)
    {
        if (!seen) {
            seen = true;
            value = v;
        } else if (value && !(*value == v)) {
            value.reset();
        }
    }
    SFormatValue& operator=(const T& v)
    {
        seen = true;
        value = v;
        return *this;
    }
};

using SFormatInt = SFormatValue<int>;
using SFormatBool = SFormatValue<bool>;
using SFormatColor = SFormatValue<TColor>;

// Schematic elements: symbols, net labels, dots, grounds and wires.
struct SFormatSchematic {
    SFormatInt width;
    SFormatInt fontsize;
    SFormatBool solid_fill;
    SFormatColor wire;       // "Wire"
    SFormatColor ground;     // "Ground"
    SFormatColor component;  // "Component"
    SFormatColor attributes; // "Attributes"
    SFormatColor fill;       // "Solid fill"
};

// Lines, ovals and rectangles.
struct SFormatDrawings {
    SFormatInt width;
    SFormatInt style;
    SFormatInt arrow;
    SFormatBool solid;
    SFormatColor line;
    SFormatColor background;
};

// Images.
struct SFormatPicture {
    SFormatValue<double> scale;
    SFormatInt width;
    SFormatBool outline;
    SFormatBool pointer;
    SFormatBool pointer_arrow;
    SFormatBool lock;
    SFormatColor line;
};

// Texts and variables lists; the pointer fields belong to texts only, the
// value mode to variables lists only.
struct SFormatText {
    SFormatInt width;
    SFormatInt align;
    SFormatInt value_formula;
    SFormatBool outline;
    SFormatBool pointer;
    SFormatBool pointer_arrow;
    SFormatBool lock;
    SFormatColor text;
    SFormatColor background;
    SFormatColor line;
    // A font chosen for all of them; none keeps each object's own.
    std::optional<ui::FontSpec> font;
};

// The one component's attribute display.
struct SFormatAttributes {
    SFormatInt name_format;
    SFormatInt param_format;
    SFormatInt value_formula;
    SFormatBool subcir;
    SFormatInt params;
};

struct SFormatPages {
    SFormatSchematic schematic;
    SFormatDrawings drawings;
    SFormatPicture picture;
    SFormatText text;
    SFormatText vars;
    SFormatAttributes attributes;
};

class CCirFormat {
public:
    enum EPage { pgAttributes, pgNoAttributes, pgSchematic, pgDrawings, pgPicture, pgText, pgVariables };

    CGuiDoc* m_doc = nullptr;  // not owned
    CSheet* m_sheet = nullptr; // not owned

    // Which kinds are among the marked objects.
    bool m_schematic = false;  // symbols, net labels, dots, grounds, wires
    bool m_wire_color = false; // net labels, dots, wires
    bool m_ground = false;
    bool m_symbol = false;     // symbols, net labels
    bool m_solid = false;      // symbols of fillable components
    bool m_drawings = false;   // lines, ovals, rectangles
    bool m_line = false;
    bool m_rect = false;
    bool m_image = false;
    bool m_text = false;
    bool m_vars = false;
    bool m_any_cmp = false;
    // The one marked object with a component; null when none or several.
    CPct* m_single_cmp = nullptr;

    // What the marked objects share, filled by Collect.
    SFormatPages m_pages;
    // The first text's and the first variables list's font, for the font
    // dialogs to start from.
    ui::FontSpec m_text_font;
    ui::FontSpec m_var_font;

    // With nothing selected every object is marked, else the selected
    // ones; the marked ones are then shown in their own colours while
    // normalColors is set.
    void Mark(bool normalColors);
    void ShowNormalColors(bool normalColors);
    bool NothingSelected() const;
    void Collect();
    // The page to show first.
    EPage FirstPage() const;

    // One undo step with an "edit_pct" record per marked object; then
    // the sheet is marked changed.
    void Apply(const SFormatPages& pages);

    // The parameter list of the attributes page for parameter format f;
    // empty for formats 0 and 5.
    std::vector<AnsiString> ParamItems(int f) const;

    // The texts of the width and font size boxes: empty leaves the value;
    // a width that is no number or below 1 gives 1, and one above 100
    // gives 100; a font size that is no number gives 8, one of 0 or less
    // 100.
    static std::optional<int> ReadWidth(const AnsiString& text);
    static std::optional<int> ReadFontSize(const AnsiString& text);
    // The scale box in percent: empty leaves the scale; otherwise the
    // message for a text that is no finite number ("Scale error") or lies
    // outside 5..500 ("Scale out of range"), with the scale left; else an
    // empty message and the factor.
    static AnsiString ReadScale(const AnsiString& text, std::optional<double>& scale);
    // The scale box's text for a factor.
    static AnsiString ScaleText(double scale);

private:
    void ApplySchematic(CPct* pct, const SFormatSchematic& s);
    void ApplyPict(CPict* pict, const SFormatPages& pages);
    // A text or image whose pointer is switched on with its tip inside the
    // picture gets its tip below the picture.
    void MovePointerTip(CPict* pict);
    bool Fillable(CPct* pct) const;
};
