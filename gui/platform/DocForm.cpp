#include "DocForm.h"

#include "Action.h"
#include "Guard.h"

#include <QCloseEvent>
#include <QLayout>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>

#include <algorithm>

namespace ui {

TDocForm::TDocForm(QWidget* parent, const QString& objectName, const QString& caption)
    : QWidget(parent)
{
    setObjectName(objectName);
    setWindowTitle(caption);
}

TDocForm::~TDocForm()
{
    if (OnDestroy) {
        auto done = std::move(OnDestroy);
        OnDestroy = nullptr;
        Guard(done);
    }
    // Deleted on its own (not by its sub-window): the empty frame goes too.
    // Read as a QObject: while the sub-window deletes us it is no longer a
    // QMdiSubWindow, and its end drops the posted deletion.
    if (QObject* sub = m_subObject.data())
        sub->deleteLater();
}

QMenu* TDocForm::AddMenu(const QString& title, int group, bool docked)
{
    auto* menu = new QMenu(title, this);
    m_menus.push_back({menu, group, docked});
    if (m_ownBar)
        m_ownBar->addMenu(menu);
    return menu;
}

void TDocForm::Dock(QMdiArea* area)
{
    const bool visible = isVisible();
    if (m_sub) {
        QMdiSubWindow* old = m_sub;
        m_sub = nullptr;
        m_subObject = nullptr;
        old->setWidget(nullptr);
        old->deleteLater();
    }
    if (area) {
        delete m_ownBar;
        m_ownBar = nullptr;
        if (layout())
            layout()->setMenuBar(nullptr);
        const bool sized = testAttribute(Qt::WA_Resized);
        m_sub = area->addSubWindow(this);
        m_subObject = m_sub.data();
        m_sub->setAttribute(Qt::WA_DeleteOnClose);
        // A window its owner did not size takes most of the area, and no
        // less than its tool bars and status need.
        if (!sized) {
            const QSize need = m_sub->minimumSizeHint();
            m_sub->resize(std::max({area->width() * 3 / 4, 320, need.width()}),
                          std::max({area->height() * 3 / 4, 240, need.height()}));
            // Cascaded, so that every new window's title shows.
            const int step = 24 * ((static_cast<int>(area->subWindowList().size()) - 1) % 8);
            m_sub->move(step, step);
        }
        m_sub->setWindowTitle(windowTitle());
        Connect(area, &QMdiArea::subWindowActivated, this,
                [this](QMdiSubWindow* w) { SubWindowActivated(w && w == m_sub); });
    } else {
        setParent(nullptr, Qt::Window);
        if (!m_ownBar) {
            m_ownBar = new QMenuBar(this);
            m_ownBar->setObjectName(QStringLiteral("OwnMenuBar"));
            for (const GroupMenu& m : m_menus)
                m_ownBar->addMenu(m.menu);
            if (layout())
                layout()->setMenuBar(m_ownBar);
        }
    }
    if (visible)
        ShowForm();
}

void TDocForm::ShowForm()
{
    if (m_sub) {
        show();
        m_sub->show();
        if (QMdiArea* area = m_sub->mdiArea())
            area->setActiveSubWindow(m_sub);
        m_sub->raise();
        return;
    }
    show();
    raise();
    activateWindow();
}

bool TDocForm::IsMinimized() const
{
    return m_sub ? m_sub->isMinimized() : isMinimized();
}

void TDocForm::Minimize()
{
    if (m_sub)
        m_sub->showMinimized();
    else
        showMinimized();
}

void TDocForm::Restore()
{
    if (!IsMinimized())
        return;
    if (m_sub)
        m_sub->showNormal();
    else
        showNormal();
}

void TDocForm::SetCaption(const QString& caption)
{
    setWindowTitle(caption);
    if (m_sub)
        m_sub->setWindowTitle(caption);
}

bool TDocForm::CloseForm()
{
    if (m_closing)
        return false;
    m_closing = true;
    bool ok = true;
    if (OnCloseQuery)
        Guard([&] { ok = OnCloseQuery(); });
    if (!ok) {
        m_closing = false;
        return false;
    }
    hide();
    // Closed by a command of its own menu, tool bar or key: the sender is
    // still in its handler, so the window goes on the loop's next turn.
    if (InActionTrigger()) {
        if (m_sub) {
            m_sub->hide();
            m_sub->deleteLater();  // and this with it
        } else {
            deleteLater();
        }
        return true;
    }
    if (QMdiSubWindow* sub = m_sub) {
        m_sub = nullptr;
        delete sub;  // and this with it
    } else {
        delete this;
    }
    return true;
}

void TDocForm::closeEvent(QCloseEvent* event)
{
    if (m_closing) {
        event->accept();
        return;
    }
    bool ok = true;
    if (OnCloseQuery)
        Guard([&] { ok = OnCloseQuery(); });
    if (!ok) {
        event->ignore();
        return;
    }
    event->accept();
    // A docked form goes with its sub-window, which deletes itself.
    if (!m_sub)
        setAttribute(Qt::WA_DeleteOnClose);
}

bool TDocForm::event(QEvent* e)
{
    if (!m_sub && isWindow()) {
        if (e->type() == QEvent::WindowActivate)
            SubWindowActivated(true);
        else if (e->type() == QEvent::WindowDeactivate)
            SubWindowActivated(false);
    }
    return QWidget::event(e);
}

void TDocForm::SubWindowActivated(bool on)
{
    if (on == m_active)
        return;
    m_active = on;
    if (OnActivate)
        Guard([&] { OnActivate(on); });
}

TDocForm* DocFormOf(QMdiSubWindow* sub)
{
    return sub ? qobject_cast<TDocForm*>(sub->widget()) : nullptr;
}

}  // namespace ui
