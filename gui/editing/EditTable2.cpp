/*
 * Edits a table of values through three stages: the text in m_text, the model m_table and the grid
 * on screen. FormShow fills the model from the block's X and Y rows and the text, and TableToGrid
 * displays it. From then on the grid leads: DrawPWL, saving, loading and OK first pull its cells
 * back with GridToTable. m_updating marks the time when the grid is being written, during which it
 * must not be read back.
 */
#include "EditTable2.h"

#include "Cmp.h"
#include "Controls.h"
#include "EditorParts.h"
#include "Guard.h"
#include "Modal.h"
#include "PaintBox.h"
#include "Param.h"
#include "QtText.h"
#include "TStringList.h"
#include "Utils.h"
#include "globals.h"
#include "xml.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QMenu>
#include <QPushButton>
#include <QShowEvent>
#include <QSplitter>
#include <QStyle>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

TEditTable2Form* EditTable2Form = nullptr;

namespace {

// The block's row of that name, empty when it has none.
AnsiString BlockText(CCmp* cmp, const char* name)
{
    // No block and a block without that row both give empty text, so FormShow needs no checks of
    // its own.
    CParam* p = cmp ? cmp->GetParameter(name) : nullptr;
    return p ? p->GetParamText(false) : AnsiString();
}

}  // namespace

