/*
 * Runs the dialog that edits a component's name and description, or a variable's name, format and
 * bit width. On show, FormShow fills the controls with signals blocked, chooses which set is
 * visible and checks the name once. From then on a change of the name runs UpdateErrorLabel, which
 * decides whether OK is enabled, and a change of format goes into m_format at once, even if the
 * user cancels later. The bit width reaches m_bits when OK is clicked. The component itself is not
 * written here.
 */
#include "RenameCmp.h"

#include "Cmp.h"
#include "Cmps.h"
#include "Doc.h"
#include "GuiDoc.h"
#include "Guard.h"
#include "LabelName.h"
#include "Modal.h"
#include "QtColor.h"
#include "QtText.h"
#include "globals.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QSignalBlocker>
#include <QVBoxLayout>

TRenameCmpForm* RenameCmpForm = nullptr;

namespace {

// Colours carry red in the low byte, so 0x0000FF is red and not blue.
constexpr unsigned kRenameCmpRed = 0x0000FF;
constexpr unsigned kRenameCmpPurple = 0x800080;

// Turns a bit width into its row in BitComboBox; OkBtnClick does the reverse. 16 gives row 1, and
// any width other than 8 or 16, such as the initial 0, gives row 2, which is 32.
int BitRow(int bits)
{
    return bits == 8 ? 0 : bits == 16 ? 1 : 2;
}

}  // namespace

TRenameCmpForm::TRenameCmpForm(QWidget* parent)
    : ui::TForm(parent, QStringLiteral("RenameCmpForm"), QStringLiteral("Rename component"))
{
    NameLabel = new QLabel(QStringLiteral("Name"), this);
    NameLabel->setObjectName(QStringLiteral("NameLabel"));
    NameEdit = new QLineEdit(this);
    NameEdit->setObjectName(QStringLiteral("NameEdit"));
    ErrorLabel = new QLabel(this);
    ErrorLabel->setObjectName(QStringLiteral("ErrorLabel"));
    ErrorLabel->setTextFormat(Qt::PlainText);
    // Needs ErrorLabel, so it cannot move above its creation.
    SetMessage(QString(), kRenameCmpRed);
    DescriptionLabel = new QLabel(QStringLiteral("Description"), this);
    DescriptionLabel->setObjectName(QStringLiteral("DescriptionLabel"));
    DescriptionMemo = new QPlainTextEdit(this);
    DescriptionMemo->setObjectName(QStringLiteral("DescriptionMemo"));
    DescriptionMemo->setFixedHeight(80);
    FormatLabel = new QLabel(QStringLiteral("Format"), this);
    FormatLabel->setObjectName(QStringLiteral("FormatLabel"));
    FormatComboBox = new QComboBox(this);
    FormatComboBox->setObjectName(QStringLiteral("FormatComboBox"));
    FormatComboBox->addItems({QStringLiteral("double"), QStringLiteral("integer"), QStringLiteral("binary"),
                              QStringLiteral("octal"), QStringLiteral("hexadecimal")});
    FormatComboBox->setCurrentIndex(0);
    BitLabel = new QLabel(QStringLiteral("Bit"), this);
    BitLabel->setObjectName(QStringLiteral("BitLabel"));
    BitComboBox = new QComboBox(this);
    BitComboBox->setObjectName(QStringLiteral("BitComboBox"));
    BitComboBox->addItems({QStringLiteral("8"), QStringLiteral("16"), QStringLiteral("32")});
    BitComboBox->setCurrentIndex(2);
    // OK carries mrNone because OkBtnClick has to store the bit width before it sets mrOk itself.
    OkBtn = NewButton(QStringLiteral("OkBtn"), QStringLiteral("OK"), ui::mrNone);
    OkBtn->setDefault(true);
    ui::OnClick(OkBtn, [this] { OkBtnClick(); });
    CancelBtn = NewButton(QStringLiteral("CancelBtn"), QStringLiteral("Cancel"), ui::mrCancel);

    // Connected after the boxes got their first rows, so filling them ran no handler and m_format
    // kept its value.
    ui::Connect(NameEdit, &QLineEdit::textChanged, this, [this] { NameEditChange(); });
    ui::Connect(FormatComboBox, &QComboBox::currentIndexChanged, this, [this] { FormatComboBoxChange(); });

    // The description and the format share one place: a component shows
    // the one, a variable the other; the place keeps the larger height.
    auto* format = new QGridLayout;
    format->addWidget(FormatLabel, 0, 0);
    format->addWidget(FormatComboBox, 1, 0);
    format->addWidget(BitLabel, 0, 1);
    format->addWidget(BitComboBox, 1, 1);
    format->setColumnStretch(2, 1);
    format->setRowStretch(2, 1);
    auto* description = new QVBoxLayout;
    description->setSpacing(2);
    description->addWidget(DescriptionLabel);
    description->addWidget(DescriptionMemo);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(OkBtn);
    buttons->addWidget(CancelBtn);
    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(2);
    layout->addWidget(NameLabel);
    layout->addWidget(NameEdit);
    layout->addWidget(ErrorLabel);
    layout->addSpacing(6);
    layout->addLayout(description);
    layout->addLayout(format);
    layout->addStretch();
    layout->addSpacing(8);
    layout->addLayout(buttons);
    // Fixed border, sized for the taller description.
    ShowVariableControls(false);
    // Hidden widgets add nothing to the size hint, so the layout must take in the new visibility
    // before the height is read.
    layout->activate();
    setFixedSize(300, sizeHint().height());
}

