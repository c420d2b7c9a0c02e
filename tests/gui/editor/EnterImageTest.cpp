/*
 * Drives the picture dialog through its widgets and checks the CPict, the sheet's drawing and the
 * saved document behind it. Some tests use Bound, which wires a dialog straight to a picture
 * already on a shown sheet; the others go through the sheet's own EnterImage, with the global
 * EnterImageForm pointed at a local form for the call. Either way an Answers object must be alive
 * while a modal can open, since its handler chooses the file, collects message texts and plays the
 * user. Expected pixels come from Filled or a QImage and are compared as text or as raw rgb data.
 */
#include "EnterImage.h"

#include "Action.h"
#include "CirWin.h"
#include "Clipboard.h"
#include "ColorList.h"
#include "Curs.h"
#include "GuiDoc.h"
#include "GuiTest.h"
#include "Modal.h"
#include "PaintBox.h"
#include "schematic/PctTestSupport.h"
#include "Pcts.h"
#include "Pict.h"
#include "Preferences.h"
#include "Sheet.h"
#include "ShownWin.h"
#include "VC.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QImage>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// Named, so that its helpers cannot meet another file's in a combined build.
namespace enter_image_test {

class EnterImage : public pcttest::DefaultPreferences {};

std::unique_ptr<ui::TBitmap> Filled(int w, int h, uint8_t r, uint8_t g, uint8_t b)
{
    auto image = std::make_unique<ui::TBitmap>(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint8_t* p = image->Pixel(x, y);
            p[0] = r;
            p[1] = g;
            p[2] = b;
        }
    return image;
}

// Gives the pixel as decimal text such as "0,0,255", so that a failed comparison prints the
// colours and one check covers the three channels.
std::string Rgb(const ui::TBitmap& image, int x, int y)
{
    const uint8_t* p = image.Pixel(x, y);
    return std::to_string(p[0]) + "," + std::to_string(p[1]) + "," + std::to_string(p[2]);
}

// Answers the modals of one block: the open dialog chooses file, a message
// box is kept and answered OK, the picture dialog itself runs user.
struct Answers {
    // Empty means that the user cancels the open dialog.
    std::string file;
    std::function<void()> user;
    std::vector<std::string> boxes;  // their texts
    // Declared last: the lambda reads the other members through this, so they must exist before
    // the handler is installed and outlive it. The captured pointer also means that an Answers
    // must stay where it was built.
    ui::ScopedModalHandler handler{[this](const ui::ModalRequest& r) {
        if (r.className == QLatin1String("TOpenPictureDialog")) {
            if (file.empty())
                return ui::mrCancel;
            static_cast<QFileDialog*>(r.widget)->selectFile(QString::fromStdString(file));
            return ui::mrOk;
        }
        if (auto* box = qobject_cast<QMessageBox*>(r.widget)) {
            boxes.push_back(box->text().toStdString());
            return ui::mrOk;
        }
        // The user's actions run inside the modal call, before its answer is returned; other
        // modals fall through to a plain OK and leave no trace in boxes.
        if (r.className == QLatin1String("TEnterImageForm") && user)
            user();
        return ui::mrOk;
    }};
};

// A shown sheet with an image picture of 64 x 32 blue pixels centred on
// pixel (300, 200), drawn, and the dialog bound to it as the sheet binds
// it.
struct Bound {
    // Declared before form, so the form, which holds pointers into the document and its view, is
    // destroyed first.
    pcttest::ShownWin w;
    CPict* pict;
    TPoint anchor;
    TEnterImageForm form{nullptr};

    Bound()
    {
        pict = new CPict(PCT_PICT_IMAGE);
        anchor = w.View().ScreenToPct(TPoint{300, 200});
        // Both points start on the anchor, so the pointer's tip lies inside the image box; the
        // pointer test depends on this to see the tip moved.
        pict->m_p = pict->m_p1 = anchor;
        pict->SetImage(Filled(64, 32, 0, 0, 255));
        w.Sheet()->m_pcts->AddPct(pict);
        w.win->DrawCir();
        // These four links are set by hand and must precede FormShow, which is called directly
        // here; the window itself stays hidden unless a test shows it.
        form.m_doc = &w.doc;
        form.m_vc = &w.View();
        form.m_curs = w.Sheet()->m_curs;
        form.m_pict = pict;
        form.FormShow();
    }

