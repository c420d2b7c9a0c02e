/*
 * Gives plot editors a right-click image menu, draws a plot into a bitmap for saving, and moves
 * half-typed table text into its model. The menu passes only the item's tag to the save callback,
 * and that tag is the kind SavePlotImage expects.
 */
#include "EditorParts.h"

#include "Guard.h"
#include "PaintBox.h"
#include "QPainterCanvas.h"
#include "SaveImage.h"

#include <QImage>
#include <QAbstractItemDelegate>
#include <QMenu>
#include <QTableWidget>

QMenu* NewPlotImageMenu(QWidget* owner, ui::TPaintBox* box, const char* name, const std::function<void(int)>& save)
{
    auto* menu = new QMenu(owner);
    menu->setObjectName(QString::fromLatin1(name));
    QMenu* image = menu->addMenu(QStringLiteral("Image"));
    image->setObjectName(QStringLiteral("ImageMenu"));
    const char* items[] = {"Copy to clipboard", "Save as BMP...", "Save as JPG...", "Save as PNG..."};
    for (int tag = 0; tag < 4; ++tag) {
        QAction* a = image->addAction(QString::fromLatin1(items[tag]));
        a->setData(tag);
        ui::Connect(a, &QAction::triggered, owner, [save, tag] { save(tag); });
    }
    // Takes over the box's OnMouseDown slot. The menu belongs to owner, so owner must live as long
    // as box can be clicked.
    box->OnMouseDown = [menu, box](ui::TMouseButton button, ui::TShiftState, int x, int y) {
        if (button == ui::TMouseButton::Right)
            menu->popup(box->mapToGlobal(QPoint(x, y)));
    };
    return menu;
}

void SavePlotImage(int kind, const ui::TPaintBox* box, const std::function<void(ui::TCanvas&, int, int)>& draw)
{
    QImage bitmap(box->size(), QImage::Format_RGB32);
    // A box of zero width or height gives a null image, and nothing is drawn or saved.
    if (bitmap.isNull())
        return;
    bitmap.fill(Qt::white);
    {
        // The canvas must be gone before SaveImage reads the bitmap.
        ui::QPainterCanvas canvas(&bitmap);
        draw(canvas, bitmap.width(), bitmap.height());
    }
    // A file that cannot be written reaches the error box through Guard.
    SaveImage(kind, bitmap);
}

void CommitTypedCell(QTableWidget* grid)
{
    const QModelIndex index = grid->currentIndex();
    if (QWidget* editor = index.isValid() ? grid->indexWidget(index) : nullptr)
        grid->itemDelegate()->setModelData(editor, grid->model(), index);
}
