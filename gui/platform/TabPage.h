#pragma once

#include <QString>

#include <functional>
#include <initializer_list>

class QObject;
class QTabWidget;
class QTreeWidget;
class QTreeWidgetItem;
class QWidget;

namespace ui {

// A new page of a page control, named and titled.
QWidget* AddPage(QTabWidget* pages, const QString& objectName, const QString& title);

// The page tree of a settings dialog, "TreeView": always fully expanded,
// without expand buttons, 150 pixels wide; onChange gets the new node.
QTreeWidget* NewPageTree(QWidget* parent, QObject* context, std::function<void(QTreeWidgetItem*)> onChange);

// Lays a tree dialog out: the tree left, the page caption above the pages
// right, the buttons in a row at the bottom right.
void LayOutPageDialog(QWidget* dialog, QWidget* tree, QWidget* caption, QWidget* pages,
                      std::initializer_list<QWidget*> buttons);

}  // namespace ui
