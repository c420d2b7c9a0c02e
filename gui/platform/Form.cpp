/*
 * Runs a dialog modally and turns every way of closing it into one modal result. ShowModal clears
 * m_modalResult and enters Modal::Run; a button, Escape or the close box then stores a result and
 * ends the dialog, and ShowModal returns it unless a modal handler is set, whose answer counts
 * instead. The rest builds common controls, passes F1 to one help handler shared by all forms, and
 * centres the window.
 */
#include "Form.h"

#include "Guard.h"
#include "Modal.h"

#include <QScreen>
#include <QAbstractButton>
#include <QCloseEvent>
#include <QPlainTextEdit>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>

namespace ui {

TForm::TForm(QWidget* parent, const QString& objectName, const QString& caption, bool tool)
    : QDialog(parent, tool ? Qt::Tool : Qt::Dialog)
{
    setObjectName(objectName);
    setWindowTitle(caption);
}

int TForm::ShowModal()
{
    m_modalResult = 0;
    if (m_standIn && !Modal::HasHandler())
        return m_modalResult = mrCancel;
    // metaObject() is virtual, so this names the run-time class; a subclass without Q_OBJECT goes
    // by its base's name.
    const int r = Modal::Run(this, QString::fromUtf8(metaObject()->className()));
    // Without a handler the stored result wins. The dialog code serves only when nothing was
    // stored, as after a plain accept(), which gives mrOk.
    if (Modal::HasHandler())
        m_modalResult = r;
    else if (m_modalResult == 0)
        m_modalResult = r == QDialog::Accepted ? mrOk : mrCancel;
    return m_modalResult;
}

void TForm::SetModalResult(int result)
{
    // Stored before done(), so that ShowModal finds it; mrNone only clears the result and leaves
    // the form open.
    m_modalResult = result;
    if (result != mrNone)
        done(result);
}

void TForm::SetButtonResult(QAbstractButton* button, int result)
{
    OnClick(button, [this, result]() { SetModalResult(result); });
}

QPushButton* TForm::NewButton(const QString& objectName, const QString& text, int result)
{
    auto* button = new QPushButton(text, this);
    button->setObjectName(objectName);
    if (result == mrOk)
        button->setDefault(true);
    if (result != mrNone)
        SetButtonResult(button, result);
    return button;
}

QHBoxLayout* TForm::NewOkCancelRow(QPushButton*& ok, QPushButton*& cancel)
{
    ok = NewButton(QStringLiteral("OkBtn"), QStringLiteral("OK"), mrOk);
    cancel = NewButton(QStringLiteral("CancelBtn"), QStringLiteral("Cancel"), mrCancel);
    auto* row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(ok);
    row->addWidget(cancel);
    return row;
}

QPlainTextEdit* TForm::NewNoticeMemo(const QString& objectName, QPalette::ColorRole background)
{
    auto* memo = new QPlainTextEdit(this);
    memo->setObjectName(objectName);
    memo->setReadOnly(true);
    memo->setFrameShape(QFrame::NoFrame);
    memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    memo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    QPalette colours = memo->palette();
    // The form's colour is copied once; a later change of its palette is not followed.
    colours.setColor(QPalette::Base, palette().color(background));
    memo->setPalette(colours);
    return memo;
}

void TForm::closeEvent(QCloseEvent* event)
{
    if (m_modalResult == mrNone)
        m_modalResult = mrCancel;
    QDialog::closeEvent(event);
}

namespace {
TForm::HelpHandler& Help()
{
    static TForm::HelpHandler handler;
    return handler;
}
}  // namespace

void TForm::SetHelpHandler(HelpHandler handler)
{
    Help() = std::move(handler);
}

bool TForm::OpenHelp(int topic)
{
    if (!Help())
        return false;
    // Guard swallows what the handler throws, so true says only that there was one.
    Guard([topic] { Help()(topic); });
    return true;
}

void TForm::keyPressEvent(QKeyEvent* event)
{
    // The main window's F1 is its own action; a dialog has its own topic.
    if (event->key() == Qt::Key_F1 && event->modifiers() == Qt::NoModifier && HelpContext > 0 && Help()) {
        OpenHelp(HelpContext);
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TForm::reject()
{
    // Escape and the close box end a modal form with Cancel.
    if (m_modalResult == mrNone)
        m_modalResult = mrCancel;
    QDialog::reject();
}

void TForm::CentreOnScreen()
{
    const QScreen* screen = parentWidget() ? parentWidget()->screen() : this->screen();
    if (!screen)
        return;
    // Uses the present size, so the form must have its final one. 400 x 300 on an available area
    // of 1920 x 1040 at 0,0 lands at 760,370.
    QRect frame(QPoint(), size());
    frame.moveCenter(screen->availableGeometry().center());
    move(frame.topLeft());
}

}  // namespace ui

