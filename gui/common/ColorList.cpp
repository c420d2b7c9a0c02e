/*
 * Keeps a colour in each list item under kColorRole, lets the user edit it in the colour dialog
 * and paints it as a swatch beside the text. The delegate reads the same role from the model index
 * that GetObjColor reads from the item, so both see one value. Both drawing paths, outcolor and
 * the delegate, end in OutColorItem.
 */
#include "ColorList.h"

#include "ColorDialog.h"
#include "Drawing.h"
#include "Guard.h"
#include "Preferences.h"
#include "QPainterCanvas.h"
#include "QtColor.h"
#include "QtText.h"

#include <QImage>
#include <QListWidget>
#include <QPainter>

#include <algorithm>

// A null item gives 0, and so does an item with no stored colour, so unset looks the same as
// black.
TColor GetObjColor(const QListWidgetItem* item)
{
    return item ? item->data(kColorRole).toUInt() : 0;
}

void SetObjColor(QListWidgetItem* item, TColor color)
{
    if (item)
        item->setData(kColorRole, static_cast<uint>(color));
}

void outcolor(ui::TCanvas* canvas, QListWidget* list, int index, const TRect& rect, bool fill, TColor color)
{
    const QListWidgetItem* item = list->item(index);
    if (!item)
        return;
    OutColorItem(canvas, rect, ui::fromQ(item->text()), GetObjColor(item), fill, color);
}

bool editcolor(QListWidget* list)
{
    QListWidgetItem* item = list->currentItem();
    if (!item)
        return false;
    // The dialog works on a copy, so cancelling leaves the item as it was.
    TColor color = GetObjColor(item);
    if (!ui::EditColor(color, CustomColors))
        return false;
    SetObjColor(item, color);
    list->viewport()->update();
    return true;
}

bool editcolor(TColor& color)
{
    return ui::EditColor(color, CustomColors);
}

void TColorListDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    ui::Guard([&] {
        const QRect r = option.rect;
        if (r.isEmpty())
            return;
        // The image starts uninitialised; OutColorItem with fill set covers all of it.
        QImage item(r.size(), QImage::Format_RGB32);
        {
            // The inner block ends the canvas before drawImage reads the picture.
            ui::QPainterCanvas canvas(&item);
            canvas.font.name = ui::fromQ(option.font.family()).str();
            // pointSize() is -1 for a font sized in pixels; the canvas then keeps its own size.
            if (option.font.pointSize() > 0)
                canvas.font.size = option.font.pointSize();
            const bool selected = option.state & QStyle::State_Selected;
            const QPalette::ColorRole role = selected ? QPalette::Highlight : QPalette::Base;
            canvas.font.color = ui::tcolor(option.palette.color(selected ? QPalette::HighlightedText : QPalette::Text));
            OutColorItem(&canvas, TRect{0, 0, r.width(), r.height()}, ui::fromQ(index.data(Qt::DisplayRole).toString()),
                         index.data(kColorRole).toUInt(), true, ui::tcolor(option.palette.color(role)));
        }
        painter->drawImage(r.topLeft(), item);
    });
}

QSize TColorListDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    // Room for the swatch and its frames.
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    // At 18 pixels the swatch is 14 high; the 30 added below is the text's offset in OutColorItem.
    size.setHeight(std::max(size.height(), 18));
    size.setWidth(size.width() + 30);
    return size;
}
