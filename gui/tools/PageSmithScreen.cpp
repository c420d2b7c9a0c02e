// The Smith chart screen page's own controls: the grid choice, the VSWR
// circles' list and centre, and the buttons that show and centre them. The
// scale fields and boxes come with the other tool screen pages.

#include "Settings.h"

#include "Controls.h"
#include "EditStrings.h"
#include "Guard.h"
#include "GuiDoc.h"
#include "PageFields.h"
#include "QtText.h"
#include "SettingsPages.h"
#include "StoreLock.h"
#include "ToolAccept.h"
#include "ToolWin.h"
#include "Utils.h"
#include "globals.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>
#include <QStringList>
#include <QToolButton>

#include <vector>

namespace {

// Goes to sprintf3 for both centre fields, so X and Y are written alike.
constexpr int kSmithVswrDigits = 8;

// The caller connects the button itself. It is checkable, so Qt flips its state on a click before
// the clicked signal arrives.
QToolButton* SmithCheckButton(QWidget* page, const char* name, const char* text, const char* hint)
{
    auto* b = ui::NewNamed<QToolButton>(page, name);
    b->setText(QString::fromLatin1(text));
    b->setToolTip(QString::fromLatin1(hint));
    b->setCheckable(true);
    return b;
}

}  // namespace

// Builds the controls from the given grid row down. A label and its field share a row, so row
// advances with the field, and wide items span both columns. Being a reference, row leaves the
// caller at the next free line.
void TSettingsForm::CreateSmithScreen(QWidget* page, QGridLayout* grid, int& row)
{
    SmithGridComboBox = ui::NewNamed<QComboBox>(page, "SmithGridComboBox");
    // The item order is part of the stored data: UpdateSmithScreen uses m_smithGrid directly as
    // the index, so 0 selects Impedance and 3 selects Gamma (Polar). Inserting an item in the
    // middle would change what existing values select.
    SmithGridComboBox->addItems({QStringLiteral("Impedance"), QStringLiteral("Admittance"),
                                 QStringLiteral("Abs+Phase"), QStringLiteral("Gamma (Polar)")});
    grid->addWidget(new QLabel(QStringLiteral("Grid"), page), row, 0);
    grid->addWidget(SmithGridComboBox, row++, 1);
    // Connected after the items are added, because filling an empty combo box already changes its
    // current index. The signal also comes when UpdateSmithScreen sets a different index, not just
    // on the user's choice.
    connect(SmithGridComboBox, &QComboBox::currentIndexChanged, this,
            [this] { ToolPageClick([this] { AcceptToolScreen(settingspages::pgSmithScreen); }); });
    grid->addWidget(new QLabel(QStringLiteral(" VSWR circles "), page), row++, 0, 1, 2);
    VSWRShowBtn = SmithCheckButton(page, "VSWRShowBtn", "Show", "Show VSWR circles");
    VSWRClickBtn = SmithCheckButton(page, "VSWRClickBtn", "Click", "Click on chart to center VSWR circles ");
    VSWREditBtn = SmithCheckButton(page, "VSWREditBtn", "Center", "Edit VSWR circles center");
    VSWRListBtn = ui::NewNamed<QPushButton>(page, "VSWRListBtn", "...");
    VSWRListBtn->setToolTip(QStringLiteral("Edit VSWR circles"));
    // Keeps the button narrow: the width of four dots, one more than its text, plus 16 pixels.
    VSWRListBtn->setMaximumWidth(VSWRListBtn->fontMetrics().horizontalAdvance(QStringLiteral("....")) + 16);
    auto* bar = new QHBoxLayout;
    bar->addWidget(VSWRShowBtn);
    bar->addWidget(VSWRClickBtn);
    bar->addWidget(VSWREditBtn);
    bar->addStretch(1);
    grid->addLayout(bar, row++, 0, 1, 2);
    // The three handlers work from the document's flags and not from the buttons' checked state,
    // which the click has already changed.
    connect(VSWRShowBtn, &QToolButton::clicked, this, [this] { ui::Guard([this] { VSWRShowClick(); }); });
    connect(VSWRClickBtn, &QToolButton::clicked, this, [this] { ui::Guard([this] { VSWRCenterClick(true); }); });
    connect(VSWREditBtn, &QToolButton::clicked, this, [this] { ui::Guard([this] { VSWRCenterClick(false); }); });
    connect(VSWRListBtn, &QPushButton::clicked, this, [this] { ui::Guard([this] { VSWRListBtnClick(); }); });

    VSWRListEdit = ui::NewNamed<QLineEdit>(page, "VSWRListEdit");
    VSWRReEdit = ui::NewNamed<QLineEdit>(page, "VSWRReEdit");
    VSWRImEdit = ui::NewNamed<QLineEdit>(page, "VSWRImEdit");
    auto* list = new QHBoxLayout;
    list->addWidget(VSWRListEdit, 1);
    list->addWidget(VSWRListBtn);
    grid->addWidget(new QLabel(QStringLiteral("VSWR"), page), row, 0);
    grid->addLayout(list, row++, 1);
    grid->addWidget(new QLabel(QStringLiteral("X circles center"), page), row, 0);
    grid->addWidget(VSWRReEdit, row++, 1);
    grid->addWidget(new QLabel(QStringLiteral("Y circles center"), page), row, 0);
    grid->addWidget(VSWRImEdit, row++, 1);
    for (QLineEdit* e : {VSWRListEdit, VSWRReEdit, VSWRImEdit})
        m_fields->Watch(e);
}

