// The settings panel's transient and AC analysis pages driven as a user
// does, the dialogs they open, and a user's run from the Simulation page
// to the Format page.

#include "GuiTest.h"

#include "Action.h"
#include "Calc.h"
#include "Cmps.h"
#include "Data.h"
#include "Doc.h"
#include "FreqList.h"
#include "GuiDoc.h"
#include "GuiTran.h"
#include "PaintBox.h"
#include "Pixels.h"
#include "Settings.h"
#include "Trace.h"
#include "Traces.h"
#include "TranAdvanced.h"
#include "Modal.h"
#include "TranWin.h"
#include "globals.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace pagetran_test {

// Binds the panel to one window's settings and opens it on a page. Settings and page go in pairs:
// m_tranSettings with the transient page, m_freqSettings with the AC page. It may be called again
// on a bound panel to change pages, and the document has to live as long as the panel is driven.
void Show(CGuiDoc& doc, CWinSettings* settings, QWidget* page)
{
    SettingsForm->InitSettings(&doc, settings, page);
    SettingsForm->show();
}

}  // namespace pagetran_test

// The first part runs each entry on a new document and compares all three stored numbers, so a
// refused field is also seen not to disturb its neighbours. The second part watches which edits
// mark a change for a continued run.
TEST(PageTran, TransientFieldsAreCheckedBeforeAnythingIsStored)
{
    guitest::WithProgram([] {
        guitest::StopStartUpTimers();
        // The field is a pointer to member, so the table can name a widget without touching the
        // form. The three numbers are the state after the entry; 0, 10 and 0.001 are what a new
        // document holds. "1e308*10" is a valid expression whose result exceeds the range of a
        // double, hence its own message. A negative start is allowed, a negative step is not.
        const struct {
            QLineEdit* TSettingsForm::*field;
            const char* text;
            const char* box;
            double start, screen, step;
        } cases[] = {
            {&TSettingsForm::TranStepEdit, "0", "Step <= 0", 0, 10, 0.001},
            {&TSettingsForm::TranStepEdit, "-1u", "Step <= 0", 0, 10, 0.001},
            {&TSettingsForm::TranScreenEdit, "0", "Screen <= 0", 0, 10, 0.001},
            {&TSettingsForm::TranStartEdit, "1e308*10", "Infinite value not allowed", 0, 10, 0.001},
            {&TSettingsForm::TranStartEdit, "nosuch", "Invalid value\n", 0, 10, 0.001},
            {&TSettingsForm::TranStartEdit, "-1", "", -1, 10, 0.001},
            {&TSettingsForm::TranStepEdit, "1u", "", 0, 10, 1e-6},
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(c.text);
            CGuiDoc doc;
            pagetran_test::Show(doc, doc.m_tranSettings, SettingsForm->TranTabSheet);
            doc.m_modified = false;
            guitest::ModalRecorder boxes;
            // The member access in c.field binds tighter than ->*, so the table's pointer is
            // applied to the form without parentheses.
            guitest::TypeAndEnter(SettingsForm->*c.field, c.text);
            const std::string shown = guitest::BoxTexts(boxes);
            if (c.box[0])
                EXPECT_EQ(shown.rfind(c.box, 0), 0u) << shown;
            else
                EXPECT_EQ(shown, "");
            // The document counts as modified exactly when no box was expected; a refusal must not
            // set the flag.
            EXPECT_EQ(doc.m_modified, !c.box[0]);
            EXPECT_EQ(doc.m_doc->start, c.start);
            EXPECT_EQ(doc.m_doc->screen, c.screen);
            // The step is read from text such as "1u", which may differ from the literal 1e-6 in
            // the last bit, so this comparison allows for rounding.
            EXPECT_DOUBLE_EQ(doc.m_doc->step, c.step);
            // The page shows what is stored again.
            EXPECT_EQ(SettingsForm->TranStepEdit->text().toStdString(), sprintf3(doc.m_doc->step, 12).str());
        }

        // A new pause condition with the step kept concerns a continued
        // run; a new start does not.
        CGuiDoc doc;
        pagetran_test::Show(doc, doc.m_tranSettings, SettingsForm->TranTabSheet);
        // A reference to the calculation's own mask: it is zeroed before an edit, and bit 0 then
        // tells whether that edit concerned a continued run.
        std::atomic<int>& mask = doc.m_doc->m_calc->cont_mask;
        mask = 0;
        guitest::TypeAndEnter(SettingsForm->TranStartEdit, "1m");
        EXPECT_EQ(mask & 1, 0);
        QTest::mouseClick(SettingsForm->TranPauseCheckBox, Qt::LeftButton);
        EXPECT_TRUE(doc.m_doc->pause_trigger);
        // The condition can be typed only once the check box has made its field writable, so the
        // click has to come before the entry below.
        EXPECT_FALSE(SettingsForm->TranPauseEdit->isReadOnly());
        EXPECT_EQ(mask & 1, 1);
        // Cleared again, as the check box has just set the bit and would hide whether the
        // condition's text sets it too.
        mask = 0;
        guitest::TypeAndEnter(SettingsForm->TranPauseEdit, "V(C1)>0.5");
        EXPECT_EQ(doc.m_doc->pause_trigger_f.str(), "V(C1)>0.5");
        EXPECT_EQ(mask & 1, 1);
        SettingsForm->InitSettings(nullptr, nullptr, nullptr);
        SettingsForm->hide();
    });
}

