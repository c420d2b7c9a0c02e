// The settings panel's tool analysis pages driven as a user does: keys on
// the lists, typed fields with Enter, clicks on boxes and buttons.

#include "GuiTest.h"
#include "PageToolsTest.h"

#include "Action.h"
#include "Cmp.h"
#include "Cmps.h"
#include "Data.h"
#include "Doc.h"
#include "ElemWin.h"
#include "GuiDoc.h"
#include "GuiTran.h"
#include "Main.h"
#include "PaintBox.h"
#include "Scale.h"
#include "Settings.h"
#include "ToolWin.h"
#include "Trace.h"
#include "Traces.h"
#include "Tran.h"
#include "TranCurs.h"
#include "TranWin.h"
#include "WinSettings.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTableWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace pagetools_test {

// A sine of 8 periods on 0 ... 1 as the transient run.
void AddSine(CGuiDoc& doc)
{
    // The sine is put into the run's trace list by hand, which gives the FFT and interval pages
    // data without a simulation.
    CTraces* traces = doc.m_doc->m_tran->m_traces;
    auto* t = new CTrace(traces);
    t->m_name = "W";
    traces->Add(t);
    CData* d = t->CreateData(0);
    // 4097 points on 0 to 1 give 512 steps per period, and the interval holds whole periods, so
    // the last point meets the start of the next one.
    for (int i = 0; i <= 4096; ++i)
        d->AddDataPoint(i / 4096.0, std::sin(2 * 3.14159265358979 * 8 * i / 4096.0));
    // The shown run is the one the data was just created for.
    doc.m_tranGuiTran->m_shownRun = 0;
}

}  // namespace pagetools_test

TEST(PageTools, FftChoicesRecomputeMarkModifiedAndLimitStoredExponents)
{
    guitest::WithProgram([] {
        guitest::StopStartUpTimers();
        CGuiDoc doc;
        pagetools_test::AddSine(doc);
        doc.m_fftSettings->m_interval = 2;
        ASSERT_NE(guitest::OpenToolWin(&doc, 6), nullptr);
        pagetools_test::Bind(doc, doc.m_fftSettings, SettingsForm->FFTTabSheet);
        // Cleared after the page is bound, so that only the two choices below can set it again.
        doc.m_modified = false;
        pagetools_test::KeyTo(SettingsForm->FFTPointsComboBox, "1024");
        pagetools_test::KeyTo(SettingsForm->FFTWindowComboBox, "Hanning (cos)");
        // The document stores the exponent and not the number of points: 1024 is 2 to the power of
        // 10. The spectrum has half as many bins as there are points, hence 512. Reading m_fftBins
        // shows that the calculation was really run again.
        EXPECT_EQ(doc.m_fftPow, 10);
        EXPECT_EQ(doc.m_fftWindow, 1);
        EXPECT_EQ(doc.m_fftBins, 512) << "the spectrum of 1024 points";
        EXPECT_TRUE(doc.m_modified);

        // The warning depends on the length after padding. 65536 points warn by themselves, and
        // 32768 points warn once "X 2" doubles them to 65536. The last case goes back to 32768
        // without padding and checks that the image is hidden again.
        struct Case {
            const char* points;
            const char* padding;
            bool warning;
        } cases[] = {{"65536", "None", true}, {"32768", "X 2", true}, {"32768", "None", false}};
        for (const Case& c : cases) {
            pagetools_test::KeyTo(SettingsForm->FFTPointsComboBox, c.points);
            pagetools_test::KeyTo(SettingsForm->FFTZPComboBox, c.padding);
            // isVisibleTo asks whether the image would show if the form did, so the check holds
            // even when the panel is not on the screen.
            EXPECT_EQ(SettingsForm->FFTWarningImage->isVisibleTo(SettingsForm), c.warning) << c.points << c.padding;
        }

        // Exponents from a file outside what the page lists.
        for (int stored : {20, 3}) {
            // The value is written past the page's own lists, as loading would do. UpdateActive
            // must limit it both on the page and in the document: 20 becomes 17, shown as 131072,
            // and 3 becomes 8, shown as 256. Otherwise the list would have no row for the stored
            // value.
            doc.m_fftPow = stored;
            SettingsForm->UpdateActive();
            EXPECT_EQ(SettingsForm->FFTPointsComboBox->currentText().toStdString(), stored > 8 ? "131072" : "256");
            EXPECT_EQ(doc.m_fftPow, stored > 8 ? 17 : 8);
        }

        // The drawing styles are saved with the document.
        doc.m_modified = false;
        // The box toggles bit 64 and must leave the other style bits alone. Using exclusive or
        // with the old value keeps the check right whether the bit was set or not.
        const int style = doc.m_fftType;
        QTest::mouseClick(SettingsForm->FFTPointsCheckBox, Qt::LeftButton);
        EXPECT_EQ(doc.m_fftType, style ^ 64);
        EXPECT_TRUE(doc.m_modified);
        pagetools_test::Unbind();
    });
}