TEditTable2Form::TEditTable2Form(QWidget* parent)
    : ui::TForm(parent, QStringLiteral("EditTable2Form"), QStringLiteral("Edit")),
      OpenFileDialog(this),
      SavePWLDialog(this)
{
    HelpContext = 1;
    OpenPWLBtn = ui::NewToolButton(this, "OpenPWLBtn", QStyle::SP_DialogOpenButton, "Open data");
    SavePWLBtn = ui::NewToolButton(this, "SavePWLBtn", QStyle::SP_DialogSaveButton, "Save data");
    UpdateBtn = ui::NewToolButton(this, "UpdateBtn", QStyle::SP_BrowserReload, "Refresh");
    LTXBtn = ui::NewToolButton(this, "LTXBtn", QStyle::SP_ArrowRight, "Table X view");
    LTYBtn = ui::NewToolButton(this, "LTYBtn", QStyle::SP_ArrowUp, "Table Y view");
    auto* views = new QButtonGroup(this);
    // Exactly one of the two view buttons is down at a time, which lets PlotOptions look at LTXBtn
    // alone.
    views->setExclusive(true);
    for (QToolButton* b : {LTXBtn, LTYBtn}) {
        b->setCheckable(true);
        views->addButton(b);
    }
    LTXBtn->setChecked(true);

    Splitter1 = new QSplitter(Qt::Vertical, this);
    Splitter1->setObjectName(QStringLiteral("Splitter1"));
    Splitter1->setChildrenCollapsible(false);
    PaintBox = new ui::TPaintBox(Splitter1);
    PaintBox->setObjectName(QStringLiteral("PaintBox"));
    PaintBox->setMinimumHeight(30);
    // Paint and resize both draw directly. DrawPWL itself turns down calls that come while the
    // grid is being filled.
    PaintBox->OnPaint = [this] { DrawPWL(); };
    PaintBox->OnResize = [this] { DrawPWL(); };
    PWLPopupMenu = NewPlotImageMenu(this, PaintBox, "PWLPopupMenu", [this](int tag) { SavePWLStringImage(tag); });

    auto* lower = new QWidget(Splitter1);
    lower->setObjectName(QStringLiteral("LowerPanel"));
    lower->setMinimumHeight(170);
    PWLPageControl = new QTabWidget(lower);
    PWLPageControl->setObjectName(QStringLiteral("PWLPageControl"));
    PWLPageControl->setTabPosition(QTabWidget::South);
    LookupTabSheet = new QWidget;
    LookupTabSheet->setObjectName(QStringLiteral("LookupTabSheet"));
    TableStringGrid = new QTableWidget(1, 1, LookupTabSheet);
    TableStringGrid->setObjectName(QStringLiteral("TableStringGrid"));
    TableStringGrid->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    TableStringGrid->verticalHeader()->setDefaultSectionSize(16);
    TableStringGrid->verticalHeader()->setMinimumSectionSize(16);
    TableStringGrid->horizontalHeader()->setDefaultSectionSize(80);
    TableStringGrid->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    TableStringGrid->horizontalHeader()->setHighlightSections(false);
    TableStringGrid->verticalHeader()->setHighlightSections(false);
    TableStringGrid->setSelectionMode(QAbstractItemView::SingleSelection);
    auto* lookup = new QVBoxLayout(LookupTabSheet);
    lookup->setContentsMargins(0, 0, 0, 0);
    lookup->addWidget(TableStringGrid);
    ToolsTabSheet = new QWidget;
    ToolsTabSheet->setObjectName(QStringLiteral("ToolsTabSheet"));
    DataPointsCheckBox = ui::NewNamed<QCheckBox>(ToolsTabSheet, "DataPointsCheckBox", "Show data points");
    GridlinesCheckBox = ui::NewNamed<QCheckBox>(ToolsTabSheet, "GridlinesCheckBox", "Show gridlines");
    NumbersCheckBox = ui::NewNamed<QCheckBox>(ToolsTabSheet, "NumbersCheckBox", "Show numbers");
    auto* tools = new QVBoxLayout(ToolsTabSheet);
    for (QCheckBox* c : {DataPointsCheckBox, GridlinesCheckBox, NumbersCheckBox}) {
        c->setChecked(true);
        tools->addWidget(c);
        // The clicked signal does not fire for setChecked, so ticking the boxes from code causes
        // no redraw.
        ui::Connect(c, &QCheckBox::clicked, this, [this] { UpdateBtnClick(); });
    }
    tools->addStretch();
    PWLPageControl->addTab(LookupTabSheet, style()->standardIcon(QStyle::SP_FileDialogDetailedView), QString());
    PWLPageControl->addTab(ToolsTabSheet, style()->standardIcon(QStyle::SP_FileDialogContentsView), QString());

    // OK has no modal result of its own: OkBtnClick sets it once the text has been built.
    OkBtn = NewButton(QStringLiteral("OkBtn"), QStringLiteral("OK"), ui::mrNone);
    CancelBtn = NewButton(QStringLiteral("CancelBtn"), QStringLiteral("Cancel"), ui::mrCancel);
    // Enter ends a cell's editing, not the dialog.
    for (QPushButton* b : {OkBtn, CancelBtn})
        b->setAutoDefault(false);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(OkBtn);
    buttons->addWidget(CancelBtn);
    auto* lowerLayout = new QVBoxLayout(lower);
    lowerLayout->setContentsMargins(0, 0, 0, 0);
    lowerLayout->addWidget(PWLPageControl, 1);
    lowerLayout->addLayout(buttons);
    // The order of adding gives the indexes used below: the plot is 0 and the lower panel is 1.
    Splitter1->addWidget(PaintBox);
    Splitter1->addWidget(lower);
    // The plot takes what the lower panel does not need.
    Splitter1->setStretchFactor(0, 1);
    Splitter1->setStretchFactor(1, 0);
    // The sizes act as weights, not pixels. In a splitter 300 high the lower share would be about
    // 44, so the panel's minimum height of 170 decides and the plot gets the rest.
    Splitter1->setSizes({1000, 170});

    auto* bar = new QHBoxLayout;
    bar->setSpacing(2);
    for (QToolButton* b : {OpenPWLBtn, SavePWLBtn, UpdateBtn, LTXBtn, LTYBtn})
        bar->addWidget(b);
    bar->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 2, 6, 6);
    layout->addLayout(bar);
    layout->addWidget(Splitter1, 1);

    OpenFileDialog.Title = "Open data";
    OpenFileDialog.DefaultExt = "txt";
    OpenFileDialog.Options = ui::ofPathMustExist | ui::ofFileMustExist | ui::ofHideReadOnly;
    SavePWLDialog.Title = "Save data";
    SavePWLDialog.DefaultExt = "txt";
    SavePWLDialog.Filter = "Text (*.txt)|*.txt|CSV (*.csv)|*.csv|All files (*.*)|*.*";
    SavePWLDialog.Options = ui::ofOverwritePrompt | ui::ofHideReadOnly;

    ui::OnClick(OpenPWLBtn, [this] { OpenPWLBtnClick(); });
    ui::OnClick(SavePWLBtn, [this] { SavePWLBtnClick(); });
    // The refresh button and both view buttons need only a redraw, since the view is read from the
    // buttons at that moment.
    for (QToolButton* b : {UpdateBtn, LTXBtn, LTYBtn})
        ui::OnClick(b, [this] { UpdateBtnClick(); });
    ui::OnClick(OkBtn, [this] { OkBtnClick(); });
    ui::Connect(TableStringGrid, &QTableWidget::currentCellChanged, this,
                [this](int row, int column, int, int) { TableStringGridSelectCell(row, column); });
    // Also fires when code sets an item, hence the test: only edits made outside TableToGrid
    // redraw the plot.
    ui::Connect(TableStringGrid, &QTableWidget::cellChanged, this, [this] {
        if (!m_updating)
            DrawPWL();
    });

    resize(374, 336);
    CentreOnScreen();
}

