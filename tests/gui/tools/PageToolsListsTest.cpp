// The tool pages' lists that follow the run: the XY diagram's X trace,
// the histograms' quantities, the FFT divisor, and the interval ends a
// tool's redraw computes.

#include "GuiTest.h"
#include "PageToolsTest.h"

#include "Data.h"
#include "Doc.h"
#include "GuiDoc.h"
#include "GuiTran.h"
#include "Settings.h"
#include "TableItem.h"
#include "ToolWin.h"
#include "Trace.h"
#include "Traces.h"
#include "TranCurs.h"
#include "WinSettings.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace pagetools_lists_test {

// Traces A, B and C of the transient run, ramps on 0 ... 1.
std::vector<CTrace*> AddRamps(CGuiDoc& doc)
{
    // The traces go straight into the document's transient run, so the tests have known data
    // without running a simulation. The returned vector keeps the order A, B, C, and the tests
    // rely on it when they match list rows to traces.
    CTraces* traces = doc.m_doc->m_tran->m_traces;
    std::vector<CTrace*> added;
    for (const char* name : {"A", "B", "C"}) {
        auto* t = new CTrace(traces);
        t->m_name = name;
        traces->Add(t);
        CData* d = t->CreateData(0);
        // A trace is pushed to the vector only after its points are in, so added.size() is still
        // 0, 1 and 2 here and the slopes are 1, 2 and 3. At x = 1 trace A ends at 1, B at 2 and C
        // at 3. Steps of 1/256 are exact in binary.
        for (int i = 0; i <= 256; ++i)
            d->AddDataPoint(i / 256.0, (1 + added.size()) * i / 256.0);
        added.push_back(t);
    }
    // Index 0 is the one the data was created under, so the transient view is pointed at the
    // ramps.
    doc.m_tranGuiTran->m_shownRun = 0;
    return added;
}

// Returns the row texts in list order, so one comparison with an expected vector checks the number
// of rows, their order and their texts.
std::vector<std::string> Items(const QComboBox* list)
{
    std::vector<std::string> items;
    for (int i = 0; i < list->count(); ++i)
        items.push_back(list->itemText(i).toStdString());
    return items;
}

// A click on the check box of a list's row.
void ClickCheck(QListWidget* list, int row)
{
    // The style works out where the indicator lies, and it needs the row's rectangle and the
    // HasCheckIndicator feature for that. visualItemRect gives viewport coordinates, so the click
    // has to go to the viewport and not to the list itself. A click elsewhere in the row would
    // select it without changing the tick.
    QStyleOptionViewItem opt;
    opt.initFrom(list);
    opt.rect = list->visualItemRect(list->item(row));
    opt.features |= QStyleOptionViewItem::HasCheckIndicator;
    const QRect box = list->style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &opt, list);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, box.center());
}

// Counts the entries of the document's tool call log that equal the whole text, arguments
// included, so "DrawXY true" and "DrawXY false" would be counted apart. The tests take the number
// before an action and expect a larger one after it, which leaves room for more than one redraw
// per action.
int Count(const CGuiDoc& doc, const char* call)
{
    const std::vector<std::string>& calls = doc.m_toolCalls.Calls();
    return int(std::count(calls.begin(), calls.end(), std::string(call)));
}

}  // namespace pagetools_lists_test

using namespace pagetools_lists_test;
using pagetools_test::Bind;
using pagetools_test::KeyTo;
using pagetools_test::Unbind;

