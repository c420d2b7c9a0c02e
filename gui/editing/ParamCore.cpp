/*
 * Holds the widget-free rules by which a parameter row is edited, stored and laid out. CheckParam
 * and AcceptParam both pick how to read m_ptr from m_kind, so a descriptor's kind must match the
 * type it points at. The first tells whether the editor differs, the second writes through the
 * pointer and may loop on a prompt. The functions below them work on plain text, paths and row
 * numbers and keep no state.
 */
#include "ParamCore.h"

#include "FormulaContext.h"
#include "FormulaValue.h"
#include "Param.h"
#include "SText.h"
#include "globals.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <system_error>

namespace paramcore {

namespace {

const char* const kCaption = "Parameter";
const char* const kLabel = "Enter new expression :";

// AnsiString counts from 1, so the empty test has to come before t[1].
bool StartsFormula(const AnsiString& t) { return !t.IsEmpty() && t[1] == '='; }

// Valid just for kinds whose value is an AnsiString; callers sort out the formula and choice kinds
// first.
AnsiString& TextOf(const CParam& p) { return *static_cast<AnsiString*>(p.m_ptr); }

// The kind-12 store: one try through the engine's setter per text, the
// formula kept exact when the user gives up.
bool AcceptFormula(CParam& param, AnsiString t, CExprDoc* doc, const Prompt& ask)
{
    auto* f = static_cast<CFormula*>(param.m_ptr);
    // A full copy, so that giving up undoes whatever the failed tries left in the value.
    const CFormula kept = *f;
    for (;;) {
        // Needs trimmed text: blanks alone must count as empty here.
        if (t.IsEmpty() && !f->m_empty) {
            // A value that may not be empty keeps its number.
            f->m_formula = AnsiString();
            f->m_text = AnsiString();
            f->m_invalid = false;
            return true;
        }
        bool ok = true;
        param.SetParamText(t, doc, ok, nullptr);
        if (ok)
            return true;
        const AnsiString error = m_global_errstr;
        // Without a prompt the first error counts as giving up. The prompt writes its answer into
        // t for the next round.
        if (!ask || !ask(kCaption, error, kLabel, t)) {
            *f = kept;
            return false;
        }
        t = t.Trim();
    }
}

}  // namespace

bool IsChoiceKind(int kind) { return kind >= pkChoice && kind <= pkLowHigh; }

bool HasEditor(int kind) { return kind >= 1 && kind <= 20; }

bool IsReadOnlyKind(int kind)
{
    return kind == 3 || kind == 6 || kind == 7 || kind == pkCode || kind == pkRoots || kind == pkTable2;
}

bool IsFileKind(int kind) { return kind >= 8 && kind <= 11; }

bool CheckParam(const CParam& param, SRowState& row, const SEditorValue& editor)
{
    if (!param.m_ptr || !HasEditor(param.m_kind))
        return false;
    const int kind = param.m_kind;
    const AnsiString t = editor.text.Trim();
    // The edit may show a number or a formula, so the text is held against what was put there, not
    // against the stored value.
    if (kind == pkFormula)
        return t != row.shownText;
    if (kind == pkChoice)
        return editor.index != static_cast<const SText*>(param.m_ptr)->Get();
    if (IsChoiceKind(kind))
        return editor.index != *static_cast<const int*>(param.m_ptr);
    // The code dialog has already written the text, so comparing would find no change. The flag
    // reports it once: a second call returns false.
    if (kind == pkCode) {
        const bool changed = row.codeChanged;
        row.codeChanged = false;
        return changed;
    }
    return t != TextOf(param);
}

bool AcceptParam(CParam& param, const SEditorValue& editor, CExprDoc* doc, const Prompt& ask)
{
    if (!param.m_ptr || !HasEditor(param.m_kind))
        return false;
    const int kind = param.m_kind;
    AnsiString t = editor.text.Trim();
    bool stored = true;
    if (kind == pkFormula) {
        stored = AcceptFormula(param, t, doc, ask);
    } else if (kind == pkChoice) {
        static_cast<SText*>(param.m_ptr)->Set(editor.index);
    } else if (IsChoiceKind(kind)) {
        *static_cast<int*>(param.m_ptr) = editor.index;
    } else if (kind == 3) {
        // Kind 3 skips the formula test, so a leading '=' is stored as it is.
        TextOf(param) = t;
    } else if (kind != pkCode) {
        // Text values hold no formulas.
        while (StartsFormula(t)) {
            if (!ask || !ask(kCaption, "Formula not allowed", kLabel, t)) {
                stored = false;
                break;
            }
        }
        if (stored)
            TextOf(param) = t;
    }
    // Cleared even when the user gave up.
    param.m_formula_shown = false;
    return stored;
}

std::vector<AnsiString> ItemsToLines(const AnsiString& text)
{
    std::vector<AnsiString> lines;
    const int n = get_csv_count(text);
    for (int i = 0; i < n; ++i) {
        const AnsiString item = get_csv(text, i);
        AnsiString name, value;
        parse_name_value(item, name, value);
        if (!name.IsEmpty() && !value.IsEmpty()) {
            // For "2,3" in quotes, length 5, SubString(2, 3) leaves 2,3. The length test keeps a
            // lone quote from being cut.
            if (value[1] == '"' && value.Length() >= 2)
                value = value.SubString(2, value.Length() - 2);
            lines.push_back(name + "=" + value);
        } else if (!lines.empty()) {
            // After a=1, a nameless item 2 makes the line a=1,2, which LinesToItems writes back as
            // a="1,2".
            lines.back() = lines.back() + "," + item;
        } else {
            lines.push_back(item);
        }
    }
    return lines;
}

AnsiString LinesToItems(const std::vector<AnsiString>& lines)
{
    AnsiString out;
    for (const AnsiString& raw : lines) {
        const AnsiString line = raw.Trim();
        if (line.IsEmpty())
            continue;
        AnsiString item = line;
        // Pos gives 0 when there is no '='. The first one splits, so a=b=c has the value b=c.
        const int eq = line.Pos("=");
        if (eq > 0) {
            const AnsiString name = line.SubString(1, eq - 1);
            const AnsiString value = line.SubString(eq + 1, line.Length() - eq);
            item = value.Pos(",") > 0 ? name + "=\"" + value + "\"" : name + "=" + value;
        }
        if (!out.IsEmpty())
            out += ",";
        out += item;
    }
    return out;
}

AnsiString PickedFileValue(const std::string& docFile, const std::string& chosen, int kind)
{
    namespace fs = std::filesystem;
    const fs::path file(chosen);
    const fs::path doc(docFile);
    if (!docFile.empty() && doc.has_parent_path() && file.has_parent_path()) {
        std::error_code e1, e2;
        // The error_code form does not throw; a folder that cannot be resolved leads to the full
        // path below.
        const fs::path a = fs::weakly_canonical(doc.parent_path(), e1);
        const fs::path b = fs::weakly_canonical(file.parent_path(), e2);
        if (!e1 && !e2 && a == b) {
            const fs::path name = kind == 8 ? file.stem() : file.filename();
            return AnsiString(name.string());
        }
    }
    return AnsiString(chosen);
}

// Integer division: 8 points give 19, 9 give 20, 12 give 25.
int RowHeight(int points) { return points + (points - 8) / 2 + 11; }

int ClampSplit(int x) { return x < kMinSplit ? kMinSplit : x; }

bool NearSplit(int x, int split) { return x >= split - 3 && x <= split + 3; }

int RowAt(int y, int start, int count, int rowHeight)
{
    if (y < 0 || rowHeight <= 0)
        return -1;
    // With start 3 and height 20, y 45 is row 5. A negative y is refused above because division
    // would round it to the first row.
    const int row = start + y / rowHeight;
    return row < count ? row : -1;
}

int MoveIndex(EMove move, int index, int count, int visibleRows)
{
    if (count <= 0 || index < 0)
        return -1;
    int to = index;
    switch (move) {
    case EMove::Up:
        to = index - 1;
        break;
    case EMove::Down:
        to = index + 1;
        break;
    case EMove::PageUp:
        // Pages overlap by one row: from 10 with 8 visible the move goes to 3.
        to = std::max(index - (visibleRows - 1), 0);
        break;
    case EMove::PageDown:
        to = std::min(index + visibleRows - 1, count - 1);
        break;
    }
    if (to < 0 || to >= count || to == index)
        return -1;
    return to;
}

int ScrollToShow(int index, int start, int visibleRows)
{
    if (index < start)
        return index;
    // Index 9 with 5 visible from 0 gives 5, showing rows 5 to 9.
    if (visibleRows > 0 && index >= start + visibleRows)
        return index - visibleRows + 1;
    return start;
}

}  // namespace paramcore
