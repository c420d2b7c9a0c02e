/*
 * Lets the user name a label, either with a new name or by picking an existing label, and judges
 * the name after every change. FormShow fills the list, with the proposed name in row 0 and the
 * existing labels after it. The name box and the list follow each other: NameEditChange and
 * LabelsListBoxClick both end in UpdateErrorLabel, which sets the message, the description box and
 * the OK button. Signals are blocked wherever one control is set from the other, or the two would
 * keep triggering each other.
 */
#include "LabelName.h"

#include "Cmp.h"
#include "Cmps.h"
#include "Doc.h"
#include "GuiDoc.h"
#include "Guard.h"
#include "Modal.h"
#include "QtColor.h"
#include "QtText.h"
#include "globals.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QHideEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QSignalBlocker>
#include <QVBoxLayout>

TLabelNameForm* LabelNameForm = nullptr;

namespace {

// Colours are written as 0xBBGGRR, with red in the lowest byte.
constexpr unsigned kRed = 0x0000FF;
constexpr unsigned kPurple = 0x800080;
constexpr unsigned kBlack = 0x000000;
// The component id a row of the list carries; 0 for the proposed name.
constexpr int kCmpIdRole = Qt::UserRole;

}  // namespace

TLabelNameForm::TLabelNameForm(QWidget* parent)
    : ui::TForm(parent, QStringLiteral("LabelNameForm"), QStringLiteral("Label"))
{
    Label1 = new QLabel(QStringLiteral("Name"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    NameEdit = new QLineEdit(this);
    NameEdit->setObjectName(QStringLiteral("NameEdit"));
    ErrorLabel = new QLabel(this);
    ErrorLabel->setObjectName(QStringLiteral("ErrorLabel"));
    ErrorLabel->setTextFormat(Qt::PlainText);
    // Messages differ in length, and the window takes its size from its contents; a fixed width
    // keeps it from jumping while the user types.
    ErrorLabel->setFixedWidth(300);
    SetMessage(QString(), kRed);
    Label2 = new QLabel(QStringLiteral("Description"), this);
    Label2->setObjectName(QStringLiteral("Label2"));
    DescriptionMemo = new QPlainTextEdit(this);
    DescriptionMemo->setObjectName(QStringLiteral("DescriptionMemo"));
    DescriptionMemo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    DescriptionMemo->setFixedSize(300, 90);
    Label3 = new QLabel(QStringLiteral("Select label:"), this);
    Label3->setObjectName(QStringLiteral("Label3"));
    LabelsListBox = new QListWidget(this);
    LabelsListBox->setObjectName(QStringLiteral("LabelsListBox"));
    LabelsListBox->setFixedWidth(140);
    OkBtn = NewButton(QStringLiteral("OkBtn"), QStringLiteral("OK"), ui::mrOk);
    CancelBtn = NewButton(QStringLiteral("CancelBtn"), QStringLiteral("Cancel"), ui::mrCancel);

    ui::Connect(NameEdit, &QLineEdit::textChanged, this, [this] { NameEditChange(); });
    // The current item can change to none, in which case the handler gets null.
    ui::Connect(LabelsListBox, &QListWidget::currentItemChanged, this,
                [this](QListWidgetItem* item, QListWidgetItem*) { LabelsListBoxClick(item); });

    auto* left = new QVBoxLayout;
    left->setSpacing(2);
    left->addWidget(Label1);
    left->addWidget(NameEdit);
    left->addWidget(ErrorLabel);
    left->addSpacing(6);
    left->addWidget(Label2);
    left->addWidget(DescriptionMemo);
    left->addStretch();
    auto* right = new QVBoxLayout;
    right->setSpacing(2);
    right->addWidget(Label3);
    right->addWidget(LabelsListBox);
    auto* columns = new QHBoxLayout;
    columns->addLayout(left);
    columns->addSpacing(8);
    columns->addLayout(right);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(OkBtn);
    buttons->addWidget(CancelBtn);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(columns);
    layout->addSpacing(6);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

void TLabelNameForm::SetMessage(const QString& text, unsigned color)
{
    QPalette colours = ErrorLabel->palette();
    colours.setColor(QPalette::WindowText, ui::qcolor(color));
    ErrorLabel->setPalette(colours);
    ErrorLabel->setText(text);
}

// Replaces the text as well as the state, so a caller that wants to keep the text must pass it in
// again. A read-only box takes the button colour of the form to look inactive.
void TLabelNameForm::SetDescription(const QString& text, bool editable)
{
    DescriptionMemo->setPlainText(text);
    DescriptionMemo->setReadOnly(!editable);
    QPalette colours = DescriptionMemo->palette();
    colours.setColor(QPalette::Base, palette().color(editable ? QPalette::Base : QPalette::Button));
    DescriptionMemo->setPalette(colours);
}

// The order matters: the component list is fetched first, the proposal comes from it, and the
// check runs last because it searches the filled list. Without a document the proposal is empty,
// and the check then disables OK.
void TLabelNameForm::FormShow()
{
    m_cmps = m_doc && m_doc->m_doc ? m_doc->m_doc->m_cmps : nullptr;
    setWindowTitle(QStringLiteral("Place label"));
    SetDescription(QString(), true);
    const QString proposal = m_cmps ? ui::toQ(m_cmps->GetNewName(AnsiString("Label"))) : QString();
    {
        // The list is not filled yet: the check comes once it is.
        const QSignalBlocker quiet(NameEdit);
        NameEdit->setText(proposal);
    }
    NameEdit->selectAll();
    NameEdit->setFocus();
    {
        // Clearing the list and choosing row 0 would otherwise run LabelsListBoxClick in the
        // middle of filling.
        const QSignalBlocker quiet(LabelsListBox);
        LabelsListBox->clear();
        // Row 0 is added even when the proposal is empty, because UpdateErrorLabel takes any row
        // above 0 for an existing label.
        auto* first = new QListWidgetItem(proposal, LabelsListBox);
        first->setData(kCmpIdRole, 0);
        for (int i = 0; m_cmps && i < m_cmps->GetCount(); ++i) {
            CCmp* cmp = m_cmps->GetAt(i);
            if (!cmp->IsLabel())
                continue;
            auto* row = new QListWidgetItem(ui::toQ(cmp->m_name), LabelsListBox);
            row->setData(kCmpIdRole, cmp->m_id);
        }
        LabelsListBox->setCurrentRow(0);
    }
    UpdateErrorLabel();
}

// The first case that fits decides: no name, an existing label, a name taken by another component,
// or a new name. Only the first and third disable OK. With "Out" in row 1, typing " out " is
// trimmed, matches without regard to case and selects that label.
void TLabelNameForm::UpdateErrorLabel()
{
    const AnsiString name = ui::fromQ(NameEdit->text()).Trim();
    if (name.IsEmpty()) {
        SetMessage(QStringLiteral("No name"), kRed);
        SetDescription(QString(), false);
        OkBtn->setEnabled(false);
        return;
    }
    int found = -1;
    for (int i = 0; i < LabelsListBox->count(); ++i)
        if (ui::fromQ(LabelsListBox->item(i)->text()).AnsiCompareIC(name) == 0) {
            found = i;
            break;
        }
    {
        // Without the block, selecting the row would write its spelling into the name box while
        // the user is still typing there.
        const QSignalBlocker quiet(LabelsListBox);
        LabelsListBox->setCurrentRow(found);
        if (found < 0)
            LabelsListBox->clearSelection();
    }
    // A match in row 0 is only the proposal, so it goes on to the tests for new names like any
    // typed text.
    if (found > 0) {
        const int id = LabelsListBox->item(found)->data(kCmpIdRole).toInt();
        // The row keeps an id, not a pointer, so the component is looked up afresh and may be
        // null; the description then stays empty.
        CCmp* label = m_cmps ? m_cmps->GetCmp(id) : nullptr;
        SetMessage(QStringLiteral("Existing label"), kBlack);
        SetDescription(label ? ui::toQ(label->m_descr) : QString(), false);
        OkBtn->setEnabled(true);
        return;
    }
    // Listed labels were caught above, so a hit here is a component whose name cannot be shared.
    if (m_cmps && m_cmps->GetCmp(name)) {
        SetMessage(QStringLiteral("The name is already used by another component"), kRed);
        SetDescription(QString(), false);
        OkBtn->setEnabled(false);
        return;
    }
    // A warning only colours the message; OK stays available.
    if (const char* warning = NameWarning(name.c_str()))
        SetMessage(QString::fromUtf8(warning), kPurple);
    else
        SetMessage(QStringLiteral("New label"), kBlack);
    // A box that is already editable is left alone, so a description being written keeps its text
    // and caret when the name changes.
    if (DescriptionMemo->isReadOnly())
        SetDescription(DescriptionMemo->toPlainText(), true);
    OkBtn->setEnabled(true);
}

// Returns a constant string that the caller must not free, or null when is_valid_name gives
// neither -1 nor 1.
const char* NameWarning(const char* name)
{
    switch (is_valid_name(name)) {
    case -1: return "The name cannot be used as a variable";
    case 1: return "This is reserved constant name";
    default: return nullptr;
    }
}

void TLabelNameForm::UpdateLabelList()
{
}

void TLabelNameForm::NameEditChange()
{
    UpdateErrorLabel();
}

void TLabelNameForm::LabelsListBoxClick(QListWidgetItem* item)
{
    if (!item)
        return;
    {
        // The name is set quietly so that the check runs once, at the end, when the description is
        // in place too.
        const QSignalBlocker quiet(NameEdit);
        NameEdit->setText(item->text());
    }
    const int id = item->data(kCmpIdRole).toInt();
    // Id 0 marks the proposal, which has no component, so it gets an empty box ready for typing.
    if (CCmp* label = id >= 1 && m_cmps ? m_cmps->GetCmp(id) : nullptr)
        SetDescription(ui::toQ(label->m_descr), false);
    else
        SetDescription(QString(), true);
    UpdateErrorLabel();
}

void TLabelNameForm::showEvent(QShowEvent* event)
{
    // Restoring a minimised window must not fill the form anew, as that would discard what was
    // typed.
    if (!event->spontaneous())
        FormShow();
    ui::TForm::showEvent(event);
}

void TLabelNameForm::hideEvent(QHideEvent* event)
{
    // The document may go before the next showing takes its list anew.
    if (!event->spontaneous())
        m_cmps = nullptr;
    ui::TForm::hideEvent(event);
}
