/*
 * Passes text, pictures and the program's own bytes to and from the desktop clipboard, on the GUI
 * thread only. Each setter replaces the whole content, so a later SetClipboardText also removes a
 * data clip. Readers look at the clipboard afresh on every call and keep nothing between calls.
 */
#include "Clipboard.h"

#include "Modal.h"
#include "QtText.h"

#include <QApplication>
#include <QClipboard>
#include <QMimeData>

namespace ui {

namespace {

// The clipboard owns the result and may replace it once the event loop runs, so use it at once and
// don't store it.
const QMimeData* Content()
{
    return QApplication::clipboard()->mimeData(QClipboard::Clipboard);
}

}  // namespace

AnsiString GetClipboardText()
{
    AssertGuiThread();
    return fromQ(QApplication::clipboard()->text(QClipboard::Clipboard));
}

void SetClipboardText(const AnsiString& text)
{
    AssertGuiThread();
    QApplication::clipboard()->setText(toQ(text), QClipboard::Clipboard);
}

bool HasClipboardPicture()
{
    AssertGuiThread();
    const QMimeData* data = Content();
    return data && data->hasImage();
}

QImage GetClipboardPicture()
{
    AssertGuiThread();
    return QApplication::clipboard()->image(QClipboard::Clipboard);
}

void SetClipboardPicture(const QImage& image)
{
    AssertGuiThread();
    QApplication::clipboard()->setImage(image, QClipboard::Clipboard);
}

void SetClipboardData(const std::string& text, const std::string& bytes)
{
    AssertGuiThread();
    auto* data = new QMimeData;
    data->setText(toQ(AnsiString(text)));
    // The explicit size keeps bytes after a NUL, which a plain C string would cut off.
    data->setData(kDataClipMime, QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())));
    // The clipboard owns data from here on.
    QApplication::clipboard()->setMimeData(data, QClipboard::Clipboard);
}

bool HasDataClip()
{
    AssertGuiThread();
    const QMimeData* data = Content();
    return data && data->hasFormat(kDataClipMime);
}

// An empty result can also mean a data part of zero length; HasDataClip tells the two apart.
std::string GetDataClip()
{
    AssertGuiThread();
    const QMimeData* data = Content();
    if (!data || !data->hasFormat(kDataClipMime))
        return std::string();
    const QByteArray bytes = data->data(kDataClipMime);
    return std::string(bytes.constData(), static_cast<size_t>(bytes.size()));
}

}  // namespace ui
