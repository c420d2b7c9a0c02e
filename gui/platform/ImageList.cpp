/*
 * Appends icons and hands them out by position, so an index from Add keeps its icon until Clear.
 */
#include "ImageList.h"

namespace ui {

int TImageList::Add(const QIcon& icon)
{
    m_icons.push_back(icon);
    return Count() - 1;
}

int TImageList::Add(const QPixmap& pixmap)
{
    return Add(QIcon(pixmap));
}

QIcon TImageList::Icon(int index) const
{
    if (index < 0 || index >= Count())
        return QIcon();
    return m_icons[static_cast<size_t>(index)];
}

}  // namespace ui
