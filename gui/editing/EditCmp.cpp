/*
 * Drives the modal editor for a component's custom shape. Showing the form runs FormShow, which
 * loads the component m_cmp into the working copy m_shape and fills the controls from it. From
 * then on a changed control, an edited name or a click in the preview goes into m_shape,
 * RefreshNames settles the names, and UpdateImage redraws the copy and decides whether OK is
 * allowed. Only OkBtnClick writes the copy back to the component, so m_cmp has to be set before
 * the form is shown. The flag m_updating keeps the handlers quiet while code, not the user, fills
 * the controls.
 */
#include "EditCmp.h"

#include "Cmp.h"
#include "Cmps.h"
#include "Cursors.h"
#include "ElemDll.h"
#include "EditStrings.h"
#include "ElemSet.h"
#include "Guard.h"
#include "GuiDoc.h"
#include "PaintBox.h"
#include "Preferences.h"
#include "QtText.h"
#include "Utils.h"
#include "VarList.h"
#include "globals.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QShowEvent>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QVBoxLayout>

TEditCmpForm* EditCmpForm = nullptr;

namespace {

// Splitting an empty string would give one empty line, so an empty memo is returned early as no
// lines. Other blank lines are kept: "A\n\nB" gives three entries, the middle one empty, so
// positions in the list match lines in the memo.
std::vector<std::string> EditCmpLines(const QPlainTextEdit* memo)
{
    std::vector<std::string> lines;
    const QString text = memo->toPlainText();
    if (text.isEmpty())
        return lines;
    for (const QString& l : text.split(QLatin1Char('\n')))
        lines.push_back(ui::fromQ(l).str());
    return lines;
}

// setPlainText emits textChanged, which is wired to NamesChanged, so callers hold m_updating true
// around this call.
void EditCmpSetLines(QPlainTextEdit* memo, const std::vector<std::string>& lines)
{
    QStringList list;
    for (const std::string& l : lines)
        list << QString::fromStdString(l);
    memo->setPlainText(list.join(QLatin1Char('\n')));
}

// Item i stands at index i - 1, which ReadControls reverses. A selection out of range is pulled
// in: count 5 and selected 9 select index 4, the item "5". The count must be at least 1, as
// std::clamp needs a lower bound no greater than the upper one. Signals are blocked so that
// neither the clearing nor the selection reaches Changed.
void EditCmpFillCombo(QComboBox* box, int count, int selected)
{
    const QSignalBlocker block(box);
    box->clear();
    for (int i = 1; i <= count; ++i)
        box->addItem(QString::number(i));
    box->setCurrentIndex(std::clamp(selected, 1, count) - 1);
}

}  // namespace

