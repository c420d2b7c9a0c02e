#pragma once
// An indexed list of icons, as the program's image lists: actions and
// tree items name their picture by index.

#include <QIcon>
#include <QPixmap>

#include <vector>

namespace ui {

class TImageList {
public:
    // The new entry's index.
    int Add(const QIcon& icon);
    int Add(const QPixmap& pixmap);
    // A null icon for an index out of range.
    QIcon Icon(int index) const;
    int Count() const { return static_cast<int>(m_icons.size()); }
    void Clear() { m_icons.clear(); }

private:
    std::vector<QIcon> m_icons;
};

}  // namespace ui
