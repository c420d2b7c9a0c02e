/*
 * Exercises the component palette of the schematic window, from the lists behind its tabs to the
 * objects a click puts on the sheet. The first tests call PaletteTabs and PaletteEntries directly;
 * the others open a PaletteWin, send it Qt mouse and key events, and read back the painted pixels,
 * the scroll state and the sheet. They share one numbering: entries 0 to 3 are the special ones,
 * types start at 4, and an entry with a null m_type closes m_palette. A click can open a modal
 * dialog before it returns, so the handler that answers it must exist before the click.
 */
#include "CirWin.h"

#include "Cmp.h"
#include "Cmps.h"
#include "Curs.h"
#include "Doc.h"
#include "ElemSet.h"
#include "ElemWin.h"
#include "Element.h"
#include "FreqThread.h"
#include "Globals.h"
#include "Pct.h"
#include "GuiDoc.h"
#include "GuiTest.h"
#include "LabelName.h"
#include "Modal.h"
#include "Mouse.h"
#include "PaintBox.h"
#include "schematic/PctTestSupport.h"
#include "Pcts.h"
#include "Preferences.h"
#include "QtText.h"
#include "Sheet.h"
#include "ShownWin.h"
#include "Utils.h"
#include "VC.h"

#include <QApplication>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QMouseEvent>
#include <QTabBar>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

