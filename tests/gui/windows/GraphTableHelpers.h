#pragma once
// Clicks and look-ups on a graph window's value table, menus and tabs,
// shared by the transient and AC window tests.

#include "GuiTran.h"
#include "TableCell.h"
#include "TableGrid.h"
#include "Trace.h"
#include "Traces.h"

#include <QApplication>
#include <QMenu>
#include <QTest>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <string>

namespace guitest {

inline QAction* Item(QMenu* menu, const char* name)
{
    return menu->findChild<QAction*>(QString::fromLatin1(name));
}

// The menu's action captioned text.
inline QAction* Captioned(QMenu* menu, const char* text)
{
    for (QAction* a : menu->actions())
        if (a->text() == QString::fromLatin1(text))
            return a;
    return nullptr;
}

inline void RightClick(QWidget* w, QPoint p, QMenu* menu)
{
    QTest::mouseClick(w, Qt::RightButton, Qt::NoModifier, p);
    EXPECT_TRUE(QTest::qWaitFor([&] { return menu->isVisible(); }, 2000)) << menu->objectName().toStdString();
}

// One character per trace: 1 selected.
inline std::string Selected(CTraces* traces)
{
    std::string s;
    for (int i = 0; i < traces->GetSize(); ++i)
        s += traces->At(i)->m_selected ? '1' : '0';
    return s;
}

inline int ColumnOf(CGuiTran* view, int kind)
{
    for (int c = 1; c < view->m_cols; ++c)
        if (view->GetTableCell(c, 0)->kind == kind)
            return c;
    return -1;
}

// The row of a trace's run by its name cell; -1 when the table has none.
inline int RowOf(CGuiTran* view, int trace, int run)
{
    for (int r = 0; r < view->m_rows; ++r) {
        const STableCell* c = view->GetTableCell(0, r);
        if (c->type == tcTraceName && c->trace == trace && c->run == run)
            return r;
    }
    return -1;
}

// A cell's middle in the grid's cell area, scrolled into view.
inline QPoint CellPoint(TTableGrid* grid, int col, int row)
{
    const QModelIndex i = grid->model()->index(row, col);
    grid->scrollTo(i);
    return grid->visualRect(i).center();
}

inline void ClickCell(TTableGrid* grid, int col, int row, Qt::MouseButton button = Qt::LeftButton,
                      Qt::KeyboardModifiers mods = Qt::NoModifier)
{
    QTest::mouseClick(grid->viewport(), button, mods, CellPoint(grid, col, row));
}

// True when the widget took the turn.
inline bool Wheel(QWidget* w, int delta)
{
    const QPointF at(w->width() / 2.0, w->height() / 2.0);
    QWheelEvent e(at, w->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                  Qt::NoScrollPhase, false);
    QApplication::sendEvent(w, &e);
    return e.isAccepted();
}

}  // namespace guitest
