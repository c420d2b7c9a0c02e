#include "Group.h"

#include "Modal.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TGroupForm* GroupForm = nullptr;

TGroupForm::TGroupForm(QWidget* parent)
    : ui::TForm(parent, QStringLiteral("GroupForm"), QStringLiteral("Group"))
{
    SetStandIn();
    Label1 = new QLabel(QStringLiteral("Enter new group name or select "), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label2 = new QLabel(QStringLiteral("existing group from drop-down list:"), this);
    Label2->setObjectName(QStringLiteral("Label2"));
    GroupComboBox = new QComboBox(this);
    GroupComboBox->setObjectName(QStringLiteral("GroupComboBox"));
    GroupComboBox->setEditable(true);
    GroupComboBox->setMaxVisibleItems(12);
    SpeedButton1 = NewButton(QStringLiteral("SpeedButton1"), QStringLiteral("Groups..."), ui::mrYes);
    OkBtn = NewButton(QStringLiteral("OkBtn"), QStringLiteral("OK"), ui::mrOk);
    CancelBtn = NewButton(QStringLiteral("CancelBtn"), QStringLiteral("Cancel"), ui::mrCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Label1);
    layout->addWidget(Label2);
    layout->addWidget(GroupComboBox);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(SpeedButton1);
    buttons->addWidget(OkBtn);
    buttons->addWidget(CancelBtn);
    layout->addLayout(buttons);
}
