#include "FileReopen.h"

TFileReopenForm* FileReopenForm = nullptr;

TFileReopenForm::TFileReopenForm(QWidget* parent)
    : ui::TForm(parent, QStringLiteral("FileReopenForm"), QStringLiteral("Open recent schematic"))
{
    SetStandIn();
}
