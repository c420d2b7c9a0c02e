#pragma once
// The base of a document's windows (schematic, transient, AC, tools): a
// widget docked in the main window's MDI area or floating in a frame of
// its own. The document window's menus carry group indices; while it is
// docked and active they are merged into the main window's bar, while it
// floats its own bar shows them.

#include "MouseInput.h"

#include <QMdiSubWindow>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <vector>

class QMdiArea;
class QMenu;
class QMenuBar;

namespace ui {

class TDocForm : public QWidget {
    Q_OBJECT
public:
    TDocForm(QWidget* parent, const QString& objectName, const QString& caption);
    ~TDocForm() override;

    struct GroupMenu {
        QMenu* menu;
        int group;
        bool docked = true;  // merged while docked; else only in its own bar
    };
    // Menus in the order they were added; the form owns them.
    QMenu* AddMenu(const QString& title, int group, bool docked = true);
    const std::vector<GroupMenu>& Menus() const { return m_menus; }

    // Puts the form into area's sub-window, or into a frame of its own
    // with a null area.
    void Dock(QMdiArea* area);
    bool IsDocked() const { return m_sub != nullptr; }
    QMdiSubWindow* SubWindow() const { return m_sub; }

    // Shows the form and brings it to the front (activating it).
    void ShowForm();
    bool IsMinimized() const;
    void Minimize();
    // Minimised to normal; other states stay.
    void Restore();
    QString Caption() const { return windowTitle(); }
    void SetCaption(const QString& caption);

    // Closes the form: OnCloseQuery decides; the form is deleted when it
    // agrees: at once, or on the loop's next turn while an action's
    // trigger runs (its menu or tool bar may be the form's). False when it
    // refused.
    bool CloseForm();

    // The owner's part: false keeps the window open; the form became the
    // active window (true) or stopped being it; the form is being deleted.
    // The help topic F1 opens in this window; 0 leaves F1 to the main
    // window, whose own F1 would otherwise take the key first.
    int HelpContext = 0;
    // F1 alone (key code 112) opens HelpContext; true when it did.
    bool HelpKey(int key, TShiftState shift);

    std::function<bool()> OnCloseQuery;
    std::function<void(bool)> OnActivate;
    std::function<void()> OnDestroy;

protected:
    void closeEvent(QCloseEvent* event) override;
    bool event(QEvent* event) override;

private:
    void SubWindowActivated(bool on);

    std::vector<GroupMenu> m_menus;
    QPointer<QMdiSubWindow> m_sub;
    QPointer<QObject> m_subObject;  // the same, for the destructor
    QMenuBar* m_ownBar = nullptr;
    bool m_active = false;
    bool m_closing = false;
};

// The docked form of sub-window, or null.
TDocForm* DocFormOf(QMdiSubWindow* sub);

}  // namespace ui
