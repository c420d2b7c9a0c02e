#include "ParamListFrame.h"

TParamListFrame::TParamListFrame(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("ParamFrame"));
}

void TParamListFrame::UpdateParams()
{
    m_calls.Record("UpdateParams");
}