void TEditTable2Form::showEvent(QShowEvent* event)
{
    ui::TForm::showEvent(event);
    // Only a show made by the program loads the data. One sent by the window system, such as a
    // restore, would otherwise replace the user's edits with m_text.
    if (!event->spontaneous())
        ui::Guard([this] { FormShow(); });
}

void TEditTable2Form::FormShow()
{
    PWLPageControl->setCurrentWidget(LookupTabSheet);
    m_selCol = 0;
    // The breakpoints are read from the block at each showing, so changes made to it in between
    // are picked up.
    m_xText = BlockText(m_cmp, "X");
    m_yText = BlockText(m_cmp, "Y");
    m_table.Fill(m_xText, m_yText, m_text);
    TableToGrid();
    DrawPWL();
}

void TEditTable2Form::TableToGrid()
{
    const bool was = m_updating;
    // Each setItem below signals a changed cell. Without this flag the first one would reach
    // DrawPWL, whose GridToTable would read the cells not yet filled as empty and blank them in
    // the model.
    m_updating = true;
    QTableWidget* g = TableStringGrid;
    // Removes the items and the header labels but keeps the dimensions, which are set next. The
    // labels follow the counts because they apply only to columns and rows that exist.
    g->clear();
    g->setColumnCount(m_table.Columns());
    g->setRowCount(m_table.Rows());
    QStringList xs, ys;
    for (int c = 0; c < m_table.Columns(); ++c)
        xs << ui::toQ(AnsiString(m_table.X(c)));
    for (int r = 0; r < m_table.Rows(); ++r)
        ys << ui::toQ(AnsiString(m_table.Y(r)));
    g->setHorizontalHeaderLabels(xs);
    g->setVerticalHeaderLabels(ys);
    // The grid addresses a cell by row and then column, the model by column and then row;
    // GridToTable swaps them in the same way.
    for (int r = 0; r < m_table.Rows(); ++r)
        for (int c = 0; c < m_table.Columns(); ++c)
            g->setItem(r, c, new QTableWidgetItem(ui::toQ(AnsiString(m_table.Cell(c, r)))));
    m_updating = was;
}

// Walks the model's dimensions, not the grid's, so it relies on TableToGrid having run since the
// model last changed shape. A cell without an item is stored as empty text.
void TEditTable2Form::GridToTable()
{
    for (int r = 0; r < m_table.Rows(); ++r)
        for (int c = 0; c < m_table.Columns(); ++c) {
            const QTableWidgetItem* item = TableStringGrid->item(r, c);
            m_table.SetCell(c, r, item ? ui::fromQ(item->text()).str() : std::string());
        }
}

