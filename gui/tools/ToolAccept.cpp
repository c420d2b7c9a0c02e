#include "ToolAccept.h"

#include "DocBase.h"
#include "TranAccept.h"
#include "globals.h"

#include <cmath>

namespace toolaccept {

namespace {

constexpr int kDcMaxPoints = 10000;
constexpr int kFftMinPow = 8;
constexpr int kFftMaxPow = 17;
constexpr int kFftSlowPow = 16;

bool Refuse(AnsiString& error, const char* text)
{
    error = text;
    return false;
}

}  // namespace

bool ReadAll(const std::vector<AnsiString>& texts, CDocBase& doc, std::vector<double>& values, AnsiString& error)
{
    std::vector<double> v(texts.size());
    for (size_t i = 0; i < texts.size(); ++i)
        if (!tranaccept::Evaluate(texts[i], doc, v[i], error))
            return false;
    for (double x : v)
        if (!IsGood(x))
            return Refuse(error, "Infinite value not allowed");
    values = v;
    return true;
}

bool ReadInterval(int mode, const AnsiString& left, const AnsiString& right, const SInterval& stored, CDocBase& doc,
                  SInterval& out, AnsiString& error)
{
    SInterval r = stored;
    r.mode = mode;
    if (mode == 3) {
        std::vector<double> v;
        if (!ReadAll({left, right}, doc, v, error))
            return false;
        if (v[0] > v[1])
            return Refuse(error, "Left > Right");
        r.left = v[0];
        r.right = v[1];
    }
    out = r;
    return true;
}

int DcPoints(const AnsiString& text)
{
    const int n = text.Trim().ToIntDef(100);
    if (n < 1)
        return 2;
    return n > kDcMaxPoints ? kDcMaxPoints : n;
}

bool ReadDc(const AnsiString& name, const AnsiString& from, const AnsiString& to, const AnsiString& points,
            CDocBase& doc, SDcValues& out, AnsiString& error)
{
    double parameter = 0;
    if (!tranaccept::Evaluate(name, doc, parameter, error))
        return false;
    std::vector<double> v;
    if (!ReadAll({from, to}, doc, v, error))
        return false;
    out.from = v[0];
    out.to = v[1];
    out.points = DcPoints(points);
    return true;
}

bool ReadAh(const AnsiString& from, const AnsiString& to, const AnsiString& bins, CDocBase& doc, SAhValues& out,
            AnsiString& error)
{
    std::vector<double> v;
    if (!ReadAll({from, to}, doc, v, error))
        return false;
    if (v[0] > v[1])
        std::swap(v[0], v[1]);
    if (v[0] == v[1])
        return Refuse(error, "From = To");
    const int n = bins.Trim().ToIntDef(10);
    if (n <= 0)
        return Refuse(error, "Bins <= 0");
    out.from = v[0];
    out.to = v[1];
    out.bins = n;
    return true;
}

int LimitFftPow(int pow)
{
    if (pow < kFftMinPow)
        return kFftMinPow;
    return pow > kFftMaxPow ? kFftMaxPow : pow;
}

bool FftSlow(int pow, int zeroPad)
{
    return pow + zeroPad >= kFftSlowPow;
}

bool ReadPositive(const AnsiString& text, const char* refusal, CDocBase& doc, double& out, AnsiString& error)
{
    std::vector<double> v;
    if (!ReadAll({text}, doc, v, error))
        return false;
    if (!(v[0] > 0))
        return Refuse(error, refusal);
    out = v[0];
    return true;
}

bool ReadScreen(const std::vector<AnsiString>& texts, const SScreenChecks& checks, CDocBase& doc,
                std::vector<double>& out, AnsiString& error)
{
    std::vector<double> v;
    if (!ReadAll(texts, doc, v, error))
        return false;
    if (checks.left >= 0 && !(v[checks.left] < v[checks.right]))
        return Refuse(error, "Left >= Right");
    if (checks.top >= 0 && !(v[checks.bottom] < v[checks.top]))
        return Refuse(error, "Top <= Bottom");
    for (int m : checks.multipliers)
        if (!(v[m] > 0))
            return Refuse(error, "Multiplier <= 0");
    if (checks.scale >= 0 && !(v[checks.scale] > 0))
        return Refuse(error, "Scale <= 0");
    out = v;
    return true;
}

double WrapEyeOffset(double offset, double period)
{
    if (!(period > 0) || !IsGood(offset))
        return offset;
    double r = std::fmod(offset, period);
    if (r < 0)
        r += period;
    // A whole number of periods can leave a remainder a rounding short of
    // the period: that is the start of the period.
    return r >= period * (1 - 1e-9) ? 0 : r;
}

bool ReadFcs(const AnsiString& top, const AnsiString& bottom, bool vlog, bool db, const SFcsAxis& stored,
             CDocBase& doc, SFcsAxis& out, AnsiString& error)
{
    std::vector<double> v;
    for (size_t i = 0; i < 2; ++i) {
        double x = 0;
        if (!tranaccept::Evaluate(i == 0 ? top : bottom, doc, x, error))
            return false;
        v.push_back(stored.vlog && stored.db ? std::pow(10.0, x / 20) : x);
    }
    if (!IsGood(v[0]) || !IsGood(v[1]))
        return Refuse(error, "Infinite value not allowed");
    if (!(v[1] < v[0]))
        return Refuse(error, "Top <= Bottom");
    if (vlog && v[1] <= 0)
        return Refuse(error, "Bottom <= 0");
    out.vlog = vlog;
    // A linear axis has its dB box disabled: the stored flag stays.
    out.db = stored.vlog ? db : stored.db;
    out.top = v[0];
    out.bottom = v[1];
    return true;
}

std::vector<AnsiString> SplitVswrList(const AnsiString& text)
{
    std::vector<AnsiString> items;
    const std::string& s = text.str();
    size_t start = 0;
    while (start <= s.size()) {
        const size_t comma = s.find(',', start);
        const size_t end = comma == std::string::npos ? s.size() : comma;
        items.push_back(AnsiString(s.substr(start, end - start).c_str()).Trim());
        if (comma == std::string::npos)
            break;
        start = comma + 1;
    }
    // An empty text is no list, not one empty item.
    if (items.size() == 1 && items[0].Length() == 0)
        items.clear();
    return items;
}

AnsiString JoinVswrList(const std::vector<AnsiString>& items)
{
    std::string s;
    for (size_t i = 0; i < items.size(); ++i) {
        if (i > 0)
            s += ',';
        s += items[i].str();
    }
    return AnsiString(s.c_str());
}

bool CheckVswrList(const AnsiString& text, CDocBase& doc, AnsiString& error)
{
    for (const AnsiString& item : SplitVswrList(text)) {
        double v = 0;
        if (!tranaccept::Evaluate(item, doc, v, error))
            return false;
        if (!IsGood(v))
            return Refuse(error, "Infinite value not allowed");
        if (!(v > 0))
            return Refuse(error, "Wrong VSWR value");
    }
    return true;
}

}  // namespace toolaccept
