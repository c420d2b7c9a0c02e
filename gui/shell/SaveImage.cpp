/*
 * Puts a picture on the clipboard for kind 0, or asks for a file name and writes it for kinds 1 to
 * 3. A cancelled dialog ends quietly.
 */
#include "SaveImage.h"

#include "Clipboard.h"
#include "Main.h"
#include "QtText.h"
#include "Utils.h"

#include <QImage>

#include <stdexcept>

void SaveImage(int kind, const QImage& bitmap)
{
    if (kind == 0) {
        ui::SetClipboardPicture(bitmap);
        return;
    }
    // MainForm must exist by now for every kind but 0.
    ui::TSavePictureDialog* dialogs[] = {&MainForm->SaveBmpDialog, &MainForm->SaveJpgDialog, &MainForm->SavePngDialog};
    const char* formats[] = {"BMP", "JPG", "PNG"};
    if (kind < 1 || kind > 3)
        return;
    // Kinds count from 1 and the arrays from 0: kind 3 takes SavePngDialog and "PNG".
    ui::TSavePictureDialog* dialog = dialogs[kind - 1];
    dialog->FileName = AnsiString();
    if (!dialog->Execute())
        return;
    const AnsiString name = dialog->FileName;
    if (bitmap.save(ui::toQ(name), formats[kind - 1]))
        return;
    const AnsiString message = name + " : error saving file";
    // A bitmap or JPEG failure goes to the caller's error box; a PNG one
    // would otherwise pass unseen.
    if (kind == 3)
        Err("", message);
    else
        throw std::runtime_error(message.str());
}