    // The file chosen in the open dialog; the boxes it showed.
    std::vector<std::string> Open(const std::string& file)
    {
        // Lives for this one click only, so the boxes returned belong to this action and not to an
        // earlier one.
        Answers a;
        a.file = file;
        QTest::mouseClick(form.OpenImageBtn, Qt::LeftButton);
        return a.boxes;
    }

    // Typed into the box and entered; the boxes it showed.
    std::vector<std::string> Enter(QComboBox* box, const char* text)
    {
        Answers a;
        // Selected first, so that the typed text replaces the value shown instead of being added
        // to it.
        box->lineEdit()->selectAll();
        QTest::keyClicks(box->lineEdit(), QString::fromLatin1(text));
        QTest::keyClick(box->lineEdit(), Qt::Key_Return);
        return a.boxes;
    }
};

TEST_F(EnterImage, APngWithTransparencyLoadsItsColoursWithoutAlphaAndTheSheetShowsIt)
{
    guitest::TempFile file("shade.png");
    QImage png(4, 2, QImage::Format_ARGB32);
    png.fill(qRgba(0, 200, 0, 255));
    // ARGB32 is not premultiplied, so the red under alpha 0 is really in the file. A loader that
    // multiplied by alpha would turn this pixel into 0,0,0 and the next one, 10,128,250 at alpha
    // 128, into about 5,64,125.
    png.setPixel(0, 0, qRgba(255, 0, 0, 0));
    png.setPixel(1, 0, qRgba(10, 128, 250, 128));
    ASSERT_TRUE(png.save(QString::fromStdString(file.path), "PNG"));

    Bound b;
    // Bound has already drawn the sheet once; without clearing, the DrawCir check below would pass
    // even if opening the file redrew nothing.
    b.w.win->m_calls.Clear();
    EXPECT_TRUE(b.Open(file.path).empty());
    ASSERT_TRUE(b.pict->m_image);
    ASSERT_EQ(b.pict->m_image->width, 4);
    ASSERT_EQ(b.pict->m_image->height, 2);
    EXPECT_EQ(Rgb(*b.pict->m_image, 0, 0), "255,0,0");
    EXPECT_EQ(Rgb(*b.pict->m_image, 1, 0), "10,128,250");
    EXPECT_EQ(Rgb(*b.pict->m_image, 3, 1), "0,200,0");
    ASSERT_TRUE(b.form.WorkImage());
    // The dialog's working image and the picture's image are checked separately, as a load has to
    // reach both.
    EXPECT_EQ(b.form.WorkImage()->rgb, b.pict->m_image->rgb);
    EXPECT_TRUE(b.w.win->m_calls.Has("DrawCir"));

    // Four pct units wide now: the sheet shows green where blue was.
    const TPoint centre = b.w.View().PctToScreen(b.anchor);
    // 0xC8 is 200, the green that fills the PNG outside its two special pixels.
    EXPECT_EQ(b.w.Pixel(centre), 0x00C800u);
    EXPECT_TRUE(pcttest::Same(b.w.Sheet()->m_curs->m_frame, b.pict->m_drawn_rect));
}

TEST_F(EnterImage, TheExtensionChoosesTheDecoderAndARefusedFileKeepsTheImage)
{
    guitest::TempFile folder("x");
    const std::string dir = folder.folder + "/";
    QImage photo(16, 8, QImage::Format_RGB32);
    photo.fill(qRgb(200, 40, 90));
    ASSERT_TRUE(photo.save(QString::fromStdString(dir + "x.JPEG"), "JPEG"));
    ASSERT_TRUE(photo.save(QString::fromStdString(dir + "x.bmp"), "BMP"));
    // The bytes are a readable PNG, so a refusal can come only from the extension. The capital
    // letters in x.JPEG check the opposite side: case must not matter.
    ASSERT_TRUE(photo.save(QString::fromStdString(dir + "x.gif"), "PNG"));
    // PNG bytes under a JPEG name: the JPEG decoder refuses them.
    ASSERT_TRUE(photo.save(QString::fromStdString(dir + "png.jpg"), "PNG"));
    guitest::WriteAll(dir + "broken.png", "not a picture");

    const struct {
        const char* name;
        bool loads;
        const char* box;  // the one message, when refused; "" any text
    } cases[] = {
        {"x.JPEG", true, nullptr}, {"x.bmp", true, nullptr}, {"x.gif", false, "Image type not supported"},
        {"png.jpg", false, ""},     {"broken.png", false, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new Bound for each case, so that a refused file is measured against the 64 x 32 blue
        // image and not against the previous case's picture.
        Bound b;
        const std::vector<std::string> boxes = b.Open(dir + c.name);
        ASSERT_TRUE(b.pict->m_image);
        if (c.loads) {
            EXPECT_TRUE(boxes.empty());
            ASSERT_EQ(b.pict->m_image->width, 16);
            // JPEG is lossy: within 8 of each channel.
            const uint8_t* p = b.pict->m_image->Pixel(8, 4);
            // The bound is on the sum of the three differences: 3 + 3 + 2 passes, 3 + 3 + 3 does
            // not.
            EXPECT_LE(std::abs(p[0] - 200) + std::abs(p[1] - 40) + std::abs(p[2] - 90), 8);
            continue;
        }
        ASSERT_EQ(boxes.size(), 1u);
        if (*c.box)
            EXPECT_EQ(boxes[0], c.box);
        else
            EXPECT_FALSE(boxes[0].empty());
        EXPECT_EQ(b.pict->m_image->width, 64);
        EXPECT_EQ(Rgb(*b.pict->m_image, 0, 0), "0,0,255");
    }
}

TEST_F(EnterImage, AClipboardImagePastesAndNoImageDisablesPaste)
{
    Bound b;
    ui::SetClipboardText("no picture");
    // The enabled state is read after an explicit Update, which has to be repeated whenever the
    // clipboard changes.
    ASSERT_TRUE(b.form.ImagePasteAction->Update());
    EXPECT_FALSE(b.form.ImagePasteAction->Enabled());

    QImage clip(3, 5, QImage::Format_ARGB32);
    clip.fill(qRgba(30, 60, 90, 255));
    ui::SetClipboardPicture(clip);
    ASSERT_TRUE(b.form.ImagePasteAction->Update());
    ASSERT_TRUE(b.form.ImagePasteAction->Enabled());
    QTest::mouseClick(b.form.ImagePasteBtn, Qt::LeftButton);
    ASSERT_TRUE(b.pict->m_image);
    EXPECT_EQ(b.pict->m_image->width, 3);
    EXPECT_EQ(b.pict->m_image->height, 5);
    EXPECT_EQ(Rgb(*b.pict->m_image, 2, 4), "30,60,90");
}

TEST_F(EnterImage, ScalesOutsideFiveToFiveHundredPercentAreRefusedAndTheOldOneShown)
{
    Bound b;
    EXPECT_EQ(b.form.PictScaleComboBox->currentText().toStdString(), "100");
    // The cases share one dialog and their order matters: a refused entry must leave the last
    // accepted scale, so 501 after 500 still gives 5.0. The size check after the loop relies on 25
    // being last.
    const struct {
        const char* typed;
        const char* box;  // message, or none
        double scale;
        const char* shown;
    } cases[] = {
        {"abc", "Scale error", 1.0, "100"}, {"4", "Scale out of range", 1.0, "100"},
        {"5", nullptr, 0.05, "5"},          {"500", nullptr, 5.0, "500"},
        {"501", "Scale out of range", 5.0, "500"}, {"25", nullptr, 0.25, "25"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        const std::vector<std::string> boxes = b.Enter(b.form.PictScaleComboBox, c.typed);
        if (c.box) {
            ASSERT_EQ(boxes.size(), 1u);
            EXPECT_EQ(boxes[0], c.box);
        } else {
            EXPECT_TRUE(boxes.empty());
        }
        EXPECT_DOUBLE_EQ(b.pict->m_scale, c.scale);
        EXPECT_EQ(b.form.PictScaleComboBox->currentText().toStdString(), c.shown);
        // Enter applies; it does not close the dialog.
        EXPECT_EQ(b.form.ModalResult(), ui::mrNone);
    }
    // 25 % of 64 x 32 image pixels, 16 x 8 pct units, half a grid step.
    const TRect r = b.w.View().ScreenToPct(b.pict->m_drawn_rect);
    EXPECT_EQ(r.right - r.left, 16);
    EXPECT_EQ(r.bottom - r.top, 8);
}

// Unlike the scale, a bad width brings no message: it is pulled to the nearest limit, and text
// that is no number ends at 1. The longest entry does not fit a 32-bit int and must still end at
// 100.
TEST_F(EnterImage, WidthsAreKeptBetweenOneAndAHundred)
{
    Bound b;
    const struct {
        const char* typed;
        int width;
    } cases[] = {{"1000", 100}, {"abc", 1}, {"0", 1}, {"-3", 1}, {"7", 7}, {"99999999999", 100}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        EXPECT_TRUE(b.Enter(b.form.PictWidthComboBox, c.typed).empty());
        EXPECT_EQ(b.pict->m_pict_width, c.width);
    }
    // A choice from the list applies too.
    b.form.PictWidthComboBox->setCurrentIndex(2);
    // setCurrentIndex does not emit activated, which Qt keeps for a user's choice, so the signal
    // is sent by hand. Index 2 stands for width 3.
    emit b.form.PictWidthComboBox->activated(2);
    EXPECT_EQ(b.pict->m_pict_width, 3);
}

TEST_F(EnterImage, ThePointerStartsBelowTheImageAndOffDisablesItsOptions)
{
    Bound b;
    ASSERT_FALSE(pcttest::Empty(b.pict->m_drawn_rect));
    const TRect r = b.w.View().ScreenToPct(b.pict->m_drawn_rect);
    ASSERT_EQ(r.bottom - r.top, 32);
    EXPECT_FALSE(b.form.PointerArrowCheckBox->isEnabled());
    QTest::mouseClick(b.form.PointerCheckBox, Qt::LeftButton);
    EXPECT_TRUE(b.pict->m_pointer);
    EXPECT_TRUE(b.pict->m_pointer_arrow);
    // 1.3 box heights straight below the anchor: 41.6 pct units.
    const TPoint tip{b.anchor.x, b.anchor.y + 41};
    // The box is 32 units high, and 32 * 1.3 = 41.6 loses its fraction, hence 41.
    EXPECT_TRUE(pcttest::Same(b.pict->m_p1, tip)) << pcttest::Text(b.pict->m_p1);
    // Locked here so that switching the pointer off has a set flag and a ticked box to clear.
    QTest::mouseClick(b.form.PointerLockCheckBox, Qt::LeftButton);
    EXPECT_TRUE(b.pict->m_lock);

    QTest::mouseClick(b.form.PointerCheckBox, Qt::LeftButton);
    EXPECT_FALSE(b.pict->m_pointer || b.pict->m_pointer_arrow || b.pict->m_lock);
    EXPECT_FALSE(b.form.PointerLockCheckBox->isEnabled() || b.form.PointerLockCheckBox->isChecked());
    // A tip outside the box stays where it is.
    QTest::mouseClick(b.form.PointerCheckBox, Qt::LeftButton);
    // The box is centred on the anchor and reaches 16 units below it, so the tip at 41 is outside.
    // Switching off and on again must therefore keep it, where the first click had to move it.
    EXPECT_TRUE(pcttest::Same(b.pict->m_p1, tip));
}

TEST_F(EnterImage, ColoursOtherThanTheLinePreferenceAreKeptAndResetGoesBack)
{
    Bound b;
    // The colour is put straight into the list item, without a colour dialog; the call to Changed
    // then carries it to the picture.
    SetObjColor(b.form.PictColorsListBox->item(0), 0x123456);
    b.form.Changed();
    EXPECT_EQ(b.pict->m_pict_color, 0x123456u);
    EXPECT_FALSE(b.pict->m_normal_colors);
    QTest::mouseClick(b.form.ResetColorsBtn, Qt::LeftButton);
    ASSERT_EQ(b.form.PictColorsListBox->count(), 1);
    EXPECT_EQ(b.pict->m_pict_color, CirPictLineColor);
    EXPECT_TRUE(b.pict->m_normal_colors);
}

TEST_F(EnterImage, ADeletedImageRemovesThePictureAndUndoBringsItBack)
{
    pcttest::ShownWin w;
    CSheet* sheet = w.Sheet();
    auto* pict = new CPict(PCT_PICT_IMAGE);
    pict->m_p = pict->m_p1 = {320, 320};
    pict->SetImage(Filled(8, 4, 250, 120, 0));
    pict->m_selected = true;
    sheet->m_pcts->AddPct(pict);
    // The picture was added directly, outside any editing command, so it takes the sheet's next
    // undo id by hand and the counter moves along with it.
    pict->m_undo_id = ++sheet->m_pcts->m_last_undo_id;
    TEnterImageForm form(nullptr);
    // The sheet runs whatever form this global points to. It must be put back before the local
    // form is destroyed, so use EXPECT rather than ASSERT up to that point: a failed ASSERT would
    // leave the test early. The one inside the lambda leaves only the lambda.
    TEnterImageForm* const saved = EnterImageForm;
    EnterImageForm = &form;
    const int steps = w.doc.m_undoCount;
    {
        Answers a;
        a.user = [&form] {
            ASSERT_TRUE(form.WorkImage());
            QTest::mouseClick(form.ImageDeleteBtn, Qt::LeftButton);
            EXPECT_FALSE(form.WorkImage());
        };
        // With 1 as the last argument the dialog opens on the existing picture, as the WorkImage
        // check in the user's part shows; with 0 it starts without an image.
        EXPECT_TRUE(sheet->EnterImage(true, nullptr, 1));
        EXPECT_TRUE(a.boxes.empty());
    }
    EnterImageForm = saved;
    EXPECT_TRUE(sheet->IsEmpty());
    // The whole dialog session counts as one undo step.
    EXPECT_EQ(w.doc.m_undoCount, steps + 1);
    ASSERT_TRUE(w.doc.Undo(true, true));
    ASSERT_EQ(sheet->m_pcts->GetCount(PCT_PICT_IMAGE, -1), 1);
    const auto* back = static_cast<CPict*>(sheet->GetPct(0));
    ASSERT_TRUE(back->m_image);
    EXPECT_EQ(back->m_image->rgb, Filled(8, 4, 250, 120, 0)->rgb);
}

TEST_F(EnterImage, ANewPictureClosedWithoutImageIsNotKept)
{
    pcttest::ShownWin w;
    CSheet* sheet = w.Sheet();
    TEnterImageForm form(nullptr);
    TEnterImageForm* const saved = EnterImageForm;
    EnterImageForm = &form;
    {
        Answers a;
        a.user = [&form] {
            EXPECT_FALSE(form.WorkImage());
            // Cancelled: nothing is loaded.
            QTest::mouseClick(form.OpenImageBtn, Qt::LeftButton);
        };
        // The call returns true although no picture results, so the sheet's contents are what
        // tells the two outcomes apart.
        EXPECT_TRUE(sheet->EnterImage(true, nullptr, 0));
        EXPECT_TRUE(a.boxes.empty());
    }
    EnterImageForm = saved;
    EXPECT_TRUE(sheet->IsEmpty());
}

TEST_F(EnterImage, ALoadedImageSavedWithTheSchematicReopensWithEqualPixels)
{
    guitest::TempFile png("photo.png");
    // The pixel formula gives each of the 15 pixels its own colour, so swapped rows or columns
    // show up. The largest is 160,160,15 at (4,2), within a byte, and PNG is lossless, so the
    // comparison after reopening can be exact.
    QImage photo(5, 3, QImage::Format_RGB32);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x)
            photo.setPixel(x, y, qRgb(40 * x, 80 * y, 7 + x * y));
    ASSERT_TRUE(photo.save(QString::fromStdString(png.path), "PNG"));

    CGuiDoc doc;
    ASSERT_TRUE(doc.OpenGuiDoc((std::string(ZQ9_EXAMPLES) + "/rc_step.zq9").c_str(), true)) << doc.m_error.str();
    CSheet* sheet = doc.GetSheet(-1);
    sheet->m_pcts->Select(nullptr, nullptr, false, -1);
    // Counted first, so the check holds whether or not the example has image pictures of its own.
    const int before = sheet->m_pcts->GetCount(PCT_PICT_IMAGE, -1);
    TEnterImageForm form(nullptr);
    TEnterImageForm* const saved = EnterImageForm;
    EnterImageForm = &form;
    {
        Answers a;
        a.file = png.path;
        a.user = [&form] { QTest::mouseClick(form.OpenImageBtn, Qt::LeftButton); };
        EXPECT_TRUE(sheet->EnterImage(true, nullptr, 0));
        EXPECT_TRUE(a.boxes.empty());
    }
    EnterImageForm = saved;
    ASSERT_EQ(sheet->m_pcts->GetCount(PCT_PICT_IMAGE, -1), before + 1);

    guitest::TempFile file("pictured.zq9");
    ASSERT_TRUE(doc.SaveGuiDoc(file.path.c_str())) << doc.m_error.str();
    CGuiDoc reopened;
    ASSERT_TRUE(reopened.OpenGuiDoc(file.path.c_str(), true)) << reopened.m_error.str();
    const CPict* image = nullptr;
    CSheet* back = reopened.GetSheet(-1);
    // GetPct's null past the last item ends the loop; if several image pictures are found, the
    // last one is kept.
    for (int i = 0; CPct* p = back->GetPct(i); ++i)
        if (p->GetPctType() == PCT_PICT_IMAGE)
            image = static_cast<const CPict*>(p);
    ASSERT_TRUE(image && image->m_image);
    ASSERT_EQ(image->m_image->width, 5);
    ASSERT_EQ(image->m_image->height, 3);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x)
            EXPECT_EQ(Rgb(*image->m_image, x, y),
                      std::to_string(40 * x) + "," + std::to_string(80 * y) + "," + std::to_string(7 + x * y));
}

TEST_F(EnterImage, ThePreviewShowsTheWorkingImageCentredOnWhite)
{
    Bound b;
    // The form is really shown here and its events are processed, because the test reads what the
    // paint box has drawn.
    b.form.resize(520, 420);
    b.form.show();
    QCoreApplication::processEvents();
    const QImage& shown = b.form.ImagePaintBox->Image();
    ASSERT_FALSE(shown.isNull());
    const int cx = shown.width() / 2, cy = shown.height() / 2;
    EXPECT_EQ(shown.pixel(cx, cy) & 0xFFFFFFu, 0x0000FFu);
    // The preview is at one screen pixel per image pixel: 64 columns centred on cx end about 32 to
    // its right, so cx + 33 is just past the edge. The mask drops QImage's alpha byte.
    EXPECT_EQ(shown.pixel(cx + 33, cy) & 0xFFFFFFu, 0xFFFFFFu);
    EXPECT_EQ(shown.pixel(2, 2) & 0xFFFFFFu, 0xFFFFFFu);
    QTest::mouseClick(b.form.ImageDeleteBtn, Qt::LeftButton);
    EXPECT_EQ(b.form.ImagePaintBox->Image().pixel(cx, cy) & 0xFFFFFFu, 0xFFFFFFu);
    EXPECT_FALSE(b.pict->m_image);
    EXPECT_TRUE(pcttest::Empty(b.pict->m_drawn_rect));
    b.form.hide();
}

}  // namespace enter_image_test
