/*
 * Drives SaveImage through its picture dialog with scripted modal answers and checks what lands on
 * disk, on the clipboard or in an error. A handler has to be in place before SaveImage runs, since
 * it supplies the path or the cancel, and it stays in force for its scope. Successful files are
 * loaded back and compared pixel by pixel, while failures are provoked with a path that cannot
 * exist.
 */
#include "GuiTest.h"

#include "Clipboard.h"
#include "Main.h"
#include "Modal.h"
#include "SaveImage.h"

#include <QFileDialog>
#include <QImage>
#include <QMessageBox>

#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>
#include <string>

// Named, so that its helpers cannot meet another file's in a combined build.
namespace save_image_test {

using guitest::WithProgram;

// 40 by 30, white with a red square on one 8-pixel JPEG block, so the
// lossy format keeps its colour too.
QImage Picture()
{
    QImage image(40, 30, QImage::Format_RGB32);
    image.fill(Qt::white);
    for (int y = 8; y < 16; ++y)
        for (int x = 8; x < 16; ++x)
            image.setPixel(x, y, qRgb(255, 0, 0));
    return image;
}

// Answers the picture dialog with path, or cancels with an empty one.
ui::Modal::Handler Choose(const std::string& path, QString* caption = nullptr)
{
    // Copies path, so the handler may outlive the argument; caption stays a bare pointer, and its
    // target must live as long as the handler.
    return [path, caption](const ui::ModalRequest& r) {
        if (caption)
            *caption = r.className;
        auto* dialog = qobject_cast<QFileDialog*>(r.widget);
        // A request from anything but a file dialog is cancelled too, so a message box never gets
        // mrOk here.
        if (!dialog || path.empty())
            return static_cast<int>(ui::mrCancel);
        dialog->selectFile(QString::fromStdString(path));
        return static_cast<int>(ui::mrOk);
    };
}

TEST(SaveImage, EachKindWritesItsFormat)
{
    WithProgram([] {
        guitest::StopStartUpTimers();
        guitest::TempFile dir("x");
        const struct {
            int kind;
            const char* file;
            const char* format;
            int tolerance;  // JPEG is lossy
        } cases[] = {{1, "a.bmp", "BMP", 0}, {2, "a.jpg", "JPEG", 80}, {3, "a.png", "PNG", 0}};
        for (const auto& c : cases) {
            SCOPED_TRACE(c.file);
            const std::string path = dir.folder + "/" + c.file;
            QString className;
            // Declared after className, so it is destroyed before the string it writes to.
            ui::ScopedModalHandler answer(Choose(path, &className));
            SaveImage(c.kind, Picture());
            EXPECT_EQ(className, "TSavePictureDialog");
            QImage back;
            // ASSERT leaves the lambda at once, because the pixel checks below need a loaded
            // image.
            ASSERT_TRUE(back.load(QString::fromStdString(path), c.format));
            EXPECT_EQ(back.size(), QSize(40, 30));
            // Sums the missing red and the stray green inside the square: pure red gives 255 - 255
            // + 0 = 0, and a JPEG pixel of red 230, green 20 gives 45, within 80.
            EXPECT_LE(255 - qRed(back.pixel(11, 11)) + qGreen(back.pixel(11, 11)), c.tolerance);
            if (c.tolerance == 0) {
                EXPECT_EQ(back.pixel(8, 8), qRgb(255, 0, 0));
            }
            // White outside the square: green must be 255 for BMP and PNG, and at least 255 - 80 /
            // 4 = 235 for JPEG.
            EXPECT_GE(qGreen(back.pixel(20, 20)), 255 - c.tolerance / 4);
        }
        // Kind 0 takes no path; its result is read from the clipboard.
        SaveImage(0, Picture());
        EXPECT_EQ(ui::GetClipboardPicture().size(), QSize(40, 30));
    });
}

TEST(SaveImage, CancelAndUnknownKindsSaveNothing)
{
    WithProgram([] {
        guitest::StopStartUpTimers();
        for (int kind : {1, 2, 3}) {
            ui::ScopedModalHandler cancel(Choose(""));
            SaveImage(kind, Picture());
        }
        // No dialog at all for kinds beyond the four.
        guitest::ModalRecorder none;
        SaveImage(5, Picture());
        SaveImage(-1, Picture());
        EXPECT_TRUE(none.Shown().empty());
    });
}

TEST(SaveImage, AFailedSaveNamesTheFile)
{
    WithProgram([] {
        guitest::StopStartUpTimers();
        guitest::TempFile dir("x");
        // A file where the folder should be: no one can write below it.
        const std::string blocked = dir.folder + "/blocked";
        guitest::WriteAll(blocked, "x");
        // Kinds 1 and 2 report a failed save by throwing; kind 3 is tested apart because it shows
        // a message box instead.
        for (int kind : {1, 2}) {
            const std::string path = blocked + (kind == 1 ? "/a.bmp" : "/a.jpg");
            ui::ScopedModalHandler answer(Choose(path));
            try {
                SaveImage(kind, Picture());
                ADD_FAILURE() << "no error for kind " << kind;
            } catch (const std::runtime_error& e) {
                EXPECT_EQ(std::string(e.what()), path + " : error saving file (Not a directory)");
            }
        }
        const std::string png = blocked + "/a.png";
        std::vector<QString> texts;
        ui::ScopedModalHandler answer([&](const ui::ModalRequest& r) {
            // The box comes through the same handler as the dialog, so the widget type decides:
            // choose the path, or record the text and close.
            if (qobject_cast<QFileDialog*>(r.widget))
                return Choose(png)(r);
            if (auto* box = qobject_cast<QMessageBox*>(r.widget))
                texts.push_back(box->text());
            return static_cast<int>(ui::mrOk);
        });
        SaveImage(3, Picture());
        // Exactly one box, checked before texts[0] is read.
        ASSERT_EQ(texts.size(), 1u);
        EXPECT_EQ(texts[0].toStdString(), png + " : error saving file (Not a directory)");
    });
}

}  // namespace save_image_test
