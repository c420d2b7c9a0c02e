/*
 * Checks how CGuiDoc makes traces: the colour and scale a new one gets, requests by component or
 * by a remote word, the AC source toggle, and waiting for the lock on the transient store.
 * Transient traces go to m_tran->m_traces and AC traces to m_freq->m_traces, and the tests count
 * these lists to see where a trace went or that a refused request added none. Each document is
 * built inside WithProgram, while colours, line widths and the error text are globals that a test
 * sets before it relies on them.
 */
#include "GuiTest.h"

#include "Cmp.h"
#include "Calc.h"
#include "Cmps.h"
#include "Doc.h"
#include "GuiDoc.h"
#include "Preferences.h"
#include "Settings.h"
#include "Tran.h"
#include "Traces.h"
#include "globals.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

// Named, so that its helpers cannot meet another file's in a combined build.
namespace gui_doc_traces_test {

using guitest::WithProgram;

// Adds straight to the transient list, past the document's AddTrace, so the colour stays as given.
// The list holds the trace from then on, and callers do not delete it.
CTrace* AddColoured(CGuiDoc& doc, TColor colour)
{
    CTraces* traces = doc.m_doc->m_tran->m_traces;
    auto* t = new CTrace(traces);
    t->m_color = colour;
    traces->Add(t);
    return t;
}

// The expected colour is the lowest index not used by the last seven traces. For the list 0, 7, 1,
// 2, 3, 4, 5, 6 the last seven start at the 7, so 0 is free again although the oldest trace still
// has it.
TEST(GuiDocTraces, TheColourRule)
{
    WithProgram([] {
        for (size_t i = 0; i < TranTraceColor.size(); ++i)
            TranTraceColor[i] = static_cast<TColor>(0x10 * (i + 1));
        const struct {
            std::vector<int> last;  // colour indices of the list, oldest first
            int expected;
        } cases[] = {
            {{}, 0},
            {{0, 1, 2, 3, 4, 5, 6}, 7},
            {{1, 2, 3, 4, 5, 6, 7}, 0},
            {{0, 0, 1, 2, 3, 4, 5, 6}, 7},
            // Only the last seven count: colour 0 is older.
            {{0, 7, 1, 2, 3, 4, 5, 6}, 0},
            {{7, 0, 1, 2, 3, 4, 5, 6}, 7},
        };
        // The rule looks at the traces already in the list, so each case needs a document of its
        // own.
        for (const auto& c : cases) {
            CGuiDoc doc;
            for (int k : c.last)
                AddColoured(doc, TranTraceColor[static_cast<size_t>(k)]);
            EXPECT_EQ(doc.GetNewTraceColor(doc.m_doc->m_tran), TranTraceColor[static_cast<size_t>(c.expected)])
                << c.last.size();
        }
    });
}

// A ttMath trace whose expression names another trace takes over that trace's pane, scale, middle
// and colour, even when a different pane is active.
TEST(GuiDocTraces, AMathTraceFollowsTheTraceItIsMadeOf)
{
    WithProgram([] {
        CGuiDoc doc;
        doc.AddAW(false);
        CTrace* source = AddColoured(doc, 0x123456);
        source->m_name = "Vout";
        source->m_pane = 0;
        source->m_scale = 5;
        source->m_mid = 2;
        // This trace sits on the active pane with other values, so a math trace that followed the
        // wrong one would show 0.1 and 0.5 instead of 5 and 2.
        CTrace* other = AddColoured(doc, 0x654321);
        other->m_pane = 1;
        other->m_scale = 0.1;
        other->m_mid = 0.5;
        // The plain trace below relies on pane 1 being the active one.
        ASSERT_EQ(doc.m_activeAW, 1);

        auto* math = new CTrace(doc.m_doc->m_tran->m_traces);
        math->m_type = ttMath;
        math->m_function = tfMean;
        math->m_expr = "Vout";
        doc.SetNewTraceScale(math);
        EXPECT_EQ(math->m_pane, 0);
        EXPECT_DOUBLE_EQ(math->m_scale, 5);
        EXPECT_DOUBLE_EQ(math->m_mid, 2);
        EXPECT_EQ(math->m_color, 0x123456u);

        // A plain trace takes the active pane's scale.
        auto* plain = new CTrace(doc.m_doc->m_tran->m_traces);
        // The same expression as the math trace has, yet the name alone does not make it follow
        // the source.
        plain->m_expr = "Vout";
        doc.SetNewTraceScale(plain);
        EXPECT_EQ(plain->m_pane, 1);
        EXPECT_DOUBLE_EQ(plain->m_scale, 0.1);
        EXPECT_DOUBLE_EQ(plain->m_mid, 0.5);
        // Neither trace was added to the list, so the test has to free them.
        delete math;
        delete plain;
    });
}

TEST(GuiDocTraces, ComponentTraces)
{
    WithProgram([] {
        // Two different widths, so that a mix-up of line and phase width would be noticed.
        TranLineWidth = 3;
        TranPhaseWidth = 2;
        CGuiDoc doc;
        CCmp* r = doc.m_doc->m_cmps->AddCmp("R_R");
        // With false as its first argument the call only tells whether the trace is possible. The
        // fourth call does ask for the trace, but ttS is refused for a resistor, so the list is
        // still empty after all four.
        EXPECT_FALSE(doc.AddCmpTrace(false, nullptr, ttV, true));
        EXPECT_TRUE(doc.AddCmpTrace(false, r, ttI, true));
        EXPECT_FALSE(doc.AddCmpTrace(false, r, ttS, true));
        EXPECT_FALSE(doc.AddCmpTrace(true, r, ttS, true));
        EXPECT_EQ(doc.m_doc->m_tran->m_traces->GetSize(), 0);

        // 14 does not end up as the type of the trace: it becomes a ttV trace in tmDigital mode.
        ASSERT_TRUE(doc.AddCmpTrace(true, r, 14, true));
        CTraces* traces = doc.m_doc->m_tran->m_traces;
        ASSERT_EQ(traces->GetSize(), 1);
        CTrace* t = traces->At(0);
        EXPECT_EQ(t->m_type, ttV);
        EXPECT_EQ(t->m_mode, tmDigital);
        EXPECT_EQ(t->m_cmpId, r->m_id);
        EXPECT_EQ(t->m_width, 3);
        EXPECT_EQ(t->m_phaseWidth, 2);
        EXPECT_TRUE(doc.m_modified);

        // An AC trace switches the settings window to its family and
        // refreshes that family's page too.
        SettingsForm->m_calls.Clear();
        // The call log was cleared just before, so UpdateFreqTraces can only come from this call.
        ASSERT_TRUE(doc.AddCmpTrace(true, r, ttV, false));
        EXPECT_FALSE(SettingsForm->m_tranFamily);
        EXPECT_TRUE(SettingsForm->m_calls.Has("UpdateFreqTraces"));
        EXPECT_EQ(doc.m_doc->m_freq->m_traces->GetSize(), 1);

        // A trace an importer made: the transient family again.
        doc.m_doc->m_calc->cont_mask = 0;
        auto* imported = new CTrace(doc.m_doc->m_tran->m_traces);
        // No component belongs to this trace: the -1 passed here is what m_cmpId must hold. The
        // mask was zeroed above, so the 2 found at the end was set by this call.
        doc.AddTrace(imported, ttData, -1, "scope");
        EXPECT_TRUE(SettingsForm->m_tranFamily);
        // The digital trace and the imported one. The AC trace went to the other list.
        EXPECT_EQ(traces->GetSize(), 2);
        EXPECT_EQ(imported->m_cmpId, -1);
        EXPECT_EQ(imported->m_width, 3);
        EXPECT_EQ(doc.m_doc->m_calc->cont_mask, 2);
    });
}

// HTTPAddTrace returns null and leaves a message in dll_error_text when it refuses. The accepted
// requests show that neither the type word nor the component name depends on upper or lower case.
TEST(GuiDocTraces, RemoteRequests)
{
    WithProgram([] {
        CGuiDoc doc;
        CCmp* r = doc.m_doc->m_cmps->AddCmp("R_R");
        // The component is looked up before its type is judged: "z" is not allowed for R1, but for
        // the missing R9 the message is about the component. Some words also depend on the family,
        // as Data is refused for AC and a bare Z for transient.
        const struct {
            const char* word;
            const char* name;
            bool tran;
            const char* error;
        } failures[] = {
            {"variable", "R1", false, "wrong trace type"},
            {"Data", "", false, "wrong trace type"},
            {"Z", "", true, "wrong trace type"},
            {"Loop", "", true, "wrong trace type"},
            {"Volts", "R1", true, "wrong trace type"},
            {"V", "R9", true, "component R9 not found"},
            {"V", "X1.R1", true, "component X1.R1 not found"},
            {"State", "R1", true, "State trace not allowed"},
            {"z", "R1", false, "Z trace not allowed"},
            {"z", "R9", false, "component R9 not found"},
        };
        for (const auto& f : failures) {
            // Cleared for each row, so that the message of the row before cannot satisfy the
            // check.
            dll_set_error("");
            EXPECT_EQ(doc.HTTPAddTrace(f.word, f.name, f.tran), nullptr) << f.word;
            EXPECT_STREQ(dll_error_text, f.error) << f.word << " " << f.name;
            EXPECT_EQ(doc.m_doc->m_tran->m_traces->GetSize(), 0) << f.word;
            EXPECT_EQ(doc.m_doc->m_freq->m_traces->GetSize(), 0) << f.word;
        }
        EXPECT_FALSE(doc.m_modified);

        dll_set_error("");
        // With an empty name the expression becomes the type's own spelling, "Z" here and "Data"
        // for the request in capitals.
        CTrace* z = doc.HTTPAddTrace("z", "", false);
        ASSERT_NE(z, nullptr);
        EXPECT_EQ(z->m_expr.str(), "Z");
        EXPECT_EQ(z->m_type, ttZ);
        CTrace* data = doc.HTTPAddTrace("DATA", "", true);
        ASSERT_NE(data, nullptr);
        EXPECT_EQ(data->m_expr.str(), "Data");
        EXPECT_EQ(data->m_cmpId, -1);
        CTrace* named = doc.HTTPAddTrace("Data", "Measured", true);
        ASSERT_NE(named, nullptr);
        EXPECT_EQ(named->m_expr.str(), "Measured");
        CTrace* v = doc.HTTPAddTrace("v", "r1", true);
        ASSERT_NE(v, nullptr);
        EXPECT_EQ(v->m_cmpId, r->m_id);
        // The name is spelled as the component has it, not as the request gave it.
        EXPECT_EQ(v->m_expr.str(), "V(R1)");
        EXPECT_TRUE(v->m_selected);
        // For Function the name is taken as the expression itself. X1.R1 is not looked up,
        // although a V request for it was refused above.
        CTrace* f = doc.HTTPAddTrace("Function", "V(X1.R1)", true);
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(f->m_expr.str(), "V(X1.R1)");
        EXPECT_STREQ(dll_error_text, "");
        EXPECT_TRUE(doc.m_modified);
        // Data, Measured, V(R1) and V(X1.R1). The Z trace was requested with tran false and is not
        // among them.
        EXPECT_EQ(doc.m_doc->m_tran->m_traces->GetSize(), 4);
    });
}

// m_doc->id holds the id of the AC source, or 0 for none. Setting the component that already is
// the source clears it again.
TEST(GuiDocTraces, TheACSourceToggles)
{
    WithProgram([] {
        CGuiDoc doc;
        CCmp* v = doc.m_doc->m_cmps->AddCmp("V_V");
        CCmp* r = doc.m_doc->m_cmps->AddCmp("R_R");
        // Starts as true, so the false below must have been written by the call, even though that
        // call is refused.
        bool isSource = true;
        EXPECT_FALSE(doc.SetSource(false, r->m_id, &isSource));
        EXPECT_FALSE(isSource);
        EXPECT_FALSE(doc.SetSource(true, 999, nullptr));
        EXPECT_TRUE(doc.SetSource(false, v->m_id, &isSource));
        // Asking alone must not make the component the source.
        EXPECT_EQ(doc.m_doc->id, 0);
        EXPECT_TRUE(doc.SetSource(true, v->m_id, nullptr));
        EXPECT_EQ(doc.m_doc->id, v->m_id);
        EXPECT_TRUE(doc.SetSource(false, v->m_id, &isSource));
        EXPECT_TRUE(isSource);
        EXPECT_TRUE(doc.SetSource(true, v->m_id, nullptr));
        EXPECT_EQ(doc.m_doc->id, 0);
    });
}

// A second thread holds the transient store for 50 ms while this one adds a trace. The add has to
// block until the lock is free, so it must find released set when it returns.
TEST(GuiDocTraces, AddingWaitsForTheStoresLock)
{
    WithProgram([] {
        CGuiDoc doc;
        CCmp* r = doc.m_doc->m_cmps->AddCmp("R_R");
        std::atomic<bool> held{false};
        std::atomic<bool> released{false};
        std::thread drawer([&] {
            doc.m_doc->m_tran->Lock();
            held = true;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            // Set before Unlock. The other way round, the add could finish between the two and
            // read false.
            released = true;
            doc.m_doc->m_tran->Unlock();
        });
        // Without this wait the add could take the lock first, and nothing would be tested.
        while (!held)
            std::this_thread::yield();
        EXPECT_TRUE(doc.AddCmpTrace(true, r, ttV, true));
        EXPECT_TRUE(released);
        drawer.join();
    });
}

}  // namespace gui_doc_traces_test
