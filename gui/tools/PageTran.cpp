// The settings panel's transient analysis page: step, display start and
// width, and the start-display and pause conditions of the engine document.

#include "Settings.h"

#include "Doc.h"
#include "Controls.h"
#include "Guard.h"
#include "GuiDoc.h"
#include "PageFields.h"
#include "QtText.h"
#include "Scale.h"
#include "SettingsPages.h"
#include "StoreLock.h"
#include "TranAccept.h"
#include "TranAdvanced.h"
#include "WinSettings.h"
#include "globals.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

namespace {

// Registers the new edit with the page's shared field tracker, whose callbacks from the
// constructor run AcceptActive or UpdateActive and enable the Apply button.
QLineEdit* NewTranField(QWidget* parent, const char* name, ui::CPageFields* fields)
{
    auto* e = ui::NewNamed<QLineEdit>(parent, name);
    fields->Watch(e);
    return e;
}

// A condition's edit follows its check box: typed into only while ticked.
void SetConditionEdit(QLineEdit* edit, bool on)
{
    // Read-only instead of disabled, so the formula can still be selected and copied while its box
    // is off. The button colour as background shows that typing has no effect; a default QPalette
    // supplies the application's own colours, so nothing has to be remembered to switch back.
    edit->setReadOnly(!on);
    QPalette p = edit->palette();
    p.setColor(QPalette::Base, on ? QPalette().color(QPalette::Base) : QPalette().color(QPalette::Button));
    edit->setPalette(p);
}

}  // namespace

// Needs m_fields and AdvancedSettingsBtn, which the constructor makes before it calls this. The AC
// page is built from here too, as the last step.
void TSettingsForm::CreateAnalysisPages()
{
    QWidget* page = TranTabSheet;
    TranStepEdit = NewTranField(page, "TranStepEdit", m_fields);
    TranStartEdit = NewTranField(page, "TranStartEdit", m_fields);
    TranScreenEdit = NewTranField(page, "TranScreenEdit", m_fields);
    TranCurrentScreenBtn = ui::NewToolButton(page, "TranCurrentScreenBtn", QStyle::SP_BrowserReload,
                                             "Apply current screen\nto Start and Screen parameters");
    TranStartDisplayCheckBox = ui::NewNamed<QCheckBox>(page, "TranStartDisplayCheckBox", "Start display when:");
    TranStartDisplayEdit = NewTranField(page, "TranStartDisplayEdit", m_fields);
    TranPauseCheckBox = ui::NewNamed<QCheckBox>(page, "TranPauseCheckBox", "Pause simulation when:");
    TranPauseEdit = NewTranField(page, "TranPauseEdit", m_fields);
    auto* grid = new QGridLayout(page);
    grid->addWidget(ui::NewNamed<QLabel>(page, "TranStepLabel", "Step, s"), 0, 0);
    grid->addWidget(TranStepEdit, 0, 1);
    grid->addWidget(ui::NewNamed<QLabel>(page, "TranStartLabel", "Start, s"), 1, 0);
    grid->addWidget(TranStartEdit, 1, 1);
    // Spans rows 1 and 2 beside both edits, because one click fills Start and Screen together.
    grid->addWidget(TranCurrentScreenBtn, 1, 2, 2, 1);
    grid->addWidget(ui::NewNamed<QLabel>(page, "TranScreenLabel", "Screen, s"), 2, 0);
    grid->addWidget(TranScreenEdit, 2, 1);
    grid->addWidget(TranStartDisplayCheckBox, 3, 0, 1, 3);
    grid->addWidget(TranStartDisplayEdit, 4, 0, 1, 3);
    grid->addWidget(TranPauseCheckBox, 5, 0, 1, 3);
    grid->addWidget(TranPauseEdit, 6, 0, 1, 3);
    grid->setRowStretch(7, 1);
    // The clicked signal comes from the user only; the setChecked calls in UpdateTran do not raise
    // it.
    for (QCheckBox* box : {TranStartDisplayCheckBox, TranPauseCheckBox})
        connect(box, &QCheckBox::clicked, this, [this] {
            if (m_updating)
                return;
            ui::Guard([this] {
                const CStoreLock lock(m_tran);
                AcceptTran();
            });
        });
    connect(TranCurrentScreenBtn, &QToolButton::clicked, this, [this] { ui::Guard([this] { TranCurrentScreenBtnClick(); }); });
    connect(AdvancedSettingsBtn, &QPushButton::clicked, this, [this] { ui::Guard([this] { TranAdvancedBtnClick(); }); });
    CreateACPage();
}

