/*
 * Edits one bound object at a time, either the picture in m_pict or the graph text in m_tranText,
 * and the picture wins when both are set. FormShow copies the object into the controls with
 * m_filling raised, so that the signals this causes write nothing back. After that the user's
 * actions end in Changed, which copies the controls into the object and calls Redraw. Turns and
 * font choices have no control to be read from, so their handlers leave them in m_rotate and
 * m_fontChanged, and Changed consumes both.
 */
#include "EnterText.h"

#include "CirWin.h"
#include "ColorList.h"
#include "Curs.h"
#include "Guard.h"
#include "Modal.h"
#include "GuiDoc.h"
#include "GuiTran.h"
#include "Pict.h"
#include "PictDialog.h"
#include "Preferences.h"
#include "QtText.h"
#include "TranText.h"
#include "VC.h"
#include "WinSettings.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <string>

TEnterTextForm* EnterTextForm = nullptr;

namespace {

// All four edges count as inside. The rectangle must have left <= right and top <= bottom,
// otherwise no point is inside.
bool Inside(TPoint p, const TRect& r)
{
    return p.x >= r.left && p.x <= r.right && p.y >= r.top && p.y <= r.bottom;
}

}  // namespace

// Builds the controls and wires them; no object is bound yet, so values come only with FormShow.
// Members such as PictColorsListBox must exist before the connections at the end, since the
// handlers use them without a test.
TEnterTextForm::TEnterTextForm(QWidget* parent)
    : ui::TForm(parent, QStringLiteral("EnterTextForm"), QStringLiteral("Text")), FontDialog(this)
{
    setMinimumSize(372, 323);
    setSizeGripEnabled(true);

    auto* bar = new QToolBar(this);
    bar->setObjectName(QStringLiteral("ToolBar"));
    AlignLeftBtn = NewPictToolButton(bar, "AlignLeftBtn", QStringLiteral("L"), QStringLiteral("Align left"));
    AlignCenterBtn = NewPictToolButton(bar, "AlignCenterBtn", QStringLiteral("C"), QStringLiteral("Center"));
    AlignRightBtn = NewPictToolButton(bar, "AlignRightBtn", QStringLiteral("R"), QStringLiteral("Align right"));
    // The buttons are checkable but not in an exclusive group, because a group would not let the
    // user release the last one. AlignClick keeps them apart instead.
    for (QToolButton* b : {AlignLeftBtn, AlignCenterBtn, AlignRightBtn})
        b->setCheckable(true);
    bar->addSeparator();
    RotateLeftBtn = NewPictToolButton(bar, "RotateLeftBtn", QStringLiteral("\u21ba"), QStringLiteral("Rotate left"));
    RotateRightBtn = NewPictToolButton(bar, "RotateRightBtn", QStringLiteral("\u21bb"), QStringLiteral("Rotate right"));
    bar->addSeparator();
    FontPlusBtn = NewPictToolButton(bar, "FontPlusBtn", QStringLiteral("A+"), QStringLiteral("Larger font"));
    FontMinusBtn = NewPictToolButton(bar, "FontMinusBtn", QStringLiteral("A-"), QStringLiteral("Smaller font"));
    FontBtn = NewPictToolButton(bar, "FontBtn", QStringLiteral("Font"), QStringLiteral("Select font"));

    TextMemo = new QPlainTextEdit(this);
    TextMemo->setObjectName(QStringLiteral("TextMemo"));
    TextMemo->setLineWrapMode(QPlainTextEdit::NoWrap);
    TextMemo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    TextMemo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);

    auto* panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("BottomPanel"));
    OutlineCheckBox = new QCheckBox(QStringLiteral("Outline"), panel);
    OutlineCheckBox->setObjectName(QStringLiteral("OutlineCheckBox"));
    PictWidthLabel = new QLabel(QStringLiteral("Line width"), panel);
    PictWidthLabel->setObjectName(QStringLiteral("PictWidthLabel"));
    PictWidthComboBox = new QComboBox(panel);
    PictWidthComboBox->setObjectName(QStringLiteral("PictWidthComboBox"));
    PictWidthComboBox->setEditable(true);
    // These are only suggestions. The box is editable, and Changed accepts typed widths up to 100.
    for (int i = 1; i <= 8; ++i)
        PictWidthComboBox->addItem(QString::number(i));
    PictWidthLabel->setBuddy(PictWidthComboBox);
    PointerCheckBox = new QCheckBox(QStringLiteral("Pointer"), panel);
    PointerCheckBox->setObjectName(QStringLiteral("PointerCheckBox"));
    PointerArrowCheckBox = new QCheckBox(QStringLiteral("Arrow"), panel);
    PointerArrowCheckBox->setObjectName(QStringLiteral("PointerArrowCheckBox"));
    PointerLockCheckBox = new QCheckBox(QStringLiteral("Lock pointer"), panel);
    PointerLockCheckBox->setObjectName(QStringLiteral("PointerLockCheckBox"));
    Label1 = new QLabel(QStringLiteral("Double click to change"), panel);
    Label1->setObjectName(QStringLiteral("Label1"));
    PictColorsListBox = new QListWidget(panel);
    PictColorsListBox->setObjectName(QStringLiteral("PictColorsListBox"));
    PictColorsListBox->setItemDelegate(new TColorListDelegate(PictColorsListBox));
    // The row order is a contract: SetColors and Changed address the rows as 0 for text, 1 for
    // background and 2 for line.
    for (const char* row : {"Text", "Background", "Line"})
        PictColorsListBox->addItem(QString::fromLatin1(row));
    // Exactly three rows plus the frame at top and bottom. The rows must already be there, as the
    // height of row 0 is what gets measured.
    PictColorsListBox->setFixedHeight(PictColorsListBox->sizeHintForRow(0) * 3 + 2 * PictColorsListBox->frameWidth());
    ResetColorsBtn = new QPushButton(QStringLiteral("Reset to default colors"), panel);
    ResetColorsBtn->setObjectName(QStringLiteral("ResetColorsBtn"));
    // Push buttons in a Qt dialog are auto-default, so without this Enter could press the button
    // and throw away the chosen colours.
    ResetColorsBtn->setAutoDefault(false);
    OkBtn = NewButton(QStringLiteral("OkBtn"), QStringLiteral("Close"), ui::mrOk);

    auto* grid = new QGridLayout(panel);
    grid->setContentsMargins(0, 0, 0, 0);
    auto* width = new QHBoxLayout;
    width->addWidget(PictWidthLabel);
    width->addWidget(PictWidthComboBox);
    width->addStretch();
    grid->addWidget(OutlineCheckBox, 0, 0);
    grid->addLayout(width, 1, 0);
    grid->addWidget(PointerCheckBox, 2, 0);
    grid->addWidget(PointerArrowCheckBox, 3, 0);
    grid->addWidget(PointerLockCheckBox, 4, 0);
    grid->addWidget(Label1, 0, 1);
    grid->addWidget(PictColorsListBox, 1, 1, 3, 1, Qt::AlignTop);
    grid->addWidget(ResetColorsBtn, 4, 1);
    grid->addWidget(OkBtn, 4, 2, Qt::AlignBottom);
    grid->setColumnStretch(1, 1);

    auto* layout = new QVBoxLayout(this);
    // The menu bar slot of the layout holds the tool bar at the top, outside the content margins.
    layout->setMenuBar(bar);
    layout->addWidget(TextMemo, 1);
    layout->addWidget(panel);

    // This signal also comes from setPlainText in FormShow, where m_filling stops it from reaching
    // the object.
    ui::Connect(TextMemo, &QPlainTextEdit::textChanged, this, [this] { Changed(); });
    // The tags -1, 0 and 1 are the same values that Changed stores as m_align for left, centre and
    // right.
    ui::OnClick(AlignLeftBtn, [this] { AlignClick(-1); });
    ui::OnClick(AlignCenterBtn, [this] { AlignClick(0); });
    ui::OnClick(AlignRightBtn, [this] { AlignClick(1); });
    ui::OnClick(OutlineCheckBox, [this] { Changed(); });
    ui::OnClick(PointerLockCheckBox, [this] { Changed(); });
    ui::OnClick(PointerArrowCheckBox, [this] { Changed(); });
    ui::OnClick(PointerCheckBox, [this] { PointerCheckBoxClick(); });
    // Comes with each edit of the width text, so Changed also sees half-typed and empty entries
    // and has to cope with them.
    ui::Connect(PictWidthComboBox, &QComboBox::editTextChanged, this, [this] { Changed(); });
    ui::OnClick(RotateLeftBtn, [this] { RotateLeftBtnClick(); });
    ui::OnClick(RotateRightBtn, [this] { RotateRightBtnClick(); });
    ui::OnClick(FontBtn, [this] { FontBtnClick(); });
    ui::OnClick(FontPlusBtn, [this] { FontPlusBtnClick(1); });
    ui::OnClick(FontMinusBtn, [this] { FontPlusBtnClick(-1); });
    ui::Connect(PictColorsListBox, &QListWidget::itemDoubleClicked, this, [this] { PictColorsListBoxDblClick(); });
    ui::OnClick(ResetColorsBtn, [this] { ResetColorsBtnClick(); });
    // Lets a font be tried on the object while the font dialog is still open.
    FontDialog.OnApply = [this] { FontDialogApply(); };
}

