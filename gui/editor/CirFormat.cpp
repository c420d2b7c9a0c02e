/*
 * Shows the common format of the selected parts of a schematic, or of all of them when nothing is
 * selected, in a tabbed modal dialog and writes edits back. ShowModal needs m_doc and m_sheet set;
 * it runs FormShow, which marks the selection, and UpdateAllCirFormat, which loads the controls
 * from m_format. Edits enable ApplyBtn, whose enabled state doubles as the flag for pending
 * changes; ReadControls then gathers the controls into an SFormatPages for m_format.Apply. An
 * unset value means there is no single value to show or to write, and m_updating keeps the
 * program's own control changes from counting as edits.
 */
#include "CirFormat.h"

#include "CirWin.h"
#include "Cmp.h"
#include "ColorList.h"
#include "Drawing.h"
#include "ElemSet.h"
#include "Guard.h"
#include "GuiDoc.h"
#include "Modal.h"
#include "Pct.h"
#include "Pict.h"
#include "Preferences.h"
#include "QtText.h"
#include "Sheet.h"
#include "Utils.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStyledItemDelegate>
#include <QStylePainter>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <cstdlib>

TCirFormatForm* CirFormatForm = nullptr;

namespace {

// Tells DrawSample how to read an item's index: as a line style, 0 to 9, or as an arrow kind, 0 to
// 6.
enum ESample { kStyleSample, kArrowSample };

// A head of an arrow sample: two strokes from the tip, back and to either
// side; dir +1 points right, -1 left.
void Head(QPainter& p, int x, int y, int dir, bool big)
{
    // With the tip at (100, 8), dir +1 and a small head, the strokes end at (94, 5) and (94, 11);
    // dir -1 moves both ends to x = 106.
    const int back = big ? 12 : 6;
    const int side = big ? 6 : 3;
    p.drawLine(x, y, x - dir * back, y - side);
    p.drawLine(x, y, x - dir * back, y + side);
}

// The sample of a style or arrow item in rect r.
void DrawSample(QPainter& p, const QRect& r, ESample kind, int index, bool selected)
{
    // The delegate passes in the view's own painter, so the pen and render hint set below must be
    // undone by the restore at the end, or they would carry over into whatever is painted next.
    p.save();
    p.setRenderHint(QPainter::Antialiasing, false);
    p.fillRect(r, selected ? QColor(0xDD, 0xEE, 0xFF) : QColor(Qt::white));
    p.setPen(QPen(Qt::black, 1));
    const int y = r.y() + r.height() / 2;
    const int left = r.x() + 10;
    // The margins are 10 pixels on the left and 20 on the right, so a rect at x = 0 that is 100
    // wide gives a line from 10 to 80.
    const int right = r.x() + r.width() - 20;
    if (kind == kStyleSample) {
        if (index == 0) {
            p.drawLine(left, y, right - 1, y);
        } else if (index >= 1 && index <= 9 && r.width() >= 31) {
            // Styles 1 to 9 take their dash and gap lengths in pixels from the table the drawings
            // use; style 0 was drawn solid above. The width test keeps right beyond left, since
            // the two margins take up 30 pixels.
            const int dash = CPict::m_styles[index][0];
            const int gap = CPict::m_styles[index][1];
            // Draws whole dashes only, and needs dash + gap above zero to end. With left 10, right
            // 30, dash 4 and gap 2 the dashes start at 10, 16 and 22; one at 28 would reach 32 and
            // is dropped. The -1 is there because drawLine includes its end point.
            for (int x = left; x + dash <= right; x += dash + gap)
                p.drawLine(x, y, x + dash - 1, y);
        }
    } else {
        // Arrow 0 is the bare line. Kinds 1, 2 and 3 add small heads at the right, the left and
        // both ends; 4, 5 and 6 do the same with big heads.
        p.drawLine(left, y, right - 1, y);
        if (index == 1 || index == 3)
            Head(p, right, y, 1, false);
        if (index == 2 || index == 3)
            Head(p, left, y, -1, false);
        if (index == 4 || index == 6)
            Head(p, right, y, 1, true);
        if (index == 5 || index == 6)
            Head(p, left, y, -1, true);
    }
    p.restore();
}

// Paints the rows of a sample box's drop-down list. The items hold no data of their own: the row
// number is the style or arrow index.
class TSampleDelegate : public QStyledItemDelegate {
public:
    TSampleDelegate(QObject* parent, ESample kind) : QStyledItemDelegate(parent), m_kind(kind) {}
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        ui::Guard([&] { DrawSample(*painter, option.rect, m_kind, index.row(), option.state & QStyle::State_Selected); });
    }
    // The fixed size is needed because the items' texts are empty and would give no useful width;
    // 100 pixels is also well above the 31 that DrawSample needs for dashes.
    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override { return {100, 18}; }

private:
    ESample m_kind;
};

// A combo box that shows its items' samples instead of texts.
class TSampleComboBox : public QComboBox {
public:
    // Only the number of items matters, since each text is empty and the position is the value.
    // The delegate is a child of the box and is deleted with it, which matters because
    // setItemDelegate takes no ownership.
    TSampleComboBox(QWidget* parent, ESample kind, int count) : QComboBox(parent), m_kind(kind)
    {
        for (int i = 0; i < count; ++i)
            addItem(QString());
        setItemDelegate(new TSampleDelegate(this, kind));
        setMinimumWidth(110);
    }

protected:
    // Paints the closed box: the style draws the frame and the drop-down arrow, then the current
    // item's sample fills the edit field. The delegate covers only the open list, so without this
    // the closed box would look empty.
    void paintEvent(QPaintEvent*) override
    {
        ui::Guard([&] {
            QStylePainter p(this);
            QStyleOptionComboBox opt;
            initStyleOption(&opt);
            opt.currentText.clear();
            p.drawComplexControl(QStyle::CC_ComboBox, opt);
            const QRect field = style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, this);
            // An index of -1 stands for a mixed value and leaves the field without a sample; it
            // must not reach DrawSample, whose arrow branch would draw a plain line for it.
            if (currentIndex() >= 0)
                DrawSample(p, field, m_kind, currentIndex(), false);
        });
    }

private:
    ESample m_kind;
};

// Builds a combo box whose item order is its meaning, because ShowIndex and ReadIndex exchange
// positions and not texts.
QComboBox* NewCombo(QWidget* parent, const char* name, const QStringList& items, bool editable)
{
    auto* c = new QComboBox(parent);
    c->setObjectName(QString::fromLatin1(name));
    c->addItems(items);
    c->setEditable(editable);
    // Without NoInsert, pressing Enter in an editable box would add the typed text to the
    // drop-down list.
    if (editable)
        c->setInsertPolicy(QComboBox::NoInsert);
    return c;
}

// Both ends are included when the step meets them: Numbers(50, 200, 25) gives 50, 75, 100 and so
// on to 200, seven items. The step must be positive for the loop to end.
QStringList Numbers(int from, int to, int step)
{
    QStringList items;
    for (int i = from; i <= to; i += step)
        items << QString::number(i);
    return items;
}

