// The name and value texts shown beside a component's symbol.
#include "GuiDoc.h"

#include "Cmp.h"
#include "ElemSet.h"
#include "FormulaValue.h"
#include "Param.h"

#include <string>

namespace {

// One parameter's shown value. A formula's value is read from its holder:
// the shared row's m_formula_shown belongs to the parameter list's editor.
// formulaOnly tells that the formula replaced the value, so no unit follows.
AnsiString ShownValue(const CParam& param, bool engNotation, int formulaMode, bool& formulaOnly)
{
    // Preset for the early returns; true is set only on the last path, where the caller gets the
    // formula text without its value.
    formulaOnly = false;
    CParam row = param;
    row.m_formula_shown = false;
    AnsiString value = row.GetParamText(engNotation);
    // These kinds keep only what follows the last slash or backslash: "lib/a/b.txt" shows as
    // "b.txt", and a text without a separator stays whole.
    if (param.m_kind >= 8 && param.m_kind <= 11) {
        const size_t slash = value.str().find_last_of("/\\");
        if (slash != std::string::npos)
            value = AnsiString(value.str().substr(slash + 1));
    }
    if (param.m_kind != pkFormula || !param.m_ptr || formulaMode <= 0)
        return value;
    const auto* formula = static_cast<const CFormula*>(param.m_ptr);
    if (!formula->IsFormula())
        return value;
    // A formula "2*R" with value "10" shows as "2*R=10" in mode 2 and as "2*R" in the other
    // positive modes. Only the second sets formulaOnly, so a unit can still follow the first.
    if (formulaMode == 2)
        return formula->m_formula + "=" + value;
    formulaOnly = true;
    return formula->m_formula;
}

AnsiString ModelName(const SElemModel* model)
{
    return AnsiString(model && model->name ? model->name : "");
}

}  // namespace

AnsiString CGuiDoc::GetNameToDisplay(CCmp* cmp, int nameFormat, bool acSource)
{
    if (!cmp)
        return AnsiString();
    AnsiString text;
    // Formats 0 and 1 put a non-empty description on a second line, 2 stops after the name, and 3
    // gives the description alone, without the AC mark.
    switch (nameFormat) {
    case 0:
    case 1:
    case 2:
        text = cmp->m_name;
        if (acSource)
            text += " (AC)";
        if (nameFormat != 2 && !cmp->m_descr.IsEmpty())
            text += "\n" + cmp->m_descr;
        return text;
    case 3:
        return cmp->m_descr;
    default:
        return AnsiString();
    }
}

AnsiString CGuiDoc::GetValueToDisplay(CCmp* cmp, int valueFormat, int mask, int formulaMode)
{
    // Passing false here means that a main_param below -1 yields an empty text instead of the
    // model's name.
    if (valueFormat == 0)
        return GetMainValue(cmp, false, formulaMode);
    if (valueFormat == 5)
        return AnsiString();
    return GetAllValues(cmp, valueFormat, mask, formulaMode);
}

AnsiString CGuiDoc::GetMainValue(CCmp* cmp, bool modelName, int formulaMode)
{
    if (!cmp)
        return AnsiString();
    // Tested before the model and the parameters are looked at, so an encrypted component shows
    // its file name whatever formulaMode asks.
    if (cmp->m_encrypted || cmp->m_encrypt)
        return cmp->m_file_name;
    const SElemModel* model = cmp->GetModel();
    if (model->main_param < 0)
        return model->main_param == -1 || modelName ? ModelName(model) : AnsiString();
    CParam* params = cmp->GetParamsList();
    if (!params)
        return AnsiString();
    // An index past the list's end shows nothing.
    for (int i = 0; i < model->main_param; ++i)
        if (!params[i].m_name)
            return AnsiString();
    // The loop above proved only the rows before this one, so the row itself may still be the
    // null-named end of the list and needs its own test.
    const CParam& param = params[model->main_param];
    if (!param.m_name)
        return AnsiString();
    bool formulaOnly = false;
    return ShownValue(param, m_engNotation, formulaMode, formulaOnly);
}

AnsiString CGuiDoc::GetAllValues(CCmp* cmp, int valueFormat, int mask, int formulaMode)
{
    if (!cmp)
        return AnsiString();
    CParam* params = cmp->GetParamsList();
    if (!params)
        return AnsiString();
    // Bit 0 selects the model name and bit i selects params[i - 1]: mask 5 shows the model name
    // and params[1]. Unsigned keeps the test of bit 31 well defined.
    const auto bits = static_cast<unsigned>(mask);
    AnsiString text;
    bool first = true;
    // The flag, not an empty text, decides on the line break: an unnamed model followed by "10"
    // gives "\r\n10", so the items keep their lines.
    auto add = [&](const AnsiString& item) {
        if (!first)
            text += "\r\n";
        text += item;
        first = false;
    };
    if (bits & 1u)
        add((valueFormat > 2 ? AnsiString("model=") : AnsiString()) + ModelName(cmp->GetModel()));
    for (int i = 1; i < 32 && params[i - 1].m_name; ++i) {
        if (!(bits & (1u << i)))
            continue;
        const CParam& param = params[i - 1];
        bool formulaOnly = false;
        const AnsiString value = ShownValue(param, m_engNotation, formulaMode, formulaOnly);
        const bool unit = m_engNotation && param.m_unit && *param.m_unit && !formulaOnly;
        const AnsiString name = AnsiString(param.m_name) + "=";
        // Formats 1 and 2 drop empty values, while 3 and 4 keep the line as "name=". Only 2 and 4
        // add the unit, as in "10 V" or "R=10 V".
        switch (valueFormat) {
        case 1:
            if (!value.IsEmpty())
                add(value);
            break;
        case 2:
            if (!value.IsEmpty())
                add(unit ? value + " " + param.m_unit : value);
            break;
        case 3:
            add(name + value);
            break;
        case 4:
            add(unit && !value.IsEmpty() ? name + value + " " + param.m_unit : name + value);
            break;
        default:
            break;
        }
    }
    return text;
}
