#include "Password.h"

#include "Guard.h"
#include "Modal.h"

#include <QApplication>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QHideEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProxyStyle>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

TPasswordForm* PasswordForm = nullptr;

namespace {

// QLineEdit masks with its style's password character; this style gives
// "#" and leaves everything else to the program's style.
class PasswordCharStyle : public QProxyStyle {
public:
    PasswordCharStyle() : QProxyStyle(BaseName()) {}

    // The program's style wraps the platform's: a proxy's own name is empty.
    static QString BaseName()
    {
        QStyle* style = QApplication::style();
        if (auto* proxy = qobject_cast<QProxyStyle*>(style))
            style = proxy->baseStyle();
        return style->name();
    }

    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returnData) const override
    {
        if (hint == SH_LineEdit_PasswordCharacter)
            return '#';
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};

}  // namespace

TPasswordForm::TPasswordForm(QWidget* parent)
    : ui::TForm(parent, QStringLiteral("PasswordForm"), QStringLiteral("Password"))
{
    HelpContext = 1;
    auto* label = new QLabel(QStringLiteral("Enter password:"), this);
    label->setObjectName(QStringLiteral("Label"));

    Edit = new QLineEdit(this);
    Edit->setObjectName(QStringLiteral("Edit"));
    // A widget does not own its style: the edit's child, it goes with it.
    auto* style = new PasswordCharStyle;
    style->setParent(Edit);
    Edit->setStyle(style);
    Edit->setEchoMode(QLineEdit::Password);

    ShowPasswordCheckBox = new QCheckBox(QStringLiteral("Show password"), this);
    ShowPasswordCheckBox->setObjectName(QStringLiteral("ShowPasswordCheckBox"));

    auto* buttons = NewOkCancelRow(OkBtn, CancelBtn);

    ui::Connect(Edit, &QLineEdit::textChanged, this, [this] { EditChange(); });
    ui::Connect(ShowPasswordCheckBox, &QCheckBox::toggled, this, [this] { ShowPasswordCheckBoxClick(); });

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(label);
    layout->addWidget(Edit);
    layout->addWidget(ShowPasswordCheckBox);
    layout->addSpacing(6);
    layout->addLayout(buttons);
    // Wider than the edit's hint, for long pass phrases; more height would
    // only spread the rows apart.
    resize(340, sizeHint().height());
    setFixedHeight(height());
}

void TPasswordForm::FormShow()
{
    ShowPasswordCheckBox->setChecked(false);
    // setText, unlike clear, also drops the undo history, which would
    // bring the last password back.
    Edit->setText(QString());
    Edit->setEchoMode(QLineEdit::Password);
    Edit->setFocus();
    OkBtn->setEnabled(false);
}

void TPasswordForm::EditChange()
{
    OkBtn->setEnabled(!Edit->text().isEmpty());
}

void TPasswordForm::ShowPasswordCheckBoxClick()
{
    Edit->setEchoMode(ShowPasswordCheckBox->isChecked() ? QLineEdit::Normal : QLineEdit::Password);
}

void TPasswordForm::showEvent(QShowEvent* event)
{
    // A spontaneous show is the window restored while in use.
    if (!event->spontaneous())
        FormShow();
    ui::TForm::showEvent(event);
}

void TPasswordForm::hideEvent(QHideEvent* event)
{
    // Only an OK hands the text on; otherwise it is not kept.
    if (!event->spontaneous() && ModalResult() != ui::mrOk)
        Edit->setText(QString());
    ui::TForm::hideEvent(event);
}
