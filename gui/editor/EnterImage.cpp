/*
 * Runs a modal dialog that edits one picture object, m_pict, with a centred preview of its image.
 * FormShow copies the object's settings into the controls. From then on nearly every control ends
 * in Changed, which writes all the settings back to m_pict at once and redraws the sheet, so
 * nothing here restores the old values on closing. Images opened or pasted go through
 * TakeWorkImage, which keeps one bitmap in m_work_image for the preview and hands m_pict a copy of
 * its own. While m_updating is set, Changed does nothing, so controls can be filled without
 * writing back half-loaded values.
 */
#include "EnterImage.h"

#include "Action.h"
#include "CirWin.h"
#include "Clipboard.h"
#include "ColorList.h"
#include "Curs.h"
#include "FileName.h"
#include "Guard.h"
#include "GuiDoc.h"
#include "Modal.h"
#include "PaintBox.h"
#include "Pict.h"
#include "PictDialog.h"
#include "Preferences.h"
#include "QtText.h"
#include "Utils.h"
#include "VC.h"
#include "globals.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFile>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QImage>
#include <QImageReader>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPalette>
#include <QPushButton>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cctype>
#include <string>

// Starts null, and the constructor does not fill it in.
TEnterImageForm* EnterImageForm = nullptr;

namespace {

// Builds an editable number box: the items are only suggestions, and the caller must check
// whatever text is typed.
QComboBox* NewCombo(QWidget* parent, const char* name, std::initializer_list<int> items)
{
    auto* box = new QComboBox(parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setEditable(true);
    // Typed numbers are taken as typed: no item may complete "5" to "50".
    box->setCompleter(nullptr);
    // Typed values apply to the picture but are not added to the drop-down list.
    box->setInsertPolicy(QComboBox::NoInsert);
    box->setMinimumContentsLength(5);
    box->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    for (int i : items)
        box->addItem(QString::number(i));
    return box;
}

// Only the colours: alpha is dropped, not blended.
std::unique_ptr<ui::TBitmap> ToBitmap(const QImage& image)
{
    // One fixed layout lets the loop read each pixel as a QRgb, whatever format the image came in.
    // This format is not premultiplied, so half-transparent pixels keep their full colour values.
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    auto out = std::make_unique<ui::TBitmap>(argb.width(), argb.height());
    for (int y = 0; y < out->height; ++y) {
        // The row pointer is fetched afresh for each line, because a QImage may pad its rows.
        const auto* in = reinterpret_cast<const QRgb*>(argb.constScanLine(y));
        for (int x = 0; x < out->width; ++x) {
            // The bitmap takes its bytes in the order red, green, blue.
            uint8_t* p = out->Pixel(x, y);
            p[0] = uint8_t(qRed(in[x]));
            p[1] = uint8_t(qGreen(in[x]));
            p[2] = uint8_t(qBlue(in[x]));
        }
    }
    return out;
}


}  // namespace

TEnterImageForm::TEnterImageForm(QWidget* parent)
    : ui::TForm(parent, QStringLiteral("EnterImageForm"), QStringLiteral("Picture")), OpenImageDialog(this)
{
    setMinimumSize(489, 387);
    setSizeGripEnabled(true);
    OpenImageDialog.Filter =
        "All (*.jpg;*.jpeg;*.png;*.bmp)|*.jpg;*.jpeg;*.png;*.bmp|JPEG Image File (*.jpg)|*.jpg|"
        "JPEG Image File (*.jpeg)|*.jpeg|Portable Network Graphics (*.png)|*.png|Bitmaps (*.bmp)|*.bmp";
    // Added with |= so that the dialog's other default options stay on.
    OpenImageDialog.Options |= ui::ofFileMustExist;

    AlignmentToolBar = new QToolBar(this);
    AlignmentToolBar->setObjectName(QStringLiteral("AlignmentToolBar"));
    OpenImageBtn =
        NewPictToolButton(AlignmentToolBar, "OpenImageBtn", QStringLiteral("Open"), QStringLiteral("Open picture"));
    ImagePasteAction = new ui::TAction(this, QStringLiteral("ImagePasteAction"), QStringLiteral("Paste"));
    ImagePasteAction->setToolTip(QStringLiteral("Paste picture from clipboard"));
    ImagePasteAction->OnUpdate = [this](ui::TAction*) { ImagePasteActionUpdate(); };
    ImagePasteAction->OnExecute = [this](ui::TAction*) { ImagePasteActionExecute(); };
    ImagePasteBtn = new QToolButton(AlignmentToolBar);
    ImagePasteBtn->setObjectName(QStringLiteral("ImagePasteBtn"));
    // The button takes its text, hint and enabled state from the action, so ImagePasteActionUpdate
    // also greys the button.
    ImagePasteBtn->setDefaultAction(ImagePasteAction);
    AlignmentToolBar->addWidget(ImagePasteBtn);
    AlignmentToolBar->addSeparator();
    ImageDeleteBtn =
        NewPictToolButton(AlignmentToolBar, "ImageDeleteBtn", QStringLiteral("Delete image"),
                          QStringLiteral("Delete picture"));

    ImagePaintBox = new ui::TPaintBox(this);
    ImagePaintBox->setObjectName(QStringLiteral("ImagePaintBox"));
    // The picture is centred by the box's size, so each resize needs a new drawing.
    ImagePaintBox->OnResize = [this] { ImagePaintBoxPaint(); };

    auto* panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("BottomPanel"));
    OutlineCheckBox = new QCheckBox(QStringLiteral("Outline"), panel);
    OutlineCheckBox->setObjectName(QStringLiteral("OutlineCheckBox"));
    PointerCheckBox = new QCheckBox(QStringLiteral("Pointer"), panel);
    PointerCheckBox->setObjectName(QStringLiteral("PointerCheckBox"));
    PointerLockCheckBox = new QCheckBox(QStringLiteral("Lock pointer"), panel);
    PointerLockCheckBox->setObjectName(QStringLiteral("PointerLockCheckBox"));
    PointerArrowCheckBox = new QCheckBox(QStringLiteral("Arrow"), panel);
    PointerArrowCheckBox->setObjectName(QStringLiteral("PointerArrowCheckBox"));
    PictScaleLabel = new QLabel(QStringLiteral("Scale, %"), panel);
    PictScaleLabel->setObjectName(QStringLiteral("PictScaleLabel"));
    PictScaleComboBox = NewCombo(panel, "PictScaleComboBox", {10, 25, 50, 75, 100, 125, 150});
    PictScaleLabel->setBuddy(PictScaleComboBox);
    PictWidthLabel = new QLabel(QStringLiteral("Line width"), panel);
    PictWidthLabel->setObjectName(QStringLiteral("PictWidthLabel"));
    PictWidthComboBox = NewCombo(panel, "PictWidthComboBox", {1, 2, 3, 4, 5, 6, 7, 8});
    PictWidthLabel->setBuddy(PictWidthComboBox);
    Label1 = new QLabel(QStringLiteral("Double click to change"), panel);
    Label1->setObjectName(QStringLiteral("Label1"));
    PictColorsListBox = new QListWidget(panel);
    PictColorsListBox->setObjectName(QStringLiteral("PictColorsListBox"));
    PictColorsListBox->setItemDelegate(new TColorListDelegate(PictColorsListBox));
    PictColorsListBox->addItem(QStringLiteral("Line"));
    // Just high enough for the one row and the frame. The row and its delegate must be in place
    // first, since sizeHintForRow gives -1 for a row that does not exist.
    PictColorsListBox->setFixedHeight(PictColorsListBox->sizeHintForRow(0) + 2 * PictColorsListBox->frameWidth());
    ResetColorsBtn = new QPushButton(QStringLiteral("Reset to default color"), panel);
    ResetColorsBtn->setObjectName(QStringLiteral("ResetColorsBtn"));
    // Push buttons in a dialog are auto-default in Qt; without this, Enter could reset the colour
    // when the button has the focus.
    ResetColorsBtn->setAutoDefault(false);
    // Flat, with a hand cursor and the palette's link colour, the button looks like a hyperlink.
    ResetColorsBtn->setFlat(true);
    ResetColorsBtn->setCursor(Qt::PointingHandCursor);
    QPalette link = ResetColorsBtn->palette();
    link.setColor(QPalette::ButtonText, link.color(QPalette::Link));
    ResetColorsBtn->setPalette(link);
    OkBtn = NewButton(QStringLiteral("OkBtn"), QStringLiteral("Close"), ui::mrOk);

