// The script window's sweep and optimization pages.
#include "Script.h"

#include "Cmps.h"
#include "Controls.h"
#include "Doc.h"
#include "Formula.h"
#include "GuiDoc.h"
#include "Guard.h"
#include "QtText.h"
#include "ScriptSweep.h"
#include "TabPage.h"
#include "Utils.h"
#include "globals.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QStatusBar>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <array>
#include <functional>

namespace {

// In pixels. BuildOptimizationPage places the rows with these two values and UpdateRows computes
// the end of the last visible row from them, so row 2 stands at 72 + 2 * 24 = 120 for both.
constexpr int kOptFirstRowTop = 72;
constexpr int kOptRowStep = 24;

// An editable parameter box that fills its list just before it drops down
// and reports Enter.
class CScriptNameBox : public QComboBox {
public:
    using QComboBox::QComboBox;
    std::function<void()> OnDropDown;
    std::function<void()> OnEnter;

    // The list is filled before the base class opens it, so the popup shows the names as they are
    // at that moment.
    void showPopup() override
    {
        if (OnDropDown)
            ui::Guard(OnDropDown);
        QComboBox::showPopup();
    }

protected:
    void keyPressEvent(QKeyEvent* event) override
    {
        // Without a handler, Enter takes the normal combo box path; the sweep page's box sets
        // none.
        if (OnEnter && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) {
            OnEnter();
            return;
        }
        QComboBox::keyPressEvent(event);
    }
};

// A line edit that reports Enter and swallows it.
class CScriptValueEdit : public QLineEdit {
public:
    using QLineEdit::QLineEdit;
    std::function<void()> OnEnter;

protected:
    void keyPressEvent(QKeyEvent* event) override
    {
        if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
            if (OnEnter)
                OnEnter();
            // Returns even without a handler. QLineEdit would let Enter travel on to the parent
            // widgets.
            return;
        }
        QLineEdit::keyPressEvent(event);
    }
};

CScriptNameBox* NewNameBox(QWidget* parent, const QString& name)
{
    auto* box = new CScriptNameBox(parent);
    box->setObjectName(name);
    box->setEditable(true);
    // No completer and no insertion: a typed name stays exactly as typed, and Enter does not add
    // it to the list.
    box->setCompleter(nullptr);
    box->setInsertPolicy(QComboBox::NoInsert);
    box->setMaxVisibleItems(12);
    return box;
}

QLineEdit* NewPagesEdit(QWidget* parent, const char* name, const char* text)
{
    auto* edit = ui::NewNamed<QLineEdit>(parent, name);
    edit->setText(QString::fromLatin1(text));
    return edit;
}

}  // namespace