// The list offers 1 to 8, but the box is editable, so other text can be typed; what counts as a
// width is decided by CCirFormat::ReadWidth when the box is read.
QComboBox* NewWidthCombo(QWidget* parent, const char* name)
{
    auto* c = NewCombo(parent, name, Numbers(1, 8, 1), true);
    c->setFixedWidth(70);
    return c;
}

QCheckBox* NewCheck(QWidget* parent, const char* name, const char* text)
{
    auto* c = new QCheckBox(QString::fromLatin1(text), parent);
    c->setObjectName(QString::fromLatin1(name));
    return c;
}

// A null name leaves the label without an object name, as for the fixed captions.
QLabel* NewLabel(QWidget* parent, const char* name, const char* text)
{
    auto* l = new QLabel(QString::fromLatin1(text), parent);
    if (name)
        l->setObjectName(QString::fromLatin1(name));
    // With the default automatic format, Qt could take a text containing markup characters for
    // rich text; component names are shown through such a label.
    l->setTextFormat(Qt::PlainText);
    return l;
}

QPushButton* NewLinkButton(QWidget* parent, const char* name, const char* text)
{
    auto* b = new QPushButton(QString::fromLatin1(text), parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setFlat(true);
    // In a dialog a focused auto-default button takes over the Enter key; turning that off leaves
    // Enter with the OK button.
    b->setAutoDefault(false);
    b->setCursor(Qt::PointingHandCursor);
    QPalette pal = b->palette();
    pal.setColor(QPalette::ButtonText, Qt::blue);
    b->setPalette(pal);
    QFont f = b->font();
    f.setUnderline(true);
    b->setFont(f);
    return b;
}

QListWidget* NewColorList(QWidget* parent, const char* name, int rows)
{
    auto* l = new QListWidget(parent);
    l->setObjectName(QString::fromLatin1(name));
    l->setItemDelegate(new TColorListDelegate(l));
    // Allows 20 pixels a row plus the frame on both sides and 2 spare: five rows with a frame of 1
    // give 104. The rows argument should match the largest number of rows FillColors can put in
    // the list.
    l->setFixedHeight(20 * rows + 2 * l->frameWidth() + 2);
    l->setMinimumWidth(170);
    return l;
}

QWidget* NewPage(QTabWidget* tabs, const char* name, const char* caption)
{
    auto* page = new QWidget(tabs);
    page->setObjectName(QString::fromLatin1(name));
    tabs->addTab(page, QString::fromLatin1(caption));
    return page;
}

// One candidate row of a color list. The name is both the visible text and the key by which
// SetColor and ReadColor find the row, so the literals used in all three places must agree. The
// value is only borrowed for the FillColors call.
struct SColorRow {
    const char* name;
    const SFormatColor* value;
    bool shown;
};

// Rebuilds the list from the rows that apply to the present selection. A row left out here is
// later ignored by SetColor and read as unset by ReadColor, so callers need not test which rows
// exist.
void FillColors(QListWidget* list, std::initializer_list<SColorRow> rows)
{
    list->clear();
    for (const SColorRow& r : rows) {
        if (!r.shown)
            continue;
        auto* item = new QListWidgetItem(QString::fromLatin1(r.name), list);
        // An unset value means the elements differ in color; kMixedColor marks that in the item,
        // and ReadColor turns it back into unset.
        SetObjColor(item, r.value->value ? *r.value->value : kMixedColor);
    }
}

// Replaces the color of the named row, a mixed one included, and does nothing when the list has no
// such row. That lets the reset buttons name every color without checking what is shown.
void SetColor(QListWidget* list, const char* name, TColor color)
{
    for (int i = 0; i < list->count(); ++i)
        if (list->item(i)->text() == QLatin1String(name))
            SetObjColor(list->item(i), color);
    list->viewport()->update();
}

// Gives an unset value both for a missing row and for one still marked mixed, so the marker never
// leaves the list as if it were a real color.
SFormatColor ReadColor(QListWidget* list, const char* name)
{
    SFormatColor c;
    for (int i = 0; i < list->count(); ++i) {
        const QListWidgetItem* item = list->item(i);
        if (item->text() == QLatin1String(name) && GetObjColor(item) != kMixedColor)
            c = GetObjColor(item);
    }
    return c;
}

// A mixed value empties the edit field, and ReadNumber is then handed blank text. Setting the text
// fires editTextChanged, so callers hold m_updating while they use this.
void ShowText(QComboBox* box, const SFormatInt& v)
{
    box->setEditText(v.value ? QString::number(*v.value) : QString());
}

// Mixed and out-of-range values both select nothing: style 12 in a box of ten items gives -1 and
// not a wrong item, and ReadIndex then reports it as unset.
void ShowIndex(QComboBox* box, const SFormatInt& v)
{
    box->setCurrentIndex(v.value && *v.value >= 0 && *v.value < box->count() ? *v.value : -1);
}

SFormatInt ReadIndex(const QComboBox* box)
{
    SFormatInt v;
    if (box->currentIndex() >= 0)
        v = box->currentIndex();
    return v;
}

// A shared value gives a plain box; a mixed one a grayed box that may
// stay grayed.
void ShowCheck(QCheckBox* box, const SFormatBool& v)
{
    // While tristate is on, clicks cycle through the grayed state too, so the user can return to
    // leaving the mixed value as it is.
    box->setTristate(!v.value);
    if (v.value)
        box->setChecked(*v.value);
    else
        box->setCheckState(Qt::PartiallyChecked);
}

// The grayed state reads as unset; checked and unchecked read as true and false, even when the box
// is still tristate.
SFormatBool ReadCheck(const QCheckBox* box)
{
    SFormatBool v;
    if (!(box->isTristate() && box->checkState() == Qt::PartiallyChecked))
        v = box->isChecked();
    return v;
}

// Picks the parser by kind, since font sizes and line widths are read by different rules. Text the
// parser gives no number for comes back as unset, without a message.
SFormatInt ReadNumber(QComboBox* box, bool fontSize)
{
    const AnsiString text = ui::fromQ(box->currentText().trimmed());
    const std::optional<int> v = fontSize ? CCirFormat::ReadFontSize(text) : CCirFormat::ReadWidth(text);
    SFormatInt out;
    if (v)
        out = *v;
    return out;
}

}  // namespace

