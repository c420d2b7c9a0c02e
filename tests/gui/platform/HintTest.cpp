/*
 * Shows a hint at a set mouse position and checks the text, the place and the removal of Qt's tip
 * label. The label is looked up among the top-level widgets, and its text is reduced to what a
 * reader sees before it is compared.
 */
#include "Hint.h"

#include "Mouse.h"

#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QTextDocument>
#include <QtTest/QTest>

#include <gtest/gtest.h>

// Named, so that its helpers cannot meet another file's in a combined build.
namespace hint_test {

QLabel* VisibleTip()
{
    // Matched by class name, because QTipLabel is private to Qt and cannot be named in a cast.
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w->inherits("QTipLabel") && w->isVisible())
            return qobject_cast<QLabel*>(w);
    }
    return nullptr;
}

// What a person reads on the label.
QString Shown(const QLabel* label)
{
    const QString text = label->text();
    if (label->textFormat() == Qt::PlainText || (label->textFormat() == Qt::AutoText && !Qt::mightBeRichText(text)))
        return text;
    QTextDocument doc;
    doc.setHtml(text);
    return doc.toPlainText();
}

TEST(Hint, ShowsTheTextAsTypedAtTheMousePosition)
{
    ui::Mouse::SetPos(TPoint{200, 150});
    EXPECT_EQ(ui::Mouse::Pos().x, 200);
    ui::ShowHint(ui::Mouse::Pos(), "<b>x</b> & y");
    ASSERT_TRUE(QTest::qWaitFor([] { return VisibleTip() != nullptr; }));
    // A QPointer turns null when the label is deleted, so the wait below accepts a hidden tip and
    // a destroyed one.
    QPointer<QLabel> tip = VisibleTip();
    EXPECT_EQ(Shown(tip).toStdString(), "<b>x</b> & y");
    const QPoint at = tip->pos();
    EXPECT_TRUE(QRect(200, 150, 40, 40).contains(at)) << at.x() << "," << at.y();

    ui::HideHint();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !tip || !tip->isVisible(); }));
    ui::Mouse::ClearPos();
}

}  // namespace hint_test