// Fills the page from the engine document under the run's lock. PageRefresh stops it while another
// page is shown, so callers may call it without looking at the page first.
void TSettingsForm::UpdateTran()
{
    const CStoreLock lock(m_tran);
    if (!PageRefresh("UpdateTran", settingspages::pgTran))
        return;
    // The old value is put back at the end instead of false, so a refresh nested in a larger one
    // does not end the outer one's protection. While the flag is set, setText cannot enable Apply.
    const bool wasUpdating = m_updating;
    m_updating = true;
    const CDoc* d = m_engineDoc;
    TranStepEdit->setText(ui::toQ(sprintf3(d->step, 12)));
    TranStartEdit->setText(ui::toQ(sprintf3(d->start, 12)));
    TranScreenEdit->setText(ui::toQ(sprintf3(d->screen, 12)));
    TranStartDisplayCheckBox->setChecked(d->start_trigger);
    TranStartDisplayEdit->setText(ui::toQ(d->start_trigger_f));
    SetConditionEdit(TranStartDisplayEdit, d->start_trigger);
    TranPauseCheckBox->setChecked(d->pause_trigger);
    TranPauseEdit->setText(ui::toQ(d->pause_trigger_f));
    SetConditionEdit(TranPauseEdit, d->pause_trigger);
    m_updating = wasUpdating;
    PageFilled();
}

void TSettingsForm::AcceptTran()
{
    m_calls.Record("AcceptTran");
    if (!Bound() || m_updating)
        return;
    // All fields are collected first and checked together by Read; Store runs only after the whole
    // set passed.
    tranaccept::STexts t;
    t.start = ui::fromQ(TranStartEdit->text());
    t.screen = ui::fromQ(TranScreenEdit->text());
    t.step = ui::fromQ(TranStepEdit->text());
    t.startTrigger = TranStartDisplayCheckBox->isChecked();
    t.startFormula = ui::fromQ(TranStartDisplayEdit->text());
    t.pauseTrigger = TranPauseCheckBox->isChecked();
    t.pauseFormula = ui::fromQ(TranPauseEdit->text());
    tranaccept::SValues v;
    AnsiString error;
    if (!tranaccept::Read(t, *m_engineDoc, v, error)) {
        PageError(error);
    } else {
        // runChanged is worked out by Read against the document before Store overwrites it, and
        // the mode is set only for such a change.
        if (v.runChanged)
            m_doc->SetTranContMode(1);
        tranaccept::Store(t, v, *m_engineDoc);
        m_doc->Modified();
    }
    // Runs after a refusal too, so the fields go back to what the document holds.
    UpdateTran();
}

void TSettingsForm::TranCurrentScreenBtnClick()
{
    if (!Bound() || !m_doc->m_tranSettings)
        return;
    const CScale* s = m_doc->m_tranSettings->m_scale;
    // The window's current range goes through the edits and AcceptTran, and so meets the same
    // checks as typed text.
    TranStartEdit->setText(ui::toQ(sprintf3(s->m_start, 12)));
    TranScreenEdit->setText(ui::toQ(sprintf3(s->m_screen, 12)));
    const CStoreLock lock(m_tran);
    AcceptTran();
}

void TSettingsForm::TranAdvancedBtnClick()
{
    // Read before the dialog opens: it decides which analysis the dialog edits. Afterwards both
    // pages are refreshed, and the one not shown skips itself in PageRefresh.
    const int page = ShownPage();
    if (!Bound() || !TranAdvancedForm || (page != settingspages::pgTran && page != settingspages::pgFreq))
        return;
    TranAdvancedForm->m_doc = m_doc;
    TranAdvancedForm->m_page = page == settingspages::pgTran ? "Transient" : "AC";
    TranAdvancedForm->ShowModal();
    UpdateTran();
    UpdateFreq();
}
