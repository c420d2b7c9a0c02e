// Helpers shared by the tests of the sheet's objects.
#pragma once

#include "Preferences.h"
#include "VC.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

class CCmp;
class CCmps;
class CElement;
class CGuiDoc;
class CPct;
class CSheet;
class CXMLNode;

namespace pcttest {

using Calls = std::vector<std::string>;

// The preferences the program starts with, for every test.
class DefaultPreferences : public ::testing::Test {
protected:
    void SetUp() override;
};

bool Same(TPoint a, TPoint b);
bool Same(const TRect& a, const TRect& b);
bool Empty(const TRect& r);
std::string Text(TPoint p);
TPoint Plus(TPoint a, TPoint b);

// A view with grid point (0, 0) at pixel (0, 0) over a w x h paint box;
// at pitch 32 grid points 1..19 by 1..14 are inside the default box.
CVC View(int size, int w = 640, int h = 480);

// What pct draws into a recording canvas.
Calls Drawn(CPct& pct, CVC vc, bool draw = true);
Calls Drawn(CPct& pct, CGuiDoc* doc, CVC vc, bool draw = true);

// The "Pct" node pct writes; into keep when given.
std::string Written(CPct& pct, bool undo = false);
std::string Written(CPct& pct, CCmps* cmps, bool undo = false, CXMLNode* keep = nullptr);

// A new symbol of cmp at p, turned dir quarter turns, with the type's text
// offsets.
CElement* Symbol(CCmp* cmp, TPoint p, int dir = 0);

// The "Pcts" part of the sheet, one line an object, sorted: an undo may
// bring objects back in another order.
std::string PctsXml(CSheet* sheet);

// The change made since the sheet's "Pcts" were before and the document
// had undoCount steps took exactly steps more; undoing them gives before
// back, redoing all gives the change again.
void ExpectUndoAndRedo(CGuiDoc& doc, CSheet* sheet, const std::string& before, int undoCount, int steps);

// Reads a node from text as the sheet reader hands it over.
bool Read(CPct& pct, const std::string& text, CCmps* cmps = nullptr);

}  // namespace pcttest
