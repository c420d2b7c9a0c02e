#include "GuiTest.h"
#include "Pixels.h"

#include "Action.h"
#include "Data.h"
#include "Doc.h"
#include "GuiDoc.h"
#include "GuiTran.h"
#include "PaintBox.h"
#include "QPainterCanvas.h"
#include "Scale.h"
#include "ToolWin.h"
#include "Trace.h"
#include "TranCurs.h"
#include "Traces.h"
#include "Tran.h"
#include "WinSettings.h"

#include <QApplication>
#include <QImage>
#include <QMdiSubWindow>

#include <cmath>
#include <vector>

// Named, so that its helpers cannot meet another file's in a combined build.
namespace tool_win_ah_test {

constexpr TColor kRed = 0x0000FF;

// A 0/1 square wave on 0 … 1: 0 until 0.5, then 1. Over -0.5 … 1.5 in 100
// bins, held between samples, bins 25 and 75 hold 50 each.
CTrace* AddSquare(CGuiDoc& doc)
{
    CTraces* traces = doc.m_doc->m_tran->m_traces;
    auto* t = new CTrace(traces);
    t->m_name = "Q";
    traces->Add(t);
    CData* d = t->CreateData(0);
    for (const auto& [x, y] : std::vector<std::pair<double, double>>{{0, 0}, {0.5, 1}, {1, 1}})
        d->AddDataPoint(x, y);
    doc.m_tranGuiTran->m_shownRun = 0;
    doc.m_ahFrom = -0.5;
    doc.m_ahTo = 1.5;
    doc.m_ahBins = 100;
    doc.m_ahInterp = false;
    return t;
}

// The window over the typed interval 0 … 1, axes -0.5 … 1.5 and top … 0.
TToolWinForm* OpenAH(CGuiDoc& doc, CTrace* t, double top)
{
    CWinSettings* s = doc.m_ahSettings;
    s->m_interval = 3;
    s->m_left = 0;
    s->m_right = 1;
    s->m_horGrid = s->m_vertGrid = s->m_legend = false;
    doc.ToolExecute(true, 5);
    TToolWinForm* w = doc.m_ahWin;
    EXPECT_NE(w, nullptr);
    if (!w)
        return nullptr;
    if (w->SubWindow())
        w->SubWindow()->resize(700, 480);
    QApplication::processEvents();
    t->m_color = kRed;
    w->m_scale->m_left = -0.5;
    w->m_scale->m_right = 1.5;
    w->m_scale->m_top = top;
    w->m_scale->m_bot = 0;
    return w;
}

QImage Picture(TToolWinForm* w)
{
    const TRect box = w->PaintBoxClientRect();
    QImage picture(box.right, box.bottom, QImage::Format_RGB32);
    ui::QPainterCanvas canvas(&picture);
    w->DrawToolPlot(&canvas, box, false);
    return picture;
}

// The plot's pixel of amplitude a and histogram value v.
TPoint At(const TToolWinForm* w, double a, double v)
{
    const CScale* s = w->m_scale;
    return {int(w->m_margin + w->m_plotWidth * (a - s->m_left) / (s->m_right - s->m_left)),
            int(w->m_margin + w->m_plotHeight * (v - s->m_top) / (s->m_bot - s->m_top))};
}

}  // namespace tool_win_ah_test

TEST(ToolWinAH, TheOutlineOfAKnownHistogramAndTheStoredRunsOfTheFit)
{
    guitest::WithProgram([] {
        guitest::StopStartUpTimers();
        CGuiDoc doc;
        CTrace* t = tool_win_ah_test::AddSquare(doc);
        // A stored run at 1 all the time: 100 in bin 75, not drawn while the
        // trace keeps no stored runs, yet in the fit.
        CData* stored = t->CreateData(4);
        stored->AddDataPoint(0, 1);
        stored->AddDataPoint(1, 1);
        doc.m_doc->m_tran->AddStorage(new SStorage{4, "Run 4", true, false});
        t->m_storage = false;
        doc.m_tranGuiTran->m_storageMode = smAll;
        TToolWinForm* w = tool_win_ah_test::OpenAH(doc, t, 120);
        ASSERT_NE(w, nullptr);
        ASSERT_EQ(t->m_data->m_ahData.size(), 100u);
        ASSERT_DOUBLE_EQ(stored->m_ahData[75], 100);
        const QImage image = tool_win_ah_test::Picture(w);
        using tool_win_ah_test::At;
        // Bins 25 (0 … 0.02) and 75 (1 … 1.02) at 50: their tops and the
        // rising side of bin 25.
        for (const TPoint p : {At(w, 0.01, 50), At(w, 0, 25), At(w, 1.01, 50)})
            EXPECT_EQ(guitest::Pixel(image, p.x, p.y), tool_win_ah_test::kRed) << p.x << "," << p.y;
        // Nothing at 50 between them, nor at 100: the stored run is not
        // drawn.
        for (const TPoint p : {At(w, 0.51, 50), At(w, 1.01, 100)})
            EXPECT_NE(guitest::Pixel(image, p.x, p.y), tool_win_ah_test::kRed) << p.x << "," << p.y;
        EXPECT_DOUBLE_EQ(w->m_valueMax, 100);
        auto* fit = w->findChild<ui::TAction*>(QStringLiteral("ToolVertScreenAction"));
        ASSERT_NE(fit, nullptr);
        w->m_scale->m_top = 10;
        fit->Execute();
        EXPECT_GE(w->m_scale->m_top, 100);
    });
}