// Named, so that its helpers cannot meet another file's in a combined build.
namespace cir_win_palette_test {

using guitest::WithProgram;
using Item = TCirWinForm::SSelectCmpItem;

// The tests change state that outlives a window: the script flag, the saved-components folder and
// the mouse position set by Hover. gtest runs TearDown after a failed ASSERT too, so the next test
// starts without them even when a body stopped halfway.
class CirWinPalette : public pcttest::DefaultPreferences {
protected:
    void TearDown() override
    {
        m_script_running = false;
        LibSavedCmp = "";
        ui::Mouse::ClearPos();
    }
};

// Returns the ids of at most the first n entries. A shorter list gives a shorter result instead of
// reading past its end, so a comparison with kSpecialIds then fails cleanly.
std::vector<std::string> Ids(const std::vector<const SElemType*>& list, size_t n)
{
    std::vector<std::string> ids;
    for (size_t i = 0; i < list.size() && i < n; ++i)
        ids.push_back(list[i]->id);
    return ids;
}

// The order matters as well as the names: tests click entries by number, so 0 is Dot, 1 Ground, 2
// Label and 3 File, and the first real type of a tab is entry 4.
const std::vector<std::string> kSpecialIds = {"Dot", "Ground", "Label", "File"};

// A shown window whose palette shows the tab captioned caption.
struct PaletteWin : pcttest::ShownWin {
    PaletteWin()
    {
        // The event loop runs: the start-up dialog must not come.
        guitest::StopStartUpTimers();
        // The panel and its splitter are shown first, then the pending events are run so that the
        // widgets get their final sizes. Only after that is the strip painted, by a direct call,
        // so that a test can read m_palette and the image as soon as the constructor returns.
        win->SelectCmpPanel->show();
        win->CirSelectCmpSplitter->show();
        QApplication::processEvents();
        win->SelectCmpPaintBoxPaint();
    }
    ui::TPaintBox* Box() { return win->SelectCmpPaintBox; }
    int Right() { return Box()->width(); }
    int Margin() { return win->m_palette_margin; }
    // The caption must match with its blanks, as in " R ". Returns false and leaves the current
    // tab alone when no tab has it, so callers wrap the call in ASSERT_TRUE.
    bool ShowTab(const std::string& caption)
    {
        for (int i = 0; i < win->SelectCmpTabSet->count(); ++i)
            if (win->SelectCmpTabSet->tabText(i).toStdString() == caption) {
                win->SelectCmpTabSet->setCurrentIndex(i);
                return true;
            }
        return false;
    }
    std::string TabShown() { return win->SelectCmpTabSet->tabText(win->SelectCmpTabSet->currentIndex()).toStdString(); }
    // Stops at the closing entry, whose m_type is null and must not be read. Returns -1 if the
    // shown tab lacks the type; check that before passing the result to X0, X1 or ClickEntry,
    // which index m_palette with it.
    int IndexOf(const char* id)
    {
        for (size_t i = 0; i < win->m_palette.size() && win->m_palette[i].m_type; ++i)
            if (std::strcmp(win->m_palette[i].m_type->id, id) == 0)
                return int(i);
        return -1;
    }
    // The cell of entry i on the strip as it is scrolled.
    int X0(int i) { return win->m_palette[i].m_x0 - win->m_palette[win->m_palette_first].m_x0 + Margin(); }
    // One past the cell's last column. With cells of 26 pixels and m_palette_first at 1, entry 2
    // spans 52 to 78 unscrolled and so Margin() + 26 to Margin() + 52 on the strip. The entry just
    // before the first one ends exactly at Margin(), under the left button.
    int X1(int i) { return win->m_palette[i].m_x1 - win->m_palette[win->m_palette_first].m_x0 + Margin(); }
    // The mask drops the alpha byte, so that colours compare equal to plain 24-bit constants such
    // as 0xC0C0C0.
    QRgb StripPixel(int x, int y) { return Box()->Image().pixel(x, y) & 0xFFFFFFu; }
    // Counts the pixels of one colour in columns x0 up to but not including x1, over the whole
    // height. The columns are clamped to the box because a cell may reach out of view. It takes
    // one image pixel per box pixel, so it does not suit a strip painted at a higher pixel ratio.
    int Count(QRgb rgb, int x0, int x1)
    {
        int n = 0;
        for (int y = 0; y < Box()->height(); ++y)
            for (int x = std::max(0, x0); x < std::min(x1, Box()->width()); ++x)
                n += StripPixel(x, y) == rgb;
        return n;
    }
    void Click(int x, int y = 10) { QTest::mouseClick(Box(), Qt::LeftButton, {}, QPoint(x, y)); }
    // Hits the middle of the cell, so the entry must already be scrolled into view; otherwise the
    // point falls on a scroll button or outside the box.
    void ClickEntry(int i) { Click((X0(i) + X1(i)) / 2); }
    // Sets the program's own mouse position as well as the event's, so that code reading either
    // one sees the same point. sendEvent delivers at once, so the hover state can be checked on
    // the next line.
    void Hover(int x, int y = 10)
    {
        const QPoint at(x, y);
        ui::Mouse::SetPos({Box()->mapToGlobal(at).x(), Box()->mapToGlobal(at).y()});
        QMouseEvent e(QEvent::MouseMove, QPointF(at), QPointF(Box()->mapToGlobal(at)), Qt::NoButton, Qt::NoButton,
                      Qt::NoModifier);
        QApplication::sendEvent(Box(), &e);
    }
    std::string Status() { return win->CirStatusPanel->text().toStdString(); }
    bool Highlighted() { return win->CirStatusPanel->palette().color(QPalette::Window) == QColor(255, 255, 0); }
    CCurs& Curs() { return *Sheet()->m_curs; }
};

// Counts only the filled slots, as m_list may hold null pointers.
int Objects(CSheet* sheet)
{
    int n = 0;
    for (CPct* p : sheet->m_pcts->m_list)
        n += p != nullptr;
    return n;
}

constexpr QRgb kHighlight = 0xDDEEFF;  // 0xFFEEDD as the platform stores it

// Makes a type record with no content but its id, which also serves as its description, and an
// optional body. The body points to two corners, the lower and the upper bound; the pointer is
// stored, so the array must outlive the record.
const SElemType* Record(const char* id, const TPoint* body = nullptr)
{
    // Keeps each record until the program ends. The vector may move its unique_ptrs as it grows,
    // but the records themselves stay put, so pointers returned earlier remain valid.
    static std::vector<std::unique_ptr<SElemType>> kept;
    kept.push_back(std::make_unique<SElemType>(
        SElemType{id, 0, nullptr, 0, body, nullptr, nullptr, nullptr, 0, id, STextPos{}, 0}));
    return kept.back().get();
}

// ---- tabs and layout, without a window -----------------------------------------------------------

TEST_F(CirWinPalette, TabsAreAllAndOnePerLetterThatBeginsATypeId)
{
    // "_R_B" and "r_low" must appear in no tab, since neither begins with a capital letter, while
    // "Z9" shows that no underscore is needed. R_A stands before C_X here, yet " All " is expected
    // to list C_X first: it goes by letter, not by the order of the records.
    const SElemType* const records[] = {Record("R_A"), Record("_R_B"), Record("C_X"), Record("R_C"), Record("r_low"),
                                        Record("Z9"),  nullptr};
    const CElemSet set(records);
    const auto tabs = TCirWinForm::PaletteTabs(set);
    ASSERT_EQ(tabs.size(), 4u);
    const struct {
        const char* caption;
        std::vector<std::string> types;  // after the four special entries
    } expected[] = {{" All ", {"C_X", "R_A", "R_C", "Z9"}},
                    {" C ", {"C_X"}},
                    {" R ", {"R_A", "R_C"}},
                    {" Z ", {"Z9"}}};
    for (size_t t = 0; t < tabs.size(); ++t) {
        SCOPED_TRACE(expected[t].caption);
        EXPECT_EQ(tabs[t].caption, expected[t].caption);
        EXPECT_EQ(Ids(tabs[t].list, 4), kSpecialIds);
        std::vector<std::string> rest = Ids(tabs[t].list, tabs[t].list.size());
        rest.erase(rest.begin(), rest.begin() + 4);
        EXPECT_EQ(rest, expected[t].types);
    }
}

TEST_F(CirWinPalette, TheProgramsRegistryGivesEachTypeToItsLetterOnce)
{
    const auto tabs = TCirWinForm::PaletteTabs(ElemSet);
    ASSERT_GE(tabs.size(), 2u);
    EXPECT_EQ(tabs[0].caption, " All ");
    // Counts the registered types whose id begins with A to Z. " All " must hold just these after
    // the four special entries, so a type with another first character is left out.
    size_t lettered = 0;
    for (int i = 0; i < ElemSet.GetCount(); ++i)
        lettered += ElemSet.GetElemType(i)->id[0] >= 'A' && ElemSet.GetElemType(i)->id[0] <= 'Z';
    EXPECT_EQ(tabs[0].list.size(), 4 + lettered);
    // The number of types in the letter tabs passed so far, which is also where the next letter
    // begins within " All ". If the first letter has 3 types, the second letter's first type is
    // expected at index 4 + 3 = 7.
    size_t inLetters = 0;
    char previous = 0;
    for (size_t t = 1; t < tabs.size(); ++t) {
        const std::string& c = tabs[t].caption;
        ASSERT_EQ(c.size(), 3u);
        // Strictly rising letters rule out two tabs for one letter as well as a wrong order. The
        // start value 0 lets the first letter pass.
        EXPECT_GT(c[1], previous);
        previous = c[1];
        EXPECT_EQ(Ids(tabs[t].list, 4), kSpecialIds);
        // A letter without types gets no tab, so each letter tab has something after the special
        // entries.
        ASSERT_GT(tabs[t].list.size(), 4u) << c;
        for (size_t i = 4; i < tabs[t].list.size(); ++i)
            EXPECT_EQ(tabs[t].list[i]->id[0], c[1]) << tabs[t].list[i]->id;
        // " All " holds the letter's types in the same order.
        for (size_t i = 4; i < tabs[t].list.size(); ++i)
            EXPECT_EQ(tabs[0].list[4 + inLetters + i - 4], tabs[t].list[i]);
        inLetters += tabs[t].list.size() - 4;
    }
    // Together with the matching order above, equal totals mean that no type is missing from the
    // letter tabs or listed in two of them.
    EXPECT_EQ(inLetters, lettered);
}

TEST_F(CirWinPalette, EntriesFitTheirSymbolsToTheStripHeight)
{
    static const TPoint wide[2] = {{0, 0}, {4, 0}};
    static const TPoint square[2] = {{0, -1}, {2, 1}};
    static const TPoint tall[2] = {{-1, -3}, {1, 3}};
    const std::vector<const SElemType*> list = {TCirWinForm::PaletteTabs(ElemSet)[0].list[0],
                                                TCirWinForm::PaletteTabs(ElemSet)[0].list[3],
                                                Record("R_wide", wide), Record("R_square", square),
                                                Record("R_tall", tall), Record("R_none")};
    // In these rows the scale is the strip height divided by the larger side of the bounds plus 3,
    // rounded down. R_wide is 4 by 0, so 39 / 7 gives 5, and its width is (4 + 3) * 5 = 35. R_tall
    // is 2 by 6: 39 / 9 gives 4, and (2 + 3) * 4 = 20. A type without a body is laid out like Dot,
    // 2 steps of 13. The origin lies one step right of the right bound.
    const struct {
        int scale, width;
        TPoint origin;
        const char* hint;
    } expected[] = {
        {13, 26, {1, 0}, "Connection"},     // Dot: 39 / 3, two steps
        {13, 39, {2, 0}, "Load component"}, // File: bounds (1, 0, 1, 0)
        {5, 35, {5, 0}, "R_wide"},          // 39 / 7, 7 steps
        {7, 35, {3, 0}, "R_square"},        // 39 / 5, 5 steps
        {4, 20, {2, 0}, "R_tall"},          // 39 / 9, 2 + 3 steps
        {13, 26, {1, 0}, "R_none"},
    };
    const std::vector<Item> items = TCirWinForm::PaletteEntries(39, list);
    // One more than the list, for the closing entry with a null type.
    ASSERT_EQ(items.size(), list.size() + 1);
    EXPECT_EQ(items.back().m_type, nullptr);
    // The expected left edge of the next cell. Cells must follow each other without a gap, which
    // the conversion in X0 and X1 relies on.
    int x = 0;
    for (size_t i = 0; i < list.size(); ++i) {
        SCOPED_TRACE(expected[i].hint);
        EXPECT_EQ(items[i].m_type, list[i]);
        EXPECT_EQ(items[i].m_scale, expected[i].scale);
        EXPECT_EQ(items[i].m_x0, x);
        EXPECT_EQ(items[i].m_x1 - items[i].m_x0, expected[i].width);
        EXPECT_EQ(items[i].m_origin.x, expected[i].origin.x);
        EXPECT_EQ(items[i].m_origin.y, expected[i].origin.y);
        EXPECT_EQ(items[i].m_hint, expected[i].hint);
        x = items[i].m_x1;
    }
    // No strip at all: every cell is empty, nothing divides by zero.
    for (const Item& item : TCirWinForm::PaletteEntries(0, list))
        EXPECT_EQ(item.m_x1, 0);
}

// ---- the shown palette ------------------------------------------------------------------------

TEST_F(CirWinPalette, A64PixelPanelGivesA39PixelStripOfAllWithTheSpecialEntriesFirst)
{
    // An ASSERT inside the lambda returns from the lambda only, so control still goes back to
    // WithProgram, and w is destroyed on the way out.
    WithProgram([] {
        PaletteWin w;
        EXPECT_EQ(w.win->SelectCmpPanel->height(), 64);
        EXPECT_EQ(w.Box()->height(), 39);
        EXPECT_EQ(w.TabShown(), " All ");
        // Four special entries, at least one type and the closing entry make 6, so entry 4 below
        // is a real type whose id can be read.
        ASSERT_GT(w.win->m_palette.size(), 5u);
        const int widths[] = {26, 26, 26, 39};
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(w.win->m_palette[i].m_type->id, kSpecialIds[i]);
            EXPECT_EQ(w.win->m_palette[i].m_scale, 13);
            EXPECT_EQ(w.win->m_palette[i].m_x1 - w.win->m_palette[i].m_x0, widths[i]);
        }
        EXPECT_EQ(w.win->m_palette[4].m_type->id[0], 'A');
        // The grey line after "File" and the tabs under the strip.
        EXPECT_EQ(w.StripPixel(w.X1(3) - 1, 2), 0xC0C0C0u);
        // The 64 pixels are used up as 1 above the strip, 39 for the strip, 23 for the tabs and 1
        // left below them.
        EXPECT_EQ(w.win->SelectCmpTabSet->geometry().top(), 1 + 39);
        EXPECT_EQ(w.win->SelectCmpTabSet->height(), 23);
    });
}

