/*
 * Collects an interval and two optional linear transforms, checks them and leaves them in public
 * fields for the caller. m_kind selects a pair of ends in m_left and m_right, and ShowInterval
 * carries that pair to the edits. Execute goes the other way: OkBtnClick evaluates the edits
 * through ReadEdit, stores the results after all checks have passed and ends the dialog with mrOk.
 * m_kind is the exception, as it follows the interval list and Reset at once, even if the dialog
 * is then cancelled.
 */
#include "ConvertTraces.h"

#include "Controls.h"
#include "Doc.h"
#include "Formula.h"
#include "Guard.h"
#include "Modal.h"
#include "QtText.h"
#include "Utils.h"
#include "globals.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QSignalBlocker>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

TConvertTracesForm* ConvertTracesForm = nullptr;

namespace {

// A tool button can't become the default button of a dialog, so Enter in an edit doesn't trigger
// one of these.
QToolButton* NewFlatButton(QWidget* parent, const char* name, const char* text)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setText(QString::fromLatin1(text));
    button->setAutoRaise(true);
    button->setMinimumWidth(75);
    return button;
}

// A label and its edit, in the columns from col of grid.
void AddLabelled(QGridLayout* grid, int row, int col, const char* label, QLineEdit* edit)
{
    auto* l = new QLabel(QString::fromLatin1(label), edit->parentWidget());
    l->setBuddy(edit);
    grid->addWidget(l, row, col);
    grid->addWidget(edit, row, col + 1);
}

// The value of edit, or false after the error message; the edit then has
// the focus.
bool ReadEdit(QLineEdit* edit, CDoc* doc, double& value)
{
    double v = 0;
    // Cleared first, because the message below appends this text and would otherwise repeat an
    // earlier error.
    m_global_errstr = AnsiString();
    if (!formula(ui::fromQ(edit->text()), v, doc, nullptr, nullptr, false, nullptr, nullptr, false, 0, false,
                 nullptr)) {
        edit->setFocus();
        Err("", "Invalid value\n" + m_global_errstr);
        return false;
    }
    if (!IsGood(v)) {
        edit->setFocus();
        Err("", "Infinite value not allowed");
        return false;
    }
    // Written only after both checks, so the caller's variable keeps its default when an entry is
    // refused.
    value = v;
    return true;
}

}  // namespace