// Builds the pages first, then the buttons, and connects the handlers last. The widgets are
// children of the form or of their pages, so Qt deletes them with the form.
TCirFormatForm::TCirFormatForm(QWidget* parent)
    : ui::TForm(parent, QStringLiteral("CirFormatForm"), QStringLiteral("Format")),
      TextFontDialog(this),
      VarFontDialog(this)
{
    FormatPageControl = new QTabWidget(this);
    FormatPageControl->setObjectName(QStringLiteral("FormatPageControl"));

    // ---- attributes
    AttributesTabSheet = NewPage(FormatPageControl, "AttributesTabSheet", "Attributes");
    CmpNameLabel = NewLabel(AttributesTabSheet, "CmpNameLabel", "Format attributes of ");
    // The position of each entry is the stored format number, 0 being the default, so entries
    // can't be reordered or inserted without changing what existing numbers mean.
    NameFormatComboBox = NewCombo(AttributesTabSheet, "NameFormatComboBox",
                                  {"Default", "Name and Description", "Name", "Description", "None"}, false);
    // Entry 0 has a second role: UpdateParamList hides the parameter list for it and shows the
    // list from entry 1 on.
    ParamFormatComboBox = NewCombo(AttributesTabSheet, "ParamFormatComboBox",
                                   {"Default", "1.23", "1.23 Ohm", "R=1.23", "R=1.23 Ohm ", "None"}, false);
    ValueFormatComboBox =
        NewCombo(AttributesTabSheet, "ValueFormatComboBox", {"Value", "Formula", "Formula = value"}, false);
    ParamsLabel = NewLabel(AttributesTabSheet, "ParamsLabel", "Parameters");
    ParamsCheckListBox = new QListWidget(AttributesTabSheet);
    ParamsCheckListBox->setObjectName(QStringLiteral("ParamsCheckListBox"));
    SubcirLabelsCheckBox = NewCheck(AttributesTabSheet, "SubcirLabelsCheckBox", "Show subcircuit labels");
    AttributesResetDefaultBtn =
        NewLinkButton(AttributesTabSheet, "AttributesResetDefaultBtn", "Reset to default attributes");
    {
        auto* g = new QGridLayout(AttributesTabSheet);
        g->addWidget(CmpNameLabel, 0, 0, 1, 2);
        g->addWidget(NewLabel(AttributesTabSheet, nullptr, "Name"), 1, 0);
        g->addWidget(NameFormatComboBox, 1, 1);
        g->addWidget(NewLabel(AttributesTabSheet, nullptr, "Parameters format"), 2, 0);
        g->addWidget(ParamFormatComboBox, 2, 1);
        g->addWidget(NewLabel(AttributesTabSheet, nullptr, "Values"), 3, 0);
        g->addWidget(ValueFormatComboBox, 3, 1);
        g->addWidget(SubcirLabelsCheckBox, 4, 0, 1, 2);
        g->addWidget(AttributesResetDefaultBtn, 5, 0, 1, 2, Qt::AlignLeft);
        g->addWidget(ParamsLabel, 0, 2);
        g->addWidget(ParamsCheckListBox, 1, 2, 5, 1);
        g->setRowStretch(6, 1);
        g->setColumnStretch(2, 1);
    }

    // Carries the same caption as the page above; UpdateAllCirFormat never shows both, so the user
    // sees a single Attributes tab that holds either the controls or this hint.
    NoAttributesTabSheet = NewPage(FormatPageControl, "NoAttributesTabSheet", "Attributes");
    {
        auto* v = new QVBoxLayout(NoAttributesTabSheet);
        v->addWidget(NewLabel(NoAttributesTabSheet, nullptr, "Select one component or label to edit attributes"), 0,
                     Qt::AlignCenter);
    }

    // ---- schematic elements
    SchematicTabSheet = NewPage(FormatPageControl, "SchematicTabSheet", "Schematic");
    SchematicHeaderLabel = NewLabel(SchematicTabSheet, "SchematicHeaderLabel", "");
    LineWidthComboBox = NewWidthCombo(SchematicTabSheet, "LineWidthComboBox");
    FontSizeLabel = NewLabel(SchematicTabSheet, "FontSizeLabel", "Font size (%)");
    FontSizeComboBox = NewCombo(SchematicTabSheet, "FontSizeComboBox", Numbers(50, 200, 25), true);
    FontSizeComboBox->setFixedWidth(70);
    SolidCheckBox = NewCheck(SchematicTabSheet, "SolidCheckBox", "Solid fill");
    ColorsListBox = NewColorList(SchematicTabSheet, "ColorsListBox", 5);
    ResetColorsBtn = NewLinkButton(SchematicTabSheet, "ResetColorsBtn", "Reset to default colors");
    DefaultBtn = NewLinkButton(SchematicTabSheet, "DefaultBtn", "Reset to default settings");
    {
        auto* g = new QGridLayout(SchematicTabSheet);
        g->addWidget(SchematicHeaderLabel, 0, 0, 1, 3);
        g->addWidget(NewLabel(SchematicTabSheet, nullptr, "Line width"), 1, 0);
        g->addWidget(LineWidthComboBox, 1, 1);
        g->addWidget(FontSizeLabel, 2, 0);
        g->addWidget(FontSizeComboBox, 2, 1);
        g->addWidget(SolidCheckBox, 3, 0, 1, 2);
        g->addWidget(DefaultBtn, 5, 0, 1, 2, Qt::AlignLeft);
        g->addWidget(NewLabel(SchematicTabSheet, nullptr, "Colors (double click to change)"), 1, 2);
        g->addWidget(ColorsListBox, 2, 2, 3, 1, Qt::AlignTop);
        g->addWidget(ResetColorsBtn, 5, 2, Qt::AlignLeft);
        g->setRowStretch(4, 1);
        g->setColumnStretch(2, 1);
    }

    // ---- drawings
    DrawingsTabSheet = NewPage(FormatPageControl, "DrawingsTabSheet", "Drawings");
    DrawingsHeaderLabel = NewLabel(DrawingsTabSheet, "DrawingsHeaderLabel", "");
    PictWidthComboBox = NewWidthCombo(DrawingsTabSheet, "PictWidthComboBox");
    // The ten items match the style indexes 0 to 9 that DrawSample can draw; the seven arrow items
    // below match its kinds 0 to 6.
    PictStyleComboBox = new TSampleComboBox(DrawingsTabSheet, kStyleSample, 10);
    PictStyleComboBox->setObjectName(QStringLiteral("PictStyleComboBox"));
    PictArrowLabel = NewLabel(DrawingsTabSheet, "PictArrowLabel", "Arrow");
    PictArrowComboBox = new TSampleComboBox(DrawingsTabSheet, kArrowSample, 7);
    PictArrowComboBox->setObjectName(QStringLiteral("PictArrowComboBox"));
    PictArrowImage = new QLabel(DrawingsTabSheet);
    PictArrowImage->setObjectName(QStringLiteral("PictArrowImage"));
    {
        // A new QPixmap has undefined content; DrawSample fills the whole 40 by 16 rect before
        // drawing. The margins leave a line from x = 10 to 19, with the tip of the head at 20.
        QPixmap arrow(40, 16);
        QPainter p(&arrow);
        DrawSample(p, QRect(0, 0, 40, 16), kArrowSample, 1, false);
        PictArrowImage->setPixmap(arrow);
    }
    PictSolidCheckBox = NewCheck(DrawingsTabSheet, "PictSolidCheckBox", "Solid fill");
    PictColorsListBox = NewColorList(DrawingsTabSheet, "PictColorsListBox", 2);
    DrawingsResetColorsBtn = NewLinkButton(DrawingsTabSheet, "DrawingsResetColorsBtn", "Reset to default colors");
    {
        auto* g = new QGridLayout(DrawingsTabSheet);
        g->addWidget(DrawingsHeaderLabel, 0, 0, 1, 4);
        g->addWidget(NewLabel(DrawingsTabSheet, nullptr, "Line width"), 1, 0);
        g->addWidget(PictWidthComboBox, 1, 1, 1, 2, Qt::AlignLeft);
        g->addWidget(NewLabel(DrawingsTabSheet, nullptr, "Style"), 2, 0);
        g->addWidget(PictStyleComboBox, 2, 1);
        g->addWidget(PictArrowLabel, 3, 0);
        g->addWidget(PictArrowComboBox, 3, 1);
        g->addWidget(PictArrowImage, 3, 2);
        g->addWidget(PictSolidCheckBox, 4, 0, 1, 3);
        g->addWidget(NewLabel(DrawingsTabSheet, nullptr, "Colors (double click to change)"), 1, 3);
        g->addWidget(PictColorsListBox, 2, 3, 2, 1, Qt::AlignTop);
        g->addWidget(DrawingsResetColorsBtn, 4, 3, Qt::AlignLeft);
        g->setRowStretch(5, 1);
        g->setColumnStretch(3, 1);
    }

    // ---- images
    PictureTabSheet = NewPage(FormatPageControl, "PictureTabSheet", "Picture");
    PictureHeaderLabel = NewLabel(PictureTabSheet, "PictureHeaderLabel", "");
    PictureScaleEdit = new QLineEdit(PictureTabSheet);
    PictureScaleEdit->setObjectName(QStringLiteral("PictureScaleEdit"));
    PictureScaleEdit->setMaximumWidth(70);
    PictureWidthComboBox = NewWidthCombo(PictureTabSheet, "PictureWidthComboBox");
    PictureOutlineCheckBox = NewCheck(PictureTabSheet, "PictureOutlineCheckBox", "Outline");
    PicturePointerCheckBox = NewCheck(PictureTabSheet, "PicturePointerCheckBox", "Pointer");
    PicturePointerArrowCheckBox = NewCheck(PictureTabSheet, "PicturePointerArrowCheckBox", "Arrow");
    PicturePointerLockCheckBox = NewCheck(PictureTabSheet, "PicturePointerLockCheckBox", "Lock pointer");
    PictureColorsListBox = NewColorList(PictureTabSheet, "PictureColorsListBox", 1);
    PictureRestColorsButton = NewLinkButton(PictureTabSheet, "PictureRestColorsButton", "Reset to default colors");
    {
        auto* g = new QGridLayout(PictureTabSheet);
        g->addWidget(PictureHeaderLabel, 0, 0, 1, 3);
        g->addWidget(NewLabel(PictureTabSheet, nullptr, "Scale, %"), 1, 0);
        g->addWidget(PictureScaleEdit, 1, 1);
        g->addWidget(NewLabel(PictureTabSheet, nullptr, "Line width"), 2, 0);
        g->addWidget(PictureWidthComboBox, 2, 1);
        g->addWidget(PictureOutlineCheckBox, 3, 0, 1, 2);
        g->addWidget(PicturePointerCheckBox, 4, 0, 1, 2);
        g->addWidget(PicturePointerArrowCheckBox, 5, 0, 1, 2);
        g->addWidget(PicturePointerLockCheckBox, 6, 0, 1, 2);
        g->addWidget(NewLabel(PictureTabSheet, nullptr, "Colors (double click to change)"), 1, 2);
        g->addWidget(PictureColorsListBox, 2, 2, Qt::AlignTop);
        g->addWidget(PictureRestColorsButton, 3, 2, Qt::AlignLeft);
        g->setRowStretch(7, 1);
        g->setColumnStretch(2, 1);
    }

    // ---- texts
    TextTabSheet = NewPage(FormatPageControl, "TextTabSheet", "Text");
    TextHeaderLabel = NewLabel(TextTabSheet, "TextHeaderLabel", "");
    TextWidthComboBox = NewWidthCombo(TextTabSheet, "TextWidthComboBox");
    // The buttons are checkable but not made exclusive through Qt, because all three must be able
    // to stay up when the texts differ in alignment. AlignClick keeps at most one down.
    auto alignButton = [this](const char* name, const char* text, const char* hint) {
        auto* b = new QToolButton(TextTabSheet);
        b->setObjectName(QString::fromLatin1(name));
        b->setText(QString::fromLatin1(text));
        b->setToolTip(QString::fromLatin1(hint));
        b->setCheckable(true);
        return b;
    };
    TextAlignLeftBtn = alignButton("TextAlignLeftBtn", "L", "Align left");
    TextAlignCenterBtn = alignButton("TextAlignCenterBtn", "C", "Center");
    TextAlignRightBtn = alignButton("TextAlignRightBtn", "R", "Align right");
    TextFontBtn = new QPushButton(QStringLiteral("Select Font"), TextTabSheet);
    TextFontBtn->setObjectName(QStringLiteral("TextFontBtn"));
    TextFontBtn->setAutoDefault(false);
    TextOutlineCheckBox = NewCheck(TextTabSheet, "TextOutlineCheckBox", "Outline");
    TextPointerCheckBox = NewCheck(TextTabSheet, "TextPointerCheckBox", "Pointer");
    TextPointerArrowCheckBox = NewCheck(TextTabSheet, "TextPointerArrowCheckBox", "Arrow");
    TextPointerLockCheckBox = NewCheck(TextTabSheet, "TextPointerLockCheckBox", "Lock pointer");
    TextColorsListBox = NewColorList(TextTabSheet, "TextColorsListBox", 3);
    TextResetColorsBtn = NewLinkButton(TextTabSheet, "TextResetColorsBtn", "Reset to default colors");
    {
        auto* g = new QGridLayout(TextTabSheet);
        g->addWidget(TextHeaderLabel, 0, 0, 1, 3);
        g->addWidget(NewLabel(TextTabSheet, nullptr, "Line width"), 1, 0);
        g->addWidget(TextWidthComboBox, 1, 1);
        auto* align = new QHBoxLayout;
        align->addWidget(TextAlignLeftBtn);
        align->addWidget(TextAlignCenterBtn);
        align->addWidget(TextAlignRightBtn);
        align->addSpacing(8);
        align->addWidget(TextFontBtn);
        align->addStretch();
        g->addLayout(align, 2, 0, 1, 2);
        g->addWidget(TextOutlineCheckBox, 3, 0, 1, 2);
        g->addWidget(TextPointerCheckBox, 4, 0, 1, 2);
        g->addWidget(TextPointerArrowCheckBox, 5, 0, 1, 2);
        g->addWidget(TextPointerLockCheckBox, 6, 0, 1, 2);
        g->addWidget(NewLabel(TextTabSheet, nullptr, "Colors (double click to change)"), 1, 2);
        g->addWidget(TextColorsListBox, 2, 2, 3, 1, Qt::AlignTop);
        g->addWidget(TextResetColorsBtn, 5, 2, Qt::AlignLeft);
        g->setRowStretch(7, 1);
        g->setColumnStretch(2, 1);
    }

    // ---- variables lists
    VariablesTabSheet = NewPage(FormatPageControl, "VariablesTabSheet", "Variables");
    VariablesHeaderLabel = NewLabel(VariablesTabSheet, "VariablesHeaderLabel", "");
    VarWidthComboBox = NewWidthCombo(VariablesTabSheet, "VarWidthComboBox");
    VarFontBtn = new QPushButton(QStringLiteral("Select Font"), VariablesTabSheet);
    VarFontBtn->setObjectName(QStringLiteral("VarFontBtn"));
    VarFontBtn->setAutoDefault(false);
    VarOutlineCheckBox = NewCheck(VariablesTabSheet, "VarOutlineCheckBox", "Outline");
    VarValueFormulaComboBox =
        NewCombo(VariablesTabSheet, "VarValueFormulaComboBox", {"Value", "Formula", "Formula = value"}, false);
    VarColorsListBox = NewColorList(VariablesTabSheet, "VarColorsListBox", 3);
    VarsRestColorsButton = NewLinkButton(VariablesTabSheet, "VarsRestColorsButton", "Reset to default colors");
    {
        auto* g = new QGridLayout(VariablesTabSheet);
        g->addWidget(VariablesHeaderLabel, 0, 0, 1, 3);
        g->addWidget(NewLabel(VariablesTabSheet, nullptr, "Line width"), 1, 0);
        g->addWidget(VarWidthComboBox, 1, 1);
        g->addWidget(VarFontBtn, 2, 0, 1, 2, Qt::AlignLeft);
        g->addWidget(VarOutlineCheckBox, 3, 0, 1, 2);
        g->addWidget(NewLabel(VariablesTabSheet, nullptr, "Show"), 4, 0);
        g->addWidget(VarValueFormulaComboBox, 4, 1);
        g->addWidget(NewLabel(VariablesTabSheet, nullptr, "Colors (double click to change)"), 1, 2);
        g->addWidget(VarColorsListBox, 2, 2, 3, 1, Qt::AlignTop);
        g->addWidget(VarsRestColorsButton, 5, 2, Qt::AlignLeft);
        g->setRowStretch(6, 1);
        g->setColumnStretch(2, 1);
    }

    // ---- below the pages
    NormalColorsCheckBox = NewCheck(this, "NormalColorsCheckBox", "Show selection in normal colors");
    NormalColorsCheckBox->setChecked(true);
    // OK has no modal result of its own, because OkBtnClick has to write pending changes before it
    // sets mrOk. Cancel has nothing to write and carries its result directly.
    OkBtn = NewButton(QStringLiteral("OkBtn"), QStringLiteral("OK"), ui::mrNone);
    OkBtn->setDefault(true);
    CancelBtn = NewButton(QStringLiteral("CancelBtn"), QStringLiteral("Cancel"), ui::mrCancel);
    ApplyBtn = NewButton(QStringLiteral("ApplyBtn"), QStringLiteral("Apply"), ui::mrNone);
    ApplyBtn->setAutoDefault(false);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(NormalColorsCheckBox);
    buttons->addStretch();
    buttons->addWidget(OkBtn);
    buttons->addWidget(CancelBtn);
    buttons->addWidget(ApplyBtn);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(FormatPageControl, 1);
    layout->addLayout(buttons);
    setFixedSize(560, 330);

    // ---- handlers
    ui::OnClick(OkBtn, [this] { OkBtnClick(); });
    ui::OnClick(ApplyBtn, [this] { ApplyBtnClick(); });
    // The editable boxes report through their text, which covers both typing and picking from the
    // list. The fixed ones below report through their index.
    for (QComboBox* box : {LineWidthComboBox, FontSizeComboBox, PictWidthComboBox, PictureWidthComboBox,
                           TextWidthComboBox, VarWidthComboBox})
        ui::Connect(box, &QComboBox::editTextChanged, this, [this] { Changed(); });
    for (QComboBox* box : {NameFormatComboBox, ValueFormatComboBox, PictStyleComboBox, PictArrowComboBox,
                           VarValueFormulaComboBox})
        ui::Connect(box, &QComboBox::currentIndexChanged, this, [this] { Changed(); });
    // Has its own handler because a new format also changes the entries of the parameter list.
    ui::Connect(ParamFormatComboBox, &QComboBox::currentIndexChanged, this, [this] { ParamFormatComboBoxChange(); });
    // itemChanged also fires for changes made by code, which is why UpdateParamList blocks the
    // list's signals while it fills it.
    ui::Connect(ParamsCheckListBox, &QListWidget::itemChanged, this, [this] { ParamsCheckListBoxClickCheck(); });
    // textEdited fires for the user's typing but not for setText, so loading the scale does not
    // raise it.
    ui::Connect(PictureScaleEdit, &QLineEdit::textEdited, this, [this] { Changed(); });
    for (QCheckBox* box : {SubcirLabelsCheckBox, SolidCheckBox, PictSolidCheckBox, PictureOutlineCheckBox,
                           PicturePointerCheckBox, PicturePointerArrowCheckBox, PicturePointerLockCheckBox,
                           TextOutlineCheckBox, TextPointerCheckBox, TextPointerArrowCheckBox,
                           TextPointerLockCheckBox, VarOutlineCheckBox})
        ui::OnClick(box, [this] { Changed(); });
    ui::OnClick(TextAlignLeftBtn, [this] { AlignClick(-1); });
    ui::OnClick(TextAlignCenterBtn, [this] { AlignClick(0); });
    ui::OnClick(TextAlignRightBtn, [this] { AlignClick(1); });
    ui::OnClick(TextFontBtn, [this] { TextFontBtnClick(); });
    ui::OnClick(VarFontBtn, [this] { VarFontBtnClick(); });
    // The font dialogs can apply while still open, so a font can be tried on the schematic without
    // closing them.
    TextFontDialog.OnApply = [this] { TextFontDialogApply(); };
    VarFontDialog.OnApply = [this] { VarFontDialogApply(); };
    ui::OnClick(NormalColorsCheckBox, [this] { NormalColorsCheckBoxClick(); });
    // One handler serves the five lists; the captured pointer tells it which list was clicked.
    for (QListWidget* list :
         {ColorsListBox, PictColorsListBox, PictureColorsListBox, TextColorsListBox, VarColorsListBox})
        ui::Connect(list, &QListWidget::itemDoubleClicked, this, [this, list] { ColorsListBoxDblClick(list); });
    ui::OnClick(ResetColorsBtn, [this] { ResetColorsBtnClick(); });
    ui::OnClick(DrawingsResetColorsBtn, [this] { DrawingsResetColorsBtnClick(); });
    ui::OnClick(PictureRestColorsButton, [this] { PictureRestColorsButtonClick(); });
    ui::OnClick(TextResetColorsBtn, [this] { TextResetColorsBtnClick(); });
    ui::OnClick(VarsRestColorsButton, [this] { VarsRestColorsButtonClick(); });
    ui::OnClick(DefaultBtn, [this] { DefaultBtnClick(); });
    ui::OnClick(AttributesResetDefaultBtn, [this] { AttributesResetDefaultBtnClick(); });
}