TEST(PageToolsLists, TheXYListChoosesTheXTraceAndRedrawsTheDiagram)
{
    guitest::WithProgram([] {
        guitest::StopStartUpTimers();
        CGuiDoc doc;
        const std::vector<CTrace*> t = AddRamps(doc);
        // The flag is set before the page is bound, so the first fill has to find the X trace by
        // itself and select row 0.
        t[0]->m_xy = true;
        ASSERT_NE(guitest::OpenToolWin(&doc, 3), nullptr);
        Bind(doc, doc.m_xySettings, SettingsForm->XYTabSheet);
        QComboBox* x = SettingsForm->XYActTraceComboBox;
        EXPECT_EQ(Items(x), (std::vector<std::string>{"A", "B", "C"}));
        EXPECT_EQ(x->currentIndex(), 0);

        // The modified flag is cleared and the draws are counted only after the page is bound, so
        // opening and filling cannot pass for the effect of the key choice.
        doc.m_modified = false;
        const int draws = Count(doc, "DrawXY true");
        KeyTo(x, "B");
        // A was the X trace until now, so choosing B must also clear A's flag. GetXYTrace hands
        // back a single trace, and two flagged traces would leave open which one it means.
        EXPECT_FALSE(t[0]->m_xy);
        EXPECT_TRUE(t[1]->m_xy);
        EXPECT_FALSE(t[2]->m_xy);
        EXPECT_EQ(doc.m_doc->m_tran->m_traces->GetXYTrace(), t[1]);
        EXPECT_TRUE(doc.m_modified);
        EXPECT_GT(Count(doc, "DrawXY true"), draws);
        // The X trace's row of the trace list cannot be ticked; the others can.
        QListWidget* rows = SettingsForm->TracesCheckListBox;
        EXPECT_FALSE(rows->item(1)->flags() & Qt::ItemIsUserCheckable);
        EXPECT_TRUE(rows->item(0)->flags() & Qt::ItemIsUserCheckable);
        EXPECT_EQ(x->currentIndex(), 1);

        // A refused interval leaves the X trace as it was.
        {
            guitest::ModalRecorder boxes;
            // Interval 3 takes its ends from the two fields. UpdateActive loads the valid pair 0
            // and 1, then only the left field is changed to 5, without Enter. The next apply
            // therefore sees 5 > 1, and that apply comes from the X list and not from the interval
            // fields.
            doc.m_xySettings->m_interval = 3;
            doc.m_xySettings->m_left = 0;
            doc.m_xySettings->m_right = 1;
            SettingsForm->UpdateActive();
            SettingsForm->m_xyInterval.left->setText(QStringLiteral("5"));
            // One step down, to "C"; the page's fill puts the stored ends back.
            QTest::keyClick(x, Qt::Key_Down);
            // Work the key press has queued is carried out before the fields are read.
            QApplication::processEvents();
            EXPECT_EQ(SettingsForm->m_xyInterval.left->text().toStdString(), "0");
            EXPECT_EQ(guitest::BoxTexts(boxes), "Left > Right|");
        }
        EXPECT_TRUE(t[1]->m_xy);
        EXPECT_FALSE(t[2]->m_xy);
        EXPECT_EQ(x->currentText().toStdString(), "B");
        // SettingsForm outlives the document, which is local to this lambda, so the page is
        // released before the document is destroyed.
        Unbind();
    });
}

