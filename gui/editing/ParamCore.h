#pragma once
// The parameter list's rules without widgets: whether an editor's text is
// a change, how typed text is stored (re-asking through a prompt until it
// is good or the user gives up), the comma text of name=value items as
// lines, the name a picked file is stored under, and the row geometry and
// key moves of the list.

#include "AnsiString.h"

#include <functional>
#include <string>
#include <vector>

class CExprDoc;
class CParam;

namespace paramcore {

// What the frame keeps per row beside its copy of the descriptor.
struct SRowState {
    // The text last put into a kind-12 editor.
    AnsiString shownText;
    // The C-code editor changed the code; cleared by CheckParam.
    bool codeChanged = false;
};

// What the row's editor holds: the edit's text, or the drop-down's index.
struct SEditorValue {
    AnsiString text;
    int index = -1;
};

// The editor of a row is an edit with a button (kinds 3-11, 17-20), a
// drop-down (13-16), a plain edit (1, 2, 12), or none.
bool IsChoiceKind(int kind);
bool HasEditor(int kind);
// Shown grey and not typed into: the value changes through the button.
bool IsReadOnlyKind(int kind);
bool IsFileKind(int kind);

// Whether the editor's content differs from the stored value; texts are
// compared exactly after trimming. Clears row.codeChanged for kind 18.
bool CheckParam(const CParam& param, SRowState& row, const SEditorValue& editor);

// Re-asks the user: caption, error line, label and the text to correct.
// True on OK with text replaced by what was entered.
using Prompt = std::function<bool(const AnsiString& caption, const AnsiString& error, const AnsiString& label,
                                  AnsiString& text)>;

// Stores the editor's content into the value the descriptor points at;
// false when the user gave up (the value then is as it was). Clears the
// row's formula-shown flag.
bool AcceptParam(CParam& param, const SEditorValue& editor, CExprDoc* doc, const Prompt& ask);

// A comma text of name=value items as one item a line (quotes around a
// value taken off; an item without a name joins the line before), and
// back (a value holding a comma quoted).
std::vector<AnsiString> ItemsToLines(const AnsiString& text);
AnsiString LinesToItems(const std::vector<AnsiString>& lines);

// The value stored for a file picked for a file-name row of kind 8-11:
// its name alone when it lies in the document's own folder (a schematic
// without its extension), else its full path. The folders are compared
// exactly after both are made canonical; a document never saved has none.
AnsiString PickedFileValue(const std::string& docFile, const std::string& chosen, int kind);

// Row height for a font of that many points.
int RowHeight(int points);
// The split line cannot go nearer the left edge than this.
constexpr int kMinSplit = 20;
int ClampSplit(int x);
// A press within this many pixels of the split line drags it.
bool NearSplit(int x, int split);
// The row under y in a list showing rows from start, -1 below the last.
int RowAt(int y, int start, int count, int rowHeight);

enum class EMove { Up, Down, PageUp, PageDown };
// The row a key moves the selection to, or -1 when it stays.
int MoveIndex(EMove move, int index, int count, int visibleRows);
// The first row shown once index is visible: a row above becomes the
// first shown, a row below the last shown.
int ScrollToShow(int index, int start, int visibleRows);

}  // namespace paramcore