TEST_F(CirWinPalette, EveryEntryOfAllShowsItsPicture)
{
    WithProgram([] {
        PaletteWin w;
        // The index of the closing entry, hence also the number of real entries.
        const int last = int(w.win->m_palette.size()) - 1;
        std::vector<bool> seen(last, false);
        // Checks what is in view, then scrolls one entry and looks again. At most one pass per
        // entry is needed, so the bound ends the loop even if m_palette_can_right never turns
        // false.
        for (int step = 0; step <= last; ++step) {
            // Every cell wholly between the buttons holds black ink.
            for (int i = w.win->m_palette_first; i < last && w.X1(i) <= w.Right() - w.Margin(); ++i) {
                if (seen[i])
                    continue;
                seen[i] = true;
                EXPECT_GT(w.Count(0x000000, w.X0(i), w.X1(i)), 0) << w.win->m_palette[i].m_type->id;
            }
            if (!w.win->m_palette_can_right)
                break;
            const int before = w.win->m_palette_first;
            w.Click(w.Right() - 5);
            // A scroll by more than one could carry an entry past the view unchecked.
            ASSERT_EQ(w.win->m_palette_first, before + 1);
        }
        // Fails for an entry that never fitted whole between the two buttons, at any scroll
        // position.
        for (int i = 0; i < last; ++i)
            EXPECT_TRUE(seen[i]) << w.win->m_palette[i].m_type->id;
        // Each click above pressed and released the button, so no auto-repeat may be left running.
        EXPECT_FALSE(w.win->SelectCmpTimer->isActive());
    });
}

