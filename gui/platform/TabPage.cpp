/*
 * Builds the pieces of a dialog that pairs a tree with tabbed pages, and arranges them. The tree
 * and the pages are not linked here: the caller's onChange has to switch pages when the current
 * node changes.
 */
#include "TabPage.h"

#include "Guard.h"

#include <QBoxLayout>
#include <QTabWidget>
#include <QTreeWidget>

namespace ui {

QWidget* AddPage(QTabWidget* pages, const QString& objectName, const QString& title)
{
    auto* page = new QWidget(pages);
    page->setObjectName(objectName);
    pages->addTab(page, title);
    return page;
}

QTreeWidget* NewPageTree(QWidget* parent, QObject* context, std::function<void(QTreeWidgetItem*)> onChange)
{
    auto* tree = new QTreeWidget(parent);
    tree->setObjectName(QStringLiteral("TreeView"));
    tree->setHeaderHidden(true);
    tree->setRootIsDecorated(false);
    tree->setItemsExpandable(false);
    tree->setExpandsOnDoubleClick(false);
    tree->setIndentation(12);
    // No expand buttons: nothing collapses.
    tree->setStyleSheet(QStringLiteral("QTreeView::branch { image: none; border-image: none; }"));
    tree->setFixedWidth(150);
    // The node is null when the tree loses its current item, for example on clearing, so onChange
    // must accept that.
    Connect(tree, &QTreeWidget::currentItemChanged, context,
            [onChange = std::move(onChange)](QTreeWidgetItem* node, QTreeWidgetItem*) { onChange(node); });
    // setItemsExpandable(false) stops only the user; a collapse made by code still arrives here
    // and is undone.
    Connect(tree, &QTreeWidget::itemCollapsed, context, [](QTreeWidgetItem* node) { node->setExpanded(true); });
    return tree;
}

void LayOutPageDialog(QWidget* dialog, QWidget* tree, QWidget* caption, QWidget* pages,
                      std::initializer_list<QWidget*> buttons)
{
    auto* right = new QVBoxLayout;
    right->addWidget(caption);
    right->addWidget(pages, 1);
    auto* top = new QHBoxLayout;
    top->addWidget(tree);
    top->addLayout(right, 1);
    auto* row = new QHBoxLayout;
    row->addStretch();
    for (QWidget* b : buttons)
        row->addWidget(b);
    // Installs the layout on the dialog, which must not have one yet. The nested layouts get their
    // owner through addLayout.
    auto* layout = new QVBoxLayout(dialog);
    layout->addLayout(top, 1);
    layout->addLayout(row);
}

}  // namespace ui