    auto* grid = new QGridLayout(panel);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->addWidget(OutlineCheckBox, 0, 0);
    grid->addWidget(PointerCheckBox, 1, 0);
    grid->addWidget(PointerArrowCheckBox, 2, 0);
    grid->addWidget(PointerLockCheckBox, 3, 0);
    grid->addWidget(PictScaleLabel, 0, 1);
    grid->addWidget(PictScaleComboBox, 0, 2);
    grid->addWidget(PictWidthLabel, 1, 1);
    grid->addWidget(PictWidthComboBox, 1, 2);
    grid->addWidget(Label1, 0, 3);
    grid->addWidget(PictColorsListBox, 1, 3, Qt::AlignTop);
    grid->addWidget(ResetColorsBtn, 2, 3, Qt::AlignLeft);
    grid->addWidget(OkBtn, 3, 4, Qt::AlignBottom);
    grid->setColumnStretch(3, 1);

    auto* layout = new QVBoxLayout(this);
    layout->setMenuBar(AlignmentToolBar);
    // The stretch of 1 gives the preview all the spare height; the panel below keeps its own.
    layout->addWidget(ImagePaintBox, 1);
    layout->addWidget(panel);

    ui::OnClick(OutlineCheckBox, [this] { Changed(); });
    ui::OnClick(PointerLockCheckBox, [this] { Changed(); });
    ui::OnClick(PointerArrowCheckBox, [this] { Changed(); });
    ui::OnClick(PointerCheckBox, [this] { PointerCheckBoxClick(); });
    // Picking an item applies it through activated. Typed text is applied by Enter, which
    // eventFilter catches on the line edits, or by the next change to another control, since
    // Changed reads every box.
    for (QComboBox* box : {PictScaleComboBox, PictWidthComboBox}) {
        ui::Connect(box, &QComboBox::activated, this, [this] { Changed(); });
        box->lineEdit()->installEventFilter(this);
    }
    ui::Connect(PictColorsListBox, &QListWidget::itemDoubleClicked, this, [this] { PictColorsListBoxDblClick(); });
    ui::OnClick(ResetColorsBtn, [this] { ResetColorsBtnClick(); });
    ui::OnClick(OpenImageBtn, [this] { OpenImageBtnClick(); });
    ui::OnClick(ImageDeleteBtn, [this] { ImageDeleteBtnClick(); });
}