// Creates the widgets with their starting values, lays them out and connects the signals last. The
// order matters: SweepEditChange reads all the edits and the step list, so it must not be
// triggered while some of them do not exist yet.
void TScriptForm::BuildSweepPage()
{
    auto* nameLabel = ui::NewNamed<QLabel>(SweepTabSheet, "SweepNameLabel", "Name");
    auto* name = NewNameBox(SweepTabSheet, QStringLiteral("SweepNameComboBox"));
    name->OnDropDown = [this] { SweepNameComboBoxDropDown(); };
    SweepNameComboBox = name;
    nameLabel->setBuddy(SweepNameComboBox);

    SweepPageControl = ui::NewNamed<QTabWidget>(SweepTabSheet, "SweepPageControl");
    SweepPageControl->setTabPosition(QTabWidget::South);
    SweepLoopTabSheet = ui::AddPage(SweepPageControl, QStringLiteral("SweepLoopTabSheet"), QStringLiteral("Loop"));
    SweepListTabSheet = ui::AddPage(SweepPageControl, QStringLiteral("SweepListTabSheet"), QStringLiteral("List"));

    SweepFromEdit = NewPagesEdit(SweepLoopTabSheet, "SweepFromEdit", "1");
    SweepToEdit = NewPagesEdit(SweepLoopTabSheet, "SweepToEdit", "1");
    SweepStepEdit = NewPagesEdit(SweepLoopTabSheet, "SweepStepEdit", "0");
    // The index of an entry is the step mode that is stored in the document and passed to
    // SweepPointsText and CheckSweepValues, so the order of the entries must not change.
    SweepStepComboBox = ui::NewList(SweepLoopTabSheet, "SweepStepComboBox", {"Step", "Step, %", "Step, X"});
    SweepStepsEdit = NewPagesEdit(SweepLoopTabSheet, "SweepStepsEdit", "");
    SweepStepsEdit->setReadOnly(true);
    {
        // The button colour as background shows that the point count cannot be typed into.
        QPalette p = SweepStepsEdit->palette();
        p.setColor(QPalette::Base, p.color(QPalette::Button));
        SweepStepsEdit->setPalette(p);
    }
    auto* loop = new QGridLayout(SweepLoopTabSheet);
    loop->addWidget(ui::NewNamed<QLabel>(SweepLoopTabSheet, "SweepFromLabel", "From"), 0, 0);
    loop->addWidget(SweepFromEdit, 0, 1);
    loop->addWidget(ui::NewNamed<QLabel>(SweepLoopTabSheet, "SweepToLabel", "To"), 1, 0);
    loop->addWidget(SweepToEdit, 1, 1);
    loop->addWidget(SweepStepComboBox, 2, 0);
    loop->addWidget(SweepStepEdit, 2, 1);
    loop->addWidget(ui::NewNamed<QLabel>(SweepLoopTabSheet, "SweepStepsLabel", "Points"), 3, 0);
    loop->addWidget(SweepStepsEdit, 3, 1);
    loop->setRowStretch(4, 1);

    SweepListMemo = ui::NewNamed<QPlainTextEdit>(SweepListTabSheet, "SweepListMemo");
    SweepListMemo->setLineWrapMode(QPlainTextEdit::NoWrap);
    auto* list = new QVBoxLayout(SweepListTabSheet);
    list->addWidget(ui::NewNamed<QLabel>(SweepListTabSheet, "SweepListLabel", "Enter values, one per line"));
    list->addWidget(SweepListMemo, 1);

    SweepTranCheckBox = ui::NewNamed<QCheckBox>(SweepTabSheet, "SweepTranCheckBox", "Transient");
    SweepTranCheckBox->setChecked(true);
    SweepFreqCheckBox = ui::NewNamed<QCheckBox>(SweepTabSheet, "SweepFreqCheckBox", "AC");
    SweepClearStorageCheckBox = ui::NewNamed<QCheckBox>(SweepTabSheet, "SweepClearStorageCheckBox", "Clear storage");
    SweepClearStorageCheckBox->setChecked(true);

    auto* top = new QHBoxLayout;
    top->addWidget(nameLabel);
    top->addWidget(SweepNameComboBox, 1);
    auto* boxes = new QHBoxLayout;
    boxes->addWidget(SweepTranCheckBox);
    boxes->addWidget(SweepFreqCheckBox);
    boxes->addWidget(SweepClearStorageCheckBox);
    boxes->addStretch(1);
    auto* sweep = new QVBoxLayout(SweepTabSheet);
    sweep->addLayout(top);
    sweep->addLayout(boxes);
    sweep->addWidget(SweepPageControl, 1);

    // The list edit is not connected, because the point count is computed from the loop's fields
    // alone.
    for (QLineEdit* edit : {SweepFromEdit, SweepToEdit, SweepStepEdit})
        connect(edit, &QLineEdit::textChanged, this, [this] { SweepEditChange(); });
    connect(SweepStepComboBox, qOverload<int>(&QComboBox::currentIndexChanged), this, [this] { SweepEditChange(); });
    // activated comes only from the user's choice. Filling the list or loading a document does not
    // send it, so neither overwrites the from, to and step texts.
    connect(SweepNameComboBox, qOverload<int>(&QComboBox::activated), this, [this] { SweepNameComboBoxSelect(); });
    connect(SweepPageControl, &QTabWidget::currentChanged, this, [this] { PageControlChange(); });
}

