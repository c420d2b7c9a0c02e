// The settings trace list's rules without widgets: selection commands,
// block moves, the row after a removal, check marks by page and section,
// the "Check all" counts and what Find looks for.

#include "SettingsPages.h"
#include "Trace.h"
#include "TraceSelection.h"
#include "Traces.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace traceselection_test {

// A trace list from words: "a0" analog of pane 0, "d" digital, "b" bus,
// then "V" or "I" for the type (V when left out), "*" selected,
// "-" not shown on the graph, "x" the XY diagram's X axis, "t" shown in
// no tool window.
std::unique_ptr<CTraces> Make(const std::vector<std::string>& words)
{
    auto traces = std::make_unique<CTraces>(nullptr);
    for (const std::string& w : words) {
        auto* t = new CTrace(traces.get());
        // Voltage is set before the letters are read, so V needs no case of its own and even d and
        // b traces carry the voltage type.
        t->m_type = ttV;
        for (size_t k = 0; k < w.size(); ++k) {
            switch (w[k]) {
            case 'a':
                t->m_mode = tmAnalog;
                // The letter a needs a digit right after it, which limits panes to 0 to 9; the
                // extra step passes over that digit.
                t->m_pane = w[k + 1] - '0';
                ++k;
                break;
            case 'd': t->m_mode = tmDigital; break;
            case 'b': t->m_mode = tmBus; break;
            case 'I': t->m_type = ttI; break;
            case '*': t->m_selected = true; break;
            case '-': t->m_plot = false; break;
            case 'x': t->m_xy = true; break;
            case 't': t->m_tools = 0; break;
            default: break;
            }
        }
        traces->Add(t);
    }
    return traces;
}

std::string Bits(const std::vector<bool>& v)
{
    std::string s;
    for (bool b : v)
        s += b ? '1' : '0';
    return s;
}

std::string Selected(const CTraces& traces)
{
    std::string s;
    for (int i = 0; i < traces.GetSize(); ++i)
        s += traces.At(i)->m_selected ? '1' : '0';
    return s;
}

// Trace order by creation: the ids of the traces made by Make are
// increasing, so the order reads as the original positions.
std::string Order(const CTraces& traces, const std::vector<int>& ids)
{
    // Each trace adds the digit of its original position: when the first of four ends up below the
    // next two, the result is 1203. One digit per trace limits the lists to ten, and the ids must
    // be collected before anything moves.
    std::string s;
    for (int i = 0; i < traces.GetSize(); ++i)
        for (size_t k = 0; k < ids.size(); ++k)
            if (traces.At(i)->m_id == ids[k])
                s += static_cast<char>('0' + k);
    return s;
}

