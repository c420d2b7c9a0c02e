/*
 * Turns cursor ids into Qt cursors. RegisterCursor fills one process-wide table with the program's
 * own pictures; CursorFor looks there first and falls back to a standard Qt shape, and SetCursor
 * puts the result on a widget.
 */
#include "Cursors.h"

#include <QWidget>

#include <algorithm>
#include <map>

namespace ui {

namespace {

std::map<int, QCursor>& Table()
{
    static std::map<int, QCursor> table;
    return table;
}

bool IsOwnId(int id)
{
    return id == 1 || (id >= 10 && id <= 40);
}

Qt::CursorShape StandardShape(int id)
{
    switch (id) {
    case crNone: return Qt::BlankCursor;
    case crCross: return Qt::CrossCursor;
    case crIBeam: return Qt::IBeamCursor;
    case crSizeNESW: return Qt::SizeBDiagCursor;
    case crSizeNS: return Qt::SizeVerCursor;
    case crSizeNWSE: return Qt::SizeFDiagCursor;
    case crSizeWE: return Qt::SizeHorCursor;
    case crUpArrow: return Qt::UpArrowCursor;
    case crHourGlass: return Qt::WaitCursor;
    case crDrag: return Qt::DragMoveCursor;
    case crNoDrop: return Qt::ForbiddenCursor;
    case crHSplit: return Qt::SplitHCursor;
    case crVSplit: return Qt::SplitVCursor;
    case crMultiDrag: return Qt::DragCopyCursor;
    case crSQLWait: return Qt::BusyCursor;
    case crNo: return Qt::ForbiddenCursor;
    case crAppStart: return Qt::BusyCursor;
    case crHelp: return Qt::WhatsThisCursor;
    case crHandPoint: return Qt::PointingHandCursor;
    case crSizeAll: return Qt::SizeAllCursor;
    // Takes crDefault and crArrow, and also an own id with no picture registered, such as 12.
    default: return Qt::ArrowCursor;
    }
}

}  // namespace

bool RegisterCursor(int id, const QPixmap& pixmap, QPoint hotSpot)
{
    if (!IsOwnId(id))
        return false;
    // This test must come before the clamps: a null pixmap has width 0, which would give
    // std::clamp an upper bound of -1, below its lower bound, and that is undefined.
    if (pixmap.isNull()) {
        Table().erase(id);
        return true;
    }
    // QCursor reads -1 as "the centre"; the table's hot spots are pixels.
    const QPoint spot(std::clamp(hotSpot.x(), 0, pixmap.width() - 1), std::clamp(hotSpot.y(), 0, pixmap.height() - 1));
    // Registering an id again replaces its cursor. For a 32-pixel-wide picture, a hot spot x of 40
    // is stored as 31.
    Table().insert_or_assign(id, QCursor(pixmap, spot.x(), spot.y()));
    return true;
}

QCursor CursorFor(int id)
{
    const auto it = Table().find(id);
    if (it != Table().end())
        return it->second;
    return QCursor(StandardShape(id));
}

void SetCursor(QWidget* widget, int id)
{
    // The widget keeps its own copy, so registering the id again later changes nothing here until
    // SetCursor is called anew.
    if (widget)
        widget->setCursor(CursorFor(id));
}

}  // namespace ui
