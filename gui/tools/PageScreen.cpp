// The settings panel's screen pages: the transient window's time range,
// display options and analog sections, and the AC window's axes.

#include "Settings.h"

#include "AW.h"
#include "Doc.h"
#include "FreqWin.h"
#include "Controls.h"
#include "Guard.h"
#include "GuiDoc.h"
#include "GuiTran.h"
#include "PageFields.h"
#include "QtText.h"
#include "Scale.h"
#include "ScreenAccept.h"
#include "SettingsPages.h"
#include "StoreLock.h"
#include "TranCurs.h"
#include "TranWin.h"
#include "Utils.h"
#include "WinSettings.h"
#include "globals.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QScrollArea>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Has the low sixteen bits set. The commands that add, remove or move a section ask IsSimRunning
// with it, while AcceptTranScreen asks with 4 alone.
constexpr int kScreenAnyRun = 0xFFFF;
// AWPlus refuses once this many panes exist: with seven it adds the eighth, with eight its button
// is disabled.
constexpr int kMaxSectionPanes = 8;

// Creates a line edit and has it watched at once. The fields object is used unchecked, so it must
// exist before CreateScreenPages runs.
QLineEdit* NewScreenField(QWidget* parent, const char* name, ui::CPageFields* fields)
{
    auto* e = ui::NewNamed<QLineEdit>(parent, name);
    fields->Watch(e);
    return e;
}

QCheckBox* NewScreenBox(QWidget* parent, const char* name, const char* text)
{
    return ui::NewNamed<QCheckBox>(parent, name, text);
}

}  // namespace

