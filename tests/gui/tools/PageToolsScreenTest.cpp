// The tool screen pages driven as a user does: typed fields with Enter,
// clicks on the display boxes and on the fit buttons.

#include "GuiTest.h"
#include "TraceSamples.h"

#include "Data.h"
#include "GuiDoc.h"
#include "GuiTran.h"
#include "Scale.h"
#include "Settings.h"
#include "TList.h"
#include "ToolWin.h"
#include "Trace.h"
#include "WinSettings.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace pagetoolsscreen_test {

// A scale may have no history object yet. That counts as no undo steps, so the tests can compare
// numbers without creating a history first.
int Steps(const CScale* s)
{
    return s->m_history ? s->m_history->Count() : 0;
}

}  // namespace pagetoolsscreen_test

// Every case binds its page anew, presses Enter on the unchanged text and then types the case's
// text. The message box, the number of undo steps and, after a refusal, the text in the field tell
// whether the input was taken.
TEST(PageToolsScreen, FieldsAreCheckedAndEachChangeIsOneUndoStep)
{
    guitest::WithProgram([] {
        guitest::StopStartUpTimers();
        CGuiDoc doc;
        CScale* fcs = doc.m_fcsSettings->m_scale;
        // Known ranges make the typed values fall on a definite side. With a bottom of 1, a top of
        // 0.5 is refused and 20 is taken. With an FFT range of 0 to 1000, a left end of 2000 is
        // refused and a right end of 500 is taken.
        fcs->m_vlog = false;
        fcs->m_top = 10;
        fcs->m_bot = 1;
        CScale* fft = doc.m_fftSettings->m_scale;
        fft->m_hlog = false;
        fft->m_left = 0;
        fft->m_right = 1000;
        struct Case {
            CWinSettings* settings;
            QWidget* page;
            const char* field;
            const char* typed;
            const char* box;  // empty: accepted
            int steps;        // undo steps added
        } cases[] = {
            {doc.m_dcSettings, SettingsForm->DCScreenTabSheet, "DCYScaleEdit", "0", "Multiplier <= 0|", 0},
            {doc.m_dcSettings, SettingsForm->DCScreenTabSheet, "DCXLeftEdit", "nosuch", "Invalid value\n", 0},
            {doc.m_dcSettings, SettingsForm->DCScreenTabSheet, "DCYMidEdit", "0.5", "", 1},
            {doc.m_xySettings, SettingsForm->XYScreenTabSheet, "XYXScaleEdit", "0", "Multiplier <= 0|", 0},
            {doc.m_xySettings, SettingsForm->XYScreenTabSheet, "XYYScaleEdit", "3", "", 1},
            {doc.m_nySettings, SettingsForm->NyScreenTabSheet, "NyScaleEdit", "0", "Scale <= 0|", 0},
            {doc.m_fcsSettings, SettingsForm->FCSScreenTabSheet, "FCSTopEdit", "0.5", "Top <= Bottom|", 0},
            {doc.m_fcsSettings, SettingsForm->FCSScreenTabSheet, "FCSTopEdit", "20", "", 1},
            {doc.m_fftSettings, SettingsForm->FFTScreenTabSheet, "FFTLeftEdit", "2000", "Left >= Right|", 0},
            {doc.m_fftSettings, SettingsForm->FFTScreenTabSheet, "FFTRightEdit", "nosuch", "Invalid value\n", 0},
            {doc.m_fftSettings, SettingsForm->FFTScreenTabSheet, "FFTRightEdit", "500", "", 1},
        };
        // The cases share one document, so accepted values and undo steps pile up from case to
        // case. That is why the number of steps is read afresh in the loop, and why the values 20
        // and 500 can be checked after it.
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.field) + " " + c.typed);
            SettingsForm->InitSettings(&doc, c.settings, c.page);
            SettingsForm->show();
            auto* edit = guitest::Child<QLineEdit>(SettingsForm, c.field);
            ASSERT_NE(edit, nullptr);
            CScale* scale = c.settings->m_scale;
            // The fields as they stand: no undo step.
            const int before = pagetoolsscreen_test::Steps(scale);
            // The field shows formatted text, which may be rounded. Entering it again must not be
            // taken for a new value, or pressing Enter alone would fill the undo history. The
            // temporary byte array lives until the call returns, so the pointer stays valid for
            // it.
            guitest::TypeAndEnter(edit, edit->text().toLatin1().constData());
            EXPECT_EQ(pagetoolsscreen_test::Steps(scale), before);
            const std::string shown = edit->text().toStdString();
            // The recorder starts only after the unchanged Enter, so the texts belong to the
            // case's own input.
            guitest::ModalRecorder boxes;
            guitest::TypeAndEnter(edit, c.typed);
            const std::string texts = guitest::BoxTexts(boxes);
            // Searching backwards from position 0 can match only at the very start, so this is a
            // prefix test. "Invalid value\n" passes whatever detail follows it.
            EXPECT_EQ(texts.rfind(c.box, 0), 0u) << texts;
            EXPECT_EQ(pagetoolsscreen_test::Steps(scale), before + c.steps);
            if (*c.box) {
                EXPECT_EQ(edit->text().toStdString(), shown) << "a refusal changes nothing";
            }
        }

        EXPECT_EQ(fcs->m_top, 20);
        EXPECT_EQ(fft->m_right, 500);

        // The eye's offset within one period, also from a million periods.
        doc.m_edSettings->m_scale->m_screen = 1e-3;
        SettingsForm->InitSettings(&doc, doc.m_edSettings, SettingsForm->EDScreenTabSheet);
        auto* offset = guitest::Child<QLineEdit>(SettingsForm, "EDXOffsetEdit");
        ASSERT_NE(offset, nullptr);
        // With a period of 1 ms, 2.5m is two periods and 0.5 ms, while -0.25m wraps upwards to
        // 0.75 ms. 1000.0005 is a million periods and a half, and 1000.5 is a whole number of
        // them. As 1e-3 is not exact in binary, a plain remainder of the last one can come out
        // just below a full period, yet 0 is expected.
        struct Eye {
            const char* typed;
            double stored;
        } eyes[] = {{"2.5m", 0.5e-3}, {"-0.25m", 0.75e-3}, {"1000.0005", 0.5e-3}, {"1000.5", 0}};
        for (const Eye& e : eyes) {
            guitest::TypeAndEnter(offset, e.typed);
            EXPECT_NEAR(doc.m_edSettings->m_scale->m_start, e.stored, 1e-9) << e.typed;
        }

        // "Unity circle" is the Nyquist window's horizontal grid flag.
        SettingsForm->InitSettings(&doc, doc.m_nySettings, SettingsForm->NyScreenTabSheet);
        // The flag is changed behind the page's back, so UpdateActive has to tick the box first.
        // The click then goes from ticked to unticked, whatever the flag was before. It is aimed 8
        // pixels from the left edge, at the indicator.
        doc.m_nySettings->m_horGrid = true;
        SettingsForm->UpdateActive();
        auto* circle = guitest::Child<QCheckBox>(SettingsForm, "NyCircleCheckBox");
        QTest::mouseClick(circle, Qt::LeftButton, Qt::NoModifier, QPoint(8, circle->height() / 2));
        EXPECT_FALSE(doc.m_nySettings->m_horGrid);
        // The form lives on after this lambda, so it lets go of the document and its settings
        // before they are destroyed.
        SettingsForm->InitSettings(nullptr, nullptr, nullptr);
        SettingsForm->hide();
    });
}