TConvertTracesForm::TConvertTracesForm(QWidget* parent)
    : ui::TForm(parent, QStringLiteral("ConvertTracesForm"), QStringLiteral("Convert traces"))
{
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);

    GroupBox3 = ui::NewNamed<QGroupBox>(this, "GroupBox3", " Interval:");
    // The position of an entry is the index into m_left and m_right, so the order must match kinds
    // 0 to 3.
    IntervalComboBox = ui::NewList(GroupBox3, "IntervalComboBox",
                               {QStringLiteral("Cursors"), QStringLiteral("Screen"), QStringLiteral("All data"),
                                QStringLiteral("Selection")});
    IntervalFromEdit = ui::NewNamed<QLineEdit>(GroupBox3, "IntervalFromEdit", "0");
    IntervalToEdit = ui::NewNamed<QLineEdit>(GroupBox3, "IntervalToEdit", "1");
    auto* g3 = new QGridLayout(GroupBox3);
    g3->addWidget(IntervalComboBox, 0, 0, 1, 4);
    AddLabelled(g3, 1, 0, "From, s", IntervalFromEdit);
    AddLabelled(g3, 1, 2, "To, s", IntervalToEdit);

    GroupBox2 = ui::NewNamed<QGroupBox>(this, "GroupBox2", "");
    ValueCheckBox = new QCheckBox(QStringLiteral("Value"), GroupBox2);
    ValueCheckBox->setObjectName(QStringLiteral("ValueCheckBox"));
    // The position becomes m_valueType. The formulas differ in the order of the steps: with y = 2,
    // offset 1 and scale 3 the first gives 9 and the second 7.
    ValueTypeComboBox = ui::NewList(GroupBox2, "ValueTypeComboBox",
                                {QStringLiteral("y_new = (y + Offset) * Scale"),
                                 QStringLiteral("y_new = y * Scale + Offset")});
    ValueOffsetEdit = ui::NewNamed<QLineEdit>(GroupBox2, "ValueOffsetEdit", "0");
    ValueScaleEdit = ui::NewNamed<QLineEdit>(GroupBox2, "ValueScaleEdit", "1");
    auto* g2 = new QGridLayout(GroupBox2);
    g2->addWidget(ValueCheckBox, 0, 0, 1, 4);
    g2->addWidget(ValueTypeComboBox, 1, 0, 1, 4);
    AddLabelled(g2, 2, 0, "Offset", ValueOffsetEdit);
    AddLabelled(g2, 2, 2, "Scale", ValueScaleEdit);

    GroupBox1 = ui::NewNamed<QGroupBox>(this, "GroupBox1", "");
    TimeCheckBox = new QCheckBox(QStringLiteral("Time"), GroupBox1);
    TimeCheckBox->setObjectName(QStringLiteral("TimeCheckBox"));
    TimeTypeComboBox = ui::NewList(GroupBox1, "TimeTypeComboBox",
                               {QStringLiteral("t_new = (t + Shift) * Scale"),
                                QStringLiteral("t_new = t * Scale + Shift")});
    TimeShiftEdit = ui::NewNamed<QLineEdit>(GroupBox1, "TimeShiftEdit", "0");
    TimeScaleEdit = ui::NewNamed<QLineEdit>(GroupBox1, "TimeScaleEdit", "1");
    auto* g1 = new QGridLayout(GroupBox1);
    g1->addWidget(TimeCheckBox, 0, 0, 1, 4);
    g1->addWidget(TimeTypeComboBox, 1, 0, 1, 4);
    AddLabelled(g1, 2, 0, "Shift, s", TimeShiftEdit);
    AddLabelled(g1, 2, 2, "Scale", TimeScaleEdit);

    ExecuteBtn = NewFlatButton(this, "ExecuteBtn", "Execute");
    ResetBtn = NewFlatButton(this, "ResetBtn", "Reset");
    CloseBtn = NewButton(QStringLiteral("CloseBtn"), QStringLiteral("Close"), ui::mrCancel);
    // Enter in an edit must not close the form.
    CloseBtn->setAutoDefault(false);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(ExecuteBtn);
    buttons->addWidget(ResetBtn);
    buttons->addStretch();
    buttons->addWidget(CloseBtn);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(GroupBox3);
    layout->addWidget(GroupBox2);
    layout->addWidget(GroupBox1);
    layout->addStretch();
    layout->addLayout(buttons);

    // activated is emitted for a user's choice only, so the setCurrentIndex in ShowInterval
    // doesn't lead back here.
    ui::Connect(IntervalComboBox, &QComboBox::activated, this, [this] { IntervalComboBoxChange(); });
    ui::OnClick(ExecuteBtn, [this] { OkBtnClick(); });
    ui::OnClick(ResetBtn, [this] { ResetBtnClick(); });

    resize(362, 391);
}

void TConvertTracesForm::showEvent(QShowEvent* event)
{
    if (!event->spontaneous())
        ui::Guard([this] { FormShow(); });
    ui::TForm::showEvent(event);
}

// Only the interval is refreshed from the fields. The transform controls keep what was last
// entered or what Reset put there.
void TConvertTracesForm::FormShow()
{
    ShowInterval();
}

