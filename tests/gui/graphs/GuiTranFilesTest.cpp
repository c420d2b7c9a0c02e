/*
 * Saves the traces of a transient or AC view to a temporary file, checks the bytes on disk and
 * opens the file in a second CGuiDoc, so that what is compared can only have come through the
 * file. Layout splits those bytes at the first zero into the XML text and the samples, and Sizes
 * reads the point count of each trace from the text. Later tests damage or rewrite the bytes to
 * see which files are refused and which samples are skipped. The last ones make the save itself
 * fail and check what is left on disk.
 */
#include "GuiTest.h"
#include "TraceSamples.h"

#include "Annotation.h"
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

#include <sys/resource.h>

#include <csignal>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

// Named, so that its helpers cannot meet another file's in a combined build.
namespace gui_tran_files_test {

using guitest::ReadAll;
using guitest::TempFile;
using guitest::WithProgram;
using guitest::WriteAll;
using namespace guitest;

// The id ties the record to the samples made with CreateData of the same number: record 1 named
// "Run1" makes a saved V(out) come back as "Copy of V(out):Run1".
void AddRecord(CTran* tran, int id, const char* name)
{
    auto* s = new SStorage;
    s->id = id;
    s->name = name;
    tran->AddStorage(s);
}

// The file split as its layout says: text, one 0, the sample bytes.
struct Layout {
    // Only the first zero counts, since sample bytes may well contain zeros themselves. It belongs
    // to neither part, so the samples start at text.size() + 1.
    explicit Layout(const std::string& bytes)
    {
        const size_t nul = bytes.find('\0');
        // Without a zero both parts stay empty, and the size checks of the callers fail.
        if (nul == std::string::npos)
            return;
        text = bytes.substr(0, nul);
        samples = bytes.substr(nul + 1);
    }
    std::string text;
    std::string samples;
};

// Returns the point counts in the order of the file, which is also the order of the sample blocks.
// If the root cannot be found or parsed the list is empty.
std::vector<int> Sizes(const std::string& text, const char* rootName)
{
    std::vector<int> sizes;
    CXMLNode root("");
    const int at = CXMLNode::FindNode(text.c_str(), rootName);
    // EXPECT does not leave the function, so the test below has to; ASSERT cannot be used in a
    // function that returns a value.
    EXPECT_GT(at, 0);
    if (at <= 0 || root.ExecuteNode(text.c_str(), at) <= 0)
        return sizes;
    EXPECT_EQ(root.m_name.str(), rootName);
    for (int i = 0; i < root.GetNodeCount(); ++i) {
        EXPECT_EQ(root.GetNode(i)->m_name.str(), "Trace");
        // A missing attribute becomes -1, which cannot be taken for a trace with 0 points.
        sizes.push_back(root.GetNode(i)->GetAttributeInt("size", -1));
    }
    return sizes;
}

// A file of each kind holds its text, one 0 and the blocks of 16 or 24
// bytes per point, and reads back as Data traces with the same bits.
TEST(GuiTranFiles, BothKindsRoundTripBitForBitInTheirLayout)
{
    WithProgram([] {
        // The same steps run for both kinds; only the extension, the root name and the bytes per
        // point differ.
        for (const bool tran : {true, false}) {
            SCOPED_TRACE(tran ? "transient" : "AC");
            CGuiDoc doc;
            CGuiTran* view = tran ? doc.m_tranGuiTran : doc.m_freqGuiTran;
            view->m_storageMode = smSelected;
            view->m_shownRun = 0;
            CTrace* a = AddTrace(view, "V(out)");
            // 300 and 7 points give one trace longer than a block of 256 samples and one much
            // shorter, and different sizes show a mix-up of the two.
            Fill(a->CreateRunData(true), 300, 1);
            CTrace* b = AddTrace(view, "V(in)");
            Fill(b->CreateRunData(true), 7, 2);
            TempFile file(tran ? "out.zqt" : "out.zqf");
            ASSERT_TRUE(view->SaveTranTraces(file.path.c_str(), true));

            const Layout layout(ReadAll(file.path));
            const std::vector<int> sizes = Sizes(layout.text, tran ? "ZQ9_tran" : "ZQ9_freq");
            EXPECT_EQ(sizes, (std::vector<int>{300, 7}));
            const size_t width = tran ? 16 : 24;
            // For the transient file this is 307 * 16 = 4912 bytes, for AC 307 * 24 = 7368, with
            // nothing between or after the blocks.
            ASSERT_EQ(layout.samples.size(), (300 + 7) * width);
            // The blocks follow each other in trace order, so the expected values are those of a
            // with those of b appended.
            std::vector<double> expected = Values(a->GetData(0));
            const std::vector<double> second = Values(b->GetData(0));
            expected.insert(expected.end(), second.begin(), second.end());
            // Comparing bits rather than values leaves no room for rounding: the samples have to
            // be stored as binary doubles and not as text.
            EXPECT_TRUE(SameBits(Doubles(layout.samples), expected));

            CGuiDoc other;
            CGuiTran* into = tran ? other.m_tranGuiTran : other.m_freqGuiTran;
            ASSERT_TRUE(into->OpenTraces(file.path.c_str()));
            ASSERT_EQ(Names(into->m_traces), (std::vector<std::string>{"Copy of V(out)", "Copy of V(in)"}));
            for (int i = 0; i < 2; ++i) {
                // What is read from a file becomes a trace of its own, with component id -1, whose
                // only data set has the index -1 and not that of a run.
                const CTrace* t = into->m_traces->At(i);
                EXPECT_EQ(t->m_type, ttData);
                EXPECT_EQ(t->m_cmpId, -1);
                EXPECT_TRUE(t->m_new);
                EXPECT_EQ(t->GetDataSize(), 1);
                ASSERT_NE(const_cast<CTrace*>(t)->GetData(-1), nullptr);
            }
            EXPECT_TRUE(SameBits(Values(into->m_traces->At(0)->GetData(-1)), Values(a->GetData(0))));
            EXPECT_TRUE(SameBits(Values(into->m_traces->At(1)->GetData(-1)), Values(b->GetData(0))));
            // The names of the source were put back after writing.
            EXPECT_EQ(Names(view->m_traces), (std::vector<std::string>{"V(out)", "V(in)"}));
        }
    });
}

// Every shown run is saved, the stored one under its run's name; data
// that came from a file is saved alone.
TEST(GuiTranFiles, WhichDataSetsOfATraceAreSaved)
{
    WithProgram([] {
        CGuiDoc doc;
        CGuiTran* view = doc.m_tranGuiTran;
        AddRecord(view->m_tran, 0, "Run");
        AddRecord(view->m_tran, 1, "Run1");
        view->m_storageMode = smAll;
        view->m_shownRun = 0;
        CTrace* t = AddTrace(view, "V(out)");
        // Each data set gets a different number of points, so the list of sizes alone tells which
        // ones were written.
        Fill(t->CreateRunData(true), 20, 1);
        Fill(t->CreateData(1), 30, 2);
        CTrace* pasted = AddTrace(view, "V(p)");
        Fill(pasted->CreateRunData(true), 5, 3);
        Fill(pasted->CreateData(1), 6, 4);
        // Data set -1 marks data that came from a file. It replaces the others in the saved file:
        // 9 is expected and the 5 and 6 points of the runs are not.
        Fill(pasted->CreateData(-1), 9, 5);
        TempFile file("runs.zqt");
        ASSERT_TRUE(view->SaveTranTraces(file.path.c_str(), true));

        const Layout layout(ReadAll(file.path));
        EXPECT_EQ(Sizes(layout.text, "ZQ9_tran"), (std::vector<int>{20, 30, 9}));
        CGuiDoc other;
        ASSERT_TRUE(other.m_tranGuiTran->OpenTraces(file.path.c_str()));
        CTraces* read = other.m_tranGuiTran->m_traces;
        // The current run adds no suffix to the name, the stored run adds a colon and the name of
        // its record.
        EXPECT_EQ(Names(read), (std::vector<std::string>{"Copy of V(out)", "Copy of V(out):Run1", "Copy of V(p)"}));
        ASSERT_EQ(read->GetSize(), 3);
        EXPECT_TRUE(SameBits(Values(read->At(0)->GetData(-1)), Values(t->GetData(0))));
        EXPECT_TRUE(SameBits(Values(read->At(1)->GetData(-1)), Values(t->GetData(1))));
        EXPECT_TRUE(SameBits(Values(read->At(2)->GetData(-1)), Values(pasted->GetData(-1))));
    });
}

// The dialog's marks choose the traces; a script's save takes them all.
TEST(GuiTranFiles, SaveMarksChooseTheTracesUnlessAllAreAskedFor)
{
    WithProgram([] {
        CGuiDoc doc;
        CGuiTran* view = doc.m_tranGuiTran;
        view->m_storageMode = smSelected;
        view->m_shownRun = 0;
        Fill(AddTrace(view, "V(a)")->CreateRunData(true), 4, 1);
        CTrace* b = AddTrace(view, "V(b)");
        Fill(b->CreateRunData(true), 5, 2);
        // Only V(b) is marked, so the save with false writes 5 points and leaves out the 4 of
        // V(a).
        b->m_save = true;
        TempFile file("marks.zqt");
        ASSERT_TRUE(view->SaveTranTraces(file.path.c_str(), false));
        EXPECT_EQ(Sizes(Layout(ReadAll(file.path)).text, "ZQ9_tran"), (std::vector<int>{5}));
        // The mark is removed before the save with true, which must still write both traces: that
        // call does not look at the marks.
        b->m_save = false;
        ASSERT_TRUE(view->SaveTranTraces(file.path.c_str(), true));
        EXPECT_EQ(Sizes(Layout(ReadAll(file.path)).text, "ZQ9_tran"), (std::vector<int>{4, 5}));
    });
}

// Instrument data keeps its code, scaling and raw samples.
TEST(GuiTranFiles, CodedDataReopensWithItsCodeScalingAndSamples)
{
    WithProgram([] {
        CGuiDoc doc;
        CGuiTran* view = doc.m_tranGuiTran;
        view->m_storageMode = smSelected;
        view->m_shownRun = 0;
        CTrace* t = AddTrace(view, "V(scope)");
        CData* d = t->CreateRunData(true);
        // AddBlockData receives nothing but a pointer, so the coding and the bytes per point have
        // to be set before the first sample is added.
        d->m_coding = dcInt16;
        d->m_pointSize = 2;
        d->m_xZero = 0.001;
        d->m_xScale = 2e-6;
        d->m_yZero = 0.5;
        d->m_yScale = 0.25;
        d->m_yOffset = -3;
        for (int i = 0; i < 600; ++i) {
            // The values run from -9000 at i = 0 to 599 * 37 - 9000 = 13163, all within 16 bits,
            // so the cast loses nothing.
            const int16_t sample = static_cast<int16_t>(i * 37 - 9000);
            d->AddBlockData(&sample);
        }
        // The name has no extension, so the save writes "scope.zqt", which is the name read back
        // below.
        TempFile file("scope");
        ASSERT_TRUE(view->SaveTranTraces(file.path.c_str(), true));
        // Coded samples are written raw, 2 bytes each and 1200 in all, without any x values: those
        // are computed from m_xZero and m_xScale.
        EXPECT_EQ(Layout(ReadAll(file.path + ".zqt")).samples.size(), 600u * 2);

        CGuiDoc other;
        ASSERT_TRUE(other.m_tranGuiTran->OpenTraces((file.path + ".zqt").c_str()));
        ASSERT_EQ(other.m_tranGuiTran->m_traces->GetSize(), 1);
        const CData* r = other.m_tranGuiTran->m_traces->At(0)->GetData(-1);
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(r->m_coding, dcInt16);
        EXPECT_EQ(r->m_pointSize, 2);
        EXPECT_EQ(r->m_count, 600);
        EXPECT_DOUBLE_EQ(r->m_xZero, 0.001);
        EXPECT_DOUBLE_EQ(r->m_xScale, 2e-6);
        EXPECT_DOUBLE_EQ(r->m_yZero, 0.5);
        EXPECT_DOUBLE_EQ(r->m_yScale, 0.25);
        EXPECT_DOUBLE_EQ(r->m_yOffset, -3);
        // The first and last samples, and 255 and 256 on the two sides of a block boundary, where
        // an error in finding the block would show.
        for (int i : {0, 255, 256, 599}) {
            double x0, y0, x1, y1;
            ASSERT_TRUE(d->GetDataAt(i, &x0, &y0, false));
            ASSERT_TRUE(r->GetDataAt(i, &x1, &y1, false));
            // A computed x may differ by rounding, hence the tolerance, while y has to be equal.
            EXPECT_NEAR(x1, x0, 1e-15) << i;
            EXPECT_EQ(y1, y0) << i;
        }
        // By hand: sample 256 is 256 * 37 - 9000 = 472 at 0.001 + 256 * 2e-6.
        double x, y;
        ASSERT_TRUE(r->GetDataAt(256, &x, &y, false));
        EXPECT_NEAR(x, 0.001512, 1e-15);
        // Compares the second block, samples 256 to 511, as raw bytes: 256 samples of 2 bytes.
        EXPECT_EQ(std::memcmp(r->GetBlockData(1), d->GetBlockData(1), 2 * 256), 0);
    });
}

// The extension is added only where the name has none. One that is already there is kept even if
// it is neither .zqt nor .zqf.
TEST(GuiTranFiles, ANameWithoutExtensionGetsTheKindsOne)
{
    WithProgram([] {
        struct Case {
            bool tran;
            const char* name;
            const char* written;
        };
        for (const Case& c : {Case{true, "a", "a.zqt"}, Case{false, "a", "a.zqf"}, Case{true, "a.dat", "a.dat"},
                              Case{false, "a.dat", "a.dat"}}) {
            SCOPED_TRACE(c.name);
            CGuiDoc doc;
            CGuiTran* view = c.tran ? doc.m_tranGuiTran : doc.m_freqGuiTran;
            view->m_storageMode = smSelected;
            view->m_shownRun = 0;
            Fill(AddTrace(view, "V(a)")->CreateRunData(true), 3, 1);
            TempFile file(c.name);
            ASSERT_TRUE(view->SaveTranTraces(file.path.c_str(), true));
            std::vector<std::string> present;
            // The whole folder is listed, so an extra file, such as one under the bare name or a
            // temporary one, fails the test too.
            for (const auto& e : std::filesystem::directory_iterator(file.folder))
                present.push_back(e.path().filename().string());
            EXPECT_EQ(present, (std::vector<std::string>{c.written}));
        }
    });
}

// The two kinds of file are not interchangeable: the AC set must refuse a transient file without
// adding a trace. The view only answers false; the message box comes from the doc's OpenTraces.
TEST(GuiTranFiles, ATransientFileIsRefusedByTheACSetWithTheOpenMessage)
{
    WithProgram([] {
        CGuiDoc doc;
        doc.m_tranGuiTran->m_storageMode = smSelected;
        doc.m_tranGuiTran->m_shownRun = 0;
        Fill(AddTrace(doc.m_tranGuiTran, "V(a)")->CreateRunData(true), 3, 1);
        TempFile file("t.zqt");
        ASSERT_TRUE(doc.m_tranGuiTran->SaveTranTraces(file.path.c_str(), true));

        CGuiDoc other;
        EXPECT_FALSE(other.m_freqGuiTran->OpenTraces(file.path.c_str()));
        EXPECT_EQ(other.m_freqGuiTran->m_traces->GetSize(), 0);
        // Has to exist before the next call, so that the message box it opens is recorded.
        guitest::ModalRecorder shown;
        other.OpenTraces(other.m_doc->m_freq, file.path.c_str());
        EXPECT_EQ(other.m_freqGuiTran->m_traces->GetSize(), 0);
        // An assertion, because the lines below read the first entry.
        ASSERT_EQ(shown.Shown().size(), 1u);
        EXPECT_EQ(shown.Shown()[0].caption.toStdString(), "Open");
        EXPECT_EQ(shown.Shown()[0].text.toStdString(), "Can't open the file, or wrong file format:\n" + file.path);
    });
}

// The current run's and a stored run's annotations stay with their own
// data sets.
TEST(GuiTranFiles, EachDataSetKeepsItsOwnAnnotations)
{
    WithProgram([] {
        CGuiDoc doc;
        CGuiTran* view = doc.m_tranGuiTran;
        AddRecord(view->m_tran, 0, "Run");
        AddRecord(view->m_tran, 1, "Run1");
        view->m_storageMode = smAll;
        view->m_shownRun = 0;
        CTrace* t = AddTrace(view, "V(out)");
        CData* now = t->CreateRunData(true);
        Fill(now, 10, 1);
        CData* stored = t->CreateData(1);
        Fill(stored, 10, 2);
        // One note on the current run and two on the stored one, at different times, so notes that
        // land on the wrong data set change both the counts and the texts.
        now->Annotate(2e-5)->m_txt = "now";
        stored->Annotate(7e-5)->m_txt = "then";
        stored->Annotate(8e-5)->m_txt = "later";
        TempFile file("notes.zqt");
        ASSERT_TRUE(view->SaveTranTraces(file.path.c_str(), true));

        CGuiDoc other;
        ASSERT_TRUE(other.m_tranGuiTran->OpenTraces(file.path.c_str()));
        CTraces* read = other.m_tranGuiTran->m_traces;
        ASSERT_EQ(read->GetSize(), 2);
        struct Expect {
            std::vector<double> t;
            std::vector<std::string> txt;
        };
        // The current run is written first and the stored run second, so the traces come back in
        // that order.
        const Expect expected[2] = {{{2e-5}, {"now"}}, {{7e-5, 8e-5}, {"then", "later"}}};
        for (int i = 0; i < 2; ++i) {
            const CAnnotations* a = read->At(i)->GetData(-1)->m_annotations;
            ASSERT_EQ(a->GetAnnotationsSize(), static_cast<int>(expected[i].t.size())) << i;
            for (int k = 0; k < a->GetAnnotationsSize(); ++k) {
                // Compared exactly, so a time has to survive the file without losing a digit.
                EXPECT_EQ(a->GetAnnotationAt(k)->m_t, expected[i].t[k]);
                EXPECT_EQ(a->GetAnnotationAt(k)->m_txt.str(), expected[i].txt[k]);
            }
        }
    });
}

// Damaged copies of one good file: each is refused and adds nothing.
TEST(GuiTranFiles, DamagedFilesAreRefusedAndAddNothing)
{
    WithProgram([] {
        CGuiDoc doc;
        CGuiTran* view = doc.m_tranGuiTran;
        view->m_storageMode = smSelected;
        view->m_shownRun = 0;
        Fill(AddTrace(view, "V(a)")->CreateRunData(true), 300, 1);
        Fill(AddTrace(view, "V(b)")->CreateRunData(true), 40, 2);
        TempFile good("good.zqt");
        ASSERT_TRUE(view->SaveTranTraces(good.path.c_str(), true));
        const std::string bytes = ReadAll(good.path);
        const Layout layout(bytes);
        const size_t start = layout.text.size() + 1;
        // 340 points of 16 bytes make 5440 bytes after the text. The cuts below are counted from
        // this start.
        ASSERT_EQ(bytes.size(), start + 340 * 16);
        // The size cases replace this attribute; if it were written differently they would not
        // damage the file as meant.
        ASSERT_NE(layout.text.find("size=\"300\""), std::string::npos) << layout.text;

        struct Case {
            const char* what;
            std::string bytes;
        };
        std::vector<Case> cases;
        // Cuts with no point left, after one point, after a full block of 256, exactly between the
        // two traces, and one point short of the end.
        for (size_t points : {0, 1, 256, 300, 339})
            cases.push_back({"cut after points", bytes.substr(0, start + points * 16)});
        cases.push_back({"cut inside a point", bytes.substr(0, start + 300 * 16 + 8)});
        cases.push_back({"cut before the last byte", bytes.substr(0, bytes.size() - 1)});
        // The tail begins with the separating zero, so an altered text of any length can be put
        // before it and the file keeps its layout.
        const std::string tail = bytes.substr(layout.text.size());
        // 301 is one point more than there is: (301 + 40) * 16 = 5456 bytes against 5440 present.
        // -1 is no count at all. 1099511627776 is 2^40, which would become 0 if cut to 32 bits,
        // and 2147483648 is 2^31, one more than a 32-bit int can hold.
        for (const char* size : {"301", "-1", "1099511627776", "2147483648"})
            cases.push_back({size, Replace(layout.text, "size=\"300\"", std::string("size=\"") + size + "\"") + tail});
        cases.push_back({"type 9", Replace(layout.text, "type=\"0\"", "type=\"9\"") + tail});
        cases.push_back({"type -1", Replace(layout.text, "type=\"0\"", "type=\"-1\"") + tail});
        // Without the zero nothing tells where the text ends and the samples begin.
        cases.push_back({"text without its 0", layout.text});
        cases.push_back({"text cut short", layout.text.substr(0, layout.text.size() / 2) + tail});
        cases.push_back({"empty", ""});

        TempFile damaged("damaged.zqt");
        for (const Case& c : cases) {
            SCOPED_TRACE(c.what);
            WriteAll(damaged.path, c.bytes);
            // A new doc for every case, so that a trace let in by one file cannot be counted
            // against the next.
            CGuiDoc other;
            EXPECT_FALSE(other.m_tranGuiTran->OpenTraces(damaged.path.c_str()));
            EXPECT_EQ(other.m_tranGuiTran->m_traces->GetSize(), 0);
        }
        // The good one still opens, so the cases above fail for their damage.
        CGuiDoc other;
        EXPECT_TRUE(other.m_tranGuiTran->OpenTraces(good.path.c_str()));
        EXPECT_EQ(other.m_tranGuiTran->m_traces->GetSize(), 2);
    });
}

// Codes without a decoding rule keep their trace without samples, and
// the samples after theirs are still found.
TEST(GuiTranFiles, SamplesOfCodesWithoutARuleAreSkipped)
{
    WithProgram([] {
        CGuiDoc doc;
        CGuiTran* view = doc.m_tranGuiTran;
        view->m_storageMode = smSelected;
        view->m_shownRun = 0;
        Fill(AddTrace(view, "V(a)")->CreateRunData(true), 10, 1);
        CTrace* b = AddTrace(view, "V(b)");
        Fill(b->CreateRunData(true), 7, 2);
        TempFile file("codes.zqt");
        ASSERT_TRUE(view->SaveTranTraces(file.path.c_str(), true));
        // Read once, before the loop overwrites the file, so each case starts from the good bytes.
        const Layout layout(ReadAll(file.path));
        struct Case {
            const char* type;
            size_t width;
        };
        // The width is the number of bytes per point the reader has to step over for that code.
        // With a wrong one it would start the second trace at the wrong place.
        for (const Case& c : {Case{"5", 4}, Case{"6", 4}, Case{"8", 8}}) {
            SCOPED_TRACE(c.type);
            const std::string text = Replace(layout.text, "type=\"0\"", std::string("type=\"") + c.type + "\"");
            // The 10 points of the first trace give way to filler of the new width, and the second
            // trace's bytes follow from offset 10 * 16 = 160. The zero is added as a char, because
            // a literal "\0" would count as an empty string and add nothing.
            WriteAll(file.path, text + '\0' + std::string(10 * c.width, '\xab') + layout.samples.substr(10 * 16));
            CGuiDoc other;
            ASSERT_TRUE(other.m_tranGuiTran->OpenTraces(file.path.c_str()));
            CTraces* read = other.m_tranGuiTran->m_traces;
            ASSERT_EQ(read->GetSize(), 2);
            const CData* skipped = read->At(0)->GetData(-1);
            // Either no data set or an empty one is accepted for the skipped trace.
            EXPECT_EQ(skipped ? skipped->m_count : 0, 0);
            ASSERT_NE(read->At(1)->GetData(-1), nullptr);
            // The real check: the second trace comes out bit for bit only if the first was skipped
            // by exactly its own length.
            EXPECT_TRUE(SameBits(Values(read->At(1)->GetData(-1)), Values(b->GetData(0))));
        }
    });
}

TEST(GuiTranFiles, AFileThatCannotBeWrittenAnswersFalse)
{
    WithProgram([] {
        CGuiDoc doc;
        CGuiTran* view = doc.m_tranGuiTran;
        view->m_storageMode = smSelected;
        view->m_shownRun = 0;
        Fill(AddTrace(view, "V(a)")->CreateRunData(true), 300, 1);
        TempFile file("plain");
        WriteAll(file.path, "not a folder");
        // The path goes through a plain file as if it were a folder, so nothing can be created
        // there.
        EXPECT_FALSE(view->SaveTranTraces((file.path + "/out.zqt").c_str(), true));
        // The folder does not exist, and the save has to answer false rather than create it.
        EXPECT_FALSE(view->SaveTranTraces((file.folder + "/missing/out.zqt").c_str(), true));
        EXPECT_EQ(ReadAll(file.path), "not a folder");
    });
}

// A write that fails half way (here at the file size limit) keeps the old
// file as it was and leaves no temporary file.
TEST(GuiTranFiles, AFailedWriteKeepsTheOldFile)
{
    WithProgram([] {
        CGuiDoc doc;
        CGuiTran* view = doc.m_tranGuiTran;
        view->m_storageMode = smSelected;
        view->m_shownRun = 0;
        // 2000 points of 16 bytes are 32000 bytes, far above the limit of 4096 set below, so the
        // write starts well and fails on the way.
        Fill(AddTrace(view, "V(a)")->CreateRunData(true), 2000, 1);
        TempFile file("old.zqt");
        const std::string old = "old contents";
        WriteAll(file.path, old);

        rlimit kept{};
        ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &kept), 0);
        // By default SIGXFSZ ends the process when the limit is passed. Ignored, it lets the write
        // fail with an error that the save can report.
        const auto signal = std::signal(SIGXFSZ, SIG_IGN);
        // Only the soft limit is lowered. The hard limit stays as it was, so the process can raise
        // the soft one again afterwards.
        rlimit small = kept;
        small.rlim_cur = 4096;
        ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
        const bool saved = view->SaveTranTraces(file.path.c_str(), true);
        // The limit and the signal handler hold for the whole process, so both are put back before
        // any check can print or leave the test.
        setrlimit(RLIMIT_FSIZE, &kept);
        std::signal(SIGXFSZ, signal);

        EXPECT_FALSE(saved);
        EXPECT_EQ(ReadAll(file.path), old);
        // With only the old file in the folder, no temporary file of the failed save can have been
        // left behind.
        std::vector<std::string> present;
        for (const auto& e : std::filesystem::directory_iterator(file.folder))
            present.push_back(e.path().filename().string());
        EXPECT_EQ(present, (std::vector<std::string>{"old.zqt"}));
    });
}

}  // namespace gui_tran_files_test