// Builds both pages and their connections, but fills in no values; that is left to
// UpdateTranScreen and UpdateFreqScreen. Both tab sheets must already exist.
void TSettingsForm::CreateScreenPages()
{
    QWidget* page = TranScreenTabSheet;
    StartEdit = NewScreenField(page, "StartEdit", m_fields);
    ScreenEdit = NewScreenField(page, "ScreenEdit", m_fields);
    TranHorBtn = ui::NewToolButton(page, "TranHorBtn", QStyle::SP_TitleBarMaxButton, "Fit the screen");
    TranNumbersCheckBox = NewScreenBox(page, "TranNumbersCheckBox", "Numbers");
    TranLegendCheckBox = NewScreenBox(page, "TranLegendCheckBox", "Legend");
    TranAnnotationsCheckBox = NewScreenBox(page, "TranAnnotationsCheckBox", "Annotations");
    TranVertGridCheckBox = NewScreenBox(page, "TranVertGridCheckBox", "Vertical gridlines");
    TranVertGridFixedCheckBox = NewScreenBox(page, "TranVertGridFixedCheckBox", "Fixed vert. gridlines");
    TranHorGridCheckBox = NewScreenBox(page, "TranHorGridCheckBox", "Horizontal gridlines");
    TranClipSeparatedCheckBox = NewScreenBox(page, "TranClipSeparatedCheckBox", "Clip separated traces");
    TranGridSeparatedCheckBox = NewScreenBox(page, "TranGridSeparatedCheckBox", "Show hor. grid for separated traces");
    TranDigitalLabelsCheckBox = NewScreenBox(page, "TranDigitalLabelsCheckBox", "Labels");
    TranSelectionCheckBox = NewScreenBox(page, "TranSelectionCheckBox", "Selection");
    TranAWListBox = ui::NewNamed<QListWidget>(page, "TranAWListBox");
    TranAWListBox->setSelectionMode(QAbstractItemView::SingleSelection);
    TranAWListBox->setMaximumHeight(90);
    TranAWToolBar = ui::NewToolBar(page, "TranAWToolBar", Qt::Horizontal, true);
    auto awButton = [this](const char* name, QStyle::StandardPixmap icon, const char* hint, std::function<void()> run) {
        QToolButton* b = ui::NewToolButton(TranAWToolBar, name, icon, hint);
        // The command is copied into the slot because awButton's parameter ends with the call. The
        // buttons are refreshed after each click, whether the command ran or was refused.
        connect(b, &QToolButton::clicked, this, [this, run] {
            ui::Guard(run);
            UpdateAWButtons();
        });
        TranAWToolBar->addWidget(b);
        return b;
    };
    TranAWPlusBtn = awButton("TranAWPlusBtn", QStyle::SP_FileDialogNewFolder, "Add analog section", [this] { AWPlus(true); });
    TranAWMinusBtn =
        awButton("TranAWMinusBtn", QStyle::SP_DialogDiscardButton, "Remove analog section", [this] { AWMinus(true); });
    TranAWUpBtn = awButton("TranAWUpBtn", QStyle::SP_ArrowUp, "Move analog section up", [this] { AWMove(true, -1); });
    TranAWDownBtn =
        awButton("TranAWDownBtn", QStyle::SP_ArrowDown, "Move analog section down", [this] { AWMove(true, 1); });
    TranAWMaxBtn =
        awButton("TranAWMaxBtn", QStyle::SP_TitleBarMaxButton, "Maximize analog section", [this] { AWMax(true, nullptr); });
    TranAWSeparateBtn = awButton("TranAWSeparateBtn", QStyle::SP_TitleBarShadeButton, "Separate traces",
                                 [this] { AWSeparate(true, nullptr); });
    // Qt flips a checkable button by itself on a click. UpdateAWButtons then sets it from the
    // document, so a refused command does not leave it pressed.
    TranAWMaxBtn->setCheckable(true);
    TranAWSeparateBtn->setCheckable(true);
    auto* grid = new QGridLayout(page);
    grid->addWidget(new QLabel(QStringLiteral("Start, s"), page), 0, 0);
    grid->addWidget(StartEdit, 0, 1);
    grid->addWidget(TranHorBtn, 0, 2, 2, 1);
    grid->addWidget(new QLabel(QStringLiteral("Screen, s"), page), 1, 0);
    grid->addWidget(ScreenEdit, 1, 1);
    int row = 2;
    // The ten boxes take rows 2 to 11 and leave row at 12, so the list goes to 12, the toolbar to
    // 13 and the stretch to 14.
    for (QCheckBox* b : {TranNumbersCheckBox, TranLegendCheckBox, TranAnnotationsCheckBox, TranVertGridCheckBox,
                         TranVertGridFixedCheckBox, TranHorGridCheckBox, TranClipSeparatedCheckBox,
                         TranGridSeparatedCheckBox, TranDigitalLabelsCheckBox, TranSelectionCheckBox})
        grid->addWidget(b, row++, 0, 1, 3);
    grid->addWidget(TranAWListBox, row, 0, 1, 3);
    grid->addWidget(TranAWToolBar, row + 1, 0, 1, 3);
    grid->setRowStretch(row + 2, 1);
    // Has to follow the creation of all the boxes, and to come before page is pointed at the AC
    // panel, so that just the transient boxes get this accept.
    for (QCheckBox* b : page->findChildren<QCheckBox*>())
        connect(b, &QCheckBox::clicked, this, [this] {
            if (m_updating)
                return;
            ui::Guard([this] {
                // Held through the whole accept. AcceptTranScreen calls UpdateTranScreen, which
                // takes the lock on m_tran again, so nested locking by one thread has to keep
                // working.
                const CStoreLock lock(m_tran);
                AcceptTranScreen();
            });
        });
    connect(TranHorBtn, &QToolButton::clicked, this, [this] {
        ui::Guard([this] {
            if (m_doc && m_doc->m_tranWin)
                m_doc->m_tranWin->HorFitScreen();
        });
    });
    // itemClicked comes from the mouse only, so the setCurrentRow calls in the update methods do
    // not lead back to TranAWListBoxClick.
    connect(TranAWListBox, &QListWidget::itemClicked, this, [this] { ui::Guard([this] { TranAWListBoxClick(); }); });

    // The AC window's page: it scrolls rather than squeeze its fields.
    auto* scroll = ui::NewNamed<QScrollArea>(FreqScreenTabSheet, "FreqScreenScrollBox");
    scroll->setFrameShape(QFrame::NoFrame);
    // The panel follows the width of the scroll area, which is why the horizontal bar can be off;
    // only the height scrolls.
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // From here on page means the AC panel, so the search for check boxes below does not reach the
    // transient page.
    page = ui::NewNamed<QWidget>(scroll, "FreqScreenPanel");
    scroll->setWidget(page);
    auto* sheetRows = new QVBoxLayout(FreqScreenTabSheet);
    sheetRows->setContentsMargins(0, 0, 0, 0);
    sheetRows->addWidget(scroll);
    auto* hor = ui::NewNamed<QGroupBox>(page, "FreqHorGroupBox", " Horizontal ");
    FreqLeftEdit = NewScreenField(hor, "FreqLeftEdit", m_fields);
    FreqRightEdit = NewScreenField(hor, "FreqRightEdit", m_fields);
    FreqHorLogCheckBox = NewScreenBox(hor, "FreqHorLogCheckBox", "Log ");
    auto* hg = new QGridLayout(hor);
    hg->addWidget(new QLabel(QStringLiteral("Left, Hz"), hor), 0, 0);
    hg->addWidget(FreqLeftEdit, 0, 1);
    hg->addWidget(new QLabel(QStringLiteral("Right, Hz"), hor), 1, 0);
    hg->addWidget(FreqRightEdit, 1, 1);
    hg->addWidget(FreqHorLogCheckBox, 2, 0);
    FreqHorBtn = ui::NewToolButton(hor, "FreqHorBtn", QStyle::SP_TitleBarMaxButton, "Fit the screen");
    hg->addWidget(FreqHorBtn, 2, 1, Qt::AlignRight);
    auto* vert = ui::NewNamed<QGroupBox>(page, "FreqVertGroupBox", " Vertical ");
    FreqTopEdit = NewScreenField(vert, "FreqTopEdit", m_fields);
    FreqBotEdit = NewScreenField(vert, "FreqBotEdit", m_fields);
    FreqVertLogCheckBox = NewScreenBox(vert, "FreqVertLogCheckBox", "Log");
    FreqVertdBCheckBox = NewScreenBox(vert, "FreqVertdBCheckBox", "dB");
    auto* vg = new QGridLayout(vert);
    vg->addWidget(new QLabel(QStringLiteral("Top"), vert), 0, 0);
    vg->addWidget(FreqTopEdit, 0, 1);
    vg->addWidget(new QLabel(QStringLiteral("Bottom"), vert), 1, 0);
    vg->addWidget(FreqBotEdit, 1, 1);
    vg->addWidget(FreqVertLogCheckBox, 2, 0);
    vg->addWidget(FreqVertdBCheckBox, 2, 1);
    FreqVertBtn = ui::NewToolButton(vert, "FreqVertBtn", QStyle::SP_TitleBarMaxButton, "Fit the screen");
    vg->addWidget(FreqVertBtn, 2, 1, Qt::AlignRight);
    auto* phase = ui::NewNamed<QGroupBox>(page, "FreqPhaseGroupBox", " Phase :");
    const QStringList degrees = {"720", "540", "360", "180", "0", "-180", "-360", "-540", "-720"};
    FreqPhaseTopComboBox = ui::NewList(phase, "FreqPhaseTopComboBox", degrees);
    FreqPhaseBotComboBox = ui::NewList(phase, "FreqPhaseBotComboBox", degrees);
    // Both boxes become editable before they are watched, as Watch skips a combo box that has no
    // line edit.
    for (QComboBox* c : {FreqPhaseTopComboBox, FreqPhaseBotComboBox}) {
        c->setEditable(true);
        m_fields->Watch(c);
    }
    FreqPhaseComboBox = ui::NewList(phase, "FreqPhaseComboBox", {"Off", "On", "Separate"});
    auto* pg = new QGridLayout(phase);
    pg->addWidget(FreqPhaseComboBox, 0, 0);
    FreqPhaseVertBtn = ui::NewToolButton(phase, "FreqPhaseVertBtn", QStyle::SP_TitleBarMaxButton, "Fit the screen");
    pg->addWidget(FreqPhaseVertBtn, 0, 1, Qt::AlignRight);
    pg->addWidget(new QLabel(QStringLiteral("Top"), phase), 1, 0);
    pg->addWidget(FreqPhaseTopComboBox, 1, 1);
    pg->addWidget(new QLabel(QStringLiteral("Bottom"), phase), 2, 0);
    pg->addWidget(FreqPhaseBotComboBox, 2, 1);
    FreqNumbersCheckBox = NewScreenBox(page, "FreqNumbersCheckBox", "Numbers");
    FreqLegendCheckBox = NewScreenBox(page, "FreqLegendCheckBox", "Legend");
    FreqAnnotationsCheckBox = NewScreenBox(page, "FreqAnnotationsCheckBox", "Annotations");
    FreqVertGridCheckBox = NewScreenBox(page, "FreqVertGridCheckBox", "Vertical gridlines");
    FreqHorGridCheckBox = NewScreenBox(page, "FreqHorGridCheckBox", "Horizontal gridlines");
    auto* fl = new QVBoxLayout(page);
    fl->setSpacing(4);
    fl->addWidget(hor);
    fl->addWidget(vert);
    fl->addWidget(phase);
    auto* boxes = new QGridLayout;
    boxes->addWidget(FreqNumbersCheckBox, 0, 0);
    boxes->addWidget(FreqLegendCheckBox, 0, 1);
    boxes->addWidget(FreqAnnotationsCheckBox, 1, 0);
    boxes->addWidget(FreqVertGridCheckBox, 2, 0, 1, 2);
    boxes->addWidget(FreqHorGridCheckBox, 3, 0, 1, 2);
    fl->addLayout(boxes);
    fl->addStretch(1);
    for (QGridLayout* g : {hg, vg, pg}) {
        g->setContentsMargins(6, 2, 6, 2);
        g->setVerticalSpacing(2);
    }
    // Shared by the check boxes and the two phase ends. It captures only this, so each connection
    // can keep its own copy.
    auto freqAccept = [this] {
        if (m_updating)
            return;
        ui::Guard([this] {
            const CStoreLock lock(m_tran);
            AcceptFreqScreen();
        });
    };
    // findChildren searches recursively, so it also finds the Log and dB boxes that sit inside the
    // group boxes.
    for (QCheckBox* b : page->findChildren<QCheckBox*>())
        connect(b, &QCheckBox::clicked, this, freqAccept);
    // The fit buttons fit the AC window's own axes.
    const struct {
        QToolButton* button;
        void (TFreqWinForm::*fit)();
    } fits[] = {{FreqHorBtn, &TFreqWinForm::HorFitScreen},
                {FreqVertBtn, &TFreqWinForm::VertFitScreen},
                {FreqPhaseVertBtn, &TFreqWinForm::VertPhaseFitScreen}};
    // The member pointer is copied into each slot, because the fits array ends with this function.
    for (const auto& f : fits)
        connect(f.button, &QToolButton::clicked, this, [this, fit = f.fit] {
            ui::Guard([&] {
                if (m_doc && m_doc->m_freqWin)
                    (m_doc->m_freqWin->*fit)();
            });
        });
    connect(FreqPhaseTopComboBox, &QComboBox::activated, this, freqAccept);
    connect(FreqPhaseBotComboBox, &QComboBox::activated, this, freqAccept);
    // The phase mode has its own slot because it also calls InitTable, which the phase ends do not
    // need. The call follows the accept under the same lock, so the table is set up with the new
    // mode already stored.
    connect(FreqPhaseComboBox, &QComboBox::activated, this, [this] {
        if (m_updating)
            return;
        ui::Guard([this] {
            const CStoreLock lock(m_tran);
            AcceptFreqScreen();
            if (m_guiTran)
                m_guiTran->InitTable();
        });
    });
}

