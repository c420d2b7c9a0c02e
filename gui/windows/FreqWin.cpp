#include "FreqWin.h"

#include "GuiDoc.h"
#include "Scale.h"
#include "Trace.h"
#include "WinSettings.h"

TFreqWinForm::TFreqWinForm(QWidget* owner, CGuiDoc* doc)
    : ui::TDocForm(owner, QStringLiteral("FreqWinForm"), QStringLiteral("AC")), m_doc(doc)
{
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

void TFreqWinForm::GetFreqTableSettings()
{
    m_calls.Record("GetFreqTableSettings");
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
    return nullptr;
}
