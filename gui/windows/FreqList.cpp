/*
 * Lets the user edit a document's frequency list as text, one frequency a line, and writes it back
 * on OK. The memo is the working copy: showing the dialog fills it from the document, and the
 * buttons read its lines, change them through the freqlist functions and put them back. Adding,
 * removing, refreshing and accepting run through UpdateFreqList, which checks and sorts the lines,
 * while opening and saving a file take the lines as they are. The caller has to set m_doc before
 * the dialog is shown, since the fields are loaded in the show event.
 */
#include "FreqList.h"

#include "Controls.h"
#include "Doc.h"
#include "FreqListCore.h"
#include "Guard.h"
#include "Modal.h"
#include "QtText.h"
#include "TStringList.h"
#include "Utils.h"
#include "globals.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QStyle>
#include <QTextCursor>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <vector>

// Null until the dialog is created elsewhere; nothing here assigns it.
TFreqListForm* FreqListForm = nullptr;

namespace {

constexpr const char* kTextFilter = "Text (*.txt)|*.txt|All files (*.*)|*.*";

// The bar owns the button. It takes no focus, so a click leaves the keyboard where it was, for
// example in the memo.
QToolButton* AddTool(QToolBar* bar, const char* name, QStyle::StandardPixmap icon, const char* hint)
{
    auto* button = new QToolButton(bar);
    button->setObjectName(QString::fromLatin1(name));
    button->setIcon(bar->style()->standardIcon(icon));
    button->setToolTip(QString::fromLatin1(hint));
    button->setAutoRaise(true);
    button->setFocusPolicy(Qt::NoFocus);
    bar->addWidget(button);
    return button;
}

// An empty memo gives no lines, where split alone would return one empty string. A final line
// break does count: "1\n2\n" gives "1", "2" and an empty line, which SortLines later skips.
freqlist::Lines MemoLines(const QPlainTextEdit* memo)
{
    freqlist::Lines lines;
    const QString text = memo->toPlainText();
    if (text.isEmpty())
        return lines;
    for (const QString& line : text.split(QLatin1Char('\n')))
        lines.push_back(ui::fromQ(line));
    return lines;
}

// Replaces the whole text, which also drops the memo's undo history and puts the text cursor at
// the start.
void SetMemoLines(QPlainTextEdit* memo, const freqlist::Lines& lines)
{
    QStringList texts;
    texts.reserve(static_cast<qsizetype>(lines.size()));
    for (const AnsiString& line : lines)
        texts.push_back(ui::toQ(line));
    memo->setPlainText(texts.join(QLatin1Char('\n')));
}

}  // namespace