// Moving the cursor twice leaves one marker per histogram, where a fresh
// picture with the cursor there has it; annotations are anchored at the
// value's bin.
TEST(ToolWinAH, CursorMarkersFollowTheCursorAndAnnotationsTheirBins)
{
    guitest::WithProgram([] {
        guitest::StopStartUpTimers();
        CGuiDoc doc;
        CTrace* t = tool_win_ah_test::AddSquare(doc);
        CAnnotation* a = t->m_data->Annotate(0.75);
        ASSERT_NE(a, nullptr);
        TToolWinForm* w = tool_win_ah_test::OpenAH(doc, t, 60);
        ASSERT_NE(w, nullptr);
        w->m_settings->m_cursors = true;
        w->m_settings->m_annotations = true;
        CTranCurs* c = doc.m_tranGuiTran->m_cursor1;
        c->m_active = true;
        c->m_pos = 0.1;
        w->DrawPlot(true);
        // Value 1 at 0.75: bin 75, height 50.
        EXPECT_TRUE(a->m_show[5]);
        EXPECT_EQ(a->m_anchor[CGuiTran::AnnotationPlace(5)], tool_win_ah_test::At(w, 1, 50));
        ASSERT_TRUE(t->m_data->m_ahCursValid);
        EXPECT_EQ(t->m_data->m_ahCursPos, tool_win_ah_test::At(w, 0, 50));
        const size_t oneMarker = w->PaintBox->Overlays().Size();
        EXPECT_GT(oneMarker, 0u);

        for (const double pos : {0.6, 0.7}) {
            c->m_pos = pos;
            doc.DrawAHCursor();
        }
        const QRect all = w->PaintBox->rect();
        const QImage moved = w->PaintBox->Composed(all);
        EXPECT_EQ(t->m_data->m_ahCursPos, tool_win_ah_test::At(w, 1, 50));
        EXPECT_EQ(w->PaintBox->Overlays().Size(), oneMarker);
        w->DrawPlot(true);
        const QImage fresh = w->PaintBox->Composed(all);
        EXPECT_TRUE(fresh == moved);
    });
}

// "Autoselect range and scales" on a trace constant at 3: the range is
// 3 ± 0.5 widened by half a bin, and the histogram has it all in one bin.
TEST(ToolWinAH, AutoselectRangesAConstantTraceAroundItsValue)
{
    guitest::WithProgram([] {
        guitest::StopStartUpTimers();
        CGuiDoc doc;
        CTrace* t = tool_win_ah_test::AddSquare(doc);
        t->m_data->ClearData();
        t->m_data->AddDataPoint(0, 3);
        t->m_data->AddDataPoint(1, 3);
        TToolWinForm* w = tool_win_ah_test::OpenAH(doc, t, 60);
        ASSERT_NE(w, nullptr);
        auto* autoselect = w->findChild<ui::TAction*>(QStringLiteral("AHAutoselectAction"));
        ASSERT_NE(autoselect, nullptr);
        autoselect->Execute();
        EXPECT_DOUBLE_EQ(doc.m_ahFrom, 2.495);
        EXPECT_DOUBLE_EQ(doc.m_ahTo, 3.505);
        ASSERT_EQ(t->m_data->m_ahData.size(), 100u);
        EXPECT_DOUBLE_EQ(t->m_data->m_ahData[50], 100);
        EXPECT_TRUE(doc.m_modified);
    });
}