// Signals are connected at the end, after the widgets exist and the gate functions are in their
// combo, so building the form triggers no handler.
TEditCmpForm::TEditCmpForm(QWidget* parent)
    : ui::TForm(parent, QStringLiteral("EditCmpForm"), QStringLiteral("Edit component"))
{
    HelpContext = 1;
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    resize(504, 354);

    auto* preview = new QWidget(this);
    preview->setObjectName(QStringLiteral("PreviewPanel"));
    preview->setAutoFillBackground(true);
    QPalette black = preview->palette();
    black.setColor(QPalette::Window, Qt::black);
    preview->setPalette(black);
    CmpPaintBox = new ui::TPaintBox(preview);
    CmpPaintBox->setObjectName(QStringLiteral("CmpPaintBox"));
    // Without tracking, Qt reports moves only while a button is held, and the cursor could not
    // change over a handle before the click.
    CmpPaintBox->setMouseTracking(true);
    HScrollBar = new QScrollBar(Qt::Horizontal, preview);
    HScrollBar->setObjectName(QStringLiteral("HScrollBar"));
    HScrollBar->setRange(0, 31);
    VScrollBar = new QScrollBar(Qt::Vertical, preview);
    VScrollBar->setObjectName(QStringLiteral("VScrollBar"));
    // Only a starting range: UpdateImage replaces the maximum with the one DrawShape returns for
    // the current shape.
    VScrollBar->setRange(0, 5);
    auto* grid = new QGridLayout(preview);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(0);
    grid->addWidget(CmpPaintBox, 0, 0);
    grid->addWidget(VScrollBar, 0, 1);
    grid->addWidget(HScrollBar, 1, 0);

    auto* panel = new QWidget(this);
    panel->setFixedWidth(170);
    auto* side = new QVBoxLayout(panel);
    side->setContentsMargins(6, 4, 4, 4);
    auto* sizes = new QGridLayout;
    WComboBox = new QComboBox(panel);
    WComboBox->setObjectName(QStringLiteral("WComboBox"));
    WComboBox->setMaxVisibleItems(12);
    HComboBox = new QComboBox(panel);
    HComboBox->setObjectName(QStringLiteral("HComboBox"));
    HComboBox->setMaxVisibleItems(12);
    sizes->addWidget(new QLabel(QStringLiteral("Width"), panel), 0, 0);
    sizes->addWidget(WComboBox, 0, 1);
    sizes->addWidget(new QLabel(QStringLiteral("Height"), panel), 1, 0);
    sizes->addWidget(HComboBox, 1, 1);
    YFunctionLabel = new QLabel(QStringLiteral("Function"), panel);
    YFunctionLabel->setObjectName(QStringLiteral("YFunctionLabel"));
    YFunctionComboBox = new QComboBox(panel);
    YFunctionComboBox->setObjectName(QStringLiteral("YFunctionComboBox"));
    YFunctionComboBox->addItems({QStringLiteral("AND"), QStringLiteral("OR"), QStringLiteral("XOR")});
    sizes->addWidget(YFunctionLabel, 2, 0);
    sizes->addWidget(YFunctionComboBox, 2, 1);
    side->addLayout(sizes);

    DefaultCheckBox = new QCheckBox(QStringLiteral("Use default names"), panel);
    DefaultCheckBox->setObjectName(QStringLiteral("DefaultCheckBox"));
    side->addWidget(DefaultCheckBox);
    NamesPageControl = new QTabWidget(panel);
    NamesPageControl->setObjectName(QStringLiteral("NamesPageControl"));
    // Sheet and memo are references to the member pointers, so the calls below fill the members
    // themselves. A sheet has no parent at first; addTab hands it to the tab widget, which then
    // owns it.
    auto page = [&](QWidget*& sheet, QPlainTextEdit*& memo, const char* sheetName, const char* memoName) {
        sheet = new QWidget;
        sheet->setObjectName(QString::fromLatin1(sheetName));
        memo = new QPlainTextEdit(sheet);
        memo->setObjectName(QString::fromLatin1(memoName));
        memo->setLineWrapMode(QPlainTextEdit::NoWrap);
        auto* l = new QVBoxLayout(sheet);
        l->setContentsMargins(0, 0, 0, 0);
        l->addWidget(memo);
    };
    page(InTabSheet, NamesInMemo, "InTabSheet", "NamesInMemo");
    page(OutTabSheet, NamesOutMemo, "OutTabSheet", "NamesOutMemo");
    page(VarTabSheet, NamesVarMemo, "VarTabSheet", "NamesVarMemo");
    NamesPageControl->addTab(InTabSheet, QStringLiteral("In"));
    NamesPageControl->addTab(OutTabSheet, QStringLiteral("Out"));
    NamesPageControl->addTab(VarTabSheet, QStringLiteral("Var"));
    side->addWidget(NamesPageControl, 1);
    DLLVarsBtn = new QPushButton(QStringLiteral("DLL variables"), panel);
    DLLVarsBtn->setObjectName(QStringLiteral("DLLVarsBtn"));
    side->addWidget(DLLVarsBtn);
    LWarningLabel = new QLabel(panel);
    LWarningLabel->setObjectName(QStringLiteral("LWarningLabel"));
    LWarningLabel->setStyleSheet(QStringLiteral("color: red; font-weight: bold"));
    LWarningLabel->hide();
    side->addWidget(LWarningLabel);
    side->addStretch();
    // OK carries no modal result of its own: OkBtnClick sets it once the component has been
    // written.
    OkBtn = NewButton(QStringLiteral("OkBtn"), QStringLiteral("OK"), ui::mrNone);
    OkBtn->setDefault(true);
    CancelBtn = NewButton(QStringLiteral("CancelBtn"), QStringLiteral("Cancel"), ui::mrCancel);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(OkBtn);
    buttons->addWidget(CancelBtn);
    side->addLayout(buttons);

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(preview, 1);
    layout->addWidget(panel);
    setMinimumSize(500, 360);

    connect(WComboBox, &QComboBox::currentIndexChanged, this, [this] { Changed(); });
    connect(YFunctionComboBox, &QComboBox::currentIndexChanged, this, [this] { Changed(); });
    // A new height starts again from the top. If the bar was scrolled, setValue(0) runs its
    // handler, which puts m_offsetY back to 50; if it already stood at 0, no signal comes and
    // Changed alone redraws.
    connect(HComboBox, &QComboBox::currentIndexChanged, this, [this] {
        VScrollBar->setValue(0);
        Changed();
    });
    // clicked comes only from the user, not from setChecked, so FormShow can set the box without
    // starting NamesChanged.
    connect(DefaultCheckBox, &QCheckBox::clicked, this, [this] { NamesChanged(); });
    for (QPlainTextEdit* memo : {NamesInMemo, NamesOutMemo, NamesVarMemo})
        connect(memo, &QPlainTextEdit::textChanged, this, [this] { NamesChanged(); });
    // Each step moves the drawing by 32 pixels from its margin of 50: value 0 gives 50, value 3
    // gives 50 - 96 = -46. MouseUp and MouseMove subtract the same offset, so hits follow the
    // scrolled picture.
    connect(HScrollBar, &QScrollBar::valueChanged, this, [this](int v) {
        m_offsetX = 50 - 32 * v;
        UpdateImage();
    });
    connect(VScrollBar, &QScrollBar::valueChanged, this, [this](int v) {
        m_offsetY = 50 - 32 * v;
        UpdateImage();
    });
    CmpPaintBox->OnResize = [this] {
        if (m_cmp)
            UpdateImage();
    };
    CmpPaintBox->OnMouseUp = [this](ui::TMouseButton, ui::TShiftState, int x, int y) { MouseUp(x, y); };
    CmpPaintBox->OnMouseMove = [this](ui::TShiftState, int x, int y) { MouseMove(x, y); };
    ui::OnClick(OkBtn, [this] { OkBtnClick(); });
    ui::OnClick(DLLVarsBtn, [this] { DLLVarsBtnClick(); });
}

