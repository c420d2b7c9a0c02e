/*
 * Builds a message box in its constructor: a warning icon beside a memo for the message, and a row
 * below with the check box and the buttons. The check box and the settings button start hidden, so
 * a caller that wants them has to show them, and has to hide them again before the form is used
 * for a message without them.
 */
#include "CustomError.h"

#include "Modal.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

TCustomErrorForm* CustomErrorForm = nullptr;

TCustomErrorForm::TCustomErrorForm(QWidget* parent)
    : ui::TForm(parent, QStringLiteral("CustomErrorForm"), QStringLiteral("ZQ9"))
{
    // No border icons: the box ends through its buttons.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    Image = new QLabel(this);
    Image->setObjectName(QStringLiteral("Image"));
    Image->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(32, 32));
    Image->setAlignment(Qt::AlignTop);
    CustomErrorMemo = NewNoticeMemo(QStringLiteral("CustomErrorMemo"), QPalette::Window);
    OkBtn = NewButton(QStringLiteral("OkBtn"), QStringLiteral("OK"), ui::mrOk);
    DoNotShowCheckBox = new QCheckBox(QStringLiteral("Do not show this message again"), this);
    DoNotShowCheckBox->setObjectName(QStringLiteral("DoNotShowCheckBox"));
    DoNotShowCheckBox->setVisible(false);
    AdvancedSettingsBtn = NewButton(QStringLiteral("AdvancedSettingsBtn"), QStringLiteral("Advanced settings..."),
                                    ui::mrOther);
    AdvancedSettingsBtn->setVisible(false);

    auto* top = new QHBoxLayout;
    top->addWidget(Image);
    top->addWidget(CustomErrorMemo, 1);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(DoNotShowCheckBox);
    bottom->addStretch();
    bottom->addWidget(AdvancedSettingsBtn);
    bottom->addWidget(OkBtn);
    auto* layout = new QVBoxLayout(this);
    // The stretch of 1 gives extra height to the icon and the memo, while the button row keeps its
    // own height.
    layout->addLayout(top, 1);
    layout->addLayout(bottom);
    resize(460, 200);
}