TEnterImageForm::~TEnterImageForm() = default;

int TEnterImageForm::ShowModal()
{
    // FormShow reads m_pict, m_curs, m_canvas and m_vc, so these must be set before the call. The
    // result is held while FormClose frees the preview bitmap.
    FormShow();
    const int result = ui::TForm::ShowModal();
    FormClose();
    return result;
}

bool TEnterImageForm::eventFilter(QObject* watched, QEvent* event)
{
    // Enter applies the typed value and goes no further: it must not
    // close the dialog through its default button.
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) &&
            (watched == PictScaleComboBox->lineEdit() || watched == PictWidthComboBox->lineEdit())) {
            ui::Guard([this] { Changed(); });
            return true;
        }
    }
    return ui::TForm::eventFilter(watched, event);
}

void TEnterImageForm::ShowScale()
{
    // The object keeps a factor and the box shows a percentage: 0.5 is shown as 50.
    PictScaleComboBox->setEditText(ui::toQ(sprintf3(m_pict->m_scale * 100, 3)));
}

void TEnterImageForm::FormShow()
{
    m_updating = true;
    // Dropped first, so that an object with no image does not show the preview of the one before.
    m_work_image.reset();
    if (m_pict) {
        if (m_curs) {
            m_curs->m_frame = m_pict->m_drawn_rect;
            m_curs->DrawCurs(m_canvas, m_vc, true);
        }
        // Row 0 holds the line colour; Changed reads it back from the same item.
        SetObjColor(PictColorsListBox->item(0), m_pict->m_pict_color);
        PictColorsListBox->setCurrentRow(0);
        OutlineCheckBox->setChecked(m_pict->m_outline);
        PictWidthComboBox->setEditText(QString::number(m_pict->m_pict_width));
        PointerCheckBox->setChecked(m_pict->m_pointer);
        PointerLockCheckBox->setChecked(m_pict->m_lock);
        PointerArrowCheckBox->setChecked(m_pict->m_pointer_arrow);
        ShowScale();
        if (m_pict->m_image)
            m_work_image = std::make_unique<ui::TBitmap>(*m_pict->m_image);
    }
    // The arrow and lock boxes mean something only while the pointer is on. This runs after the
    // boxes are loaded, so it follows the object's own state.
    PointerArrowCheckBox->setEnabled(PointerCheckBox->isChecked());
    PointerLockCheckBox->setEnabled(PointerCheckBox->isChecked());
    ImagePaintBoxPaint();
    m_updating = false;
}

