#include "Hint.h"

#include "Modal.h"
#include "QtText.h"

#include <QPoint>
#include <QTextDocument>
#include <QToolTip>

namespace ui {

void ShowHint(TPoint screenPos, const AnsiString& text)
{
    AssertGuiThread();
    const QString plain = toQ(text);
    if (plain.isEmpty()) {
        QToolTip::hideText();
        return;
    }
    // The tool tip reads markup on its own; converted, "<b>" stays "<b>"
    // and the line breaks stay where they were.
    QToolTip::showText(QPoint(screenPos.x, screenPos.y), Qt::convertFromPlainText(plain, Qt::WhiteSpacePre));
}

void HideHint()
{
    AssertGuiThread();
    QToolTip::hideText();
}

}  // namespace ui