// Fills the controls from the document, and is the counterpart of ReadSmithScreen and
// StoreSmithScreen.
void TSettingsForm::UpdateSmithScreen()
{
    SmithGridComboBox->setCurrentIndex(m_doc->m_smithGrid);
    VSWRListEdit->setText(ui::toQ(m_doc->m_smithVswr));
    VSWRReEdit->setText(ui::toQ(sprintf3(m_doc->m_smithReVswr, kSmithVswrDigits)));
    VSWRImEdit->setText(ui::toQ(sprintf3(m_doc->m_smithImVswr, kSmithVswrDigits)));
    const bool shown = m_doc->m_smithShowVswr;
    // The centre can be typed only while the circles are shown and their centre is not taken from
    // chart clicks. With shown true and m_smithCenter true, typed is false and both fields become
    // read-only.
    const bool typed = shown && !m_doc->m_smithCenter;
    ui::SetFieldReadOnly(VSWRReEdit, !typed);
    ui::SetFieldReadOnly(VSWRImEdit, !typed);
    VSWRShowBtn->setChecked(shown);
    // Click and Center show the two values of one flag, so exactly one of them is checked after a
    // refresh.
    VSWRClickBtn->setChecked(m_doc->m_smithCenter);
    VSWREditBtn->setChecked(!m_doc->m_smithCenter);
    UpdateVSWRButtons();
}

// Sets just the enabled states, so it can run apart from a full refresh. It also copes with a page
// whose buttons do not exist yet and with no document, where shown becomes false.
void TSettingsForm::UpdateVSWRButtons()
{
    if (!VSWRShowBtn)
        return;
    // A script drives the chart itself; the circles' centre needs them shown.
    const bool free = !IsScriptRunning();
    const bool shown = m_doc && m_doc->m_smithShowVswr;
    VSWRShowBtn->setEnabled(free);
    VSWRClickBtn->setEnabled(free && shown);
    VSWREditBtn->setEnabled(free && shown);
}

// Checks the fields without changing the document. On a refusal it returns false and leaves re and
// im as they were, so StoreSmithScreen should be given them only after a true result.
bool TSettingsForm::ReadSmithScreen(double& re, double& im, AnsiString& error)
{
    // The values come back in the order of the texts: centre[0] is the X field and centre[1] the Y
    // field.
    std::vector<double> centre;
    if (!toolaccept::ReadAll({ui::fromQ(VSWRReEdit->text()), ui::fromQ(VSWRImEdit->text())}, *m_engineDoc, centre,
                             error))
        return false;
    if (!toolaccept::CheckVswrList(ui::fromQ(VSWRListEdit->text()), *m_engineDoc, error))
        return false;
    re = centre[0];
    im = centre[1];
    return true;
}