// Creates all kScriptOptRows rows once, at fixed positions and without a layout. How many of them
// show is decided later by UpdateRows, so adding or removing a row creates and deletes no widget.
void TScriptForm::BuildOptimizationPage()
{
    QWidget* page = OptimizationTabSheet;
    OptInfoLabel1 = ui::NewNamed<QLabel>(page, "OptInfoLabel1");
    OptInfoLabel1->setWordWrap(true);
    OptInfoLabel1->setGeometry(8, 4, 360, 30);
    OptRunOnClickCheckBox = ui::NewNamed<QCheckBox>(page, "OptRunOnClickCheckBox", "Run on click");
    OptRunOnClickCheckBox->setChecked(true);
    OptTranCheckBox = ui::NewNamed<QCheckBox>(page, "OptTranCheckBox", "Transient");
    OptTranCheckBox->setChecked(true);
    OptFreqCheckBox = ui::NewNamed<QCheckBox>(page, "OptFreqCheckBox", "AC");
    OptRunOnClickCheckBox->setGeometry(8, 34, 110, 18);
    OptTranCheckBox->setGeometry(124, 34, 90, 18);
    OptFreqCheckBox->setGeometry(220, 34, 60, 18);
    // clicked is not sent by setChecked, so loading a document does not run this; the hint text
    // then needs its own call of UpdateOptStatus.
    for (QCheckBox* box : {OptRunOnClickCheckBox, OptTranCheckBox, OptFreqCheckBox})
        connect(box, &QCheckBox::clicked, this, [this] { UpdateOptStatus(); });
    ui::NewNamed<QLabel>(page, "OptNameLabel", "Name")->setGeometry(8, 54, 100, 16);
    ui::NewNamed<QLabel>(page, "OptValueLabel", "Value")->setGeometry(112, 54, 84, 16);
    ui::NewNamed<QLabel>(page, "OptStepLabel", "Step")->setGeometry(200, 54, 60, 16);

    for (int i = 0; i < kScriptOptRows; ++i) {
        // Object names count from 1 while the code counts from 0: row 0 is "Name1ComboBox",
        // "Value1Edit" and so on.
        const QString n = QString::number(i + 1);
        const int y = kOptFirstRowTop + i * kOptRowStep;
        auto* name = NewNameBox(page, QStringLiteral("Name") + n + QStringLiteral("ComboBox"));
        name->setGeometry(8, y, 100, 22);
        name->OnDropDown = [this, i] { NameComboBoxDropDown(i); };
        // Enter on a typed name and a choice from the list lead to the same handler, which fetches
        // the value for the name.
        name->OnEnter = [this, i] { NameComboBoxSelect(i); };
        connect(name, qOverload<int>(&QComboBox::activated), this, [this, i] { NameComboBoxSelect(i); });
        m_nameComboBox[i] = name;
        auto* value = new CScriptValueEdit(page);
        value->setObjectName(QStringLiteral("Value") + n + QStringLiteral("Edit"));
        value->setGeometry(112, y, 84, 22);
        value->OnEnter = [this] { ValueEditEnter(); };
        m_valueEdit[i] = value;
        m_stepEdit[i] = ui::NewNamed<QLineEdit>(page, ("Step" + std::to_string(i + 1) + "Edit").c_str());
        m_stepEdit[i]->setGeometry(200, y, 60, 22);
        m_minusBtn[i] = ui::NewNamed<QToolButton>(page, ("Minus" + std::to_string(i + 1) + "Btn").c_str());
        m_minusBtn[i]->setText(QStringLiteral("-"));
        m_minusBtn[i]->setGeometry(264, y, 22, 22);
        m_plusBtn[i] = ui::NewNamed<QToolButton>(page, ("Plus" + std::to_string(i + 1) + "Btn").c_str());
        m_plusBtn[i]->setText(QStringLiteral("+"));
        m_plusBtn[i]->setGeometry(288, y, 22, 22);
        // The row is captured by value; a reference to i would dangle once the loop has ended.
        connect(m_minusBtn[i], &QToolButton::clicked, this, [this, i] { BtnClick(i, false); });
        connect(m_plusBtn[i], &QToolButton::clicked, this, [this, i] { BtnClick(i, true); });
    }
    // These two buttons and their label get no position here, since it depends on the number of
    // visible rows; UpdateRows must run before they stand in their place.
    AddBtn = ui::NewNamed<QToolButton>(page, "AddBtn");
    AddBtn->setText(QStringLiteral("+"));
    AddBtn->setToolTip(QStringLiteral("Add row"));
    RemoveBtn = ui::NewNamed<QToolButton>(page, "RemoveBtn");
    RemoveBtn->setText(QStringLiteral("-"));
    RemoveBtn->setToolTip(QStringLiteral("Remove row"));
    AddRemoveLabel = ui::NewNamed<QLabel>(page, "AddRemoveLabel", "Add/Remove rows");
    connect(AddBtn, &QToolButton::clicked, this, [this] { AddBtnClick(); });
    connect(RemoveBtn, &QToolButton::clicked, this, [this] { RemoveBtnClick(); });
}

