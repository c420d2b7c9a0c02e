// The histograms of the value table's quantities (kind 7 transient, kind
// 13 AC): one column per trace or per shown run, a level per quantity.
#include "ToolWin.h"

#include "CSLayout.h"
#include "Canvas.h"
#include "Data.h"
#include "Drawing.h"
#include "GuiDoc.h"
#include "GuiTran.h"
#include "Preferences.h"
#include "Scale.h"
#include "TableItem.h"
#include "Trace.h"
#include "TranCurs.h"
#include "Traces.h"
#include "Tran.h"
#include "WinSettings.h"
#include "globals.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

void TToolWinForm::DrawCSToolPlot(ui::TCanvas* canvas, const TRect& rect)
{
    DrawHistogramPlot(canvas, rect, false);
}

void TToolWinForm::DrawFCSToolPlot(ui::TCanvas* canvas, const TRect& rect)
{
    DrawHistogramPlot(canvas, rect, true);
}

namespace {

struct SHistogramRow {
    int kind;
    double at;
};

}  // namespace

void TToolWinForm::DrawHistogramPlot(ui::TCanvas* canvas, const TRect& rect, bool ac)
{
    PrepareToolCanvas(canvas, rect, true);
    m_valueMin = m_valueMax = std::numeric_limits<double>::quiet_NaN();
    if (!m_doc || !m_scale || !m_traces || !m_tran || !m_guiTran) {
        DrawToolTexts(canvas, rect);
        return;
    }
    const int h = m_fontHeight, m = m_margin;
    const int H = rect.bottom - (2 * h + 4);
    m_plotHeight = H;
    m_plotWidth = ac ? rect.right - rect.left : rect.right;
    const int W = rect.right;
    const CScale& scale = *m_scale;
    const CWinSettings* main = ac ? m_doc->m_freqSettings : m_doc->m_tranSettings;
    const int columnsOf = ac ? m_doc->m_fcsX : m_doc->m_csX;
    const bool storage = columnsOf == 1;
    const int type = ac ? m_doc->m_fcsType : m_doc->m_csType;
    if (m_settings->m_horGrid) {
        if (ac)
            m_doc->DrawACGrid(canvas, rect, m_settings, true, m_settings->m_numbers);
        else
            DrawHorGridLines(canvas, rect);
    }
    // The runs shown, in store order.
    std::vector<const SStorage*> runs;
    for (int i = 0; i < m_tran->GetStorageSize(); ++i)
        if (const SStorage* s = m_tran->GetStorageAt(i); s && s->shown)
            runs.push_back(s);
    std::vector<CTrace*> traces;
    for (int i = 0; i < m_traces->GetSize(); ++i)
        if (CTrace* t = m_traces->At(i); t && m_settings->ShowTrace(t))
            traces.push_back(t);
    const int n = int(storage ? runs.size() : traces.size());
    if (m_settings->m_vertGrid && n >= 2)
        for (int i = 1; i < n; ++i)
            for (int y = 0; y < rect.bottom; y += 8)
                DrawPixel(canvas, cslayout::ColumnLeft(W, i, n), y);
    if (n > 0 && m_settings->m_names) {
        const TColor fontColour = canvas->font.color;
        for (int g = 0; g < n; ++g) {
            const AnsiString name = storage ? runs[g]->name : traces[g]->GetTraceName();
            if (!storage)
                canvas->font.color = _black_(traces[g]->m_color);
            int w = W / n - 4;
            const AnsiString label = GetShortText(canvas, name, w);
            canvas->TextOut((W / n - w) / 2 + cslayout::ColumnLeft(W, g, n), rect.bottom - 2 - m, label);
        }
        canvas->font.color = fontColour;
    }
    canvas->pen.style = ui::TPenStyle::Solid;
    // The quantities drawn: the active cursor's value between the cursors,
    // then the table's marked columns.
    std::vector<SHistogramRow> rows;
    if ((ac ? m_doc->m_fcsActive : m_doc->m_csActive) && main && main->m_interval == 0)
        rows.push_back({m_guiTran->m_cursor1->m_active ? int(mvLeft) : int(mvRight), 0});
    for (int i = 0; i < m_guiTran->GetTableCount(); ++i)
        if (const CTableItem* item = m_guiTran->GetTableItem(i); item && item->m_cs)
            rows.push_back({item->m_kind, item->m_at});
    const double left = main ? main->m_left : 0, right = main ? main->m_right : 0;
    double T = scale.m_top, B = scale.m_bot;
    if (ac && scale.m_vlog) {
        T = 20 * std::log10(T);
        B = 20 * std::log10(B);
    }
    auto valueOf = [&](CData* data, const SHistogramRow& row, double& v) {
        if (ac) {
            data->CalcFreqData(true, left, right);
            return data->GetFreqDataVar(row.kind, row.at, &v, scale.m_vlog) && std::isfinite(v);
        }
        data->CalcTranData(true, left, right);
        return data->GetDataVar(row.kind, row.at, &v) && std::isfinite(v);
    };
    auto yOf = [&](double v) {
        if (std::isnan(m_valueMin) || v < m_valueMin)
            m_valueMin = v;
        if (std::isnan(m_valueMax) || v > m_valueMax)
            m_valueMax = v;
        return ac ? cslayout::ValueYAC(v, T, B, H, rect.bottom) : cslayout::ValueY(v, T, B, H, m);
    };
    for (const SHistogramRow& row : rows) {
        if (!storage) {
            for (int g = 0; g < n; ++g) {
                CTrace* t = traces[g];
                canvas->pen.width = t->m_width;
                auto level = [&](CData* data, TColor colour) {
                    double v;
                    if (!data || !valueOf(data, row, v))
                        return;
                    canvas->pen.color = colour;
                    const int y = yOf(v);
                    canvas->MoveTo(cslayout::ColumnLeft(W, g, n), y);
                    canvas->LineTo(cslayout::ColumnLeft(W, g + 1, n), y);
                };
                if (CData* opened = t->GetData(-1)) {
                    level(opened, _black_(t->m_color));
                    continue;
                }
                const int mode = m_guiTran->m_storageMode;
                for (const SStorage* run : runs) {
                    if (run->id != m_guiTran->m_shownRun && mode == smSelected)
                        continue;
                    if (run->id != 0 && !t->m_storage)
                        continue;
                    const bool full = run->id == m_guiTran->m_shownRun || mode == smAll;
                    level(t->GetData(run->id), full ? _black_(t->m_color) : _black_(TranDimmedColor));
                }
            }
            continue;
        }
        for (CTrace* t : traces) {
            canvas->pen.color = _black_(t->m_color);
            const int w = t->m_width;
            canvas->pen.width = w;
            bool up = true;
            for (int g = 0; g < n; ++g) {
                CData* data = t->GetData(runs[g]->id);
                if (!data)
                    continue;
                double v;
                if (!valueOf(data, row, v)) {
                    up = true;
                    continue;
                }
                const int y = yOf(v);
                if (type == 1) {
                    const int x1 = cslayout::ColumnLeft(W, g, n), x2 = cslayout::ColumnLeft(W, g + 1, n);
                    if (up)
                        canvas->MoveTo(x1, y);
                    else
                        canvas->LineTo(x1, y);
                    canvas->LineTo(x2, y);
                } else {
                    const int x = cslayout::LineX(W, g, n);
                    if (up)
                        canvas->MoveTo(x, y);
                    else
                        canvas->LineTo(x, y);
                    DrawRect(canvas, x, y, w + 1);
                    canvas->MoveTo(x, y);
                }
                up = false;
            }
        }
    }
    DrawToolTexts(canvas, rect);
}