// On a screen of two device pixels a box pixel the strip is drawn in the
// screen's pixels: a picture twice as wide and high, not the one-to-one
// picture magnified, and shown at the box's size.
TEST_F(CirWinPalette, AtADevicePixelRatioOfTwoTheStripIsDrawnInDevicePixels)
{
    WithProgram([] {
        PaletteWin w;
        // A deep copy is needed, because the box is painted anew at the other ratio below.
        const QImage one = w.Box()->Image().copy();
        w.Box()->SetPixelRatio(2);
        w.win->SelectCmpPaintBoxPaint();
        const QImage& two = w.Box()->Image();
        // Must hold before the loop reads pixels at 2 * x + 1 and 2 * y + 1, which lie outside a
        // smaller image.
        ASSERT_EQ(two.size(), one.size() * 2);
        const QImage shown = w.Box()->Composed(w.Box()->rect());
        EXPECT_EQ(shown.devicePixelRatio(), 2);
        EXPECT_EQ(shown.size(), one.size() * 2);
        EXPECT_EQ(w.Box()->grab().size(), one.size());
        // Each entry holds ink at twice the resolution: its 2 x 2 blocks are
        // not all of one colour, and its ink is no coarser than before.
        const int last = int(w.win->m_palette.size()) - 1;
        int mixed = 0, entries = 0;
        for (int i = w.win->m_palette_first; i < last && w.X1(i) <= w.Right() - w.Margin(); ++i, ++entries) {
            // ink counts the blocks whose upper left pixel is black, blocks those whose four
            // pixels differ. A one-to-one picture merely magnified would give blocks == 0 for each
            // entry, as every 2 x 2 block would be a copy of one pixel.
            int ink = 0, blocks = 0;
            for (int y = 0; y < one.height(); ++y)
                for (int x = std::max(0, w.X0(i)); x < w.X1(i); ++x) {
                    const QRgb a = two.pixel(2 * x, 2 * y) & 0xFFFFFFu;
                    ink += a == 0;
                    blocks += a != (two.pixel(2 * x + 1, 2 * y) & 0xFFFFFFu) ||
                              a != (two.pixel(2 * x, 2 * y + 1) & 0xFFFFFFu) ||
                              a != (two.pixel(2 * x + 1, 2 * y + 1) & 0xFFFFFFu);
                }
            EXPECT_GT(ink + blocks, 0) << w.win->m_palette[i].m_type->id;
            mixed += blocks > 0;
        }
        ASSERT_GT(entries, 5);
        // Leaves room for a few symbols that happen to fill whole blocks. The division rounds
        // down: with 7 entries, 5 must show finer detail.
        EXPECT_GE(mixed, entries * 3 / 4);
        // Clicks still land on the entries laid out in box pixels.
        const int r = w.IndexOf("R_R");
        // Runs only if the type is in view without scrolling. X0 and X1 still count box pixels, so
        // the same click position applies at either ratio.
        if (r >= 0 && w.X1(r) <= w.Right() - w.Margin()) {
            w.ClickEntry(r);
            ASSERT_NE(w.Sheet()->m_curs->m_elem, nullptr);
        }
    });
}

