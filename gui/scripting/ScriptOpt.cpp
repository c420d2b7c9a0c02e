/*
 * Works on the texts of the optimization rows without touching any widget. StepOptValue parses
 * value and step, moves the value and formats it again, and hands errors back as text for the
 * caller to show. The remaining functions tidy the rows, bound their count and word the page's
 * hint.
 */
#include "ScriptOpt.h"

#include "globals.h"

#include <algorithm>

EOptStep StepOptValue(int row, bool plus, const AnsiString& valueText, const AnsiString& stepText,
                      AnsiString& value, AnsiString& message)
{
    const AnsiString v = valueText.Trim();
    if (v.IsEmpty())
        return EOptStep::Unchanged;
    double x = 0;
    if (!indig(v, x)) {
        message = "Value " + AnsiString(row + 1) + " = " + v + "\n" + m_global_errstr;
        return EOptStep::Failed;
    }
    const AnsiString s = stepText.Trim();
    if (s.IsEmpty())
        return EOptStep::Unchanged;
    // The empty step has returned above, so there is a last character to look at.
    const bool percent = s[s.Length()] == '%';
    double d = 0;
    if (!indig(percent ? s.SubString(1, s.Length() - 1).Trim() : s, d)) {
        message = "Step " + AnsiString(row + 1) + " = " + s + "\n" + m_global_errstr;
        return EOptStep::Failed;
    }
    // Minus divides so that it undoes plus: 100 with "10%" goes to 110 and back to 100, where
    // taking off 10% would give 99.
    if (percent)
        x = plus ? x * (d / 100 + 1) : x / (d / 100 + 1);
    else
        x = plus ? x + d : x - d;
    value = sprintf3(x, 12);
    return EOptStep::Changed;
}

void RemoveEmptyOptRows(SOptRowTexts (&rows)[kScriptOptRows])
{
    // The stable form keeps the named rows in order. The rows moved behind them may still hold
    // value or step texts, so they are blanked below.
    auto end = std::stable_partition(std::begin(rows), std::end(rows),
                                     [](const SOptRowTexts& r) { return !r.name.IsEmpty(); });
    std::fill(end, std::end(rows), SOptRowTexts());
}

int LimitOptRows(int rows)
{
    return std::clamp(rows, 1, kScriptOptRows);
}

AnsiString OptInfoText(bool runOnClick, bool tran, bool ac)
{
    if (!tran && !ac)
        return "Select Transient or/and AC option";
    const char* runs = tran && ac ? "transient and AC" : tran ? "transient" : "AC";
    return AnsiString(runOnClick ? "Change Value and press Enter, or click +/- button to run "
                                 : "Change Value or click +/- button, then click Run script button to run ") +
           runs;
}