// Shows the ends of the current kind and lets only kind 3 be typed over. The edits are
// overwritten, so ends typed but not executed are lost on a change of kind: 0.2 typed for
// Selection is replaced by m_left[3] after a visit to Screen.
void TConvertTracesForm::ShowInterval()
{
    // A kind set from outside may lie outside the four lists.
    m_kind = std::clamp(m_kind, 0, 3);
    {
        const QSignalBlocker block(IntervalComboBox);
        IntervalComboBox->setCurrentIndex(m_kind);
    }
    IntervalFromEdit->setText(ui::toQ(sprintf3(m_left[m_kind], 6)));
    IntervalToEdit->setText(ui::toQ(sprintf3(m_right[m_kind], 6)));
    const bool selection = m_kind == 3;
    IntervalFromEdit->setEnabled(selection);
    IntervalToEdit->setEnabled(selection);
}

void TConvertTracesForm::IntervalComboBoxChange()
{
    m_kind = IntervalComboBox->currentIndex();
    ShowInterval();
}

// Returns the controls to all data with no conversion. The transform fields stay as they were
// until Execute, and the stored interval ends aren't reset either.
void TConvertTracesForm::ResetBtnClick()
{
    m_kind = 2;
    ShowInterval();
    ValueCheckBox->setChecked(false);
    TimeCheckBox->setChecked(false);
    ValueTypeComboBox->setCurrentIndex(0);
    TimeTypeComboBox->setCurrentIndex(0);
    ValueOffsetEdit->setText(QStringLiteral("0"));
    TimeShiftEdit->setText(QStringLiteral("0"));
    ValueScaleEdit->setText(QStringLiteral("1.0"));
    TimeScaleEdit->setText(QStringLiteral("1.0"));
}

void TConvertTracesForm::OkBtnClick()
{
    // Read into locals so that a refused entry leaves the state as it was.
    const int kind = std::clamp(IntervalComboBox->currentIndex(), 0, 3);
    double left = 0, right = 1;
    // Disabled edits are read too, so for kinds 0 to 2 the stored ends are the numbers as
    // displayed, after formatting. The test stops at the first bad entry, which gives one message.
    if (!ReadEdit(IntervalFromEdit, m_doc, left) || !ReadEdit(IntervalToEdit, m_doc, right))
        return;
    // Equal ends are refused as well, since an interval from 1 to 1 has no length.
    if (left >= right) {
        IntervalFromEdit->setFocus();
        Err("", "Interval: From >= To");
        return;
    }
    const bool valueOn = ValueCheckBox->isChecked();
    double valueOffset = 0, valueScale = 1;
    // With the box off the edits aren't read, so a bad entry there doesn't block Execute. Offset 0
    // and scale 1 are stored instead, which change nothing: (y + 0) * 1 = y.
    if (valueOn && (!ReadEdit(ValueOffsetEdit, m_doc, valueOffset) || !ReadEdit(ValueScaleEdit, m_doc, valueScale)))
        return;
    const bool timeOn = TimeCheckBox->isChecked();
    double timeShift = 0, timeScale = 1;
    if (timeOn && (!ReadEdit(TimeShiftEdit, m_doc, timeShift) || !ReadEdit(TimeScaleEdit, m_doc, timeScale)))
        return;
    // A zero scale would put every point at one time, as (t + Shift) * 0 is 0 for any t. A zero
    // value scale is accepted.
    if (timeOn && timeScale == 0) {
        TimeScaleEdit->setFocus();
        Err("", "Zero time scale not allowed");
        return;
    }

    // Each accepted Execute returns kind 2 to its default ends. This has to come before the stores
    // below, or it would overwrite ends just entered for kind 2.
    m_left[2] = 0;
    m_right[2] = 1;
    m_kind = kind;
    m_left[kind] = left;
    m_right[kind] = right;
    m_valueOn = valueOn;
    m_valueOffset = valueOffset;
    m_valueScale = valueScale;
    // A transform that is off keeps its earlier formula index.
    if (valueOn)
        m_valueType = ValueTypeComboBox->currentIndex();
    m_timeOn = timeOn;
    m_timeShift = timeShift;
    m_timeScale = timeScale;
    if (timeOn)
        m_timeType = TimeTypeComboBox->currentIndex();
    // Comes last, because the caller reads the fields once the modal loop has ended.
    SetModalResult(ui::mrOk);
}