int TEnterTextForm::ShowModal()
{
    FormShow();
    return ui::TForm::ShowModal();
}

// Colours the rows of the list only. The object gets the colours when Changed reads the rows back.
void TEnterTextForm::SetColors(TColor text, TColor background, TColor line)
{
    SetObjColor(PictColorsListBox->item(0), text);
    SetObjColor(PictColorsListBox->item(1), background);
    SetObjColor(PictColorsListBox->item(2), line);
}

// A picture without a font of its own gets a copy of CirPictFont on the first call, so merely
// showing the dialog is enough to create it. The pointer stays owned by the picture or text, and
// callers must expect null when neither is bound.
ui::FontSpec* TEnterTextForm::ObjFont()
{
    if (m_pict) {
        if (!m_pict->m_font)
            m_pict->m_font = std::make_unique<ui::FontSpec>(CirPictFont);
        return m_pict->m_font.get();
    }
    return m_tranText ? &m_tranText->m_font : nullptr;
}

void TEnterTextForm::FormShow()
{
    // Each setter below may signal a change. If Changed ran after the first of them, it would
    // write the remaining controls, still holding the previous object's values, into this object.
    m_filling = true;
    // Drops requests left from an earlier showing. A rotate click with nothing bound, for
    // instance, stays pending because Changed returns before using it.
    m_rotate = 0;
    m_fontChanged = false;
    if (m_pict) {
        if (m_curs) {
            m_curs->m_frame = m_pict->m_drawn_rect;
            m_curs->DrawCurs(m_canvas, m_vc, true);
        }
        SetColors(ObjFont()->color, m_pict->m_bck_color, m_pict->m_pict_color);
        // An m_align of -2 matches none of the three tests and leaves all buttons up.
        AlignLeftBtn->setChecked(m_pict->m_align == -1);
        AlignCenterBtn->setChecked(m_pict->m_align == 0);
        AlignRightBtn->setChecked(m_pict->m_align == 1);
        OutlineCheckBox->setChecked(m_pict->m_outline);
        PictWidthComboBox->setEditText(QString::number(m_pict->m_pict_width));
        PointerCheckBox->setChecked(m_pict->m_pointer);
        PointerArrowCheckBox->setChecked(m_pict->m_pointer_arrow);
        PointerLockCheckBox->setChecked(m_pict->m_lock);
        TextMemo->setPlainText(ui::ToMemo(m_pict->m_text));
    } else if (m_tranText) {
        SetColors(m_tranText->m_font.color, m_tranText->m_bck_color, m_tranText->m_line_color);
        AlignLeftBtn->setChecked(m_tranText->m_align == -1);
        AlignCenterBtn->setChecked(m_tranText->m_align == 0);
        AlignRightBtn->setChecked(m_tranText->m_align == 1);
        OutlineCheckBox->setChecked(m_tranText->m_outline);
        PictWidthComboBox->setEditText(QString::number(m_tranText->m_width));
        PointerCheckBox->setChecked(m_tranText->m_pointer);
        PointerArrowCheckBox->setChecked(m_tranText->m_pointer_arrow);
        PointerLockCheckBox->setChecked(m_tranText->m_lock);
        TextMemo->setPlainText(ui::ToMemo(m_tranText->m_text));
        TextMemo->setReadOnly(false);
        PointerCheckBox->setEnabled(true);
    } else {
        // With nothing bound the controls keep their old contents. m_filling must be lowered here
        // too, since this path leaves early.
        TextMemo->setFocus();
        m_filling = false;
        return;
    }
    // Arrow and lock qualify the pointer, so they can be changed only while it is on.
    PointerArrowCheckBox->setEnabled(PointerCheckBox->isChecked());
    PointerLockCheckBox->setEnabled(PointerCheckBox->isChecked());
    TextMemo->setFocus();
    m_filling = false;
}

