/*
 * Builds the main window's centre as a vertical layout whose MDI area, with stretch 1, takes the
 * spare height.
 */
#include "MainFormBase.h"

#include <QMdiArea>
#include <QVBoxLayout>

namespace ui {

TMainFormBase::TMainFormBase(const QString& objectName, const QString& caption)
    : QMainWindow(nullptr), m_mdi(nullptr)
{
    setObjectName(objectName);
    setWindowTitle(caption);
    auto* centre = new QWidget(this);
    auto* layout = new QVBoxLayout(centre);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_mdi = new QMdiArea(centre);
    m_mdi->setObjectName(QStringLiteral("MdiArea"));
    layout->addWidget(m_mdi, 1);
    setCentralWidget(centre);
}

void TMainFormBase::SetTopPanel(QWidget* panel)
{
    // The cast relies on the constructor's QVBoxLayout. Index 0 puts a later panel above an
    // earlier one.
    auto* layout = static_cast<QVBoxLayout*>(centralWidget()->layout());
    panel->setParent(centralWidget());
    layout->insertWidget(0, panel);
}

}  // namespace ui