// ---- the transient window's page ----------------------------------------------------

void TSettingsForm::UpdateTranHor()
{
    // Refreshes just the two time fields, without touching the boxes or rebuilding the section
    // list as UpdateTranScreen does. The lock is taken before the scale is read.
    const CStoreLock lock(m_tran);
    if (!PageRefresh("UpdateTranHor", settingspages::pgTranScreen))
        return;
    // The former value is put back rather than false, so a refresh running inside another one does
    // not clear the flag too early.
    const bool wasUpdating = m_updating;
    m_updating = true;
    StartEdit->setText(ui::toQ(sprintf3(m_scale->m_start, 10)));
    ScreenEdit->setText(ui::toQ(sprintf3(m_scale->m_screen, 10)));
    m_updating = wasUpdating;
    PageFilled();
}

// Fills the whole page from the settings, the document and the scale, then rebuilds the section
// list. The list is emptied and selected anew under m_updating, so handlers that check the flag
// stay quiet meanwhile.
void TSettingsForm::UpdateTranScreen()
{
    const CStoreLock lock(m_tran);
    if (!PageRefresh("UpdateTranScreen", settingspages::pgTranScreen))
        return;
    const bool wasUpdating = m_updating;
    m_updating = true;
    const CWinSettings* w = m_settings;
    TranNumbersCheckBox->setChecked(w->m_numbers);
    TranLegendCheckBox->setChecked(w->m_legend);
    TranAnnotationsCheckBox->setChecked(w->m_annotations);
    TranVertGridCheckBox->setChecked(w->m_vertGrid);
    TranVertGridFixedCheckBox->setChecked(w->m_vertGridFixed);
    // Fixed gridlines depend on the vertical grid. The box is only disabled and keeps its check,
    // so the setting survives while the grid is off.
    TranVertGridFixedCheckBox->setEnabled(w->m_vertGrid);
    TranHorGridCheckBox->setChecked(w->m_horGrid);
    TranClipSeparatedCheckBox->setChecked(w->m_clipSeparated);
    TranGridSeparatedCheckBox->setChecked(w->m_gridSeparated);
    TranDigitalLabelsCheckBox->setChecked(m_doc->m_labelsShow);
    TranSelectionCheckBox->setChecked(m_doc->m_tranSelection);
    StartEdit->setText(ui::toQ(sprintf3(m_scale->m_start, 10)));
    ScreenEdit->setText(ui::toQ(sprintf3(m_scale->m_screen, 10)));
    TranAWListBox->clear();
    // These two rows always come first, so analog pane i sits on row i + 2. The 2 in the section
    // commands and in TranAWListBoxClick rests on this order.
    TranAWListBox->addItem(QStringLiteral("Preview"));
    TranAWListBox->addItem(QStringLiteral("Digital"));
    const int panes = m_doc->GetAWSize();
    for (int i = 0; i < panes; ++i)
        TranAWListBox->addItem(panes > 1 ? QStringLiteral("Analog %1").arg(i + 1) : QStringLiteral("Analog "));
    // m_settingsAW is -2 for Preview, -1 for Digital and from 0 up for the panes. With two panes
    // the list has four rows, so a stale 5 would give row 7 and is held at 3.
    const int row = std::clamp(m_doc->m_settingsAW + 2, 0, TranAWListBox->count() - 1);
    TranAWListBox->setCurrentRow(row);
    m_updating = wasUpdating;
    // Comes after the row is selected, because the section commands decide by the current row
    // whether they are allowed.
    UpdateAWButtons();
    PageFilled();
}

