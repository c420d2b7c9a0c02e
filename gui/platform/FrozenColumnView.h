#pragma once
// A table view whose first column stays at the left edge while the others
// scroll horizontally under it, as a grid's fixed column does. A second
// view over the same model and selection shows that column alone on top
// of the first; the two share the rows' scrolling, the column's width
// (either header resizes it) and the row heights.

#include <QTableView>

namespace ui {

class TFrozenColumnView : public QTableView {
    Q_OBJECT

public:
    explicit TFrozenColumnView(QWidget* parent = nullptr);

    void setModel(QAbstractItemModel* model) override;
    void scrollTo(const QModelIndex& index, ScrollHint hint = EnsureVisible) override;

    // The view that shows the fixed column.
    QTableView* Frozen() const { return m_frozen; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void updateGeometries() override;

private:
    // Only the first column in the fixed view, its looks the view's own.
    void MatchFrozen();
    void PlaceFrozen();

    QTableView* m_frozen;
};

}  // namespace ui