TEST(PageTools, TypedFieldsAreCheckedBeforeAnythingIsStored)
{
    guitest::WithProgram([] {
        guitest::StopStartUpTimers();
        CGuiDoc doc;
        pagetools_test::AddSine(doc);
        // DC page: the points as stored.
        pagetools_test::Bind(doc, doc.m_dcSettings, SettingsForm->DCTabSheet);
        // 20000 is cut to 10000, but 0 becomes 2 although 1 is accepted as it is, so 0 is not
        // simply raised to the nearest valid number. Text that is no number gives 100. The case
        // before it stores 1, so the 100 cannot be a leftover.
        struct Case {
            const char* typed;
            int stored;
        } points[] = {{"0", 2}, {"20000", 10000}, {"1", 1}, {"abc", 100}};
        SettingsForm->DCNameComboBox->setCurrentText(QStringLiteral("1"));
        for (const Case& c : points) {
            guitest::TypeAndEnter(SettingsForm->DCPointsComboBox->lineEdit(), c.typed);
            EXPECT_EQ(doc.m_dcPoints, c.stored) << c.typed;
        }
        {
            guitest::ModalRecorder boxes;
            // The name is put into the document directly and without a refill, which gives the
            // refused entry a known value to leave in place. This document has no component R9 for
            // the typed name to refer to.
            doc.m_dcName = "kept";
            guitest::TypeAndEnter(SettingsForm->DCNameComboBox->lineEdit(), "R9.R");
            EXPECT_EQ(guitest::BoxTexts(boxes).rfind("Invalid value\n", 0), 0u) << guitest::BoxTexts(boxes);
            EXPECT_EQ(doc.m_dcName.str(), "kept");
        }

        // AH page: from above to swaps; a refused selection keeps the mode.
        ASSERT_NE(guitest::OpenToolWin(&doc, 5), nullptr);
        pagetools_test::Bind(doc, doc.m_ahSettings, SettingsForm->AHTabSheet);
        // The upper field is only filled in, and the Enter in the other one applies both. The pair
        // 1 and -1 arrives in the wrong order and is stored as -1 and 1.
        SettingsForm->AHToEdit->setText(QStringLiteral("-1"));
        guitest::TypeAndEnter(SettingsForm->AHFromEdit, "1");
        EXPECT_EQ(doc.m_ahFrom, -1);
        EXPECT_EQ(doc.m_ahTo, 1);
        {
            // Of these two entries exactly one may meet equal ends, as the text is compared in
            // full and holds a single message.
            guitest::ModalRecorder boxes;
            guitest::TypeAndEnter(SettingsForm->AHToEdit, "-1");
            guitest::TypeAndEnter(SettingsForm->AHFromEdit, "-1");
            EXPECT_EQ(guitest::BoxTexts(boxes), "From = To|");
        }
        doc.m_ahSettings->m_interval = 2;
        SettingsForm->UpdateActive();
        {
            guitest::ModalRecorder boxes;
            // Enter in the From field applies the whole page, so the interval ends 5 and 1 are
            // checked as well, although they were not the field being edited. The refusal must
            // come before the mode is stored, which is why it is still 2 and not 3.
            SettingsForm->m_ahInterval.combo->setCurrentIndex(3);
            SettingsForm->m_ahInterval.left->setReadOnly(false);
            SettingsForm->m_ahInterval.left->setText(QStringLiteral("5"));
            SettingsForm->m_ahInterval.right->setText(QStringLiteral("1"));
            guitest::TypeAndEnter(SettingsForm->AHFromEdit, "0");
            EXPECT_EQ(guitest::BoxTexts(boxes), "Left > Right|");
            EXPECT_EQ(doc.m_ahSettings->m_interval, 2);
        }
        // "Screen": the ends read-only, showing the visible range.
        pagetools_test::KeyTo(SettingsForm->m_ahInterval.combo, "Screen");
        EXPECT_EQ(doc.m_ahSettings->m_interval, 1);
        EXPECT_TRUE(SettingsForm->m_ahInterval.left->isReadOnly());
        // GetScreen fills in both numbers. The expected texts are made with the formatting call
        // used here for both ends, so rounding in the display cannot cause a difference.
        double left = 0, right = 0;
        doc.m_tranGuiTran->GetScreen(left, right);
        EXPECT_EQ(SettingsForm->m_ahInterval.left->text().toStdString(), sprintf3(left, 8).str());
        EXPECT_EQ(SettingsForm->m_ahInterval.right->text().toStdString(), sprintf3(right, 8).str());

        // Eye width and Smith Z0.
        ASSERT_NE(guitest::OpenToolWin(&doc, 4), nullptr);
        pagetools_test::Bind(doc, doc.m_edSettings, SettingsForm->EDTabSheet);
        {
            guitest::ModalRecorder boxes;
            // A width of 0 would leave no period to fold the signal by, so it is refused with a
            // message.
            guitest::TypeAndEnter(SettingsForm->EDTimeEdit, "0");
            EXPECT_EQ(guitest::BoxTexts(boxes), "Interval <= 0|");
        }
        // The width from the transient cursors is saved with the document.
        doc.m_tranSettings->m_cursors = true;
        // The width is the distance between the cursors, 0.5 - 0.25 = 0.25. These values are exact
        // in binary, so the result can be compared without a tolerance. The modified flag is
        // cleared after the cursors are set, which leaves the button as the only thing that can
        // raise it.
        doc.m_tranGuiTran->m_cursor1->m_pos = 0.25;
        doc.m_tranGuiTran->m_cursor2->m_pos = 0.5;
        doc.m_modified = false;
        QTest::mouseClick(SettingsForm->EDGetCursorsBtn, Qt::LeftButton);
        EXPECT_EQ(doc.m_edSettings->m_scale->m_screen, 0.25);
        EXPECT_TRUE(doc.m_modified);

        pagetools_test::Bind(doc, doc.m_smithSettings, SettingsForm->SmithTabSheet);
        {
            guitest::ModalRecorder boxes;
            // The value is remembered beforehand, since the test does not rely on a certain
            // default. A refused 0 must leave exactly this number.
            const double z0 = doc.m_smithZ0;
            guitest::TypeAndEnter(SettingsForm->SmithZ0Edit, "0");
            EXPECT_EQ(guitest::BoxTexts(boxes), "Z0 <= 0|");
            EXPECT_EQ(doc.m_smithZ0, z0);
        }
        pagetools_test::Unbind();
    });
}

