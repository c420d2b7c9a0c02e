#pragma once

#include <QString>

class QTabWidget;
class QWidget;

namespace ui {

// A new page of a page control, named and titled.
QWidget* AddPage(QTabWidget* pages, const QString& objectName, const QString& title);

}  // namespace ui
