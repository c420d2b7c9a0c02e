#include "GraphTableHelpers.h"
#include "GuiTest.h"

#include "Action.h"
#include "Annotation.h"
#include "Data.h"
#include "FreqWin.h"
#include "Globals.h"
#include "GuiDoc.h"
#include "GuiTran.h"
#include "Modal.h"
#include "Settings.h"
#include "TableCell.h"
#include "TableGrid.h"
#include "Trace.h"
#include "TranText.h"
#include "Traces.h"
#include "Tran.h"
#include "WinSettings.h"

#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>

#include <gtest/gtest.h>

#include <string>
#include <vector>

// Named, so that its helpers cannot meet another file's in a combined build.
namespace freq_menus_test {

using namespace guitest;

// A floating AC window over the two traces of gui/ac_rc.zqf (V(C1) and
// V(R1) of an RC filter, 10 Hz to 100 kHz), their samples made the current
// run of two component traces as an AC analysis leaves them, so that runs
// can be stored; the table docked.
struct FreqFixture {
    FreqFixture()
    {
        StopStartUpTimers();
        doc.m_freqSettings->m_floating = true;
        doc.OpenFreq(true);
        win = doc.m_freqWin;
        view = doc.m_freqGuiTran;
        traces = view->m_traces;
        win->resize(800, 560);
        EXPECT_TRUE(QTest::qWaitFor([&] { return !win->FreqWinShowTimer->isActive() && !win->PlotPending(); }, 2000));
        if (SettingsForm)
            SettingsForm->InitSettings(&doc, doc.m_freqSettings, nullptr);
        view->CreateRun();
        EXPECT_TRUE(view->OpenTraces(Fixture("gui/ac_rc.zqf").c_str()));
        EXPECT_EQ(traces->GetSize(), 2);
        for (int i = 0; i < traces->GetSize(); ++i) {
            CTrace* t = traces->At(i);
            CData* opened = t->GetData(-1);
            EXPECT_TRUE(opened && opened->m_count == 21);
            t->m_cmpId = i + 1;
            t->m_type = ttV;
            t->CreateRunData(true)->Duplicate(opened);
            t->m_data->m_runId = 0;
            t->DeleteData(-1);
            t->m_selected = false;
        }
        view->m_tableShown = true;
        view->m_tableSeparate = false;
        win->ShowTable();
        Pass();
    }
    ~FreqFixture() { doc.OpenFreq(false); }
    FreqFixture(const FreqFixture&) = delete;
    FreqFixture& operator=(const FreqFixture&) = delete;

    // The plot, the tabs and the table as the user sees them now.
    void Pass()
    {
        win->DrawPlot(true);
        win->FlushPlot();
        view->InitTable();
        QApplication::processEvents();
        // The cells' texts are what painting them left.
        win->TableGrid->viewport()->grab();
    }
    // The current run stored under name, then shown again as after a run.
    int Store(const char* name)
    {
        const int id = view->AddRunToStorage(true, name, true);
        EXPECT_GT(id, 0) << name;
        view->DrawStorage(0);
        Pass();
        return id;
    }
    // The first value cell's column of a row.
    int ValueColumn(int row) const
    {
        for (int c = 1; c < view->m_cols; ++c)
            if (view->GetTableCell(c, row)->type == tcValue)
                return c;
        return -1;
    }