// The parameter list as it opens: the parameters of the component the
// components window shows, then the variables; a pick from it applies.
TEST(PageTools, TheDCParameterListOffersTheShownComponentAndTheVariables)
{
    guitest::WithProgram([] {
        guitest::FreshDocuments();
        ASSERT_TRUE(MainForm->OpenGuiDocMain(guitest::Fixture("Sub_rc.zq9").c_str(), false));
        CGuiDoc* doc = MainForm->m_activeGuiDoc;
        ASSERT_NE(doc, nullptr);
        ElemWinForm->show();
        // The window has to be laid out before the grid's item rectangles can be used for a click.
        QApplication::processEvents();
        QTableWidget* grid = ElemWinForm->CmpStringGrid;
        // The exact match keeps names that merely contain "R1", such as "R10", from being found.
        const QList<QTableWidgetItem*> r1 = grid->findItems(QStringLiteral("R1"), Qt::MatchExactly);
        ASSERT_FALSE(r1.isEmpty());
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, grid->visualItemRect(r1.front()).center());
        // The parameter list depends on the component selected here. Stopping at this point tells
        // a missed click from a wrong list.
        ASSERT_EQ(ElemWinForm->m_selectedId, doc->m_doc->m_cmps->GetCmp(AnsiString("R1"))->m_id);

        pagetools_test::Bind(*doc, doc->m_dcSettings, SettingsForm->DCTabSheet);
        QComboBox* name = SettingsForm->DCNameComboBox;
        // A click on the list's arrow opens it.
        QStyleOptionComboBox opt;
        // initFrom fills in only the general widget options, so editable has to be set by hand. In
        // an editable box the arrow is an area of its own, and a click beside it would go to the
        // text field and not open the list.
        opt.initFrom(name);
        opt.editable = true;
        const QRect arrow = name->style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxArrow, name);
        QTest::mouseClick(name, Qt::LeftButton, Qt::NoModifier, arrow.center());
        ASSERT_TRUE(name->view()->isVisible());
        // The rows are read only after the list has opened, because it is filled for the component
        // selected at that moment.
        std::vector<std::string> items;
        for (int i = 0; i < name->count(); ++i)
            items.push_back(name->itemText(i).toStdString());
        ASSERT_FALSE(items.empty());
        EXPECT_EQ(items.front(), "R1.R");
        EXPECT_EQ(items.back(), "k") << "the variable";
        // The last row is the variable and is left out, so what comes before it must consist of
        // parameters of R1. Writing i + 1 < size avoids subtracting from an unsigned size.
        for (size_t i = 0; i + 1 < items.size(); ++i)
            EXPECT_EQ(items[i].rfind("R1.", 0), 0u) << items[i];

        doc->m_modified = false;
        QAbstractItemView* view = name->view();
        // Setting the current index only moves the highlight to row 0, "R1.R". The Return key
        // makes it a pick, as it would for a user, and that is what stores the name.
        view->setCurrentIndex(name->model()->index(0, 0));
        QTest::keyClick(view, Qt::Key_Return);
        EXPECT_EQ(doc->m_dcName.str(), "R1.R");
        EXPECT_TRUE(doc->m_modified);
        pagetools_test::Unbind();
        ElemWinForm->hide();
    });
}