TEST_F(CirWinPalette, AClickGivesTheCursorTheTypeWhichIsHighlightedInEveryTabShowingIt)
{
    WithProgram([] {
        PaletteWin w;
        w.Curs().m_p = {3, 4};
        ASSERT_EQ(w.TabShown(), " All ");
        const int c = w.IndexOf("C_C");
        ASSERT_GE(c, 4);
        // Scrolls right until C_C fits whole before the right button. After c steps it would be
        // the first entry, so more clicks than that cannot help.
        for (int n = 0; n < c && w.X1(c) > w.Right() - w.Margin(); ++n)
            w.Click(w.Right() - 5);
        ASSERT_LE(w.X1(c), w.Right() - w.Margin());
        EXPECT_EQ(w.Count(kHighlight, 0, w.Right()), 0);
        w.ClickEntry(c);
        ASSERT_NE(w.Curs().m_elem, nullptr);
        EXPECT_EQ(w.Curs().m_elem_name.str(), "C_C");
        EXPECT_TRUE(pcttest::Same(w.Curs().m_elem->m_p, {3, 4}));
        // The empty string means the tab already shown, " All ". The second round switches tabs
        // without another click, so the highlight there has to come from the element the cursor
        // holds.
        for (const char* tab : {"", " C "}) {
            SCOPED_TRACE(tab);
            if (*tab) {
                ASSERT_TRUE(w.ShowTab(tab));
            }
            const int i = w.IndexOf("C_C");
            ASSERT_LE(w.X1(i), w.Right() - w.Margin());
            // This point and the next are opposite corners, one pixel inside the cell, so the
            // highlight is seen to fill it and not just to lie behind the symbol.
            EXPECT_EQ(w.StripPixel(w.X0(i) + 1, 1), kHighlight);
            EXPECT_EQ(w.StripPixel(w.X1(i) - 2, w.Box()->height() - 2), kHighlight);
            // Only that cell.
            EXPECT_EQ(w.Count(kHighlight, w.X0(i), w.X1(i)), w.Count(kHighlight, 0, w.Right()));
        }
        // The cursor still holds C_C, but this tab does not list it, so nothing may be
        // highlighted.
        ASSERT_TRUE(w.ShowTab(" R "));
        EXPECT_EQ(w.Count(kHighlight, 0, w.Right()), 0);
        // Another click takes the other type at the element's place.
        w.Curs().m_elem->m_p = {6, 1};
        w.ClickEntry(4);
        ASSERT_NE(w.Curs().m_elem, nullptr);
        EXPECT_EQ(w.Curs().m_elem_name.str()[0], 'R');
        // The cursor was set to {3, 4} and the held element moved to {6, 1}, so this tells the two
        // apart: the new element takes over the old one's place.
        EXPECT_TRUE(pcttest::Same(w.Curs().m_elem->m_p, {6, 1}));
        EXPECT_EQ(w.StripPixel(w.X0(4) + 1, 1), kHighlight);
    });
}

TEST_F(CirWinPalette, TheSheetShowsTheTypeItPicksByKeyAndNoneOnceItIsDropped)
{
    WithProgram([] {
        PaletteWin w;
        ASSERT_TRUE(w.ShowTab(" Y "));
        // Takes off the four special entries and the closing one. With 3 types the loop presses 5
        // times, and the fourth press comes back to the first type.
        const int types = int(w.win->m_palette.size()) - 5;
        // Round the letter's types and past the first again, which lies
        // left of the view by then.
        for (int press = 0; press < types + 2; ++press) {
            QTest::keyClick(w.win->PaintBox, Qt::Key_Y);
            ASSERT_NE(w.Curs().m_elem, nullptr);
            SCOPED_TRACE(w.Curs().m_elem_name.str());
            EXPECT_EQ(w.TabShown(), " Y ");
            const int i = w.IndexOf(w.Curs().m_elem_name.c_str());
            ASSERT_GE(i, 4);
            // Nothing here scrolls the strip by mouse, so a cell lying whole between the buttons
            // means that picking by key brought it into view.
            EXPECT_GE(w.X0(i), w.Margin());
            EXPECT_LE(w.X1(i), w.Right() - w.Margin());
            EXPECT_EQ(w.StripPixel(w.X0(i) + 1, 1), kHighlight);
        }
        QTest::keyClick(w.win->PaintBox, Qt::Key_Escape);
        EXPECT_EQ(w.Curs().m_elem, nullptr);
        EXPECT_EQ(w.Count(kHighlight, 0, w.Right()), 0);
    });
}

TEST_F(CirWinPalette, ClickingATabShowsItsEntriesFromTheFirst)
{
    WithProgram([] {
        PaletteWin w;
        QTabBar* tabs = w.win->SelectCmpTabSet;
        const auto expected = TCirWinForm::PaletteTabs(ElemSet);
        // Starts at 1 because tab 0 is " All ", which would otherwise win. A tie keeps the earlier
        // letter.
        int big = 1;  // the letter with the most types: it scrolls
        for (int t = 1; t < int(expected.size()); ++t)
            if (expected[t].list.size() > expected[big].list.size())
                big = t;
        // Another tab, the shown one again, then back to " All ".
        for (int t : {big, big, 0}) {
            SCOPED_TRACE(t);
            // Scrolls away from the first entry, or the check for 0 after the tab click would pass
            // without any reset. This counts most in the second round: QTabBar sends no
            // currentChanged for a click on the tab already shown, so the reset cannot depend on
            // that signal.
            w.Click(w.Right() - 5);
            ASSERT_GT(w.win->m_palette_first, 0);
            QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(t).center());
            EXPECT_EQ(tabs->currentIndex(), t);
            EXPECT_EQ(w.win->m_palette_first, 0);
            ASSERT_EQ(w.win->m_palette.size(), expected[t].list.size() + 1);
            for (size_t i = 0; i < expected[t].list.size(); ++i)
                EXPECT_EQ(w.win->m_palette[i].m_type, expected[t].list[i]);
        }
    });
}

TEST_F(CirWinPalette, ToolModesThatScrollOrDrawIgnoreTheClick)
{
    WithProgram([] {
        const struct {
            int mode;
            bool takes;
        } cases[] = {{0, true}, {1, true}, {2, false}, {3, false}, {4, false}, {5, false}};
        for (const auto& c : cases) {
            SCOPED_TRACE(c.mode);
            // A new window for each mode, so that an element taken in one case cannot be mistaken
            // for one taken in the next.
            PaletteWin w;
            w.Curs().m_mode = c.mode;
            w.ClickEntry(4);
            EXPECT_EQ(w.Curs().m_elem != nullptr, c.takes);
        }
    });
}

