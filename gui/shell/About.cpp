#include "About.h"

TAboutForm* AboutForm = nullptr;

TAboutForm::TAboutForm(QWidget* parent)
    : ui::TForm(parent, QStringLiteral("AboutForm"), QStringLiteral("About"))
{
    SetStandIn();
}

void TAboutForm::ShowSplash()
{
    m_calls.Record("ShowSplash");
}

void TAboutForm::StartCloseTimer()
{
    m_calls.Record("StartCloseTimer");
}

void TAboutForm::CloseSplash()
{
    m_calls.Record("CloseSplash");
}