// The user's check: rlc.zq9 run, its FFT window opened from the transient
// window's tools, "1024" points and "Hanning (cos)" chosen on the page and
// Enter pressed: the spectrum is made again with the window, the document
// is modified, and the saved file brings the same choices back.
TEST(PageTools, FftChoicesOfARunAreRecomputedAndSavedWithTheSchematic)
{
    guitest::WithProgram([] {
        guitest::FreshDocuments();
        guitest::TempFile file("rlc.zq9");
        // The test saves the schematic later, so it works on a temporary copy and leaves the
        // example file unchanged.
        guitest::WriteAll(file.path, guitest::ReadAll(std::string(ZQ9_EXAMPLES) + "/rlc.zq9"));
        ASSERT_TRUE(MainForm->OpenGuiDocMain(file.path.c_str(), false));
        CGuiDoc* doc = MainForm->m_activeGuiDoc;
        ASSERT_NE(doc, nullptr);
        doc->OpenTran(true, false);
        TTranWinForm* win = doc->m_tranWin;
        ASSERT_NE(win, nullptr);
        // The key goes to the transient window's paint box, so that window is made active and
        // given the focus first. The actions are then updated, because a shortcut whose action is
        // still disabled would start nothing.
        win->activateWindow();
        win->PaintBox->setFocus();
        ui::UpdateActionsNow();
        QTest::keyClick(win->PaintBox, Qt::Key_F6);
        // The run goes on after the key press returns. qWaitFor keeps handling events meanwhile
        // and gives up after 30 seconds, so a run that hangs fails the test and does not block it.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !doc->IsTranRunning(); }, 30000));
        win->findChild<ui::TAction*>(QStringLiteral("TranToolsFFTAction"))->Execute();
        ASSERT_NE(doc->m_fftWin, nullptr);
        QApplication::processEvents();

        CTraces* traces = doc->m_tranGuiTran->m_traces;
        // Takes the first trace whose data already holds a spectrum, since not every trace needs
        // to have one. The pointer is kept and used again after the recalculation.
        CData* data = nullptr;
        for (int i = 0; i < traces->GetSize() && !data; ++i)
            if (CData* d = traces->At(i)->GetData(0); d && d->m_fftSize > 0)
                data = d;
        ASSERT_NE(data, nullptr) << "no spectrum of the run";
        pagetools_test::Bind(*doc, doc->m_fftSettings, SettingsForm->FFTTabSheet);
        pagetools_test::KeyTo(SettingsForm->FFTPointsComboBox, "1024");
        ASSERT_EQ(doc->m_fftWindow, 0);
        // This is a copy of the magnitudes, because choosing the window recalculates the spectrum
        // in the same data object. The check just before makes sure that it was made with window
        // 0, so there is something to compare with.
        const std::vector<double> plain(data->m_fftMag, data->m_fftMag + data->m_fftSize);
        doc->m_modified = false;
        pagetools_test::KeyTo(SettingsForm->FFTWindowComboBox, "Hanning (cos)");
        QTest::keyClick(SettingsForm->FFTWindowComboBox, Qt::Key_Return);
        EXPECT_EQ(doc->m_fftPow, 10);
        EXPECT_EQ(doc->m_fftWindow, 1);
        EXPECT_EQ(doc->m_fftBins, 512);
        // Equal sizes are required first. The vectors can then differ only in their values, and a
        // spectrum of another length cannot pass for the effect of the window.
        ASSERT_EQ(data->m_fftSize, int(plain.size()));
        EXPECT_NE(std::vector<double>(data->m_fftMag, data->m_fftMag + data->m_fftSize), plain)
            << "the window changes the spectrum";
        EXPECT_TRUE(doc->m_modified);

        {
            // The document already has a file, so saving must not ask for anything. The recorder
            // would catch a dialog and make the check fail.
            guitest::ModalRecorder none;
            MainForm->m_activeGuiDoc = doc;
            // A disabled action ignores trigger(), so the states are brought up to date for the
            // modified document before saving.
            ui::UpdateActionsNow();
            MainForm->FindAction("FileSaveDocAction")->trigger();
            EXPECT_TRUE(none.Shown().empty());
        }
        EXPECT_FALSE(doc->m_modified);
        // The page lets go of the document before it is closed, otherwise the form would keep
        // pointing to it.
        pagetools_test::Unbind();
        MainForm->CloseGuiDocMain(true);
        QApplication::processEvents();
        ASSERT_TRUE(MainForm->OpenGuiDocMain(file.path.c_str(), false));
        CGuiDoc* again = MainForm->m_activeGuiDoc;
        ASSERT_NE(again, nullptr);
        // The choices below are to be read from a newly loaded document. If the first one were
        // still open, its values in memory would pass without having been saved.
        ASSERT_NE(again, doc);
        pagetools_test::Bind(*again, again->m_fftSettings, SettingsForm->FFTTabSheet);
        EXPECT_EQ(SettingsForm->FFTPointsComboBox->currentText().toStdString(), "1024");
        EXPECT_EQ(SettingsForm->FFTWindowComboBox->currentText().toStdString(), "Hanning (cos)");
        pagetools_test::Unbind();
    });
}
