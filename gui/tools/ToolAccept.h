#pragma once
// The tool windows' settings pages without widgets: the typed texts of each
// page checked against the engine document, and the values to store. Every
// reader answers false with the first refusal's text and leaves its output
// alone.

#include "AnsiString.h"

#include <vector>

class CDocBase;

namespace toolaccept {

// Texts evaluated in order; any value not finite refuses them all.
bool ReadAll(const std::vector<AnsiString>& texts, CDocBase& doc, std::vector<double>& values, AnsiString& error);

// The data interval of a tool: mode 3 takes the typed ends, the other
// modes keep the stored ones.
struct SInterval {
    int mode = 2;
    double left = 0;
    double right = 0;
};
bool ReadInterval(int mode, const AnsiString& left, const AnsiString& right, const SInterval& stored, CDocBase& doc,
                  SInterval& out, AnsiString& error);

// ---- what the tools compute --------------------------------------------------------

// The DC sweep's point count from its text: 100 when it is no number,
// below 1 two points, at most 10000.
int DcPoints(const AnsiString& text);
struct SDcValues {
    double from = 0;
    double to = 0;
    int points = 100;
};
// The parameter must evaluate (a component.parameter that does not exist
// is refused), from and to too.
bool ReadDc(const AnsiString& name, const AnsiString& from, const AnsiString& to, const AnsiString& points,
            CDocBase& doc, SDcValues& out, AnsiString& error);

struct SAhValues {
    double from = 0;
    double to = 0;
    int bins = 10;
};
// From above to swaps them; bins 10 when the text is no number.
bool ReadAh(const AnsiString& from, const AnsiString& to, const AnsiString& bins, CDocBase& doc, SAhValues& out,
            AnsiString& error);

// The FFT exponent the page shows and keeps: 8 ... 17.
int LimitFftPow(int pow);
// Whether the warning picture is shown: 2^16 samples and more.
bool FftSlow(int pow, int zeroPad);

// A positive value of one field: the eye width ("Interval <= 0"), Smith's
// Z0 ("Z0 <= 0").
bool ReadPositive(const AnsiString& text, const char* refusal, CDocBase& doc, double& out, AnsiString& error);

// ---- how the tools show it -----------------------------------------------------------

// Texts in the page's order; the numbers of each page's check: the left
// and right pair ("Left >= Right"), the top and bottom pair ("Top <=
// Bottom"), the multipliers ("Multiplier <= 0"), the chart scale ("Scale
// <= 0"); -1 where the page has none.
struct SScreenChecks {
    int left = -1;
    int right = -1;
    int top = -1;
    int bottom = -1;
    std::vector<int> multipliers;
    int scale = -1;
};
bool ReadScreen(const std::vector<AnsiString>& texts, const SScreenChecks& checks, CDocBase& doc,
                std::vector<double>& out, AnsiString& error);

// The eye's horizontal offset within one period, in [0, period); a period
// that is not positive keeps the offset.
double WrapEyeOffset(double offset, double period);

// The AC histogram's vertical axis: top and bottom typed in dB while the
// stored axis shows dB; "Log" with bottom not above 0 is refused.
struct SFcsAxis {
    bool vlog = false;
    bool db = false;
    double top = 1;
    double bottom = 0;
};
bool ReadFcs(const AnsiString& top, const AnsiString& bottom, bool vlog, bool db, const SFcsAxis& stored,
             CDocBase& doc, SFcsAxis& out, AnsiString& error);

// The VSWR circles' list as comma text: every item must evaluate above 0.
bool CheckVswrList(const AnsiString& text, CDocBase& doc, AnsiString& error);
// The items of the comma text, blanks around them dropped.
std::vector<AnsiString> SplitVswrList(const AnsiString& text);
AnsiString JoinVswrList(const std::vector<AnsiString>& items);

}  // namespace toolaccept
