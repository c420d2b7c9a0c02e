/*
 * Shows a QMessageBox built from flags and turns its button into an mr result. The low hex digit
 * of the flags picks the buttons and the next one the icon; the box runs through Modal::Run, whose
 * handler may answer instead. Beep goes to a replaceable handler or else to Qt.
 */
#include "MessageBox.h"

#include "Modal.h"

#include <QApplication>
#include <QMessageBox>

namespace ui {

namespace {

std::function<void()>& BeepHandler()
{
    static std::function<void()> handler;
    return handler;
}

QMessageBox::Icon IconOf(unsigned flags)
{
    // Flags 0x34 give 0x30 here, the warning icon, while the low digit 4 asks for Yes and No.
    switch (flags & 0xF0) {
    case kMbIconError:
        return QMessageBox::Critical;
    case kMbIconQuestion:
        return QMessageBox::Question;
    case kMbIconExclamation:
        return QMessageBox::Warning;
    case kMbIconInformation:
        return QMessageBox::Information;
    default:
        return QMessageBox::NoIcon;
    }
}

}  // namespace

int MessageBox(const QString& caption, const QString& text, unsigned flags)
{
    AssertGuiThread();
    ScopedDialog<QMessageBox> box(QApplication::activeWindow());
    box->setWindowModality(Qt::ApplicationModal);
    box->setWindowTitle(caption.isEmpty() ? QApplication::applicationName() : caption);
    // Texts come from files, users and replies: never read as markup.
    box->setTextFormat(Qt::PlainText);
    box->setText(text);
    box->setIcon(IconOf(flags));
    if ((flags & 0x0F) == kMbYesNo) {
        box->setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        box->setDefaultButton(QMessageBox::Yes);
    } else if ((flags & 0x0F) == kMbYesNoCancel) {
        box->setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        box->setDefaultButton(QMessageBox::Yes);
        box->setEscapeButton(QMessageBox::Cancel);
    } else {
        box->setStandardButtons(QMessageBox::Ok);
    }
    const int r = Modal::Run(box.get(), QStringLiteral("QMessageBox"));
    // A handler's answer is returned as it is; the switch below translates the button values of
    // exec().
    if (Modal::HasHandler())
        return r;
    // The box may have gone with its parent window while it was shown; that counts as cancel.
    if (!box)
        return mrCancel;
    switch (r) {
    case QMessageBox::Ok:
        return mrOk;
    case QMessageBox::Yes:
        return mrYes;
    case QMessageBox::No:
        return mrNo;
    default:
        return mrCancel;
    }
}

void Beep()
{
    if (BeepHandler())
        BeepHandler()();
    else
        QApplication::beep();
}

std::function<void()> SetBeepHandler(std::function<void()> handler)
{
    // A moved-from function has an unspecified value, so the slot is assigned anew at once.
    std::function<void()> previous = std::move(BeepHandler());
    BeepHandler() = std::move(handler);
    return previous;
}

}  // namespace ui
