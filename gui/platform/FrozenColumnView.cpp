/*
 * Lays a child table view over the first column of this one and keeps the two in step. Signals of
 * the headers and vertical scroll bars carry widths, row heights and scroll values across;
 * setModel gives both views one model and selection. MatchFrozen copies the looks and hides the
 * child's other columns, then PlaceFrozen sets its geometry. MatchFrozen runs only on setModel, a
 * model reset or columns inserted or removed, so looks changed later are not copied until then.
 */
#include "FrozenColumnView.h"

#include "Guard.h"

#include <QHeaderView>
#include <QScrollBar>

namespace ui {

TFrozenColumnView::TFrozenColumnView(QWidget* parent) : QTableView(parent), m_frozen(new QTableView(this))
{
    m_frozen->setObjectName(QStringLiteral("FrozenColumn"));
    // Neither a click nor Tab focuses the child, so keys go on reaching the outer view.
    m_frozen->setFocusPolicy(Qt::NoFocus);
    m_frozen->verticalHeader()->hide();
    m_frozen->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_frozen->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_frozen->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_frozen->setFrameShape(QFrame::NoFrame);
    // The others slide under the fixed column a pixel at a time; rows
    // scroll alike in both views, so that their scroll values agree.
    setHorizontalScrollMode(ScrollPerPixel);
    setVerticalScrollMode(ScrollPerPixel);
    m_frozen->setVerticalScrollMode(ScrollPerPixel);
    // The two are siblings, and the child must lie above the viewport or the scrolled columns
    // would cover it.
    viewport()->stackUnder(m_frozen);

    Connect(horizontalHeader(), &QHeaderView::sectionResized, this, [this](int column, int, int size) {
        if (column != 0)
            return;
        m_frozen->setColumnWidth(0, size);
        PlaceFrozen();
    });
    // The way back for a drag in the child's header. From 80 to 120 here, the outer header follows
    // and sets the child to 120 again, which changes nothing, so the echo ends.
    Connect(m_frozen->horizontalHeader(), &QHeaderView::sectionResized, this, [this](int column, int, int size) {
        if (column == 0 && columnWidth(0) != size)
            setColumnWidth(0, size);
    });
    Connect(verticalHeader(), &QHeaderView::sectionResized, this,
            [this](int row, int, int size) { m_frozen->setRowHeight(row, size); });
    // The pair of connections cannot loop: a scroll bar set to the value it has emits nothing.
    Connect(verticalScrollBar(), &QAbstractSlider::valueChanged, this,
            [this](int value) { m_frozen->verticalScrollBar()->setValue(value); });
    Connect(m_frozen->verticalScrollBar(), &QAbstractSlider::valueChanged, this,
            [this](int value) { verticalScrollBar()->setValue(value); });
}

void TFrozenColumnView::setModel(QAbstractItemModel* model)
{
    if (QAbstractItemModel* old = this->model())
        disconnect(old, nullptr, this, nullptr);
    QTableView::setModel(model);
    m_frozen->setModel(model);
    // Must follow both setModel calls: each gives its view a new selection model, so sharing it
    // earlier would be undone.
    m_frozen->setSelectionModel(selectionModel());
    if (model) {
        Connect(model, &QAbstractItemModel::modelReset, this, [this] { MatchFrozen(); });
        Connect(model, &QAbstractItemModel::columnsInserted, this, [this] { MatchFrozen(); });
        Connect(model, &QAbstractItemModel::columnsRemoved, this, [this] { MatchFrozen(); });
    }
    MatchFrozen();
}

void TFrozenColumnView::MatchFrozen()
{
    const QHeaderView* rows = verticalHeader();
    const QHeaderView* columns = horizontalHeader();
    QHeaderView* frozenColumns = m_frozen->horizontalHeader();
    frozenColumns->setDefaultAlignment(columns->defaultAlignment());
    frozenColumns->setHighlightSections(columns->highlightSections());
    m_frozen->verticalHeader()->setMinimumSectionSize(rows->minimumSectionSize());
    m_frozen->verticalHeader()->setDefaultSectionSize(rows->defaultSectionSize());
    m_frozen->setEditTriggers(editTriggers());
    m_frozen->setWordWrap(wordWrap());
    m_frozen->setShowGrid(showGrid());
    m_frozen->setSelectionMode(selectionMode());
    m_frozen->setSelectionBehavior(selectionBehavior());
    const int count = model() ? model()->columnCount(rootIndex()) : 0;
    for (int c = 1; c < count; ++c)
        m_frozen->setColumnHidden(c, true);
    if (count > 0) {
        m_frozen->setColumnHidden(0, false);
        m_frozen->setColumnWidth(0, columnWidth(0));
    }
    // With no columns, or with column 0 hidden in the outer view, there is nothing to lay on top.
    m_frozen->setVisible(count > 0 && !isColumnHidden(0));
    PlaceFrozen();
}

void TFrozenColumnView::PlaceFrozen()
{
    const QHeaderView* columns = horizontalHeader();
    const int top = columns->isHidden() ? viewport()->y() : columns->y();
    m_frozen->horizontalHeader()->setFixedHeight(columns->isHidden() ? 0 : columns->height());
    m_frozen->horizontalHeader()->setHidden(columns->isHidden());
    // Covers header and rows but not the horizontal scroll bar. With the header at y 1 and 24
    // high, and the viewport at y 25 and 300 high, top is 1 and the height 25 + 300 - 1 = 324.
    m_frozen->setGeometry(viewport()->x(), top, columnWidth(0), viewport()->y() + viewport()->height() - top);
}

void TFrozenColumnView::scrollTo(const QModelIndex& index, ScrollHint hint)
{
    QScrollBar* across = horizontalScrollBar();
    const int at = across->value();
    QTableView::scrollTo(index, hint);
    if (!index.isValid())
        return;
    // The fixed column is always in view: only its row is scrolled to.
    if (index.column() == 0) {
        // The base may have scrolled sideways to reach column 0, so the old position is put back.
        across->setValue(at);
        return;
    }
    // A cell is not in view under the fixed column.
    const int hidden = columnWidth(0) - visualRect(index).left();
    // With a fixed column 100 wide and the cell's left edge at 60, hidden is 40; scrolling back by
    // 40 puts the cell at 100, just clear of the column.
    if (hidden > 0)
        across->setValue(across->value() - hidden);
}

void TFrozenColumnView::resizeEvent(QResizeEvent* event)
{
    QTableView::resizeEvent(event);
    PlaceFrozen();
}

void TFrozenColumnView::updateGeometries()
{
    // The base goes first, because it places the header and viewport that PlaceFrozen measures.
    QTableView::updateGeometries();
    PlaceFrozen();
}

}  // namespace ui
