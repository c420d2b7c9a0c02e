/*
 * Lays out the newsletter prompt: an icon beside the text and the address field, with the check
 * box and OK below. The constructor does all the work, and the public widgets carry the answer to
 * the caller. The address is not checked here, so the caller must expect an empty or malformed
 * one.
 */
#include "Subscribe.h"

#include "Modal.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

TSubscribeForm* SubscribeForm = nullptr;

namespace {

// The longest address mail systems accept; it also bounds the request.
constexpr int kMaxEmailLength = 254;

}  // namespace

TSubscribeForm::TSubscribeForm(QWidget* parent)
    : ui::TForm(parent, QStringLiteral("SubscribeForm"), QStringLiteral("ZQ9"))
{
    // A title but no close box: the prompt is answered with OK.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);

    Image = new QLabel(this);
    Image->setObjectName(QStringLiteral("Image"));
    // The size comes from the current style, so the icon matches that style's own message boxes.
    const int side = style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, this);
    Image->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxInformation, nullptr, this).pixmap(side, side));
    Image->setAlignment(Qt::AlignTop | Qt::AlignHCenter);

    TextLabel = new QLabel(
        QStringLiteral("Enter email to subscribe to ZQ9 Newsletters, if you'd like to. "
                       "You can subscribe and/or unsubscribe any time later:"),
        this);
    TextLabel->setObjectName(QStringLiteral("TextLabel"));
    TextLabel->setTextFormat(Qt::PlainText);
    TextLabel->setWordWrap(true);

    EmailEdit = new QLineEdit(this);
    EmailEdit->setObjectName(QStringLiteral("EmailEdit"));
    // QLineEdit cuts longer input, typed or pasted.
    EmailEdit->setMaxLength(kMaxEmailLength);

    DoNotShowCheckBox = new QCheckBox(QStringLiteral("Do not show this message again"), this);
    DoNotShowCheckBox->setObjectName(QStringLiteral("DoNotShowCheckBox"));

    OkBtn = NewButton(QStringLiteral("OkBtn"), QStringLiteral("OK"), ui::mrOk);

    // The grid and the bottom row have no parent until addLayout hands them to the form's layout,
    // which then owns them.
    auto* grid = new QGridLayout;
    // The icon spans both rows, beside the text and the field.
    grid->addWidget(Image, 0, 0, 2, 1);
    grid->addWidget(TextLabel, 0, 1);
    grid->addWidget(EmailEdit, 1, 1);
    grid->setColumnStretch(1, 1);
    grid->setHorizontalSpacing(12);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(DoNotShowCheckBox);
    bottom->addStretch();
    bottom->addWidget(OkBtn);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addSpacing(6);
    layout->addLayout(bottom);
    EmailEdit->setFocus();
    resize(420, sizeHint().height());
}
