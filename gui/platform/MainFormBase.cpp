#include "MainFormBase.h"

#include <QMdiArea>

namespace ui {

TMainFormBase::TMainFormBase(const QString& objectName, const QString& caption)
    : QMainWindow(nullptr), m_mdi(new QMdiArea(this))
{
    setObjectName(objectName);
    setWindowTitle(caption);
    m_mdi->setObjectName(QStringLiteral("MdiArea"));
    setCentralWidget(m_mdi);
}

}  // namespace ui
