#include "ToolWin.h"

#include "AnsiString.h"
#include "QtText.h"
#include "WinSettings.h"

TToolWinForm::TToolWinForm(QWidget* owner, CGuiDoc* doc, CWinSettings* settings)
    : ui::TDocForm(owner, QStringLiteral("ToolWinForm"), ui::toQ(settings->m_caption)), m_doc(doc),
      m_settings(settings)
{
}

void TToolWinForm::SetCaption()
{
    m_calls.Record("SetCaption");
}

void TToolWinForm::NewPrefs()
{
    m_calls.Record("NewPrefs");
}

void TToolWinForm::NewTrace()
{
    m_calls.Record("NewTrace");
}

void TToolWinForm::CalcFFTData(CData*, double from, double to)
{
    AnsiString call;
    call.sprintf("CalcFFTData %g %g", from, to);
    m_calls.Record(call.str());
}

TRect TToolWinForm::PaintBoxClientRect() const
{
    return {0, 0, width(), height()};
}

void TToolWinForm::DrawToolPlot(ui::TCanvas*, const TRect&, bool cursors)
{
    m_calls.Record(cursors ? "DrawToolPlot cursors" : "DrawToolPlot");
}
