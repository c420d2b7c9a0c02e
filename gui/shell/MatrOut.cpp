/*
 * Builds a window with two grids, one above the other, and turns the upper one into text when its
 * button is clicked. The click handler walks the cells row by row, gathers one line per row and
 * hands the whole text to ReplaceFileData in one call. The lower grid and the edit field are laid
 * out here but take no part in saving.
 */
#include "MatrOut.h"

#include "Guard.h"
#include "Modal.h"
#include "QtText.h"
#include "TStringList.h"
#include "Utils.h"
#include "xml.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QSplitter>
#include <QTableWidget>
#include <QVBoxLayout>

TMatrOutForm* MatrOutForm = nullptr;

namespace {

constexpr char kMatrOutFile[] = "__matr__.csv";

// Without header rows or columns, the grid control's default 5 by 5 cells.
QTableWidget* NewGrid(QWidget* parent, const char* name)
{
    auto* grid = new QTableWidget(5, 5, parent);
    grid->setObjectName(QString::fromLatin1(name));
    grid->horizontalHeader()->hide();
    grid->verticalHeader()->hide();
    grid->horizontalHeader()->setDefaultSectionSize(60);
    // The style's own minimum row height can be more than 15 pixels, so it is lowered together
    // with the default height.
    grid->verticalHeader()->setMinimumSectionSize(15);
    grid->verticalHeader()->setDefaultSectionSize(15);
    return grid;
}

}  // namespace

TMatrOutForm::TMatrOutForm(QWidget* parent)
    : ui::TForm(parent, QStringLiteral("MatrOutForm"), QStringLiteral("MatrOutForm"))
{
    CloseBtn = NewButton(QStringLiteral("CloseBtn"), QStringLiteral("Close"), ui::mrOk);
    SaveBtn = NewButton(QStringLiteral("SaveBtn"), QStringLiteral("Save"), ui::mrNone);
    // In a Qt dialog Enter can press an auto-default button; switched off, typing Enter in Edit1
    // does not start a save that way.
    SaveBtn->setAutoDefault(false);
    ui::OnClick(SaveBtn, [this] { SaveBtnClick(); });
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));

    Splitter1 = new QSplitter(Qt::Vertical, this);
    Splitter1->setObjectName(QStringLiteral("Splitter1"));
    Splitter1->setChildrenCollapsible(false);
    StringGrid1 = NewGrid(Splitter1, "StringGrid1");
    StringGrid2 = NewGrid(Splitter1, "StringGrid2");
    // The order of these two calls puts StringGrid1 on top.
    Splitter1->addWidget(StringGrid1);
    Splitter1->addWidget(StringGrid2);

    auto* top = new QHBoxLayout;
    top->addWidget(CloseBtn);
    top->addWidget(SaveBtn);
    top->addWidget(Edit1);
    top->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(Splitter1, 1);
    resize(625, 524);
}

void TMatrOutForm::SaveBtnClick()
{
    TStringList lines;
    for (int r = 0; r < StringGrid1->rowCount(); ++r) {
        AnsiString line;
        for (int c = 0; c < StringGrid1->columnCount(); ++c) {
            // A cell that was never given an item returns null and counts as empty text. Cells 1,
            // empty and 2 become '1,','2, with the last comma kept.
            const QTableWidgetItem* cell = StringGrid1->item(r, c);
            line += "'" + (cell ? ui::fromQ(cell->text()) : AnsiString()) + ",";
        }
        lines.Add(line);
    }
    AnsiString error;
    if (!ReplaceFileData(kMatrOutFile, lines.Text().str(), error))
        Err("Save", WithWriteReason(AnsiString("Can't write file ") + kMatrOutFile, error));
}
