/*
 * Builds the options window and leaves its widgets public, so that the caller sets and reads the
 * check boxes directly. A helper makes the two check box groups and stores each box in its member,
 * while the pair of radio buttons is reached as a number through TracesIndex and SetTracesIndex. A
 * click on the button goes through CloseBtnClick, which sets the modal result; the choices stay in
 * the widgets.
 */
#include "ScopeSettings.h"

#include "Modal.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <initializer_list>
#include <utility>

// Starts null and is not set by the constructor.
TScopeSettingsForm* ScopeSettingsForm = nullptr;

namespace {

// A titled group of check boxes, one under the other, each named.
QGroupBox* NewScopeSettingsGroup(QWidget* parent, const char* name, const char* title,
                                 std::initializer_list<std::pair<const char*, const char*>> checks,
                                 std::initializer_list<QCheckBox**> into)
{
    auto* group = new QGroupBox(QString::fromUtf8(title), parent);
    group->setObjectName(QString::fromUtf8(name));
    auto* layout = new QVBoxLayout(group);
    auto target = into.begin();
    for (const auto& [objectName, text] : checks) {
        auto* box = new QCheckBox(QString::fromUtf8(text), group);
        box->setObjectName(QString::fromUtf8(objectName));
        layout->addWidget(box);
        // Boxes and members pair up by position, so both lists must keep the same order. The first
        // star gives the address of the member, the second the member itself; a box beyond the end
        // of the list is still shown but not stored.
        if (target != into.end())
            **target++ = box;
    }
    return group;
}

}  // namespace

TScopeSettingsForm::TScopeSettingsForm(QWidget* parent)
    : ui::TForm(parent, QStringLiteral("ScopeSettingsForm"), QStringLiteral("Scope settings"))
{
    QGroupBox* screenshot = NewScopeSettingsGroup(this, "ScreenshotGroupBox", " Screenshot ",
                                                  {{"BlackCheckBox", "Black background"},
                                                   {"ExpandCheckBox", "Expand window if needed"}},
                                                  {&BlackCheckBox, &ExpandCheckBox});
    QGroupBox* analog = NewScopeSettingsGroup(this, "AnalogGroupBox", " Analog channels ",
                                              {{"UseScaleCheckBox", "Use scope scale"},
                                               {"UseColorCheckBox", "Use scope color"}},
                                              {&UseScaleCheckBox, &UseColorCheckBox});
    TracesRadioGroup = new QGroupBox(QStringLiteral(" Traces "), this);
    TracesRadioGroup->setObjectName(QStringLiteral("TracesRadioGroup"));
    TracesOverwriteRadio = new QRadioButton(QStringLiteral("Overwrite existing"), TracesRadioGroup);
    TracesOverwriteRadio->setObjectName(QStringLiteral("TracesOverwriteRadio"));
    TracesNewRadio = new QRadioButton(QStringLiteral("Create new"), TracesRadioGroup);
    TracesNewRadio->setObjectName(QStringLiteral("TracesNewRadio"));
    // One button must be checked from the start. Both share a parent, so Qt then keeps exactly one
    // of them checked as the user clicks.
    TracesOverwriteRadio->setChecked(true);
    auto* t = new QVBoxLayout(TracesRadioGroup);
    t->addWidget(TracesOverwriteRadio);
    t->addWidget(TracesNewRadio);
    CloseBtn = NewButton(QStringLiteral("CloseBtn"), QStringLiteral("Close"), 0);
    connect(CloseBtn, &QPushButton::clicked, this, [this] { CloseBtnClick(CloseBtn); });
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(screenshot);
    layout->addWidget(analog);
    layout->addWidget(TracesRadioGroup);
    auto* row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(CloseBtn);
    layout->addLayout(row);
    // Ties the window to the size its contents ask for, so the user cannot resize it.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    // Centred at its own size, not at the size it had before the layout.
    adjustSize();
    CentreOnScreen();
}

// Reports mrOk because closing always accepts the choices.
void TScopeSettingsForm::CloseBtnClick(QObject*)
{
    SetModalResult(ui::mrOk);
}

int TScopeSettingsForm::TracesIndex() const
{
    return TracesNewRadio->isChecked() ? 1 : 0;
}

// Checking one button unchecks the other. An index other than 1, such as -1, selects "Overwrite
// existing".
void TScopeSettingsForm::SetTracesIndex(int index)
{
    (index == 1 ? TracesNewRadio : TracesOverwriteRadio)->setChecked(true);
}
