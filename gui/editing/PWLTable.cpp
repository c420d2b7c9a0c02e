/*
 * Turns rows of typed cell texts into a sorted piecewise linear table and evaluates the curve it
 * gives. The commands and loaders rewrite m_rows as text. UpdateList then evaluates the cells,
 * sorts and merges breakpoints, puts a row end at 0, fits the sampling range and builds
 * m_segments, which get_PWL reads. Code that changes rows must therefore run UpdateList before it
 * reads the curve. m_segments also serves as the last accepted state, from which the rows are
 * rebuilt when a cell is refused.
 */
#include "PWLTable.h"

#include "Formula.h"
#include "PWL.h"
#include "TStringList.h"
#include "globals.h"
#include "xml.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <string>

namespace pwl {

namespace {

AnsiString Num(double v)
{
    return sprintf3(v, 12);
}

bool Parse(const AnsiString& text, double& v)
{
    // The error text is shared, so it is cleared first: what a caller shows after a failure then
    // belongs to this cell and not to an earlier one.
    m_global_errstr = AnsiString();
    return indig(text.Trim(), v);
}

// Matches "inf" in any letter case, but not "-inf" or "+inf"; UpdateList takes those in the last
// row for a typed breakpoint and adds a row.
bool IsInfText(const AnsiString& text)
{
    return text.Trim().LowerCase() == "inf";
}

// The intervals field: a whole number, 10 when it is none.
int Intervals(const AnsiString& text)
{
    const std::string s = text.Trim().str();
    // strtol signals overflow through errno and does not reset it, so an old ERANGE would spoil a
    // good number.
    errno = 0;
    char* end = nullptr;
    const long v = std::strtol(s.c_str(), &end, 10);
    // Trailing text is refused as well, so "12x" and "2.5" both give 10. The bounds keep the cast
    // to int in range; small and negative counts pass and are raised by the caller.
    if (s.empty() || *end || errno == ERANGE || v > 1000000 || v < -1000000)
        return 10;
    return static_cast<int>(v);
}

}  // namespace

CTable::CTable()
{
    SetDefault();
}

void CTable::Err(const AnsiString& text, const AnsiString& caption) const
{
    if (m_err)
        m_err(caption, text);
}

// Without a callback the answer is No, so a guarded action such as Clear does nothing.
bool CTable::Ask(const AnsiString& text) const
{
    return m_ask && m_ask(text);
}

// A symmetric table stores the positive half alone. The other kind needs a row that ends at 0,
// hence its two rows.
void CTable::SetDefault()
{
    m_rows.clear();
    if (m_symmetric) {
        m_rows.push_back({"0", "1.0", "inf"});
    } else {
        m_rows.push_back({"-inf", "1.0", "0"});
        m_rows.push_back({"0", "1.0", "inf"});
    }
}

// The text alternates value and breakpoint, so n rows need 2n - 1 items and an even count, 0
// included, is refused. "2,1,3" gives 0 .. 1 with value 2 and 1 .. inf with value 3. The default
// row is set before the count is checked, so a refused text does not leave the earlier table in
// place.
void CTable::CreateList(const AnsiString& text)
{
    m_zeroRow = 0;
    m_selRow = 0;
    m_symmetric = true;
    m_rows.assign(1, SRow{"0", "1.0", "inf"});
    TStringList items;
    SetStringListCommaText(&items, text);
    const int count = items.Count();
    if (count % 2 == 0) {
        Err("Wrong number of PWL parameters");
        return;
    }
    const int rows = (count + 1) / 2;
    m_rows.assign(static_cast<size_t>(rows), SRow{});
    for (int i = 0; i < rows; ++i) {
        SRow& row = m_rows[static_cast<size_t>(i)];
        row.value = items.Strings[2 * i].Trim();
        if (i + 1 < rows) {
            row.to = items.Strings[2 * i + 1].Trim();
            double x = 0;
            // A breakpoint at exactly 0 marks the table as non-symmetric. A cell that cannot be
            // parsed is passed over here and left for ValidateCells.
            if (m_symmetric && Parse(row.to, x) && x == 0)
                m_symmetric = false;
        } else {
            row.to = "inf";
        }
    }
    RenumberFroms();
}

// The from cells are derived from the to cell of the row above, so this must follow a change to
// the order or number of rows, or to m_symmetric.
void CTable::RenumberFroms()
{
    for (size_t i = 0; i < m_rows.size(); ++i)
        m_rows[i].from = i == 0 ? AnsiString(m_symmetric ? "0" : "-inf") : m_rows[i - 1].to;
}

// Cuts one interval in two at the given breakpoint. Both parts keep the value, so the curve does
// not change: 0 .. inf cut at 1 becomes 0 .. 1 and 1 .. inf.
void CTable::InsertCopyBelow(int row, const AnsiString& to)
{
    SRow copy = m_rows[static_cast<size_t>(row)];
    copy.from = to;
    m_rows[static_cast<size_t>(row)].to = to;
    m_rows.insert(m_rows.begin() + row + 1, copy);
}

// The row below takes over the erased interval with its own value. One row must remain afterwards,
// because the last row is reopened to "inf"; callers make sure of at least two beforehand.
void CTable::EraseRow(int row)
{
    m_rows.erase(m_rows.begin() + row);
    if (row < Rows())
        m_rows[static_cast<size_t>(row)].from =
            row > 0 ? m_rows[static_cast<size_t>(row) - 1].to : AnsiString(m_symmetric ? "0" : "-inf");
    m_rows.back().to = "inf";
}

void CTable::RestoreLastValid(int pass)
{
    // With no accepted table, or when restored rows were refused as well, a single row of value 1
    // replaces everything.
    if (m_segments.empty() || pass > 1) {
        m_segments.clear();
        m_rows.assign(1, SRow{m_symmetric ? "0" : "-inf", "1.0", "inf"});
        return;
    }
    // The flag is kept with the segments because m_symmetric may have been switched since they
    // were built.
    m_symmetric = m_segSymmetric;
    m_rows.clear();
    for (size_t i = 0; i < m_segments.size(); ++i) {
        const bool last = i + 1 == m_segments.size();
        // The last segment's end is the edge of the sampling range and not a breakpoint, so the
        // cell gets "inf" instead.
        m_rows.push_back({AnsiString(), Num(m_segments[i].value), last ? AnsiString("inf") : Num(m_segments[i].to)});
    }
    RenumberFroms();
}

// Evaluates each cell as a formula and writes the number back into it. Rows above a refused cell
// are already rewritten by then, so the caller has to restore the table. The last entry of tos
// stays infinite.
bool CTable::ValidateCells(std::vector<double>& values, std::vector<double>& tos, AnsiString& error)
{
    const int n = Rows();
    values.assign(static_cast<size_t>(n), 0.0);
    tos.assign(static_cast<size_t>(n), INFINITY);
    auto eval = [&](const AnsiString& cell, double& v) {
        const AnsiString text = cell.Trim();
        if (text.IsEmpty()) {
            error = "Empty cell";
            return false;
        }
        m_global_errstr = AnsiString();
        if (!formula(text, v, m_doc, nullptr, nullptr, false, nullptr, nullptr, false, 0, false, nullptr)) {
            error = text + "\n" + m_global_errstr;
            return false;
        }
        if (std::isnan(v)) {
            error = text + "\nNot a number";
            return false;
        }
        return true;
    };
    for (int i = 0; i < n; ++i) {
        SRow& row = m_rows[static_cast<size_t>(i)];
        double v = 0;
        if (!eval(row.value, v))
            return false;
        // Here the value is a slope, or with inverse its reciprocal. An infinite slope is refused
        // either way: as a value of inf, or as a value of 0 when inverted. An inverted inf is
        // allowed and gives slope 0.
        if (Integrating()) {
            if (!m_captions.inverse && std::isinf(v)) {
                error = "Infinite value not allowed";
                return false;
            }
            if (m_captions.inverse && v == 0) {
                error = "Zero value not allowed";
                return false;
            }
        }
        row.value = Num(v);
        values[static_cast<size_t>(i)] = v;
        if (i + 1 == n)
            break;
        double t = 0;
        if (!eval(row.to, t))
            return false;
        if (!std::isfinite(t)) {
            error = "Infinite value not allowed";
            return false;
        }
        if (m_symmetric && t <= 0) {
            error = "To <= 0";
            return false;
        }
        row.to = Num(t);
        tos[static_cast<size_t>(i)] = t;
    }
    return true;
}

// Sorts by swapping neighbours, moving whole rows so that a value stays with its upper breakpoint.
// Breakpoints 3, 1, 2 become 1, 3, 2 and then 1, 2, 3. The selection follows its row; the from
// cells are out of date until RenumberFroms.
void CTable::SortRows(std::vector<double>& values, std::vector<double>& tos)
{
    // Finite breakpoints are those of every row but the last.
    int i = 0;
    while (Rows() > 2 && i + 1 < Rows() - 1) {
        const size_t a = static_cast<size_t>(i);
        const int c = CompareValues(tos[a], tos[a + 1]);
        if (c == 0) {
            // Of two equal breakpoints the upper row in the table wins, and the lower one goes
            // together with its value.
            m_rows.erase(m_rows.begin() + i + 1);
            values.erase(values.begin() + i + 1);
            tos.erase(tos.begin() + i + 1);
            if (m_selRow >= i + 1)
                --m_selRow;
        } else if (c > 0) {
            std::swap(m_rows[a], m_rows[a + 1]);
            std::swap(values[a], values[a + 1]);
            std::swap(tos[a], tos[a + 1]);
            if (m_selRow == i)
                m_selRow = i + 1;
            else if (m_selRow == i + 1)
                m_selRow = i;
            // One step back compares the row just moved up with its new upper neighbour.
            i = std::max(0, i - 1);
        } else {
            ++i;
        }
    }
}

// Needs sorted breakpoints, since it stops at the first row that does not end below 0. With
// breakpoints -2 and 3, the row -2 .. 3 is cut into -2 .. 0 and 0 .. 3, and m_zeroRow becomes 1. A
// row already ending at 0 is just recorded.
void CTable::SplitAtZero(std::vector<double>& values, std::vector<double>& tos)
{
    if (m_symmetric) {
        m_zeroRow = -1;
        return;
    }
    const int n = Rows();
    for (int i = 0; i < n; ++i) {
        const size_t a = static_cast<size_t>(i);
        const bool last = i + 1 == n;
        if (!last && tos[a] < 0)
            continue;
        if (last || tos[a] > 0) {
            InsertCopyBelow(i, "0");
            values.insert(values.begin() + i + 1, values[a]);
            // The 0 goes in at i, not below it: the upper part ends at 0 and the copy keeps the
            // old end.
            tos.insert(tos.begin() + i, 0.0);
            if (m_selRow > i)
                ++m_selRow;
        }
        m_zeroRow = i;
        return;
    }
}

// The range reaches half an interval past the outer breakpoints. Symmetric breakpoints 1 and 3 ask
// for -4 .. 4, from 3 + 0.5 * (3 - 1). A single symmetric breakpoint of 2 gives 3, because index
// -1 counts as the breakpoint 0.
void CTable::FitTableGrid(const std::vector<double>& tos)
{
    const int n = Rows();
    const auto to = [&](int i) { return i < 0 ? 0.0 : tos[static_cast<size_t>(i)]; };
    if (m_symmetric) {
        const double hi = n == 1 ? 1.0 : to(n - 2) + 0.5 * (to(n - 2) - to(n - 3));
        m_approx.FitGrid(-hi, hi, true);
    } else if (n <= 2) {
        // SplitAtZero has run, so with two rows the one breakpoint is 0 and there is no interval
        // width to go by.
        m_approx.FitGrid(-1, 1, false);
    } else {
        m_approx.FitGrid(to(0) - 0.5 * (to(1) - to(0)), to(n - 2) + 0.5 * (to(n - 2) - to(n - 3)), false);
    }
}

// Adds up slope times width to get the curve's height at each row end, with the curve passing
// through 0 at x = 0. Needs the range from FitTableGrid and, when not symmetric, m_zeroRow.
void CTable::BuildSegments(const std::vector<double>& values, const std::vector<double>& tos)
{
    const int n = Rows();
    m_segments.assign(static_cast<size_t>(n), SSegment{});
    m_segSymmetric = m_symmetric;
    std::vector<double> slope(static_cast<size_t>(n));
    for (size_t i = 0; i < static_cast<size_t>(n); ++i) {
        const double v = values[i];
        // A 0 can get this far when the element does not integrate, as ValidateCells refuses it
        // only for those that do.
        slope[i] = m_captions.inverse ? (v == 0 ? 0 : 1 / v) : v;
        m_segments[i].value = v;
        // The open last row is cut at the range's end, which keeps its height finite.
        m_segments[i].to = i + 1 == static_cast<size_t>(n) ? m_approx.m_xMax : tos[i];
    }
    auto& s = m_segments;
    if (m_symmetric) {
        m_startX = 0;
        m_startY = 0;
        double x = 0, y = 0;
        // Slopes 2 up to 1 and 3 up to a range end of 1.5 give heights 2 and 3.5.
        for (size_t i = 0; i < s.size(); ++i) {
            y += slope[i] * (s[i].to - x);
            x = s[i].to;
            s[i].y = y;
        }
        return;
    }
    const int z = std::clamp(m_zeroRow, 0, n - 1);
    s[static_cast<size_t>(z)].y = 0;
    for (size_t i = static_cast<size_t>(z) + 1; i < s.size(); ++i)
        s[i].y = s[i - 1].y + slope[i] * (s[i].to - s[i - 1].to);
    // Left of 0 the sum runs backwards: row a ends where row a + 1 begins, so the rise over row a
    // + 1, with that row's slope, is taken off.
    for (int i = z - 1; i >= 0; --i) {
        const size_t a = static_cast<size_t>(i);
        s[a].y = s[a + 1].y - slope[a + 1] * (s[a + 1].to - s[a].to);
    }
    m_startX = m_approx.m_xMin;
    m_startY = s[0].y - slope[0] * (s[0].to - m_startX);
}

// Tries the typed rows, then the last accepted ones, then the default row. A refusal in the first
// pass makes the result false even if a later pass succeeds.
bool CTable::UpdateList()
{
    bool accepted = true;
    for (int pass = 0; pass < 3; ++pass) {
        if (m_rows.empty())
            SetDefault();
        m_selRow = std::clamp(m_selRow, 0, Rows() - 1);
        // A number typed into the last row becomes a breakpoint: an end of 5 gets a new row 5 ..
        // inf with the same value.
        if (!IsInfText(m_rows.back().to)) {
            SRow added{m_rows.back().to, m_rows.back().value, "inf"};
            m_rows.push_back(added);
        }
        m_rows.front().from = m_symmetric ? "0" : "-inf";
        std::vector<double> values, tos;
        AnsiString error;
        if (!ValidateCells(values, tos, error)) {
            // Later passes check restored cells, which the user did not type, so they stay silent.
            if (pass == 0)
                Err(error);
            accepted = false;
            RestoreLastValid(pass);
            continue;
        }
        // The order matters: the split needs sorted breakpoints, the from cells need the final
        // rows, and the segments need both the zero row and the fitted range.
        SortRows(values, tos);
        SplitAtZero(values, tos);
        m_selRow = std::clamp(m_selRow, 0, Rows() - 1);
        RenumberFroms();
        FitTableGrid(tos);
        BuildSegments(values, tos);
        return accepted;
    }
    return false;
}

bool CTable::Sample(const SApprInput& input)
{
    return m_approx.CreateFunction(input.function, input.mode, m_captions.inverse, m_symmetric, m_doc);
}

bool CTable::UpdateAll(const SApprInput& input, bool autoApprox)
{
    bool ok = UpdateList();
    // The approximation relies on the range and breakpoints that the first update left. Its new
    // values make the segments stale, so a second update follows, and it runs even if the first
    // was refused.
    if (autoApprox && ApproximateFunction(input))
        ok = UpdateList() && ok;
    // Sampling comes last because either update may have changed the range.
    Sample(input);
    return ok;
}

// Interpolates within the segment that holds x; a symmetric table is mirrored through the origin.
// Beyond either end the outer segment is extended: with heights 2 at 1 and 3.5 at 1.5, x = 2 gives
// 2 + 1 * 1.5 / 0.5 = 5.
double CTable::get_PWL(double x) const
{
    if (x == 0 || m_segments.empty())
        return 0;
    if (m_segSymmetric && x < 0)
        return -get_PWL(-x);
    size_t k = 0;
    while (k + 1 < m_segments.size() && x > m_segments[k].to)
        ++k;
    const double x0 = k == 0 ? m_startX : m_segments[k - 1].to;
    const double y0 = k == 0 ? m_startY : m_segments[k - 1].y;
    const double x1 = m_segments[k].to;
    const double y1 = m_segments[k].y;
    // A segment without width has no slope to divide out.
    if (x1 == x0)
        return y1;
    return y0 + (x - x0) * (y1 - y0) / (x1 - x0);
}

// The last "inf" is left out, which gives the odd number of items that CreateList expects.
AnsiString CTable::Text() const
{
    AnsiString text;
    for (size_t i = 0; i < m_rows.size(); ++i) {
        if (i > 0)
            text += "," + m_rows[i - 1].to + ",";
        text += m_rows[i].value;
    }
    return text;
}

bool CTable::EngineAccepts(const AnsiString& text, AnsiString& error) const
{
    // A temporary CPWL does the parsing, so a refused text leaves the table as it was.
    CPWL scratch;
    scratch.SetPWL(m_captions.x, m_captions.value, m_captions.func, m_captions.integral);
    scratch.m_inverse = m_captions.inverse;
    scratch.m_pwl_text = text;
    m_global_errstr = AnsiString();
    if (scratch.InitPWL(nullptr))
        return true;
    error = m_global_errstr;
    return false;
}

// Picks the new breakpoint from the selected row's finite ends: the middle when both are finite,
// so 1 .. 3 is cut at 2, otherwise one unit from the finite end. An end that cannot be parsed
// leaves the table alone.
void CTable::Split()
{
    const int n = Rows();
    const int sel = std::clamp(m_selRow, 0, n - 1);
    double to = 0, prev = 0;
    AnsiString text;
    if (n == 1) {
        text = "1.0";
    } else if (sel == 0) {
        if (!Parse(m_rows[0].to, to))
            return;
        // The first symmetric row starts at 0 and can be halved; otherwise it starts at -inf.
        text = Num(m_symmetric ? to / 2 : to - 1);
    } else {
        if (!Parse(m_rows[static_cast<size_t>(sel) - 1].to, prev))
            return;
        if (sel == n - 1) {
            text = Num(prev + 1);
        } else {
            if (!Parse(m_rows[static_cast<size_t>(sel)].to, to))
                return;
            text = Num((prev + to) / 2);
        }
    }
    InsertCopyBelow(sel, text);
}

void CTable::Remove()
{
    const int n = Rows();
    if (n < 2)
        return;
    const int sel = std::clamp(m_selRow, 0, n - 1);
    double to = 0;
    // The row ending at 0 stays, since that breakpoint divides the negative side from the positive
    // one.
    if (!m_symmetric && sel + 1 < n && Parse(m_rows[static_cast<size_t>(sel)].to, to) && to == 0)
        return;
    EraseRow(sel);
}

void CTable::Clear()
{
    if (!Ask("Do you want to delete all data?"))
        return;
    // Otherwise a later switch to non-symmetric would bring deleted rows back.
    m_negRows.clear();
    m_selRow = 0;
    SetDefault();
}

// Going symmetric sets the rows up to and including the one ending at 0 aside in m_negRows; going
// back puts them in front again. If none were kept, the next UpdateList makes the row ending at 0.
void CTable::SetSymmetric(bool symmetric)
{
    if (symmetric == m_symmetric)
        return;
    if (symmetric) {
        m_negRows.clear();
        int zero = -1;
        for (int i = 0; i + 1 < Rows(); ++i) {
            double to = 0;
            if (Parse(m_rows[static_cast<size_t>(i)].to, to) && to == 0) {
                zero = i;
                break;
            }
        }
        if (zero >= 0) {
            m_negRows.assign(m_rows.begin(), m_rows.begin() + zero + 1);
            m_rows.erase(m_rows.begin(), m_rows.begin() + zero + 1);
        }
        m_selRow = 0;
    } else {
        m_rows.insert(m_rows.begin(), m_negRows.begin(), m_negRows.end());
    }
    // Set before RenumberFroms, which chooses the first from cell by this flag.
    m_symmetric = symmetric;
    RenumberFroms();
}

AnsiString CTable::FileData() const
{
    AnsiString data;
    for (size_t i = 0; i < m_rows.size(); ++i) {
        const bool last = i + 1 == m_rows.size();
        data += m_rows[i].value + "," + (last ? AnsiString("inf") : m_rows[i].to) + "\r\n";
    }
    return data;
}

bool CTable::SaveFile(const AnsiString& path) const
{
    AnsiString error;
    if (ReplaceFileData(path, FileData().str(), error))
        return true;
    Err("Error: " + error, "Save PWL data");
    return false;
}

bool CTable::LoadFile(const AnsiString& path)
{
    TStringList list;
    m_global_errstr = AnsiString();
    if (!LoadFromFile(&list, path.c_str())) {
        Err("Error: " + m_global_errstr, "Open PWL data");
        return false;
    }
    std::vector<AnsiString> lines;
    for (int i = 0; i < list.Count(); ++i)
        lines.push_back(list.Strings[i]);
    return LoadLines(lines);
}

// Rows are collected aside and replace the table only after the last line, so a refused file
// changes nothing. The cells are not checked here; that is left to UpdateList.
bool CTable::LoadLines(const std::vector<AnsiString>& lines)
{
    // Blank lines (a last line break, say) carry no row.
    std::vector<int> used;
    for (size_t i = 0; i < lines.size(); ++i)
        if (!lines[i].Trim().IsEmpty())
            used.push_back(static_cast<int>(i));
    if (used.empty()) {
        Err("Error: no data", "Open PWL data");
        return false;
    }
    std::vector<SRow> rows;
    bool symmetric = true;
    for (size_t j = 0; j < used.size(); ++j) {
        TStringList items;
        SetStringListCommaText(&items, lines[static_cast<size_t>(used[j])]);
        const bool last = j + 1 == used.size();
        SRow row;
        row.value = items.Count() > 0 ? items.Strings[0].Trim() : AnsiString();
        if (last) {
            // The last line's own breakpoint is ignored, as the table must end open.
            row.to = "inf";
        } else {
            if (items.Count() < 2) {
                // The original index is used, so the reported number counts blank lines too.
                Err("Error: line " + AnsiString(std::to_string(used[j] + 1)) + " has no breakpoint",
                    "Open PWL data");
                return false;
            }
            row.to = items.Strings[1].Trim();
            double x = 0;
            if (Parse(row.to, x) && x == 0)
                symmetric = false;
        }
        rows.push_back(row);
    }
    m_rows = std::move(rows);
    m_symmetric = symmetric;
    m_selRow = 0;
    RenumberFroms();
    return true;
}

bool CTable::ReadRange(const AnsiString& text, const char* name, double& out) const
{
    if (!Parse(text, out)) {
        Err("Invalid value\n" + m_global_errstr);
        return false;
    }
    if (std::isinf(out)) {
        Err(AnsiString(name) + " = infinite");
        return false;
    }
    return true;
}

// Mean slope of the sampled function from a to b, read from the current samples. An interval
// without width counts as flat.
double CTable::Chord(double a, double b) const
{
    if (a == b)
        return 0;
    return (m_approx.get_function(b) - m_approx.get_function(a)) / (b - a);
}

// Needs x[0] to x[m] and samples over the final range, because the last row's slope is taken up to
// m_xMax. Points 0, 1, 3 give rows ending at 1, 3 and inf.
void CTable::WriteSymmetric(const std::vector<double>& x, int m)
{
    const bool inv = m_captions.inverse;
    m_rows.clear();
    for (int i = 1; i <= m; ++i) {
        const size_t a = static_cast<size_t>(i);
        m_rows.push_back({AnsiString(), SlopeText(Chord(x[a - 1], x[a]), inv), Num(x[a])});
    }
    m_rows.push_back({AnsiString(), SlopeText(Chord(x[static_cast<size_t>(m)], m_approx.m_xMax), inv), "inf"});
    RenumberFroms();
}

// The y points run outward from 0, so they are written in reverse to make the table ascend. With y
// = 0, -1, -3 and x = 0, 2 the rows end at -3, -1, 0, 2 and inf.
void CTable::WriteNonSymmetric(const std::vector<double>& x, int np, const std::vector<double>& y, int nm)
{
    const bool inv = m_captions.inverse;
    const auto at = [](int i) { return static_cast<size_t>(i); };
    m_rows.clear();
    m_rows.push_back({AnsiString(), SlopeText(Chord(m_approx.m_xMin, y[at(nm)]), inv), Num(y[at(nm)])});
    for (int i = nm - 1; i >= 0; --i)
        m_rows.push_back({AnsiString(), SlopeText(Chord(y[at(i + 1)], y[at(i)]), inv), Num(y[at(i)])});
    for (int i = 1; i <= np; ++i)
        m_rows.push_back({AnsiString(), SlopeText(Chord(x[at(i - 1)], x[at(i)]), inv), Num(x[at(i)])});
    m_rows.push_back({AnsiString(), SlopeText(Chord(x[at(np)], m_approx.m_xMax), inv), "inf"});
    // Row nm is the one that ends at y[0]; it gets a plain "0" whatever text Num made of it.
    m_rows[at(nm)].to = "0";
    RenumberFroms();
}

bool CTable::ApproximateInRange(const SApprInput& input)
{
    if (input.function.Trim().IsEmpty())
        return false;
    double from = 0, to = 0;
    if (!m_symmetric && !ReadRange(input.from, "From", from))
        return false;
    if (!ReadRange(input.to, "To", to))
        return false;
    // The range is stretched to include 0: -3 .. -1 becomes -3 .. 0. The order check comes before
    // from is lowered, so 2 .. 1 is still reported.
    if (to < 0)
        to = 0;
    if (from > to) {
        Err("To < From");
        return false;
    }
    if (from > 0)
        from = 0;
    // Written as a negation so that a NaN width is refused too.
    if (!(to - from > 0)) {
        Err("To <= 0");
        return false;
    }
    int n = std::max(Intervals(input.intervals), 4);
    if (n > 100 && !Ask("Number of intervals > 100\nContinue?"))
        return false;
    m_approx.m_from = from;
    m_approx.m_to = to;
    auto sample = [&] {
        if (Sample(input))
            return true;
        Err(m_global_errstr);
        return false;
    };
    if (m_symmetric) {
        // The count covers both halves, so one half gets it halved and rounded up: 10 gives 5 and
        // 5 gives 3. With to = 1 and m = 5 the first sampling reaches 1.1, half an interval
        // further.
        const int m = (n + 1) / 2;
        double r = to * (1 + 0.5 / m);
        m_approx.FitGrid(-r, r, true);
        if (!sample())
            return false;
        std::vector<double> x;
        m_approx.GetAppr(true, m, x, to / 1001);
        const size_t last = static_cast<size_t>(m);
        r = x[last] + 0.5 * (x[last] - x[last - 1]);
        // The chosen points move the range's end, and WriteSymmetric reads the function there, so
        // it is sampled again.
        m_approx.FitGrid(-r, r, true);
        if (!sample())
            return false;
        WriteSymmetric(x, m);
        return true;
    }
    int np = n, nm = 0;
    if (from < 0 && to > 0) {
        // Intervals are shared by width: -1 .. 3 with n = 10 gives 8 positive and 2 negative. The
        // cap leaves the negative side at least one.
        np = static_cast<int>(n * to / (to - from) + 0.5);
        if (np >= n)
            np = n - 1;
        nm = n - np;
    } else if (to == 0) {
        np = 0;
        nm = n;
    }
    const double d = (to - from) / n * 0.5;
    m_approx.FitGrid(from - d, to + d, false);
    if (!sample())
        return false;
    const double tol = (to - from) * 0.5 / 1001;
    std::vector<double> x(1, 0.0), y(1, 0.0);
    if (nm == 0) {
        m_approx.GetAppr(true, np, x, tol);
    } else if (np == 0) {
        m_approx.GetAppr(false, nm, y, tol);
    } else {
        // Move intervals toward the side of the larger error until the
        // larger error changes sides; keep the better of the last two.
        bool towardPositive = false;
        int keptNp = np;
        double keptMax = INFINITY;
        for (int pass = 0; pass <= n; ++pass) {
            const double ep = m_approx.GetAppr(true, np, x, tol);
            const double em = m_approx.GetAppr(false, nm, y, tol);
            // The first comparison fixes the direction for the whole loop, so intervals are not
            // passed back and forth.
            if (pass == 0)
                towardPositive = ep > em;
            if (ep == em)
                break;
            if (ep > em && towardPositive) {
                // The giving side keeps its last interval.
                if (nm < 2)
                    break;
                keptNp = np;
                keptMax = std::max(ep, em);
                ++np;
                --nm;
            } else if (em > ep && !towardPositive) {
                if (np < 2)
                    break;
                keptNp = np;
                keptMax = std::max(ep, em);
                --np;
                ++nm;
            } else {
                // Suppose 8 and 2 intervals give errors 0.1 and 0.3, and 7 and 3 give 0.35 and
                // 0.2. The larger error has changed sides and grown, so 8 and 2 return, and the
                // points are computed again because the last try overwrote them.
                if (std::max(ep, em) > keptMax) {
                    np = keptNp;
                    nm = n - np;
                    m_approx.GetAppr(true, np, x, tol);
                    m_approx.GetAppr(false, nm, y, tol);
                }
                break;
            }
        }
    }
    if (x.size() < static_cast<size_t>(np) + 1)
        x.assign(static_cast<size_t>(np) + 1, 0.0);
    if (y.size() < static_cast<size_t>(nm) + 1)
        y.assign(static_cast<size_t>(nm) + 1, 0.0);
    const auto at = [](int i) { return static_cast<size_t>(i); };
    // A side without intervals still gets some room, half of the other side's first interval.
    const double hi = np > 0 ? x[at(np)] + 0.5 * (x[at(np)] - x[at(np - 1)]) : -0.5 * y[1];
    const double lo = nm > 0 ? y[at(nm)] + 0.5 * (y[at(nm)] - y[at(nm - 1)]) : -0.5 * x[1];
    m_approx.FitGrid(lo, hi, false);
    if (!sample())
        return false;
    WriteNonSymmetric(x, np, y, nm);
    return true;
}

// Keeps the breakpoints and sets each value from the function's mean slope over its row. Samples
// of 0, 1 and 2.25 at 0, 1 and 1.5 give slopes 1 and 2.5. A symmetric table starts at the origin,
// whatever the function gives at 0.
bool CTable::ApproximateFunction(const SApprInput& input)
{
    if (input.function.Trim().IsEmpty())
        return false;
    if (!Sample(input)) {
        Err(m_global_errstr);
        return false;
    }
    // Every row first: the table changes only when all of them could.
    std::vector<AnsiString> values;
    double px = m_symmetric ? 0 : m_approx.m_xMin;
    double py = m_symmetric ? 0 : m_approx.get_function(px);
    for (int i = 0; i < Rows(); ++i) {
        double x = m_approx.m_xMax;
        if (i + 1 < Rows() && !Parse(m_rows[static_cast<size_t>(i)].to, x)) {
            Err(m_global_errstr);
            return false;
        }
        const double fx = m_approx.get_function(x);
        if (std::isinf(fx))
            return false;
        const double s = px < x ? (fx - py) / (x - px) : 0;
        // A flat stretch has no reciprocal, so the whole command gives up without a message.
        if (m_captions.inverse && s == 0)
            return false;
        values.push_back(Num(m_captions.inverse ? 1 / s : s));
        px = x;
        py = fx;
    }
    for (size_t i = 0; i < values.size(); ++i)
        m_rows[i].value = values[i];
    return true;
}

// Stores the range in m_approx for the caller. A symmetric table has no negative side, so -5 .. 3
// becomes 0 .. 3.
bool CTable::AcceptInterval(const AnsiString& fromText, const AnsiString& toText)
{
    double from = 0, to = 0;
    if (!ReadRange(fromText, "From", from) || !ReadRange(toText, "To", to))
        return false;
    if (m_symmetric) {
        if (from < 0)
            from = 0;
        if (to <= 0) {
            Err("To <= 0");
            return false;
        }
    }
    if (from > to) {
        Err("To < From");
        return false;
    }
    m_approx.m_from = from;
    m_approx.m_to = to;
    return true;
}

bool CTable::AddPoints(const AnsiString& from, const AnsiString& to, const AnsiString& stepText)
{
    if (!AcceptInterval(from, to))
        return false;
    double step = 0;
    if (!ReadRange(stepText, "Step", step))
        return false;
    if (step <= 0) {
        Err("Step <= 0");
        return false;
    }
    if ((m_approx.m_to - m_approx.m_from) / step >= 1000 && !Ask("Number of points >= 1000\nAdd points anyway?"))
        return false;
    AddInterval(m_approx.m_from, m_approx.m_to, step);
    return true;
}

void CTable::AddInterval(double from, double to, double step)
{
    // A step of 0 or an infinite end would keep the loop below from finishing.
    if (!(step > 0) || !std::isfinite(from) || !std::isfinite(to))
        return;
    int count = 0;
    // Each point from its index, so that the sum does not drift off 0 or off
    // a breakpoint already there.
    for (double i = 0;; i += 1) {
        double p = from + i * step;
        // From -0.3 in steps of 0.1 the fourth point leaves a tiny rounding residue, which would
        // otherwise become a breakpoint next to 0.
        if (std::fabs(p) < step * 1e-9)
            p = 0;
        if (CompareValues(p, to) > 0)
            break;
        // 0 is the fixed start of a symmetric table, and SplitAtZero supplies it in the other
        // kind.
        if (p == 0)
            continue;
        if (count >= 1000) {
            if (!Ask("1000 points added. Continue?"))
                break;
            count = 0;
        }
        // Points already present count too.
        ++count;
        // The first row ending above p is cut, or the last row if there is none, so the
        // breakpoints must be ascending. With ends 1, 3, inf and p = 2, the row 1 .. 3 is cut.
        int place = Rows() - 1;
        bool present = false;
        for (int j = 0; j + 1 < Rows(); ++j) {
            double t = 0;
            if (!Parse(m_rows[static_cast<size_t>(j)].to, t))
                continue;
            if (CompareValues(t, p) == 0) {
                present = true;
                break;
            }
            if (t > p) {
                place = j;
                break;
            }
        }
        if (!present)
            InsertCopyBelow(place, Num(p));
    }
}

bool CTable::RemovePoints(const AnsiString& from, const AnsiString& to)
{
    if (!AcceptInterval(from, to))
        return false;
    RemoveInterval(m_approx.m_from, m_approx.m_to);
    return true;
}

// Both ends are included: removing 1 .. 2 from breakpoints 1, 2, 3 leaves 3. Each erased row
// shifts the ones below, so the scan starts over until nothing is left to remove.
void CTable::RemoveInterval(double from, double to)
{
    if (Rows() < 2)
        return;
    bool removed = true;
    while (removed) {
        removed = false;
        for (int j = 0; j + 1 < Rows(); ++j) {
            double t = 0;
            if (!Parse(m_rows[static_cast<size_t>(j)].to, t) || t < from || t > to)
                continue;
            if (!m_symmetric && t == 0)
                continue;
            EraseRow(j);
            removed = true;
            break;
        }
    }
}

}  // namespace pwl
