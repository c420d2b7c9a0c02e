#include "TranWinFixture.h"
#include "GraphTableHelpers.h"

#include "Clipboard.h"
#include "EditPreferences.h"
#include "Overlay.h"
#include "Preferences.h"
#include "TableCell.h"
#include "TableGrid.h"
#include "TableItem.h"
#include "Tran.h"

#include <QApplication>
#include <QListWidget>
#include <QMenu>
#include <QScrollBar>
#include <QTabBar>
#include <QWheelEvent>
#include <QWidgetAction>

#include <string>
#include <vector>

// Named, so that its helpers cannot meet another file's in a combined build.
namespace tran_menus_test {

using namespace guitest;

bool Shown(QMenu* menu, const char* text)
{
    QAction* a = Captioned(menu, text);
    return a && a->isVisible();
}

// The middle of a trace's row in the legend as the last pass drew it.
QPoint LegendRow(TranFixture& f, const CTrace* trace)
{
    const TRect r = f.settings->m_legendRect;
    const int h = f.settings->m_legendRowHeight;
    int k = 0;
    for (int i = 0; i < f.traces->GetSize() && f.traces->At(i) != trace; ++i) {
        const CTrace* t = f.traces->At(i);
        k += f.settings->ShowTrace(t) && (t->m_mode != tmAnalog || t->m_inAnalog);
    }
    return {(r.left + r.right) / 2, r.top + k * h + h / 2};
}

void Select(CTraces* traces, const std::string& bits)
{
    for (int i = 0; i < traces->GetSize(); ++i)
        traces->At(i)->m_selected = bits[static_cast<size_t>(i)] == '1';
}

// The docked value table of the fixture's window, shown and painted.
TTableGrid* DockTable(TranFixture& f)
{
    f.view->m_tableShown = true;
    f.view->m_tableSeparate = false;
    f.win->ShowTable();
    f.Pass();
    QApplication::processEvents();
    TTableGrid* grid = f.win->TableGrid;
    EXPECT_TRUE(grid->isVisible());
    // The cells' texts are what painting them left.
    grid->viewport()->grab();
    return grid;
}

// Trace item widgets of the preview menu, in menu order.
std::vector<QWidgetAction*> PreviewItems(QMenu* menu)
{
    std::vector<QWidgetAction*> list;
    for (QAction* a : menu->actions())
        if (auto* w = qobject_cast<QWidgetAction*>(a))
            list.push_back(w);
    return list;
}

// The hide and remove items name the selected trace under the pointer, or
// say "selected" for several, and act on every selected trace shown.
TEST(TranMenus, LegendHideAndRemoveActOnTheSelectedTraces)
{
    WithProgram([] {
        TranFixture f;
        for (const char* name : {"A", "B", "C", "D", "E"})
            f.Curve(name, 0, 1e-3, 10, [](double t) { return t * 1e3; });
        f.settings->m_legend = true;
        f.Pass();
        TTranWinForm* w = f.win;
        QMenu* menu = w->TranLegendPopupMenu;
        QAction* hide = Item(menu, "HideSelectedItem");
        QAction* remove = Item(menu, "RemoveSelectedItem");
        ASSERT_TRUE(hide && remove);
        const struct {
            const char* selected;
            int on;
            bool shown;
            const char* hide;
            const char* remove;
        } cases[] = {
            {"00000", 0, false, nullptr, nullptr},
            {"01000", 0, false, nullptr, nullptr},
            {"10000", 0, true, "Hide A", "Remove A"},
            {"11100", 1, true, "Hide selected", "Remove selected"},
        };
        for (const auto& c : cases) {
            Select(f.traces, c.selected);
            RightClick(w->PaintBox, LegendRow(f, f.traces->At(c.on)), menu);
            EXPECT_EQ(hide->isVisible(), c.shown) << c.selected;
            EXPECT_EQ(remove->isVisible(), c.shown) << c.selected;
            if (c.shown) {
                EXPECT_EQ(hide->text().toStdString(), c.hide);
                EXPECT_EQ(remove->text().toStdString(), c.remove);
            }
            menu->hide();
        }

        // Three selected: hide takes all three off the graph.
        hide->trigger();
        std::string plotted;
        for (int i = 0; i < f.traces->GetSize(); ++i)
            plotted += f.traces->At(i)->m_plot ? '1' : '0';
        EXPECT_EQ(plotted, "00011");

        // Shown again, with a selected one hidden: remove keeps the hidden
        // one, unselected, and removes the other selected ones.
        for (int i = 0; i < 3; ++i)
            f.traces->At(i)->m_plot = true;
        f.traces->At(4)->m_plot = false;
        Select(f.traces, "11101");
        f.Pass();
        RightClick(w->PaintBox, LegendRow(f, f.traces->At(0)), menu);
        EXPECT_EQ(remove->text().toStdString(), "Remove selected");
        menu->hide();
        remove->trigger();
        ASSERT_EQ(f.traces->GetSize(), 2);
        EXPECT_EQ(f.traces->At(0)->GetTraceName(), "D");
        EXPECT_EQ(f.traces->At(1)->GetTraceName(), "E");
        EXPECT_FALSE(f.traces->At(1)->m_selected);
    });
}

// The selection items offered follow the kinds of traces drawn, and the
// pane items the panes shown; choosing one selects that group.
TEST(TranMenus, LegendSelectItemsFollowTheTracesDrawn)
{
    WithProgram([] {
        TranFixture f;
        f.settings->m_legend = true;
        TTranWinForm* w = f.win;
        QMenu* menu = w->TranLegendPopupMenu;
        auto open = [&] {
            // As the program does after adding traces.
            SettingsForm->CreateTraceList();
            f.Pass();
            RightClick(w->PaintBox, LegendRow(f, f.traces->At(0)), menu);
            menu->hide();
        };

        f.Digital("D1", {{0, 0}, {1e-3, 1}});
        f.Digital("D2", {{0, 1}, {1e-3, 0}});
        open();
        EXPECT_TRUE(Shown(menu, "Select all"));
        EXPECT_TRUE(Shown(menu, "Select digital/bus"));
        EXPECT_FALSE(Shown(menu, "Select analog"));
        EXPECT_FALSE(Shown(menu, "Select Analog 1"));

        f.Panes(2);
        f.Curve("A", 0, 1e-3, 10, [](double t) { return t; }, 0);
        f.Curve("B", 0, 1e-3, 10, [](double t) { return -t; }, 1);
        open();
        EXPECT_TRUE(Shown(menu, "Select analog"));
        EXPECT_TRUE(Shown(menu, "Select Analog 1"));
        EXPECT_TRUE(Shown(menu, "Select Analog 2"));
        EXPECT_FALSE(Shown(menu, "Select Analog 3"));

        f.doc.SetActiveWin(0);
        Captioned(menu, "Select digital/bus")->trigger();
        EXPECT_EQ(Selected(f.traces), "1100");
        Captioned(menu, "Select Analog 2")->trigger();
        EXPECT_EQ(Selected(f.traces), "0001");
        EXPECT_EQ(f.doc.m_activeAW, 1);

        f.doc.m_awMaximized = true;
        open();
        for (const char* pane : {"Select Analog 1", "Select Analog 2"})
            EXPECT_FALSE(Shown(menu, pane)) << pane;
    });
}

// The legend's menu hides the legend, the label column's the labels; the
// preferences then open at the page of the one clicked.
TEST(TranMenus, HideLegendAndHideLabels)
{
    WithProgram([] {
        TranFixture f;
        f.Curve("A", 0, 1e-3, 10, [](double t) { return t; });
        f.settings->m_legend = true;
        f.doc.m_labelsShow = true;
        f.Pass();
        TTranWinForm* w = f.win;
        QMenu* menu = w->TranLegendPopupMenu;
        QAction* item = Item(menu, "HideLegendMenuItem");
        const TRect pane = f.doc.GetAW(0)->m_rect;
        RightClick(w->PaintBox, QPoint(w->m_labelsRect.right - 2, pane.bottom - 30), menu);
        menu->hide();
        EXPECT_EQ(item->text(), QStringLiteral("Hide labels"));
        EXPECT_EQ(EditPreferencesForm->m_startSheet, EditPreferencesForm->LabelsTabSheet);
        item->trigger();
        EXPECT_FALSE(f.doc.m_labelsShow);
        EXPECT_EQ(w->m_labelsRect.right, w->m_labelsRect.left);

        RightClick(w->PaintBox, LegendRow(f, f.traces->At(0)), menu);
        menu->hide();
        EXPECT_EQ(item->text(), QStringLiteral("Hide legend"));
        EXPECT_EQ(EditPreferencesForm->m_startSheet, EditPreferencesForm->LegendTabSheet);
        item->trigger();
        EXPECT_FALSE(f.settings->m_legend);
    });
}

// The preview menu: one item per trace of the list, hidden ones too, made
// again at each opening, the preview trace highlighted, at most 500 pixels
// wide; choosing one makes it the preview trace, "Hide Preview" removes the
// strip.
TEST(TranMenus, PreviewMenuListsEveryTrace)
{
    WithProgram([] {
        TranFixture f;
        CTrace* p = f.Curve("P", 0, 1e-3, 20, [](double t) { return t; });
        CTrace* a = f.Curve("A", 0, 1e-3, 20, [](double t) { return -t; });
        f.Curve(std::string(120, 'W').c_str(), 0, 1e-3, 20, [](double t) { return t * t; })->m_plot = false;
        p->m_preview = true;
        f.Pass();
        TTranWinForm* w = f.win;
        ASSERT_EQ(w->m_previewTrace, p);
        QMenu* menu = w->TranPreviewPopupMenu;
        const QPoint strip((w->m_previewRect.left + w->m_previewRect.right) / 2, w->m_previewRect.top + 5);
        for (int opening = 0; opening < 2; ++opening) {
            RightClick(w->PaintBox, strip, menu);
            const std::vector<QWidgetAction*> items = PreviewItems(menu);
            ASSERT_EQ(items.size(), 3u);
            for (int i = 0; i < 3; ++i) {
                EXPECT_EQ(items[i]->data().toInt(), i);
                EXPECT_EQ(menu->actions().indexOf(items[i]), i);
            }
            EXPECT_EQ(menu->actions()[3], Item(menu, "TraceMenuItem"));
            EXPECT_FALSE(Item(menu, "TraceMenuItem")->isVisible());
            menu->hide();
        }
        const std::vector<QWidgetAction*> items = PreviewItems(menu);
        // A short name: its width and 27; the long one: 500.
        ui::TCanvas* measure = w->TableGrid->Canvas();
        measure->font = ui::FontSpec{};
        int width = 0, height = 0;
        w->PreviewTraceMenuItemMeasureItem(items[1], measure, width, height);
        EXPECT_EQ(width, measure->TextWidth("A") + 27);
        EXPECT_EQ(height, 16);
        w->PreviewTraceMenuItemMeasureItem(items[2], measure, width, height);
        EXPECT_EQ(width, 500);
        // The preview trace's item on the highlight, the others not.
        const QPalette colours = menu->palette();
        auto back = [](QWidgetAction* i) { return i->defaultWidget()->grab().toImage().pixelColor(27, 8); };
        EXPECT_EQ(back(items[0]), colours.color(QPalette::Highlight));
        EXPECT_EQ(back(items[1]), colours.color(QPalette::Window));

        items[1]->trigger();
        EXPECT_TRUE(a->m_preview);
        EXPECT_FALSE(p->m_preview);
        EXPECT_EQ(w->m_previewTrace, a);
        f.Pass();
        EXPECT_EQ(w->m_previewTrace, a);

        const TRect shown = w->m_previewRect;
        Item(menu, "HidePreviewMenuItem")->trigger();
        EXPECT_EQ(w->m_previewTrace, nullptr);
        EXPECT_EQ(f.traces->GetPreviewTrace(), nullptr);
        EXPECT_EQ(w->m_previewRect.bottom, w->m_previewRect.top);
        // No marker left where the strip was.
        for (const ui::OverlayPrimitive& o : w->PaintBox->Overlays()) {
            const TRect b = ui::Overlay::Bounds(o);
            EXPECT_TRUE(b.right <= shown.left || b.left >= shown.right || b.bottom <= shown.top ||
                        b.top >= shown.bottom);
        }
    });
}

// The screen markers are overlay marks: a new time window moves them
// without touching the picture, and a screen narrower than two preview
// pixels puts them one pixel either side of their middle. DrawPreview
// repaints the strip alone and leaves no stale marker behind.
TEST(TranMenus, PreviewMarkersMoveWithoutRepaintingTheStrip)
{
    WithProgram([] {
        TranFixture f;
        CTrace* p = f.Curve("P", 0, 2e-3, 200, [](double t) { return std::sin(t * 1e4); });
        p->m_preview = true;
        f.scale->SetTranTime(0.2e-3, 0.4e-3);
        f.Pass();
        TTranWinForm* w = f.win;
        ui::TPaintBox* box = w->PaintBox;
        CTranCurs* left = f.doc.m_previewLeft;
        CTranCurs* right = f.doc.m_previewRight;
        const size_t marks = box->Overlays().Size();
        ASSERT_GT(marks, 0u);
        const TRect strip = w->m_previewRect;
        const int middle = (strip.top + strip.bottom) / 2;
        auto shows = [&](int x) {
            const QRect r(x, middle + 15, 1, 1);
            return box->Composed(r).pixel(0, 0) != box->Image().copy(r).pixel(0, 0);
        };
        ASSERT_TRUE(shows(strip.left + left->m_x));

        const struct {
            double start, width;
        } cases[] = {{1.0e-3, 0.5e-3}, {0.1e-3, 1.5e-3}, {1.2e-3, 1e-9}, {0.6e-3, 0.4e-3}};
        bool narrow = false;
        for (const auto& c : cases) {
            const QImage before = box->Image().copy();
            const int oldLeft = left->m_x;
            f.scale->SetTranTime(c.start, c.width);
            w->UpdatePreviewCursors();
            const double start = f.scale->m_start, width = f.scale->m_screen;
            const double W = w->m_previewWidth, D = w->m_previewT1 - w->m_previewT0;
            int l = static_cast<int>((start - w->m_previewT0) / D * W + 0.5);
            int r = static_cast<int>((start + width - w->m_previewT0) / D * W + 0.5);
            if (l > r - 2) {
                narrow = true;
                const int m = (l + r) / 2;
                l = m - 1;
                r = m + 1;
            }
            EXPECT_EQ(left->m_x, l) << c.start << " " << c.width;
            EXPECT_EQ(right->m_x, r) << c.start << " " << c.width;
            EXPECT_EQ(box->Image(), before) << c.start;
            EXPECT_EQ(box->Overlays().Size(), marks) << c.start;
            EXPECT_TRUE(shows(strip.left + l)) << c.start;
            EXPECT_TRUE(shows(strip.left + r)) << c.start;
            if (oldLeft != l && oldLeft != r) {
                EXPECT_FALSE(shows(strip.left + oldLeft)) << c.start;
            }
        }
        EXPECT_TRUE(narrow);

        // More data: the strip alone is repainted, the markers follow.
        f.scale->SetTranTime(0.2e-3, 0.4e-3);
        w->UpdatePreviewCursors();
        CData* data = p->GetData(0);
        for (int i = 1; i <= 100; ++i)
            data->AddDataPoint(2e-3 + i * 1e-5, 1);
        const QImage before = box->Image().copy();
        w->DrawPreview();
        const QImage after = box->Image();
        const QRect inside(strip.left, strip.top, strip.right - strip.left, strip.bottom - strip.top);
        bool outsideSame = true;
        for (int y = 0; y < after.height(); y += 3)
            for (int x = 0; x < after.width(); x += 3)
                if (!inside.contains(x, y) && after.pixel(x, y) != before.pixel(x, y))
                    outsideSame = false;
        EXPECT_TRUE(outsideSame);
        EXPECT_NE(after.copy(inside), before.copy(inside));
        EXPECT_EQ(box->Overlays().Size(), marks);
        EXPECT_DOUBLE_EQ(w->m_previewT1, 3e-3);
        EXPECT_TRUE(shows(strip.left + left->m_x));
    });
}

// A click on a "left" or "right" cell makes that cursor the active one and
// centres the screen on it while the cursors are shown and free; a table
// cursor column's cell centres the screen on its position.
TEST(TranMenus, TableCursorCellsActivateACursorAndCentreTheScreen)
{
    WithProgram([] {
        TranFixture f;
        f.Curve("A", 0, 1e-3, 20, [](double t) { return t; });
        auto* at = new CTableItem(tiCursor);
        at->m_at = 0.7e-3;
        at->m_name = "C";
        f.view->m_tableItems.Add(at);
        f.view->m_cursor1->m_pos = 0.2e-3;
        f.view->m_cursor2->m_pos = 0.9e-3;
        TTableGrid* grid = DockTable(f);
        const int row = RowOf(f.view, 0, 0);
        ASSERT_GE(row, 0);
        const struct {
            int kind;
            bool cursors, locked;
            bool first;
            double centre;  // NaN: the screen stays
        } cases[] = {
            {tiLeft, true, false, true, 0.2e-3},
            {tiRight, true, false, false, 0.9e-3},
            {tiLeft, false, false, true, NAN},
            {tiRight, true, true, false, NAN},
            {tiCursor, false, false, true, 0.7e-3},
        };
        for (const auto& c : cases) {
            f.scale->SetTranTime(0, 1e-3);
            f.settings->m_cursors = c.cursors;
            f.view->m_cursor1->m_active = true;
            f.view->m_cursor2->m_active = false;
            f.view->m_screenLocked = c.locked;
            ClickCell(grid, ColumnOf(f.view, c.kind), row);
            if (c.kind != tiCursor) {
                EXPECT_EQ(f.view->m_cursor1->m_active, c.first) << c.kind;
                EXPECT_EQ(f.view->m_cursor2->m_active, !c.first) << c.kind;
            }
            const double centre = std::isnan(c.centre) ? 0.5e-3 : c.centre;
            EXPECT_NEAR(f.scale->m_start + f.scale->m_screen / 2, centre, 1e-12) << c.kind;
            EXPECT_DOUBLE_EQ(f.scale->m_screen, 1e-3);
            EXPECT_FALSE(f.scale->CheckUndoScale()) << c.kind;
        }
    });
}

// A value cell of a stored run's row selects its trace (Ctrl adds it) and
// shows that run.
TEST(TranMenus, AStoredRunsCellSelectsTheTraceAndShowsTheRun)
{
    WithProgram([] {
        TranFixture f;
        // Traces of components: only their runs can be stored.
        f.Curve("A", 0, 1e-3, 20, [](double t) { return t; })->m_cmpId = 1;
        f.Curve("B", 0, 1e-3, 20, [](double t) { return -t; })->m_cmpId = 2;
        const int stored = f.view->AddRunToStorage(true, "S", true);
        ASSERT_GT(stored, 0);
        f.view->DrawStorage(0);
        TTableGrid* grid = DockTable(f);
        const int value = ColumnOf(f.view, tiMax);
        const struct {
            int trace, run;
            Qt::KeyboardModifiers mods;
            const char* selected;
            int shown;
        } cases[] = {
            {0, 0, Qt::NoModifier, "10", 0},
            {1, stored, Qt::NoModifier, "01", stored},
            {0, 0, Qt::ControlModifier, "11", 0},
        };
        for (const auto& c : cases) {
            const int row = RowOf(f.view, c.trace, c.run);
            ASSERT_GE(row, 0) << c.run;
            ClickCell(grid, value, row, Qt::LeftButton, c.mods);
            EXPECT_EQ(Selected(f.traces), c.selected) << c.trace << " " << c.run;
            EXPECT_EQ(f.view->m_shownRun, c.shown);
            EXPECT_EQ(SettingsForm->PageControl->currentWidget(), SettingsForm->TableTabSheet);
        }
    });
}

// The table menu shows what fits the cell: "Hide " and the trace for a
// trace's cells, "Copy" for values, invert and reset for measured values;
// its items act on the cell.
TEST(TranMenus, TableMenuFollowsTheCellRightClicked)
{
    WithProgram([] {
        TranFixture f;
        f.Curve("A", 0, 1e-3, 20, [](double t) { return t * 1e3; });
        f.Curve("B", 0, 1e-3, 20, [](double t) { return -t; });
        TTableGrid* grid = DockTable(f);
        TTranWinForm* w = f.win;
        QMenu* menu = w->TranTablePopupMenu;
        const int row = RowOf(f.view, 0, 0);
        const int max = ColumnOf(f.view, tiMax), left = ColumnOf(f.view, tiLeft);
        const struct {
            const char* what;
            int col, row;
            bool hide, copy, invert;
        } cases[] = {
            {"name", 0, row, true, false, false},
            {"interval", left, 1, false, true, false},
            {"value", max, row, true, true, true},
        };
        for (const auto& c : cases) {
            QTest::mouseClick(grid->viewport(), Qt::RightButton, Qt::NoModifier, CellPoint(grid, c.col, c.row));
            ASSERT_TRUE(menu->isVisible()) << c.what;
            menu->hide();
            EXPECT_EQ(Item(menu, "TableHideLineItem")->isVisible(), c.hide) << c.what;
            EXPECT_EQ(Item(menu, "TableCopyItem")->isVisible(), c.copy) << c.what;
            EXPECT_EQ(Item(menu, "TableInvertItem")->isVisible(), c.invert) << c.what;
            EXPECT_EQ(Item(menu, "TableRestoreColorsItem")->isVisible(), c.invert) << c.what;
            EXPECT_FALSE(Item(menu, "ImageItem")->isVisible()) << c.what;
            EXPECT_TRUE(Item(menu, "TableCursorsItem")->isChecked()) << c.what;
        }
        EXPECT_EQ(Item(menu, "TableHideLineItem")->text(), QStringLiteral("Hide A"));
        // Nothing inverted yet: reset is offered but cannot be chosen.
        EXPECT_FALSE(Item(menu, "TableRestoreColorsItem")->isEnabled());

        Item(menu, "TableCopyItem")->trigger();
        EXPECT_EQ(ui::GetClipboardText(), f.view->GetTableCell(max, row)->text);
        EXPECT_FALSE(f.view->GetTableCell(max, row)->text.IsEmpty());
        Item(menu, "TableInvertItem")->trigger();
        EXPECT_TRUE(f.view->GetTableCell(max, row)->inverted);
        ASSERT_EQ(f.view->m_inverted.size(), 1u);
        QTest::mouseClick(grid->viewport(), Qt::RightButton, Qt::NoModifier, CellPoint(grid, max, row));
        menu->hide();
        EXPECT_TRUE(Item(menu, "TableInvertItem")->isChecked());
        EXPECT_TRUE(Item(menu, "TableRestoreColorsItem")->isEnabled());
        Item(menu, "TableRestoreColorsItem")->trigger();
        EXPECT_FALSE(f.view->GetTableCell(max, row)->inverted);
        EXPECT_TRUE(f.view->m_inverted.empty());

        Item(menu, "TableScreenItem")->trigger();
        EXPECT_EQ(f.settings->m_interval, 1);

        // "Hide line": out of the table, still on the graph.
        Item(menu, "TableHideLineItem")->trigger();
        EXPECT_FALSE(f.traces->At(0)->m_table);
        EXPECT_TRUE(f.traces->At(0)->m_plot);
        EXPECT_LT(RowOf(f.view, 0, 0), 0);
        EXPECT_GE(RowOf(f.view, 1, 0), 0);
    });
}

// The menu's items find their cell again by place: a table rebuilt while
// the menu is open leaves them the cell now there, or none.
TEST(TranMenus, TableMenuItemsFindTheirCellAfterARebuild)
{
    WithProgram([] {
        TranFixture f;
        f.Curve("A", 0, 1e-3, 20, [](double t) { return t * 1e3; });
        f.Curve("B", 0, 1e-3, 20, [](double t) { return 2 * t * 1e3; });
        TTableGrid* grid = DockTable(f);
        QMenu* menu = f.win->TranTablePopupMenu;
        const int max = ColumnOf(f.view, tiMax);
        const int rowB = RowOf(f.view, 1, 0);

        QTest::mouseClick(grid->viewport(), Qt::RightButton, Qt::NoModifier, CellPoint(grid, max, rowB));
        ASSERT_TRUE(menu->isVisible());
        // A longer table: the cells move to new memory.
        f.Curve("C", 0, 1e-3, 20, [](double t) { return 3 * t * 1e3; });
        f.view->InitTable();
        grid->viewport()->grab();
        Item(menu, "TableInvertItem")->trigger();
        EXPECT_TRUE(f.view->GetTableCell(max, rowB)->inverted);
        Item(menu, "TableCopyItem")->trigger();
        EXPECT_EQ(ui::GetClipboardText(), f.view->GetTableCell(max, rowB)->text);
        menu->hide();

        // B's and C's rows gone: nothing to act on.
        QTest::mouseClick(grid->viewport(), Qt::RightButton, Qt::NoModifier, CellPoint(grid, max, rowB));
        ASSERT_TRUE(menu->isVisible());
        f.traces->At(1)->m_table = false;
        f.traces->At(2)->m_table = false;
        f.view->ClearTableInverted();
        f.view->InitTable();
        ASSERT_EQ(f.view->GetTableCell(max, rowB), nullptr);
        ui::SetClipboardText("kept");
        Item(menu, "TableCopyItem")->trigger();
        Item(menu, "TableInvertItem")->trigger();
        menu->hide();
        EXPECT_EQ(ui::GetClipboardText(), "kept");
        EXPECT_TRUE(f.view->m_inverted.empty());
    });
}

// The wheel over the docked table does not scroll it after the window was
// activated until a key went to the table; the key itself goes to the
// window, not to the grid.
TEST(TranMenus, TheWheelScrollsTheTableOnlyAfterAKey)
{
    WithProgram([] {
        TranFixture f;
        for (int i = 0; i < 20; ++i)
            f.Curve(("T" + std::to_string(i)).c_str(), 0, 1e-3, 4, [i](double t) { return t * i; });
        TTableGrid* grid = DockTable(f);
        QScrollBar* bar = grid->verticalScrollBar();
        ASSERT_GT(bar->maximum(), 0);
        f.win->FormActivate();
        EXPECT_TRUE(Wheel(grid->viewport(), -120));
        EXPECT_EQ(bar->value(), 0);

        grid->setCurrentIndex(grid->model()->index(3, 0));
        const double start = f.scale->m_start;
        QTest::keyClick(grid, Qt::Key_Right);
        EXPECT_TRUE(f.win->m_tableKeyed);
        EXPECT_EQ(grid->currentIndex().column(), 0);
        EXPECT_GT(f.scale->m_start, start);
        Wheel(grid->viewport(), -120);
        EXPECT_GT(bar->value(), 0);

        // Activated again: held once more.
        bar->setValue(0);
        f.win->FormActivate();
        Wheel(grid->viewport(), -120);
        EXPECT_EQ(bar->value(), 0);
    });
}

// A double click on the table opens the settings at the table page.
TEST(TranMenus, ADoubleClickOpensTheTableSettings)
{
    WithProgram([] {
        TranFixture f;
        f.Curve("A", 0, 1e-3, 4, [](double t) { return t; });
        TTableGrid* grid = DockTable(f);
        SettingsForm->PageControl->setCurrentWidget(SettingsForm->TranTabSheet);
        QTest::mouseDClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, CellPoint(grid, 0, 2));
        EXPECT_EQ(SettingsForm->PageControl->currentWidget(), SettingsForm->TableTabSheet);
        EXPECT_TRUE(SettingsForm->isVisible());
        SettingsForm->hide();
    });
}

// A press on a storage tab selects its run; the right button then opens
// the storage menu.
TEST(TranMenus, StorageTabsSelectTheirRun)
{
    WithProgram([] {
        TranFixture f;
        f.Curve("A", 0, 1e-3, 4, [](double t) { return t; })->m_cmpId = 1;
        const int stored = f.view->AddRunToStorage(true, "S", true);
        f.Pass();
        QTabBar* tabs = f.win->StorageTabControl;
        ASSERT_EQ(tabs->count(), 2);
        ASSERT_EQ(f.view->m_shownRun, stored);
        QMenu* menu = f.win->TranStoragePopupMenu;
        RightClick(tabs, tabs->tabRect(0).center(), menu);
        menu->hide();
        EXPECT_EQ(f.view->m_shownRun, 0);
        QTest::mouseClick(tabs, Qt::LeftButton, Qt::NoModifier, tabs->tabRect(1).center());
        EXPECT_EQ(f.view->m_shownRun, stored);
        EXPECT_FALSE(menu->isVisible());
    });
}

}  // namespace tran_menus_test