    CGuiDoc doc;
    TFreqWinForm* win = nullptr;
    CGuiTran* view = nullptr;
    CTraces* traces = nullptr;
};

// Message boxes answered with answer; their texts kept.
struct Boxes {
    int answer = ui::mrNo;
    std::vector<std::string> texts;
    ui::ScopedModalHandler handler{[this](const ui::ModalRequest& r) {
        auto* box = qobject_cast<QMessageBox*>(r.widget);
        texts.push_back(box ? box->text().toStdString() : r.className.toStdString());
        return answer;
    }};
};

// A right click on the name cell of a stored run's row selects the trace,
// shows that run and opens the table menu for a trace's name: "Hide " and
// the name, no "Copy"; a value cell offers reset only once a cell is
// inverted.
TEST(FreqMenus, AStoredRunsNameCellSelectsShowsAndOpensTheMenu)
{
    WithProgram([] {
        FreqFixture f;
        const int stored = f.Store("S1");
        TTableGrid* grid = f.win->TableGrid;
        QMenu* menu = f.win->FreqTablePopupMenu;
        const int row = RowOf(f.view, 1, stored);
        ASSERT_GE(row, 0);
        RightClick(grid->viewport(), CellPoint(grid, 0, row), menu);
        menu->hide();
        EXPECT_EQ(Selected(f.traces), "01");
        EXPECT_EQ(f.view->m_shownRun, stored);
        EXPECT_TRUE(Item(menu, "TableHideRowItem")->isVisible());
        EXPECT_EQ(Item(menu, "TableHideRowItem")->text().toStdString(), "Hide " + f.traces->At(1)->GetTraceName().str());
        EXPECT_FALSE(Item(menu, "TableCopyItem")->isVisible());
        EXPECT_FALSE(Item(menu, "TableInvertItem")->isVisible());
        EXPECT_FALSE(Item(menu, "ImageItem")->isVisible());

        f.Pass();
        const int current = RowOf(f.view, 0, 0);
        const int value = f.ValueColumn(current);
        ASSERT_GT(value, 0);
        RightClick(grid->viewport(), CellPoint(grid, value, current), menu);
        menu->hide();
        EXPECT_EQ(f.view->m_shownRun, 0);
        EXPECT_TRUE(Item(menu, "TableCopyItem")->isVisible());
        EXPECT_TRUE(Item(menu, "TableRestoreColorsItem")->isVisible());
        EXPECT_FALSE(Item(menu, "TableRestoreColorsItem")->isEnabled());
        EXPECT_TRUE(f.view->m_inverted.empty());
        Item(menu, "TableInvertItem")->trigger();
        RightClick(grid->viewport(), CellPoint(grid, value, current), menu);
        menu->hide();
        EXPECT_TRUE(Item(menu, "TableRestoreColorsItem")->isEnabled());
        EXPECT_TRUE(Item(menu, "TableInvertItem")->isChecked());
    });
}

// The tabs count only the records marked shown: with the first stored run
// hidden the second tab is the third record.
TEST(FreqMenus, TabsStandForTheShownRecordsOnly)
{
    WithProgram([] {
        FreqFixture f;
        const int first = f.Store("S1");
        const int second = f.Store("S2");
        f.view->m_tran->GetStorage(first)->shown = false;
        f.Pass();
        QTabBar* tabs = f.win->StorageTabControl;
        ASSERT_EQ(tabs->count(), 2);
        QTest::mouseClick(tabs, Qt::LeftButton, Qt::NoModifier, tabs->tabRect(1).center());
        EXPECT_EQ(f.view->m_shownRun, second);
        RightClick(tabs, tabs->tabRect(0).center(), f.win->FreqStoragePopupMenu);
        f.win->FreqStoragePopupMenu->hide();
        EXPECT_EQ(f.view->m_shownRun, 0);
    });
}

// "Delete storage" asks first; No keeps every run.
TEST(FreqMenus, DeleteStorageAsksFirst)
{
    WithProgram([] {
        FreqFixture f;
        f.Store("S1");
        const int records = f.view->m_tran->GetStorageSize();
        ui::TAction* del = f.win->FindAction("FreqDeleteStorageAction");
        for (const int answer : {ui::mrNo, ui::mrYes}) {
            Boxes boxes;
            boxes.answer = answer;
            ASSERT_TRUE(del->Execute());
            EXPECT_EQ(boxes.texts, std::vector<std::string>{"Do you want to delete storage?"});
            EXPECT_EQ(f.view->m_tran->GetStorageSize(), answer == ui::mrNo ? records : 1);
        }
    });
}

// "Hide row" takes the trace out of the table; once the trace list has
// become shorter than the row it remembers it does nothing.
TEST(FreqMenus, HideRowActsOnlyOnATraceStillThere)
{
    WithProgram([] {
        FreqFixture f;
        TTableGrid* grid = f.win->TableGrid;
        QMenu* menu = f.win->FreqTablePopupMenu;
        RightClick(grid->viewport(), CellPoint(grid, 0, RowOf(f.view, 1, 0)), menu);
        menu->hide();
        f.traces->RemoveTraceAt(1);
        f.view->InitTable();
        Item(menu, "TableHideRowItem")->trigger();
        EXPECT_TRUE(f.traces->At(0)->m_table);

        f.Pass();
        RightClick(grid->viewport(), CellPoint(grid, 0, RowOf(f.view, 0, 0)), menu);
        menu->hide();
        Item(menu, "TableHideRowItem")->trigger();
        EXPECT_FALSE(f.traces->At(0)->m_table);
        EXPECT_LT(RowOf(f.view, 0, 0), 0);
    });
}

// While a script runs no pop-up command, tab click or table click acts,
// and keys typed into the table reach the grid itself.
TEST(FreqMenus, AScriptRunLeavesMenusTabsAndTableAlone)
{
    WithProgram([] {
        FreqFixture f;
        const int stored = f.Store("S1");
        TTableGrid* grid = f.win->TableGrid;
        QTabBar* tabs = f.win->StorageTabControl;
        const int row = RowOf(f.view, 1, stored);
        const int texts = f.doc.m_freqSettings->m_texts.GetSize();
        const int panels = f.view->m_statusPanels;
        Keep<bool> script(m_script_running);
        m_script_running = true;

        ClickCell(grid, 0, row, Qt::RightButton);
        EXPECT_FALSE(f.win->FreqTablePopupMenu->isVisible());
        EXPECT_EQ(Selected(f.traces), "00");
        EXPECT_EQ(f.view->m_shownRun, 0);
        QTest::mouseClick(tabs, Qt::RightButton, Qt::NoModifier, tabs->tabRect(1).center());
        EXPECT_FALSE(f.win->FreqStoragePopupMenu->isVisible());
        EXPECT_EQ(f.view->m_shownRun, 0);

        f.win->m_popupPoint = {100, 100};
        f.win->InsertTextPopupItemClick();
        f.win->FreqPasteTextPopupItemClickClick();
        EXPECT_EQ(f.doc.m_freqSettings->m_texts.GetSize(), texts);
        QAction* progress = Item(f.win->FreqStatusPopupMenu, "FreqStatusProgress");
        progress->trigger();
        EXPECT_EQ(f.view->m_statusPanels, panels);
        SettingsForm->PageControl->setCurrentWidget(SettingsForm->TranTabSheet);
        f.win->ACSettingsClick(5);
        EXPECT_EQ(SettingsForm->PageControl->currentWidget(), SettingsForm->TranTabSheet);
        Captioned(f.win->FreqLegendPopupMenu, "Select all")->trigger();
        EXPECT_EQ(Selected(f.traces), "00");
        f.win->m_tableMenu->m_row = 0;
        Item(f.win->FreqTablePopupMenu, "TableHideRowItem")->trigger();
        EXPECT_TRUE(f.traces->At(0)->m_table);

        grid->setCurrentIndex(grid->model()->index(2, 0));
        QTest::keyClick(grid, Qt::Key_Down);
        EXPECT_EQ(grid->currentIndex().row(), 3);
        EXPECT_FALSE(f.win->m_gridKey);
    });
}

// The settings items open their page; the status items show and hide
// their panels and are checked as the panels show.
TEST(FreqMenus, SettingsAndStatusItems)
{
    WithProgram([] {
        FreqFixture f;
        QWidget* const pages[] = {SettingsForm->FreqTabSheet,    SettingsForm->AddTabSheet,
                                  SettingsForm->FreqTracesTabSheet, SettingsForm->FreqScreenTabSheet,
                                  SettingsForm->CursorsTabSheet, SettingsForm->TableTabSheet,
                                  SettingsForm->StorageTabSheet};
        const QList<QAction*> items = f.win->ACSettingsPopupMenu->actions();
        ASSERT_EQ(items.size(), 7);
        for (int tag = 0; tag < 7; ++tag) {
            items[tag]->trigger();
            EXPECT_EQ(SettingsForm->PageControl->currentWidget(), pages[tag]) << tag;
            EXPECT_EQ(SettingsForm->m_settings, f.doc.m_freqSettings);
        }
        SettingsForm->hide();

        const struct {
            const char* item;
            QLabel* panel;
        } cases[] = {{"FreqStatusProgress", f.win->FreqProgressPanel},
                     {"FreqStatusCursors", f.win->FreqLeftPanel},
                     {"FreqStatusInterval", f.win->FreqIntervalPanel}};
        QMenu* menu = f.win->FreqStatusPopupMenu;
        for (const auto& c : cases) {
            const bool before = c.panel->isVisibleTo(f.win);
            Item(menu, c.item)->trigger();
            EXPECT_NE(c.panel->isVisibleTo(f.win), before) << c.item;
            emit menu->aboutToShow();
            EXPECT_EQ(Item(menu, c.item)->isChecked(), !before) << c.item;
        }
    });
}

// The main menu's "Image" submenu and the plot menu's offer the same five
// entries.
TEST(FreqMenus, BothImageMenusOfferTheSameEntries)
{
    WithProgram([] {
        FreqFixture f;
        auto entries = [](QMenu* parent) {
            std::vector<std::string> list;
            for (QAction* a : parent->actions())
                if (a->menu() && a->text() == QStringLiteral("Image"))
                    for (QAction* e : a->menu()->actions())
                        if (!e->isSeparator())
                            list.push_back(e->text().toStdString());
            return list;
        };
        const std::vector<std::string> expected{"Copy to clipboard", "Save as BMP...", "Save as JPG...",
                                                "Save as PNG...", "Print..."};
        EXPECT_EQ(entries(f.win->FreqViewMenu), expected);
        EXPECT_EQ(entries(f.win->FreqPopupMenu), expected);
    });
}

// The text and annotation items act on what the right click found only
// while it is still there, and their dialogs run without the run-data lock.
TEST(FreqMenus, TextAndAnnotationItemsFindTheirObjectAgain)
{
    WithProgram([] {
        FreqFixture f;
        CData* data = f.traces->At(0)->m_data;
        f.doc.m_freqSettings->m_annotations = true;
        auto* note = new CAnnotation(data);
        note->m_t = 1000;
        note->m_txt = "corner";
        data->m_annotations->AddAnnotation(note);
        CTranText* text = f.doc.m_freqSettings->InsertText({300, 200});
        f.Pass();
        TFreqWinForm* w = f.win;
        CTran* tran = f.view->m_tran;

        int dialogs = 0, lockedInDialog = 0;
        ui::ScopedModalHandler handler([&](const ui::ModalRequest&) {
            ++dialogs;
            lockedInDialog += tran->LockDepth();
            return ui::mrCancel;
        });
        w->m_popupText = text;
        w->EditTextPopupItemClick();
        w->m_popupAnn = note;
        w->EditAnnPopupItemClick();
        EXPECT_EQ(dialogs, 2);
        EXPECT_EQ(lockedInDialog, 0);

        // Gone while the menu was open: the items do nothing.
        f.doc.m_freqSettings->DeleteText(text);
        w->EditTextPopupItemClick();
        w->DeleteTextPopupItemClick();
        w->CopyTextPopupItemClick();
        data->DeleteAnnotation(note);
        w->EditAnnPopupItemClick();
        w->RemoveAnnPopupItemClick();
        EXPECT_EQ(dialogs, 2);

        // Still there: the items take them away.
        auto* second = new CAnnotation(data);
        second->m_t = 100;
        data->m_annotations->AddAnnotation(second);
        w->m_popupAnn = second;
        w->RemoveAnnPopupItemClick();
        EXPECT_EQ(data->m_annotations->GetAnnotationsSize(), 0);
        EXPECT_EQ(w->m_popupAnn, nullptr);
        w->m_popupText = f.doc.m_freqSettings->InsertText({200, 100});
        w->DeleteTextPopupItemClick();
        EXPECT_EQ(f.doc.m_freqSettings->m_texts.GetSize(), 0);
        EXPECT_EQ(w->m_popupText, nullptr);
    });
}

}  // namespace freq_menus_test
