/*
 * Checks the labels that annotate trace points: where they sit, what they say, how they are boxed,
 * drawn, clipped, hit by the mouse, deleted and restored from a saved schematic. Tests build a
 * Views, which fixes the preferences before it makes a document, add traces through Views::Trace,
 * hang annotations on their data sets and draw to a RecordingCanvas. The recorded call strings are
 * then compared with hand-worked pixels and colours. The arrowhead test uses Prefs alone, and the
 * last test goes through a real run, the dialog and a file. Anchors and boxes come in pairs: the
 * tests fill index 0 for the transient window and index 1 for the XY window.
 */
#include "GuiTest.h"
#include "Pixels.h"
#include "TraceSamples.h"

#include "AW.h"
#include "Annotate.h"
#include "Annotation.h"
#include "Data.h"
#include "Doc.h"
#include "Globals.h"
#include "GuiDoc.h"
#include "GuiTran.h"
#include "Modal.h"
#include "Preferences.h"
#include "RecordingCanvas.h"
#include "Scale.h"
#include "Trace.h"
#include "TranText.h"
#include "TranTexts.h"
#include "TranCurs.h"
#include "TranThread.h"
#include "Tran.h"
#include "Traces.h"
#include "WinSettings.h"

#include <QPlainTextEdit>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