void TEditTable2Form::TableStringGridSelectCell(int row, int column)
{
    // Row or column is -1 when the grid has no current cell; the last selection is kept then, as
    // it is during a refill.
    if (m_updating || row < 0 || column < 0)
        return;
    m_selCol = column;
    m_selRow = row;
    // The selected column and row are passed to the plot, so moving the cursor needs a redraw.
    DrawPWL();
}

void TEditTable2Form::OpenPWLBtnClick()
{
    OpenFileDialog.Filter =
        "All text files (*.csv,*.txt)|*.csv;*.txt|CSV (*.csv)|*.csv|Text (*.txt)|*.txt|All files (*.*)|*.*";
    if (!OpenFileDialog.Execute())
        return;
    TStringList list;
    if (!LoadFromFile(&list, OpenFileDialog.FileName.c_str())) {
        // A file that cannot be read is reported, and the table stays as it was.
        Err("Open data", "Error: " + m_global_errstr);
        return;
    }
    std::vector<std::string> lines;
    for (int i = 0; i < list.Count(); ++i)
        lines.push_back(list.Strings[i].str());
    // The order matters: typed cells go into the model, the file's lines are applied to it, and
    // only then is the grid rewritten. Running GridToTable after LoadLines would put the old cells
    // back over the loaded ones.
    CommitTypedCell(TableStringGrid);
    GridToTable();
    m_table.LoadLines(lines);
    TableToGrid();
    DrawPWL();
}

void TEditTable2Form::SavePWLBtnClick()
{
    if (!SavePWLDialog.Execute())
        return;
    // An open cell editor keeps its text to itself until committed, so without this step the file
    // would miss the cell being typed.
    CommitTypedCell(TableStringGrid);
    GridToTable();
    std::string bytes;
    // Each line, the last one included, ends in CR LF: two lines "a" and "b" make six bytes.
    for (const std::string& line : m_table.SaveLines())
        bytes += line + "\r\n";
    // Written beside the old file and renamed over it: a failed write
    // leaves the old file whole.
    AnsiString error;
    if (!ReplaceFileData(SavePWLDialog.FileName, bytes, error))
        Err("Save data", "Error: " + error);
}

void TEditTable2Form::UpdateBtnClick()
{
    DrawPWL();
}

// Commit, read the grid, build the text, then set the result: each step needs the one before it,
// and the caller reads m_text as soon as the form closes with OK.
void TEditTable2Form::OkBtnClick()
{
    CommitTypedCell(TableStringGrid);
    GridToTable();
    m_text = m_table.Text();
    SetModalResult(ui::mrOk);
}

table2::SPlotOptions TEditTable2Form::PlotOptions() const
{
    table2::SPlotOptions o;
    // False stands for the Y view, as the exclusive group keeps LTYBtn down whenever LTXBtn is up.
    o.xView = LTXBtn->isChecked();
    o.dataPoints = DataPointsCheckBox->isChecked();
    o.gridlines = GridlinesCheckBox->isChecked();
    o.numbers = NumbersCheckBox->isChecked();
    o.selCol = m_selCol;
    o.selRow = m_selRow;
    return o;
}

// Reads the whole grid before each drawing, so the plot follows the cells without any record of
// which one changed.
void TEditTable2Form::DrawPWL()
{
    if (m_updating || PaintBox->width() <= 0 || PaintBox->height() <= 0)
        return;
    GridToTable();
    ui::TPaintBox::Drawing d(*PaintBox);
    // The white fill covers the previous picture before the new one is drawn over it.
    d.Canvas().brush = {0xFFFFFF, ui::TBrushStyle::Solid};
    d.Canvas().FillRect({0, 0, PaintBox->width(), PaintBox->height()});
    table2::DrawTable2Plot(&d.Canvas(), PaintBox->width(), PaintBox->height(), m_table, PlotOptions());
}

void TEditTable2Form::SavePWLStringImage(int kind)
{
    // The image is drawn from the model, so the grid is read first. The view, check boxes and
    // selection are those in force on screen.
    GridToTable();
    SavePlotImage(kind, PaintBox, [this](ui::TCanvas& canvas, int w, int h) {
        table2::DrawTable2Plot(&canvas, w, h, m_table, PlotOptions());
    });
}