// The steps build on one another in a single document: the Lin scale picked early is what lets
// From be 0 later.
TEST(PageTran, ACFieldsListAndMethod)
{
    guitest::WithProgram([] {
        guitest::StopStartUpTimers();
        CGuiDoc doc;
        pagetran_test::Show(doc, doc.m_freqSettings, SettingsForm->FreqTabSheet);
        {
            guitest::ModalRecorder boxes;
            guitest::TypeAndEnter(SettingsForm->FreqFromEdit, "0");
            // Under the scale a new document starts with, 0 is refused and From stays 0.001. Once
            // Lin is stored, the same entry is accepted.
            EXPECT_EQ(guitest::BoxTexts(boxes), "From <= 0|");
            EXPECT_EQ(doc.m_doc->from, 0.001);
        }
        guitest::Pick(SettingsForm->FreqScaleComboBox, "Lin");
        EXPECT_EQ(doc.m_doc->scale, 1);
        guitest::TypeAndEnter(SettingsForm->FreqFromEdit, "0");
        EXPECT_EQ(doc.m_doc->from, 0);
        guitest::TypeAndEnter(SettingsForm->FreqPointsComboBox->lineEdit(), "abc");
        EXPECT_EQ(doc.m_doc->points, 100);
        // The method is stored even when a later check refuses.
        SettingsForm->FreqErrorEdit->setText(QStringLiteral("0"));
        {
            guitest::ModalRecorder boxes;
            // The 0 in the error field was set without Enter and is still pending. Picking a
            // method applies the whole page: the method is stored as 1, then the error check
            // refuses and fmr is still 10.
            guitest::Pick(SettingsForm->FreqMethodComboBox, "Sweep AC source");
            EXPECT_EQ(guitest::BoxTexts(boxes), "Error <= 0|");
        }
        EXPECT_EQ(doc.m_doc->alg, 1);
        EXPECT_EQ(doc.m_doc->fmr, 10);
        EXPECT_TRUE(SettingsForm->FreqSweepACPanel->isVisibleTo(SettingsForm));

        // The list sorted, duplicates kept; a bad line changes nothing.
        guitest::Pick(SettingsForm->FreqIntervalComboBox, "List");
        EXPECT_EQ(doc.m_doc->type, 1);
        ASSERT_TRUE(SettingsForm->FreqListPanel->isVisibleTo(SettingsForm));
        // Five lines with one blank give four numbers: the blank is dropped and both tens stay.
        // The expected 1000 goes through sprintf3 because the page writes its numbers in that
        // format.
        SettingsForm->FreqListMemo->setPlainText(QStringLiteral("1000\n10\n\n100\n10"));
        QTest::mouseClick(SettingsForm->FreqListCheckBtn, Qt::LeftButton);
        EXPECT_EQ(SettingsForm->FreqListMemo->toPlainText().toStdString(),
                  "10\n10\n100\n" + sprintf3(1000, 12).str());
        // "1k+" is an unfinished expression. The box quotes that line, and the memo keeps both
        // lines as typed, although the 5 before it is valid.
        SettingsForm->FreqListMemo->setPlainText(QStringLiteral("5\n1k+"));
        {
            guitest::ModalRecorder boxes;
            QTest::mouseClick(SettingsForm->FreqListCheckBtn, Qt::LeftButton);
            EXPECT_EQ(guitest::BoxTexts(boxes).rfind("Frequency list:\n1k+\n", 0), 0u);
        }
        EXPECT_EQ(SettingsForm->FreqListMemo->toPlainText().toStdString(), "5\n1k+");

        // "Edit frequency list" hands the document over; its OK list shows.
        bool opened = false;
        {
            // The handler answers in place of the user. It checks which form was opened and on
            // which document, then writes the list as the dialog's OK would: commas in the
            // document, one number a line in the memo.
            ui::ScopedModalHandler list([&](const ui::ModalRequest& r) {
                opened = r.widget == FreqListForm && FreqListForm->m_doc == doc.m_doc;
                doc.m_doc->list = "7,70";
                return int(ui::mrOk);
            });
            // The memo holds 5 before the click, so the 7 and 70 found afterwards can only come
            // from the list written by the handler.
            SettingsForm->FreqListMemo->setPlainText(QStringLiteral("5"));
            QTest::mouseClick(SettingsForm->FreqListEditBtn, Qt::LeftButton);
        }
        EXPECT_TRUE(opened);
        EXPECT_EQ(SettingsForm->FreqListMemo->toPlainText().toStdString(), "7\n70");

        // "Advanced settings..." opens on the shown page's tab.
        std::string page;
        {
            // One handler serves both clicks and notes the page asked for. It answers with Cancel,
            // since only the way the dialog is opened matters here.
            ui::ScopedModalHandler advanced([&](const ui::ModalRequest& r) {
                if (r.widget == TranAdvancedForm && TranAdvancedForm->m_doc == &doc)
                    page = TranAdvancedForm->m_page.str();
                return int(ui::mrCancel);
            });
            QTest::mouseClick(SettingsForm->AdvancedSettingsBtn, Qt::LeftButton);
            pagetran_test::Show(doc, doc.m_tranSettings, SettingsForm->TranTabSheet);
            // Changing the panel's page opens no dialog, so the text still holds what the first
            // click recorded.
            EXPECT_EQ(page, "AC");
            QTest::mouseClick(SettingsForm->AdvancedSettingsBtn, Qt::LeftButton);
            EXPECT_EQ(page, "Transient");
        }
        SettingsForm->InitSettings(nullptr, nullptr, nullptr);
        SettingsForm->hide();
    });
}