// Named, so that its helpers cannot meet another file's in a combined build.
namespace gui_tran_annotate_test {

using guitest::AddTrace;
using guitest::Centre;
using guitest::Hex;
using guitest::WithProgram;

// The six colours all differ, so finding one in a recorded call tells which preference or trace it
// came from. Two equal values would let a test pass with the wrong colour.
constexpr TColor kTrace = 0x00A000;
constexpr TColor kLine = 0x0000FF;
constexpr TColor kFont = 0x000080;
constexpr TColor kBack = 0xE0FFFF;
constexpr TColor kDimmed = 0x808080;
constexpr TColor kGraphBack = 0x202020;

// The annotation preferences of these tests, and the drawing limits of an
// 800 x 600 desktop; both put back afterwards.
struct Prefs {
    // By the time this body runs, the member initialisers below have already copied the old
    // globals, so overwriting them here loses nothing.
    Prefs()
    {
        // The limits go in through a function but come back in the destructor as four plain
        // globals, because the resulting bounds were saved, which need not equal these arguments.
        SetScreenLimits(0, 0, 800, 600);
        // Starting from a default FontSpec drops whatever style the program's font had. The size
        // then fixes the cell that the expected boxes and text positions are worked from, so
        // another size would shift them all.
        AnnFont = ui::FontSpec{};
        AnnFont.size = 8;  // cells 16 high, characters 8 wide
        AnnFont.color = kFont;
        AnnLineWidth = 1;
        AnnArrow = false;
        // The pointer may follow the trace's colour but the text may not, so label text is
        // expected in kFont whatever the trace looks like.
        AnnLineUseTraceColor = true;
        AnnFontUseTraceColor = false;
        AnnTimeDigits = 6;
        AnnDataDigits = 6;
        AnnLineColor = kLine;
        AnnBckColor = kBack;
        TranDimmedColor = kDimmed;
        TranBckColor = kGraphBack;
        BusPrefix = 0;
    }
    // Restores what the constructor changed. A preference newly set there needs a saving member
    // and an assignment here as well, or its test value stays in force for the tests that run
    // later in the same process.
    ~Prefs()
    {
        ScreenMinX = minX, ScreenMaxX = maxX, ScreenMinY = minY, ScreenMaxY = maxY;
        AnnFont = font, AnnLineWidth = width, AnnArrow = arrow, AnnLineUseTraceColor = lineTrace;
        AnnFontUseTraceColor = fontTrace, AnnTimeDigits = timeDigits, AnnDataDigits = dataDigits;
        AnnLineColor = line, AnnBckColor = back, TranDimmedColor = dimmed, TranBckColor = graphBack;
        BusPrefix = prefix;
    }
    // These initialisers do the saving, and they run before the constructor body. Moving the reads
    // into the body after its assignments would save the test values instead of the old ones.
    int minX = ScreenMinX, maxX = ScreenMaxX, minY = ScreenMinY, maxY = ScreenMaxY;
    ui::FontSpec font = AnnFont;
    int width = AnnLineWidth;
    bool arrow = AnnArrow, lineTrace = AnnLineUseTraceColor, fontTrace = AnnFontUseTraceColor;
    int timeDigits = AnnTimeDigits, dataDigits = AnnDataDigits;
    TColor line = AnnLineColor, back = AnnBckColor, dimmed = TranDimmedColor, graphBack = TranBckColor;
    int prefix = BusPrefix;
};

// A document whose views show the current run only.
struct Views {
    // Run 0 is the one that Trace() creates data for, so under smSelected just that data set is
    // annotated and drawn. Tests of other modes change m_storageMode after construction.
    Views()
    {
        for (CGuiTran* v : {tran, freq}) {
            v->m_storageMode = smSelected;
            v->m_shownRun = 0;
        }
    }
    // Adds a trace to either view and gives it the data set that the tests then fetch with
    // GetData(0). Without that set there would be nothing to hang an annotation on. The pointer is
    // for use while the Views lives.
    CTrace* Trace(CGuiTran* view, const char* name, int mode = tmAnalog)
    {
        CTrace* t = AddTrace(view, name);
        t->m_mode = mode;
        t->m_color = kTrace;
        t->CreateRunData(true);
        return t;
    }
    // Declaration order matters here: prefs is built first and destroyed last, so the document
    // lives entirely under the test preferences. The two view pointers are read from doc and
    // therefore have to follow it.
    Prefs prefs;
    CGuiDoc doc;
    CGuiTran* tran = doc.m_tranGuiTran;
    CGuiTran* freq = doc.m_freqGuiTran;
};

// Picks the calls of one kind, in drawing order. The name must stand at the start and be followed
// by a space, so a call recorded without arguments, such as "PopClip", is not found this way.
std::vector<std::string> Starting(const ui::RecordingCanvas& canvas, const std::string& name)
{
    std::vector<std::string> out;
    for (const std::string& c : canvas.Calls())
        if (c.rfind(name + " ", 0) == 0)
            out.push_back(c);
    return out;
}

// Uses EXPECT because gtest's ASSERT macros cannot be used in a function that returns a value. An
// empty set gives null, which the caller has to check; with several annotations the check fails
// but the first is still returned.
CAnnotation* Only(CData* d)
{
    EXPECT_EQ(d->m_annotations->GetAnnotationsSize(), 1);
    return d->m_annotations->GetAnnotationsSize() ? d->m_annotations->GetAnnotationAt(0) : nullptr;
}

// A new label sits up and left of an analog trace's point, below and left
// of a digital or bus one.
TEST(GuiTranAnnotate, NewLabelsSitByTheTraceMode)
{
    WithProgram([] {
        const struct {
            int mode;
            TPoint centre;
        } cases[] = {{tmAnalog, {250, 250}}, {tmDigital, {270, 330}}, {tmBus, {270, 330}}};
        // A fresh Views for each mode keeps the annotation count at one, which Only() insists on.
        for (const auto& c : cases) {
            Views v;
            CTrace* t = v.Trace(v.tran, "V(a)", c.mode);
            v.tran->AnnotateTrace(t, 1e-3);
            CAnnotation* a = Only(t->GetData(0));
            ASSERT_TRUE(a);
            // Placing the anchor by hand makes the offset visible: a centre of (250, 250) means
            // the analog label got (-50, -50), and (270, 330) means the digital and bus labels got
            // (-30, 30).
            a->m_anchor[0] = {300, 300};
            ui::RecordingCanvas canvas;
            CGuiTran::DrawAnnotation(a, &canvas, false, v.tran->m_winSettings, c.mode != tmAnalog);
            // "V(a)" is 32 x 16: an even box centred on the label centre.
            EXPECT_EQ(Centre(a->m_rect[0]).x, c.centre.x) << c.mode;
            EXPECT_EQ(Centre(a->m_rect[0]).y, c.centre.y) << c.mode;
            // Four characters of 8 pixels, plus a 3-pixel margin on the left and on the right.
            EXPECT_EQ(a->m_rect[0].right - a->m_rect[0].left, 32 + 6);
        }
    });
}

// What the label says, by view, window, trace and data.
TEST(GuiTranAnnotate, LabelTextsByTraceWindowAndData)
{
    WithProgram([] {
        Views v;
        auto* s = new SStorage;
        // The id ties this storage to the data set made below with CreateData(2). The label takes
        // its suffix from the name, hence "V(a):Run1" although the id is 2.
        s->id = 2;
        s->name = "Run1";
        v.tran->m_tran->AddStorage(s);
        CTrace* analog = v.Trace(v.tran, "V(a)");
        // Both points carry the same value, so the label at 1e-3, halfway between them, reads 2.5
        // without depending on how values are interpolated.
        analog->GetData(0)->AddDataPoint(0, 2.5);
        analog->GetData(0)->AddDataPoint(2e-3, 2.5);
        CData* stored = analog->CreateData(2);
        stored->AddDataPoint(0, 1);
        stored->AddDataPoint(2e-3, 1);
        CTrace* bus = v.Trace(v.tran, "B", tmBus);
        // 10.4 tells the two bus readings apart: the transient window shows the number string of
        // 10, while the XY window shows the plain value 10.4.
        bus->GetData(0)->AddDataPoint(0, 10.4);
        bus->GetData(0)->AddDataPoint(2e-3, 10.4);
        CTrace* dig = v.Trace(v.tran, "D", tmDigital);
        dig->m_type = 1;
        // The samples lie exactly on the threshold, and the expected text "I=0" pins that case as
        // low, not high.
        dig->m_digThreshold = 0.5;
        dig->GetData(0)->AddDataPoint(0, 0.5);
        dig->GetData(0)->AddDataPoint(2e-3, 0.5);
        CTrace* ac = v.Trace(v.freq, "V(o)");
        CTrace* re = v.Trace(v.freq, "V(o)");
        re->m_acOutput = acReal;
        CTrace* im = v.Trace(v.freq, "V(o)");
        im->m_acOutput = acImag;
        // The three traces share the same data, magnitude 0.5 at -30 degrees, and differ in
        // m_acOutput. The real part is 0.5 * cos(-30) = 0.433013 and the imaginary part 0.5 *
        // sin(-30) = -0.25.
        for (CTrace* t : {ac, re, im}) {
            t->GetData(0)->AddFreqDataPoint(10, 0.5, -30);
            t->GetData(0)->AddFreqDataPoint(20, 0.5, -30);
        }
        // A logarithmic magnitude trace in a dB window shows the dB value.
        CTrace* db = v.Trace(v.freq, "V(o)");
        // The expected figure is 20 * log10(0.5) = -6.0206. The phase line stays in degrees.
        db->m_vlog = true;
        db->GetData(0)->AddFreqDataPoint(10, 0.5, -30);
        db->GetData(0)->AddFreqDataPoint(20, 0.5, -30);
        CWinSettings xy(3);
        CWinSettings* tranWin = v.tran->m_winSettings;
        // Two windows of the same kind that differ in the scale flags set below, so a change in
        // the text between them comes from the scale and not from the window.
        CWinSettings linear(9), dbWin(9);
        CWinSettings* acWin = &linear;
        linear.m_scale->m_vlog = linear.m_scale->m_db = false;
        dbWin.m_scale->m_vlog = dbWin.m_scale->m_db = true;
        const std::string busText = bus->GetBusNumberString(10, 0).str();

        // Output bits add lines in the order name, x, value. A detached label keeps its value
        // lines but reads "n/a" in them, and an AC magnitude trace adds a phase line that the real
        // and imaginary ones lack.
        const struct {
            CData* data;
            int output;
            CWinSettings* win;
            bool detached;
            std::string text;
        } cases[] = {
            {analog->GetData(0), aoName | aoX | aoValue, tranWin, false, "V(a)\nt=1e-3\nV=2.5"},
            {stored, aoName, tranWin, false, "V(a):Run1"},
            {bus->GetData(0), aoValue, tranWin, false, "N=" + busText},
            {bus->GetData(0), aoValue, &xy, false, "V=10.4"},
            {dig->GetData(0), aoValue, tranWin, false, "I=0"},
            {analog->GetData(0), aoValue, tranWin, true, "V=n/a"},
            {ac->GetData(0), aoX | aoValue, acWin, false, "f=15\nV=500e-3\nPhase=-30"},
            {re->GetData(0), aoValue, acWin, false, "V=433.013e-3"},
            {im->GetData(0), aoValue, acWin, false, "V=-250e-3"},
            {ac->GetData(0), aoValue, acWin, true, "V=n/a\nPhase=n/a"},
            {db->GetData(0), aoValue, &dbWin, false, "V=-6.0206\nPhase=-30"},
            {analog->GetData(0), 0, tranWin, false, "free\ntext"},
        };
        for (const auto& c : cases) {
            // The stride tells the kinds of data apart: two numbers per transient point, so x is
            // 1e-3 s; otherwise it is AC data and x is 15 Hz, between the points at 10 and 20.
            CAnnotation* a = c.data->Annotate(c.data->m_stride == 2 ? 1e-3 : 15);
            a->m_output = c.output;
            a->m_detached = c.detached;
            // With no output bits the label shows its own text, and the "\r\n" in it is expected
            // back as a plain "\n".
            if (c.output == 0)
                a->m_txt = "free\r\ntext";
            EXPECT_EQ(CGuiTran::AnnotationText(a, c.win).str(), c.text);
            ui::RecordingCanvas canvas;
            // Draws this one annotation directly. Several cases share a data set, so drawing the
            // whole view would also record the labels left by earlier cases.
            CGuiTran::DrawAnnotation(a, &canvas, false, c.win, false);
            // Missing data: dimmed text on the graph's background, no pointer.
            const std::vector<std::string> texts = Starting(canvas, "TextOut");
            ASSERT_FALSE(texts.empty());
            EXPECT_NE(texts[0].find(Hex(c.detached ? kDimmed : kFont)), std::string::npos) << texts[0];
            const std::vector<std::string> fills = Starting(canvas, "FillRect");
            ASSERT_EQ(fills.size(), 1u);
            EXPECT_NE(fills[0].find(Hex(c.detached ? kGraphBack : kBack)), std::string::npos) << fills[0];
            // Pointer (when drawn) plus the four sides of the frame.
            EXPECT_EQ(Starting(canvas, "LineTo").size(), c.detached ? 4u : 5u);
        }
    });
}

// Box extents of an empty label and of a turned one: hand-worked from
// 8-pixel characters 16 high and the 3-pixel margins.
TEST(GuiTranAnnotate, LabelBoxesByDirection)
{
    WithProgram([] {
        Views v;
        CTrace* t = v.Trace(v.tran, "abcde");
        // Five characters make 40 x 16, or 46 x 22 with margins. Around (250, 250) that gives 227
        // to 273 across and 239 to 261 down; for directions 1 and 3 the two extents swap.
        CAnnotation* a = t->GetData(0)->Annotate(0);
        a->m_anchor[0] = {300, 300};
        a->m_offset = {-50, -50};  // label centre (250, 250)
        // The text's starting corner turns with it, always 3 pixels inside the box: top left for
        // direction 0, top right for 1, bottom right for 2 and bottom left for 3. With no text the
        // margins alone leave a 6 x 6 box.
        const struct {
            int output, dir;
            TRect box;
            std::string text;  // the line's call, empty for none
        } cases[] = {
            {0, 0, {247, 247, 253, 253}, ""},
            {aoName, 0, {227, 239, 273, 261}, "TextOut 230,242 \"abcde\""},
            {aoName, 1, {239, 227, 261, 273}, "TextOut 258,230 \"abcde\""},
            {aoName, 2, {227, 239, 273, 261}, "TextOut 270,258 \"abcde\""},
            {aoName, 3, {239, 227, 261, 273}, "TextOut 242,270 \"abcde\""},
        };
        for (const auto& c : cases) {
            a->m_output = c.output;
            a->m_dir = c.dir;
            ui::RecordingCanvas canvas;
            CGuiTran::DrawAnnotationText(a, &canvas, false, v.tran->m_winSettings);
            const TRect& r = a->m_rect[0];
            EXPECT_EQ((std::vector<int>{r.left, r.top, r.right, r.bottom}),
                      (std::vector<int>{c.box.left, c.box.top, c.box.right, c.box.bottom}))
                << c.dir;
            const std::vector<std::string> texts = Starting(canvas, "TextOut");
            if (c.text.empty()) {
                EXPECT_TRUE(texts.empty());
            } else {
                ASSERT_EQ(texts.size(), 1u);
                EXPECT_EQ(texts[0].rfind(c.text, 0), 0u) << texts[0];
                // Turns are in tenths of a degree, counted the other way round from m_dir: 1 gives
                // 2700, 2 gives 1800 and 3 gives 900. Direction 0 would give 3600, which must not
                // appear.
                const std::string turn = "/turn=" + std::to_string((4 - c.dir) * 900);
                EXPECT_EQ(texts[0].find(turn) != std::string::npos, c.dir != 0) << texts[0];
            }
            // The frame around the box with the canvas' pen: width 1 adds nothing.
            EXPECT_EQ(canvas.Calls().back(),
                      "LineTo " + std::to_string(c.box.left) + "," + std::to_string(c.box.top) + " pen=000000/1/Solid");
        }
    });
}

// Two lines, right and centre alignment: the shorter line moves by the
// difference (or half of it) along the text.
TEST(GuiTranAnnotate, AlignmentShiftsTheShorterLine)
{
    WithProgram([] {
        Views v;
        CTrace* t = v.Trace(v.tran, "V(a)");
        CAnnotation* a = t->GetData(0)->Annotate(0);
        a->m_output = 0;
        a->m_txt = "abcdef\r\nab";  // 48 and 16 wide, 32 high together
        a->m_anchor[0] = {300, 300};
        // The longer line fills the box, so it starts at 250 - 24 = 226 in all three cases. The
        // shorter one has 48 - 16 = 32 pixels to spare: none, half or all of them put it at 226,
        // 242 or 258.
        const struct {
            int align;
            std::vector<std::string> starts;
        } cases[] = {
            {-1, {"TextOut 226,234 ", "TextOut 226,250 "}},
            {0, {"TextOut 226,234 ", "TextOut 242,250 "}},
            {1, {"TextOut 226,234 ", "TextOut 258,250 "}},
        };
        for (const auto& c : cases) {
            a->m_align = c.align;
            ui::RecordingCanvas canvas;
            CGuiTran::DrawAnnotationText(a, &canvas, false, v.tran->m_winSettings);
            const std::vector<std::string> texts = Starting(canvas, "TextOut");
            ASSERT_EQ(texts.size(), 2u);
            for (size_t i = 0; i < 2; ++i)
                EXPECT_EQ(texts[i].rfind(c.starts[i], 0), 0u) << c.align << ": " << texts[i];
        }
    });
}

// The arrowhead: two 10-pixel strokes back from the anchor, hand-worked
// for a pointer at 45 degrees.
TEST(GuiTranAnnotate, ArrowheadStrokes)
{
    WithProgram([] {
        Prefs prefs;
        ui::RecordingCanvas canvas;
        // Set after Prefs has saved the old value, so the destructor still restores what was there
        // before the test.
        AnnArrow = true;
        // The expected ends fit strokes 15 degrees to either side of the pointer: 10 * cos(30) =
        // 8.66 and 10 * sin(30) = 5 pixels back from 100, which round to 91 and 95.
        CGuiTran::DrawAnnotationLine(nullptr, &canvas, {50, 50}, {100, 100}, 1);
        EXPECT_EQ(canvas.Calls(), (std::vector<std::string>{"MoveTo 50,50", "LineTo 100,100 pen=000000/1/Solid",
                                                            "MoveTo 100,100", "LineTo 95,91 pen=000000/1/Solid",
                                                            "MoveTo 100,100", "LineTo 91,95 pen=000000/1/Solid"}));
        canvas.ClearCalls();
        // A pointer of no length has no direction to build a head from, so the line itself is the
        // one stroke expected even with arrows on.
        CGuiTran::DrawAnnotationLine(nullptr, &canvas, {100, 100}, {100, 100}, 1);
        EXPECT_EQ(Starting(canvas, "LineTo").size(), 1u);
        canvas.ClearCalls();
        AnnArrow = false;
        CGuiTran::DrawAnnotationLine(nullptr, &canvas, {50, 50}, {100, 100}, 1);
        EXPECT_EQ(Starting(canvas, "LineTo").size(), 1u);
    });
}

// Anchors count in the graph windows only; label boxes everywhere.
TEST(GuiTranAnnotate, HitTestsByWindowKind)
{
    WithProgram([] {
        Views v;
        CTrace* t = v.Trace(v.tran, "V(a)");
        CAnnotation* a = t->GetData(0)->Annotate(0);
        CTrace* f = v.Trace(v.freq, "V(o)");
        CAnnotation* b = f->GetData(0)->Annotate(10);
        // Both index pairs get the same positions, so the differing results below come from the
        // kind of window and not from where things lie.
        for (CAnnotation* x : {a, b}) {
            x->m_anchor[0] = {100, 100};
            x->m_rect[0] = {40, 40, 60, 60};
            x->m_anchor[1] = {100, 100};
            x->m_rect[1] = {40, 40, 60, 60};
        }
        // Setting all bits of m_tools makes the traces belong to whichever window is asked, the XY
        // window included.
        t->m_tools = f->m_tools = -1;
        CWinSettings xy(3);
        // The anchor counts up to 8 pixels away on each axis: (108, 92) hits and (109, 100)
        // misses. The box includes its edges, as the corners (60, 40) and (40, 60) show.
        const struct {
            CGuiTran* view;
            CWinSettings* win;
            TPoint p;
            CAnnotation* hit;
            bool onLabel;
        } cases[] = {
            {v.tran, v.tran->m_winSettings, {108, 92}, a, false},
            {v.tran, v.tran->m_winSettings, {109, 100}, nullptr, false},
            {v.tran, v.tran->m_winSettings, {60, 40}, a, true},
            {v.freq, v.freq->m_winSettings, {92, 108}, b, false},
            {v.tran, &xy, {100, 100}, nullptr, false},
            {v.tran, &xy, {40, 60}, a, true},
        };
        for (const auto& c : cases) {
            // Starts with the opposite of the expected answer, so a hit that forgot to set the
            // flag would be noticed. After a miss the flag is not checked.
            bool onLabel = !c.onLabel;
            EXPECT_EQ(c.view->GetAnnotation(c.win, c.p, onLabel), c.hit) << c.p.x << "," << c.p.y;
            if (c.hit) {
                EXPECT_EQ(onLabel, c.onLabel);
            }
        }
        // The point is the anchor itself, which would hit if the trace were plotted.
        t->m_plot = false;  // a trace the window does not show
        bool onLabel = false;
        EXPECT_EQ(v.tran->GetAnnotation(v.tran->m_winSettings, {100, 100}, onLabel), nullptr);
    });
}

// Which runs get an annotation and how the others' are drawn, by the
// stored-run display mode.
TEST(GuiTranAnnotate, StoredRunModes)
{
    WithProgram([] {
        const struct {
            int mode;
            std::vector<int> annotated;  // per data set: run 0, 1, 2 (hidden)
            std::vector<std::string> colours;  // of the labels drawn, last set first
        } cases[] = {
            {smSelected, {1, 0, 0}, {Hex(kFont)}},
            {smDimmed, {1, 1, 0}, {Hex(kDimmed), Hex(kFont)}},
            {smAll, {1, 1, 0}, {Hex(kFont), Hex(kFont)}},
        };
        for (const auto& c : cases) {
            Views v;
            // The storages go in before the labels are made, because their shown flag decides
            // which data sets AnnotateTrace reaches; run 2 is the hidden one.
            for (int id : {0, 1, 2}) {
                auto* s = new SStorage;
                s->id = id;
                s->name = id == 0 ? "Run" : "Run" + std::to_string(id);
                s->shown = id != 2;
                v.tran->m_tran->AddStorage(s);
            }
            v.tran->m_storageMode = c.mode;
            CTrace* t = v.Trace(v.tran, "V(a)");
            t->CreateData(1);
            t->CreateData(2);
            v.tran->AnnotateTrace(t, 1e-3);
            for (int run : {0, 1, 2})
                EXPECT_EQ(t->GetData(run)->m_annotations->GetAnnotationsSize(), c.annotated[run])
                    << c.mode << " run " << run;
            // Puts a label on the hidden run directly, past the check in AnnotateTrace, to show
            // that drawing leaves hidden runs out on its own account. It must not raise the number
            // of texts in any mode.
            t->GetData(2)->Annotate(1e-3);  // hidden: never drawn
            ui::RecordingCanvas canvas;
            // Data sets are drawn from the last to the first, so the current run's label ends up
            // on top. Under smDimmed that gives run 1 in grey, then run 0 in the font colour.
            v.tran->DrawAnnotations(&canvas, v.tran->m_winSettings, 0, 0, nullptr);
            const std::vector<std::string> texts = Starting(canvas, "TextOut");
            ASSERT_EQ(texts.size(), c.colours.size()) << c.mode;
            for (size_t i = 0; i < texts.size(); ++i)
                EXPECT_NE(texts[i].find(c.colours[i]), std::string::npos) << c.mode << ": " << texts[i];
        }
    });
}

// Which traces a section draws, in which order (selected ones last, so
// on top; earlier traces over later ones), and the pane clip.
TEST(GuiTranAnnotate, SectionsOrderAndPaneClip)
{
    WithProgram([] {
        Views v;
        CTrace* a0 = v.Trace(v.tran, "A");
        CTrace* b0 = v.Trace(v.tran, "B");
        CTrace* c1 = v.Trace(v.tran, "C");
        c1->m_pane = 1;
        CTrace* d = v.Trace(v.tran, "D", tmDigital);
        CTrace* e = v.Trace(v.tran, "E", tmBus);
        for (CTrace* t : {a0, b0, c1, d, e})
            t->GetData(0)->Annotate(0);
        a0->m_selected = true;
        // Reduces a drawing to the first letter of each label plus the clip calls, in the order
        // they came. Starting() would not do, since it keeps one kind of call and cannot find the
        // bare "PopClip". The single-letter trace names make the letters unambiguous.
        auto drawn = [&](int section, int pane, CAW* aw) {
            ui::RecordingCanvas canvas;
            v.tran->DrawAnnotations(&canvas, v.tran->m_winSettings, section, pane, aw);
            std::vector<std::string> out;
            for (const std::string& c : canvas.Calls())
                if (c.rfind("TextOut", 0) == 0)
                    out.push_back(c.substr(c.find('"') + 1, 1));
                else if (c.rfind("PushClip", 0) == 0 || c.rfind("PopClip", 0) == 0)
                    out.push_back(c);
            return out;
        };
        using V = std::vector<std::string>;
        // Section 0 takes all traces whatever their pane. Section 1 takes the analog traces of the
        // given pane, and section 2 the digital and bus ones.
        EXPECT_EQ(drawn(0, 0, nullptr), (V{"E", "D", "C", "B", "A"}));
        EXPECT_EQ(drawn(1, 0, nullptr), (V{"B", "A"}));
        EXPECT_EQ(drawn(1, 1, nullptr), (V{"C"}));
        EXPECT_EQ(drawn(2, 0, nullptr), (V{"E", "D"}));
        CAW pane;
        pane.m_rect = {10, 20, 300, 200};
        // Passing a pane rectangle is not enough to clip. Once m_clipSeparated is set as well, the
        // clip is pushed before the labels and popped after them, so it does not reach later
        // drawing.
        EXPECT_EQ(drawn(1, 1, &pane), (V{"C"}));
        v.tran->m_winSettings->m_clipSeparated = true;
        EXPECT_EQ(drawn(1, 1, &pane), (V{"PushClip 10,20,300,200", "C", "PopClip"}));

        // A Smith chart with "zonly" draws Z, Y and Gamma traces only.
        CTrace* z = v.Trace(v.freq, "Z");
        z->m_type = ttZ;
        CTrace* u = v.Trace(v.freq, "U");
        for (CTrace* t : {z, u}) {
            t->GetData(0)->Annotate(10);
            t->m_tools = -1;
        }
        // Both traces are drawn while the option is off. Switching it on leaves the ttZ trace and
        // drops the one whose type was not set.
        CWinSettings smith(11);
        for (bool zOnly : {false, true}) {
            v.doc.m_smithZOnly = zOnly;
            ui::RecordingCanvas canvas;
            v.freq->DrawAnnotations(&canvas, &smith, 0, 0, nullptr);
            EXPECT_EQ(Starting(canvas, "TextOut").size(), zOnly ? 1u : 2u);
        }
    });
}

// In the transient window a digital label above the canvas comes down to
// row 0 and stays there; the document does not count that as a change.
TEST(GuiTranAnnotate, DigitalLabelAboveTheCanvasMovesToRowZero)
{
    WithProgram([] {
        Views v;
        CTrace* d = v.Trace(v.tran, "D", tmDigital);
        CTrace* an = v.Trace(v.tran, "A");
        CAnnotation* a = d->GetData(0)->Annotate(0);
        CAnnotation* b = an->GetData(0)->Annotate(0);
        for (CAnnotation* x : {a, b}) {
            // The label's centre would be at y = 10 - 40 = -30. Bringing it to row 0 takes an
            // offset of -10, and that new offset is written back to the annotation.
            x->m_anchor[0] = {100, 10};
            x->m_offset = {-30, -40};
        }
        // Cleared after the setup, so the check at the end sees just what drawing did.
        v.doc.m_modified = false;
        ui::RecordingCanvas canvas;
        v.tran->DrawAnnotations(&canvas, v.tran->m_winSettings, 2, 0, nullptr);
        EXPECT_EQ(a->m_offset.y, -10);
        EXPECT_EQ(Centre(a->m_rect[0]).y, 0);
        v.tran->DrawAnnotations(&canvas, v.tran->m_winSettings, 1, 0, nullptr);
        EXPECT_EQ(b->m_offset.y, -40);  // analog labels may sit above
        // The XY window has its own anchor and offset. The label again lies at y = -30, and it
        // stays there although the last argument of the draw call says digital.
        CWinSettings xy(3);
        a->m_anchor[1] = {100, 10};
        a->m_offsetXY = {-30, -40};
        CGuiTran::DrawAnnotation(a, &canvas, false, &xy, true);
        EXPECT_EQ(a->m_offsetXY.y, -40);
        EXPECT_FALSE(v.doc.m_modified);
    });
}

// The commands: x at the active cursor or 30 % across the screen, the
// selected traces only or all plotted, deleting, and the repaints.
TEST(GuiTranAnnotate, CommandsAnnotateDeleteAndRedraw)
{
    WithProgram([] {
        Views v;
        CGuiTran* view = v.tran;
        CTrace* a = v.Trace(view, "A");
        CTrace* b = v.Trace(view, "B");
        CTrace* hidden = v.Trace(view, "C");
        hidden->m_plot = false;
        b->m_selected = true;
        // With the cursors shown, the active one gives x. The two positions differ, so 2e-3 on the
        // new label proves that the second cursor was read.
        view->m_winSettings->m_cursors = true;
        view->m_cursor1->m_pos = 1e-3;
        view->m_cursor2->m_pos = 2e-3;
        view->m_cursor1->m_active = false;
        view->m_cursor2->m_active = true;
        // Called with false, this answers whether there is anything to delete and deletes nothing;
        // with true it does the deleting.
        EXPECT_FALSE(view->AnnotateDeleteAll(false));
        // Forgets the repaints of the setup. The same is done before each later count, as the
        // recorder keeps adding to its list.
        v.doc.m_toolCalls.Clear();
        view->AnnotateTraces(false);
        EXPECT_EQ(a->GetData(0)->m_annotations->GetAnnotationsSize(), 0);
        ASSERT_EQ(b->GetData(0)->m_annotations->GetAnnotationsSize(), 1);
        EXPECT_EQ(b->GetData(0)->m_annotations->GetAnnotationAt(0)->m_t, 2e-3);
        EXPECT_EQ(v.doc.m_toolCalls.Calls(), (std::vector<std::string>{"DrawXY true", "DrawED true", "DrawAH true"}));

        view->m_winSettings->m_cursors = false;
        // Without cursors the x comes from the scale, 30 of 100 parts along, so the test asks the
        // scale for the same value and can compare exactly.
        const double x = view->m_winSettings->m_scale->GetT(30, 100);
        view->AnnotateTraces(true);
        ASSERT_EQ(a->GetData(0)->m_annotations->GetAnnotationsSize(), 1);
        EXPECT_EQ(a->GetData(0)->m_annotations->GetAnnotationAt(0)->m_t, x);
        EXPECT_EQ(hidden->GetData(0)->m_annotations->GetAnnotationsSize(), 0);
        EXPECT_TRUE(view->AnnotateDeleteAll(false));

        v.doc.m_toolCalls.Clear();
        view->DeleteAnnotation(a->GetData(0)->m_annotations->GetAnnotationAt(0));
        EXPECT_EQ(a->GetData(0)->m_annotations->GetAnnotationsSize(), 0);
        // Null traces and annotations are accepted and do nothing: the count below is still the
        // three repaints of the one real deletion.
        view->DeleteAnnotation(nullptr);
        view->AnnotateTrace(nullptr, 0);
        view->EditAnnotation(nullptr);
        EXPECT_EQ(v.doc.m_toolCalls.Calls().size(), 3u);

        // Trace b still carries two labels, one from each AnnotateTraces call, so there is
        // something left to delete here.
        view->AnnotateDeleteAll(true);
        EXPECT_FALSE(view->AnnotateDeleteAll(false));

        // The AC view repaints its own tools.
        CTrace* f = v.Trace(v.freq, "F");
        v.doc.m_toolCalls.Clear();
        v.freq->AnnotateTraces(true);
        EXPECT_EQ(f->GetData(0)->m_annotations->GetAnnotationsSize(), 1);
        EXPECT_EQ(v.doc.m_toolCalls.Calls(), (std::vector<std::string>{"DrawSmith true", "DrawNy true"}));
    });
}

// Offsets, anchors and pen widths from a file at the int limits reach the
// canvas within the drawing limits, without overflow.
TEST(GuiTranAnnotate, ExtremeOffsetsAndWidthsDrawClamped)
{
    WithProgram([] {
        Views v;
        // These override what Views has just set, and its Prefs member still puts the original
        // values back.
        AnnArrow = true;
        AnnLineWidth = INT_MAX;
        CTrace* t = v.Trace(v.tran, "V(a)");
        t->GetData(0)->AddDataPoint(0, 1);
        t->GetData(0)->AddDataPoint(1, 1);
        // Three anchors, three offsets and four directions give 36 labels. Adding an anchor to an
        // offset at these limits would overflow a plain int, in both directions and with mixed
        // signs.
        const TPoint anchors[] = {{INT_MAX, INT_MAX}, {INT_MIN, INT_MIN}, {INT_MAX, INT_MIN}};
        const TPoint offsets[] = {{INT_MAX, INT_MAX}, {INT_MIN, INT_MIN}, {INT_MIN, INT_MAX}};
        for (const TPoint& anchor : anchors)
            for (const TPoint& offset : offsets)
                for (int dir = 0; dir < 4; ++dir) {
                    CAnnotation* a = t->GetData(0)->Annotate(0.5);
                    a->m_output = aoName | aoX | aoValue;
                    a->m_anchor[0] = anchor;
                    a->m_offset = offset;
                    a->m_dir = dir;
                }
        ui::RecordingCanvas canvas;
        v.tran->DrawAnnotations(&canvas, v.tran->m_winSettings, 0, 0, nullptr);
        ASSERT_FALSE(canvas.Calls().empty());
        for (const std::string& call : canvas.Calls()) {
            const size_t space = call.find(' ');
            if (space == std::string::npos)
                continue;
            // Reads up to four comma-separated numbers after the call's name, even places as x and
            // odd ones as y. It stops at the first thing that is not a number, so quoted text and
            // pen descriptions are not taken for coordinates.
            const char* p = call.c_str() + space + 1;
            for (int k = 0; k < 4; ++k) {
                char* end = nullptr;
                const long n = std::strtol(p, &end, 10);
                if (end == p)
                    break;
                EXPECT_GE(n, k % 2 ? ScreenMinY : ScreenMinX) << call;
                EXPECT_LE(n, k % 2 ? ScreenMaxY : ScreenMaxX) << call;
                if (*end != ',')
                    break;
                p = end + 1;
            }
            // A pen width of INT_MAX is expected to be drawn as 100.
            if (call.find("pen=") != std::string::npos) {
                EXPECT_NE(call.find("/100/"), std::string::npos) << call;
            }
        }
    });
}

// Through the program: a run, an annotation at the active cursor edited
// in the dialog and its label moved; the schematic saved with its data
// and reopened gives it back on the same run.
TEST(GuiTranAnnotateProgram, AnEditedAnnotationComesBackWithTheSchematic)
{
    WithProgram([] {
        guitest::StopStartUpTimers();
        guitest::TempFile file("annotated.zq9");
        {
            CGuiDoc doc;
            ASSERT_TRUE(guitest::ReadEngine(doc, guitest::Fixture("Lib_rc.zq9")));
            ASSERT_NE(doc.HTTPAddTrace("V", "C1", true), nullptr);
            CGuiTran* view = doc.m_tranGuiTran;
            doc.m_tranMode = 0;
            doc.StartTran(0, true);
            // qWaitFor keeps the event loop running while it polls, for at most 20 seconds. The
            // wait ends once the run has stopped but its thread is still there unfinished, so
            // StopTran has something to end.
            ASSERT_TRUE(QTest::qWaitFor(
                [&] { return doc.m_tranThread && !doc.m_tranRunning && !doc.m_tranThread->Finished(); }, 20000));
            {
                // The inner scope removes the recorder again before the dialog handler further
                // down is installed.
                guitest::ModalRecorder boxes;
                doc.StopTran(true);
            }
            view->m_winSettings->m_cursors = true;
            view->m_screenLocked = false;
            view->m_cursor1->m_pos = 1e-3;
            view->m_cursor1->m_active = true;
            view->m_cursor2->m_active = false;
            // The simulation data is locked while the command works on it.
            view->m_tran->Lock();
            view->AnnotateTraces(true);
            view->m_tran->Unlock();
            CData* run = view->m_traces->At(0)->GetData(0);
            ASSERT_NE(run, nullptr);
            ASSERT_EQ(run->m_annotations->GetAnnotationsSize(), 1);
            CAnnotation* a = run->m_annotations->GetAnnotationAt(0);
            EXPECT_EQ(a->m_t, 1e-3);
            {
                // Plays the user: it shows the form, types, turns the label once and hides the
                // form, then answers OK. It returns a value, so it can only use EXPECT, and the
                // test for null keeps a missing control from being used.
                ui::ScopedModalHandler editing([&](const ui::ModalRequest& r) {
                    EXPECT_EQ(r.widget, AnnotateForm);
                    AnnotateForm->show();
                    auto* memo = AnnotateForm->findChild<QPlainTextEdit*>(QStringLiteral("TextMemo"));
                    auto* rotate = AnnotateForm->findChild<QToolButton*>(QStringLiteral("RotateRightBtn"));
                    EXPECT_TRUE(memo && rotate);
                    if (memo && rotate) {
                        QTest::keyClicks(memo, QStringLiteral("peak"));
                        QTest::mouseClick(rotate, Qt::LeftButton);
                    }
                    AnnotateForm->hide();
                    return ui::mrOk;
                });
                view->EditAnnotation(a);
            }
            // Set after the dialog has closed, so that this position and not an earlier one is
            // what gets saved.
            a->m_offset = {-70, 20};  // as a drag of the label leaves it
            // A text item and the legend, moved as drags leave them.
            CTranText* note = view->m_winSettings->InsertText({120, 80});
            ASSERT_NE(note, nullptr);
            note->m_text = "settled";
            // Differs from the point given to InsertText, so the check after reopening shows that
            // the moved position was stored.
            note->m_p = {140, 60};
            view->m_winSettings->m_legendX = 0.4;
            view->m_winSettings->m_legendY = 0.6;
            doc.m_saveOptions |= 2;
            ASSERT_TRUE(doc.SaveGuiDoc(file.path.c_str())) << doc.m_error.str();
        }
        // The first document is gone by now, so whatever is found here was read from the file.
        CGuiDoc reopened;
        ASSERT_TRUE(reopened.OpenGuiDoc(file.path.c_str(), false)) << reopened.m_error.str();
        CData* run = reopened.m_doc->m_tran->m_traces->At(0)->GetData(0);
        ASSERT_NE(run, nullptr);
        ASSERT_EQ(run->m_annotations->GetAnnotationsSize(), 1);
        const CAnnotation* a = run->m_annotations->GetAnnotationAt(0);
        EXPECT_EQ(a->m_txt.str(), "peak");
        // One click on the rotate button took the direction from 0 to 1.
        EXPECT_EQ(a->m_dir, 1);
        EXPECT_EQ(a->m_offset.x, -70);
        EXPECT_EQ(a->m_offset.y, 20);
        // The time must survive the file exactly, while the legend position below may differ in
        // the last bits. The test never sets m_output, so aoName is what a new label starts with.
        EXPECT_EQ(a->m_t, 1e-3);
        EXPECT_EQ(a->m_output, aoName);
        const CWinSettings* settings = reopened.m_tranGuiTran->m_winSettings;
        ASSERT_EQ(settings->m_texts.GetSize(), 1);
        EXPECT_EQ(settings->m_texts.GetAt(0)->m_text.str(), "settled");
        EXPECT_EQ(settings->m_texts.GetAt(0)->m_p.x, 140);
        EXPECT_EQ(settings->m_texts.GetAt(0)->m_p.y, 60);
        EXPECT_DOUBLE_EQ(settings->m_legendX, 0.4);
        EXPECT_DOUBLE_EQ(settings->m_legendY, 0.6);
    });
}

}  // namespace gui_tran_annotate_test
