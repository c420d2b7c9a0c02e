#include "FreqWin.h"

#include "GuiDoc.h"
#include "GuiTran.h"
#include "Scale.h"
#include "TableGrid.h"
#include "Trace.h"
#include "WinSettings.h"

#include <QLabel>
#include <QVBoxLayout>

#include <algorithm>
#include <string>

TFreqWinForm::TFreqWinForm(QWidget* owner, CGuiDoc* doc)
    : ui::TDocForm(owner, QStringLiteral("FreqWinForm"), QStringLiteral("AC")), m_doc(doc)
{
    TableGrid = new TTableGrid(this);
    TableGrid->setObjectName(QStringLiteral("TableGrid"));
    TableGrid->OnDrawCell = [this](ui::TCanvas* canvas, int col, int row, const TRect& rect) {
        TableGridDrawCell(TableGrid, canvas, col, row, rect);
    };
    FreqProgressPanel = new QLabel(this);
    FreqProgressPanel->setObjectName(QStringLiteral("FreqProgressPanel"));
    FreqProgressPanel->setTextFormat(Qt::PlainText);
    auto* layout = new QVBoxLayout(this);
    layout->addStretch(1);
    layout->addWidget(TableGrid);
    layout->addWidget(FreqProgressPanel, 0, Qt::AlignBottom);
    TableGrid->setVisible(false);
}

void TFreqWinForm::DrawPlot(bool full)
{
    m_calls.Record(full ? "DrawPlot true" : "DrawPlot false");
    const CGuiTran* view = m_doc->m_freqGuiTran;
    TableGrid->setFixedHeight(std::max(view->m_tableHeight, 20));
    TableGrid->setVisible(view->m_tableShown && !view->m_tableSeparate);
}

void TFreqWinForm::UpdateStorageTab()
{
    m_calls.Record("UpdateStorageTab");
}

void TFreqWinForm::DisplayFreqStatusCursors()
{
    m_calls.Record("DisplayFreqStatusCursors");
}

void TFreqWinForm::HorFitScreen()
{
    m_calls.Record("HorFitScreen");
}

void TFreqWinForm::VertFitScreen()
{
    m_calls.Record("VertFitScreen");
}

void TFreqWinForm::SetCaption()
{
    m_calls.Record("SetCaption");
}

void TFreqWinForm::NewPrefs()
{
    m_calls.Record("NewPrefs");
}

void TFreqWinForm::NewTrace()
{
    m_calls.Record("NewTrace");
}

void TFreqWinForm::DisplayFreqStatus()
{
    m_calls.Record("DisplayFreqStatus");
}

void TFreqWinForm::DisplayFreqStatusText(const AnsiString& text)
{
    m_calls.Record("DisplayFreqStatusText " + text.str());
}

void TFreqWinForm::FreqFormPaint()
{
    m_calls.Record("FreqFormPaint");
}

void TFreqWinForm::DisplayTrace(ui::TCanvas*, CTrace* trace)
{
    m_calls.Record("DisplayTrace");
    const CScale* scale = m_doc && m_doc->m_freqSettings ? m_doc->m_freqSettings->m_scale : nullptr;
    if (!trace || !scale)
        return;
    trace->m_hlog = scale->m_hlog;
    trace->m_vlog = scale->m_vlog;
    trace->m_db = scale->m_db;
}

void TFreqWinForm::DisplayTraceData(ui::TCanvas*, CTrace*, CData*)
{
    m_calls.Record("DisplayTraceData");
}

void TFreqWinForm::ShowTable()
{
    m_calls.Record("ShowTable");
    const CGuiTran* view = m_doc->m_freqGuiTran;
    TableGrid->setVisible(view->m_tableShown && !view->m_tableSeparate);
}

void TFreqWinForm::TableGridDrawCell(TTableGrid*, ui::TCanvas* canvas, int col, int row, const TRect& rect)
{
    m_doc->m_freqGuiTran->TableGridDrawCell(canvas, col, row, rect);
}

void TFreqWinForm::TableGridMouseDown(TTableGrid*, ui::TMouseButton, ui::TShiftState, int x, int y)
{
    m_calls.Record("TableGridMouseDown " + std::to_string(x) + " " + std::to_string(y));
}

void TFreqWinForm::GetFreqTableSettings()
{
    m_calls.Record("GetFreqTableSettings");
    m_doc->m_freqGuiTran->GetTableColumns(TableGrid);
}

TRect TFreqWinForm::PaintBoxClientRect() const
{
    return {0, 0, width(), height()};
}

void TFreqWinForm::DrawFreqPlot(ui::TCanvas*, const TRect&)
{
    m_calls.Record("DrawFreqPlot");
}

void TFreqWinForm::DrawFreqPlotCursors(ui::TCanvas*)
{
    m_calls.Record("DrawFreqPlotCursors");
}

QWidget* TFreqWinForm::DockedTable() const
{
    const CGuiTran* view = m_doc->m_freqGuiTran;
    return view->m_tableShown && !view->m_tableSeparate ? TableGrid : nullptr;
}
