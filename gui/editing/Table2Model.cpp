/*
 * Holds a two-input table as text cells and turns it into value text, file lines and plotted
 * curves. Cells stay strings until BuildPlot parses them, so half-typed values can be kept and
 * written out unchanged. Fill has to run first, since it sizes the grid that cell access, saving
 * and loading then work within. DrawTable2Plot has BuildPlot make one flat list of points with
 * padded ranges, then cuts that list into one slice per curve.
 */
#include "Table2Model.h"

#include "Drawing.h"
#include "FreqListCore.h"
#include "GraphDraw.h"
#include "Preferences.h"
#include "globals.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace table2 {

namespace {

const std::string kEmpty;

// Items split at commas, blanks or tabs; empty ones keep their places.
std::vector<std::string> Items(const AnsiString& text)
{
    std::vector<std::string> items;
    for (const AnsiString& item : freqlist::ListLines(text))
        items.push_back(item.str());
    return items;
}

// Maps plot values to pixels in r, with y flipped because pixel rows grow downwards. Both methods
// divide by a range, so neither range may have zero width; BuildPlot widens those that would.
struct SMap {
    TRect r;
    double xMin, xMax, yMin, yMax;
    int X(double x) const { return DoubleToInt(r.left + (x - xMin) * (r.right - r.left) / (xMax - xMin) + 0.5); }
    int Y(double y) const { return DoubleToInt(r.bottom - (y - yMin) * (r.bottom - r.top) / (yMax - yMin) + 0.5); }
};

// The ordinate at x of the line through points a and b; a's ordinate when
// they share an abscissa.
double LineAt(double xa, double ya, double xb, double yb, double x)
{
    if (xa == xb)
        return ya;
    return ya + (yb - ya) * (x - xa) / (xb - xa);
}

void DrawGraph(ui::TCanvas* canvas, TColor color, const SMap& m, const double* x, const double* y, int n,
               bool dataPoints)
{
    if (n <= 0)
        return;
    canvas->pen = ui::TPen{color, 2};
    // The first and last segments are extended to the edges of the box: points (0, 0) and (8, 4)
    // with the left edge at -1 start at y = -0.5. A single point gives a level line.
    const double y0 = n > 1 ? LineAt(x[0], y[0], x[1], y[1], m.xMin) : y[0];
    const double y1 = n > 1 ? LineAt(x[n - 1], y[n - 1], x[n - 2], y[n - 2], m.xMax) : y[0];
    canvas->MoveTo(m.r.left, m.Y(y0));
    for (int i = 0; i < n; ++i)
        canvas->LineTo(m.X(x[i]), m.Y(y[i]));
    canvas->LineTo(m.r.right, m.Y(y1));
    if (!dataPoints)
        return;
    canvas->pen.width = 1;
    for (int i = 0; i < n; ++i)
        DrawRect(canvas, m.X(x[i]), m.Y(y[i]), 3);
}

}  // namespace

void CTable2::Fill(const AnsiString& xText, const AnsiString& yText, const AnsiString& text)
{
    m_x = Items(xText);
    m_y = Items(yText);
    const std::vector<std::string> items = Items(text);
    // Has to follow the two breakpoint lists, whose sizes Rows() and Columns() read. Three X
    // values, two Y values and the text "5,6" give the rows 5,6,0 and 0,0,0.
    m_cells.assign(static_cast<size_t>(Rows()), std::vector<std::string>(static_cast<size_t>(Columns()), "0"));
    size_t k = 0;
    for (auto& row : m_cells)
        for (std::string& cell : row)
            if (k < items.size())
                cell = items[k++];
}

std::string CTable2::X(int c) const
{
    return c >= 0 && c < static_cast<int>(m_x.size()) ? m_x[static_cast<size_t>(c)] : std::string();
}

std::string CTable2::Y(int r) const
{
    return r >= 0 && r < static_cast<int>(m_y.size()) ? m_y[static_cast<size_t>(r)] : std::string();
}

// Returns a reference, so an index outside the grid gives the file-wide empty string instead of a
// temporary that would dangle.
const std::string& CTable2::Cell(int c, int r) const
{
    if (r < 0 || r >= static_cast<int>(m_cells.size()) || c < 0 ||
        c >= static_cast<int>(m_cells[static_cast<size_t>(r)].size()))
        return kEmpty;
    return m_cells[static_cast<size_t>(r)][static_cast<size_t>(c)];
}

void CTable2::SetCell(int c, int r, const std::string& text)
{
    if (r >= 0 && r < static_cast<int>(m_cells.size()) && c >= 0 &&
        c < static_cast<int>(m_cells[static_cast<size_t>(r)].size()))
        m_cells[static_cast<size_t>(r)][static_cast<size_t>(c)] = text;
}

AnsiString CTable2::Text() const
{
    std::string text;
    // A flag rather than a test for empty text: an empty first cell still needs a comma after it,
    // so an empty cell followed by 5 gives ",5".
    bool first = true;
    for (const auto& row : m_cells)
        for (const std::string& cell : row) {
            if (!first)
                text += ',';
            first = false;
            text += cell;
        }
    return AnsiString(text);
}

std::vector<std::string> CTable2::SaveLines() const
{
    std::vector<std::string> lines;
    for (const auto& row : m_cells) {
        std::string line;
        for (size_t c = 0; c < row.size(); ++c) {
            if (c > 0)
                line += ',';
            line += row[c];
        }
        lines.push_back(std::move(line));
    }
    return lines;
}