// Every show loads the component afresh, so edits from an earlier cancelled session are gone.
void TEditCmpForm::showEvent(QShowEvent* event)
{
    ui::TForm::showEvent(event);
    FormShow();
}

// Resets the view, loads the copy and adapts the controls to the component's type. The form is
// reused for different types, so visibility, captions and ranges are set on each show and not only
// where they differ from the defaults. Without a component that has custom data, nothing is
// touched.
void TEditCmpForm::FormShow()
{
    if (!m_cmp || !m_cmp->m_custom)
        return;
    // Held until the end. Otherwise filling the first memo would run RefreshNames, which reads the
    // three memos back and would replace the loaded outputs and variables with the previous
    // component's text.
    m_updating = true;
    m_scale = 1;
    m_offsetX = m_offsetY = 50;
    {
        // The offsets are already set by hand above; an unblocked valueChanged would paint before
        // the new shape is loaded.
        const QSignalBlocker bh(HScrollBar), bv(VScrollBar);
        HScrollBar->setValue(0);
        VScrollBar->setValue(0);
    }
    setWindowTitle(QStringLiteral("Edit ") + ui::toQ(m_cmp->m_name));
    editshape::LoadShape(*m_cmp, m_shape);
    const int type = m_shape.type;
    WComboBox->setEnabled(editshape::MaxWidth(type) > 1);
    DefaultCheckBox->setVisible(editshape::HasDefaultBox(type));
    NamesPageControl->setVisible(editshape::HasNames(type));
    NamesPageControl->setTabVisible(2, editshape::HasVars(type));
    const bool gate = type == tn_Y_CUSTOM;
    YFunctionComboBox->setVisible(gate);
    YFunctionLabel->setVisible(gate);
    DLLVarsBtn->setVisible(editshape::HasVars(type));
    if (gate) {
        // The stored function is brought into the combo's three entries: 7, for example, selects
        // index 2, "XOR".
        const QSignalBlocker block(YFunctionComboBox);
        YFunctionComboBox->setCurrentIndex(std::clamp(m_shape.function, 0, 2));
    }
    // The button is enabled only when the document has a transient thread and the component is a
    // DLL element with a variable list and at least one variable.
    if (editshape::HasVars(type)) {
        auto* vars = dynamic_cast<CCmpVars*>(m_cmp);
        CVarList* list = vars ? vars->GetCmpVars() : nullptr;
        auto* dll = dynamic_cast<CElemDll*>(m_cmp);
        DLLVarsBtn->setEnabled(m_doc && m_doc->m_tranThread && list && dll && dll->var_count > 0);
    }
    NamesPageControl->setCurrentIndex(0);
    const bool file = type == tn_X_ZQ9;
    NamesPageControl->setTabText(0, file ? QStringLiteral("Left") : QStringLiteral("In"));
    NamesPageControl->setTabText(1, file ? QStringLiteral("Right") : QStringLiteral("Out"));
    DefaultCheckBox->setChecked(m_shape.defaultNames);
    EditCmpSetLines(NamesInMemo, m_shape.ins);
    EditCmpSetLines(NamesOutMemo, m_shape.outs);
    EditCmpSetLines(NamesVarMemo, m_shape.vars);
    // The combos must be filled before RefreshNames, because ReadControls copies their indexes
    // into m_shape; earlier, the previous component's size would overwrite the loaded one.
    EditCmpFillCombo(HComboBox, editshape::MaxHeight(type), m_shape.h);
    EditCmpFillCombo(WComboBox, editshape::MaxWidth(type), m_shape.w);
    RefreshNames();
    UpdateImage();
    OkBtn->setEnabled(LWarningLabel->isHidden());
    m_updating = false;
}