// Loads the sweep page from the document; without a document the fields stay as they are.
// SweepToDoc is the counterpart and covers the same six fields, so a new field has to go into
// both.
void TScriptForm::DocToSweep()
{
    if (!m_doc)
        return;
    SweepNameComboBox->setEditText(ui::toQ(m_doc->m_sweepName));
    SweepFromEdit->setText(ui::toQ(m_doc->m_sweepFrom));
    SweepToEdit->setText(ui::toQ(m_doc->m_sweepTo));
    SweepStepEdit->setText(ui::toQ(m_doc->m_sweepStep));
    // A stored mode outside 0 to 2 falls back to the first entry; setting a negative index would
    // leave the list with no choice.
    SweepStepComboBox->setCurrentIndex(m_doc->m_sweepType >= 0 && m_doc->m_sweepType <= 2 ? m_doc->m_sweepType : 0);
    SweepListMemo->setPlainText(ui::toQ(m_doc->m_sweepList));
    // textChanged is sent only when a text really changes, so this call makes sure the point count
    // is right after loading equal texts.
    SweepEditChange();
}

// Stores the texts as typed, even when they do not parse; numbers are checked only in
// AcceptSweepValues.
void TScriptForm::SweepToDoc()
{
    if (!m_doc)
        return;
    m_doc->m_sweepName = ui::fromQ(SweepNameComboBox->currentText());
    m_doc->m_sweepFrom = ui::fromQ(SweepFromEdit->text());
    m_doc->m_sweepTo = ui::fromQ(SweepToEdit->text());
    m_doc->m_sweepStep = ui::fromQ(SweepStepEdit->text());
    m_doc->m_sweepType = SweepStepComboBox->currentIndex();
    m_doc->m_sweepList = ui::fromQ(SweepListMemo->toPlainText());
}

void TScriptForm::DocToOptimization()
{
    // Only the texts are cleared; the row count and the check boxes keep their last state.
    if (!m_doc) {
        for (int i = 0; i < kScriptOptRows; ++i)
            ClearOptRow(i);
        return;
    }
    OptTranCheckBox->setChecked(m_doc->m_optTran);
    OptFreqCheckBox->setChecked(m_doc->m_optAC);
    OptRunOnClickCheckBox->setChecked(m_doc->m_optRun);
    // A stored count outside the page's rows is taken to the nearest.
    m_optRows = LimitOptRows(m_doc->m_optCount);
    // Rows from the count on keep their old texts here. UpdateRows hides and clears them, so it
    // has to follow a load.
    for (int i = 0; i < m_optRows; ++i) {
        m_nameComboBox[i]->setEditText(ui::toQ(m_doc->m_optName[i]));
        m_valueEdit[i]->setText(ui::toQ(m_doc->m_optValue[i]));
        m_stepEdit[i]->setText(ui::toQ(m_doc->m_optStep[i]));
    }
}

