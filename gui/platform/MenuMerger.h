#pragma once
// The main window's menu bar while docked document windows come and go:
// the bar shows the main menus and the active docked window's menus in
// ascending group; a window's menus of a group the main window has
// replace the main menus of that group.

#include "DocForm.h"

#include <QMetaObject>

#include <vector>

class QMdiArea;
class QMenu;
class QMenuBar;

namespace ui {

class MenuMerger {
public:
    MenuMerger(QMenuBar* bar, std::vector<TDocForm::GroupMenu> mainMenus);
    ~MenuMerger();
    MenuMerger(const MenuMerger&) = delete;
    MenuMerger& operator=(const MenuMerger&) = delete;

    // Follows area's active sub-window from now on.
    void Follow(QMdiArea* area);
    // Rebuilds the bar for form (null: the main menus alone).
    void Merge(const TDocForm* form);

private:
    QMenuBar* m_bar;
    std::vector<TDocForm::GroupMenu> m_main;
    QMetaObject::Connection m_follow;
};

}  // namespace ui