TEST_F(CirWinPalette, WhileAScriptOrASimulationRunsTheClickIsRefusedButTheStripScrolls)
{
    WithProgram([] {
        const struct {
            bool script;
            const char* status;
        } cases[] = {{true, "Operation is not allowed while script is running"},
                     {false, "Operation is not allowed while simulation is running"}};
        for (const auto& c : cases) {
            SCOPED_TRACE(c.status);
            PaletteWin w;
            m_script_running = c.script;
            // A thread object in m_freqThread is enough for the window to treat a simulation as
            // running.
            if (!c.script)
                w.doc.m_freqThread = guitest::IdleThread<CFreqThread>(w.doc);
            // Entry 4 would hand the cursor an element and entry 0 would put a dot on the sheet at
            // once. Both ways must be refused, hence the two checks below.
            w.ClickEntry(4);
            w.ClickEntry(0);
            EXPECT_EQ(w.Curs().m_elem, nullptr);
            EXPECT_EQ(Objects(w.Sheet()), 0);
            // The status panel puts a blank before its texts.
            EXPECT_EQ(w.Status(), std::string(" ") + c.status);
            EXPECT_TRUE(w.Highlighted());
            w.Click(w.Right() - 5);
            EXPECT_EQ(w.win->m_palette_first, 1);
            // The strip now begins at entry 1, so X0(2) already allows for the scroll. Hovering
            // must find entry 2 there even while clicks are refused.
            w.Hover(w.X0(2) + 3);
            EXPECT_EQ(w.win->m_palette_hover, 2);
            // Both marks are cleared while w still exists, so that the window closes, and the next
            // case starts, with neither of them set.
            w.doc.m_freqThread = nullptr;
            m_script_running = false;
        }
    });
}

TEST_F(CirWinPalette, DotAndGroundGoToTheCursorAtOnce)
{
    WithProgram([] {
        const struct {
            int entry;
            PCT_TYPE type;
        } cases[] = {{0, PCT_DOT}, {1, PCT_GND}};
        for (const auto& c : cases) {
            SCOPED_TRACE(c.entry);
            PaletteWin w;
            w.Curs().m_p = {5, 6};
            // The click alone places the object at the cursor's position, with no second click on
            // the sheet, and counts as a single undo step.
            w.ClickEntry(c.entry);
            ASSERT_EQ(Objects(w.Sheet()), 1);
            EXPECT_EQ(w.Sheet()->GetPct(0)->GetPctType(), c.type);
            EXPECT_TRUE(pcttest::Same(w.Sheet()->GetPct(0)->m_p, {5, 6}));
            EXPECT_EQ(w.doc.m_undoCount, 1);
        }
    });
}

TEST_F(CirWinPalette, LabelAsksForItsNameThroughTheLabelDialog)
{
    WithProgram([] {
        const struct {
            int result;
            int objects;
        } cases[] = {{ui::mrOk, 1}, {ui::mrCancel, 0}};
        for (const auto& c : cases) {
            SCOPED_TRACE(c.result);
            PaletteWin w;
            w.Curs().m_p = {2, 3};
            std::vector<QString> shown;
            // Stands in for the user: it types the name and closes the dialog with the result of
            // the case. The name is entered for Cancel as well, so it is the result alone that
            // decides whether a label is placed.
            ui::ScopedModalHandler handler([&](const ui::ModalRequest& r) {
                shown.push_back(r.className);
                LabelNameForm->NameEdit->setText(QStringLiteral("N1"));
                return c.result;
            });
            w.ClickEntry(2);
            ASSERT_EQ(shown.size(), 1u);
            EXPECT_EQ(shown[0], "TLabelNameForm");
            ASSERT_EQ(Objects(w.Sheet()), c.objects);
            if (c.objects) {
                EXPECT_EQ(w.Sheet()->GetPct(0)->GetPctType(), PCT_LABEL);
                EXPECT_TRUE(pcttest::Same(w.Sheet()->GetPct(0)->m_p, {2, 3}));
            }
        }
    });
}

TEST_F(CirWinPalette, TheSplitterKeepsThePanelBetween60And200)
{
    WithProgram([] {
        // The height asked for by dragging, then the height the panel must end up with: 30 is
        // raised to 60, 250 cut to 200, and 120 taken as it is.
        const struct {
            int height, kept;
        } cases[] = {{30, 60}, {250, 200}, {120, 120}};
        for (const auto& c : cases) {
            SCOPED_TRACE(c.height);
            PaletteWin w;
            QWidget* bar = w.win->CirSelectCmpSplitter;
            const QPoint at(10, 2);
            // Sends one step of a drag, dy pixels below the point where it began. As Qt has it, a
            // move event names no button of its own but lists the held one in buttons, while a
            // release no longer lists the button let go.
            auto send = [&](QEvent::Type type, int dy, Qt::MouseButtons buttons) {
                const QPoint p(at.x(), at.y() + dy);
                QMouseEvent e(type, QPointF(p), QPointF(bar->mapToGlobal(at) + QPoint(0, dy)),
                              type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, buttons, Qt::NoModifier);
                QApplication::sendEvent(bar, &e);
            };
            send(QEvent::MouseButtonPress, 0, Qt::LeftButton);
            // The panel starts at 64 pixels and grows as the bar goes down, so the distance is the
            // wanted height less 64: -34 for 30 and 186 for 250.
            send(QEvent::MouseMove, c.height - 64, Qt::LeftButton);
            send(QEvent::MouseButtonRelease, c.height - 64, Qt::NoButton);
            QApplication::processEvents();
            EXPECT_EQ(w.win->SelectCmpPanel->height(), c.kept);
            // The tabs take 23 pixels and the borders 2. A panel of 60 leaves a strip of 35 and a
            // Dot scale of 35 / 3 = 11; one of 200 leaves 175 and 58. The entries must therefore
            // be laid out anew when the height changes.
            const int strip = c.kept - 23 - 2;
            EXPECT_EQ(w.Box()->height(), strip);
            ASSERT_GT(w.win->m_palette.size(), 1u);
            EXPECT_EQ(w.win->m_palette[0].m_scale, strip / 3);
        }
    });
}

