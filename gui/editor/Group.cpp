/*
 * Asks for a group name and reports the outcome only through the modal result and the text left in
 * GroupComboBox. Escape needs special care because the combo box, its line edit and its drop-down
 * list can each receive the key first. eventFilter therefore watches all three and hands Escape to
 * GroupComboBoxKeyDown, which closes the list and cancels the dialog in one stroke.
 */
#include "Group.h"

#include "Guard.h"
#include "Modal.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

TGroupForm* GroupForm = nullptr;

TGroupForm::TGroupForm(QWidget* parent)
    : ui::TForm(parent, QStringLiteral("GroupForm"), QStringLiteral("Group"))
{
    Label1 = new QLabel(QStringLiteral("Enter new group name or select "), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label2 = new QLabel(QStringLiteral("existing group from drop-down list:"), this);
    Label2->setObjectName(QStringLiteral("Label2"));
    GroupComboBox = new QComboBox(this);
    GroupComboBox->setObjectName(QStringLiteral("GroupComboBox"));
    GroupComboBox->setEditable(true);
    GroupComboBox->setMaxVisibleItems(12);
    // A typed name is the answer, not a new row of the list.
    GroupComboBox->setInsertPolicy(QComboBox::NoInsert);
    // The focus may be in any of these three, and a filter sees only the events of the object it
    // is installed on.
    GroupComboBox->installEventFilter(this);
    GroupComboBox->lineEdit()->installEventFilter(this);
    GroupComboBox->view()->installEventFilter(this);
    SpeedButton1 = NewButton(QStringLiteral("SpeedButton1"), QStringLiteral("Groups..."), ui::mrNone);
    ui::OnClick(SpeedButton1, [this] { SpeedButton1Click(); });
    OkBtn = NewButton(QStringLiteral("OkBtn"), QStringLiteral("OK"), ui::mrOk);
    CancelBtn = NewButton(QStringLiteral("CancelBtn"), QStringLiteral("Cancel"), ui::mrCancel);

    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(2);
    layout->addWidget(Label1);
    layout->addWidget(Label2);
    layout->addSpacing(6);
    layout->addWidget(GroupComboBox);
    layout->addSpacing(10);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(SpeedButton1);
    buttons->addStretch();
    buttons->addWidget(OkBtn);
    buttons->addWidget(CancelBtn);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

// With the whole text selected, the first typed character replaces the name the caller put in.
void TGroupForm::FormShow()
{
    GroupComboBox->setFocus();
    GroupComboBox->lineEdit()->selectAll();
}

bool TGroupForm::GroupComboBoxKeyDown(int key)
{
    // The open list would take Escape for itself and leave the dialog up.
    if (key != Qt::Key_Escape)
        return false;
    GroupComboBox->hidePopup();
    SetModalResult(ui::mrCancel);
    return true;
}

void TGroupForm::SpeedButton1Click()
{
    SetModalResult(ui::mrYes);
}

bool TGroupForm::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress || event->type() == QEvent::ShortcutOverride) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Escape) {
            // Qt asks first whether the widget wants the key for itself. Accepting makes Escape
            // arrive again as an ordinary KeyPress, which is then handled below, instead of going
            // to a shortcut.
            if (event->type() == QEvent::ShortcutOverride) {
                event->accept();
                return true;
            }
            if (GroupComboBoxKeyDown(key->key()))
                return true;
        }
    }
    return ui::TForm::eventFilter(watched, event);
}

void TGroupForm::showEvent(QShowEvent* event)
{
    // Spontaneous events come from the window system, for example on restoring a minimised window.
    // Selecting the text again then would let the next key wipe a half-typed name.
    if (!event->spontaneous())
        FormShow();
    ui::TForm::showEvent(event);
}
