// The settings panel's AC analysis page: the AC source, the frequencies as
// an interval or a list, and the method with its options.

#include "Settings.h"

#include "ACAccept.h"
#include "Cmp.h"
#include "Cmps.h"
#include "CirView.h"
#include "DocViews.h"
#include "Doc.h"
#include "ElemSet.h"
#include "FreqList.h"
#include "FreqListCore.h"
#include "Controls.h"
#include "Guard.h"
#include "GuiDoc.h"
#include "PageFields.h"
#include "QtText.h"
#include "SettingsPages.h"
#include "StoreLock.h"
#include "globals.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Creates a named edit and hands it to the field watcher in one step, so that an edit built
// through here cannot be left unwatched. FreqPointsComboBox is a combo box and has to be watched
// separately.
QLineEdit* NewACField(QWidget* parent, const char* name, ui::CPageFields* fields)
{
    auto* e = ui::NewNamed<QLineEdit>(parent, name);
    fields->Watch(e);
    return e;
}

// Gives one entry per line of the memo. Blank lines inside the text and after a final line break
// are kept as empty entries, so the code that takes the lines has to cope with them: "1k", a blank
// line and "10k" give three entries.
acaccept::Lines FreqMemoLines(const QPlainTextEdit* memo)
{
    acaccept::Lines lines;
    const QString text = memo->toPlainText();
    // Splitting an empty string would still give one empty entry. Returning early makes an empty
    // memo an empty list, which UpdateFreqList tests for.
    if (text.isEmpty())
        return lines;
    for (const QString& l : text.split(QLatin1Char('\n')))
        lines.push_back(ui::fromQ(l));
    return lines;
}

// Replaces the whole text, so the user's caret position is lost; the caret is put at the start so
// that a long list shows its first frequencies.
void SetFreqMemoLines(QPlainTextEdit* memo, const acaccept::Lines& lines)
{
    QStringList q;
    for (const AnsiString& l : lines)
        q << ui::toQ(l);
    memo->setPlainText(q.join(QLatin1Char('\n')));
    // textCursor() returns a copy. Moving it changes nothing on screen until setTextCursor hands
    // it back.
    QTextCursor c = memo->textCursor();
    c.setPosition(0);
    memo->setTextCursor(c);
}

// The schematic and the components window show which component is the
// source.
void ShowACSource(CGuiDoc* doc)
{
    DocViews().ElemUpdate();
    DocViews().ElemUpdateCmpList();
    // The document may have no schematic view; the component windows are updated all the same.
    if (CCirView* cir = doc->CirView())
        cir->DrawCir();
}

}  // namespace

