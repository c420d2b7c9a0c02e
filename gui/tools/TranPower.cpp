#include "TranPower.h"

#include "AnsiString.h"

TTranPowerForm::TTranPowerForm(QWidget* owner, CGuiDoc* doc, CWinSettings* settings)
    : ui::TDocForm(owner, QStringLiteral("TranPowerForm"), QStringLiteral("Power")), m_doc(doc), m_settings(settings)
{
}

void TTranPowerForm::SetCaption()
{
    m_calls.Record("SetCaption");
}

void TTranPowerForm::NewTrace()
{
    m_calls.Record("NewTrace");
}

bool TTranPowerForm::UpdateTraceList()
{
    m_calls.Record("UpdateTraceList");
    return m_traceListChanged;
}

void TTranPowerForm::CalcTranPower(double from, double to)
{
    AnsiString call;
    call.sprintf("CalcTranPower %g %g", from, to);
    m_calls.Record(call.str());
}