TEST(PageTran, ChoosingTheACSourceMarksTheDocumentModified)
{
    guitest::WithProgram([] {
        guitest::StopStartUpTimers();
        CGuiDoc* doc = guitest::OpenRlcWithWindows();
        // A failed ASSERT returns from the lambda only, which is enough to keep the null pointer
        // from being used below.
        ASSERT_NE(doc, nullptr);
        pagetran_test::Show(*doc, doc->m_freqSettings, SettingsForm->FreqTabSheet);
        QComboBox* source = SettingsForm->FreqSourceComboBox;
        ASSERT_EQ(source->count(), 2);
        EXPECT_EQ(source->itemText(0).toStdString(), "V1");
        // Each item carries its source's id as data. V1's id is read from the list rather than
        // written down; the second entry carries 0.
        const int v1 = source->itemData(0).toInt();
        EXPECT_EQ(doc->m_doc->id, v1);
        doc->m_modified = false;
        source->setFocus();
        QTest::keyClick(source, Qt::Key_Down);
        EXPECT_EQ(doc->m_doc->id, 0);
        EXPECT_TRUE(doc->m_modified);
        // Cleared between the two keys, so that the way back to V1 has to set the flag by itself.
        doc->m_modified = false;
        QTest::keyClick(source, Qt::Key_Up);
        EXPECT_EQ(doc->m_doc->id, v1);
        EXPECT_TRUE(doc->m_modified);
        SettingsForm->hide();
    });
}

