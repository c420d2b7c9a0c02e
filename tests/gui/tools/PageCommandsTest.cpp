// What the settings pages' buttons reach, clicked as a user clicks them:
// the math dialog, the time-shift mode, the trace and data commands of the
// tool bar and the math recalculation.

#include "GuiTest.h"

#include "AW.h"
#include "Action.h"
#include "Data.h"
#include "Doc.h"
#include "EditDataStrings.h"
#include "GuiDoc.h"
#include "GuiTran.h"
#include "PaintBox.h"
#include "Settings.h"
#include "Trace.h"
#include "TraceOperEdit.h"
#include "Traces.h"
#include "TranWin.h"

#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <string>

namespace pagecommands_test {

// rlc.zq9 run once with its V(C1) and an LPF Math trace of it.
CTrace* RunWithMath(CGuiDoc*& doc, CTrace*& v)
{
    v = guitest::OpenRlcWithVC1(doc);
    if (!v)
        return nullptr;
    doc->OpenTran(true, false);
    auto* math = new CTrace(doc->m_tranGuiTran->m_traces);
    math->m_function = 7;
    math->m_tc = 1e-4;
    doc->AddTrace(math, ttMath, 0, "V(C1)");
    TTranWinForm* win = doc->m_tranWin;
    win->resize(800, 560);
    win->activateWindow();
    win->PaintBox->setFocus();
    ui::UpdateActionsNow();
    QTest::keyClick(win->PaintBox, Qt::Key_F6);
    EXPECT_TRUE(QTest::qWaitFor([&] { return v->GetData(0) && !doc->IsTranRunning(); }, 30000));
    return math;
}

void SelectRow(int row)
{
    QListWidget* rows = SettingsForm->TracesCheckListBox;
    rows->clearSelection();
    rows->item(row)->setSelected(true);
}

}  // namespace pagecommands_test

