/*
 * Shows a table of texts in a read-only grid and passes copy and export requests on to m_guiTran.
 * SetTable fills the grid, independently of showing the form. The delimiter box is a view of the
 * global AppDelimiter: FormShow loads it and a choice by the user writes it back at once, so the
 * setting stays changed however the form is closed. The grid's contents are not read back for
 * copying or exporting.
 */
#include "ViewExportTable.h"

#include "Controls.h"
#include "Guard.h"
#include "GuiTran.h"
#include "Modal.h"
#include "Preferences.h"
#include "QtText.h"

#include <QComboBox>
#include <QFont>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QTableWidget>
#include <QVBoxLayout>

TViewExportTableForm* ViewExportTableForm = nullptr;

TViewExportTableForm::TViewExportTableForm(QWidget* parent)
    : ui::TForm(parent, QStringLiteral("ViewExportTableForm"), QStringLiteral("View/Export"))
{
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint);

    // A plain string grid: no header cells of its own, the table's own
    // header rows are ordinary rows.
    ViewStringGrid = ui::NewNamed<QTableWidget>(this, "ViewStringGrid");
    ViewStringGrid->horizontalHeader()->hide();
    ViewStringGrid->verticalHeader()->hide();
    ViewStringGrid->horizontalHeader()->setDefaultSectionSize(60);
    ViewStringGrid->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    // The minimum is lowered along with the default, so that a larger minimum from the style
    // cannot hold the rows above 16 pixels. The fixed mode below keeps the user from resizing
    // rows, while columns stay adjustable.
    ViewStringGrid->verticalHeader()->setMinimumSectionSize(16);
    ViewStringGrid->verticalHeader()->setDefaultSectionSize(16);
    ViewStringGrid->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    ViewStringGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ViewStringGrid->setShowGrid(true);
    QFont font(QStringLiteral("MS Sans Serif"));
    // Sized in pixels, not points, so that the text keeps fitting the 16 pixel rows whatever the
    // screen resolution.
    font.setPixelSize(12);
    ViewStringGrid->setFont(font);

    Panel1 = ui::NewNamed<QWidget>(this, "Panel1");
    Panel1->setFixedHeight(48);
    Label1 = ui::NewNamed<QLabel>(Panel1, "Label1", "Delimiter");
    ViewDelimiterComboBox = ui::NewList(Panel1, "ViewDelimiterComboBox", {QStringLiteral("Comma"), QStringLiteral("Tab")});
    Label1->setBuddy(ViewDelimiterComboBox);
    ViewCopyBtn = NewButton(QStringLiteral("ViewCopyBtn"), QStringLiteral("Copy"), ui::mrNone);
    ViewCopyBtn->setToolTip(QStringLiteral("Export traces"));
    ViewExportBtn = NewButton(QStringLiteral("ViewExportBtn"), QStringLiteral("Export..."), ui::mrNone);
    ViewExportBtn->setToolTip(QStringLiteral("Export to file"));
    CloseBtn = NewButton(QStringLiteral("CloseBtn"), QStringLiteral("Close"), ui::mrCancel);
    for (QPushButton* button : {ViewCopyBtn, ViewExportBtn, CloseBtn}) {
        // The buttons move into the panel, whose layout places them. Without autoDefault, pressing
        // Enter elsewhere in the form does not set one of them off.
        button->setParent(Panel1);
        button->setAutoDefault(false);
    }

    auto* row = new QHBoxLayout(Panel1);
    row->addWidget(Label1);
    row->addWidget(ViewDelimiterComboBox);
    row->addStretch();
    row->addWidget(ViewCopyBtn);
    row->addWidget(ViewExportBtn);
    row->addWidget(CloseBtn);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(ViewStringGrid, 1);
    layout->addWidget(Panel1);

    // activated fires only on a choice by the user, so the setCurrentIndex in FormShow does not
    // write to AppDelimiter.
    ui::Connect(ViewDelimiterComboBox, &QComboBox::activated, this, [this] { ViewDelimiterComboBoxChange(); });
    ui::OnClick(ViewCopyBtn, [this] { ViewCopyBtnClick(); });
    ui::OnClick(ViewExportBtn, [this] { ViewExportBtnClick(); });

    setMinimumSize(424, 291);
    resize(424, 291);
}

void TViewExportTableForm::SetTable(int cols, int rows, const std::vector<AnsiString>& texts)
{
    // clear() deletes the old items but keeps the dimensions, which is why both counts are set
    // afterwards.
    ViewStringGrid->clear();
    ViewStringGrid->setColumnCount(cols);
    ViewStringGrid->setRowCount(rows);
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c) {
            // The texts run row by row: with 3 columns, row 2 and column 1 give index 7. The
            // operands are widened before the multiplication so that a large table cannot overflow
            // int.
            const size_t i = static_cast<size_t>(r) * static_cast<size_t>(cols) + static_cast<size_t>(c);
            // Too few texts leave the remaining cells blank; surplus ones are ignored.
            const QString text = i < texts.size() ? ui::toQ(texts[i]) : QString();
            // The grid takes ownership of each item.
            ViewStringGrid->setItem(r, c, new QTableWidgetItem(text));
        }
}

void TViewExportTableForm::showEvent(QShowEvent* event)
{
    // Skips show events sent by the window system, such as a restore, so the box is loaded only
    // when the program shows the form.
    if (!event->spontaneous())
        ui::Guard([this] { FormShow(); });
    ui::TForm::showEvent(event);
}

void TViewExportTableForm::FormShow()
{
    // 0 selects Comma and any other value selects Tab. The setting itself is not altered by this.
    ViewDelimiterComboBox->setCurrentIndex(AppDelimiter == 0 ? 0 : 1);
}

void TViewExportTableForm::ViewDelimiterComboBoxChange()
{
    // Stores 0 or 1 and nothing else.
    AppDelimiter = ViewDelimiterComboBox->currentIndex() == 0 ? 0 : 1;
}

void TViewExportTableForm::ViewCopyBtnClick()
{
    // The request goes out before the modal result is set. Without a bound m_guiTran nothing is
    // copied, yet the form still closes with mrOk.
    if (m_guiTran)
        m_guiTran->TableCopy();
    SetModalResult(ui::mrOk);
}

void TViewExportTableForm::ViewExportBtnClick()
{
    // Follows the same order as the copy button: first the export, then the result that closes the
    // form.
    if (m_guiTran)
        m_guiTran->TableExport();
    SetModalResult(ui::mrOk);
}