TFreqListForm::TFreqListForm(QWidget* parent)
    : ui::TForm(parent, QStringLiteral("FreqListForm"), QStringLiteral("Frequency list")),
      SaveFreqListDialog(this),
      OpenFileDialog(this)
{
    // A system menu only: no help or size buttons.
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);

    ToolBar = ui::NewToolBar(this, "ToolBar", Qt::Horizontal, false);
    OpenBtn = AddTool(ToolBar, "OpenBtn", QStyle::SP_DialogOpenButton, "Open frequency list");
    SaveBtn = AddTool(ToolBar, "SaveBtn", QStyle::SP_DialogSaveButton, "Save frequency list");
    ToolBar->addSeparator();
    UpdateBtn = AddTool(ToolBar, "UpdateBtn", QStyle::SP_BrowserReload, "Sort and refresh");
    ToolBar->addSeparator();
    AddBtn = AddTool(ToolBar, "AddBtn", QStyle::SP_ArrowRight, "Add interval");
    RemoveBtn = AddTool(ToolBar, "RemoveBtn", QStyle::SP_ArrowLeft, "Remove interval");
    DeleteBtn = AddTool(ToolBar, "DeleteBtn", QStyle::SP_TrashIcon, "Delete all");

    FreqListMemo = ui::NewNamed<QPlainTextEdit>(this, "FreqListMemo");
    FreqListMemo->setLineWrapMode(QPlainTextEdit::NoWrap);
    FreqListMemo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    FreqListMemo->setFixedWidth(137);

    auto* interval = new QGroupBox(QStringLiteral(" Interval "), this);
    interval->setObjectName(QStringLiteral("Panel1"));
    FromEdit = ui::NewNamed<QLineEdit>(interval, "FromEdit", "0.0");
    ToEdit = ui::NewNamed<QLineEdit>(interval, "ToEdit", "1.0");
    PointsComboBox = ui::NewNamed<QComboBox>(interval, "PointsComboBox");
    PointsComboBox->setEditable(true);
    PointsComboBox->addItems({QStringLiteral("100"), QStringLiteral("200"), QStringLiteral("500"),
                              QStringLiteral("1000"), QStringLiteral("3000")});
    PointsComboBox->setCurrentIndex(0);
    ScaleComboBox = ui::NewList(interval, "ScaleComboBox", {QStringLiteral("Log"), QStringLiteral("Lin")});
    auto* grid = new QGridLayout(interval);
    const std::pair<const char*, QWidget*> rows[] = {
        {"From, Hz", FromEdit}, {"To, Hz", ToEdit}, {"Points", PointsComboBox}, {"Scale", ScaleComboBox}};
    int row = 0;
    for (const auto& [label, field] : rows) {
        auto* l = new QLabel(QString::fromLatin1(label), interval);
        l->setBuddy(field);
        grid->addWidget(l, row, 0);
        grid->addWidget(field, row, 1);
        ++row;
    }

    // The button carries mrNone so that a click does not close the dialog by itself; OkBtnClick
    // sets the result once the lines have passed the check. Cancel needs no check and carries its
    // result directly.
    OkBtn = NewButton(QStringLiteral("OkBtn"), QStringLiteral("OK"), ui::mrNone);
    OkBtn->setDefault(true);
    CancelBtn = NewButton(QStringLiteral("CancelBtn"), QStringLiteral("Cancel"), ui::mrCancel);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(OkBtn);
    buttons->addWidget(CancelBtn);
    auto* right = new QVBoxLayout;
    right->addWidget(interval);
    right->addStretch();
    right->addLayout(buttons);
    auto* body = new QHBoxLayout;
    body->addWidget(FreqListMemo);
    body->addLayout(right, 1);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 0, 6, 6);
    layout->setSpacing(2);
    layout->addWidget(ToolBar);
    layout->addLayout(body, 1);

    SaveFreqListDialog.DefaultExt = "txt";
    SaveFreqListDialog.Filter = kTextFilter;
    SaveFreqListDialog.Options = ui::ofOverwritePrompt | ui::ofHideReadOnly;
    SaveFreqListDialog.Title = "Save frequency list";
    OpenFileDialog.DefaultExt = "txt";
    OpenFileDialog.Options = ui::ofPathMustExist | ui::ofFileMustExist | ui::ofHideReadOnly;
    OpenFileDialog.Title = "Open frequency list";

    ui::OnClick(OpenBtn, [this] { OpenBtnClick(); });
    ui::OnClick(SaveBtn, [this] { SaveBtnClick(); });
    ui::OnClick(UpdateBtn, [this] { UpdateBtnClick(); });
    ui::OnClick(AddBtn, [this] { AddBtnClick(); });
    ui::OnClick(RemoveBtn, [this] { RemoveBtnClick(); });
    ui::OnClick(DeleteBtn, [this] { DeleteBtnClick(); });
    ui::OnClick(OkBtn, [this] { OkBtnClick(); });

    setMinimumSize(340, 230);
    resize(345, 236);
}

void TFreqListForm::showEvent(QShowEvent* event)
{
    ui::TForm::showEvent(event);
    // A spontaneous show event comes from the window system, for instance when the window is
    // restored. Loading again then would throw away the user's edits.
    if (!event->spontaneous())
        FormShow();
}

// Copies the document's settings into the form's members and then into the widgets. Without a
// document the widgets keep what they held before.
void TFreqListForm::FormShow()
{
    CentreOnScreen();
    if (!m_doc)
        return;
    m_list = m_doc->list;
    m_from = m_doc->from;
    m_to = m_doc->to;
    m_points = m_doc->points;
    m_scale = m_doc->scale;
    SetMemoLines(FreqListMemo, freqlist::ListLines(m_list));
    FromEdit->setText(ui::toQ(sprintf3(m_from, 12)));
    ToEdit->setText(ui::toQ(sprintf3(m_to, 12)));
    PointsComboBox->setEditText(QString::number(m_points));
    // Scale 0 is logarithmic and any other value selects "Lin", in line with how IntervalPoints
    // reads it.
    ScaleComboBox->setCurrentIndex(m_scale == 0 ? 0 : 1);
}