// The user's check: rlc.zq9's step and screen set on the Simulation page,
// a run that pauses at the screen's end, then V(C1)'s scale and colour on
// the Format page redraw its curve, and Reset brings the scale back.
TEST(PageTran, AUserSetsTheRunAndTheCurve)
{
    guitest::WithProgram([] {
        guitest::StopStartUpTimers();
        CGuiDoc* doc = nullptr;
        // The helper returns the trace and fills in doc through the reference, so doc is usable
        // only after the check that follows.
        CTrace* v = guitest::OpenRlcWithVC1(doc);
        ASSERT_NE(v, nullptr);
        doc->OpenTran(true, false);
        TTranWinForm* win = doc->m_tranWin;
        ASSERT_NE(win, nullptr);
        win->resize(800, 560);
        // These are the values the circuit is opened with. They differ from the 1u and 2m entered
        // below, so the later checks prove a change.
        EXPECT_EQ(doc->m_doc->step, 2e-6);
        EXPECT_EQ(doc->m_doc->screen, 5e-3);
        pagetran_test::Show(*doc, doc->m_tranSettings, SettingsForm->TranTabSheet);
        // The step is only put into its field, without Enter. Enter in the screen field applies
        // the page as a whole, so both values must be stored.
        SettingsForm->TranStepEdit->setText(QStringLiteral("1u"));
        guitest::TypeAndEnter(SettingsForm->TranScreenEdit, "2m");
        EXPECT_EQ(doc->m_doc->step, 1e-6);
        EXPECT_EQ(doc->m_doc->screen, 2e-3);

        win->activateWindow();
        win->PaintBox->setFocus();
        // F6 reaches its action only if the plot has the focus and the action is enabled. The
        // update brings the enabled state up to date before the key is sent.
        ui::UpdateActionsNow();
        QTest::keyClick(win->PaintBox, Qt::Key_F6);
        // The first wait also ends if the run stops without pausing, so it does not sit out its 30
        // seconds. The second waits until nothing is running any more, because the pause may be
        // seen before that, and only then is the data read.
        ASSERT_TRUE(QTest::qWaitFor([&] { return guitest::Paused(*doc) || !doc->IsTranRunning(); }, 30000));
        ASSERT_TRUE(QTest::qWaitFor([&] { return !doc->IsTranRunning(); }, 30000));
        ASSERT_NE(v->GetData(0), nullptr);
        // The run should stop at the screen's end, 2 ms. The tolerance of 2e-6 is two steps of 1
        // us.
        EXPECT_NEAR(v->GetData(0)->GetLastTime(), 2e-3, 2e-6);

        // Format page: scale 0.5 and red.
        SettingsForm->InitSettings(doc, doc->m_tranSettings, SettingsForm->TranTracesTabSheet);
        QListWidget* rows = SettingsForm->TracesCheckListBox;
        // An entry goes to all selected rows, so any earlier selection is dropped before the
        // curve's row is chosen.
        rows->clearSelection();
        rows->item(0)->setSelected(true);
        guitest::TypeAndEnter(SettingsForm->TranTraceScaleComboBox->lineEdit(), "0.5");
        EXPECT_EQ(v->m_scale, 0.5);
        {
            ui::ScopedModalHandler pick([](const ui::ModalRequest& r) {
                if (auto* dlg = qobject_cast<QColorDialog*>(r.widget))
                    dlg->setCurrentColor(QColor(255, 0, 0));
                return int(ui::mrOk);
            });
            QTest::mouseClick(SettingsForm->TranTraceColorPaintBox, Qt::LeftButton);
        }
        // The stored colour has red in its lowest byte, while the image pixels examined below have
        // it in the highest: the same red is 0x0000FF here and 0xFF0000 there.
        EXPECT_EQ(v->m_color, 0x0000FFu);
        // Redraws the plot, lets pending events run, then counts the pure red pixels and finds the
        // topmost row holding one. The mask drops the alpha byte. Rows count downwards, so a
        // smaller number is higher on screen, and the image height is returned if no red is found.
        auto reds = [&] {
            win->DrawPlot(true);
            QTest::qWait(20);
            const QImage image = win->PaintBox->Image().convertToFormat(QImage::Format_RGB32);
            int n = 0, top = image.height();
            for (int y = 0; y < image.height(); ++y)
                for (int x = 0; x < image.width(); ++x)
                    if ((image.pixel(x, y) & 0xFFFFFFu) == 0xFF0000u) {
                        ++n;
                        top = std::min(top, y);
                    }
            return std::pair<int, int>(n, top);
        };
        const auto [redPixels, redTop] = reds();
        EXPECT_GT(redPixels, 50) << "the curve is not drawn in red";
        QTest::mouseClick(SettingsForm->TranTraceResetBtn, Qt::LeftButton);
        EXPECT_EQ(v->m_scale, 10);
        // At scale 10 the same curve stands lower: it spans a twentieth.
        const auto after = reds();
        // A larger row number means lower on screen, so the reset must have redrawn the curve and
        // not just changed the stored scale.
        EXPECT_GT(after.second, redTop);
        SettingsForm->hide();
    });
}

TEST(PageTran, RefusalsShowTheirBoxWithoutTheRunsLock)
{
    // A box under the lock would keep a run waiting for the user: the
    // refusal of Enter, and of a check box that accepts the page, come
    // once the lock is free.
    guitest::WithProgram([] {
        guitest::StopStartUpTimers();
        CGuiDoc doc;
        pagetran_test::Show(doc, doc.m_tranSettings, SettingsForm->TranTabSheet);
        std::vector<int> depths;
        ui::ScopedModalHandler handler([&](const ui::ModalRequest&) {
            // Read while the box is up, which is the moment a held lock would block the run.
            depths.push_back(doc.m_doc->m_tran->LockDepth());
            return ui::mrOk;
        });
        guitest::TypeAndEnter(SettingsForm->TranStepEdit, "0");
        // The zero is put in again because the refusal of Enter brings the stored step back into
        // the field. This time it stays pending until the check box's click applies the page.
        SettingsForm->TranStepEdit->setText(QStringLiteral("0"));
        QTest::mouseClick(SettingsForm->TranPauseCheckBox, Qt::LeftButton);
        // Lets a box that was put off until the lock is released appear before the list is
        // compared.
        QCoreApplication::processEvents();
        // Comparing the whole list checks two things at once: each refusal showed exactly one box,
        // and neither was shown at a lock depth above 0.
        EXPECT_EQ(depths, (std::vector<int>{0, 0}));
        EXPECT_EQ(doc.m_doc->step > 0, true);
        doc.m_modified = false;
        SettingsForm->hide();
    });
}
