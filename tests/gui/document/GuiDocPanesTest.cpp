/*
 * Covers the plot panes of a document: adding, removing, selecting and swapping them, their shares
 * of the height, and the traces they hold. The longest test runs a table of steps on one document,
 * where each step starts from what the previous one left. Other tests check the limit of eight
 * panes, the reading and writing of a pane's two values, and the history of zoom scales. Ratios
 * are compared with a small tolerance, since shares such as a third are not exact.
 */
#include "GuiTest.h"

#include "AW.h"
#include "Doc.h"
#include "GuiDoc.h"
#include "Scale.h"
#include "Tran.h"
#include "Traces.h"
#include "WinSettings.h"
#include "xml.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

// Named, so that its helpers cannot meet another file's in a combined build.
namespace gui_doc_panes_test {

using guitest::WithProgram;

CTrace* AddTrace(CGuiDoc& doc, int pane, int mode)
{
    // The traces belong to the transient run's list; the pane number is merely stored and may name
    // a pane that does not exist yet, as 3 does below.
    CTraces* traces = doc.m_doc->m_tran->m_traces;
    auto* t = new CTrace(traces);
    t->m_pane = pane;
    t->m_mode = mode;
    traces->Add(t);
    return t;
}

std::vector<double> Ratios(const CGuiDoc& doc)
{
    std::vector<double> r;
    for (int i = 0; i < doc.GetAWSize(); ++i)
        r.push_back(doc.GetAW(i)->m_ratio);
    return r;
}

// The order of the table matters: removing or moving a row changes the starting state of those
// after it. Traces a, b and d are analog, c is digital, which decides whether a trace is hidden
// when its pane goes.
TEST(GuiDocPanes, EveryStepKeepsRatiosActivePaneAndTracePanes)
{
    WithProgram([] {
        CGuiDoc doc;
        CTrace* a = AddTrace(doc, 0, tmAnalog);
        CTrace* b = AddTrace(doc, 1, tmAnalog);
        CTrace* c = AddTrace(doc, 1, tmDigital);
        CTrace* d = AddTrace(doc, 3, tmAnalog);
        const double third = 1.0 / 3;
        const struct {
            const char* step;
            std::function<bool()> op;
            bool answer;
            std::vector<double> ratios;
            // The active pane is kept in range, while settings holds the index that was asked for.
            // With three panes, selecting 5 gives 2 and 5; selecting -1 answers false and leaves
            // pane 1 active, but settings becomes -1.
            int active, settings;
            std::vector<int> panes;  // of a, b, c, d
            std::vector<bool> plots;
        } steps[] = {
            {"add", [&] { return doc.AddAW(false) != nullptr; }, true, {0.5, 0.5}, 1, 1, {0, 1, 1, 3}, {1, 1, 1, 1}},
            {"add", [&] { return doc.AddAW(false) != nullptr; }, true, {third, third, third}, 2, 2, {0, 1, 1, 3},
             {1, 1, 1, 1}},
            {"add", [&] { return doc.AddAW(false) != nullptr; }, true, {0.25, 0.25, 0.25, 0.25}, 3, 3,
             {0, 1, 1, 3}, {1, 1, 1, 1}},
            {"select 1", [&] { return doc.SetActiveWin(1); }, true, {0.25, 0.25, 0.25, 0.25}, 1, 1, {0, 1, 1, 3},
             {1, 1, 1, 1}},
            // The removed pane's traces go to pane 0; only analog ones hide.
            {"remove 1", [&] { return doc.RemoveActiveAW(); }, true, {third, third, third}, 0, 0, {0, 0, 0, 2},
             {1, 0, 1, 1}},
            {"swap -1 at 0", [&] { doc.SwapAW(-1); return true; }, true, {third, third, third}, 0, 0, {0, 0, 0, 2},
             {1, 0, 1, 1}},
            {"select 5", [&] { return doc.SetActiveWin(5); }, true, {third, third, third}, 2, 5, {0, 0, 0, 2},
             {1, 0, 1, 1}},
            {"swap -1 at 2", [&] { doc.SwapAW(-1); return true; }, true, {third, third, third}, 1, 1, {0, 0, 0, 1},
             {1, 0, 1, 1}},
            {"select -1", [&] { return doc.SetActiveWin(-1); }, false, {third, third, third}, 1, -1, {0, 0, 0, 1},
             {1, 0, 1, 1}},
            {"ratios .5 .25 .25, remove the last",
             [&] {
                 doc.GetAW(0)->m_ratio = 0.5;
                 doc.GetAW(1)->m_ratio = 0.25;
                 doc.GetAW(2)->m_ratio = 0.25;
                 doc.SetActiveWin(2);
                 return doc.RemoveActiveAW();
             },
             true, {0.75, 0.25}, 1, 1, {0, 0, 0, 1}, {1, 0, 1, 1}},
            {"remove 0 of three",
             [&] {
                 doc.AddAW(false);
                 doc.SetActiveWin(0);
                 return doc.RemoveActiveAW();
             },
             true, {0.25, 0.75}, 0, 0, {0, 0, 0, 0}, {0, 0, 1, 1}},
            {"add keeping ratios",
             [&] {
                 doc.GetAW(0)->m_ratio = 0.7;
                 doc.GetAW(1)->m_ratio = 0.2;
                 return doc.AddAW(true) != nullptr;
             },
             true, {0.7, 0.2, 0.1}, 2, 2, {0, 0, 0, 0}, {0, 0, 1, 1}},
        };
        for (const auto& s : steps) {
            // The operation has to run before the state is read, as the expectations describe what
            // it leaves behind.
            EXPECT_EQ(s.op(), s.answer) << s.step;
            const std::vector<double> ratios = Ratios(doc);
            // A wrong number of panes ends the test here, before the loop could index past the
            // shorter list.
            ASSERT_EQ(ratios.size(), s.ratios.size()) << s.step;
            for (size_t i = 0; i < ratios.size(); ++i)
                EXPECT_NEAR(ratios[i], s.ratios[i], 1e-12) << s.step << " pane " << i;
            EXPECT_EQ(doc.m_activeAW, s.active) << s.step;
            EXPECT_EQ(doc.m_settingsAW, s.settings) << s.step;
            EXPECT_EQ((std::vector<int>{a->m_pane, b->m_pane, c->m_pane, d->m_pane}), s.panes) << s.step;
            EXPECT_EQ((std::vector<bool>{a->m_plot, b->m_plot, c->m_plot, d->m_plot}), s.plots) << s.step;
        }
    });
}

TEST(GuiDocPanes, LimitsAndVisibility)
{
    WithProgram([] {
        CGuiDoc doc;
        // The last remaining pane cannot be removed.
        EXPECT_FALSE(doc.RemoveActiveAW());
        EXPECT_EQ(doc.GetAW(-1), nullptr);
        EXPECT_EQ(doc.GetAW(1), nullptr);
        // The assertion also ends the loop: if adding failed below eight panes, the size would
        // never reach the limit.
        while (doc.GetAWSize() < 8)
            ASSERT_NE(doc.AddAW(false), nullptr);
        for (const CAW* p : {doc.GetAW(0), doc.GetAW(7)})
            EXPECT_NEAR(p->m_ratio, 0.125, 1e-12);
        // Set by hand to show that a refused add leaves both values alone, whereas the successful
        // removal further down resets them.
        doc.m_awMaximized = true;
        doc.m_awLayoutHeight = 300;
        EXPECT_EQ(doc.AddAW(false), nullptr);
        EXPECT_EQ(doc.GetAWSize(), 8);
        EXPECT_TRUE(doc.m_awMaximized);
        EXPECT_EQ(doc.m_awLayoutHeight, 300);
        // While maximized, the active pane alone is visible; that is pane 7, the one added last.
        EXPECT_TRUE(doc.IsVisibleAW(7));
        EXPECT_FALSE(doc.IsVisibleAW(6));
        ASSERT_TRUE(doc.RemoveActiveAW());
        EXPECT_FALSE(doc.m_awMaximized);
        EXPECT_EQ(doc.m_awLayoutHeight, 0);
        EXPECT_TRUE(doc.IsVisibleAW(0));
        // Without a valid active pane there is nothing to remove, even though panes exist.
        doc.m_activeAW = -1;
        EXPECT_EQ(doc.GetActiveAW(), nullptr);
        EXPECT_FALSE(doc.RemoveActiveAW());
    });
}

TEST(GuiDocPanes, APaneReadsAndWritesItsTwoValues)
{
    CAW pane;
    pane.m_ratio = 0.25;
    pane.m_separated = true;
    CXMLNode out("AnalogWindow");
    // m_store chooses the direction: true writes the pane's values into the node, false reads them
    // from it.
    out.m_store = true;
    pane.SerializeAW(&out);
    EXPECT_DOUBLE_EQ(out.GetAttributeDouble("ratio", 0), 0.25);
    EXPECT_EQ(out.GetAttribute("separated", "").str(), "true");
    CAW read;
    CXMLNode in("AnalogWindow");
    in.m_store = false;
    in.CreateAttribute("ratio", "0.4");
    read.SerializeAW(&in);
    EXPECT_DOUBLE_EQ(read.m_ratio, 0.4);
    // The node has no "separated" attribute, which reads as false.
    EXPECT_FALSE(read.m_separated);
    // A null node is accepted; the call just has to return.
    read.SerializeAW(nullptr);
}

TEST(GuiDocPanes, TheZoomHistory)
{
    WithProgram([] {
        CGuiDoc doc;
        CTrace* t = AddTrace(doc, 0, tmAnalog);
        t->m_scale = 2.5;
        t->m_mid = -1;
        CScale* scale = doc.m_tranSettings->m_scale;
        // Pushed in quick succession with 10, ten calls leave one entry. With 0 every call adds
        // its own, so ten more make 11.
        for (int i = 0; i < 10; ++i)
            doc.TranPushScale(10);
        EXPECT_EQ(scale->m_history->Count(), 1);
        for (int i = 0; i < 10; ++i)
            doc.TranPushScale(0);
        EXPECT_EQ(scale->m_history->Count(), 11);

        // Each entry: the scale as it was and every trace's own scale.
        scale->m_start = 4;
        doc.TranPushScale(0);
        // The newest entry is at index 0.
        auto* newest = static_cast<CScale*>(scale->m_history->Items[0]);
        EXPECT_DOUBLE_EQ(newest->m_start, 4);
        // An entry does not carry a copy of the history it is part of.
        EXPECT_EQ(newest->m_history->Count(), 0);
        ASSERT_NE(newest->m_traceScales, nullptr);
        EXPECT_EQ(newest->m_traceScales[0].id, t->m_id);
        EXPECT_DOUBLE_EQ(newest->m_traceScales[0].scale, 2.5);
        EXPECT_DOUBLE_EQ(newest->m_traceScales[0].mid, -1);
        // An id of 0 ends the array of trace scales, so one trace fills two places.
        EXPECT_EQ(newest->m_traceScales[1].id, 0);

        // Two undone entries are dropped by the next push.
        scale->m_historyIndex = 1;
        doc.TranPushScale(0);
        EXPECT_EQ(scale->m_history->Count(), 11);
        EXPECT_EQ(scale->m_historyIndex, -1);
        EXPECT_EQ(scale->m_history->Items[0] == newest, false);
    });
}

}  // namespace gui_doc_panes_test
