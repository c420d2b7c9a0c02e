/*
 * Checks copying, pasting, duplicating and deleting whole traces in the transient view. CopyTraces
 * puts an XML description on the clipboard as text and the samples beside it as a block of raw
 * doubles; PasteTraces reads both and builds data traces in another document. The commands take a
 * flag that is false to ask whether they could act and true to act. Pasted and duplicated traces
 * have type ttData and keep their samples in the data set with id -1. Tests start from a Source,
 * or from a document of their own, and some replace the clipboard contents to see how damaged
 * input is handled.
 */
#include "GuiTest.h"
#include "TraceSamples.h"

#include "Annotation.h"
#include "Clipboard.h"
#include "Data.h"
#include "DataBlock.h"
#include "Doc.h"
#include "GuiDoc.h"
#include "GuiTran.h"
#include "Trace.h"
#include "Tran.h"
#include "Traces.h"
#include "xml.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

// Named, so that its helpers cannot meet another file's in a combined build.
namespace gui_tran_clip_test {

using guitest::WithProgram;
using namespace guitest;

// A transient document with "V(a)" (300 points, two annotations) and
// "V(b)" (7 points), both of the current run.
struct Source {
    // The annotations hang on the data set and not on the trace, which is why they can be told
    // apart by run later. Trace b gets none, so a label that strays to the wrong trace would show.
    Source()
    {
        view->m_storageMode = smSelected;
        view->m_shownRun = 0;
        a = AddTrace(view, "V(a)");
        CData* d = a->CreateRunData(true);
        Fill(d, 300, 1);
        d->Annotate(1e-4)->m_txt = "one";
        d->Annotate(2e-3)->m_txt = "two";
        b = AddTrace(view, "V(b)");
        Fill(b->CreateRunData(true), 7, 2);
    }
    // The view pointer is initialised from doc and used in the constructor body, so doc has to be
    // declared before it.
    CGuiDoc doc;
    CGuiTran* view = doc.m_tranGuiTran;
    CTrace* a;
    CTrace* b;
};

// The clipboard holds the XML as text and the samples alone; another
// document pastes the same bits and annotations.
TEST(GuiTranClip, CopyInOneDocumentPastesTheSameSamplesInAnother)
{
    WithProgram([] {
        Source source;
        ASSERT_TRUE(source.view->CopyTraces(true, true));
        const std::string text = ui::GetClipboardText().str();
        ASSERT_TRUE(ui::HasDataClip());
        const std::string block = ui::GetDataClip();
        // Each point takes 16 bytes, two doubles, which makes 307 * 16 = 4912 here. Nothing else
        // is in the block, so the point counts have to come from the size attributes in the XML.
        EXPECT_EQ(block.size(), (300u + 7u) * 16u);
        std::vector<double> expected = Values(source.a->GetData(0));
        const std::vector<double> second = Values(source.b->GetData(0));
        expected.insert(expected.end(), second.begin(), second.end());
        EXPECT_TRUE(SameBits(Doubles(block), expected));
        CXMLNode root("");
        ASSERT_GT(root.ExecuteNode(text.c_str(), 1), 0) << text;
        EXPECT_EQ(root.m_name.str(), "ZQ9_tran");
        ASSERT_EQ(root.GetNodeCount(), 2);
        EXPECT_EQ(root.GetNode(0)->GetAttributeInt("size", -1), 300);
        EXPECT_EQ(root.GetNode(1)->GetAttributeInt("size", -1), 7);

        CGuiDoc other;
        CGuiTran* into = other.m_tranGuiTran;
        // Asking first must not paste anything: the names below would otherwise list four traces
        // instead of two.
        ASSERT_TRUE(into->PasteTraces(false));
        ASSERT_TRUE(into->PasteTraces(true));
        ASSERT_EQ(Names(into->m_traces), (std::vector<std::string>{"Copy of V(a)", "Copy of V(b)"}));
        const CData* a = into->m_traces->At(0)->GetData(-1);
        const CData* b = into->m_traces->At(1)->GetData(-1);
        ASSERT_TRUE(a && b);
        EXPECT_EQ(into->m_traces->At(0)->m_type, ttData);
        EXPECT_EQ(into->m_traces->At(0)->m_cmpId, -1);
        EXPECT_TRUE(SameBits(Values(a), Values(source.a->GetData(0))));
        EXPECT_TRUE(SameBits(Values(b), Values(source.b->GetData(0))));
        ASSERT_EQ(a->m_annotations->GetAnnotationsSize(), 2);
        EXPECT_EQ(a->m_annotations->GetAnnotationAt(0)->m_t, 1e-4);
        EXPECT_EQ(a->m_annotations->GetAnnotationAt(0)->m_txt.str(), "one");
        EXPECT_EQ(a->m_annotations->GetAnnotationAt(1)->m_t, 2e-3);
        EXPECT_EQ(a->m_annotations->GetAnnotationAt(1)->m_txt.str(), "two");
        EXPECT_EQ(b->m_annotations->GetAnnotationsSize(), 0);
    });
}

// Only the selected traces go when not all are asked for, and a stored
// run's annotations stay with its own data set.
TEST(GuiTranClip, SelectedTracesAndStoredRunsKeepTheirAnnotations)
{
    WithProgram([] {
        Source source;
        // Both runs need a storage, as smAll shows them together. The second one's name becomes
        // the ":Run1" suffix of its copy.
        for (int id : {0, 1}) {
            auto* s = new SStorage;
            s->id = id;
            s->name = id == 0 ? "Run" : "Run1";
            source.view->m_tran->AddStorage(s);
        }
        source.view->m_storageMode = smAll;
        CData* stored = source.a->CreateData(1);
        Fill(stored, 5, 3);
        stored->Annotate(3e-5)->m_txt = "stored";
        // With nothing selected and not all traces asked for, there is nothing to copy.
        EXPECT_FALSE(source.view->CopyTraces(false, false));
        source.a->m_selected = true;
        ASSERT_TRUE(source.view->CopyTraces(true, false));

        CGuiDoc other;
        ASSERT_TRUE(other.m_tranGuiTran->PasteTraces(true));
        CTraces* read = other.m_tranGuiTran->m_traces;
        ASSERT_EQ(Names(read), (std::vector<std::string>{"Copy of V(a)", "Copy of V(a):Run1"}));
        struct Expect {
            std::vector<double> t;
            std::vector<std::string> txt;
        };
        // One source trace with two runs arrives as two traces, in run order, and each brings just
        // the labels of its own data set.
        const Expect expected[2] = {{{1e-4, 2e-3}, {"one", "two"}}, {{3e-5}, {"stored"}}};
        for (int i = 0; i < 2; ++i) {
            const CAnnotations* a = read->At(i)->GetData(-1)->m_annotations;
            ASSERT_EQ(a->GetAnnotationsSize(), static_cast<int>(expected[i].t.size())) << i;
            for (int k = 0; k < a->GetAnnotationsSize(); ++k) {
                EXPECT_EQ(a->GetAnnotationAt(k)->m_t, expected[i].t[k]);
                EXPECT_EQ(a->GetAnnotationAt(k)->m_txt.str(), expected[i].txt[k]);
            }
        }
        EXPECT_TRUE(SameBits(Values(read->At(1)->GetData(-1)), Values(stored)));
    });
}

// Coded instrument samples travel as their values at their stored times;
// the copy takes the trace's shift with its settings, so it lies where
// its source lies.
TEST(GuiTranClip, CodedDataIsCopiedAsItsDecodedValues)
{
    WithProgram([] {
        CGuiDoc doc;
        CGuiTran* view = doc.m_tranGuiTran;
        view->m_storageMode = smSelected;
        view->m_shownRun = 0;
        CTrace* scope = AddTrace(view, "V(scope)");
        scope->m_shift = 1e-3;
        CData* d = scope->CreateRunData(true);
        // A raw sample n at index i stands for the value n * 0.5 at the time 0.5 + i * 0.25,
        // before the trace's shift is added.
        d->m_coding = dcInt8;
        d->m_pointSize = 1;
        d->m_xZero = 0.5;
        d->m_xScale = 0.25;
        d->m_yZero = 0;
        d->m_yScale = 0.5;
        d->m_yOffset = 0;
        for (int i = 0; i < 300; ++i) {
            // Runs from -50 to 49 and starts again, so it stays within an int8_t and covers both
            // signs.
            const int8_t sample = static_cast<int8_t>(i % 100 - 50);
            d->AddBlockData(&sample);
        }
        ASSERT_TRUE(view->CopyTraces(true, true));
        // The source keeps one byte per sample, but the clipboard carries 16 per point: the
        // decoded time and value.
        EXPECT_EQ(ui::GetDataClip().size(), 300u * 16u);
        CGuiDoc other;
        ASSERT_TRUE(other.m_tranGuiTran->PasteTraces(true));
        ASSERT_EQ(other.m_tranGuiTran->m_traces->GetSize(), 1);
        const CData* r = other.m_tranGuiTran->m_traces->At(0)->GetData(-1);
        ASSERT_NE(r, nullptr);
        ASSERT_EQ(r->m_coding, dcPlain);
        ASSERT_EQ(r->m_count, 300);
        // The shift travels as a setting of its own. Had it been added to the copied times as
        // well, point 257 would lie at 64.752 instead of 64.751.
        EXPECT_EQ(other.m_tranGuiTran->m_traces->At(0)->m_shift, 1e-3);
        // By hand: sample 257 is 257 % 100 - 50 = 7, so 3.5 V at
        // 0.5 + 257 * 0.25 + 0.001 = 64.751 s.
        double x, y;
        ASSERT_TRUE(r->GetDataAt(257, &x, &y, false));
        EXPECT_NEAR(x, 64.751, 1e-12);
        EXPECT_EQ(y, 3.5);
        for (int i = 0; i < 300; ++i) {
            double x0, y0, x1, y1;
            ASSERT_TRUE(d->GetDataAt(i, &x0, &y0, false));
            ASSERT_TRUE(r->GetDataAt(i, &x1, &y1, false));
            ASSERT_EQ(x1, x0) << i;
            ASSERT_EQ(y1, y0) << i;
        }
    });
}

// Damaged payloads: what the block holds is filled, nothing beyond it.
TEST(GuiTranClip, PayloadsWithoutOrWithShortBlocksFillOnlyWhatTheyHold)
{
    WithProgram([] {
        Source source;
        ASSERT_TRUE(source.view->CopyTraces(true, true));
        const std::string text = ui::GetClipboardText().str();
        const std::string block = ui::GetDataClip();
        const std::vector<double> all = Doubles(block);

        // The traces take their points from the block one after the other. 100 * 16 + 8 bytes hold
        // 100 whole points, so the odd half is dropped and the second trace gets none; 303 points
        // fill the first trace and leave 3.
        struct Case {
            const char* what;
            std::string text;
            bool withBlock;
            size_t blockBytes;
            std::vector<int> counts;  // -1: no data set
        };
        const std::string minusOne = Replace(text, "size=\"300\"", "size=\"-1\"");
        const std::vector<Case> cases{
            {"text alone", text, false, 0, {-1, -1}},
            {"half a trace", text, true, 100 * 16 + 8, {100, 0}},
            {"into the second", text, true, 303 * 16, {300, 3}},
            {"empty block", text, true, 0, {0, 0}},
            {"negative size", minusOne, true, block.size(), {0, 7}},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.what);
            // A text without a block differs from an empty block: the first yields traces with no
            // data set, the second yields data sets with no points.
            if (c.withBlock)
                ui::SetClipboardData(c.text, block.substr(0, c.blockBytes));
            else
                ui::SetClipboardText(c.text.c_str());
            CGuiDoc other;
            ASSERT_TRUE(other.m_tranGuiTran->PasteTraces(true));
            CTraces* read = other.m_tranGuiTran->m_traces;
            ASSERT_EQ(read->GetSize(), 2);
            for (int i = 0; i < 2; ++i) {
                const CData* d = read->At(i)->GetData(-1);
                EXPECT_EQ(d ? d->m_count : -1, c.counts[i]) << i;
            }
        }
        // A negative size does not move the block back: the second trace
        // takes the block's first points.
        ui::SetClipboardData(minusOne, block);
        // Seven points of two doubles are the first 14 values of the block, since the first trace
        // used up nothing.
        CGuiDoc other;
        ASSERT_TRUE(other.m_tranGuiTran->PasteTraces(true));
        EXPECT_TRUE(SameBits(Values(other.m_tranGuiTran->m_traces->At(1)->GetData(-1)),
                             std::vector<double>(all.begin(), all.begin() + 14)));
    });
}

