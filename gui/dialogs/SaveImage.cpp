#include "SaveImage.h"

#include "Clipboard.h"
#include "DocHost.h"
#include "FileDialogs.h"
#include "Utils.h"
#include "xml.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>

#include <stdexcept>
#include <string>

void SaveImage(int kind, const QImage& bitmap)
{
    if (kind == 0) {
        ui::SetClipboardPicture(bitmap);
        return;
    }
    const char* formats[] = {"BMP", "JPG", "PNG"};
    if (kind < 1 || kind > 3)
        return;
    ui::TSavePictureDialog* dialog = &DocHost()->PictureSaveDialog(kind - 1);
    dialog->FileName = AnsiString();
    if (!dialog->Execute())
        return;
    const AnsiString name = dialog->FileName;
    // Written whole beside the old file, which stays when anything fails.
    QByteArray bytes;
    QBuffer buffer(&bytes);
    AnsiString error;
    if (buffer.open(QIODevice::WriteOnly) && bitmap.save(&buffer, formats[kind - 1]) &&
        ReplaceFileData(name, std::string(bytes.constData(), static_cast<size_t>(bytes.size())), error))
        return;
    const AnsiString message = WithWriteReason(name + " : error saving file", error);
    // A bitmap or JPEG failure goes to the caller's error box; a PNG one
    // would otherwise pass unseen.
    if (kind == 3)
        Err("", message);
    else
        throw std::runtime_error(message.str());
}