int TCirFormatForm::ShowModal()
{
    // Without a sheet there is nothing to format.
    if (!m_doc || !m_sheet)
        return ui::mrCancel;
    // Loads the controls before the modal loop starts, so the form opens with the current
    // selection's values. The caller must have set m_doc and m_sheet by then.
    FormShow();
    return ui::TForm::ShowModal();
}

// Hides the tab without removing the page, so the page keeps its place and its controls keep their
// last values. ReadControls has to allow for such old values.
void TCirFormatForm::ShowPage(QWidget* page, bool shown)
{
    FormatPageControl->setTabVisible(FormatPageControl->indexOf(page), shown);
}

// Redraws the document's schematic window, not this form, and does nothing when the document has
// no window.
void TCirFormatForm::Repaint()
{
    if (m_doc && m_doc->m_cirWin)
        m_doc->m_cirWin->DrawCir();
}

// Prepares one showing: hands the document and sheet to m_format, words the headers, marks the
// selection and loads the pages. m_format must get its pointers first, as the calls after that
// work on them.
void TCirFormatForm::FormShow()
{
    m_format.m_doc = m_doc;
    m_format.m_sheet = m_sheet;
    const QString which = m_format.NothingSelected() ? QStringLiteral("all") : QStringLiteral("selected");
    SchematicHeaderLabel->setText(QStringLiteral("Format %1 schematic elements").arg(which));
    DrawingsHeaderLabel->setText(QStringLiteral("Format %1 drawings").arg(which));
    PictureHeaderLabel->setText(QStringLiteral("Format %1 pictures").arg(which));
    TextHeaderLabel->setText(QStringLiteral("Format %1 text").arg(which));
    VariablesHeaderLabel->setText(QStringLiteral("Format %1 variables").arg(which));
    // Marking comes before the redraw so that the schematic behind the dialog already shows the
    // selection in the colors the check box asks for.
    m_format.Mark(NormalColorsCheckBox->isChecked());
    Repaint();
    UpdateAllCirFormat();
    // The schematic page is the fallback for any answer of FirstPage not listed below.
    QWidget* first = SchematicTabSheet;
    switch (m_format.FirstPage()) {
    case CCirFormat::pgAttributes: first = AttributesTabSheet; break;
    case CCirFormat::pgDrawings: first = DrawingsTabSheet; break;
    case CCirFormat::pgText: first = TextTabSheet; break;
    case CCirFormat::pgVariables: first = VariablesTabSheet; break;
    case CCirFormat::pgPicture: first = PictureTabSheet; break;
    default: break;
    }
    // The page is chosen after the tabs were shown or hidden, because hiding the current tab makes
    // Qt move to another one.
    FormatPageControl->setCurrentWidget(first);
}

