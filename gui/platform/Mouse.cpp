/*
 * Answers the mouse position from a process-wide override while one is set, and from QCursor
 * otherwise; SetPos fills the override without moving the real cursor.
 */
#include "Mouse.h"

#include <QCursor>

#include <optional>

namespace ui {

namespace {

std::optional<TPoint>& SetPosition()
{
    static std::optional<TPoint> pos;
    return pos;
}

}  // namespace

TPoint Mouse::Pos()
{
    if (SetPosition())
        return *SetPosition();
    const QPoint p = QCursor::pos();
    return TPoint{p.x(), p.y()};
}

void Mouse::SetPos(TPoint pos)
{
    SetPosition() = pos;
}

void Mouse::ClearPos()
{
    SetPosition().reset();
}

}  // namespace ui