// One table over the transient and the AC histogram pages.
TEST(PageToolsLists, TheHistogramListsShowActiveAndTheTableItems)
{
    guitest::WithProgram([] {
        guitest::StopStartUpTimers();
        // The flag ac picks the frequency view and the FCS members, otherwise the transient view
        // and the CS members are used. The number kind is what OpenToolWin takes for the matching
        // window.
        struct Case {
            bool ac;
            int kind;
        } cases[] = {{false, 7}, {true, 13}};
        for (const Case& c : cases) {
            SCOPED_TRACE(c.kind);
            // A fresh document per case keeps ticks and the active flag of the first pass out of
            // the second.
            CGuiDoc doc;
            AddRamps(doc);
            CGuiTran* view = c.ac ? doc.m_freqGuiTran : doc.m_tranGuiTran;
            view->SetTableNames();
            // The clicks below go to rows 1 and 2, which are table items 0 and 1, so the table
            // must be long enough before anything is tested.
            ASSERT_GE(view->GetTableCount(), 3);
            CWinSettings* main = c.ac ? doc.m_freqSettings : doc.m_tranSettings;
            CWinSettings* settings = c.ac ? doc.m_fcsSettings : doc.m_csSettings;
            QWidget* page = c.ac ? SettingsForm->FCSTabSheet : SettingsForm->CSTabSheet;
            QListWidget* list = c.ac ? SettingsForm->FCSYCheckListBox : SettingsForm->CSYCheckListBox;
            QButtonGroup* x = c.ac ? SettingsForm->FCSXRadioGroup : SettingsForm->CSXRadioGroup;
            // These are references into the document, so the checks after a click read the value
            // stored now and not a copy taken before it.
            bool& active = c.ac ? doc.m_fcsActive : doc.m_csActive;
            int& columns = c.ac ? doc.m_fcsX : doc.m_csX;
            const char* draw = c.ac ? "DrawFCS" : "DrawCS";
            ASSERT_NE(guitest::OpenToolWin(&doc, c.kind), nullptr);
            // Interval 0 of the main view is "Cursors", the one setting in which the active row
            // can be used. It is set before Bind so that the first fill already sees it.
            main->m_interval = 0;
            active = true;
            Bind(doc, settings, page);

            // Row 0 is the extra "active" row, which shifts table item i to row i + 1.
            // ClickCheck(list, 2) below therefore ticks table item 1.
            ASSERT_EQ(list->count(), view->GetTableCount() + 1);
            EXPECT_EQ(list->item(0)->text().toStdString(), "active");
            for (int i = 0; i < view->GetTableCount(); ++i)
                EXPECT_EQ(list->item(i + 1)->text().toStdString(), view->GetTableItem(i)->m_name.str());
            EXPECT_EQ(list->item(0)->checkState(), Qt::Checked);
            EXPECT_TRUE(list->item(0)->flags() & Qt::ItemIsEnabled);

            // A tick stores the item's histogram flag and redraws.
            doc.m_modified = false;
            const int draws = Count(doc, draw);
            ClickCheck(list, 2);
            EXPECT_TRUE(view->GetTableItem(1)->m_cs);
            EXPECT_FALSE(view->GetTableItem(0)->m_cs);
            EXPECT_TRUE(doc.m_modified);
            EXPECT_GT(Count(doc, draw), draws);
            // The button's id in the group is the value that gets stored, here 1. The click lands
            // 8 pixels from the left edge, on the indicator, because the centre of a wide radio
            // button can lie beyond its label, where a click does nothing.
            QAbstractButton* storage = x->button(1);
            QTest::mouseClick(storage, Qt::LeftButton, Qt::NoModifier, QPoint(8, storage->height() / 2));
            EXPECT_EQ(columns, 1);
            // Two clicks take the choice off and put it back. The part below needs it to be true,
            // since it checks that a stored true survives an apply.
            ClickCheck(list, 0);
            EXPECT_FALSE(active);
            ClickCheck(list, 0);
            EXPECT_TRUE(active);

            // Outside "Cursors" the active row shows unticked and is
            // disabled; an apply then keeps the stored choice.
            main->m_interval = 2;
            SettingsForm->UpdateActive();
            EXPECT_EQ(list->item(0)->checkState(), Qt::Unchecked);
            EXPECT_FALSE(list->item(0)->flags() & Qt::ItemIsEnabled);
            // This tick applies the page while row 0 shows unticked. The apply must not read that
            // disabled row as the user's choice, or a tick on another row would silently switch
            // the active histogram off.
            ClickCheck(list, 1);
            EXPECT_TRUE(view->GetTableItem(0)->m_cs);
            EXPECT_TRUE(active);

            // A column added behind the page's back shows at the next fill.
            auto* added = new CTableItem(tiCursor);
            added->m_name = "t9";
            view->m_tableItems.Add(added);
            SettingsForm->UpdateActive();
            // The count is read again from the view, so the expected length includes the new item.
            // It was appended last and so has to be in the last row.
            ASSERT_EQ(list->count(), view->GetTableCount() + 1);
            EXPECT_EQ(list->item(list->count() - 1)->text().toStdString(), "t9");
            Unbind();
        }
    });
}