TEST(TraceSelection, CategoriesPickTheirTraces)
{
    // Shown: all but trace 3; the active pane is 1.
    auto traces = Make({"d", "b", "a0V", "a0I-", "a1V", "a1I", "a2V", "a3I"});
    auto shown = [](const CTrace& t) { return t.m_plot; };
    // Category 0 takes every trace, or just the shown ones when all is false. 1 is analog and 2
    // digital with bus; 3 and 4 are analog voltages and currents, so the digital trace stays out
    // of 3 despite its voltage type. 5 is the active pane, and from 6 on the pane is c - 6: 8
    // picks pane 2, and 10 finds no trace in pane 4.
    const struct {
        int c;
        bool all, onlyActive;
        const char* sel;
    } cases[] = {
        {0, true, false, "11111111"}, {0, false, false, "11101111"}, {1, true, false, "00111111"},
        {2, true, false, "11000000"}, {3, true, false, "00101010"}, {4, true, false, "00010101"},
        {5, true, false, "00001100"}, {6, true, false, "00110000"}, {7, false, false, "00001100"},
        {8, true, false, "00000010"}, {9, true, false, "00000001"}, {10, true, false, "00000000"},
        // Only the active pane shown: analog traces elsewhere never picked.
        {0, true, true, "11001100"}, {6, true, true, "00000000"}, {2, true, true, "11000000"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Bits(traceselect::CategorySelection(*traces, c.c, c.all, shown, 1, c.onlyActive)), c.sel)
            << c.c << " " << c.all << " " << c.onlyActive;
}

TEST(TraceSelection, ClicksAndRangesFromWindows)
{
    // A -1 for toolKind or pane means no such filter. With pane 0, a plain click clears the other
    // traces of that pane only, so a1 and d stay selected. A range runs from a selected trace to
    // index in either direction and skips what does not belong: hidden traces, those of another
    // section (1 analog, 2 digital and bus) or pane, and for a tool window the traces it does not
    // show.
    const struct {
        const char* what;
        std::vector<std::string> traces;
        bool range;
        int section, index, toolKind, pane;
        bool toggle;
        const char* sel;
    } cases[] = {
        {"one among all", {"a0*", "a1*", "d*", "a0*"}, false, 0, 3, -1, -1, false, "0001"},
        {"one among its pane", {"a0*", "a1*", "d*", "a0*"}, false, 0, 3, -1, 0, false, "0111"},
        {"toggle on", {"a0*", "a1", "d", "a0"}, false, 0, 3, -1, -1, true, "1001"},
        {"toggle off", {"a0*", "a1", "d", "a0*"}, false, 0, 0, -1, -1, true, "0001"},
        {"outside the list", {"a0*", "a1"}, false, 0, 2, -1, -1, false, "10"},
        {"analog range", {"d", "a0*", "a1", "a0-", "a0"}, true, 1, 4, -1, -1, false, "01101"},
        {"analog range of pane 0", {"d", "a0*", "a1", "a0", "a0"}, true, 1, 4, -1, 0, false, "01011"},
        {"digital range", {"d*", "a0", "b", "d"}, true, 2, 3, -1, -1, false, "1011"},
        {"range upwards", {"a0", "a0", "a0", "a0*"}, true, 0, 1, -1, -1, false, "0111"},
        {"no selected one: the trace alone", {"a0", "a0", "a0"}, true, 1, 1, -1, -1, false, "010"},
        // From a tool window, e.g. the XY diagram: its shown traces.
        {"tool range", {"a0*", "a0t", "a0", "a0"}, true, 0, 3, 3, -1, false, "1011"},
    };
    for (const auto& c : cases) {
        auto traces = Make(c.traces);
        const std::vector<bool> sel =
            c.range ? traceselect::RangeSelection(*traces, c.section, c.index, c.toolKind, c.pane)
                    : traceselect::OneSelection(*traces, c.index, c.toggle, c.pane);
        EXPECT_EQ(Bits(sel), c.sel) << c.what;
    }
}

TEST(TraceSelection, RemovalSelectsTheTraceAbove)
{
    // first is the topmost removed row and remaining the count left afterwards. The results follow
    // min(max(first - 1, 0), remaining - 1): for 3 and 2 that is min(2, 1) = 1, and an empty list
    // gives -1.
    const struct {
        int first, remaining, row;
    } cases[] = {
        {2, 3, 1},   // the third and fourth of five: the second
        {0, 4, 0},   // the first: the new first
        {4, 4, 3},   // the last: the new last
        {3, 2, 1},   // never beyond the last row
        {0, 0, -1},  // all of them: none
    };
    for (const auto& c : cases)
        EXPECT_EQ(traceselect::SelectAfterRemove(c.first, c.remaining), c.row) << c.first << " " << c.remaining;
}

TEST(TraceSelection, BlocksMoveOnePlaceWithinTheirGroup)
{
    // Analog traces form one group, digital and bus traces another, and no block crosses the
    // border. Blocks in different groups move in the same call: with d and a0 selected at the head
    // of their groups, each changes places with its neighbour and 0123 becomes 1032.
    const struct {
        const char* what;
        std::vector<std::string> traces;
        int dir;
        bool can;
        const char* order;
    } cases[] = {
        {"two adjacent up", {"a0", "a0*", "a0*", "a0"}, -1, true, "1203"},
        {"two adjacent down", {"a0", "a0*", "a0*", "a0"}, 1, true, "0312"},
        {"digital stops at analog", {"d", "d*", "a0", "a0"}, 1, false, "0123"},
        {"analog stops at bus", {"b", "a0*", "a0"}, -1, false, "012"},
        {"top block stays up", {"a0*", "a0*", "a0"}, -1, false, "012"},
        {"two blocks down", {"d*", "d", "a0*", "a0"}, 1, true, "1032"},
        {"none selected", {"a0", "a0"}, 1, false, "01"},
        {"one trace", {"a0*"}, 1, false, "0"},
    };
    for (const auto& c : cases) {
        auto traces = Make(c.traces);
        std::vector<int> ids;
        for (int i = 0; i < traces->GetSize(); ++i)
            ids.push_back(traces->At(i)->m_id);
        // CanMove has to be asked first, because MoveSelected changes the very order it judges.
        // Both must agree, and a refused move must leave the order alone.
        EXPECT_EQ(traceselect::CanMove(*traces, c.dir), c.can) << c.what;
        EXPECT_EQ(traceselect::MoveSelected(*traces, c.dir), c.can) << c.what;
        EXPECT_EQ(Order(*traces, ids), c.order) << c.what;
    }
}

TEST(TraceSelection, ChecksFollowPageAndSection)
{
    using namespace settingspages;
    // Section -1 is the digital list; 0 and 1 are the analog panes. Checking a row there can
    // change the trace's mode or pane as well as show it: an analog trace becomes digital, or a
    // bus if that was its previous mode. Unchecking only hides a trace that belongs to the
    // section. With same set, hiding on the graph also clears the table mark and the other way
    // round.
    const struct {
        const char* what;
        int page, section, kind;
        bool same;
        std::string trace;  // word of Make, then the flags to set
        int prevMode;
        bool checked;
        // After: mode, pane, plot, table; check mark read back.
        int mode, pane;
        bool plot, table;
    } cases[] = {
        {"digital section makes analog digital", pgTranScreen, -1, 1, false, "a0-", tmAnalog, true, tmDigital, 0,
         true, true},
        {"digital section: a bus again", pgTranScreen, -1, 1, false, "a0-", tmBus, true, tmBus, 0, true, true},
        {"digital section: a bus stays bus", pgTranScreen, -1, 1, false, "b", tmDigital, true, tmBus, 0, true, true},
        {"digital section unchecks bus", pgTranScreen, -1, 1, false, "b", tmAnalog, false, tmBus, 0, false, true},
        {"digital section leaves analog alone", pgTranScreen, -1, 1, false, "a0", tmAnalog, false, tmAnalog, 0,
         true, true},
        {"analog 2 moves from pane 0", pgTranScreen, 1, 1, false, "a0-", tmAnalog, true, tmAnalog, 1, true, true},
        {"analog section makes digital analog", pgTranScreen, 0, 1, true, "d-", tmAnalog, true, tmAnalog, 0, true,
         true},
        {"analog 2 unchecks only its pane", pgTranScreen, 1, 1, true, "a0", tmAnalog, false, tmAnalog, 0, true,
         true},
        {"analog 1 hides its own", pgTranScreen, 0, 1, true, "a0", tmAnalog, false, tmAnalog, 0, false, false},
        {"table page", pgTable, 0, 1, false, "a0", tmAnalog, false, tmAnalog, 0, true, false},
        {"table page, same as graph", pgTable, 0, 1, true, "a0", tmAnalog, false, tmAnalog, 0, false, false},
        {"format page", pgTranTraces, 0, 9, true, "a0", tmAnalog, false, tmAnalog, 0, false, false},
        {"format page, table apart", pgTranTraces, 0, 1, false, "a0", tmAnalog, false, tmAnalog, 0, false, true},
    };
    for (const auto& c : cases) {
        auto traces = Make({c.trace});
        CTrace& t = *traces->At(0);
        t.m_prevMode = c.prevMode;
        int scales = 0;
        const traceselect::SCheckView view{c.page, c.section, c.kind, c.same};
        traceselect::TakeCheck(view, t, c.checked, [&](CTrace&) { ++scales; });
        EXPECT_EQ(t.m_mode, c.mode) << c.what;
        EXPECT_EQ(t.m_pane, c.pane) << c.what;
        EXPECT_EQ(t.m_plot, c.plot) << c.what;
        EXPECT_EQ(t.m_table, c.table) << c.what;
        // The callback runs only when a trace is checked into an analog section: twice for an
        // analog trace coming from another pane, such as pane 0 into section 1, otherwise once.
        if (c.page == pgTranScreen && c.section >= 0 && c.checked)
            EXPECT_EQ(scales, c.trace[0] == 'a' && c.trace[1] - '0' != c.section ? 2 : 1) << c.what;
        else
            EXPECT_EQ(scales, 0) << c.what;
        // The mark must read back as it was set even where nothing changed: an analog trace
        // unchecked in the digital section is still plotted, yet that section shows it unchecked.
        EXPECT_EQ(traceselect::TraceCheck(view, t), c.checked) << c.what;
    }
}

TEST(TraceSelection, XYAxisRowIsNeverCheckedNorCounted)
{
    auto traces = Make({"a0x", "a0", "a0"});
    const traceselect::SCheckView xy{settingspages::pgTranTraces, 0, 3, false};
    EXPECT_FALSE(traceselect::RowCheckable(xy, *traces->At(0)));
    EXPECT_TRUE(traceselect::RowCheckable(xy, *traces->At(1)));
    // Even a request to check the X axis trace ends with bit 8, the one for kind 3, clear. No
    // callback is needed, as this page does not rescale.
    traceselect::TakeCheck(xy, *traces->At(0), true, nullptr);
    EXPECT_FALSE(traceselect::TraceCheck(xy, *traces->At(0)));
    EXPECT_EQ(traces->At(0)->m_tools & 8, 0);
    traceselect::TakeCheck(xy, *traces->At(1), false, nullptr);
    EXPECT_EQ(traces->At(1)->m_tools & 8, 0);
    EXPECT_EQ(traces->At(1)->m_tools & 16, 16);  // the eye diagram's bit stays

    // For kind 3 the X axis row drops out of both counts, so {true, false, false} gives 0 of 2
    // although its own entry is true. The state is 0 for none, 1 for some and 2 for all.
    const struct {
        int kind;
        std::vector<bool> checks;
        int total, checked, state;
    } cases[] = {
        {3, {true, true, true}, 2, 2, 2},   // the X row left out: all checked
        {3, {false, true, false}, 2, 1, 1},
        {3, {true, false, false}, 2, 0, 0},
        {1, {false, true, true}, 3, 2, 1},  // the X flag means nothing elsewhere
        {1, {true, true, true}, 3, 3, 2},
    };
    for (const auto& c : cases) {
        const traceselect::SCheckCount n = traceselect::CountChecks(*traces, c.checks, c.kind);
        EXPECT_EQ(n.total, c.total) << c.kind;
        EXPECT_EQ(n.checked, c.checked) << c.kind;
        EXPECT_EQ(traceselect::CheckAllState(n), c.state) << c.kind;
    }
}

TEST(TraceSelection, PreviewKeepsOneTraceAtMost)
{
    auto traces = Make({"a0", "a0", "a0"});
    traceselect::TakePreviewCheck(*traces, 0, true);
    traceselect::TakePreviewCheck(*traces, 2, true);
    EXPECT_FALSE(traces->At(0)->m_preview);
    EXPECT_TRUE(traces->At(2)->m_preview);
    traceselect::TakePreviewCheck(*traces, 2, false);
    for (int i = 0; i < 3; ++i)
        EXPECT_FALSE(traces->At(i)->m_preview);
    const traceselect::SCheckView preview{settingspages::pgTranScreen, -2, 1, false};
    traces->At(1)->m_preview = true;
    EXPECT_TRUE(traceselect::TraceCheck(preview, *traces->At(1)));
    // Section -2 is the preview list. TakeCheck gets a single trace and could not clear the
    // others, so it leaves the preview mark alone; setting it goes through TakePreviewCheck, which
    // has the whole list.
    traceselect::TakeCheck(preview, *traces->At(0), true, nullptr);
    EXPECT_FALSE(traces->At(0)->m_preview);
}

TEST(TraceSelection, CheckMenuItems)
{
    auto traces = Make({"d", "a0V", "a0I"});
    // Strings hold one digit per trace: d, a0V, a0I. Tags 5 and 7 combine the selection with the
    // old marks: 5 adds it (001 and 010 give 011), 7 takes it away (111 without 011 leaves 100).
    // Tag 3 picks analog voltages, leaving out d although its type is voltage too.
    const struct {
        int tag;
        const char* sel;
        const char* before;
        const char* after;
    } cases[] = {
        {0, "000", "000", "111"}, {1, "000", "100", "011"}, {2, "000", "011", "100"}, {3, "000", "000", "010"},
        {4, "000", "000", "001"}, {5, "010", "001", "011"}, {6, "000", "111", "000"}, {7, "011", "111", "100"},
    };
    for (const auto& c : cases) {
        std::string after;
        for (int i = 0; i < 3; ++i)
            after += traceselect::CheckMenuRow(c.tag, *traces->At(i), c.sel[i] == '1', c.before[i] == '1') ? '1' : '0';
        EXPECT_EQ(after, c.after) << c.tag;
    }
}

TEST(TraceSelection, FindLooksForTheComponentOrTheACSource)
{
    // A positive component id wins, with or without a source. With id 0, only the types Z, Y,
    // Gamma, VSWR and Loop fall back to the source id 42 passed in, and only if source is true;
    // the rest give -1, meaning nothing to find.
    const struct {
        int type, cmpId;
        bool source;
        int target;
    } cases[] = {
        {ttV, 7, true, 7}, {ttI, 7, false, 7}, {ttV, 0, true, -1}, {ttData, -1, true, -1},
        {ttZ, 0, true, 42}, {ttY, 0, true, 42}, {ttGamma, 0, true, 42}, {ttVSWR, 0, true, 42}, {ttLoop, 0, true, 42},
        {ttZ, 0, false, -1}, {ttLoop, 0, false, -1}, {ttZ, 5, false, 5}, {ttFunction, 0, true, -1},
    };
    for (const auto& c : cases) {
        CTrace t(nullptr);
        t.m_type = c.type;
        t.m_cmpId = c.cmpId;
        EXPECT_EQ(traceselect::FindTarget(t, 42, c.source), c.target) << c.type << " " << c.cmpId;
    }
}

TEST(TraceSelection, ModeChangesKeepThePreviousMode)
{
    CTrace t(nullptr);
    EXPECT_EQ(t.m_prevMode, tmAnalog);
    // The mode being left is what gets stored, so going to bus and back leaves bus as the previous
    // mode. The digital section of the settings relies on this to turn such a trace into a bus
    // again.
    t.SetMode(tmBus);
    t.SetMode(tmAnalog);
    EXPECT_EQ(t.m_prevMode, tmBus);
    t.SetMode(tmAnalog);  // no change: the previous mode stays
    EXPECT_EQ(t.m_prevMode, tmBus);
}

}  // namespace traceselection_test
