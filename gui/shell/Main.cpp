#include "Main.h"

#include "Types.h"

#include <QMdiArea>

TMainForm* MainForm = nullptr;

namespace {

constexpr uint32_t kMdiColor = RGB(184, 215, 240);

}  // namespace

TMainForm::TMainForm()
    : ui::TMainFormBase(QStringLiteral("MainForm"), QStringLiteral("ZQ9"))
{
    MdiArea()->setBackground(QColor(GetRValue(kMdiColor), GetGValue(kMdiColor), GetBValue(kMdiColor)));
    resize(1000, 700);
}