// Texts that are not this result set's payload paste nothing.
TEST(GuiTranClip, ForeignOrBrokenTextsPasteNothing)
{
    WithProgram([] {
        Source source;
        ASSERT_TRUE(source.view->CopyTraces(true, true));
        const std::string text = ui::GetClipboardText().str();
        const std::string block = ui::GetDataClip();
        CGuiDoc other;
        // The payload's root is named for the transient results, so the AC view of the same
        // document refuses it, both when asked and when told to paste.
        EXPECT_FALSE(other.m_freqGuiTran->PasteTraces(false));
        EXPECT_FALSE(other.m_freqGuiTran->PasteTraces(true));
        EXPECT_EQ(other.m_freqGuiTran->m_traces->GetSize(), 0);

        struct Case {
            const char* what;
            std::string text;
        };
        const std::vector<Case> cases{
            {"cut short", text.substr(0, text.size() / 2)},
            {"no closing root", Replace(text, "</ZQ9_tran>", "")},
            {"empty", ""},
            {"one character", "<"},
            {"other text", "hello"},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.what);
            // The block is complete each time, so a refusal can only come from the text. One
            // document serves all cases, and its trace count must still be zero after each.
            ui::SetClipboardData(c.text, block);
            EXPECT_FALSE(other.m_tranGuiTran->PasteTraces(true));
            EXPECT_EQ(other.m_tranGuiTran->m_traces->GetSize(), 0);
        }
    });
}

