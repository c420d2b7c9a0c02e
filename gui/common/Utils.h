#pragma once
// Message boxes, the beep, the script question and the wait cursor that
// nearly every window and document command uses. GUI thread only.

#include "AnsiString.h"
#include "Globals.h"

#include <QCursor>

// OK with the exclamation icon.
void Err(const AnsiString& caption, const AnsiString& text);
// Yes and No with the question icon; true only for Yes.
bool Ask(const AnsiString& caption, const AnsiString& text);
// OK without an icon.
void Done(const AnsiString& caption, const AnsiString& text);
// A failed save's text followed by the reason in the writer's error text,
// "a.zq9 : error saving file (Permission denied)"; the text alone when the
// writer gave none.
AnsiString WithWriteReason(const AnsiString& text, const AnsiString& writerError);
// A beep when AppBeep is set.
void OutBeep();
bool IsScriptRunning();

// The wait cursor for one block; the cursor before it comes back however
// the block is left.
class CWaitCursor {
public:
    CWaitCursor();
    ~CWaitCursor();
    CWaitCursor(const CWaitCursor&) = delete;
    CWaitCursor& operator=(const CWaitCursor&) = delete;
};