// Writes back the visible rows and the page's options. Entries of the document's arrays from the
// count on are left alone, and DocToOptimization does not read them either.
void TScriptForm::OptimizationToDoc()
{
    if (!m_doc)
        return;
    m_doc->m_optCount = m_optRows;
    m_doc->m_optTran = OptTranCheckBox->isChecked();
    m_doc->m_optAC = OptFreqCheckBox->isChecked();
    m_doc->m_optRun = OptRunOnClickCheckBox->isChecked();
    for (int i = 0; i < m_optRows; ++i) {
        m_doc->m_optName[i] = ui::fromQ(m_nameComboBox[i]->currentText());
        m_doc->m_optValue[i] = ui::fromQ(m_valueEdit[i]->text());
        m_doc->m_optStep[i] = ui::fromQ(m_stepEdit[i]->text());
    }
}

// The widgets that make up one row, for what is done to a row as a whole: UpdateRows shows or
// hides them and UpdateOptStatus enables or disables them. A widget added to the rows belongs here
// as well.
std::array<QWidget*, 5> TScriptForm::OptRowWidgets(int row) const
{
    return {m_nameComboBox[row], m_valueEdit[row], m_stepEdit[row], m_minusBtn[row], m_plusBtn[row]};
}

void TScriptForm::ClearOptRow(int row)
{
    // Changes only the edit text; the names already in the drop-down list stay until FillNames
    // replaces them.
    m_nameComboBox[row]->setEditText(QString());
    m_valueEdit[row]->clear();
    m_stepEdit[row]->clear();
}

// Brings the page in line with m_optRows: visible rows, texts of hidden rows, and the place and
// state of the add and remove buttons. It does not write to the document, so callers that change
// the count also call OptimizationToDoc.
void TScriptForm::UpdateRows()
{
    m_optRows = LimitOptRows(m_optRows);
    for (int i = 0; i < kScriptOptRows; ++i) {
        const bool shown = i < m_optRows;
        for (QWidget* w : OptRowWidgets(i))
            w->setVisible(shown);
        // A hidden row must hold no text: a row added again would come up with old entries, and
        // CleanUpBtnClick, which reads all the rows, would bring them back.
        if (!shown)
            ClearOptRow(i);
    }
    // With three rows of height 22 this is 72 + 2 * 24 + 22 = 142, which puts the buttons at 146.
    const int bottom = kOptFirstRowTop + (m_optRows - 1) * kOptRowStep + m_nameComboBox[0]->height();
    AddBtn->setGeometry(8, bottom + 4, 22, 22);
    RemoveBtn->setGeometry(32, bottom + 4, 22, 22);
    AddRemoveLabel->setGeometry(60, bottom + 8, 140, 16);
    AddBtn->setEnabled(m_optRows < kScriptOptRows);
    RemoveBtn->setEnabled(m_optRows > 1);
}

// Refreshes what depends on the page's size, on a running analysis and on the check boxes. It
// reads the position of AddRemoveLabel, so after a change of the row count UpdateRows has to come
// first.
void TScriptForm::UpdateOptStatus()
{
    // The hint follows the width of the page but keeps at least 100 pixels when the page is very
    // narrow.
    OptInfoLabel1->setGeometry(8, 4, std::max(100, OptimizationTabSheet->width() - 16), 30);
    // The status bar is shared with the other pages, so it is written only while this page is in
    // front.
    if (ActivePage() == spOptimization) {
        // The label is the lowest widget of the page; when its bottom edge lies below the page,
        // some rows or the buttons are cut off.
        const bool hidden = AddRemoveLabel->geometry().bottom() > OptimizationTabSheet->height();
        if (hidden)
            ScriptStatusBar->showMessage(QStringLiteral("Resize window to see more rows and controls"));
        else
            ScriptStatusBar->clearMessage();
    }
    // The rows are locked while any analysis of the document runs; without a document they stay
    // usable.
    const bool enabled = !m_doc || !m_doc->IsSimRunning(kAnyAnalysis);
    for (int i = 0; i < kScriptOptRows; ++i)
        for (QWidget* w : OptRowWidgets(i))
            w->setEnabled(enabled);
    OptInfoLabel1->setText(ui::toQ(
        OptInfoText(OptRunOnClickCheckBox->isChecked(), OptTranCheckBox->isChecked(), OptFreqCheckBox->isChecked())));
}

