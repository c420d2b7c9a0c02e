#include "TabPage.h"

#include <QTabWidget>

namespace ui {

QWidget* AddPage(QTabWidget* pages, const QString& objectName, const QString& title)
{
    auto* page = new QWidget(pages);
    page->setObjectName(objectName);
    pages->addTab(page, title);
    return page;
}

}  // namespace ui
