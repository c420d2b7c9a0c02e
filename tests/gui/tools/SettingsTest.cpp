#include "GuiTest.h"

#include "GuiDoc.h"
#include "GuiTran.h"
#include "Settings.h"
#include "Trace.h"
#include "TranWin.h"
#include "Traces.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using guitest::WithProgram;

namespace {

// Traces 0 … 5: analog of pane 0, analog of pane 1, digital, analog of
// pane 0, bus, analog of pane 0.
std::vector<CTrace*> MakeTraces(CGuiDoc& doc)
{
    const struct {
        int mode, pane;
    } kinds[] = {{tmAnalog, 0}, {tmAnalog, 1}, {tmDigital, 0}, {tmAnalog, 0}, {tmBus, 0}, {tmAnalog, 0}};
    std::vector<CTrace*> list;
    CTraces* traces = doc.m_tranGuiTran->m_traces;
    for (const auto& k : kinds) {
        auto* t = new CTrace(traces);
        t->m_mode = k.mode;
        t->m_pane = k.pane;
        traces->Add(t);
        list.push_back(t);
    }
    return list;
}

std::string Selected(const std::vector<CTrace*>& list)
{
    std::string s;
    for (const CTrace* t : list)
        s += t->m_selected ? '1' : '0';
    return s;
}

void Select(std::vector<CTrace*>& list, const std::string& bits)
{
    for (size_t i = 0; i < list.size(); ++i)
        list[i]->m_selected = bits[i] == '1';
}

}  // namespace

// One trace alone among all or among its pane's, a toggle, and ranges of
// a group from the nearest selected member.
TEST(Settings, TraceSelectionByOneAndByRange)
{
    WithProgram([] {
        CGuiDoc doc;
        std::vector<CTrace*> list = MakeTraces(doc);
        SettingsForm->InitSettings(&doc, doc.m_tranSettings, nullptr);
        const struct {
            const char* what;
            const char* before;
            bool range;
            int group, index, pane;
            bool toggle;
            const char* after;
        } cases[] = {
            {"one among all", "111111", false, 0, 3, -1, false, "000100"},
            {"one among its pane", "111111", false, 0, 3, 0, false, "011110"},
            {"toggle", "100000", false, 0, 3, -1, true, "100100"},
            {"toggle off", "100100", false, 0, 0, -1, true, "000100"},
            {"outside the list", "100000", false, 0, 6, -1, false, "100000"},
            {"analog range up", "100000", true, 1, 5, -1, false, "110101"},
            {"analog range of pane 0", "100000", true, 1, 5, 0, false, "100101"},
            {"digital and bus range", "001000", true, 2, 4, -1, false, "001010"},
            {"nearest anchor below", "100100", true, 1, 5, 0, false, "100101"},
            {"no anchor: the trace alone", "000000", true, 1, 3, -1, false, "000100"},
            {"all shown", "000001", true, 0, 2, -1, false, "001111"},
        };
        for (const auto& c : cases) {
            Select(list, c.before);
            if (c.range)
                SettingsForm->SelectTraceRange(c.group, c.index, nullptr, c.pane);
            else
                SettingsForm->SelectOneTrace(c.index, c.toggle, 0, c.pane);
            EXPECT_EQ(Selected(list), c.after) << c.what;
        }
        // Unbound: nothing.
        SettingsForm->InitSettings(nullptr, nullptr, nullptr);
        Select(list, "100000");
        SettingsForm->SelectOneTrace(3, false, 0, -1);
        EXPECT_EQ(Selected(list), "100000");
    });
}

// The trace-shift command switches the transient window's mouse mode
// between time shift and cursors.
TEST(Settings, TraceShiftTogglesTheMouseMode)
{
    WithProgram([] {
        CGuiDoc doc;
        TTranWinForm win(nullptr, &doc);
        SettingsForm->InitSettings(&doc, doc.m_tranSettings, nullptr);
        SettingsForm->TranTraceShiftExecute();
        EXPECT_EQ(win.m_cursMode, 3);
        SettingsForm->TranTraceShiftExecute();
        EXPECT_EQ(win.m_cursMode, 0);
        win.m_cursMode = 1;
        SettingsForm->TranTraceShiftExecute();
        EXPECT_EQ(win.m_cursMode, 3);
    });
}