void TEnterImageForm::FormClose()
{
    Clear();
}

void TEnterImageForm::Clear()
{
    m_work_image.reset();
}

void TEnterImageForm::Changed()
{
    if (m_updating || !m_pict)
        return;
    m_pict->m_pict_color = GetObjColor(PictColorsListBox->item(0));
    // The flag is derived from the colour, so picking the default colour by hand has the same
    // effect as resetting it.
    m_pict->m_normal_colors = m_pict->m_pict_color == CirPictLineColor;
    m_pict->m_outline = OutlineCheckBox->isChecked();
    m_pict->m_pointer = PointerCheckBox->isChecked();
    m_pict->m_pointer_arrow = PointerArrowCheckBox->isChecked();
    m_pict->m_lock = PointerLockCheckBox->isChecked();

    bool ok = false;
    // Parsed as a 64-bit number and limited before the cast to int. Text such as "abc" gives 1, 0
    // gives 1, and 250 gives 100.
    const qlonglong width = PictWidthComboBox->currentText().trimmed().toLongLong(&ok);
    // A width below 1 would give no pen at all.
    m_pict->m_pict_width = !ok || width < 1 ? 1 : int(std::min<qlonglong>(width, 100));

    // The limits themselves are accepted: 5 is stored as 0.05 and 500 as 5. Any refused entry
    // leaves m_scale as it was, while the settings above are already stored.
    double scale = 0;
    if (!indig(ui::fromQ(PictScaleComboBox->currentText()), scale) || !IsGood(scale))
        Err("", "Scale error");
    else if (scale < 5 || scale > 500)
        Err("", "Scale out of range");
    else
        m_pict->m_scale = scale * 0.01;
    // A refused entry gives way to the scale in force.
    m_updating = true;
    ShowScale();
    m_updating = false;
    Redraw();
}

void TEnterImageForm::Redraw()
{
    // Changed has already ruled out a null m_pict before it calls this.
    RedrawPict(m_doc, m_curs, m_canvas, m_vc, m_pict);
}

void TEnterImageForm::PointerCheckBoxClick()
{
    const bool on = PointerCheckBox->isChecked();
    // The dependent boxes are settled and the tip is placed before Changed, which reads those
    // boxes and redraws. At this point m_pict->m_pointer still holds the old state.
    PointerBoxesFollow(on, PointerArrowCheckBox, PointerLockCheckBox);
    if (on && m_pict && m_vc)
        m_pict->PlacePointerTip(*m_vc);
    Changed();
}

void TEnterImageForm::PictColorsListBoxDblClick()
{
    // Compared afterwards, so confirming the same colour causes no redraw.
    const TColor before = GetObjColor(PictColorsListBox->item(0));
    if (editcolor(PictColorsListBox) && GetObjColor(PictColorsListBox->item(0)) != before)
        Changed();
}

