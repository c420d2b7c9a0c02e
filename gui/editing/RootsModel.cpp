/*
 * Turns the text of zeros and poles into two fixed-size root lists and back, and lets table rows
 * edit them. ParseRoots fills the lists, ListRows shows one as cell texts, AcceptList reads edited
 * cells into a fresh list, RemoveSelected takes a root out and RootsText writes both lists again.
 * New entries go in through AddRoot, which lays a complex root down as two neighbours, and the
 * other functions rely on that layout. PlotScale and RootPixel map roots to pixels for
 * DrawRootsPlot. Nothing is kept between calls; the state is in the caller's lists.
 */
#include "RootsModel.h"

#include "Drawing.h"
#include "FreqListCore.h"
#include "Preferences.h"
#include "globals.h"

#include <algorithm>
#include <cmath>

namespace editroots {

namespace {

const char* const kWrongData = "Wrong roots data";

// A count item as the engine reads it: a whole number, anything else 0.
int CountItem(const std::string& text)
{
    // The 1e6 limit keeps the cast inside int. A count that comes out as 0 or below makes
    // ParseList take no roots for that kind, so 2.5 reads as an empty kind and is not itself an
    // error.
    double v = 0;
    if (!indig(AnsiString(text), v) || v != std::floor(v) || std::fabs(v) > 1e6)
        return 0;
    return static_cast<int>(v);
}

// Does not check for room: the caller must have made sure of one free slot for a real root and two
// for a complex one. A negative im is allowed and makes the first member the lower root of the
// pair.
void AddRoot(CRootList& list, double re, double im)
{
    if (im == 0) {
        list.roots[list.count++] = {re, 0, 0};
        return;
    }
    list.roots[list.count++] = {re, im, 1};
    list.roots[list.count++] = {re, -im, 0};
}

// One kind's roots from items[at...]; false on a missing or bad item or
// a sixth root.
bool ParseList(const std::vector<std::string>& items, size_t& at, CRootList& list)
{
    if (at >= items.size())
        return false;
    const int n = CountItem(items[at++]);
    if (n > kMaxRoots)
        return false;
    // Counts stored roots, not passes: a complex root raises the count by two. With n = 3, one
    // real root and one pair end the loop after two passes.
    while (list.count < n) {
        double re = 0, im = 0;
        if (at + 1 >= items.size() || !indig(AnsiString(items[at]), re) || !indig(AnsiString(items[at + 1]), im))
            return false;
        at += 2;
        if (im != 0) {
            // The conjugate is written after its root; it must be there
            // for the engine too, but is not read.
            if (at + 1 >= items.size() || list.count + 2 > kMaxRoots)
                return false;
            at += 2;
        }
        AddRoot(list, re, im);
    }
    // A pair read for a count of one more root than named is kept, as the
    // engine keeps it.
    return true;
}

std::string Trimmed(const std::string& s)
{
    return AnsiString(s).Trim().str();
}

// A required cell: not empty, a number, finite.
bool ReadCell(const std::string& cell, double& value, std::string& error)
{
    const std::string text = Trimmed(cell);
    if (text.empty()) {
        error = "Empty cell";
        return false;
    }
    if (!indig(AnsiString(text), value)) {
        error = text + ": invalid number";
        return false;
    }
    if (!std::isfinite(value)) {
        error = "Infinite value not allowed";
        return false;
    }
    return true;
}

// An Im cell: empty reads as 0.
bool ReadIm(const std::string& cell, double& value, std::string& error)
{
    value = 0;
    return Trimmed(cell).empty() || ReadCell(cell, value, error);
}

// Checks for room before AddRoot writes. At four roots a real one still fits, while a complex one
// would need a sixth place and is refused with the list unchanged.
bool Add(CRootList& list, double re, double im, std::string& error)
{
    if (list.count + (im != 0 ? 2 : 1) > kMaxRoots) {
        error = "Too many roots";
        return false;
    }
    AddRoot(list, re, im);
    return true;
}

}  // namespace

void CRootList::Clear()
{
    *this = CRootList();
}

bool CRootList::IsPairSecond(int i) const
{
    return i > 0 && i < count && roots[i - 1].pairFirst != 0;
}

bool ParseRoots(const AnsiString& text, CRootList& zeros, CRootList& poles, std::string& error)
{
    zeros.Clear();
    poles.Clear();
    // Commas, blanks and tabs separate, as in the program's comma texts.
    std::vector<std::string> items;
    for (const AnsiString& item : freqlist::ListLines(text))
        items.push_back(item.Trim().str());
    // RootsText writes 0,0 for two empty lists; that is two items, so it ends here with both lists
    // cleared.
    if (items.size() < 3)
        return true;
    size_t at = 0;
    if (ParseList(items, at, zeros) && ParseList(items, at, poles))
        return true;
    // A failure in the poles comes after the zeros were filled, so both are cleared to leave no
    // half-read result.
    zeros.Clear();
    poles.Clear();
    error = kWrongData;
    return false;
}

std::vector<SRow> ListRows(const CRootList& list)
{
    std::vector<SRow> rows;
    for (int i = 0; i < list.count; ++i)
        rows.push_back({sprintf3(list.roots[i].re, 8).str(), sprintf3(list.roots[i].im, 8).str()});
    if (list.count < kMaxRoots)
        rows.emplace_back();
    return rows;
}

bool AcceptList(CRootList& list, const std::vector<SRow>& given, std::string& error)
{
    // Rows the table lacks read as empty cells.
    std::vector<SRow> rows(given.begin(), given.begin() + std::min<size_t>(given.size(), kMaxRoots));
    const auto row = [&](int r) { return r < static_cast<int>(rows.size()) ? rows[static_cast<size_t>(r)] : SRow(); };
    // With five roots there is no place for a conjugate, so the Im cells of real roots are not
    // read and those roots stay real. Pairs still have their Im cells read below.
    const bool roomForIm = list.count < kMaxRoots;
    // The result is built in next and copied to list at the very end, so each early return leaves
    // list untouched.
    CRootList next;
    next.sel = list.sel;
    // i walks the old list and r the table rows, in step. next can grow faster, since a real root
    // given a nonzero Im becomes two entries there.
    int i = 0, r = 0;
    while (r < kMaxRoots) {
        if (i < list.count && list.roots[i].pairFirst == 0) {
            double re = 0, im = 0;
            if (!ReadCell(row(r).re, re, error) || (roomForIm && !ReadIm(row(r).im, im, error)) ||
                !Add(next, re, im, error))
                return false;
            ++i;
            ++r;
            continue;
        }
        if (i < list.count) {
            const SRoot& old = list.roots[i];
            double re1 = 0, re2 = 0, im1 = 0, im2 = 0;
            if (!ReadCell(row(r).re, re1, error) || !ReadCell(row(r + 1).re, re2, error) ||
                !ReadIm(row(r).im, im1, error) || !ReadIm(row(r + 1).im, im2, error))
                return false;
            // The pair is rebuilt from the cells that differ from the stored value, the second row
            // winning when both do. For the pair 1, 2 and 1, -2, typing 3 into the second Im cell
            // gives im = -3, so the first member gets -3 and the second 3.
            double re = old.re;
            if (re1 != old.re)
                re = re1;
            if (re2 != old.re)
                re = re2;
            double im = old.im;
            if (im1 != old.im)
                im = im1;
            if (im2 != -old.im)
                im = -im2;
            // A zero in either Im cell turns the pair into one real root.
            if (!Add(next, re, im1 == 0 || im2 == 0 ? 0 : im, error))
                return false;
            i += 2;
            r += 2;
            continue;
        }
        // The entry row: a new root when its Re cell holds one.
        if (Trimmed(row(r).re).empty())
            break;
        double re = 0, im = 0;
        if (!ReadCell(row(r).re, re, error) || (roomForIm && !ReadIm(row(r).im, im, error)) ||
            !Add(next, re, im, error))
            return false;
        next.sel = next.count - 1;
        break;
    }
    // A pair that became one root leaves fewer rows to select.
    if (next.sel >= next.count)
        next.sel = next.count - 1;
    list = next;
    return true;
}

bool RemoveSelected(CRootList& list)
{
    const int s = list.sel;
    if (s < 0 || s >= list.count)
        return false;
    // first and n name the block to cut out, back the step that takes the selection to the entry
    // before it. With a pair at 1 and 2, s = 1 steps back 1 and s = 2 steps back 2, both ending at
    // 0.
    int first = s, n = 1, back = 1;
    if (list.roots[s].pairFirst != 0 && s + 1 < list.count) {
        n = 2;
    } else if (list.IsPairSecond(s)) {
        first = s - 1;
        n = 2;
        back = 2;
    }
    for (int k = first; k + n < list.count; ++k)
        list.roots[k] = list.roots[k + n];
    list.count -= n;
    // The vacated slots return to their defaults, so no old pairFirst flag stays behind the count.
    for (int k = list.count; k < kMaxRoots; ++k)
        list.roots[k] = SRoot();
    list.sel = std::max(-1, s - back);
    return true;
}

AnsiString RootsText(const CRootList& zeros, const CRootList& poles)
{
    std::string text;
    for (const CRootList* list : {&zeros, &poles}) {
        if (!text.empty())
            text += ',';
        text += std::to_string(list->count);
        // ListRows may end with the empty entry row, which is no root; the count written above
        // does not include it either.
        for (const SRow& row : ListRows(*list)) {
            if (row.re.empty() && row.im.empty())
                continue;
            text += ',' + row.re + ',' + row.im;
        }
    }
    return AnsiString(text);
}

SPlotScale PlotScale(const CRootList& zeros, const CRootList& poles, int width, int height)
{
    SPlotScale s;
    s.cx = (width - 10) / 2 + 5;
    s.cy = (height - 10) / 2 + 5;
    double maxRe = 0, maxIm = 0;
    for (const CRootList* list : {&zeros, &poles})
        for (int i = 0; i < list->count; ++i) {
            maxRe = std::max(maxRe, std::fabs(list->roots[i].re));
            maxIm = std::max(maxIm, std::fabs(list->roots[i].im));
        }
    // The axis that needs more sets one scale for both, in value units per pixel. In a 210 by 210
    // box cx is 105; a largest part of 10 gives k = 1.2 * 10 / 105, about 0.114, and puts that
    // root 87.5 pixels from the centre, inside the frame at 100. With all roots at the origin k is
    // 1.2, which keeps RootPixel from dividing by zero.
    const double m = std::max(s.cx > 0 ? maxRe / s.cx : 0.0, s.cy > 0 ? maxIm / s.cy : 0.0);
    s.k = m > 0 && std::isfinite(m) ? 1.2 * m : 1.2;
    return s;
}

// Pixel rows grow downwards, so the imaginary part is subtracted to put positive values above the
// axis.
TPoint RootPixel(const SPlotScale& scale, const SRoot& root)
{
    return {DoubleToInt(root.re / scale.k + scale.cx), DoubleToInt(scale.cy - root.im / scale.k)};
}

void DrawRootsPlot(ui::TCanvas* canvas, int width, int height, const CRootList& zeros, const CRootList& poles)
{
    canvas->brush = {RGB(238, 238, 238), ui::TBrushStyle::Solid};
    canvas->FillRect({0, 0, width, height});
    canvas->pen = ui::TPen{0x000000, 1};
    canvas->font = TranFont;
    canvas->font.color = 0x000000;
    canvas->font.size = 8;
    canvas->font.height = 0;
    const SPlotScale s = PlotScale(zeros, poles, width, height);
    canvas->pen.color = RGB(128, 128, 128);
    DrawRect(canvas, 5, 5, width - 5, height - 5);
    canvas->MoveTo(5, s.cy);
    canvas->LineTo(width - 5, s.cy);
    canvas->MoveTo(s.cx, 5);
    canvas->LineTo(s.cx, height - 5);

    // The clear brush keeps the circles hollow, so the axes and overlapping marks show through. It
    // is set back to solid at the end.
    canvas->brush.style = ui::TBrushStyle::Clear;
    canvas->pen = ui::TPen{RGB(255, 0, 0), 2};
    for (int i = 0; i < zeros.count; ++i) {
        const TPoint p = RootPixel(s, zeros.roots[i]);
        canvas->Ellipse(p.x - 5, p.y - 5, p.x + 5, p.y + 5);
    }
    canvas->pen = ui::TPen{RGB(0, 0, 255), 2};
    for (int i = 0; i < poles.count; ++i) {
        const TPoint p = RootPixel(s, poles.roots[i]);
        canvas->MoveTo(p.x - 5, p.y + 5);
        canvas->LineTo(p.x + 5, p.y - 5);
        canvas->MoveTo(p.x + 5, p.y + 5);
        canvas->LineTo(p.x - 5, p.y - 5);
    }
    canvas->brush.style = ui::TBrushStyle::Solid;
}

}  // namespace editroots
