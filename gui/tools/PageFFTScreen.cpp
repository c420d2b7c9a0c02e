// The axes of the FFT and AC histogram screen pages: magnitudes typed in dB
// while the stored axis shows dB, and on the FFT page the frequency range
// and the phase ends as on the AC window's page. Their display boxes come
// with the other tool screen pages.

#include "Settings.h"

#include "Controls.h"
#include "Guard.h"
#include "GuiDoc.h"
#include "PageFields.h"
#include "QtText.h"
#include "Scale.h"
#include "ScreenAccept.h"
#include "SettingsPages.h"
#include "StoreLock.h"
#include "ToolAccept.h"
#include "WinSettings.h"
#include "globals.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QStringList>

#include <algorithm>

namespace {

// Passed to sprintf3 for the frequency and magnitude fields. The phase ends use the smaller
// kPhaseDigits, and the AC window's page passes 10 for all its fields.
constexpr int kAxisDigits = 12;
constexpr int kPhaseDigits = 10;

}  // namespace

// ---- the AC histogram --------------------------------------------------------------

void TSettingsForm::CreateFCSScreen(QWidget* page, QGridLayout* grid, int& row)
{
    // The caller's row is advanced here by three: Top, Bottom, then one shared row for the boxes
    // and the fit. Starting from 4, the fields land on 4 and 5, the boxes on 6, and the caller
    // goes on at 7.
    FCSTopEdit = ui::NewNamed<QLineEdit>(page, "FCSTopEdit");
    FCSBotEdit = ui::NewNamed<QLineEdit>(page, "FCSBotEdit");
    FCSLogCheckBox = ui::NewNamed<QCheckBox>(page, "FCSLogCheckBox", "Log");
    FCSdBCheckBox = ui::NewNamed<QCheckBox>(page, "FCSdBCheckBox", "dB");
    grid->addWidget(new QLabel(QStringLiteral("Top"), page), row, 0);
    grid->addWidget(FCSTopEdit, row++, 1);
    grid->addWidget(new QLabel(QStringLiteral("Bottom"), page), row, 0);
    grid->addWidget(FCSBotEdit, row++, 1);
    grid->addWidget(FCSLogCheckBox, row, 0);
    grid->addWidget(FCSdBCheckBox, row, 1);
    // Shares the cell of the dB box, since a grid cell may hold several widgets. The right
    // alignment keeps the button at the far edge, away from the box's text.
    grid->addWidget(NewToolFitButton(page, settingspages::pgFCSScreen, taVert), row++, 1, Qt::AlignRight);
    // The typed fields get no accept connection of their own: Enter and Escape reach the page
    // through m_fields, while the two boxes apply at once when clicked.
    m_fields->Watch(FCSTopEdit);
    m_fields->Watch(FCSBotEdit);
    for (QCheckBox* b : {FCSLogCheckBox, FCSdBCheckBox})
        connect(b, &QCheckBox::clicked, this,
                [this] { ToolPageClick([this] { AcceptToolScreen(settingspages::pgFCSScreen); }); });
}

// Fills the page from the stored scale. Setting a box in code does not emit clicked, so filling
// the page does not apply it.
void TSettingsForm::UpdateFCSScreen()
{
    const CScale& s = *m_settings->m_scale;
    FCSLogCheckBox->setChecked(s.m_vlog);
    // dB needs a log axis. With m_vlog off and m_db still on, the box shows unchecked and
    // disabled, and the next accept reads it as off.
    FCSdBCheckBox->setEnabled(s.m_vlog);
    FCSdBCheckBox->setChecked(s.m_vlog && s.m_db);
    const screenaccept::SFreqAxes a = screenaccept::StoredFreqAxes(s);
    FCSTopEdit->setText(ui::toQ(sprintf3(screenaccept::ShownMagnitude(a, a.top), kAxisDigits)));
    FCSBotEdit->setText(ui::toQ(sprintf3(screenaccept::ShownMagnitude(a, a.bottom), kAxisDigits)));
}