// Builds the widgets first and connects them last, so that filling the lists does not set off an
// accept. FreqTabSheet and m_fields must exist already, since both are used straight away. The
// values come later, from UpdateFreq and UpdateACSource.
void TSettingsForm::CreateACPage()
{
    QWidget* page = FreqTabSheet;
    FreqSourceComboBox = ui::NewNamed<QComboBox>(page, "FreqSourceComboBox");
    FreqSourceComboBox->setMaxVisibleItems(12);
    auto* freqGroup = ui::NewNamed<QGroupBox>(page, "FreqGroupBox", " Frequency :");
    FreqIntervalComboBox = ui::NewList(freqGroup, "FreqIntervalComboBox", {"Interval", "List"});
    FreqIntervalPanel = ui::NewNamed<QWidget>(freqGroup, "FreqIntervalPanel");
    FreqFromEdit = NewACField(FreqIntervalPanel, "FreqFromEdit", m_fields);
    FreqToEdit = NewACField(FreqIntervalPanel, "FreqToEdit", m_fields);
    // The entries are only presets. The box is editable and AcceptFreq reads its text, not its
    // index, so a typed 750 takes the same path as a picked 500.
    FreqPointsComboBox = ui::NewList(FreqIntervalPanel, "FreqPointsComboBox", {"100", "200", "500", "1000", "3000"});
    FreqPointsComboBox->setEditable(true);
    m_fields->Watch(FreqPointsComboBox);
    FreqScaleComboBox = ui::NewList(FreqIntervalPanel, "FreqScaleComboBox", {"Log", "Lin"});
    auto* ig = new QGridLayout(FreqIntervalPanel);
    ig->setContentsMargins(0, 0, 0, 0);
    ig->addWidget(new QLabel(QStringLiteral("From, Hz"), FreqIntervalPanel), 0, 0);
    ig->addWidget(FreqFromEdit, 0, 1);
    ig->addWidget(new QLabel(QStringLiteral("To, Hz"), FreqIntervalPanel), 1, 0);
    ig->addWidget(FreqToEdit, 1, 1);
    ig->addWidget(new QLabel(QStringLiteral("Points"), FreqIntervalPanel), 2, 0);
    ig->addWidget(FreqPointsComboBox, 2, 1);
    ig->addWidget(new QLabel(QStringLiteral("Scale"), FreqIntervalPanel), 3, 0);
    ig->addWidget(FreqScaleComboBox, 3, 1);
    FreqListPanel = ui::NewNamed<QWidget>(freqGroup, "FreqListPanel");
    FreqListMemo = ui::NewNamed<QPlainTextEdit>(FreqListPanel, "FreqListMemo");
    FreqListCheckBtn = ui::NewToolButton(FreqListPanel, "FreqListCheckBtn", QStyle::SP_BrowserReload, "Sort and Refresh");
    FreqListEditBtn =
        ui::NewToolButton(FreqListPanel, "FreqListEditBtn", QStyle::SP_FileDialogDetailedView, "Edit frequency list");
    auto* lg = new QGridLayout(FreqListPanel);
    lg->setContentsMargins(0, 0, 0, 0);
    // The memo spans three rows while the buttons take rows 0 and 1, which keeps them together at
    // the top beside it.
    lg->addWidget(FreqListMemo, 0, 0, 3, 1);
    lg->addWidget(FreqListCheckBtn, 0, 1);
    lg->addWidget(FreqListEditBtn, 1, 1);
    auto* fg = new QVBoxLayout(freqGroup);
    fg->addWidget(FreqIntervalComboBox);
    fg->addWidget(FreqIntervalPanel);
    fg->addWidget(FreqListPanel);

    auto* methodGroup = ui::NewNamed<QGroupBox>(page, "FreqMethodGroupBox", " Method :");
    // An entry's position is its method number: AcceptFreq passes the index on, and UpdateFreq
    // matches alg values 0, 1 and 2 to it. Reordering the entries would make stored documents show
    // the wrong method, and the three panels below follow the same numbering.
    FreqMethodComboBox = ui::NewList(methodGroup, "FreqMethodComboBox",
                                     {"Linearize schematic", "Sweep AC source", "Chirp AC source"});
    FreqLinearizePanel = ui::NewNamed<QWidget>(methodGroup, "FreqLinearizePanel");
    FreqDCOPCheckBox = ui::NewNamed<QCheckBox>(FreqLinearizePanel, "FreqDCOPCheckBox", "Calculate DC operating point");
    (new QVBoxLayout(FreqLinearizePanel))->addWidget(FreqDCOPCheckBox);
    FreqLinearizePanel->layout()->setContentsMargins(0, 0, 0, 0);
    FreqSweepACPanel = ui::NewNamed<QWidget>(methodGroup, "FreqSweepACPanel");
    FreqACAmplEdit = NewACField(FreqSweepACPanel, "FreqACAmplEdit", m_fields);
    FreqErrorEdit = NewACField(FreqSweepACPanel, "FreqErrorEdit", m_fields);
    FreqTStartEdit = NewACField(FreqSweepACPanel, "FreqTStartEdit", m_fields);
    FreqShowTranCheckBox = ui::NewNamed<QCheckBox>(FreqSweepACPanel, "FreqShowTranCheckBox", "Show transient");
    FreqHighLowCheckBox =
        ui::NewNamed<QCheckBox>(FreqSweepACPanel, "FreqHighLowCheckBox", "Sweep frequency from high to low");
    auto* sg = new QGridLayout(FreqSweepACPanel);
    sg->setContentsMargins(0, 0, 0, 0);
    sg->addWidget(new QLabel(QStringLiteral("AC amplitude ( f )"), FreqSweepACPanel), 0, 0);
    sg->addWidget(FreqACAmplEdit, 0, 1);
    sg->addWidget(new QLabel(QStringLiteral("Error, %"), FreqSweepACPanel), 1, 0);
    sg->addWidget(FreqErrorEdit, 1, 1);
    sg->addWidget(new QLabel(QStringLiteral("t start, s"), FreqSweepACPanel), 2, 0);
    sg->addWidget(FreqTStartEdit, 2, 1);
    sg->addWidget(FreqShowTranCheckBox, 3, 0, 1, 2);
    sg->addWidget(FreqHighLowCheckBox, 4, 0, 1, 2);
    FreqChirpACPanel = ui::NewNamed<QWidget>(methodGroup, "FreqChirpACPanel");
    FreqChirpACAmplEdit = NewACField(FreqChirpACPanel, "FreqChirpACAmplEdit", m_fields);
    FreqChirpMinEdit = NewACField(FreqChirpACPanel, "FreqChirpMinEdit", m_fields);
    auto* cg = new QGridLayout(FreqChirpACPanel);
    cg->setContentsMargins(0, 0, 0, 0);
    cg->addWidget(new QLabel(QStringLiteral("AC amplitude"), FreqChirpACPanel), 0, 0);
    cg->addWidget(FreqChirpACAmplEdit, 0, 1);
    cg->addWidget(new QLabel(QStringLiteral("Min number of periods"), FreqChirpACPanel), 1, 0);
    cg->addWidget(FreqChirpMinEdit, 1, 1);
    auto* mg = new QVBoxLayout(methodGroup);
    mg->addWidget(FreqMethodComboBox);
    mg->addWidget(FreqLinearizePanel);
    mg->addWidget(FreqSweepACPanel);
    mg->addWidget(FreqChirpACPanel);

    auto* layout = new QVBoxLayout(page);
    auto* sourceRow = new QHBoxLayout;
    sourceRow->addWidget(new QLabel(QStringLiteral("AC source"), page));
    sourceRow->addWidget(FreqSourceComboBox, 1);
    layout->addLayout(sourceRow);
    layout->addWidget(freqGroup);
    layout->addWidget(methodGroup);
    layout->addStretch(1);

    // Shared by the combo and check boxes. The m_updating test keeps a refresh from coming back as
    // a user's change. AcceptFreq ends in UpdateFreq, which takes the store lock again, so the
    // lock has to allow nesting.
    auto accept = [this] {
        if (m_updating)
            return;
        ui::Guard([this] {
            const CStoreLock lock(m_tran);
            AcceptFreq();
        });
    };
    // currentIndexChanged is also emitted when code sets the index, as UpdateFreq does, so these
    // three boxes depend on the m_updating test in accept.
    for (QComboBox* c : {FreqIntervalComboBox, FreqScaleComboBox, FreqMethodComboBox})
        connect(c, &QComboBox::currentIndexChanged, this, accept);
    // activated and clicked come only from the user, not from setCurrentText or setChecked, so a
    // refresh does not reach accept through these.
    connect(FreqPointsComboBox, &QComboBox::activated, this, accept);
    for (QCheckBox* b : {FreqDCOPCheckBox, FreqShowTranCheckBox, FreqHighLowCheckBox})
        connect(b, &QCheckBox::clicked, this, accept);
    // The source has its own handler because it is stored apart from the other AC settings. With
    // activated, the refill in UpdateACSource does not count as choosing a source.
    connect(FreqSourceComboBox, &QComboBox::activated, this,
            [this](int index) { ui::Guard([&] { FreqSourceComboBoxSelect(index); }); });
    connect(FreqListCheckBtn, &QToolButton::clicked, this, [this] { ui::Guard([this] { UpdateFreqList(); }); });
    connect(FreqListEditBtn, &QToolButton::clicked, this, [this] { ui::Guard([this] { FreqListEditBtnClick(); }); });
}