// Loads the controls from the values m_format collects. Only pages that have matching elements are
// filled and shown; the others are hidden and left as they were. It ends with no pending changes.
void TCirFormatForm::UpdateAllCirFormat()
{
    // The setters below fire the same signals as the user's edits; while this is set, Changed and
    // ParamFormatComboBoxChange return without doing anything.
    m_updating = true;
    m_format.Collect();
    const CCirFormat& f = m_format;
    const SFormatPages& p = f.m_pages;

    ShowPage(SchematicTabSheet, f.m_schematic);
    if (f.m_schematic) {
        ShowText(LineWidthComboBox, p.schematic.width);
        FontSizeLabel->setVisible(f.m_symbol);
        FontSizeComboBox->setVisible(f.m_symbol);
        ShowText(FontSizeComboBox, p.schematic.fontsize);
        SolidCheckBox->setVisible(f.m_solid);
        ShowCheck(SolidCheckBox, p.schematic.solid_fill);
        // Rows for absent kinds are left out: with no ground in the selection, for instance, there
        // is no Ground row to edit or to read back.
        FillColors(ColorsListBox, {{"Wire", &p.schematic.wire, f.m_wire_color},
                                   {"Ground", &p.schematic.ground, f.m_ground},
                                   {"Component", &p.schematic.component, f.m_symbol},
                                   {"Attributes", &p.schematic.attributes, f.m_symbol},
                                   {"Solid fill", &p.schematic.fill, f.m_solid}});
    }
    ShowPage(DrawingsTabSheet, f.m_drawings);
    if (f.m_drawings) {
        ShowText(PictWidthComboBox, p.drawings.width);
        ShowIndex(PictStyleComboBox, p.drawings.style);
        PictArrowLabel->setVisible(f.m_line);
        PictArrowComboBox->setVisible(f.m_line);
        PictArrowImage->setVisible(f.m_line);
        ShowIndex(PictArrowComboBox, p.drawings.arrow);
        PictSolidCheckBox->setVisible(f.m_rect);
        ShowCheck(PictSolidCheckBox, p.drawings.solid);
        FillColors(PictColorsListBox,
                   {{"Line", &p.drawings.line, true}, {"Background", &p.drawings.background, f.m_rect}});
    }
    ShowPage(PictureTabSheet, f.m_image);
    if (f.m_image) {
        PictureScaleEdit->setText(p.picture.scale.value ? ui::toQ(CCirFormat::ScaleText(*p.picture.scale.value))
                                                        : QString());
        ShowText(PictureWidthComboBox, p.picture.width);
        ShowCheck(PictureOutlineCheckBox, p.picture.outline);
        ShowCheck(PicturePointerCheckBox, p.picture.pointer);
        ShowCheck(PicturePointerArrowCheckBox, p.picture.pointer_arrow);
        ShowCheck(PicturePointerLockCheckBox, p.picture.lock);
        FillColors(PictureColorsListBox, {{"Line", &p.picture.line, true}});
    }
    ShowPage(TextTabSheet, f.m_text);
    if (f.m_text) {
        ShowText(TextWidthComboBox, p.text.width);
        // Alignment is -1, 0 or 1 for left, center and right, the same numbers AlignClick gets.
        // For mixed texts the value is unset and all three buttons stay up.
        const std::optional<int>& align = p.text.align.value;
        TextAlignLeftBtn->setChecked(align && *align == -1);
        TextAlignCenterBtn->setChecked(align && *align == 0);
        TextAlignRightBtn->setChecked(align && *align == 1);
        ShowCheck(TextOutlineCheckBox, p.text.outline);
        ShowCheck(TextPointerCheckBox, p.text.pointer);
        ShowCheck(TextPointerArrowCheckBox, p.text.pointer_arrow);
        ShowCheck(TextPointerLockCheckBox, p.text.lock);
        FillColors(TextColorsListBox, {{"Text", &p.text.text, true},
                                       {"Background", &p.text.background, true},
                                       {"Line", &p.text.line, true}});
        // The dialog starts from the collected font, but that alone does not mark the font for
        // writing; m_text_font_set does, once the user confirms or applies one.
        TextFontDialog.Font = f.m_text_font;
    }
    ShowPage(VariablesTabSheet, f.m_vars);
    if (f.m_vars) {
        ShowText(VarWidthComboBox, p.vars.width);
        ShowCheck(VarOutlineCheckBox, p.vars.outline);
        ShowIndex(VarValueFormulaComboBox, p.vars.value_formula);
        FillColors(VarColorsListBox, {{"Text", &p.vars.text, true},
                                      {"Background", &p.vars.background, true},
                                      {"Line", &p.vars.line, true}});
        VarFontDialog.Font = f.m_var_font;
    }

    // One single component gets the attribute controls, components without a single one get the
    // hint page, and a selection with no component gets neither.
    ShowPage(AttributesTabSheet, f.m_single_cmp != nullptr);
    ShowPage(NoAttributesTabSheet, f.m_any_cmp && !f.m_single_cmp);
    if (CPct* single = f.m_single_cmp) {
        CmpNameLabel->setText(QStringLiteral("Format attributes of ") + ui::toQ(single->m_cmp->m_name));
        ShowIndex(NameFormatComboBox, p.attributes.name_format);
        ShowIndex(ParamFormatComboBox, p.attributes.param_format);
        ShowIndex(ValueFormatComboBox, p.attributes.value_formula);
        // The box is loaded even when hidden, so ReadControls gives back the component's own
        // setting unchanged.
        SubcirLabelsCheckBox->setVisible(single->m_cmp->m_model == mn_SubCir);
        SubcirLabelsCheckBox->setChecked(single->m_subcir);
        // The mask and the format index must both be in place before UpdateParamList, which builds
        // the check marks from them.
        m_params_mask = single->m_params;
        UpdateParamList();
    }

    // Clears the traces of an earlier session: until the user picks a font again, ReadControls
    // leaves both fonts unset. ApplyBtn is disabled after the controls are loaded, and m_updating
    // is released last.
    m_text_font_set = false;
    m_var_font_set = false;
    ApplyBtn->setEnabled(false);
    m_updating = false;
}

