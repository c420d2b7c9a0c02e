#include "FreqWin.h"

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