// The clicked button has already toggled itself when this runs, so only the other two are touched.
// With centre down, a click on left gives left alone and m_align -1; a second click on left leaves
// none and gives -2.
void TEnterTextForm::AlignClick(int tag)
{
    // At most one is down; a click on the one down leaves none.
    if (tag != -1)
        AlignLeftBtn->setChecked(false);
    if (tag != 0)
        AlignCenterBtn->setChecked(false);
    if (tag != 1)
        AlignRightBtn->setChecked(false);
    Changed();
}

// Writes all controls, not just the one that changed, so a handler only has to set its control or
// pending request first. The object is redrawn once, at the end.
void TEnterTextForm::Changed()
{
    // A null font means that neither object is bound. Past the test below, a null m_pict therefore
    // implies a valid m_tranText, which the else branches rely on.
    ui::FontSpec* font = ObjFont();
    if (m_filling || !font)
        return;
    font->color = GetObjColor(PictColorsListBox->item(0));
    const TColor bck = GetObjColor(PictColorsListBox->item(1));
    const TColor line = GetObjColor(PictColorsListBox->item(2));
    const AnsiString text = ui::FromMemo(TextMemo->toPlainText());
    const int align = AlignLeftBtn->isChecked()     ? -1
                      : AlignCenterBtn->isChecked() ? 0
                      : AlignRightBtn->isChecked()  ? 1
                                                    : -2;
    // Text that is no whole number counts as 1, and the upper limit is 100. So an emptied box
    // gives 1, "0" gives 1, "12" gives 12 and "250" gives 100.
    bool ok = false;
    const int parsed = PictWidthComboBox->currentText().trimmed().toInt(&ok);
    // A width below 1 would give no pen at all.
    const int width = !ok || parsed < 1 ? 1 : std::min(parsed, 100);
    if (m_pict) {
        m_pict->m_bck_color = bck;
        m_pict->m_pict_color = line;
        // Worked out anew on each change: one differing colour clears the flag, and going back to
        // all three defaults sets it again.
        m_pict->m_normal_colors =
            font->color == CirPictFont.color && bck == CirPictBckColor && line == CirPictLineColor;
        m_pict->m_text = text;
        m_pict->m_align = align;
        if (m_rotate != 0)
            m_pict->Rotate(m_rotate);
    } else {
        m_tranText->m_bck_color = bck;
        m_tranText->m_line_color = line;
        m_tranText->m_normal_colors =
            font->color == TextFont.color && bck == TextBckColor && line == TextLineColor;
        m_tranText->m_text = text;
        m_tranText->m_align = align;
        // The remainder of a negative number is negative in C++, hence the added 4. Direction 0
        // turned left gives -1, then 3; direction 3 turned right gives 4, then 0.
        m_tranText->m_dir = ((m_tranText->m_dir + m_rotate) % 4 + 4) % 4;
    }
    // The turn is used up. Left pending, it would be repeated by the next keystroke in the memo.
    m_rotate = 0;
    // FontDialog.Font outlives a showing and may still hold another object's font, so it is copied
    // only when a handler has just loaded and changed it.
    if (m_fontChanged)
        *font = FontDialog.Font;
    m_fontChanged = false;
    if (m_pict) {
        m_pict->m_outline = OutlineCheckBox->isChecked();
        m_pict->m_pointer = PointerCheckBox->isChecked();
        m_pict->m_pointer_arrow = PointerArrowCheckBox->isChecked();
        m_pict->m_lock = PointerLockCheckBox->isChecked();
        m_pict->m_pict_width = width;
    } else {
        m_tranText->m_outline = OutlineCheckBox->isChecked();
        m_tranText->m_pointer = PointerCheckBox->isChecked();
        m_tranText->m_pointer_arrow = PointerArrowCheckBox->isChecked();
        m_tranText->m_lock = PointerLockCheckBox->isChecked();
        m_tranText->m_width = width;
    }
    Redraw();
}