// Rebuilds the parameter list for the current format and ticks its rows from m_params_mask, where
// bit i belongs to row i. The list and its caption are hidden for the default format and for no
// choice at all.
void TCirFormatForm::UpdateParamList()
{
    const int f = ParamFormatComboBox->currentIndex();
    ParamsCheckListBox->setVisible(f >= 1);
    ParamsLabel->setVisible(f >= 1);
    // Without the blocker, setting up the first row would call ParamsCheckListBoxClickCheck, which
    // would overwrite m_params_mask from a half-filled list and enable ApplyBtn.
    const QSignalBlocker block(ParamsCheckListBox);
    ParamsCheckListBox->clear();
    const std::vector<AnsiString> items = m_format.ParamItems(f);
    const auto mask = static_cast<unsigned>(m_params_mask);
    for (size_t i = 0; i < items.size(); ++i) {
        auto* item = new QListWidgetItem(ui::toQ(items[i]), ParamsCheckListBox);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        // A mask of 5, binary 101, ticks rows 0 and 2. Rows from 32 on have no bit and stay
        // unticked; the test on i comes first because shifting a 32-bit value by 32 or more is
        // undefined.
        item->setCheckState(i < 32 && (mask >> i) & 1u ? Qt::Checked : Qt::Unchecked);
    }
}