// Copies the document's AC settings into the widgets and shows the panels that fit the frequency
// type and the method. It does nothing when PageRefresh declines. AcceptFreq is the way back.
void TSettingsForm::UpdateFreq()
{
    const CStoreLock lock(m_tran);
    if (!PageRefresh("UpdateFreq", settingspages::pgFreq))
        return;
    // The old value is put back at the end instead of false, so that a caller that is itself
    // updating stays protected after this returns.
    const bool wasUpdating = m_updating;
    m_updating = true;
    const CDoc* d = m_engineDoc;
    FreqIntervalComboBox->setCurrentIndex(d->type == 0 ? 0 : 1);
    FreqIntervalPanel->setVisible(d->type == 0);
    FreqListPanel->setVisible(d->type != 0);
    // The list and the interval fields are filled even while their panel is hidden, because
    // AcceptFreq reads every field whichever type is chosen.
    SetFreqMemoLines(FreqListMemo, freqlist::ListLines(d->list));
    FreqFromEdit->setText(ui::toQ(sprintf3(d->from, 12)));
    FreqToEdit->setText(ui::toQ(sprintf3(d->to, 12)));
    FreqPointsComboBox->setCurrentText(QString::number(d->points));
    FreqScaleComboBox->setCurrentIndex(d->scale == 0 ? 0 : 1);
    // A stored method outside 0 to 2, such as 5 or -1, is shown as method 0, which keeps exactly
    // one method panel visible. The document is not changed here.
    const int method = d->alg >= 0 && d->alg <= 2 ? d->alg : 0;
    FreqMethodComboBox->setCurrentIndex(method);
    FreqLinearizePanel->setVisible(method == 0);
    FreqSweepACPanel->setVisible(method == 1);
    FreqChirpACPanel->setVisible(method == 2);
    FreqDCOPCheckBox->setChecked(d->dcop);
    FreqErrorEdit->setText(ui::toQ(sprintf3(d->fmr, 10)));
    FreqTStartEdit->setText(ui::toQ(sprintf3(d->tst, 10)));
    FreqHighLowCheckBox->setChecked(d->fhl);
    FreqShowTranCheckBox->setChecked(d->fsh);
    // Sweep and chirp share one stored amplitude, so both edits show the same text. AcceptFreq
    // passes the two texts on separately, next to the method.
    FreqACAmplEdit->setText(ui::toQ(d->faf));
    FreqChirpACAmplEdit->setText(ui::toQ(d->faf));
    FreqChirpMinEdit->setText(QString::number(d->fchmin));
    m_updating = wasUpdating;
    PageFilled();
}

