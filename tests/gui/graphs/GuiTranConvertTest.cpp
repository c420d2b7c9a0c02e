// Converted traces: cut to an interval, transformed in value and time,
// lying where their source lies.

#include "GuiTest.h"

#include "Clipboard.h"
#include "ConvertTraces.h"
#include "Data.h"
#include "Doc.h"
#include "GuiDoc.h"
#include "GuiTran.h"
#include "Modal.h"
#include "Trace.h"
#include "TraceSamples.h"
#include "TranCurs.h"
#include "Tran.h"
#include "Traces.h"

#include <QComboBox>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

// Named, so that its helpers cannot meet another file's in a combined build.
namespace gui_tran_convert_test {

using guitest::Samples;
using guitest::WithProgram;

using Points = std::vector<std::pair<double, double>>;

// A trace of the current run with the points given, selected.
CTrace* AddTrace(CGuiDoc& doc, const Points& points, int mode = tmAnalog)
{
    CTraces* traces = doc.m_doc->m_tran->m_traces;
    // Handed over to the trace list by Add below. The tests use the returned pointer only to look
    // at the trace or change it, and do not delete it.
    auto* t = new CTrace(traces);
    t->m_type = ttV;
    t->m_cmpId = 1;
    t->m_expr = "V(a)";
    t->m_mode = mode;
    t->m_selected = true;
    traces->Add(t);
    doc.m_doc->dc = false;
    CData* d = t->CreateRunData(true);
    // An empty list leaves a trace whose run data has no points.
    for (const auto& [x, y] : points)
        d->AddDataPoint(x, y);
    doc.m_tranGuiTran->CreateRun();
    return t;
}

// Converts with the dialog filled by fill and Execute clicked.
bool Convert(CGuiDoc& doc, const std::function<void(TConvertTracesForm&)>& fill)
{
    // Plays the user while ConvertTraces waits in its dialog, so it must be in place before that
    // call. Another dialog, such as a message, is cancelled.
    ui::ScopedModalHandler handler([&](const ui::ModalRequest& r) {
        if (r.widget != ConvertTracesForm)
            return ui::mrCancel;
        ConvertTracesForm->show();
        // Filled after show(), so whatever the form sets on appearing cannot overwrite the test's
        // choices.
        fill(*ConvertTracesForm);
        ConvertTracesForm->ExecuteBtn->click();
        ConvertTracesForm->hide();
        // Passes on the result the click left in the form, so ConvertTraces sees the same answer
        // as from a real user.
        return ConvertTracesForm->ModalResult();
    });
    return doc.m_tranGuiTran->ConvertTraces(true);
}

// As the user picks it from the list.
void Interval(TConvertTracesForm& f, int kind)
{
    // setCurrentIndex does not emit activated, which Qt keeps for a choice made by the user, so
    // the signal is sent by hand.
    f.IntervalComboBox->setCurrentIndex(kind);
    emit f.IntervalComboBox->activated(kind);
    // The form is shared and may keep checks from an earlier case. Call this first in a fill
    // function, since it would undo a transform checked before it.
    f.ValueCheckBox->setChecked(false);
    f.TimeCheckBox->setChecked(false);
}

// 21 samples from 0 to 5 ms, 0.25 ms apart, each with its index as value. The value thus tells
// which sample was kept: 1 ms is sample 4, 2 ms is sample 8.
Points Ramp()
{
    Points p;
    for (int i = 0; i <= 20; ++i)
        p.emplace_back(i * 0.25e-3, i);
    return p;
}

TEST(GuiTranConvert, TheCursorIntervalKeepsTheSamplesBetweenThem)
{
    WithProgram([] {
        CGuiDoc doc;
        CTrace* source = AddTrace(doc, Ramp());
        // Both cursors lie exactly on samples, and both ends belong to the interval: samples 4 to
        // 8, five in all, are expected.
        doc.m_tranGuiTran->m_cursor1->m_pos = 1e-3;
        doc.m_tranGuiTran->m_cursor2->m_pos = 2e-3;
        ASSERT_TRUE(Convert(doc, [](TConvertTracesForm& f) { Interval(f, 0); }));
        CTraces* traces = doc.m_doc->m_tran->m_traces;
        ASSERT_EQ(traces->GetSize(), 2);
        EXPECT_EQ(traces->At(0), source);
        CTrace* copy = traces->At(1);
        EXPECT_EQ(copy->GetTraceName().str(), "Copy of V(a)");
        // The copy of a voltage trace is a plain data trace without a component, and its samples
        // are found under index -1, not under a run.
        EXPECT_EQ(copy->m_type, ttData);
        EXPECT_EQ(copy->m_cmpId, -1);
        EXPECT_EQ(Samples(copy->GetData(-1)), (Points{{1e-3, 4}, {1.25e-3, 5}, {1.5e-3, 6}, {1.75e-3, 7}, {2e-3, 8}}));
    });
}

TEST(GuiTranConvert, ValueAndTimeTransforms)
{
    struct Case {
        const char* name;
        std::function<void(TConvertTracesForm&)> fill;
        Points expected;
    };
    const Points source{{0, 0}, {1e-3, 1}, {2e-3, 3}};
    const std::vector<Case> cases{
        {"(y + 1) * 2",
         [](TConvertTracesForm& f) {
             // Interval 2 leaves all three samples in, so only the transform changes the result.
             Interval(f, 2);
             f.ValueCheckBox->setChecked(true);
             // Type 0 adds the offset before scaling: 0, 1 and 3 become (0 + 1) * 2 = 2, 4 and 8.
             // Scaling first would give 1, 3 and 7.
             f.ValueTypeComboBox->setCurrentIndex(0);
             f.ValueOffsetEdit->setText("1");
             f.ValueScaleEdit->setText("2");
         },
         {{0, 2}, {1e-3, 4}, {2e-3, 8}}},
        {"t * -1 mirrors and keeps time increasing",
         [](TConvertTracesForm& f) {
             Interval(f, 2);
             f.TimeCheckBox->setChecked(true);
             f.TimeTypeComboBox->setCurrentIndex(1);
             // The times become 0, -1 and -2 ms, so the samples are stored in reverse, each with
             // its own value: the 3 from 2 ms now comes first at -2 ms.
             f.TimeShiftEdit->setText("0");
             f.TimeScaleEdit->setText("-1");
         },
         {{-2e-3, 3}, {-1e-3, 1}, {0, 0}}},
        {"(t + 1m) * 2",
         [](TConvertTracesForm& f) {
             Interval(f, 2);
             f.TimeCheckBox->setChecked(true);
             f.TimeTypeComboBox->setCurrentIndex(0);
             // The field takes a unit suffix: 1m is 0.001. Shift before scale turns 0, 1 and 2 ms
             // into 2, 4 and 6 ms.
             f.TimeShiftEdit->setText("1m");
             f.TimeScaleEdit->setText("2");
         },
         {{2e-3, 0}, {4e-3, 1}, {6e-3, 3}}},
    };
    WithProgram([&] {
        for (const Case& c : cases) {
            // A new document for each case, so the converted trace is found at index 1.
            CGuiDoc doc;
            AddTrace(doc, source);
            ASSERT_TRUE(Convert(doc, c.fill)) << c.name;
            const Points got = Samples(doc.m_doc->m_tran->m_traces->At(1)->GetData(-1));
            ASSERT_EQ(got.size(), c.expected.size()) << c.name;
            for (size_t i = 0; i < got.size(); ++i) {
                EXPECT_NEAR(got[i].first, c.expected[i].first, 1e-15) << c.name << " " << i;
                EXPECT_DOUBLE_EQ(got[i].second, c.expected[i].second) << c.name << " " << i;
            }
        }
    });
}

// A shifted digital trace converted without transforms, or copied as coded
// data and pasted, lies where its source lies and keeps its values.
TEST(GuiTranConvert, ShiftedAndCodedTracesStayWhereTheyAre)
{
    WithProgram([] {
        CGuiDoc doc;
        CTrace* source = AddTrace(doc, {{0, 0.2}, {1e-3, 3.3}, {2e-3, 4.9}}, tmDigital);
        source->m_shift = 1e-3;
        ASSERT_TRUE(Convert(doc, [](TConvertTracesForm& f) { Interval(f, 2); }));
        CTrace* copy = doc.m_doc->m_tran->m_traces->At(1);
        // Converting works the shift into the times and leaves none: 0, 1 and 2 ms become 1, 2 and
        // 3 ms. Keeping the shift as well would move the copy twice.
        EXPECT_EQ(copy->m_shift, 0);
        EXPECT_EQ(Samples(copy->GetData(-1)), (Points{{1e-3, 0.2}, {2e-3, 3.3}, {3e-3, 4.9}}));

        // Coded samples: an int16 record on a 1 us axis, shifted.
        CGuiDoc scope;
        CTraces* traces = scope.m_doc->m_tran->m_traces;
        auto* coded = new CTrace(traces);
        coded->m_type = ttData;
        coded->m_cmpId = -1;
        coded->m_expr = "CH1";
        coded->m_mode = tmDigital;
        coded->m_shift = 1e-3;
        traces->Add(coded);
        CData* d = coded->CreateData(-1);
        // Each sample is a two-byte integer, and m_pointSize must match the type whose address
        // goes to AddBlockData. The value is raw times m_yScale: 20, 330 and 490 give 0.2, 3.3 and
        // 4.9. No time is stored, it follows from the sample's position and m_xScale.
        d->m_coding = dcInt16;
        d->m_pointSize = 2;
        d->m_xScale = 1e-6;
        d->m_yScale = 0.01;
        for (int16_t raw : {int16_t(20), int16_t(330), int16_t(490)})
            d->AddBlockData(&raw);
        ASSERT_EQ(d->m_count, 3);
        // Read before copying, as the reference for the pasted trace.
        const Points shown = Samples(d);
        ASSERT_TRUE(scope.m_tranGuiTran->CopyTraces(true, true));
        CGuiDoc target;
        ASSERT_TRUE(target.m_tranGuiTran->PasteTraces(true));
        CTrace* pasted = target.m_doc->m_tran->m_traces->At(0);
        // Unlike converting, copy and paste keeps the shift as an attribute of the trace.
        EXPECT_EQ(pasted->m_shift, 1e-3);
        const Points got = Samples(pasted->GetData(-1));
        ASSERT_EQ(got.size(), 3u);
        for (size_t i = 0; i < got.size(); ++i) {
            EXPECT_NEAR(got[i].first, shown[i].first, 1e-15) << i;
            EXPECT_NEAR(got[i].second, shown[i].second, 1e-12) << i;  // 0.2, 3.3, 4.9: not levels
        }
    });
}

TEST(GuiTranConvert, RefusedWithoutDataOrForAC)
{
    WithProgram([] {
        CGuiDoc doc;
        EXPECT_FALSE(doc.m_tranGuiTran->ConvertTraces(false));  // nothing selected
        CTrace* t = AddTrace(doc, {});
        t->m_data->ClearData();
        guitest::ModalRecorder boxes;
        // Asking looks at the selection and still says yes. The missing data is noticed only when
        // the command is carried out, which shows the one message and returns false.
        EXPECT_TRUE(doc.m_tranGuiTran->ConvertTraces(false));
        EXPECT_FALSE(doc.m_tranGuiTran->ConvertTraces(true));
        ASSERT_EQ(boxes.Shown().size(), 1u);
        EXPECT_EQ(boxes.Shown()[0].caption, "Convert traces");
        EXPECT_EQ(boxes.Shown()[0].text, "No data in selected traces");
        EXPECT_FALSE(doc.m_freqGuiTran->ConvertTraces(false));
    });
}

}  // namespace gui_tran_convert_test