// Recomputes the whole mask from the ticks instead of flipping one bit, so it need not know which
// row changed. Ticks on rows 0 and 3 give 1 + 8 = 9; bits without a row become 0.
void TCirFormatForm::ParamsCheckListBoxClickCheck()
{
    unsigned mask = 0;
    for (int i = 0; i < ParamsCheckListBox->count() && i < 32; ++i)
        if (ParamsCheckListBox->item(i)->checkState() == Qt::Checked)
            mask |= 1u << i;
    // The mask is built unsigned so that row 31 can use the top bit, and is stored as int;
    // UpdateParamList converts it back before shifting.
    m_params_mask = static_cast<int>(mask);
    ApplyBtn->setEnabled(true);
}

void TCirFormatForm::ParamFormatComboBoxChange()
{
    if (m_updating)
        return;
    ApplyBtn->setEnabled(true);
    // m_params_mask is kept across the change of format, so the ticks carry over by row position
    // to the new entries.
    UpdateParamList();
}

// Collects the controls into a fresh SFormatPages whose fields start unset, and sets those for
// which a control has a definite value. It changes neither the controls nor the document.
SFormatPages TCirFormatForm::ReadControls()
{
    SFormatPages p;
    SFormatSchematic& s = p.schematic;
    s.width = ReadNumber(LineWidthComboBox, false);
    s.fontsize = ReadNumber(FontSizeComboBox, true);
    s.solid_fill = ReadCheck(SolidCheckBox);
    s.wire = ReadColor(ColorsListBox, "Wire");
    s.ground = ReadColor(ColorsListBox, "Ground");
    s.component = ReadColor(ColorsListBox, "Component");
    s.attributes = ReadColor(ColorsListBox, "Attributes");
    s.fill = ReadColor(ColorsListBox, "Solid fill");

    SFormatDrawings& d = p.drawings;
    d.width = ReadNumber(PictWidthComboBox, false);
    d.style = ReadIndex(PictStyleComboBox);
    d.arrow = ReadIndex(PictArrowComboBox);
    d.solid = ReadCheck(PictSolidCheckBox);
    d.line = ReadColor(PictColorsListBox, "Line");
    d.background = ReadColor(PictColorsListBox, "Background");

    SFormatPicture& i = p.picture;
    // A hidden page may keep an old text: only images take the scale.
    if (m_format.m_image) {
        // ReadScale delivers the number through its second argument and returns a message; an
        // empty message means the text was accepted.
        const AnsiString message = CCirFormat::ReadScale(ui::fromQ(PictureScaleEdit->text()), i.scale.value);
        if (!message.IsEmpty())
            Err("", message);
    }
    i.width = ReadNumber(PictureWidthComboBox, false);
    i.outline = ReadCheck(PictureOutlineCheckBox);
    i.pointer = ReadCheck(PicturePointerCheckBox);
    i.pointer_arrow = ReadCheck(PicturePointerArrowCheckBox);
    i.lock = ReadCheck(PicturePointerLockCheckBox);
    i.line = ReadColor(PictureColorsListBox, "Line");

    SFormatText& t = p.text;
    t.width = ReadNumber(TextWidthComboBox, false);
    // With no button down the alignment stays unset, which is how mixed texts are shown.
    if (TextAlignLeftBtn->isChecked())
        t.align = -1;
    else if (TextAlignCenterBtn->isChecked())
        t.align = 0;
    else if (TextAlignRightBtn->isChecked())
        t.align = 1;
    t.outline = ReadCheck(TextOutlineCheckBox);
    t.pointer = ReadCheck(TextPointerCheckBox);
    t.pointer_arrow = ReadCheck(TextPointerArrowCheckBox);
    t.lock = ReadCheck(TextPointerLockCheckBox);
    t.text = ReadColor(TextColorsListBox, "Text");
    t.background = ReadColor(TextColorsListBox, "Background");
    t.line = ReadColor(TextColorsListBox, "Line");
    // The dialog's font was preset by UpdateAllCirFormat, so it counts only after the user chose
    // it; otherwise applying some other change would give all the texts that one font.
    if (m_text_font_set)
        t.font = TextFontDialog.Font;

    // Variable lists share the structure of texts. The alignment, pointer and lock fields have no
    // controls on this page and stay unset, while value_formula is filled only here.
    SFormatText& v = p.vars;
    v.width = ReadNumber(VarWidthComboBox, false);
    v.value_formula = ReadIndex(VarValueFormulaComboBox);
    v.outline = ReadCheck(VarOutlineCheckBox);
    v.text = ReadColor(VarColorsListBox, "Text");
    v.background = ReadColor(VarColorsListBox, "Background");
    v.line = ReadColor(VarColorsListBox, "Line");
    if (m_var_font_set)
        v.font = VarFontDialog.Font;

    // Without a single component the attribute controls may still hold an earlier component's
    // values, so they are not read.
    if (m_format.m_single_cmp) {
        SFormatAttributes& a = p.attributes;
        a.name_format = ReadIndex(NameFormatComboBox);
        a.param_format = ReadIndex(ParamFormatComboBox);
        a.value_formula = ReadIndex(ValueFormatComboBox);
        a.subcir = SubcirLabelsCheckBox->isChecked();
        // The list widget is not read again: m_params_mask follows each tick and also holds the
        // value while the list is hidden.
        a.params = m_params_mask;
    }
    return p;
}

