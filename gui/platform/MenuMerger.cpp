/*
 * Rebuilds a menu bar from a fixed main list and the active docked window's menus. Follow ties
 * Merge to the MDI area's activation signal, and each Merge starts from m_main again, so nothing
 * of the previous window's menus stays.
 */
#include "MenuMerger.h"

#include "Guard.h"

#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>

#include <algorithm>

namespace ui {

MenuMerger::MenuMerger(QMenuBar* bar, std::vector<TDocForm::GroupMenu> mainMenus)
    : m_bar(bar), m_main(std::move(mainMenus))
{
}

// The area outlives us while the main window closes.
MenuMerger::~MenuMerger()
{
    QObject::disconnect(m_follow);
}

void MenuMerger::Follow(QMdiArea* area)
{
    // Drops the earlier connection, so that one area at a time drives the bar.
    QObject::disconnect(m_follow);
    m_follow = Connect(area, &QMdiArea::subWindowActivated, m_bar, [this](QMdiSubWindow* sub) { Merge(DocFormOf(sub)); });
}

void MenuMerger::Merge(const TDocForm* form)
{
    std::vector<TDocForm::GroupMenu> merged;
    std::vector<TDocForm::GroupMenu> child;
    if (form && form->IsDocked())
        for (const TDocForm::GroupMenu& m : form->Menus())
            if (m.docked)
                child.push_back(m);
    auto childHas = [&](int group) {
        return std::any_of(child.begin(), child.end(), [&](const TDocForm::GroupMenu& m) { return m.group == group; });
    };
    // With main groups 0, 2, 4 and window groups 2, 3 the bar shows 0, 2, 3, 4, where 2 and 3 are
    // the window's.
    for (const TDocForm::GroupMenu& m : m_main)
        if (!childHas(m.group))
            merged.push_back(m);
    merged.insert(merged.end(), child.begin(), child.end());
    // Stable: equal groups keep the main menus first, then the window's in
    // their own order.
    std::stable_sort(merged.begin(), merged.end(),
                     [](const TDocForm::GroupMenu& a, const TDocForm::GroupMenu& b) { return a.group < b.group; });
    m_bar->clear();
    for (const TDocForm::GroupMenu& m : merged)
        m_bar->addMenu(m.menu);
}

}  // namespace ui