// Normalizes the memo: numbers sorted, repeats dropped and, with remove, the values within from
// and to taken out. Returns false after showing the error, with the memo as the user typed it so
// that the bad line can be corrected.
bool TFreqListForm::UpdateFreqList(bool remove, double from, double to)
{
    freqlist::Lines lines = MemoLines(FreqListMemo);
    // An empty list is valid, so OK can clear the document's list.
    if (lines.empty())
        return true;
    AnsiString error;
    if (!freqlist::SortLines(lines, remove, from, to, error)) {
        Err("", error);
        return false;
    }
    SetMemoLines(FreqListMemo, lines);
    FreqListMemo->moveCursor(QTextCursor::Start);
    return true;
}

// Reads the interval fields into a local first, so that a failed check leaves the members at their
// last accepted values. These members serve Add and Remove; OkBtnClick does not write them to the
// document.
bool TFreqListForm::AcceptParams()
{
    freqlist::SInterval interval;
    AnsiString error;
    if (!freqlist::ReadInterval(ui::fromQ(FromEdit->text()), ui::fromQ(ToEdit->text()),
                                ui::fromQ(PointsComboBox->currentText()), ScaleComboBox->currentIndex(), interval,
                                error)) {
        Err("", error);
        return false;
    }
    m_from = interval.from;
    m_to = interval.to;
    m_scale = interval.scale;
    m_points = interval.points;
    return true;
}

void TFreqListForm::AddBtnClick()
{
    if (!AcceptParams())
        return;
    std::vector<double> points;
    AnsiString error;
    if (!freqlist::IntervalPoints({m_from, m_to, m_points, m_scale}, points, error)) {
        Err("", error);
        return;
    }
    // The new points are appended as text and UpdateFreqList then merges them. With 5 in the memo
    // and a linear interval from 1 to 3 with 3 points, the result is 1, 2, 3, 5.
    freqlist::Lines lines = MemoLines(FreqListMemo);
    for (double f : points)
        lines.push_back(sprintf3(f, 12));
    SetMemoLines(FreqListMemo, lines);
    UpdateFreqList(false, 0, 0);
}

// Uses the same field check as Add, so on a log scale From must be above 0 here too. The number of
// points has no effect on what is removed.
void TFreqListForm::RemoveBtnClick()
{
    if (AcceptParams())
        UpdateFreqList(true, m_from, m_to);
}

void TFreqListForm::UpdateBtnClick()
{
    UpdateFreqList(false, 0, 0);
}

// Clears the dialog's copies; the document keeps its list until OK.
void TFreqListForm::DeleteBtnClick()
{
    m_list = AnsiString();
    FreqListMemo->clear();
}

void TFreqListForm::OpenBtnClick()
{
    OpenFileDialog.Filter = kTextFilter;
    if (!OpenFileDialog.Execute())
        return;
    // Cleared after the file dialog is accepted, so cancelling it keeps the present lines, while a
    // read error leaves the memo empty.
    FreqListMemo->clear();
    TStringList file;
    if (!LoadFromFile(&file, OpenFileDialog.FileName.c_str())) {
        Err("Open frequency list", "Error: " + m_global_errstr);
        return;
    }
    freqlist::Lines lines;
    for (int i = 0; i < file.Count(); ++i)
        lines.push_back(file.Strings[i]);
    // The file's lines are shown unchecked and unsorted. A line that is no number is reported at
    // the next Update, Add, Remove or OK.
    SetMemoLines(FreqListMemo, lines);
}

void TFreqListForm::SaveBtnClick()
{
    if (!SaveFreqListDialog.Execute())
        return;
    AnsiString error;
    // Saves the memo as it stands, without sorting or checking it first.
    if (!freqlist::SaveLines(SaveFreqListDialog.FileName, MemoLines(FreqListMemo), error))
        Err("Save frequency list", WithWriteReason("Can't write file " + SaveFreqListDialog.FileName, error));
}

void TFreqListForm::OkBtnClick()
{
    // A line that is no number keeps the dialog open and the document as it
    // was, so that nothing unusable reaches the analysis.
    if (!UpdateFreqList(false, 0, 0))
        return;
    // The memo is read again because UpdateFreqList has just put the sorted lines there.
    if (m_doc)
        m_doc->list = freqlist::ListText(MemoLines(FreqListMemo));
    SetModalResult(ui::mrOk);
}
