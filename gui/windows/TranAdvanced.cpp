/*
 * Fills a modal settings dialog from a document and writes the edited values back only when they
 * all pass. The opener sets m_doc, and m_page if it wants a certain tab, before showing it;
 * showEvent then has FormShow copy the document into the widgets. The step mode decides which
 * switching fields are visible and editable, and UpdateTranSteps refills those from the document
 * at each change. OkBtnClick gathers the raw texts and passes them through Load, Read and Store of
 * tranadvanced, so parsing and range checks are not done here.
 */
#include "TranAdvanced.h"

#include "Controls.h"
#include "Doc.h"
#include "Guard.h"
#include "GuiDoc.h"
#include "Modal.h"
#include "QtText.h"
#include "TranAdvancedCore.h"
#include "Utils.h"
#include "globals.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>
#include <QShowEvent>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QVBoxLayout>

TTranAdvancedForm* TranAdvancedForm = nullptr;

namespace {

// Every analysis of a document.
constexpr int kTranAdvancedAnyRun = -1;
using tranadvanced::kConstantStepMode;
using tranadvanced::kCustomMode;

QLabel* Label(QWidget* parent, const char* text, QWidget* buddy)
{
    auto* label = new QLabel(QString::fromLatin1(text), parent);
    label->setBuddy(buddy);
    return label;
}

// OK parses these texts back into numbers, so the digits asked for here limit how precisely an
// untouched value comes through. That is why the zero field asks for 12 where the other formula
// fields ask for 6.
QString Num(double value, int digits)
{
    return ui::toQ(sprintf3(value, digits));
}

AnsiString EditText(const QLineEdit* edit)
{
    return ui::fromQ(edit->text());
}

}  // namespace

