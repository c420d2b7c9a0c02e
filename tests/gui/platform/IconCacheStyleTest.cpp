#include "IconCacheStyle.h"

#include <QApplication>
#include <QProxyStyle>
#include <QStyleFactory>

#include <gtest/gtest.h>

#include <memory>

// The program's style hands out each standard icon once, and it is the
// base style's icon.
TEST(IconCacheStyle, AStandardIconIsMadeOnceAndIsTheBaseStylesIcon)
{
    // The program's style is one already: its base is the platform's.
    auto* program = qobject_cast<QProxyStyle*>(QApplication::style());
    ASSERT_NE(program, nullptr);
    const QString base = program->baseStyle()->name();
    ui::IconCacheStyle style(base);
    const std::unique_ptr<QStyle> plain(QStyleFactory::create(base));
    ASSERT_NE(plain, nullptr);
    for (QStyle::StandardPixmap icon : {QStyle::SP_LineEditClearButton, QStyle::SP_MessageBoxWarning}) {
        const QIcon first = style.standardIcon(icon, nullptr, nullptr);
        EXPECT_EQ(style.standardIcon(icon, nullptr, nullptr).cacheKey(), first.cacheKey());
        EXPECT_EQ(first.pixmap(16).toImage(), plain->standardIcon(icon, nullptr, nullptr).pixmap(16).toImage());
    }
}