// Follows a change of the active section without refilling the page, so text typed into the time
// fields is left as it is.
void TSettingsForm::UpdateAWList()
{
    m_calls.Record("UpdateAWList");
    if (!Bound() || ShownPage() != settingspages::pgTranScreen)
        return;
    const int row = m_doc->m_settingsAW + 2;
    // A row past the end means the list does not hold that pane yet. It is left alone here, while
    // UpdateTranScreen rebuilds the list.
    if (TranAWListBox->currentRow() == row || row >= TranAWListBox->count())
        return;
    const bool wasUpdating = m_updating;
    m_updating = true;
    TranAWListBox->setCurrentRow(row);
    m_updating = wasUpdating;
    SetTraceCheckList();
    UpdateAWButtons();
}

// Stores the display boxes first and the time range after them, so a refused time text does not
// hold back a box that was clicked.
void TSettingsForm::AcceptTranScreen()
{
    m_calls.Record("AcceptTranScreen");
    // The page's boxes belong to settings of kind 1; with another kind bound they would overwrite
    // flags that this page does not show. AcceptFreqScreen asks for kind 9 in the same way.
    if (!Bound() || m_updating || m_settings->m_kind != 1)
        return;
    CWinSettings* w = m_settings;
    w->m_numbers = TranNumbersCheckBox->isChecked();
    w->m_legend = TranLegendCheckBox->isChecked();
    w->m_annotations = TranAnnotationsCheckBox->isChecked();
    w->m_vertGrid = TranVertGridCheckBox->isChecked();
    w->m_vertGridFixed = TranVertGridFixedCheckBox->isChecked();
    w->m_horGrid = TranHorGridCheckBox->isChecked();
    w->m_clipSeparated = TranClipSeparatedCheckBox->isChecked();
    w->m_gridSeparated = TranGridSeparatedCheckBox->isChecked();
    m_doc->m_labelsShow = TranDigitalLabelsCheckBox->isChecked();
    m_doc->m_tranSelection = TranSelectionCheckBox->isChecked();
    // Stays -1 unless the time range really changes, and is handed to ScreenChanged at the end.
    int moved = -1;
    // A swept-sine or chirp run drives the time range itself.
    if (!m_doc->IsSimRunning(4)) {
        // ReadTranTime fills these locals, so the scale keeps its old range when either text is
        // refused.
        double start = 0, screen = 0;
        AnsiString error;
        if (!screenaccept::ReadTranTime(ui::fromQ(StartEdit->text()), ui::fromQ(ScreenEdit->text()), *m_engineDoc,
                                        start, screen, error)) {
            PageError(error);
        } else {
            if (start != m_scale->m_start || screen != m_scale->m_screen) {
                // Pushed before the two writes, while the scale still holds the old range.
                m_scale->PushScale(0);
                m_scale->m_start = start;
                m_scale->m_screen = screen;
                moved = 1;
            }
        }
    }
    m_doc->Modified();
    UpdateTranScreen();
    m_guiTran->DrawTran(true);
    m_guiTran->ScreenChanged(moved);
}