// A picture is redrawn by itself. A graph text has no drawing of its own here, so the view of the
// window kind that holds it is drawn again.
void TEnterTextForm::Redraw()
{
    if (m_pict) {
        RedrawPict(m_doc, m_curs, m_canvas, m_vc, m_pict);
        return;
    }
    if (!m_doc || !m_winSettings)
        return;
    // Tables and the power window show no texts.
    switch (m_winSettings->m_kind) {
    // Kinds 1 and 9 draw through an object of the document that may be absent; the other kinds
    // call the document itself.
    case 1:
        if (m_doc->m_tranGuiTran)
            m_doc->m_tranGuiTran->DrawTran(false);
        break;
    case 9:
        if (m_doc->m_freqGuiTran)
            m_doc->m_freqGuiTran->DrawTran(false);
        break;
    case 3: m_doc->DrawXY(true); break;
    case 4: m_doc->DrawED(true); break;
    case 5: m_doc->DrawAH(true); break;
    case 6: m_doc->DrawFFT(); break;
    case 7: m_doc->DrawCS(); break;
    case 11: m_doc->DrawSmith(true); break;
    case 12: m_doc->DrawNy(true); break;
    case 13: m_doc->DrawFCS(); break;
    case 14: m_doc->DrawDC(); break;
    default: break;
    }
}

