#include "ColorDialog.h"

#include "Modal.h"
#include "QtColor.h"
#include "TStringList.h"

#include <QApplication>
#include <QColorDialog>

#include <array>
#include <cctype>

namespace ui {

namespace {

constexpr int kCustomCount = 16;
constexpr TColor kWhite = 0xFFFFFF;

// The system shows A-H in the top row and I-P below; Qt fills its two rows
// column by column. Each colour keeps its place on screen.
int QtIndex(int letter)
{
    return (letter % 8) * 2 + letter / 8;
}

// One to six hex digits, BBGGRR as the number reads; anything else is not a
// colour.
bool ParseBgr(const std::string& s, TColor& out)
{
    if (s.empty() || s.size() > 6)
        return false;
    TColor v = 0;
    for (char ch : s) {
        const int c = std::toupper(static_cast<unsigned char>(ch));
        if (c >= '0' && c <= '9')
            v = v * 16 + static_cast<TColor>(c - '0');
        else if (c >= 'A' && c <= 'F')
            v = v * 16 + static_cast<TColor>(c - 'A' + 10);
        else
            return false;
    }
    out = v;
    return true;
}

std::array<TColor, kCustomCount> ReadCustomColors(const AnsiString& text)
{
    std::array<TColor, kCustomCount> colors;
    colors.fill(kWhite);
    TStringList list;
    list.SetCommaText(text);
    for (int i = 0; i < list.Count(); ++i) {
        const AnsiString& item = list.Strings[i];
        const int eq = item.Pos("=");
        if (eq <= 0)
            continue;
        const std::string name = item.SubString(1, eq - 1).Trim().UpperCase().str();
        if (name.size() != 6 || name.compare(0, 5, "COLOR") != 0 || name[5] < 'A' || name[5] >= 'A' + kCustomCount)
            continue;
        TColor c;
        if (ParseBgr(item.SubString(eq + 1, item.Length() - eq).Trim().str(), c))
            colors[static_cast<size_t>(name[5] - 'A')] = c;
    }
    return colors;
}

AnsiString WriteCustomColors(const std::array<TColor, kCustomCount>& colors)
{
    TStringList list;
    for (int i = 0; i < kCustomCount; ++i)
        list.Add(AnsiString().sprintf("Color%c=%06X", 'A' + i, static_cast<unsigned>(colors[static_cast<size_t>(i)] & 0xFFFFFF)));
    return list.CommaText();
}

}  // namespace

bool EditColor(TColor& color, AnsiString& customColors)
{
    AssertGuiThread();
    // Qt keeps custom colours for the whole process: every showing sets all
    // of them, so none leaks from one caller to the next.
    const std::array<TColor, kCustomCount> custom = ReadCustomColors(customColors);
    for (int i = 0; i < kCustomCount && i < QColorDialog::customCount(); ++i)
        QColorDialog::setCustomColor(QtIndex(i), qcolor(custom[static_cast<size_t>(i)]));

    ScopedDialog<QColorDialog> dlg(qcolor(color & 0xFFFFFF), QApplication::activeWindow());
    dlg->setOption(QColorDialog::DontUseNativeDialog);
    dlg->setWindowModality(Qt::ApplicationModal);
    dlg->setWindowTitle(QStringLiteral("Color"));
    if (Modal::Run(dlg.get(), QStringLiteral("TColorDialog")) != mrOk || !dlg)
        return false;

    color = tcolor(dlg->currentColor());
    std::array<TColor, kCustomCount> chosen = custom;
    for (int i = 0; i < kCustomCount && i < QColorDialog::customCount(); ++i)
        chosen[static_cast<size_t>(i)] = tcolor(QColorDialog::customColor(QtIndex(i)));
    customColors = WriteCustomColors(chosen);
    return true;
}

}  // namespace ui