TEST(PageCommands, FormatPageButtonsReachTheirDialogsAndModes)
{
    guitest::WithProgram([] {
        guitest::StopStartUpTimers();
        CGuiDoc* doc = nullptr;
        CTrace* v = nullptr;
        CTrace* math = pagecommands_test::RunWithMath(doc, v);
        ASSERT_NE(math, nullptr);
        CTraces* traces = doc->m_tranGuiTran->m_traces;
        SettingsForm->InitSettings(doc, doc->m_tranSettings, SettingsForm->TranTracesTabSheet);
        SettingsForm->show();
        pagecommands_test::SelectRow(traces->IndexOfTrace(math));
        ASSERT_TRUE(SettingsForm->TranTraceEditToolBtn->isVisibleTo(SettingsForm));
        EXPECT_EQ(SettingsForm->TranTraceEditToolBtn->toolTip().toStdString(), "Edit Math");
        ASSERT_TRUE(SettingsForm->TranRecalcBtn->isVisibleTo(SettingsForm));

        // Edit Math: the dialog on the selected trace, its OK changes it.
        {
            ui::ScopedModalHandler edit([&](const ui::ModalRequest& r) {
                EXPECT_EQ(r.widget, TraceOperEditForm);
                TraceOperEditForm->show();
                TraceOperEditForm->FilterTCEdit->setText(QStringLiteral("2e-4"));
                ui::UpdateActionsNow();
                QTest::mouseClick(TraceOperEditForm->OkBtn, Qt::LeftButton);
                TraceOperEditForm->hide();
                return TraceOperEditForm->ModalResult();
            });
            QTest::mouseClick(SettingsForm->TranTraceEditToolBtn, Qt::LeftButton);
        }
        EXPECT_DOUBLE_EQ(math->m_tc, 2e-4);

        // "Recalc Math traces" recomputes the trace from its source.
        ASSERT_NE(math->GetData(0), nullptr);
        const int points = math->GetData(0)->m_count;
        math->GetData(0)->ClearData();
        ASSERT_EQ(math->GetData(0)->m_count, 0);
        QTest::mouseClick(SettingsForm->TranRecalcBtn, Qt::LeftButton);
        EXPECT_EQ(math->GetData(0)->m_count, points);

        // The shift button: the transient window's shift mode.
        pagecommands_test::SelectRow(traces->IndexOfTrace(v));
        // Autoscale first: V(C1) rises from 0 V and overshoots to 1.163 V
        // within the screen, so it spans that range, centred.
        QTest::mouseClick(SettingsForm->TranTraceVertAutoBtn, Qt::LeftButton);
        EXPECT_NEAR(v->m_scale, 1.163 / 2, 0.01);
        EXPECT_NEAR(v->m_mid, 1.163 / 2, 0.01);
        ASSERT_TRUE(SettingsForm->TranTraceShiftBtn->isVisibleTo(SettingsForm));
        QTest::mouseClick(SettingsForm->TranTraceShiftBtn, Qt::LeftButton);
        EXPECT_EQ(doc->m_tranWin->m_cursMode, 3);
        EXPECT_TRUE(SettingsForm->TranTraceShiftBtn->isChecked());
        // A drag there moves the selected trace in time.
        const TRect pane = doc->GetAW(0)->m_rect;
        const QPoint from((pane.left + pane.right) / 2, (pane.top + pane.bottom) / 2);
        QWidget* plot = doc->m_tranWin->PaintBox;
        const double shift = v->m_shift;
        QTest::mousePress(plot, Qt::LeftButton, Qt::NoModifier, from);
        QTest::mouseMove(plot, from + QPoint(20, 0));
        QTest::mouseMove(plot, from + QPoint(40, 0));
        QTest::mouseRelease(plot, Qt::LeftButton, Qt::NoModifier, from + QPoint(40, 0));
        EXPECT_GT(v->m_shift, shift);
        EXPECT_EQ(math->m_shift, 0);
        QTest::mouseClick(SettingsForm->TranTraceShiftBtn, Qt::LeftButton);
        EXPECT_EQ(doc->m_tranWin->m_cursMode, 0);

        // Duplicate and View/Edit trace reach the run view's commands.
        const int before = traces->GetSize();
        ui::UpdateActionsNow();
        SettingsForm->UpdateTraceCommands();
        ASSERT_TRUE(SettingsForm->TranDataDuplicateBtn->isEnabled());
        QTest::mouseClick(SettingsForm->TranDataDuplicateBtn, Qt::LeftButton);
        EXPECT_EQ(traces->GetSize(), before + 1);
        QTest::mouseClick(SettingsForm->TranTraceEditBtn, Qt::LeftButton);
        EXPECT_TRUE(EditDataStringsForm->isVisible());
        EditDataStringsForm->hide();

        // A section added from the Screen page gets its place in the plot.
        SettingsForm->InitSettings(doc, doc->m_tranSettings, SettingsForm->TranScreenTabSheet);
        QTest::mouseClick(SettingsForm->TranAWPlusBtn, Qt::LeftButton);
        ASSERT_EQ(doc->GetAWSize(), 2);
        doc->m_tranWin->DrawPlot(true);
        EXPECT_TRUE(QTest::qWaitFor([&] { return doc->GetAW(1)->m_rect.bottom > doc->GetAW(1)->m_rect.top; }, 2000));
        EXPECT_GE(doc->GetAW(1)->m_rect.top, doc->GetAW(0)->m_rect.bottom);
        SettingsForm->hide();
    });
}

TEST(PageCommands, TheDataMenuReachesTheRunViewsCommands)
{
    guitest::WithProgram([] {
        guitest::StopStartUpTimers();
        CGuiDoc* doc = nullptr;
        CTrace* v = guitest::OpenRlcWithVC1(doc);
        ASSERT_NE(v, nullptr);
        SettingsForm->InitSettings(doc, doc->m_tranSettings, SettingsForm->TranTracesTabSheet);
        SettingsForm->show();
        QMenu* menu = SettingsForm->TranDataPopupMenu;
        std::vector<std::string> items;
        for (QAction* a : menu->actions())
            items.push_back(a->isSeparator() ? "-" : a->text().toStdString());
        EXPECT_EQ(items, (std::vector<std::string>{"Open...", "Save...", "-", "Import from file...",
                                                   "Import from clipboard...", "View/Export..."}));
        // Each item asks the user something of its own.
        std::vector<std::string> shown;
        for (QAction* a : menu->actions()) {
            if (a->isSeparator() || a->data().toInt() == 4 || a->data().toInt() == 1)
                continue;
            guitest::ModalRecorder boxes(ui::mrCancel);
            a->trigger();
            ASSERT_FALSE(boxes.Shown().empty()) << a->text().toStdString();
            shown.push_back(boxes.Shown().front().className.toStdString());
        }
        ASSERT_EQ(shown.size(), 3u);
        EXPECT_NE(shown[0], shown[1]) << "Open and Save";
        SettingsForm->hide();
    });
}