// With doIt false it only answers whether a section could be added, which is how UpdateAWButtons
// sets the button. With true it checks the same conditions again and then acts. The other section
// commands work the same way.
bool TSettingsForm::AWPlus(bool doIt)
{
    if (!Bound() || IsScriptRunning() || m_doc->IsSimRunning(kScreenAnyRun) || m_doc->GetAWSize() >= kMaxSectionPanes)
        return false;
    if (!doIt)
        return true;
    {
        // The lock covers the change and the refill of the page, and its block ends before
        // DrawTran is called.
        const CStoreLock lock(m_tran);
        m_doc->AddAW(true);
        m_doc->Modified();
        UpdateTranScreen();
        SetTraceCheckList();
    }
    m_guiTran->DrawTran(true);
    return true;
}

// Keeps at least one analog pane: with a single pane, or with Preview or Digital selected (rows 0
// and 1), it refuses.
bool TSettingsForm::AWMinus(bool doIt)
{
    if (!Bound() || IsScriptRunning() || m_doc->IsSimRunning(kScreenAnyRun) || m_doc->GetAWSize() < 2 ||
        TranAWListBox->currentRow() < 2)
        return false;
    if (!doIt)
        return true;
    {
        const CStoreLock lock(m_tran);
        m_doc->RemoveActiveAW();
        m_doc->Modified();
        UpdateTranScreen();
        SetTraceCheckList();
    }
    m_guiTran->DrawTran(true);
    return true;
}