// Gathers the whole page as texts and indexes and leaves parsing and checking to acaccept::Accept,
// which writes to the engine document. The callers here hold the store lock. While m_updating is
// set nothing is read, as the widgets may be only half filled.
void TSettingsForm::AcceptFreq()
{
    m_calls.Record("AcceptFreq");
    if (!Bound() || m_updating)
        return;
    acaccept::STexts t;
    t.type = FreqIntervalComboBox->currentIndex();
    t.method = FreqMethodComboBox->currentIndex();
    t.from = ui::fromQ(FreqFromEdit->text());
    t.to = ui::fromQ(FreqToEdit->text());
    t.points = ui::fromQ(FreqPointsComboBox->currentText());
    t.scale = FreqScaleComboBox->currentIndex();
    t.list = FreqMemoLines(FreqListMemo);
    t.dcop = FreqDCOPCheckBox->isChecked();
    t.sweepAmplitude = ui::fromQ(FreqACAmplEdit->text());
    t.maxError = ui::fromQ(FreqErrorEdit->text());
    t.tStart = ui::fromQ(FreqTStartEdit->text());
    t.highToLow = FreqHighLowCheckBox->isChecked();
    t.showTran = FreqShowTranCheckBox->isChecked();
    t.chirpAmplitude = ui::fromQ(FreqChirpACAmplEdit->text());
    t.minPeriods = ui::fromQ(FreqChirpMinEdit->text());
    AnsiString error;
    // Only an accepted page marks the document as modified; a refused one reports its error.
    if (acaccept::Accept(t, *m_engineDoc, error))
        m_doc->Modified();
    else
        PageError(error);
    // Runs after success and failure alike: the fields go back to what the document holds, and the
    // panels follow a newly chosen type or method.
    UpdateFreq();
}