void CTable2::LoadLines(const std::vector<std::string>& lines)
{
    // Both loops stop at the shorter side, so a file of another size leaves the grid's dimensions
    // alone.
    for (size_t r = 0; r < lines.size() && r < m_cells.size(); ++r) {
        const std::vector<std::string> items = Items(AnsiString(lines[r]));
        auto& row = m_cells[r];
        for (size_t c = 0; c < items.size() && c < row.size(); ++c)
            row[c] = items[c];
    }
}

SPlot BuildPlot(const CTable2& table, bool xView)
{
    SPlot p;
    const double unset = std::numeric_limits<double>::quiet_NaN();
    p.xMin = p.xMax = unset;
    const int outer = xView ? table.Rows() : table.Columns();
    const int inner = xView ? table.Columns() : table.Rows();
    bool firstPair = true;
    for (int o = 0; o < outer; ++o)
        for (int i = 0; i < inner; ++i) {
            const int c = xView ? i : o, r = xView ? o : i;
            const std::string abscissa = xView ? table.X(c) : table.Y(r);
            double x = 0, y = 0;
            const bool xRead = indig(AnsiString(abscissa).Trim(), x);
            // Abscissas repeat for each curve, so with two or more curves the second one meets the
            // same unreadable item and ends in the error. The skip therefore survives only in a
            // table with one curve.
            const bool skip = firstPair && !xRead;
            firstPair = false;
            if (skip)
                continue;
            // A failed abscissa leaves its cell unparsed, so the message taken here belongs to the
            // item that failed.
            if (!xRead || !indig(AnsiString(table.Cell(c, r)).Trim(), y)) {
                p.error = m_global_errstr.str();
                p.x.clear();
                p.y.clear();
                return p;
            }
            p.x.push_back(x);
            p.y.push_back(y);
            p.xMin = std::isnan(p.xMin) ? x : std::min(p.xMin, x);
            p.xMax = std::isnan(p.xMax) ? x : std::max(p.xMax, x);
            // Both limits start at 0, so the range includes 0 even when the values run from 5 to
            // 8.
            p.yMin = std::min(p.yMin, y);
            p.yMax = std::max(p.yMax, y);
        }
    const int pairs = static_cast<int>(p.x.size());
    if (pairs == 0)
        return p;
    if (std::isnan(p.xMin) || std::isnan(p.xMax) || p.xMax < p.xMin) {
        p.xMin = -1;
        p.xMax = 1;
    } else if (p.xMin == p.xMax) {
        p.xMin -= 1;
        p.xMax += 1;
    }
    // Abscissas from 0 to 8 get a margin of 1, giving -1 to 9. A lone point at 3 keeps the 2 to 4
    // set above.
    if (pairs > 1) {
        const double d = 0.125 * (p.xMax - p.xMin);
        p.xMin -= d;
        p.xMax += d;
    }
    // As the range includes 0, d is zero when all values are 0, and the fixed range then keeps the
    // pixel mapping from dividing by zero. Values from 0 to 5 give -0.5 to 5.5.
    const double d = (p.yMax - p.yMin) / 10;
    if (d != 0) {
        p.yMin -= d;
        p.yMax += d;
    } else {
        p.yMin = -0.2;
        p.yMax = 1.2;
    }
    // Divides evenly: several curves get here only without a skipped pair, and a lone curve takes
    // all the pairs there are.
    p.points = pairs / outer;
    return p;
}

void DrawTable2Plot(ui::TCanvas* canvas, int width, int height, const CTable2& table, const SPlotOptions& o)
{
    // The lower bounds keep the box at least 20 by 10 pixels, however small the window gets.
    const TRect r{5, 5, std::max(width, 30) - 5, std::max(height, 20) - 5};
    canvas->brush = {RGB(238, 238, 238), ui::TBrushStyle::Solid};
    canvas->pen = ui::TPen{0x000000, 1};
    canvas->font = TranFont;
    canvas->font.color = 0x000000;
    canvas->font.size = 8;
    canvas->font.height = 0;
    canvas->FillRect(r);
    DrawRect(canvas, r);

    const SPlot p = BuildPlot(table, o.xView);
    if (!p.error.empty()) {
        // A table being typed is drawn as far as it reads; no box here,
        // or every repaint would raise another.
        canvas->TextOut(r.left + 5, r.top + 5, AnsiString("Error: " + p.error));
        return;
    }
    if (p.x.empty())
        return;
    DrawPWLAxes(canvas, r, p.xMin, p.xMax, p.yMin, p.yMax, o.numbers, o.gridlines, true, true);
    const SMap m{r, p.xMin, p.xMax, p.yMin, p.yMax};
    const int curves = o.xView ? table.Rows() : table.Columns();
    const int sel = o.xView ? o.selRow : o.selCol;
    // Curve k starts at k times the points per curve: with 3 points, curve 2 takes items 6 to 8.
    const auto draw = [&](int k, TColor color) {
        const size_t from = static_cast<size_t>(k) * static_cast<size_t>(p.points);
        if (p.points > 0 && from + static_cast<size_t>(p.points) <= p.x.size())
            DrawGraph(canvas, color, m, p.x.data() + from, p.y.data() + from, p.points, o.dataPoints);
    };
    for (int k = 0; k < curves; ++k)
        if (k != sel)
            draw(k, RGB(128, 128, 128));
    // Drawn last so that no grey curve covers it. A selection outside the curves leaves them all
    // grey.
    if (sel >= 0 && sel < curves)
        draw(sel, RGB(0, 0, 255));
}

}  // namespace table2
