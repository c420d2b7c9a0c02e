#include "TranWin.h"

#include "GuiDoc.h"
#include "GuiTran.h"
#include "TableGrid.h"

#include <QLabel>
#include <QVBoxLayout>

#include <algorithm>
#include <string>

TTranWinForm::TTranWinForm(QWidget* owner, CGuiDoc* doc)
    : ui::TDocForm(owner, QStringLiteral("TranWinForm"), QStringLiteral("Transient")), m_doc(doc)
{
    TranMemoryPanel = new QLabel(this);
    TranMemoryPanel->setObjectName(QStringLiteral("TranMemoryPanel"));
    TranMemoryPanel->setTextFormat(Qt::PlainText);
    TranProgressPanel = new QLabel(this);
    TranProgressPanel->setObjectName(QStringLiteral("TranProgressPanel"));
    TranProgressPanel->setTextFormat(Qt::PlainText);
    TableGrid = new TTableGrid(this);
    TableGrid->setObjectName(QStringLiteral("TableGrid"));
    TableGrid->OnDrawCell = [this](ui::TCanvas* canvas, int col, int row, const TRect& rect) {
        m_doc->m_tranGuiTran->TableGridDrawCell(canvas, col, row, rect);
    };
    auto* layout = new QVBoxLayout(this);
    layout->addStretch(1);
    layout->addWidget(TableGrid);
    layout->addWidget(TranProgressPanel, 0, Qt::AlignBottom);
    layout->addWidget(TranMemoryPanel, 0, Qt::AlignBottom);
    TableGrid->setVisible(false);
}

void TTranWinForm::DrawPlot(bool full)
{
    m_calls.Record(full ? "DrawPlot true" : "DrawPlot false");
    const CGuiTran* view = m_doc->m_tranGuiTran;
    TableGrid->setFixedHeight(std::max(view->m_tableHeight, 20));
    TableGrid->setVisible(view->m_tableShown && !view->m_tableSeparate);
}

void TTranWinForm::UpdateStorageTab()
{
    m_calls.Record("UpdateStorageTab");
}

void TTranWinForm::DisplayTranStatusCursors()
{
    m_calls.Record("DisplayTranStatusCursors");
}

void TTranWinForm::UpdatePreviewCursors()
{
    m_calls.Record("UpdatePreviewCursors");
}

void TTranWinForm::HorFitScreen()
{
    m_calls.Record("HorFitScreen");
}

void TTranWinForm::VertFitScreen()
{
    m_calls.Record("VertFitScreen");
}

void TTranWinForm::SetCaption()
{
    m_calls.Record("SetCaption");
}

void TTranWinForm::NewPrefs()
{
    m_calls.Record("NewPrefs");
}

void TTranWinForm::NewTrace()
{
    m_calls.Record("NewTrace");
}

void TTranWinForm::DisplayTranStatus()
{
    m_calls.Record("DisplayTranStatus");
}

void TTranWinForm::DisplayTranStatusText(const AnsiString& text)
{
    m_calls.Record("DisplayTranStatusText " + text.str());
}

void TTranWinForm::UpdateAnnotations()
{
    m_calls.Record("UpdateAnnotations");
}

void TTranWinForm::DrawPreview()
{
    m_calls.Record("DrawPreview");
}

void TTranWinForm::UpdateBusContent()
{
    m_calls.Record("UpdateBusContent");
}

void TTranWinForm::DrawLegend()
{
    m_calls.Record("DrawLegend");
}

void TTranWinForm::DisplayTraceData(ui::TCanvas*, CTrace*, CData*, int pane)
{
    m_calls.Record("DisplayTraceData " + std::to_string(pane));
}

bool TTranWinForm::AddFastDisplayPoint(CFastDisplay*, double, double, bool, bool)
{
    // No call record: the transient thread calls it too.
    return false;
}

bool TTranWinForm::AddFastDisplayBlock(CFastDisplay*, double, double, double, double, double)
{
    return false;
}

bool TTranWinForm::DisplayTraceLast(ui::TCanvas*, CTrace*, bool)
{
    return false;
}

void TTranWinForm::ShowTable()
{
    m_calls.Record("ShowTable");
    const CGuiTran* view = m_doc->m_tranGuiTran;
    TableGrid->setVisible(view->m_tableShown && !view->m_tableSeparate);
}

void TTranWinForm::GetTranTableSettings()
{
    m_calls.Record("GetTranTableSettings");
    m_doc->m_tranGuiTran->GetTableColumns(TableGrid);
}

TRect TTranWinForm::PaintBoxClientRect() const
{
    return {0, 0, width(), height()};
}

void TTranWinForm::DrawTranPlot(ui::TCanvas*, const TRect&)
{
    m_calls.Record("DrawTranPlot");
}

void TTranWinForm::DrawTranPlotCursors(ui::TCanvas*)
{
    m_calls.Record("DrawTranPlotCursors");
}

QWidget* TTranWinForm::DockedTable() const
{
    const CGuiTran* view = m_doc->m_tranGuiTran;
    return view->m_tableShown && !view->m_tableSeparate ? TableGrid : nullptr;
}
