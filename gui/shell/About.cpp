#include "About.h"

TAboutForm* AboutForm = nullptr;

TAboutForm::TAboutForm(QWidget* parent)
    : ui::TForm(parent, QStringLiteral("AboutForm"), QStringLiteral("About"))
{
}