// Swaps the active section with a neighbour, where dir is -1 for up and 1 for down.
bool TSettingsForm::AWMove(bool doIt, int dir)
{
    if (!Bound() || IsScriptRunning() || m_doc->IsSimRunning(kScreenAnyRun))
        return false;
    const int row = TranAWListBox->currentRow();
    // Sections move only among the analog rows. With two panes the list has rows 0 to 3, so up
    // works from row 3 only and down from row 2 only.
    if ((dir < 0 && row < 3) || (dir > 0 && (row < 2 || row >= TranAWListBox->count() - 1)))
        return false;
    if (!doIt)
        return true;
    {
        const CStoreLock lock(m_tran);
        m_doc->SwapAW(dir);
        UpdateTranScreen();
        SetTraceCheckList();
    }
    m_guiTran->DrawTran(true);
    return true;
}

// Toggles the maximized state. Unlike adding, removing or moving a section, this is not refused
// while a simulation runs.
bool TSettingsForm::AWMax(bool doIt, bool* state)
{
    // Filled in before the checks, so the button shows the true state even when the command is not
    // allowed. A null pointer means the caller does not ask.
    if (state)
        *state = m_doc && m_doc->m_awMaximized;
    if (!Bound() || IsScriptRunning() || m_doc->GetAWSize() < 2 || TranAWListBox->currentRow() < 2)
        return false;
    if (!doIt)
        return true;
    {
        const CStoreLock lock(m_tran);
        m_doc->m_awMaximized = !m_doc->m_awMaximized;
        UpdateTranScreen();
        m_doc->Modified();
    }
    m_guiTran->DrawTran(true);
    return true;
}