// Sorts the memo's lines in place. The result is false only when SortList refuses them; an unbound
// form or an empty memo counts as success with nothing to do.
bool TSettingsForm::UpdateFreqList()
{
    acaccept::Lines lines = FreqMemoLines(FreqListMemo);
    if (!Bound() || lines.empty())
        return true;
    AnsiString error;
    // On an error the memo is not rewritten, so the user's text stays there to be corrected.
    if (!acaccept::SortList(lines, *m_engineDoc, error)) {
        PageError(error);
        return false;
    }
    SetFreqMemoLines(FreqListMemo, lines);
    return true;
}

void TSettingsForm::FreqSourceComboBoxSelect(int index)
{
    if (!Bound() || index < 0)
        return;
    // Each entry carries its component's id, not its position in the list. The blank entry carries
    // 0, so picking it leaves the document without a source.
    const int id = FreqSourceComboBox->itemData(index).toInt();
    // Picking the same source again does not mark the document as modified, but the views are
    // still refreshed below.
    if (m_engineDoc->id != id) {
        m_engineDoc->id = id;
        // A new source is part of the schematic's settings.
        m_doc->Modified();
    }
    ShowACSource(m_doc);
}

void TSettingsForm::FreqListEditBtnClick()
{
    if (!Bound() || !FreqListForm)
        return;
    {
        // What has been typed is accepted first, so that the list editor starts from the page's
        // current state. The inner block releases the lock before ShowModal; otherwise it would be
        // held for as long as the dialog stays open.
        const CStoreLock lock(m_tran);
        AcceptFreq();
    }
    FreqListForm->m_doc = m_engineDoc;
    // The page is refilled only after OK; any other result leaves it as it stands.
    if (FreqListForm->ShowModal() == ui::mrOk)
        UpdateFreq();
}

// Rebuilds the source list from the schematic's components and selects the stored source again. If
// that component is gone or is no longer an AC source, the stored id is reset to 0.
void TSettingsForm::UpdateACSource()
{
    m_calls.Record("UpdateACSource");
    if (!Bound())
        return;
    const bool wasUpdating = m_updating;
    m_updating = true;
    FreqSourceComboBox->clear();
    const int kept = m_engineDoc->id;
    int selected = -1;
    CCmps* cmps = m_engineDoc->m_cmps;
    for (int i = 0; cmps && i < cmps->GetCount(); ++i) {
        const CCmp* cmp = cmps->GetAt(i);
        if (!cmp || !(cmp->GetModel()->trace_flags & mtACSource))
            continue;
        FreqSourceComboBox->addItem(ui::toQ(cmp->m_name), cmp->m_id);
        // The index wanted is the row in the box, not i, because other components are skipped. If
        // components 2 and 5 are the only sources, they take rows 0 and 1, and a stored id
        // matching component 5 selects row 1.
        if (cmp->m_id == kept)
            selected = FreqSourceComboBox->count() - 1;
    }
    FreqSourceComboBox->addItem(QString(), 0);
    // With no match selected is -1, which leaves the box without a current entry instead of on the
    // blank row.
    FreqSourceComboBox->setCurrentIndex(selected);
    if (selected < 0)
        m_engineDoc->id = 0;
    m_updating = wasUpdating;
    // The views are redrawn only when the id was dropped: a stored 7 whose component has been
    // deleted becomes 0 and redraws, while a source that was found again does not.
    if (kept != m_engineDoc->id)
        ShowACSource(m_doc);
}