// Reads the page into a local axis first and writes the scale only when both texts were taken, so
// a refused value leaves the stored axis whole.
void TSettingsForm::AcceptFCSScreen()
{
    CScale& s = *m_settings->m_scale;
    // After a click the boxes already show the new state while the texts are still in the units of
    // the stored axis. ReadFcs therefore gets both the new boxes and this snapshot.
    const toolaccept::SFcsAxis stored{s.m_vlog, s.m_db, s.m_top, s.m_bot};
    toolaccept::SFcsAxis a;
    AnsiString error;
    if (!toolaccept::ReadFcs(ui::fromQ(FCSTopEdit->text()), ui::fromQ(FCSBotEdit->text()), FCSLogCheckBox->isChecked(),
                             FCSdBCheckBox->isChecked(), stored, *m_engineDoc, a, error)) {
        PageError(error);
        return;
    }
    // PushScale must run while the scale still holds the old axis, so it stands before the four
    // writes. An accept that changes nothing pushes nothing, yet still marks the document and
    // redraws.
    if (a.vlog != stored.vlog || a.db != stored.db || a.top != stored.top || a.bottom != stored.bottom)
        s.PushScale(0);
    s.m_vlog = a.vlog;
    s.m_db = a.db;
    s.m_top = a.top;
    s.m_bot = a.bottom;
    m_doc->Modified();
    m_doc->DrawFCS();
}

// ---- the FFT -----------------------------------------------------------------------

void TSettingsForm::CreateFFTScreen(QWidget* page, QGridLayout* grid, int& row)
{
    FFTLeftEdit = ui::NewNamed<QLineEdit>(page, "FFTLeftEdit");
    FFTRightEdit = ui::NewNamed<QLineEdit>(page, "FFTRightEdit");
    FFTHLogCheckBox = ui::NewNamed<QCheckBox>(page, "FFTHLogCheckBox", "Log");
    FFTTopEdit = ui::NewNamed<QLineEdit>(page, "FFTTopEdit");
    FFTBotEdit = ui::NewNamed<QLineEdit>(page, "FFTBotEdit");
    FFTVLogCheckBox = ui::NewNamed<QCheckBox>(page, "FFTVLogCheckBox", "Log");
    FFTdBCheckBox = ui::NewNamed<QCheckBox>(page, "FFTdBCheckBox", "dB");
    // Only suggestions for the phase ends: both boxes are made editable below, so 90 can be typed
    // as well.
    const QStringList degrees = {"720", "540", "360", "180", "0", "-180", "-360", "-540", "-720"};
    FFTPhaseTopComboBox = ui::NewList(page, "FFTPhaseTopComboBox", degrees);
    FFTPhaseBotComboBox = ui::NewList(page, "FFTPhaseBotComboBox", degrees);
    FFTPhaseComboBox = ui::NewList(page, "FFTPhaseComboBox", {"Off", "On", "Separate"});
    // Each axis in its group (the layouts take the fields over), its boxes
    // and its fit under its fields.
    const auto axisGroup = [&](const char* name, const char* caption, QWidget* first, QWidget* second,
                               const char* firstCaption, const char* secondCaption) {
        // Returns the group's layout so that the caller can fill row 2 under the two fields. Each
        // call takes one page row across both columns, so the three groups move the caller's row
        // on by three.
        auto* group = ui::NewNamed<QGroupBox>(page, name, caption);
        auto* g = new QGridLayout(group);
        g->setContentsMargins(6, 2, 6, 2);
        g->setVerticalSpacing(2);
        g->addWidget(new QLabel(QString::fromLatin1(firstCaption), group), 0, 0);
        g->addWidget(first, 0, 1);
        g->addWidget(new QLabel(QString::fromLatin1(secondCaption), group), 1, 0);
        g->addWidget(second, 1, 1);
        grid->addWidget(group, row++, 0, 1, 2);
        return g;
    };
    QGridLayout* hg = axisGroup("FFTHorGroupBox", " Horizontal  ", FFTLeftEdit, FFTRightEdit, "Left, Hz", "Right, Hz");
    hg->addWidget(FFTHLogCheckBox, 2, 0);
    // axisGroup hands back only the layout, so the group box, which has to be the button's parent,
    // is fetched through parentWidget.
    hg->addWidget(NewToolFitButton(hg->parentWidget(), settingspages::pgFFTScreen, taHor), 2, 1, Qt::AlignRight);
    QGridLayout* vg = axisGroup("FFTVertGroupBox", " Vertical  ", FFTTopEdit, FFTBotEdit, "Top", "Bottom");
    vg->addWidget(FFTVLogCheckBox, 2, 0);
    vg->addWidget(FFTdBCheckBox, 2, 1);
    vg->addWidget(NewToolFitButton(vg->parentWidget(), settingspages::pgFFTScreen, taVert), 2, 1, Qt::AlignRight);
    QGridLayout* pg =
        axisGroup("FFTPhaseGroupBox", " Phase :", FFTPhaseTopComboBox, FFTPhaseBotComboBox, "Top", "Bottom");
    pg->addWidget(FFTPhaseComboBox, 2, 1);
    for (QLineEdit* e : {FFTLeftEdit, FFTRightEdit, FFTTopEdit, FFTBotEdit})
        m_fields->Watch(e);
    for (QComboBox* c : {FFTPhaseTopComboBox, FFTPhaseBotComboBox}) {
        // Must come before Watch: a combo box has no line edit until it is editable, and Watch
        // ignores one without it.
        c->setEditable(true);
        m_fields->Watch(c);
    }
    // Captures only this, so the copies held by the connections stay valid after this function
    // returns.
    auto accept = [this] { ToolPageClick([this] { AcceptToolScreen(settingspages::pgFFTScreen); }); };
    for (QCheckBox* b : {FFTHLogCheckBox, FFTVLogCheckBox, FFTdBCheckBox})
        connect(b, &QCheckBox::clicked, this, accept);
    // activated comes from a choice by the user and not from setCurrentIndex or setCurrentText, so
    // UpdateFFTScreen can fill these boxes without applying the page.
    for (QComboBox* c : {FFTPhaseTopComboBox, FFTPhaseBotComboBox, FFTPhaseComboBox})
        connect(c, &QComboBox::activated, this, accept);
}

