/*
 * Keeps each standard icon asked for without an option in a hash, and passes requests with an
 * option to the base.
 */
#include "IconCacheStyle.h"

#include <QGuiApplication>
#include <QWidget>

namespace ui {

IconCacheStyle::IconCacheStyle(const QString& base) : QProxyStyle(base) {}

QIcon IconCacheStyle::standardIcon(StandardPixmap icon, const QStyleOption* option, const QWidget* widget) const
{
    // An option may ask for a state or size of its own.
    if (option)
        return QProxyStyle::standardIcon(icon, option, widget);
    const bool rtl = (widget ? widget->layoutDirection() : QGuiApplication::layoutDirection()) == Qt::RightToLeft;
    // The low bit is the direction: icon 5 has key 10 left to right and 11 right to left.
    const int key = static_cast<int>(icon) * 2 + (rtl ? 1 : 0);
    auto found = m_icons.constFind(key);
    if (found == m_icons.constEnd())
        found = m_icons.insert(key, QProxyStyle::standardIcon(icon, option, widget));
    return *found;
}

}  // namespace ui
