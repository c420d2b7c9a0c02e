/*
 * Converts between the texts of the import dialog and the numbers of the settings, in both
 * directions. Text that reads as no number falls back to a default or the value held, and the
 * special words map to 0 or -1 and back.
 */
#include "TableSettings.h"

#include "globals.h"

const char* const kAddTimeText = "Add time";
const char* const kAllText = "All";
const char* const kAddHeaderText = "Add header";

namespace {

AnsiString CountText(int count)
{
    return count < 0 ? AnsiString(kAllText) : AnsiString(count);
}

// "All" is -1; a count below 0 is all too.
int CountFrom(const AnsiString& text)
{
    if (text == kAllText)
        return -1;
    // Unreadable text counts as 1, "0" stays 0 and "-5" becomes -1.
    const int count = text.ToIntDef(1);
    return count < 0 ? -1 : count;
}

// A special word is 0, as is a number not above 0.
int NumberOrWord(const AnsiString& text, const char* word, int fallback)
{
    if (text == word)
        return 0;
    // With fallback 1, "abc" gives 1 but "-3" gives 0.
    const int n = text.ToIntDef(fallback);
    return n > 0 ? n : 0;
}

}  // namespace

void ApplyTableTexts(const STableTexts& texts, STableSettings& settings)
{
    if (texts.timeColumn == kAddTimeText) {
        settings.timeColumn = 0;
        double step = settings.timeStep;
        if (indig(texts.timeStep, step))
            settings.timeStep = step;
        // Written as a negated comparison so that NaN, which compares false with everything, also
        // ends at 0.001.
        if (!(settings.timeStep > 0) || !IsGood(settings.timeStep))
            settings.timeStep = 0.001;
    } else {
        // The word was handled above, so a 0 here comes from a number not above 0, and the time
        // step stays as it was.
        settings.timeColumn = NumberOrWord(texts.timeColumn, kAddTimeText, 1);
    }
    const int first = texts.firstColumn.ToIntDef(2);
    settings.firstColumn = first > 0 ? first : 2;
    settings.columnCount = CountFrom(texts.columnCount);
    settings.headerRow = NumberOrWord(texts.headerRow, kAddHeaderText, 1);
    const int firstRow = texts.firstRow.ToIntDef(2);
    settings.firstRow = firstRow > 0 ? firstRow : 2;
    settings.rowCount = CountFrom(texts.rowCount);
}

STableTexts TableTextsOf(const STableSettings& settings)
{
    STableTexts texts;
    texts.timeColumn = settings.timeColumn > 0 ? AnsiString(settings.timeColumn) : AnsiString(kAddTimeText);
    texts.timeStep = sprintf3(settings.timeStep, 12);
    texts.firstColumn = AnsiString(settings.firstColumn);
    texts.columnCount = CountText(settings.columnCount);
    texts.headerRow = settings.headerRow > 0 ? AnsiString(settings.headerRow) : AnsiString(kAddHeaderText);
    texts.firstRow = AnsiString(settings.firstRow);
    texts.rowCount = CountText(settings.rowCount);
    return texts;
}