// Each copy stands right after its source with the next free name and
// the source's annotations once.
TEST(GuiTranClip, DuplicatesTakeTheNextFreeNameRightAfterTheSource)
{
    WithProgram([] {
        Source source;
        CTraces* traces = source.view->m_traces;
        // The question is answered with no at the start of each round, so duplicating also clears
        // the selection, and the source has to be selected again.
        for (int k = 0; k < 3; ++k) {
            EXPECT_FALSE(source.view->DuplicateTraces(false));
            source.a->m_selected = true;
            ASSERT_TRUE(source.view->DuplicateTraces(true));
        }
        // The newest copy goes directly behind the source and pushes the older ones down, which is
        // why the numbers fall from 3 to the unnumbered first copy.
        EXPECT_EQ(Names(traces), (std::vector<std::string>{"V(a)", "Copy(3) of V(a)", "Copy(2) of V(a)",
                                                            "Copy of V(a)", "V(b)"}));
        for (int i = 1; i <= 3; ++i) {
            CTrace* copy = traces->At(i);
            EXPECT_EQ(copy->m_type, ttData);
            EXPECT_EQ(copy->m_cmpId, -1);
            const CData* d = copy->GetData(-1);
            ASSERT_NE(d, nullptr);
            EXPECT_TRUE(SameBits(Values(d), Values(source.a->GetData(0))));
            ASSERT_EQ(d->m_annotations->GetAnnotationsSize(), 2) << i;
            EXPECT_EQ(d->m_annotations->GetAnnotationAt(1)->m_txt.str(), "two");
            // Shown once: the copy's settings carry none of their own.
            EXPECT_EQ(copy->m_annotations->GetAnnotationsSize(), 0) << i;
        }
    });
}

// Traces that hold nothing but data can be deleted without the document counting as changed, while
// deleting the source's own traces marks it as modified.
TEST(GuiTranClip, DeletingOnlyDataTracesLeavesTheDocumentUnmodified)
{
    WithProgram([] {
        Source source;
        CTrace* data = AddTrace(source.view, "Copy of V(a)", -1);
        Fill(data->CreateData(-1), 3, 1);
        // Cleared after the setup, so that the first check depends on the deletion alone.
        source.doc.m_modified = false;
        data->m_selected = true;
        source.view->DeleteSelectedTraces();
        EXPECT_EQ(Names(source.view->m_traces), (std::vector<std::string>{"V(a)", "V(b)"}));
        EXPECT_FALSE(source.doc.m_modified);
        source.a->m_selected = true;
        source.b->m_selected = true;
        source.view->DeleteSelectedTraces();
        EXPECT_EQ(source.view->m_traces->GetSize(), 0);
        EXPECT_TRUE(source.doc.m_modified);
    });
}

}  // namespace gui_tran_clip_test