// Writes the edits of all pages in one Apply call, then marks the form as having nothing pending.
// The font flags are left set, so later applies send the chosen font again until the controls are
// next loaded.
void TCirFormatForm::AcceptAllCirFormat()
{
    if (!m_doc || !m_sheet)
        return;
    m_format.Apply(ReadControls());
    ApplyBtn->setEnabled(false);
}

// Writes and redraws but sets no modal result, so the dialog stays open for further changes.
void TCirFormatForm::ApplyBtnClick()
{
    AcceptAllCirFormat();
    Repaint();
}

void TCirFormatForm::OkBtnClick()
{
    // A disabled ApplyBtn means that nothing was changed or that it was already applied, so OK
    // then closes without writing the same values again.
    if (ApplyBtn->isEnabled())
        AcceptAllCirFormat();
    Repaint();
    SetModalResult(ui::mrOk);
}

// Common handler for controls whose edit needs nothing but the pending mark; values are read only
// when they are applied.
void TCirFormatForm::Changed()
{
    if (!m_updating)
        ApplyBtn->setEnabled(true);
}

// The tag is the alignment value of the clicked button. Qt has already toggled that button, so
// only the other two are raised; setChecked emits no clicked signal, so this does not call itself
// again.
void TCirFormatForm::AlignClick(int tag)
{
    // At most one is down; a click on the one down leaves none.
    if (tag != -1)
        TextAlignLeftBtn->setChecked(false);
    if (tag != 0)
        TextAlignCenterBtn->setChecked(false);
    if (tag != 1)
        TextAlignRightBtn->setChecked(false);
    Changed();
}

// Confirming the font dialog only marks the font as chosen; it is written with the other edits by
// Apply or OK.
void TCirFormatForm::TextFontBtnClick()
{
    if (TextFontDialog.Execute()) {
        m_text_font_set = true;
        ApplyBtn->setEnabled(true);
    }
}

void TCirFormatForm::VarFontBtnClick()
{
    if (VarFontDialog.Execute()) {
        m_var_font_set = true;
        ApplyBtn->setEnabled(true);
    }
}

// Runs while the font dialog is still open. It writes the pending edits of all pages along with
// the font, since AcceptAllCirFormat has no narrower form.
void TCirFormatForm::TextFontDialogApply()
{
    m_text_font_set = true;
    AcceptAllCirFormat();
}

void TCirFormatForm::VarFontDialogApply()
{
    m_var_font_set = true;
    AcceptAllCirFormat();
}

// Takes effect at once and leaves ApplyBtn alone, because this setting concerns how the selection
// is displayed and is not one of the values ReadControls gathers.
void TCirFormatForm::NormalColorsCheckBoxClick()
{
    if (!m_sheet)
        return;
    m_format.ShowNormalColors(NormalColorsCheckBox->isChecked());
    Repaint();
}

void TCirFormatForm::ColorsListBoxDblClick(QListWidget* list)
{
    const QListWidgetItem* item = list->currentItem();
    if (!item)
        return;
    // The old color is kept for comparison, so confirming the dialog with the same color does not
    // count as a change.
    const TColor before = GetObjColor(item);
    if (editcolor(list) && GetObjColor(item) != before)
        ApplyBtn->setEnabled(true);
}

// Puts the program's default colors into the rows that exist; the schematic changes only on Apply
// or OK. A mixed row becomes a definite color and will then be written like an edited one.
void TCirFormatForm::ResetColorsBtnClick()
{
    SetColor(ColorsListBox, "Wire", CirWireColor);
    SetColor(ColorsListBox, "Ground", CirGroundColor);
    SetColor(ColorsListBox, "Component", CirElemColor);
    SetColor(ColorsListBox, "Attributes", CirFont.color);
    SetColor(ColorsListBox, "Solid fill", CirSolidFillColor);
    ApplyBtn->setEnabled(true);
}

// The Background row is present only when the selection has a shape that can be filled; otherwise
// its SetColor has no effect.
void TCirFormatForm::DrawingsResetColorsBtnClick()
{
    SetColor(PictColorsListBox, "Line", CirPictLineColor);
    SetColor(PictColorsListBox, "Background", CirPictBckColor);
    ApplyBtn->setEnabled(true);
}

// Pictures have a single color and share the default line color of drawings.
void TCirFormatForm::PictureRestColorsButtonClick()
{
    SetColor(PictureColorsListBox, "Line", CirPictLineColor);
    ApplyBtn->setEnabled(true);
}

// Texts take their default color from the font settings for drawings, and the background and line
// from the drawing colors.
void TCirFormatForm::TextResetColorsBtnClick()
{
    SetColor(TextColorsListBox, "Text", CirPictFont.color);
    SetColor(TextColorsListBox, "Background", CirPictBckColor);
    SetColor(TextColorsListBox, "Line", CirPictLineColor);
    ApplyBtn->setEnabled(true);
}

// Uses the same defaults as texts, applied to the variables page's own list.
void TCirFormatForm::VarsRestColorsButtonClick()
{
    SetColor(VarColorsListBox, "Text", CirPictFont.color);
    SetColor(VarColorsListBox, "Background", CirPictBckColor);
    SetColor(VarColorsListBox, "Line", CirPictLineColor);
    ApplyBtn->setEnabled(true);
}

// Resets line width, font size and solid fill but not the colors, which have their own button.
// Nothing is written to the document until Apply or OK.
void TCirFormatForm::DefaultBtnClick()
{
    m_updating = true;
    LineWidthComboBox->setEditText(QString::number(CirWireWidth));
    FontSizeComboBox->setEditText(QStringLiteral("100"));
    // Ends the mixed state first, so that later clicks switch between on and off without passing
    // through gray.
    SolidCheckBox->setTristate(false);
    SolidCheckBox->setChecked(false);
    m_updating = false;
    ApplyBtn->setEnabled(true);
}

void TCirFormatForm::AttributesResetDefaultBtnClick()
{
    // The controls belong to one component; without it ReadControls would skip them, so there is
    // nothing to reset.
    if (!m_format.m_single_cmp)
        return;
    // Keeps ParamFormatComboBoxChange from rebuilding the list with the old mask when the index
    // changes. UpdateParamList then runs once, after the mask is cleared, and hides the list
    // because format 0 is selected. The subcircuit label box is left as it is.
    m_updating = true;
    NameFormatComboBox->setCurrentIndex(0);
    ParamFormatComboBox->setCurrentIndex(0);
    ValueFormatComboBox->setCurrentIndex(0);
    m_params_mask = 0;
    UpdateParamList();
    m_updating = false;
    ApplyBtn->setEnabled(true);
}