TEST_F(CirWinPalette, HoldingTheRightButtonScrollsOnceThenAfter500ThenEvery100Milliseconds)
{
    WithProgram([] {
        PaletteWin w;
        // The smallest letter tab that still scrolls a few entries.
        std::string chosen;
        size_t fewest = 0;
        for (int t = 1; t < w.win->SelectCmpTabSet->count(); ++t) {
            ASSERT_TRUE(w.ShowTab(w.win->SelectCmpTabSet->tabText(t).toStdString()));
            const auto& e = w.win->m_palette;
            // A size above 8 means at least four types after the special entries. The width test
            // asks that entries 3 to the last do not fit between the buttons, so the strip can
            // scroll at least three times. Taking the fewest entries keeps the wait short, since
            // each further step costs a timer tick.
            if (e.size() > 8 && e[e.size() - 2].m_x1 - e[3].m_x0 > w.Right() - 2 * w.Margin() &&
                (chosen.empty() || e.size() < fewest)) {
                chosen = w.TabShown();
                fewest = e.size();
            }
        }
        ASSERT_FALSE(chosen.empty());
        ASSERT_TRUE(w.ShowTab(chosen));
        SCOPED_TRACE(chosen);
        // The first entry from which all the rest fit between the buttons.
        const auto& e = w.win->m_palette;
        const int last = int(e.size()) - 1;
        int end = 0;
        while (e[last - 1].m_x1 - e[end].m_x0 > w.Right() - 2 * w.Margin())
            ++end;
        // Three steps are the least that show all the stages: one at the press, one after the long
        // delay and one at the short interval.
        ASSERT_GE(end, 3);

        const QPoint button(w.Right() - 5, 10);
        // Press without release, so the button counts as held until the mouseRelease below. The
        // first step happens in the press itself, before any timer tick.
        QTest::mousePress(w.Box(), Qt::LeftButton, {}, button);
        EXPECT_EQ(w.win->m_palette_first, 1);
        EXPECT_TRUE(w.win->SelectCmpTimer->isActive());
        EXPECT_EQ(w.win->SelectCmpTimer->interval(), 500);
        // qWaitFor runs the event loop, without which the timer could not fire. The 5000 is only a
        // limit for slow machines; the delay itself is checked through interval(), not by
        // measuring time.
        ASSERT_TRUE(QTest::qWaitFor([&] { return w.win->m_palette_first == 2; }, 5000));
        EXPECT_EQ(w.win->SelectCmpTimer->interval(), 100);
        ASSERT_TRUE(QTest::qWaitFor([&] { return w.win->m_palette_first == end; }, 10000));
        EXPECT_FALSE(w.win->m_palette_can_right);
        QTest::mouseRelease(w.Box(), Qt::LeftButton, {}, button);
        EXPECT_FALSE(w.win->SelectCmpTimer->isActive());
        EXPECT_EQ(w.win->m_palette_first, end);
        // The last entry shown whole; one more press goes nowhere.
        EXPECT_LE(w.X1(last - 1), w.Right() - w.Margin());
        w.Click(button.x());
        EXPECT_EQ(w.win->m_palette_first, end);
        // The left button goes back one at once.
        QTest::mousePress(w.Box(), Qt::LeftButton, {}, QPoint(5, 10));
        EXPECT_EQ(w.win->m_palette_first, end - 1);
        EXPECT_TRUE(w.win->m_palette_repeat_left);
        QTest::mouseRelease(w.Box(), Qt::LeftButton, {}, QPoint(5, 10));
        EXPECT_FALSE(w.win->SelectCmpTimer->isActive());
    });
}

TEST_F(CirWinPalette, TheHintIsTheDescriptionOfTheEntryUnderTheMouse)
{
    WithProgram([] {
        PaletteWin w;
        const SElemType* fifth = w.win->m_palette[4].m_type;
        // Places over a button come between places over entries, so the hint has to be cleared on
        // leaving an entry and set again on the next. The x values are worked out once, which
        // holds because hovering does not scroll the strip.
        const struct {
            int x;
            int hover;
            std::string hint;
        } cases[] = {
            {w.X0(0) + 2, 0, "Connection"},
            {w.X0(3) + 5, 3, "Load component"},
            {w.X0(4) + 5, 4, fifth->descr},
            {5, -1, ""},                      // over the left button
            {w.X0(1) + 1, 1, "Ground"},
            {w.Right() - 3, -1, ""},          // over the right button
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(c.x);
            w.Hover(c.x);
            EXPECT_EQ(w.win->m_palette_hover, c.hover);
            EXPECT_EQ(w.Box()->toolTip(), ui::toQ(AnsiString(c.hint.c_str())));
        }
    });
}

