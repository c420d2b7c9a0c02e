#pragma once
// The zeros and poles of an s-domain block as the roots editor keeps them,
// without widgets: the roots text the engine reads, two lists of at most
// five roots each, the rows of the two tables and the plot of the complex
// plane.
//
// Roots text: the zero count, the zeros' re, im pairs, the pole count and
// the poles' pairs, comma separated; a complex root's conjugate is written
// (and counted) right after it. Complex roots always come as conjugate
// pairs: a pair's first member has pairFirst set, its second follows with
// im negated.

#include "AnsiString.h"
#include "Canvas.h"

#include <string>
#include <vector>

namespace editroots {

constexpr int kMaxRoots = 5;

struct SRoot {
    double re = 0;
    double im = 0;
    int pairFirst = 0;
};

struct CRootList {
    int count = 0;
    // The selected root, -1 for none.
    int sel = -1;
    SRoot roots[kMaxRoots];

    void Clear();
    // The root at i is the second member of a pair.
    bool IsPairSecond(int i) const;
};

// One table row below the header: the Re and Im cell texts.
struct SRow {
    std::string re;
    std::string im;
    bool operator==(const SRow&) const = default;
};

// Both lists from the roots text; a text of fewer than three items gives
// empty lists and true. A missing or unreadable item, or more than five
// roots of a kind, gives empty lists and false with "Wrong roots data".
bool ParseRoots(const AnsiString& text, CRootList& zeros, CRootList& poles, std::string& error);

// The table rows of a list: one per root (8 significant digits) and an
// empty entry row while there is room for another root.
std::vector<SRow> ListRows(const CRootList& list);

// Reads a list back from its table rows (the first five are read). On the
// first bad cell ("Empty cell", "<text>: invalid number", "Infinite value
// not allowed") or when the rows would need a sixth root ("Too many
// roots") the list stays as it was and the message is in error. A root
// typed into the entry row is added and selected (its pair's second member
// when complex).
bool AcceptList(CRootList& list, const std::vector<SRow>& rows, std::string& error);

// Removes the selected root, with its partner when it is a member of a
// pair; the selection moves back. False when nothing is selected.
bool RemoveSelected(CRootList& list);

// The roots text of both lists, every number with 8 significant digits.
AnsiString RootsText(const CRootList& zeros, const CRootList& poles);

// The pixel of a root in a plot box of width by height pixels, for the
// scale of all the roots of both lists.
struct SPlotScale {
    int cx = 0;
    int cy = 0;
    double k = 1.2;
};
SPlotScale PlotScale(const CRootList& zeros, const CRootList& poles, int width, int height);
TPoint RootPixel(const SPlotScale& scale, const SRoot& root);

// The whole plot over the box 0, 0, width, height: grey background, the
// framed axes, zeros as red circles, poles as blue crosses.
void DrawRootsPlot(ui::TCanvas* canvas, int width, int height, const CRootList& zeros, const CRootList& poles);

}  // namespace editroots