// Toggles trace separation for the active pane only. It also works with a single pane, where AWMax
// refuses.
bool TSettingsForm::AWSeparate(bool doIt, bool* state)
{
    // Fetched ahead of the Bound check because the state is reported first, so a missing document
    // has to be handled here.
    CAW* pane = m_doc ? m_doc->GetActiveAW() : nullptr;
    if (state)
        *state = pane && pane->m_separated;
    if (!Bound() || IsScriptRunning() || !pane || TranAWListBox->currentRow() < 2)
        return false;
    if (!doIt)
        return true;
    {
        const CStoreLock lock(m_tran);
        pane->m_separated = !pane->m_separated;
        UpdateTranScreen();
        m_doc->Modified();
    }
    m_guiTran->DrawTran(true);
    return true;
}

// Asks each command with doIt false and does nothing itself. Both calls that take a state write it
// before their checks, so one variable can serve twice. setChecked emits no clicked, so no command
// is started from here.
void TSettingsForm::UpdateAWButtons()
{
    bool on = false;
    TranAWPlusBtn->setEnabled(AWPlus(false));
    TranAWMinusBtn->setEnabled(AWMinus(false));
    TranAWUpBtn->setEnabled(AWMove(false, -1));
    TranAWDownBtn->setEnabled(AWMove(false, 1));
    TranAWMaxBtn->setEnabled(AWMax(false, &on));
    TranAWMaxBtn->setChecked(on);
    TranAWSeparateBtn->setEnabled(AWSeparate(false, &on));
    TranAWSeparateBtn->setChecked(on);
}

void TSettingsForm::TranAWListBoxClick()
{
    if (!Bound() || m_updating)
        return;
    // The reverse of the row offset: row 0 gives -2 for Preview, row 1 gives -1 for Digital, and
    // row 2 gives pane 0.
    m_doc->SetActiveWin(TranAWListBox->currentRow() - 2);
    {
        const CStoreLock lock(m_tran);
        SetTraceCheckList();
    }
    if (m_doc->m_tranWin)
        m_doc->m_tranWin->DrawPlot(true);
    UpdateAWButtons();
}

// ---- the AC window's page -----------------------------------------------------------

void TSettingsForm::UpdateFreqScreen()
{
    // Held from before the scale is read until the fields are filled, so axes and settings are
    // shown from one state.
    const CStoreLock lock(m_tran);
    if (!PageRefresh("UpdateFreqScreen", settingspages::pgFreqScreen))
        return;
    const bool wasUpdating = m_updating;
    m_updating = true;
    const CWinSettings* w = m_settings;
    // One snapshot supplies the ends and the log and dB flags together, so ShownMagnitude converts
    // by the same flags that the boxes show.
    const screenaccept::SFreqAxes a = screenaccept::StoredFreqAxes(*m_scale);
    FreqNumbersCheckBox->setChecked(w->m_numbers);
    FreqLegendCheckBox->setChecked(w->m_legend);
    FreqAnnotationsCheckBox->setChecked(w->m_annotations);
    FreqVertGridCheckBox->setChecked(w->m_vertGrid);
    FreqHorGridCheckBox->setChecked(w->m_horGrid);
    FreqHorLogCheckBox->setChecked(a.hlog);
    FreqVertLogCheckBox->setChecked(a.vlog);
    // Without a log axis dB is shown off and cannot be clicked, even if the scale still has it
    // set.
    FreqVertdBCheckBox->setEnabled(a.vlog);
    FreqVertdBCheckBox->setChecked(a.vlog && a.db);
    FreqLeftEdit->setText(ui::toQ(sprintf3(a.left, 10)));
    FreqRightEdit->setText(ui::toQ(sprintf3(a.right, 10)));
    FreqTopEdit->setText(ui::toQ(sprintf3(screenaccept::ShownMagnitude(a, a.top), 10)));
    FreqBotEdit->setText(ui::toQ(sprintf3(screenaccept::ShownMagnitude(a, a.bottom), 10)));
    // Keeps the index inside the three list entries, so a stored 3 shows as Separate.
    FreqPhaseComboBox->setCurrentIndex(std::clamp(m_doc->m_freqPhase, 0, 2));
    FreqPhaseTopComboBox->setCurrentText(ui::toQ(sprintf3(a.phaseTop, 10)));
    FreqPhaseBotComboBox->setCurrentText(ui::toQ(sprintf3(a.phaseBottom, 10)));
    m_updating = wasUpdating;
    PageFilled();
}