void TEnterImageForm::ResetColorsBtnClick()
{
    // The row is rebuilt with the default colour, so Changed also sets m_normal_colors. Clearing
    // deletes the old item, so no pointer to it may be kept across this call.
    PictColorsListBox->clear();
    PictColorsListBox->addItem(QStringLiteral("Line"));
    SetObjColor(PictColorsListBox->item(0), CirPictLineColor);
    PictColorsListBox->setCurrentRow(0);
    Changed();
}

// Reads a file into m_work_image only and leaves m_pict alone. On failure it reports the error,
// returns false and keeps the earlier bitmap.
bool TEnterImageForm::LoadWorkImage(const AnsiString& fileName)
{
    std::string ext = extract_file_ext(fileName).str();
    // Lower case makes "Photo.JPG" match ".jpg" and pick the jpeg decoder. The unsigned char
    // parameter matters, since tolower is undefined for negative values.
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    const char* format = ext == ".bmp"                     ? "bmp"
                         : ext == ".png"                   ? "png"
                         : ext == ".jpg" || ext == ".jpeg" ? "jpeg"
                                                           : nullptr;
    if (!format) {
        Err("", "Image type not supported");
        return false;
    }
    QFile file;
    if (!ui::OpenForReading(file, fileName)) {
        Err("", "Cannot open file " + fileName);
        return false;
    }
    // The extension names the decoder; the content does not choose another.
    QImageReader reader(&file, format);
    reader.setAutoDetectImageFormat(false);
    // The reader's allocation limit refuses pictures too large to hold.
    QImage read;
    if (!reader.read(&read) || read.isNull()) {
        Err("", ui::fromQ(reader.errorString()));
        return false;
    }
    m_work_image = ToBitmap(read);
    return true;
}

void TEnterImageForm::TakeWorkImage(std::unique_ptr<ui::TBitmap> image)
{
    // The image must not be null, because it is copied below whenever there is an object. The copy
    // lets the preview be freed on closing without touching the object's image.
    m_work_image = std::move(image);
    ImagePaintBoxPaint();
    if (m_pict)
        m_pict->SetImage(std::make_unique<ui::TBitmap>(*m_work_image));
    Changed();
}

void TEnterImageForm::OpenImageBtnClick()
{
    if (!OpenImageDialog.Execute())
        return;
    // Moving m_work_image out leaves it empty for a moment; TakeWorkImage puts the same bitmap
    // back before using it.
    if (LoadWorkImage(OpenImageDialog.FileName))
        TakeWorkImage(std::move(m_work_image));
}

void TEnterImageForm::ImageDeleteBtnClick()
{
    // Both copies go, the preview's and the object's; Changed then redraws the sheet without the
    // image.
    m_work_image.reset();
    if (m_pict)
        m_pict->SetImage(nullptr);
    ImagePaintBoxPaint();
    Changed();
}

void TEnterImageForm::ImagePasteActionUpdate()
{
    ImagePasteAction->SetEnabled(ui::HasClipboardPicture());
}

void TEnterImageForm::ImagePasteActionExecute()
{
    // Asked again here, because the clipboard may have changed since the action was last updated.
    if (!ui::HasClipboardPicture())
        return;
    const QImage image = ui::GetClipboardPicture();
    if (image.isNull())
        return;
    TakeWorkImage(ToBitmap(image));
}

void TEnterImageForm::ImagePaintBoxPaint()
{
    ui::TPaintBox::Drawing d(*ImagePaintBox);
    ui::TCanvas& c = d.Canvas();
    c.brush.color = 0xFFFFFF;
    c.brush.style = ui::TBrushStyle::Solid;
    // Filling the whole box first wipes the previous picture, and leaves plain white when there is
    // none.
    c.FillRect({0, 0, ImagePaintBox->width(), ImagePaintBox->height()});
    // Drawn at full size, not scaled to fit. A larger picture gets a negative offset and loses its
    // edges evenly: 600 wide in a box of 400 starts at -100.
    if (m_work_image)
        c.Draw((ImagePaintBox->width() - m_work_image->width) / 2,
               (ImagePaintBox->height() - m_work_image->height) / 2, *m_work_image);
}