TTranAdvancedForm::TTranAdvancedForm(QWidget* parent)
    : ui::TForm(parent, QStringLiteral("TranAdvancedForm"), QStringLiteral("Advanced settings"))
{
    PageControl = ui::NewNamed<QTabWidget>(this, "PageControl");

    // Transient page.
    TranTabSheet = ui::NewNamed<QWidget>(PageControl, "TranTabSheet");
    auto* switching = new QGroupBox(QStringLiteral(" Switching "), TranTabSheet);
    // The position in this list is the step mode stored in the document: 0 is the constant
    // simulation step, 4 custom and 5 the constant switching step. Inserting or reordering entries
    // would change the meaning of stored modes and break kCustomMode and kConstantStepMode.
    TranStepComboBox = ui::NewList(switching, "TranStepComboBox",
                                   {QStringLiteral("Constant simulation step"), QStringLiteral("Fast switching"),
                                    QStringLiteral("Optimal switching"), QStringLiteral("Accurate switching"),
                                    QStringLiteral("Custom switching"), QStringLiteral("Constant switching step")});
    // The multiplier fields sit in a panel of their own so that UpdateTranSteps can hide them
    // together; the constant step below gets a second panel for the same reason.
    TranStepPanel = ui::NewNamed<QWidget>(switching, "TranStepPanel");
    TranSwitchStepEdit = ui::NewNamed<QLineEdit>(TranStepPanel, "TranSwitchStepEdit");
    TranFirstStepEdit = ui::NewNamed<QLineEdit>(TranStepPanel, "TranFirstStepEdit");
    // These two labels are kept as members because they are greyed along with their fields; the
    // other captions never change after construction.
    TranSwitchStepLabel = Label(TranStepPanel, "Switching point detection", TranSwitchStepEdit);
    TranFirstStepLabel = Label(TranStepPanel, "Switching step", TranFirstStepEdit);
    auto* steps = new QGridLayout(TranStepPanel);
    steps->setContentsMargins(0, 0, 0, 0);
    steps->addWidget(new QLabel(QStringLiteral("Step multipliers:"), TranStepPanel), 0, 0, 1, 2);
    steps->addWidget(TranSwitchStepLabel, 1, 0);
    steps->addWidget(TranSwitchStepEdit, 1, 1);
    steps->addWidget(TranFirstStepLabel, 2, 0);
    steps->addWidget(TranFirstStepEdit, 2, 1);
    TranConstSwitchStepPanel = ui::NewNamed<QWidget>(switching, "TranConstSwitchStepPanel");
    TranConstSwitchStepEdit = ui::NewNamed<QLineEdit>(TranConstSwitchStepPanel, "TranConstSwitchStepEdit");
    auto* constant = new QGridLayout(TranConstSwitchStepPanel);
    constant->setContentsMargins(0, 0, 0, 0);
    constant->addWidget(Label(TranConstSwitchStepPanel, "Switching step, s", TranConstSwitchStepEdit), 0, 0);
    constant->addWidget(TranConstSwitchStepEdit, 0, 1);
    TranSuppressOscillationsCheckBox =
        ui::NewNamed<QCheckBox>(switching, "TranSuppressOscillationsCheckBox", "Suppress oscillations");
    auto* switchingLayout = new QVBoxLayout(switching);
    switchingLayout->addWidget(TranStepComboBox);
    switchingLayout->addWidget(TranStepPanel);
    switchingLayout->addWidget(TranConstSwitchStepPanel);
    switchingLayout->addWidget(TranSuppressOscillationsCheckBox);
    switchingLayout->addStretch();

    auto* convergence = new QGroupBox(QStringLiteral(" Convergence "), TranTabSheet);
    TranTimeoutEdit = ui::NewNamed<QLineEdit>(convergence, "TranTimeoutEdit");
    TranTimeoutEdit->setToolTip(QStringLiteral("Set 0 for no time-out"));
    TranIgnoreSwitchingErrorCheckBox =
        ui::NewNamed<QCheckBox>(convergence, "TranIgnoreSwitchingErrorCheckBox", "Ignore No solution error");
    auto* convergenceLayout = new QGridLayout(convergence);
    convergenceLayout->addWidget(Label(convergence, "Time-out, s", TranTimeoutEdit), 0, 0);
    convergenceLayout->addWidget(TranTimeoutEdit, 0, 1);
    convergenceLayout->addWidget(TranIgnoreSwitchingErrorCheckBox, 1, 0, 1, 2);

    auto* data = new QGroupBox(QStringLiteral(" Data "), TranTabSheet);
    TranCompressCheckBox = ui::NewNamed<QCheckBox>(data, "TranCompressCheckBox", "Data compression");
    TranSBSCheckBox = ui::NewNamed<QCheckBox>(data, "TranSBSCheckBox", "Save data before Start");
    auto* dataLayout = new QVBoxLayout(data);
    dataLayout->addWidget(TranCompressCheckBox);
    dataLayout->addWidget(TranSBSCheckBox);

    auto* tranLayout = new QGridLayout(TranTabSheet);
    tranLayout->addWidget(switching, 0, 0, 2, 1);
    tranLayout->addWidget(convergence, 0, 1);
    tranLayout->addWidget(data, 1, 1);

    // AC page.
    ACTabSheet = ui::NewNamed<QWidget>(PageControl, "ACTabSheet");
    auto* z0 = new QGroupBox(QStringLiteral(" Z0 for Gamma and VSWR traces "), ACTabSheet);
    Z0ReEdit = ui::NewNamed<QLineEdit>(z0, "Z0ReEdit");
    Z0ImEdit = ui::NewNamed<QLineEdit>(z0, "Z0ImEdit");
    auto* z0Layout = new QHBoxLayout(z0);
    z0Layout->addWidget(Z0ReEdit);
    z0Layout->addWidget(new QLabel(QStringLiteral("+ j"), z0));
    z0Layout->addWidget(Z0ImEdit);
    z0Layout->addWidget(new QLabel(QStringLiteral("Ohm"), z0));
    auto* zparam = new QGroupBox(QStringLiteral(" z parameter for 'z-function' component "), ACTabSheet);
    ZParamComboBox = ui::NewNamed<QComboBox>(zparam, "ZParamComboBox");
    // The two listed formulas are only suggestions. Being editable, the box also takes other text,
    // and both FormShow and OkBtnClick work with its text rather than its index.
    ZParamComboBox->setEditable(true);
    ZParamComboBox->addItems({QStringLiteral("exp(s*T)"), QStringLiteral("(2+s*T)/(2-s*T)")});
    auto* zparamLayout = new QHBoxLayout(zparam);
    zparamLayout->addWidget(Label(zparam, "z = ", ZParamComboBox));
    zparamLayout->addWidget(ZParamComboBox, 1);
    auto* acLayout = new QVBoxLayout(ACTabSheet);
    acLayout->addWidget(z0);
    acLayout->addWidget(zparam);
    acLayout->addStretch();

    // FormShow compares these captions with m_page, so renaming a tab means changing the openers
    // that ask for it by name.
    PageControl->addTab(TranTabSheet, QStringLiteral("Transient"));
    PageControl->addTab(ACTabSheet, QStringLiteral("AC"));

    // The zero field belongs to the form rather than to a page, so it stays visible on both tabs.
    ZeroEdit = ui::NewNamed<QLineEdit>(this, "ZeroEdit");
    // With mrNone the button does not end the dialog by itself: OkBtnClick sets mrOk once the
    // values are stored, and a bad field leaves the dialog open. Cancel needs no handler because
    // it carries its own result.
    OkBtn = NewButton(QStringLiteral("OkBtn"), QStringLiteral("OK"), ui::mrNone);
    OkBtn->setDefault(true);
    CancelBtn = NewButton(QStringLiteral("CancelBtn"), QStringLiteral("Cancel"), ui::mrCancel);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(Label(this, "Zero (machine precision)", ZeroEdit));
    bottom->addWidget(ZeroEdit);
    bottom->addStretch();
    bottom->addWidget(OkBtn);
    bottom->addWidget(CancelBtn);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(PageControl, 1);
    layout->addLayout(bottom);

    // This signal also fires when code changes the index, which is why FormShow blocks it while
    // loading.
    ui::Connect(TranStepComboBox, &QComboBox::currentIndexChanged, this, [this] { TranStepComboBoxChange(); });
    ui::OnClick(OkBtn, [this] { OkBtnClick(); });
}

