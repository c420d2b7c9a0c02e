#include "DocForm.h"

#include "Action.h"
#include "Form.h"
#include "Guard.h"

#include <QCloseEvent>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QLayout>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QToolButton>
#include <QToolTip>

#include <algorithm>

namespace ui {

namespace {

// A tool button without a hint of its own shows its command's hint, else
// the command's caption (a letter face says little), else the name Qt
// gives its own buttons (a tab bar's arrows).
void GiveToolButtonsHints(QWidget* root)
{
    for (QToolButton* b : root->findChildren<QToolButton*>()) {
        if (!b->toolTip().isEmpty())
            continue;
        QString hint;
        if (const QAction* a = b->defaultAction())
            hint = a->toolTip().isEmpty() ? a->text() : a->toolTip();
        if (hint.isEmpty())
            hint = b->text();
        if (hint.isEmpty())
            hint = b->accessibleName();
        if (hint.isEmpty() && b->objectName() == QLatin1String("qt_toolbar_ext_button"))
            hint = QStringLiteral("More buttons");
        b->setToolTip(hint.remove(QLatin1Char('&')));
    }
}

}  // namespace

TDocForm::TDocForm(QWidget* parent, const QString& objectName, const QString& caption)
    : QWidget(parent)
{
    setObjectName(objectName);
    setWindowTitle(caption);
}

TDocForm::~TDocForm()
{
    // The derived window is gone already: an activation change that the
    // destroy handler brings about must not reach its handler.
    OnActivate = nullptr;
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
        if (QMdiSubWindow* sub = m_sub) {
            m_sub = nullptr;
            sub->hide();
            sub->deleteLater();  // and this with it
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

bool TDocForm::HelpKey(int key, TShiftState shift)
{
    constexpr int kF1 = 112;  // the system's key code, as KeyCode gives it
    return key == kF1 && (shift & (ssShift | ssAlt | ssCtrl)) == 0 && HelpContext > 0 && TForm::OpenHelp(HelpContext);
}

bool TDocForm::event(QEvent* e)
{
    if (e->type() == QEvent::ShortcutOverride && HelpContext > 0) {
        const auto* key = static_cast<QKeyEvent*>(e);
        if (key->key() == Qt::Key_F1 && key->modifiers() == Qt::NoModifier) {
            e->accept();
            return true;
        }
    }
    if (e->type() == QEvent::Show)
        GiveToolButtonsHints(this);
    // A child without a hint passes the request up: a button made after
    // the window showed gets its hint now.
    if (e->type() == QEvent::ToolTip) {
        GiveToolButtonsHints(this);
        const auto* help = static_cast<QHelpEvent*>(e);
        if (auto* b = qobject_cast<QToolButton*>(childAt(help->pos())); b && !b->toolTip().isEmpty()) {
            QToolTip::showText(help->globalPos(), b->toolTip(), b);
            return true;
        }
    }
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