// Stores values that have already been read. The list is taken from its field as text, so it needs
// the check in ReadSmithScreen first.
void TSettingsForm::StoreSmithScreen(double re, double im)
{
    m_doc->m_smithVswr = ui::fromQ(VSWRListEdit->text());
    // Same condition as for editable fields in UpdateSmithScreen. In the other modes the fields
    // merely display the centre, and writing them back could replace the stored numbers with their
    // formatted text.
    if (m_doc->m_smithShowVswr && !m_doc->m_smithCenter) {
        m_doc->m_smithReVswr = re;
        m_doc->m_smithImVswr = im;
    }
    if (m_doc->m_smithWin)
        m_doc->m_smithWin->ClearSmithStatus();
}

void TSettingsForm::VSWRShowClick()
{
    if (!Bound() || IsScriptRunning())
        return;
    // The flag changes before the page is accepted, since StoreSmithScreen decides by it whether
    // the centre fields count.
    m_doc->m_smithShowVswr = !m_doc->m_smithShowVswr;
    if (!m_updating) {
        // The lock covers the accept alone and is released at the end of this block, before the
        // controls are refreshed.
        const CStoreLock lock(m_tran);
        AcceptToolScreen(settingspages::pgSmithScreen);
    }
    UpdateToolScreen(settingspages::pgSmithScreen);
}

void TSettingsForm::VSWRCenterClick(bool byClick)
{
    if (!Bound() || IsScriptRunning() || !m_doc->m_smithShowVswr)
        return;
    // True comes from the Click button and false from Center. As with the show flag, it has to be
    // set before the accept, because StoreSmithScreen reads it.
    m_doc->m_smithCenter = byClick;
    if (!m_updating) {
        const CStoreLock lock(m_tran);
        AcceptToolScreen(settingspages::pgSmithScreen);
    }
    UpdateToolScreen(settingspages::pgSmithScreen);
}

void TSettingsForm::VSWRListBtnClick()
{
    if (!Bound() || !EditStringsForm)
        return;
    // The editor waits for the user: a run must not wait with it, so the
    // store's lock is taken only to apply what the user chose.
    QStringList lines;
    // The dialog shows one list item per line, while the field holds them joined in a single text.
    for (const AnsiString& item : toolaccept::SplitVswrList(ui::fromQ(VSWRListEdit->text())))
        lines << ui::toQ(item);
    // The form is reached through a shared pointer, so its title, plus button and text are set on
    // each opening.
    EditStringsForm->setWindowTitle(QStringLiteral("VSWR circles"));
    EditStringsForm->PlusBtn->setVisible(false);
    EditStringsForm->EditStringsMemo->setPlainText(lines.join(QLatin1Char('\n')));
    // Bound() is asked again because the modal dialog lets events run, and the document may have
    // gone by the time it closes.
    if (EditStringsForm->ShowModal() != ui::mrOk || !Bound())
        return;
    std::vector<AnsiString> items;
    for (const QString& line : EditStringsForm->EditStringsMemo->toPlainText().split(QLatin1Char('\n'))) {
        // Blank lines and outer spaces are dropped: the lines "2", "" and " 3 " give the two items
        // "2" and "3".
        const QString item = line.trimmed();
        if (!item.isEmpty())
            items.push_back(ui::fromQ(item));
    }
    // The text goes into the field first, since both the check and the store read the list from
    // there.
    VSWRListEdit->setText(ui::toQ(toolaccept::JoinVswrList(items)));
    const CStoreLock lock(m_tran);
    AcceptToolScreen(settingspages::pgSmithScreen);
}