void TRenameCmpForm::SetMessage(const QString& text, unsigned color)
{
    QPalette colours = ErrorLabel->palette();
    colours.setColor(QPalette::WindowText, ui::qcolor(color));
    ErrorLabel->setPalette(colours);
    ErrorLabel->setText(text);
}

// Shows either the description or the format controls. It reads m_format, which must be set
// beforehand: the bit boxes appear for a variable with format 2 or higher, so integer (1) hides
// them and binary (2) shows them.
void TRenameCmpForm::ShowVariableControls(bool variable)
{
    DescriptionLabel->setVisible(!variable);
    DescriptionMemo->setVisible(!variable);
    FormatLabel->setVisible(variable);
    FormatComboBox->setVisible(variable);
    const bool bits = variable && m_format >= 2;
    BitLabel->setVisible(bits);
    BitComboBox->setVisible(bits);
    if (layout())
        layout()->activate();
}

void TRenameCmpForm::FormShow()
{
    // No component means a new variable, so m_cmp can be used without a check wherever variable is
    // false.
    const bool variable = !m_cmp || m_cmp->IsVariable();
    {
        // Filled before the check below runs, once.
        const QSignalBlocker quietName(NameEdit);
        // Without this, selecting the row would run FormatComboBoxChange in the middle of the
        // filling.
        const QSignalBlocker quietFormat(FormatComboBox);
        if (m_cmp) {
            setWindowTitle(ui::toQ(m_cmp->m_name));
            NameEdit->setText(ui::toQ(m_cmp->m_name));
        } else {
            setWindowTitle(QStringLiteral("Add variable"));
        }
        if (variable) {
            FormatComboBox->setCurrentIndex(m_format >= 0 && m_format <= 4 ? m_format : 0);
            // For double and integer the bit box keeps its last row, which is 32 at first.
            if (m_format >= 2)
                BitComboBox->setCurrentIndex(BitRow(m_bits));
        } else {
            DescriptionMemo->setPlainText(ui::toQ(m_cmp->m_descr));
        }
    }
    ShowVariableControls(variable);
    UpdateErrorLabel();
    NameEdit->setFocus();
    NameEdit->selectAll();
}

// Tests the name in order of severity: empty and taken names disable OK and return early, and a
// mere warning is looked up for a name that passed both.
void TRenameCmpForm::UpdateErrorLabel()
{
    SetMessage(QString(), kRenameCmpRed);
    // Trimmed first, so a name of blanks counts as empty and blanks around a used name do not hide
    // the clash.
    const AnsiString name = ui::fromQ(NameEdit->text()).Trim();
    if (name.IsEmpty()) {
        SetMessage(QStringLiteral("No name"), kRenameCmpRed);
        OkBtn->setEnabled(false);
        return;
    }
    // Any name of another component is refused, identifier or not: the
    // rename does not check again, and two components would share it.
    CCmps* cmps = m_doc && m_doc->m_doc ? m_doc->m_doc->m_cmps : nullptr;
    CCmp* other = cmps ? cmps->GetCmp(name) : nullptr;
    // The component's own name is allowed in any case: while renaming R1, typing r1 is no clash
    // with itself.
    if (other && !(m_cmp && m_cmp->m_name.AnsiCompareIC(name) == 0)) {
        SetMessage(QStringLiteral("The name is already used by another component"), kRenameCmpRed);
        OkBtn->setEnabled(false);
        return;
    }
    if (const char* warning = NameWarning(name.c_str()))
        SetMessage(QString::fromUtf8(warning), kRenameCmpPurple);
    OkBtn->setEnabled(true);
}

void TRenameCmpForm::NameEditChange()
{
    UpdateErrorLabel();
}

void TRenameCmpForm::FormatComboBoxChange()
{
    m_format = FormatComboBox->currentIndex();
    // isHidden tells whether the box itself was hidden, so the answer does not depend on the form
    // being on screen. Choosing octal, row 3, shows the bit boxes if the format box is in use.
    const bool bits = m_format >= 2 && !FormatComboBox->isHidden();
    BitLabel->setVisible(bits);
    BitComboBox->setVisible(bits);
}

void TRenameCmpForm::OkBtnClick()
{
    const int row = BitComboBox->currentIndex();
    // Stored for components and for formats without a width too, where the caller has no use for
    // it.
    m_bits = row == 0 ? 8 : row == 1 ? 16 : 32;
    SetModalResult(ui::mrOk);
}

void TRenameCmpForm::showEvent(QShowEvent* event)
{
    // Shows that come from the window system are left out; refilling then would discard what the
    // user has typed.
    if (!event->spontaneous())
        FormShow();
    ui::TForm::showEvent(event);
}