// Spontaneous show events come from the window system, for instance when a minimized window is
// restored. Refilling then would overwrite what the user has typed, so only a show made by the
// program loads the document.
void TTranAdvancedForm::showEvent(QShowEvent* event)
{
    if (!event->spontaneous())
        FormShow();
    ui::TForm::showEvent(event);
}

// True while a script runs or the document has a simulation of any kind going. It is asked once on
// show to set the OK button and again on OK, since a run can start while the dialog is open.
bool TTranAdvancedForm::Busy() const
{
    return IsScriptRunning() || (m_doc && m_doc->IsSimRunning(kTranAdvancedAnyRun));
}

void TTranAdvancedForm::FormShow()
{
    // An empty m_page skips the loop, and a caption that matches no tab leaves the current page as
    // it is.
    for (int i = 0; !m_page.IsEmpty() && i < PageControl->count(); ++i)
        if (ui::fromQ(PageControl->tabText(i)) == m_page)
            PageControl->setCurrentIndex(i);
    // Taken afresh at each show, because the opener may have set another document since the last
    // one. Without a document OK stays disabled and the fields keep their earlier contents.
    m_cdoc = m_doc ? m_doc->m_doc : nullptr;
    OkBtn->setEnabled(m_cdoc && !Busy());
    if (!m_cdoc)
        return;
    const CDoc& d = *m_cdoc;
    ZeroEdit->setText(Num(d.zero, 12));
    TranCompressCheckBox->setChecked(d.dc);
    TranSBSCheckBox->setChecked(d.sbs);
    TranIgnoreSwitchingErrorCheckBox->setChecked(d.ise);
    TranTimeoutEdit->setText(QString::number(d.timeout));
    // A mode outside the list falls back to 0. With six entries, 5 is kept while 6 or -1 becomes
    // 0, so the mode can index the list and the multiplier arrays.
    m_step_mode = d.step_mode >= 0 && d.step_mode < TranStepComboBox->count() ? d.step_mode : 0;
    {
        // The signal is held back and UpdateTranSteps called by hand, because setting an index
        // that is already current emits nothing and the fields would then keep the values of the
        // previous show.
        const QSignalBlocker block(TranStepComboBox);
        TranStepComboBox->setCurrentIndex(m_step_mode);
    }
    UpdateTranSteps();
    Z0ReEdit->setText(Num(d.z0re, 6));
    Z0ImEdit->setText(Num(d.z0im, 6));
    ZParamComboBox->setEditText(ui::toQ(d.zparam));
}

