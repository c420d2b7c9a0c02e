#include "WinPlacement.h"

#include "Placement.h"
#include "Screens.h"
#include "xml.h"

#include <QEvent>
#include <QObject>
#include <QRect>
#include <QWidget>

#include <algorithm>

namespace {

const char* const kPendingName = "zq9PendingFrame";

bool FrameKnown(const QWidget* form)
{
    return form->frameGeometry() != form->geometry();
}

// The client gets what the frame leaves of outer; move places the frame's
// corner (before the first showing through the window manager).
void SetOuter(QWidget* form, const QRect& outer)
{
    const QRect frame = form->frameGeometry();
    form->resize(std::max(outer.width() - (frame.width() - form->width()), 0),
                 std::max(outer.height() - (frame.height() - form->height()), 0));
    form->move(outer.topLeft());
}

// A window placed before its frame was known got the outer size as its
// client size; once shown with a frame it is given the outer rectangle
// again, so that a window stored and loaded at every run does not grow by
// its frame each time.
class PendingFrame : public QObject {
public:
    PendingFrame(QWidget* form, const QRect& outer) : QObject(form), m_outer(outer)
    {
        setObjectName(QString::fromLatin1(kPendingName));
        form->installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        const QEvent::Type type = event->type();
        if (type != QEvent::Show && type != QEvent::Move && type != QEvent::Resize)
            return false;
        auto* form = static_cast<QWidget*>(watched);
        if (!form->isVisible() || !FrameKnown(form))
            return false;
        // Off before the resize, whose events would come back here.
        form->removeEventFilter(this);
        SetOuter(form, m_outer);
        deleteLater();
        return false;
    }

private:
    QRect m_outer;
};

}  // namespace

void SerializeWin(CXMLNode* node, QWidget* form)
{
    if (!node || !form)
        return;
    CXMLNode* win = node->Node("Win");
    if (!win)
        return;
    if (node->m_store) {
        // The outer frame, as other windows line up against it; before the
        // first showing the frame is the geometry.
        const QRect frame = form->frameGeometry();
        const int monitor = ui::MonitorOf(form);
        const TRect b = ui::MonitorBounds(monitor);
        win->AttributeInt("monitor", monitor);
        win->AttributeInt("left", frame.x() - b.left);
        win->AttributeInt("top", frame.y() - b.top);
        win->AttributeInt("width", frame.width());
        win->AttributeInt("height", frame.height());
        return;
    }
    const int monitor = PlacementMonitor(win->AttributeInt("monitor", 0), ui::MonitorCount());
    const TRect r = PlaceWindow(ui::MonitorBounds(monitor), win->AttributeInt("left", 10), win->AttributeInt("top", 10),
                                win->AttributeInt("width", 500), win->AttributeInt("height", 400));
    const QRect outer(r.left, r.top, r.right - r.left, r.bottom - r.top);
    delete form->findChild<QObject*>(QString::fromLatin1(kPendingName), Qt::FindDirectChildrenOnly);
    SetOuter(form, outer);
    if (!FrameKnown(form))
        new PendingFrame(form, outer);
}