// Takes the axis fields all together or not at all. Either way it ends by refilling the page,
// redrawing and reporting to ScreenChanged.
void TSettingsForm::AcceptFreqScreen()
{
    m_calls.Record("AcceptFreqScreen");
    if (!Bound() || m_updating || m_settings->m_kind != 9)
        return;
    CWinSettings* w = m_settings;
    w->m_legend = FreqLegendCheckBox->isChecked();
    w->m_annotations = FreqAnnotationsCheckBox->isChecked();
    w->m_numbers = FreqNumbersCheckBox->isChecked();
    w->m_horGrid = FreqHorGridCheckBox->isChecked();
    w->m_vertGrid = FreqVertGridCheckBox->isChecked();
    screenaccept::SFreqTexts t;
    t.left = ui::fromQ(FreqLeftEdit->text());
    t.right = ui::fromQ(FreqRightEdit->text());
    t.top = ui::fromQ(FreqTopEdit->text());
    t.bottom = ui::fromQ(FreqBotEdit->text());
    t.phaseTop = ui::fromQ(FreqPhaseTopComboBox->currentText());
    t.phaseBottom = ui::fromQ(FreqPhaseBotComboBox->currentText());
    t.hlog = FreqHorLogCheckBox->isChecked();
    t.vlog = FreqVertLogCheckBox->isChecked();
    t.db = FreqVertdBCheckBox->isChecked();
    // Taken before anything is written to the scale: it tells ReadFreqAxes in which units the
    // texts were shown, and it is what the new axes are compared with.
    const screenaccept::SFreqAxes stored = screenaccept::StoredFreqAxes(*m_scale);
    screenaccept::SFreqAxes a;
    AnsiString error;
    int moved = -1;
    if (!screenaccept::ReadFreqAxes(t, stored, *m_engineDoc, a, error)) {
        PageError(error);
    } else {
        m_doc->m_freqPhase = FreqPhaseComboBox->currentIndex();
        if (screenaccept::AxesDiffer(a, stored)) {
            // Any changed axis pushes the scale, but only a horizontal change counts as moved. A
            // new Top alone is pushed and still reports -1.
            m_scale->PushScale(0);
            if (screenaccept::HorDiffers(a, stored))
                moved = 1;
        }
        // Each flag goes in before the ends of its axis, and all three setters run even when
        // nothing differs.
        m_scale->m_hlog = a.hlog;
        m_scale->SetFreqHor(a.left, a.right);
        m_scale->m_vlog = a.vlog;
        m_scale->m_db = a.db;
        m_scale->SetFreqVert(a.top, a.bottom);
        m_scale->SetFreqPhase(a.phaseTop, a.phaseBottom);
        m_doc->Modified();
        m_guiTran->RedrawTable();
        // Read back from the scale instead of using a, so the cursors are placed against the axes
        // as the setters left them.
        const screenaccept::SFreqAxes now = screenaccept::StoredFreqAxes(*m_scale);
        // PlaceFreqCursors works on these copies. The real cursors are written, and UpdateCursors
        // is called, only when it answers true.
        double c1 = m_guiTran->m_cursor1->m_pos, c2 = m_guiTran->m_cursor2->m_pos;
        if (screenaccept::PlaceFreqCursors(now, c1, c2)) {
            m_guiTran->m_cursor1->m_pos = c1;
            m_guiTran->m_cursor2->m_pos = c2;
            UpdateCursors();
        }
    }
    // Called after a refused text as well, and still under the caller's lock, which
    // UpdateFreqScreen takes a second time.
    UpdateFreqScreen();
    m_guiTran->DrawTran(true);
    m_guiTran->ScreenChanged(moved);
}