// Index 0 stands for size 1. The function is left alone for types other than the gate, whose combo
// is hidden and may still show an older choice.
void TEditCmpForm::ReadControls()
{
    m_shape.w = WComboBox->currentIndex() + 1;
    m_shape.h = HComboBox->currentIndex() + 1;
    if (m_shape.type == tn_Y_CUSTOM)
        m_shape.function = YFunctionComboBox->currentIndex();
    m_shape.defaultNames = DefaultCheckBox->isChecked();
}

// Brings controls, memos and m_shape into line. The memo texts go into the copy, UpdateNames
// revises them and tells whether they are read-only, and in that case the resulting names go back
// to the In and Out memos if the type has a default box.
void TEditCmpForm::RefreshNames()
{
    ReadControls();
    // isVisibleTo asks whether the pages would show if the form did, so the answer also holds
    // while the form itself is not yet on screen.
    if (!NamesPageControl->isVisibleTo(this))
        return;
    // Writing the memos would re-enter through NamesChanged. The old value is restored instead of
    // false because FormShow calls this with the flag already set and still needs it.
    const bool saved = m_updating;
    m_updating = true;
    m_shape.ins = EditCmpLines(NamesInMemo);
    m_shape.outs = EditCmpLines(NamesOutMemo);
    m_shape.vars = EditCmpLines(NamesVarMemo);
    const bool readOnly = editshape::UpdateNames(m_shape);
    if (readOnly && DefaultCheckBox->isVisibleTo(this)) {
        EditCmpSetLines(NamesInMemo, m_shape.ins);
        EditCmpSetLines(NamesOutMemo, m_shape.outs);
    }
    NamesInMemo->setReadOnly(readOnly);
    NamesOutMemo->setReadOnly(readOnly);
    // Default names lock only the In and Out memos: where the default box is shown, the Var memo
    // stays editable.
    NamesVarMemo->setReadOnly(readOnly && !DefaultCheckBox->isVisibleTo(this));
    m_updating = saved;
}

// The names are settled before drawing, so the preview shows the revised ones.
void TEditCmpForm::Changed()
{
    if (m_updating)
        return;
    RefreshNames();
    UpdateImage();
}

void TEditCmpForm::NamesChanged()
{
    if (m_updating)
        return;
    RefreshNames();
    UpdateImage();
}

// Draws and validates in one pass: DrawShape returns a warning text along with the vertical scroll
// limit. A non-empty warning is shown in the label and disables OK, so a shape with a warning
// cannot be accepted by the button.
void TEditCmpForm::UpdateImage()
{
    if (!m_cmp)
        return;
    ReadControls();
    editshape::SPreviewStyle style;
    style.back = CirBckColor;
    style.elem = CirElemColor;
    style.curs = CirCursColor;
    style.font = CirFont;
    style.scale = m_scale;
    style.offsetX = m_offsetX;
    style.offsetY = m_offsetY;
    editshape::SPreviewResult result;
    {
        // The inner block ends the drawing before the label, button and scroll bar are changed.
        ui::TPaintBox::Drawing d(*CmpPaintBox);
        style.clientW = CmpPaintBox->Image().width();
        style.clientH = CmpPaintBox->Image().height();
        result = editshape::DrawShape(m_shape, d.Canvas(), style);
    }
    LWarningLabel->setText(ui::toQ(AnsiString(result.warning)));
    LWarningLabel->setVisible(!result.warning.empty());
    OkBtn->setEnabled(result.warning.empty());
    OkBtn->show();
    // Lowering the maximum can pull the value down with it, and the bar's handler would call this
    // method again.
    const QSignalBlocker block(VScrollBar);
    VScrollBar->setMaximum(result.vMax);
}

