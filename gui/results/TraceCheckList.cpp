/*
 * Provides the list of tickable, coloured trace names that dialogs share, along with the functions
 * to fill, query and tick it. Each item carries its own data: the name as text, the tick as check
 * state, and colours under item roles. CTraceCheckDelegate reads them back when it paints a row.
 * The list keeps no link to the traces, so a caller has to match rows to traces by their order.
 */
#include "TraceCheckList.h"

#include "ColorList.h"
#include "Controls.h"
#include "Drawing.h"
#include "Guard.h"
#include "QPainterCanvas.h"
#include "QtColor.h"
#include "QtText.h"
#include "Trace.h"

#include <QApplication>
#include <QImage>
#include <QListWidget>
#include <QPainter>
#include <QSignalBlocker>
#include <QStyledItemDelegate>

#include <algorithm>

namespace tracechecks {

namespace {

constexpr TColor kItemBack = 0xFFFFFF;
// Has to differ from kColorRole, since both are stored on the same items.
constexpr int kBackRole = Qt::UserRole + 7;

// The check box, then the trace's colour swatch and name, on the highlight
// when selected and on white otherwise.
class CTraceCheckDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        ui::Guard([&] {
            // A private copy, because option is const and initStyleOption fills in the item's
            // text, font and check state.
            QStyleOptionViewItem opt(option);
            initStyleOption(&opt, index);
            const QRect r = opt.rect;
            if (r.isEmpty())
                return;
            const QStyle* style = opt.widget ? opt.widget->style() : QApplication::style();
            const bool selected = opt.state & QStyle::State_Selected;
            const QVariant own = index.data(kBackRole);
            // A row that SetRowBack never touched has no value under this role and falls back to
            // white. Selection overrides either colour.
            const TColor rowBack = own.isValid() ? static_cast<TColor>(own.toUInt()) : kItemBack;
            const QColor back = selected ? opt.palette.color(QPalette::Highlight) : ui::qcolor(rowBack);
            painter->fillRect(r, back);

            QStyleOptionViewItem check(opt);
            check.rect = style->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &opt, opt.widget);
            // The style draws the indicator from these flags, so the tick has to be turned into On
            // or Off by hand. Anything but fully checked is drawn as off.
            check.state &= ~QStyle::State_HasFocus;
            check.state |= opt.checkState == Qt::Checked ? QStyle::State_On : QStyle::State_Off;
            if (!(index.flags() & Qt::ItemIsUserCheckable))
                check.state &= ~QStyle::State_Enabled;
            style->drawPrimitive(QStyle::PE_IndicatorItemViewItemCheck, &check, painter, opt.widget);

            const int left = check.rect.right() + 3;
            // In a very narrow row only the check box is drawn; going on could ask for an image
            // without width.
            if (left >= r.right())
                return;
            // QRect::right() is the last pixel inside, hence the + 1. For a row over pixels 0 to
            // 199 with the check box ending at 17, left is 20 and the image is 180 wide, covering
            // 20 to 199.
            QImage item(QSize(r.right() + 1 - left, r.height()), QImage::Format_RGB32);
            {
                // OutColorItem draws on a canvas, not on a QPainter, so the item goes through an
                // image whose origin is its own corner. The canvas lives in an inner block so that
                // it is finished before the image is copied to the row.
                ui::QPainterCanvas canvas(&item);
                canvas.font.name = ui::fromQ(opt.font.family()).str();
                // pointSize() is -1 for a font set in pixels; the canvas then keeps its own
                // default size.
                if (opt.font.pointSize() > 0)
                    canvas.font.size = opt.font.pointSize();
                canvas.font.color =
                    selected ? ui::tcolor(opt.palette.color(QPalette::HighlightedText)) : TColor{0};
                OutColorItem(&canvas, TRect{0, 0, item.width(), item.height()},
                             ui::fromQ(index.data(Qt::DisplayRole).toString()), index.data(kColorRole).toUInt(), true,
                             ui::tcolor(back));
            }
            painter->drawImage(QPoint(left, r.top()), item);
        });
    }

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        // Room for the swatch and its frames.
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        // An item the base class measures as 80 by 15 becomes 110 by 18. Shorter rows are raised
        // to 18, taller ones stay as they are.
        size.setHeight(std::max(size.height(), 18));
        size.setWidth(size.width() + 30);
        return size;
    }
};

}  // namespace

QListWidget* NewTraceCheckList(QWidget* parent, const char* name)
{
    auto* list = ui::NewNamed<QListWidget>(parent, name);
    // A view does not take ownership of its delegate; the list as parent is what deletes it.
    list->setItemDelegate(new CTraceCheckDelegate(list));
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    return list;
}

void AddTrace(QListWidget* list, CTrace* trace, bool checked)
{
    // Passing the list to the constructor appends the item and gives the list ownership. Name and
    // colour are taken now, so later changes to the trace do not show.
    auto* item = new QListWidgetItem(ui::toQ(trace->GetTraceName()), list);
    SetObjColor(item, trace->m_color);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
    // Setting flags and check state emits itemChanged, so a caller that listens should block the
    // list's signals while filling it.
    item->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
}

bool IsChecked(const QListWidget* list, int row)
{
    // item() returns null for a row out of range, which then counts as not checked.
    const QListWidgetItem* item = list->item(row);
    return item && item->checkState() == Qt::Checked;
}

int CheckedCount(const QListWidget* list)
{
    int checked = 0;
    for (int i = 0; i < list->count(); ++i)
        checked += IsChecked(list, i);
    return checked;
}

void SetRowBack(QListWidget* list, int row, TColor back)
{
    // A row out of range is ignored. A new colour is reported through itemChanged, just like a
    // tick, unless the caller blocks signals.
    if (QListWidgetItem* item = list->item(row))
        item->setData(kBackRole, static_cast<unsigned>(back));
}

Qt::CheckState CheckAllState(const QListWidget* list)
{
    const int checked = CheckedCount(list);
    // Tested first so that an empty list gives Unchecked; otherwise 0 of 0 would pass as all
    // checked.
    if (checked == 0)
        return Qt::Unchecked;
    return checked == list->count() ? Qt::Checked : Qt::PartiallyChecked;
}

void CheckAll(QListWidget* list, bool checked)
{
    // Blocks only what the list widget itself emits. Its model still notifies the view, so the
    // ticks repaint, but the caller must refresh any state that depends on them.
    const QSignalBlocker block(list);
    for (int i = 0; i < list->count(); ++i)
        list->item(i)->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
}

}  // namespace tracechecks