TEST(PageToolsLists, TheFFTDivisorIsOneTraceOrNone)
{
    guitest::WithProgram([] {
        guitest::StopStartUpTimers();
        CGuiDoc doc;
        const std::vector<CTrace*> t = AddRamps(doc);
        // C is flagged before the page is bound, so the first fill must select its row 3 and not
        // stay at the first entry.
        t[2]->m_fftDiv = true;
        ASSERT_NE(guitest::OpenToolWin(&doc, 6), nullptr);
        Bind(doc, doc.m_fftSettings, SettingsForm->FFTTabSheet);
        QComboBox* divide = SettingsForm->FFTDivideComboBox;
        // "None" takes row 0 and shifts the traces by one, so B is at row 2. The rename check at
        // the end relies on this.
        EXPECT_EQ(Items(divide), (std::vector<std::string>{"None", "A", "B", "C"}));
        EXPECT_EQ(divide->currentText().toStdString(), "C");

        struct Case {
            const char* item;
            bool a, b, c;
        } cases[] = {{"A", true, false, false}, {"B", false, true, false}, {"None", false, false, false}};
        // The cases run one after another on the same document: from C to A, from A to B and from
        // B to "None". Every step thus also checks that the flag of the choice before it has been
        // cleared.
        for (const Case& k : cases) {
            const int calcs = Count(doc, "CalcFFT");
            KeyTo(divide, k.item);
            EXPECT_EQ(t[0]->m_fftDiv, k.a) << k.item;
            EXPECT_EQ(t[1]->m_fftDiv, k.b) << k.item;
            EXPECT_EQ(t[2]->m_fftDiv, k.c) << k.item;
            EXPECT_GT(Count(doc, "CalcFFT"), calcs) << k.item;
        }
        // A renamed trace is renamed in the list too.
        t[1]->m_name = "Renamed";
        SettingsForm->UpdateTraceNames();
        EXPECT_EQ(divide->itemText(2).toStdString(), "Renamed");
        Unbind();
    });
}

// A tool's redraw or recalculation computes its interval and the bound
// page shows the new ends.
TEST(PageToolsLists, AToolRedrawRefreshesThePagesIntervalEnds)
{
    guitest::WithProgram([] {
        guitest::StopStartUpTimers();
        CGuiDoc doc;
        AddRamps(doc);
        // The struct fields is copied into the case, but its members point to the page's own
        // widgets, so writing through the copy changes the page. The view is the one whose cursors
        // give the interval: transient for kinds 3 to 6, frequency for 11 and 12.
        struct Case {
            int kind;
            CWinSettings* settings;
            QWidget* page;
            TSettingsForm::SToolInterval fields;
            CGuiTran* view;
            std::function<void()> redraw;
        } cases[] = {
            {3, doc.m_xySettings, SettingsForm->XYTabSheet, SettingsForm->m_xyInterval, doc.m_tranGuiTran,
             [&] { doc.DrawXY(true); }},
            {4, doc.m_edSettings, SettingsForm->EDTabSheet, SettingsForm->m_edInterval, doc.m_tranGuiTran,
             [&] { doc.DrawED(true); }},
            {5, doc.m_ahSettings, SettingsForm->AHTabSheet, SettingsForm->m_ahInterval, doc.m_tranGuiTran,
             [&] { doc.CalcAH(); }},
            {6, doc.m_fftSettings, SettingsForm->FFTTabSheet, SettingsForm->m_fftInterval, doc.m_tranGuiTran,
             [&] { doc.CalcFFT(); }},
            {11, doc.m_smithSettings, SettingsForm->SmithTabSheet, SettingsForm->m_smithInterval, doc.m_freqGuiTran,
             [&] { doc.DrawSmith(true); }},
            {12, doc.m_nySettings, SettingsForm->NyTabSheet, SettingsForm->m_nyInterval, doc.m_freqGuiTran,
             [&] { doc.DrawNy(true); }},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.kind);
            ASSERT_NE(guitest::OpenToolWin(&doc, c.kind), nullptr);
            // Interval 0 makes the tool follow the view's cursors, which are moved below.
            c.settings->m_interval = 0;
            Bind(doc, c.settings, c.page);
            // No formatted number reads "stale", so a field the redraw fails to refresh is sure to
            // be noticed.
            c.fields.left->setText(QStringLiteral("stale"));
            c.fields.right->setText(QStringLiteral("stale"));
            // The positions depend on the kind, so ends left over from the previous tool on the
            // same view cannot pass. Kind 3 gives 0.375 and 2.25, kind 12 gives 1.5 and 9. These
            // values are exact in binary, which allows the exact comparison of m_left.
            c.view->m_cursor1->m_pos = 0.125 * c.kind;
            c.view->m_cursor2->m_pos = 0.75 * c.kind;
            c.redraw();
            EXPECT_EQ(c.settings->m_left, 0.125 * c.kind);
            EXPECT_EQ(c.fields.left->text().toStdString(), sprintf3(0.125 * c.kind, 8).str());
            EXPECT_EQ(c.fields.right->text().toStdString(), sprintf3(0.75 * c.kind, 8).str());
        }
        Unbind();
    });
}