// Recomputes the point count after each edit. The texts may be half typed at this moment, so the
// result only goes into the read-only field and no error box is opened.
void TScriptForm::SweepEditChange()
{
    const AnsiString from = ui::fromQ(SweepFromEdit->text());
    const AnsiString to = ui::fromQ(SweepToEdit->text());
    const AnsiString step = ui::fromQ(SweepStepEdit->text());
    SweepStepsEdit->setText(ui::toQ(SweepPointsText(from, to, step, SweepStepComboBox->currentIndex())));
}

// Checks the loop's fields and has their numbers put into m_sweepFromValue, m_sweepToValue and
// m_sweepStepValue. An empty message means that they are accepted; otherwise the message is shown
// and false tells the caller not to go on.
bool TScriptForm::AcceptSweepValues()
{
    const AnsiString message =
        CheckSweepValues(ui::fromQ(SweepFromEdit->text()), ui::fromQ(SweepToEdit->text()),
                         ui::fromQ(SweepStepEdit->text()), SweepStepComboBox->currentIndex(), m_sweepFromValue,
                         m_sweepToValue, m_sweepStepValue);
    if (message.IsEmpty())
        return true;
    Err("", message);
    return false;
}

void TScriptForm::FillNames(QComboBox* combo)
{
    // Clearing and refilling the list changes the edit text too, so what the user typed is kept
    // here and put back at the end.
    const QString text = combo->currentText();
    combo->clear();
    if (m_doc)
        m_doc->FillDropDownCmps(combo);
    else
        combo->addItem(QString());
    combo->setEditText(text);
}

void TScriptForm::SweepNameComboBoxDropDown()
{
    FillNames(SweepNameComboBox);
}

void TScriptForm::NameComboBoxDropDown(int row)
{
    FillNames(m_nameComboBox[row]);
}

// Evaluates the name as a formula against the document and gives its value as text. On failure
// value is left as it was, so callers must look at the result before using it.
bool TScriptForm::NameValue(const AnsiString& name, AnsiString& value)
{
    double x = 0;
    if (!m_doc || !formula(name, x, m_doc->m_doc, nullptr, nullptr, false, nullptr, nullptr, false, 0, false, nullptr))
        return false;
    // The same 12 as in StepOptValue, so a fetched value and a stepped one are formatted alike.
    value = sprintf3(x, 12);
    return true;
}

void TScriptForm::SweepNameComboBoxSelect()
{
    if (m_doc) {
        AnsiString value;
        // A name that cannot be evaluated leaves the three texts alone; only the step mode below
        // is reset.
        if (NameValue(ui::fromQ(SweepNameComboBox->currentText()), value)) {
            // From and To both start at the present value with step 0, so the user widens the
            // range from there: a value of 5 gives 5, 5 and 0.
            SweepFromEdit->setText(ui::toQ(value));
            SweepToEdit->setText(ui::toQ(value));
            SweepStepEdit->setText(QStringLiteral("0"));
        }
    } else {
        SweepFromEdit->clear();
        SweepToEdit->clear();
        SweepStepEdit->clear();
    }
    // Applies with and without a document: a percentage or factor chosen for the previous name
    // does not carry over to the new one.
    SweepStepComboBox->setCurrentIndex(smAdd);
}

void TScriptForm::NameComboBoxSelect(int row)
{
    AnsiString value;
    // A half-typed or unknown name ends here silently, with the row's value and step unchanged.
    if (!NameValue(ui::fromQ(m_nameComboBox[row]->currentText()), value))
        return;
    m_valueEdit[row]->setText(ui::toQ(value));
    // The old step was meant for another value; with 0, the plus and minus buttons leave the new
    // value where it is.
    m_stepEdit[row]->setText(QStringLiteral("0"));
}