// Answers the open dialog with file and records the message boxes.
struct LoadAnswers {
    // The lambda captures this, so an object must stay where it was made and not be copied or
    // moved. It lives as long as the answers are wanted, as handler is removed with it.
    explicit LoadAnswers(const std::string& file)
        : handler([this, file](const ui::ModalRequest& r) {
              if (auto* box = qobject_cast<QMessageBox*>(r.widget)) {
                  boxes.push_back({r.className, r.caption, box->text()});
                  return ui::mrOk;
              }
              EXPECT_EQ(r.className, "TOpenDialog");
              EXPECT_EQ(r.caption, "Load component");
              auto* dialog = qobject_cast<QFileDialog*>(r.widget);
              if (!dialog)
                  return ui::mrCancel;
              // Read before selectFile, which given a full path can move the dialog to that file's
              // folder and hide where it had started.
              folder = dialog->directory().absolutePath().toStdString();
              dialog->selectFile(QString::fromStdString(file));
              return ui::mrOk;
          })
    {
    }
    // boxes and folder are declared ahead of handler, so they are built before it and destroyed
    // after it, and the lambda has valid members to write to for as long as it can be called.
    std::vector<guitest::ShownBox> boxes;
    std::string folder;
    ui::ScopedModalHandler handler;
};

TEST_F(CirWinPalette, FileLoadsASavedComponentAtTheCursor)
{
    WithProgram([] {
        guitest::TempFile saved("part.zqc");
        {
            pcttest::ShownWin source;
            CCmp* r = source.Resistor({4, 4});
            source.Sheet()->GetPct(0)->m_selected = true;
            source.Sheet()->m_curs->m_p = {4, 4};
            ASSERT_TRUE(source.doc.SaveCmpToFile(r, saved.path.c_str()));
        }
        PaletteWin w;
        LibSavedCmp = saved.folder.c_str();
        // Differs from {4, 4}, where the component was saved, so the last check tells placing at
        // the cursor from restoring the old position.
        w.Curs().m_p = {7, 2};
        LoadAnswers answers(saved.path);
        ASSERT_NE(ElemWinForm, nullptr);
        // Forgets earlier calls, so that an "Update" found afterwards was caused by this click.
        ElemWinForm->m_calls.Clear();
        w.ClickEntry(3);
        EXPECT_TRUE(answers.boxes.empty());
        EXPECT_TRUE(ElemWinForm->m_calls.Has("Update"));
        EXPECT_EQ(std::filesystem::path(answers.folder), std::filesystem::path(saved.folder));
        ASSERT_EQ(Objects(w.Sheet()), 1);
        CPct* placed = w.Sheet()->GetPct(0);
        ASSERT_NE(placed->m_cmp, nullptr);
        EXPECT_EQ(std::string(placed->m_cmp->m_type->id), "R_R");
        EXPECT_TRUE(pcttest::Same(placed->m_p, {7, 2}));
    });
}

TEST_F(CirWinPalette, AFileThatCannotBePlacedShowsLoadComponentWithTheDocumentsError)
{
    WithProgram([] {
        // Two ways to fail: a file with the expected root element that breaks off in the middle,
        // and complete XML with a different root.
        const struct {
            const char* name;
            const char* bytes;
        } cases[] = {{"broken.zqc", "<ZQ9_library_component><Cmp"}, {"other.zqc", "<Other/>"}};
        for (const auto& c : cases) {
            SCOPED_TRACE(c.name);
            guitest::TempFile bad(c.name);
            guitest::WriteAll(bad.path, c.bytes);
            PaletteWin w;
            // Planted so that a leftover message shows up: the box must carry the error of this
            // load, not the one the document held before.
            w.doc.m_error = "an older error";
            LoadAnswers answers(bad.path);
            ElemWinForm->m_calls.Clear();
            w.ClickEntry(3);
            // The element window is updated after a failed load too, not just after a successful
            // one.
            EXPECT_TRUE(ElemWinForm->m_calls.Has("Update"));
            EXPECT_EQ(Objects(w.Sheet()), 0);
            ASSERT_EQ(answers.boxes.size(), 1u);
            EXPECT_EQ(answers.boxes[0].caption, "Load component");
            EXPECT_EQ(answers.boxes[0].text.toStdString(), w.doc.m_error.str());
            // Without this check an empty message box and an empty m_error would pass as equal.
            EXPECT_FALSE(w.doc.m_error.IsEmpty());
            EXPECT_EQ(w.doc.m_error.str().find("older"), std::string::npos);
        }
    });
}

TEST_F(CirWinPalette, TheOpenDialogStartsInTheSavedComponentsFolderElseTheDocumentsElseTheProgramsFolder)
{
    WithProgram([] {
        guitest::TempFile lib("lib.zqc");
        guitest::TempFile doc("doc.zq9");
        // With both set, the saved components' folder wins over the document's. The document's is
        // used only without the former, and the program's folder only without either.
        const struct {
            bool lib, doc;
            std::string folder;
        } cases[] = {{true, true, lib.folder}, {false, true, doc.folder}, {false, false, m_exeFilePath.str()}};
        for (const auto& c : cases) {
            SCOPED_TRACE(c.folder);
            PaletteWin w;
            LibSavedCmp = c.lib ? lib.folder.c_str() : "";
            w.doc.m_doc->m_doc_file = c.doc ? doc.path.c_str() : "";
            std::string folder;
            ui::ScopedModalHandler handler([&](const ui::ModalRequest& r) {
                if (auto* dialog = qobject_cast<QFileDialog*>(r.widget))
                    folder = dialog->directory().absolutePath().toStdString();
                // Cancels each dialog, as only its starting folder matters here and nothing is to
                // be loaded.
                return ui::mrCancel;
            });
            w.win->PlaceLibCmp();
            // weakly_canonical resolves links and relative parts, so two spellings of one folder
            // compare equal, and it accepts a path that does not exist.
            EXPECT_EQ(std::filesystem::weakly_canonical(folder), std::filesystem::weakly_canonical(c.folder));
        }
    });
}

}  // namespace cir_win_palette_test
