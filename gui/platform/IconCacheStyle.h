#pragma once
// The program's style: the platform's own, with each standard icon made
// once. The base style decodes an image for every standard icon it is
// asked for, and every editable combo box asks when it is made.

#include <QHash>
#include <QIcon>
#include <QProxyStyle>

namespace ui {

class IconCacheStyle : public QProxyStyle {
public:
    explicit IconCacheStyle(const QString& base);

    QIcon standardIcon(StandardPixmap icon, const QStyleOption* option, const QWidget* widget) const override;

private:
    mutable QHash<int, QIcon> m_icons;
};

}  // namespace ui