void TScriptForm::ValueEditEnter()
{
    // With "Run on click" off, Enter does nothing more; the text is already in the edit and waits
    // for the run button.
    if (OptRunOnClickCheckBox->isChecked())
        RunBtnClick();
}

// Moves one row's value and, when the page says so, starts a run. Only the Changed outcome gets as
// far as the run: an empty value or step ends without a word, and a text that does not parse ends
// with a message.
void TScriptForm::BtnClick(int row, bool plus)
{
    AnsiString value, message;
    switch (StepOptValue(row, plus, ui::fromQ(m_valueEdit[row]->text()), ui::fromQ(m_stepEdit[row]->text()), value,
                         message)) {
    case EOptStep::Unchanged:
        return;
    case EOptStep::Failed:
        Err("", message);
        return;
    case EOptStep::Changed:
        // The new value has to be in the edit before the run below starts, or the run would still
        // find the old one there.
        m_valueEdit[row]->setText(ui::toQ(value));
        break;
    }
    if (OptRunOnClickCheckBox->isChecked())
        RunBtnClick();
}

void TScriptForm::AddBtnClick()
{
    // AddBtn is disabled at the limit, but the row arrays end there, so the count is checked here
    // as well.
    if (m_optRows >= kScriptOptRows)
        return;
    // Count, rows, status, document, in this order: UpdateOptStatus needs the positions set by
    // UpdateRows, and OptimizationToDoc stores the new row as the empty one it is.
    ++m_optRows;
    UpdateRows();
    UpdateOptStatus();
    OptimizationToDoc();
}

void TScriptForm::RemoveBtnClick()
{
    if (m_optRows <= 1)
        return;
    // The last visible row goes, whether or not it is empty, and UpdateRows clears its texts.
    --m_optRows;
    UpdateRows();
    UpdateOptStatus();
    OptimizationToDoc();
}

// Closes the gaps left by rows without a name and fetches the values anew. Texts are collected
// from all the rows, tidied as plain data and written back, so no widget has to move. The number
// of visible rows stays the same, and the document's copy is not updated here.
void TScriptForm::CleanUpBtnClick()
{
    if (!m_doc)
        return;
    SOptRowTexts rows[kScriptOptRows];
    // Hidden rows are included; UpdateRows has emptied them, so they sort out with the other
    // nameless rows.
    for (int i = 0; i < kScriptOptRows; ++i)
        rows[i] = {ui::fromQ(m_nameComboBox[i]->currentText()), ui::fromQ(m_valueEdit[i]->text()),
                   ui::fromQ(m_stepEdit[i]->text())};
    RemoveEmptyOptRows(rows);
    for (int i = 0; i < kScriptOptRows; ++i) {
        if (!rows[i].name.IsEmpty()) {
            AnsiString reply;
            bool ok = false;
            // The name is executed as a command with no argument, and its reply replaces the value
            // text; a value typed but not yet run is lost.
            m_doc->m_doc->m_cmps->ExecuteCommandCmps(0, rows[i].name, 0, AnsiString(), reply, ok, nullptr, nullptr);
            rows[i].value = reply;
        }
        m_nameComboBox[i]->setEditText(ui::toQ(rows[i].name));
        m_valueEdit[i]->setText(ui::toQ(rows[i].value));
        m_stepEdit[i]->setText(ui::toQ(rows[i].step));
    }
}

// Rewrites the names on both pages between references and ids, in the direction given by toId.
// Without a document there is nothing to translate with, so the texts stay.
void TScriptForm::ChangeAllRefToIdScript(bool toId)
{
    if (!m_doc)
        return;
    auto change = [this, toId](QComboBox* box) {
        const AnsiString text = ui::fromQ(box->currentText());
        // Setting the text by code does not send activated, so NameComboBoxSelect does not run and
        // the rows keep their values and steps.
        box->setEditText(ui::toQ(toId ? m_doc->ChangeRefToId(text, false) : m_doc->ChangeIdToRef(text)));
    };
    change(SweepNameComboBox);
    // Goes over all the rows, not only the visible ones.
    for (QComboBox* box : m_nameComboBox)
        change(box);
}