// Shows the stored axes, with both magnitudes passed through ShownMagnitude so that the text
// matches the units in which AcceptFFTScreen will have it read.
void TSettingsForm::UpdateFFTScreen()
{
    const screenaccept::SFreqAxes a = screenaccept::StoredFreqAxes(*m_settings->m_scale);
    FFTHLogCheckBox->setChecked(a.hlog);
    FFTVLogCheckBox->setChecked(a.vlog);
    FFTdBCheckBox->setEnabled(a.vlog);
    FFTdBCheckBox->setChecked(a.vlog && a.db);
    FFTLeftEdit->setText(ui::toQ(sprintf3(a.left, kAxisDigits)));
    FFTRightEdit->setText(ui::toQ(sprintf3(a.right, kAxisDigits)));
    FFTTopEdit->setText(ui::toQ(sprintf3(screenaccept::ShownMagnitude(a, a.top), kAxisDigits)));
    FFTBotEdit->setText(ui::toQ(sprintf3(screenaccept::ShownMagnitude(a, a.bottom), kAxisDigits)));
    // On an editable box this writes the text itself, so an end that is not among the listed
    // degrees is shown too.
    FFTPhaseTopComboBox->setCurrentText(ui::toQ(sprintf3(a.phaseTop, kPhaseDigits)));
    FFTPhaseBotComboBox->setCurrentText(ui::toQ(sprintf3(a.phaseBottom, kPhaseDigits)));
    // The list has three entries. A stored 5 shows as Separate and a stored -1 as Off, and the
    // next accept stores the index shown.
    FFTPhaseComboBox->setCurrentIndex(std::clamp(m_doc->m_fftPhase, 0, 2));
}

// Gathers texts and boxes, has them read against the stored axes, and writes only if all of them
// were taken.
void TSettingsForm::AcceptFFTScreen()
{
    screenaccept::SFreqTexts t;
    t.left = ui::fromQ(FFTLeftEdit->text());
    t.right = ui::fromQ(FFTRightEdit->text());
    t.top = ui::fromQ(FFTTopEdit->text());
    t.bottom = ui::fromQ(FFTBotEdit->text());
    t.phaseTop = ui::fromQ(FFTPhaseTopComboBox->currentText());
    t.phaseBottom = ui::fromQ(FFTPhaseBotComboBox->currentText());
    t.hlog = FFTHLogCheckBox->isChecked();
    t.vlog = FFTVLogCheckBox->isChecked();
    t.db = FFTdBCheckBox->isChecked();
    CScale& s = *m_settings->m_scale;
    const screenaccept::SFreqAxes stored = screenaccept::StoredFreqAxes(s);
    screenaccept::SFreqAxes a;
    AnsiString error;
    if (!screenaccept::ReadFreqAxes(t, stored, *m_engineDoc, a, error)) {
        PageError(error);
        return;
    }
    // Set after the error return, so a refused text also holds back a new phase mode. The mode is
    // not part of the compared axes, so changing it alone pushes no scale.
    m_doc->m_fftPhase = FFTPhaseComboBox->currentIndex();
    if (screenaccept::AxesDiffer(a, stored))
        s.PushScale(0);
    // Each log flag is written before the setter for the ends of its axis, the same order
    // AcceptFreqScreen keeps.
    s.m_hlog = a.hlog;
    s.SetFreqHor(a.left, a.right);
    s.m_vlog = a.vlog;
    s.m_db = a.db;
    s.SetFreqVert(a.top, a.bottom);
    s.SetFreqPhase(a.phaseTop, a.phaseBottom);
    m_doc->Modified();
    m_doc->DrawFFT();
}