void TTranAdvancedForm::UpdateTranSteps()
{
    const int mode = m_step_mode;
    // Modes 1 to 4 have a pair of multipliers in the document. Those of 1 to 3 are shown for
    // information only; mode 4 alone lets them be edited.
    const bool multipliers = mode >= 1 && mode <= kCustomMode;
    TranStepPanel->setVisible(multipliers);
    if (multipliers) {
        const bool custom = mode == kCustomMode;
        for (QWidget* w : {static_cast<QWidget*>(TranSwitchStepLabel), static_cast<QWidget*>(TranFirstStepLabel),
                           static_cast<QWidget*>(TranSwitchStepEdit), static_cast<QWidget*>(TranFirstStepEdit)})
            w->setEnabled(custom);
        for (QLineEdit* edit : {TranSwitchStepEdit, TranFirstStepEdit}) {
            QPalette p = edit->palette();
            // Read-only multipliers get the button colour as background, so they look fixed. The
            // colour comes from the form's palette and not from the field's own, which an earlier
            // call may already have altered.
            p.setColor(QPalette::Base, palette().color(custom ? QPalette::Base : QPalette::Button));
            edit->setPalette(p);
        }
        if (m_cdoc) {
            // Each mode has its own array entry, so going from 4 to 2 replaces typed text with the
            // values of entry 2, and going back shows the stored entry 4 again.
            TranSwitchStepEdit->setText(Num(m_cdoc->s_detect[mode], 6));
            TranFirstStepEdit->setText(Num(m_cdoc->s_switch[mode], 6));
        }
    }
    TranConstSwitchStepPanel->setVisible(mode == kConstantStepMode);
    // In other modes this field may hold old or no text; that does no harm because Read looks at
    // it in mode 5 only.
    if (mode == kConstantStepMode && m_cdoc)
        TranConstSwitchStepEdit->setText(Num(m_cdoc->css, 6));
    // Mode 0 has no switching step, so the option is hidden, and Read then keeps the document's
    // flag.
    TranSuppressOscillationsCheckBox->setVisible(mode >= 1);
    if (mode >= 1 && m_cdoc)
        TranSuppressOscillationsCheckBox->setChecked(m_cdoc->so);
}

void TTranAdvancedForm::TranStepComboBoxChange()
{
    m_step_mode = TranStepComboBox->currentIndex();
    UpdateTranSteps();
}

void TTranAdvancedForm::OkBtnClick()
{
    if (!m_cdoc || !m_doc || Busy())
        return;
    tranadvanced::STexts t;
    t.zero = EditText(ZeroEdit);
    t.timeout = EditText(TranTimeoutEdit);
    t.css = EditText(TranConstSwitchStepEdit);
    t.detect = EditText(TranSwitchStepEdit);
    t.step = EditText(TranFirstStepEdit);
    t.z0re = EditText(Z0ReEdit);
    t.z0im = EditText(Z0ImEdit);
    t.zparam = ui::fromQ(ZParamComboBox->currentText());
    t.dc = TranCompressCheckBox->isChecked();
    t.sbs = TranSBSCheckBox->isChecked();
    t.ise = TranIgnoreSwitchingErrorCheckBox->isChecked();
    t.so = TranSuppressOscillationsCheckBox->isChecked();
    // The mode comes from the member that UpdateTranSteps used, so the fields read are those on
    // show.
    t.mode = m_step_mode;
    // Every field is checked before any is stored, so that Cancel after an
    // error leaves the document as it was.
    tranadvanced::SSettings s = tranadvanced::Load(*m_cdoc);
    AnsiString error;
    if (!tranadvanced::Read(t, *m_cdoc, s, error)) {
        Err("", error);
        return;
    }
    tranadvanced::Store(s, *m_cdoc);
    // Formulas are recalculated after the store, so the new settings are in the document by then.
    m_doc->CalculateFormulas(false);
    m_doc->Modified();
    m_doc->SetTranContMode(1);
    SetModalResult(ui::mrOk);
}
