/*
 * Wraps the message box, the beep and the wait cursor for the rest of the program. Err, Ask and
 * Done differ in buttons and icon and share ShowBox, which beeps first and cuts both strings to
 * length.
 */
#include "Utils.h"


#include "MessageBox.h"
#include "Modal.h"
#include "Preferences.h"
#include "QtText.h"
#include "Utf8.h"
#include "xml.h"

#include <QGuiApplication>

namespace {

int ShowBox(const AnsiString& caption, const AnsiString& text, unsigned flags)
{
    OutBeep();
    return ui::MessageBox(ui::toQ(ui::CutChars(caption, 255)), ui::toQ(ui::CutChars(text, 1023)), flags);
}

}  // namespace

void Err(const AnsiString& caption, const AnsiString& text)
{
    ShowBox(caption, text, ui::kMbOk | ui::kMbIconExclamation);
}

bool Ask(const AnsiString& caption, const AnsiString& text)
{
    return ShowBox(caption, text, ui::kMbYesNo | ui::kMbIconQuestion) == ui::mrYes;
}

void Done(const AnsiString& caption, const AnsiString& text)
{
    ShowBox(caption, text, ui::kMbOk);
}

AnsiString WithWriteReason(const AnsiString& text, const AnsiString& writerError)
{
    const AnsiString reason = WriteErrorReason(writerError);
    return reason.IsEmpty() ? text : text + " (" + reason + ")";
}

void OutBeep()
{
    if (AppBeep)
        ui::Beep();
}

bool IsScriptRunning()
{
    return m_script_running;
}

CWaitCursor::CWaitCursor()
{
    // Qt keeps override cursors on a stack, so nested objects each pop their own entry and the
    // wait cursor stays until the outermost one ends.
    QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
}

CWaitCursor::~CWaitCursor()
{
    QGuiApplication::restoreOverrideCursor();
}