// Turns paint box pixels into shape coordinates by removing the offset and then the scale. With
// offset 50 and scale 1, a click at x = 114 is 64 in the shape; scrolled one step right, the
// offset is 18 and the same click is 96. ClickShape may change the copy, so names and picture are
// refreshed afterwards.
void TEditCmpForm::MouseUp(int x, int y)
{
    if (!m_cmp)
        return;
    ReadControls();
    editshape::ClickShape(m_shape, (x - m_offsetX) / m_scale, (y - m_offsetY) / m_scale);
    RefreshNames();
    UpdateImage();
}

void TEditCmpForm::MouseMove(int x, int y)
{
    if (!m_cmp)
        return;
    const bool over = editshape::OverHandle(m_shape, (x - m_offsetX) / m_scale, (y - m_offsetY) / m_scale);
    ui::SetCursor(CmpPaintBox, over ? 13 : 10);
}

// The order matters: RefreshNames takes in the latest texts, PrepareShape finishes the copy, and
// the undo step is added while m_cmp still holds its old shape. The modal result comes last, after
// the write.
void TEditCmpForm::OkBtnClick()
{
    if (!m_cmp || !m_cmp->m_custom)
        return;
    RefreshNames();
    editshape::PrepareShape(m_shape);
    if (m_option && m_doc) {
        m_doc->StartUndo();
        m_doc->AddUndo("edit_cmp", m_cmp, nullptr);
    }
    editshape::WriteBack(m_shape, *m_cmp);
    SetModalResult(ui::mrOk);
}

// Blank lines and unknown names are passed over without an error. With first 5 and count 2, only
// indexes 5 and 6 are searched, and never beyond the list's end. If a name is given on two lines,
// the later value stays.
void TEditCmpForm::ApplyVarLines(const std::vector<std::string>& lines, CVarList& vars, int first, int count,
                                 std::vector<std::string>& errors)
{
    for (const std::string& raw : lines) {
        const AnsiString line = AnsiString(raw).Trim();
        if (line.IsEmpty())
            continue;
        AnsiString name, value;
        parse_name_value(line, name, value);
        for (int i = first; i < first + count && i < vars.Count(); ++i) {
            SVar* var = vars.GetVar(i);
            if (!var || var->name != name.str())
                continue;
            double number = 0;
            // Cleared for each value, so that a reported text belongs to this line and not to an
            // earlier one.
            m_global_errstr = AnsiString();
            if (indig(value, number) && !var->elements.empty())
                SetDoubleNumber(&var->elements[0], number);
            else
                errors.push_back(m_global_errstr.str());
            break;
        }
    }
}

// The list holds inputs, then outputs, then the variables: with 2 inputs and 3 outputs the
// variables start at index 5. A variable without elements is listed as 0. EditStringsForm is
// shared, so its plus button is hidden only for this use.
void TEditCmpForm::DLLVarsBtnClick()
{
    auto* dll = dynamic_cast<CElemDll*>(m_cmp);
    if (!dll || !EditStringsForm)
        return;
    CVarList& vars = dll->vars;
    const int first = dll->input_count + dll->output_count;
    EditStringsForm->setWindowTitle(ui::toQ(m_cmp->GetFullName() + " component variables"));
    EditStringsForm->PlusBtn->hide();
    QStringList lines;
    for (int i = first; i < first + dll->var_count && i < vars.Count(); ++i) {
        const SVar* var = vars.GetVar(i);
        lines << QString::fromStdString(var->name) + QLatin1Char('=') +
                     ui::toQ(sprintf3(var->elements.empty() ? 0.0 : var->elements[0].value.d, 12));
    }
    EditStringsForm->EditStringsMemo->setPlainText(lines.join(QLatin1Char('\n')));
    if (EditStringsForm->ShowModal() == ui::mrOk) {
        std::vector<std::string> errors;
        ApplyVarLines(EditCmpLines(EditStringsForm->EditStringsMemo), vars, first, dll->var_count, errors);
        // Errors are shown after the whole text has been applied, so one bad value does not keep
        // the others from being set.
        for (const std::string& e : errors)
            Err("Error", AnsiString(e));
    }
    // Reached after OK and Cancel alike, so the next user of the shared form finds the button
    // again.
    EditStringsForm->PlusBtn->show();
}