// The first loop clicks the fit buttons with their tool windows open and compares two scale values
// and one field. The second loop repeats the clicks on a document without tool windows, where
// nothing may change.
TEST(PageToolsScreen, FitButtonsFitTheirToolWindowAndShowTheNewValues)
{
    guitest::WithProgram([] {
        guitest::StopStartUpTimers();
        CGuiDoc doc;
        // X rises 1 … 5 while Y goes -1 … 3 over the first millisecond.
        doc.m_tranGuiTran->CreateRun();
        CTrace* x = guitest::AddTrace(doc.m_tranGuiTran, "V(x)");
        CTrace* y = guitest::AddTrace(doc.m_tranGuiTran, "V(y)");
        x->m_xy = true;
        // One unit a division, so the fit's divisions are the values.
        x->m_scale = y->m_scale = 1;
        // The bit number in m_tools is the tool window's kind. X belongs to kind 3 only, and Y to
        // kinds 3 and 4, which gives 8 and 24. Without these bits the XY and eye windows would
        // have no trace to fit.
        x->m_tools = 1 << 3;
        y->m_tools = (1 << 3) | (1 << 4);
        CData* xd = x->CreateRunData(true);
        CData* yd = y->CreateRunData(true);
        // The extremes lie in the middle of the data, so a fit that looked only at the first and
        // last points would fail. X spans 1 to 5: the span of 4 gives a scale of 2, and the centre
        // 3 divided by 2 gives 1.5. Y spans -1 to 3, with a scale of 2 and a middle of 1 / 2 =
        // 0.5.
        const double xs[] = {1, 5, 2, 3};
        const double ys[] = {0, 3, -1, 2};
        // The sample times run from 0 to 0.3 ms, well inside the interval 0 to 1 that the
        // horizontal XY case and the eye case set.
        for (int i = 0; i < 4; ++i) {
            xd->AddDataPoint(i * 1e-4, xs[i]);
            yd->AddDataPoint(i * 1e-4, ys[i]);
        }
        using W = TToolWinForm;
        const auto scaleOf = [](W* w) { return w->m_settings->m_scale; };
        // The pointers to members let one loop check different pairs of CScale. Some cases hold a
        // rule of their own: a DC sweep from 2 down to -3 must still give left -3 and right 2, the
        // AH fit puts the bottom at 0, and the FFT fit starts at the bin width of 10 and not at 0.
        struct Case {
            const char* button;
            int kind;
            QWidget* page;
            // The extent the window fits to, set just before the click.
            std::function<void(W*)> extent;
            const char* field;  // shows the first value after the fit
            double CScale::*first;
            double firstValue;
            double CScale::*second;
            double secondValue;
        } cases[] = {
            {"DCHorBtn", 14, SettingsForm->DCScreenTabSheet,
             [&](W*) { doc.m_dcFirst = 2, doc.m_dcLast = -3, doc.m_dcCount = 3; }, "DCXLeftEdit", &CScale::m_left, -3,
             &CScale::m_right, 2},
            {"DCVertBtn", 14, SettingsForm->DCScreenTabSheet, [](W* w) { w->m_valueMin = -1, w->m_valueMax = 3; },
             "DCYScaleEdit", &CScale::m_ys, 2, &CScale::m_ym, 0.5},
            {"XYHorBtn", 3, SettingsForm->XYScreenTabSheet,
             [](W* w) { w->m_settings->m_left = 0, w->m_settings->m_right = 1; }, "XYXScaleEdit", &CScale::m_xs, 2,
             &CScale::m_xm, 1.5},
            {"XYVertBtn", 3, SettingsForm->XYScreenTabSheet, [](W*) {}, "XYYScaleEdit", &CScale::m_ys, 2, &CScale::m_ym,
             0.5},
            {"AHHorBtn", 5, SettingsForm->AHScreenTabSheet, [&](W*) { doc.m_ahFrom = -2, doc.m_ahTo = 4; },
             "AHLeftEdit", &CScale::m_left, -2, &CScale::m_right, 4},
            {"AHVertBtn", 5, SettingsForm->AHScreenTabSheet, [](W* w) { w->m_valueMax = 7; }, "AHTopEdit",
             &CScale::m_top, 7, &CScale::m_bot, 0},
            {"CSVertBtn", 7, SettingsForm->CSScreenTabSheet, [](W* w) { w->m_valueMin = 1, w->m_valueMax = 9; },
             "CSYTopEdit", &CScale::m_top, 9, &CScale::m_bot, 1},
            {"EDVertBtn", 4, SettingsForm->EDScreenTabSheet,
             [](W* w) { w->m_settings->m_left = 0, w->m_settings->m_right = 1; }, "EDYScaleEdit", &CScale::m_ys, 2,
             &CScale::m_ym, 0.5},
            {"FCSVertBtn", 13, SettingsForm->FCSScreenTabSheet,
             [](W* w) { w->m_scale->m_vlog = false, w->m_valueMin = 1, w->m_valueMax = 9; }, "FCSTopEdit",
             &CScale::m_top, 9, &CScale::m_bot, 1},
            {"FFTHorBtn", 6, SettingsForm->FFTScreenTabSheet,
             [&](W* w) { w->m_scale->m_hlog = false, doc.m_fftBinWidth = 10, doc.m_fftMaxFreq = 5000; }, "FFTLeftEdit",
             &CScale::m_left, 10, &CScale::m_right, 5000},
            {"FFTVertBtn", 6, SettingsForm->FFTScreenTabSheet,
             [](W* w) { w->m_scale->m_vlog = false, w->m_valueMin = 0.5, w->m_valueMax = 2; }, "FFTTopEdit",
             &CScale::m_top, 2, &CScale::m_bot, 0.5},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.button);
            // Several kinds have two buttons, such as 14 with DCHorBtn and DCVertBtn. The window
            // opened for the first button is used again for the second.
            W* w = doc.GetToolWinForm(c.kind) ? doc.GetToolWinForm(c.kind) : guitest::OpenToolWin(&doc, c.kind);
            ASSERT_NE(w, nullptr);
            SettingsForm->InitSettings(&doc, w->m_settings, c.page);
            SettingsForm->show();
            auto* button = guitest::Child<QToolButton>(SettingsForm, c.button);
            ASSERT_NE(button, nullptr);
            EXPECT_EQ(button->toolTip().toStdString(), "Fit the screen");
            CScale* scale = scaleOf(w);
            const int before = pagetoolsscreen_test::Steps(scale);
            c.extent(w);
            QTest::mouseClick(button, Qt::LeftButton);
            // A fit changes two values but must add a single step, so that one undo brings both
            // back.
            EXPECT_EQ(pagetoolsscreen_test::Steps(scale), before + 1) << "one undo step";
            EXPECT_NEAR(scale->*c.first, c.firstValue, 1e-9);
            EXPECT_NEAR(scale->*c.second, c.secondValue, 1e-9);
            EXPECT_NEAR(guitest::Child<QLineEdit>(SettingsForm, c.field)->text().toDouble(), c.firstValue, 1e-9);
        }

        // Without the tool window open the buttons leave the scale alone.
        CGuiDoc bare;
        // No window exists here to ask for its settings, so they are looked up by kind. Kind 14
        // takes the default branch, and so would a new kind without a line of its own, which would
        // then be tested with the DC settings.
        const auto settingsOf = [](CGuiDoc& d, int kind) {
            switch (kind) {
                case 3: return d.m_xySettings;
                case 4: return d.m_edSettings;
                case 5: return d.m_ahSettings;
                case 6: return d.m_fftSettings;
                case 7: return d.m_csSettings;
                case 13: return d.m_fcsSettings;
                default: return d.m_dcSettings;
            }
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string("closed ") + c.button);
            ASSERT_EQ(bare.GetToolWinForm(c.kind), nullptr);
            CWinSettings* settings = settingsOf(bare, c.kind);
            SettingsForm->InitSettings(&bare, settings, c.page);
            const CScale* scale = settings->m_scale;
            // Both values are read before the click and compared exactly after it, since nothing
            // may be written at all. The document is fresh, so its undo count has to stay at 0
            // through the whole loop.
            const double first = scale->*c.first;
            const double second = scale->*c.second;
            QTest::mouseClick(guitest::Child<QToolButton>(SettingsForm, c.button), Qt::LeftButton);
            EXPECT_EQ(pagetoolsscreen_test::Steps(scale), 0);
            EXPECT_EQ(scale->*c.first, first);
            EXPECT_EQ(scale->*c.second, second);
        }
        doc.m_modified = false;
        // The form is still bound to the second document here. Both documents go out of scope at
        // the end of the lambda, so it has to be released first.
        SettingsForm->InitSettings(nullptr, nullptr, nullptr);
        SettingsForm->hide();
    });
}