// Leaves a turn of -1 for Changed, which applies it once and clears it.
void TEnterTextForm::RotateLeftBtnClick()
{
    m_rotate = -1;
    Changed();
}

void TEnterTextForm::RotateRightBtnClick()
{
    m_rotate = 1;
    Changed();
}

// The dialog starts from the object's present font. Cancelling skips the last step only; a font
// already sent by FontDialogApply is not taken back here.
void TEnterTextForm::FontBtnClick()
{
    ui::FontSpec* font = ObjFont();
    if (!font)
        return;
    FontDialog.Font = *font;
    if (FontDialog.Execute()) {
        m_fontChanged = true;
        Changed();
    }
}

// Takes the same path as accepting the dialog, and relies on FontBtnClick having loaded
// FontDialog.Font before.
void TEnterTextForm::FontDialogApply()
{
    m_fontChanged = true;
    Changed();
}

// Uses FontDialog.Font as a scratch copy without opening the dialog. The tag is added to the size,
// so 9 becomes 10 or 8.
void TEnterTextForm::FontPlusBtnClick(int tag)
{
    ui::FontSpec* font = ObjFont();
    if (!font)
        return;
    FontDialog.Font = *font;
    FontDialog.Font.size += tag;
    // A step from 1 down to 0 is dropped, and the object keeps size 1.
    if (FontDialog.Font.size != 0) {
        m_fontChanged = true;
        Changed();
    }
}

// editcolor works on the row of the list; Changed then carries the colour to the object and
// redraws, unless nothing was chosen.
void TEnterTextForm::PictColorsListBoxDblClick()
{
    if (editcolor(PictColorsListBox))
        Changed();
}

// Pictures and graph texts have different defaults. These are the same values Changed compares
// with, so it marks the object as having normal colours again.
void TEnterTextForm::ResetColorsBtnClick()
{
    if (m_pict)
        SetColors(CirPictFont.color, CirPictBckColor, CirPictLineColor);
    else
        SetColors(TextFont.color, TextBckColor, TextLineColor);
    Changed();
}

// Any move of the tip is made before Changed, so that the one redraw there shows the pointer
// switched on and already in place. Switching it off moves nothing.
void TEnterTextForm::PointerCheckBoxClick()
{
    const bool on = PointerCheckBox->isChecked();
    PointerBoxesFollow(on, PointerArrowCheckBox, PointerLockCheckBox);
    if (on && m_pict && m_vc) {
        m_pict->PlacePointerTip(*m_vc);
    } else if (on && !m_pict && m_tranText && Inside(m_tranText->m_p, m_tranText->m_rect)) {
        // The text stays where it is: its offset is from the tip.
        const int d = static_cast<int>(1.3 * (m_tranText->m_rect.bottom - m_tranText->m_rect.top));
        // A tip within the text would leave no visible pointer, so it goes down by 1.3 text
        // heights. With top 100, bottom 120 and the tip at 110, d is 26: the tip moves to 136,
        // below the text, and an offset of 0 becomes -26, so their sum is still 110.
        m_tranText->m_p.y += d;
        m_tranText->m_offset.y -= d;
    }
    Changed();
}
