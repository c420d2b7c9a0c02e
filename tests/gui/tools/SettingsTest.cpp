#include "GuiTest.h"

#include "GuiDoc.h"
#include "GuiTran.h"
#include "Settings.h"
#include "Trace.h"
#include "TranWin.h"
#include "Traces.h"

#include <QListWidget>

#include <gtest/gtest.h>

#include <string>
#include <vector>

// Named, so that its helpers cannot meet another file's in a combined build.
namespace settings_test {

using guitest::WithProgram;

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

// A group selection among all traces or those the window shows; with the
// panes maximized analog traces of other panes stay unselected.
TEST(Settings, SelectTracesByGroup)
{
    WithProgram([] {
        CGuiDoc doc;
        std::vector<CTrace*> list = MakeTraces(doc);
        for (CTrace* t : list)
            t->m_type = ttV;
        list[0]->m_type = ttI;
        list[3]->m_plot = false;
        SettingsForm->InitSettings(&doc, doc.m_tranSettings, nullptr);
        const struct {
            int group;
            bool all, maximized;
            const char* after;
        } cases[] = {
            {0, true, false, "111111"}, {0, false, false, "111011"}, {1, false, false, "110001"},
            {2, false, false, "001010"}, {3, true, false, "010101"}, {4, true, false, "100000"},
            {6, true, false, "100101"}, {7, false, false, "010000"}, {5, true, true, "100101"},
            {0, true, true, "101111"},
        };
        for (const auto& c : cases) {
            Select(list, "010000");
            doc.m_awMaximized = c.maximized;
            SettingsForm->SelectTraces(c.group, c.all);
            EXPECT_EQ(Selected(list), c.after) << c.group << " " << c.all << " " << c.maximized;
            for (int i = 0; i < 6; ++i)
                EXPECT_EQ(SettingsForm->TracesCheckListBox->item(i)->isSelected(), list[i]->m_selected);
        }
    });
}

// The check marks stand for the flag of the page shown; taken back, they
// and the rows' selection set the traces.
TEST(Settings, TraceCheckListFollowsThePage)
{
    WithProgram([] {
        CGuiDoc doc;
        std::vector<CTrace*> list = MakeTraces(doc);
        list[1]->m_plot = false;
        list[2]->m_table = false;
        QListWidget* rows = SettingsForm->TracesCheckListBox;
        auto checks = [&] {
            std::string s;
            for (int i = 0; i < rows->count(); ++i)
                s += rows->item(i)->checkState() == Qt::Checked ? '1' : '0';
            return s;
        };
        SettingsForm->InitSettings(&doc, doc.m_tranSettings, SettingsForm->TranTracesTabSheet);
        EXPECT_EQ(checks(), "101111");
        SettingsForm->InitSettings(&doc, doc.m_tranSettings, SettingsForm->TableTabSheet);
        EXPECT_EQ(checks(), "110111");
        list[4]->m_table = false;
        SettingsForm->SetTraceCheckList();
        EXPECT_EQ(checks(), "110101");

        rows->item(0)->setCheckState(Qt::Unchecked);
        rows->item(5)->setSelected(true);
        SettingsForm->GetTraceCheckList();
        EXPECT_FALSE(list[0]->m_table);
        EXPECT_TRUE(list[0]->m_plot);
        EXPECT_TRUE(list[5]->m_selected);
        EXPECT_TRUE(doc.m_modified);

        // The write-back put the digital and bus traces first.
        SettingsForm->InitSettings(&doc, doc.m_tranSettings, SettingsForm->TranTracesTabSheet);
        rows->item(doc.m_tranGuiTran->m_traces->IndexOfTrace(list[3]))->setCheckState(Qt::Unchecked);
        SettingsForm->GetTraceCheckList();
        EXPECT_FALSE(list[3]->m_plot);
        EXPECT_TRUE(list[3]->m_table);
    });
}

// Remove takes the selected traces out of the run; with none selected, or
// unbound, it cannot be chosen.
TEST(Settings, TracesMinusDeletesTheSelectedTraces)
{
    WithProgram([] {
        CGuiDoc doc;
        std::vector<CTrace*> list = MakeTraces(doc);
        CTraces* traces = doc.m_tranGuiTran->m_traces;
        SettingsForm->InitSettings(nullptr, nullptr, nullptr);
        Select(list, "010100");
        EXPECT_FALSE(SettingsForm->TracesMinus(false));
        SettingsForm->InitSettings(&doc, doc.m_tranSettings, nullptr);
        EXPECT_TRUE(SettingsForm->TracesMinus(false));
        EXPECT_EQ(traces->GetSize(), 6);
        EXPECT_TRUE(SettingsForm->TracesMinus(true));
        ASSERT_EQ(traces->GetSize(), 4);
        EXPECT_EQ(traces->At(1), list[2]);
        EXPECT_EQ(SettingsForm->TracesCheckListBox->count(), 4);
        // The trace above the first removed one is selected now.
        EXPECT_TRUE(list[0]->m_selected);
        for (CTrace* t : {list[2], list[4], list[5]})
            EXPECT_FALSE(t->m_selected);
        EXPECT_TRUE(SettingsForm->TracesCheckListBox->item(0)->isSelected());
        list[0]->m_selected = false;
        SettingsForm->InitSettings(&doc, doc.m_tranSettings, nullptr);
        EXPECT_FALSE(SettingsForm->TracesMinus(false));
    });
}

}  // namespace settings_test
