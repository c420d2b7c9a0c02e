#pragma once
// Colour lists: list items that show a colour swatch beside their text.
// The colour is the item's own value (kColorRole), not a pointer.

#include "Canvas.h"

#include <QStyledItemDelegate>

class QListWidget;
class QListWidgetItem;

constexpr int kColorRole = Qt::UserRole + 1;

TColor GetObjColor(const QListWidgetItem* item);
void SetObjColor(QListWidgetItem* item, TColor color);

// Draws item index of list into rect (see OutColorItem).
void outcolor(ui::TCanvas* canvas, QListWidget* list, int index, const TRect& rect, bool fill, TColor color);

// The colour dialog on the selected item's colour, with CustomColors; true
// when the user chose OK (the item then holds the colour chosen).
bool editcolor(QListWidget* list);
// The same on one colour variable.
bool editcolor(TColor& color);

// Paints a list's items through outcolor, on the highlight when selected.
class TColorListDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};
