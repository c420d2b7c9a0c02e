/*
 * Edits the roots of a rational function as two lists, held in m_zeros and m_poles. Showing the
 * form parses m_text into the lists, UpdateList writes a list into its table, AcceptList reads the
 * table back, and DrawRoots plots the lists rather than the cells. Typed text therefore reaches
 * the plot and the result only after AcceptList has taken it, and OK turns the lists back into
 * m_text. The bool poles picks the table, list and actions a method works on. m_showing and
 * m_updating mute selection changes that the code itself causes.
 */
#include "EditRoots.h"

#include "Action.h"
#include "Controls.h"
#include "EditorParts.h"
#include "Guard.h"
#include "Modal.h"
#include "PaintBox.h"
#include "QtText.h"
#include "Utils.h"

#include <QEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QPushButton>
#include <QShowEvent>
#include <QStyle>
#include <QTableWidget>
#include <QToolBar>
#include <QVBoxLayout>

TEditRootsForm* EditRootsForm = nullptr;

namespace {

// Height in pixels of a table row. The header gets two more, so a table with five rows is 20 + 5 *
// 18 = 110 pixels high plus its frame.
constexpr int kRowHeight = 18;

ui::TAction* NewAction(QObject* owner, const char* name, const char* hint, const QIcon& icon)
{
    auto* a = new ui::TAction(owner, QString::fromLatin1(name), QString::fromLatin1(hint));
    a->setToolTip(QString::fromLatin1(hint));
    a->setIcon(icon);
    return a;
}

// QTableWidget returns null for a cell that was given no item; such a cell reads as empty text.
QString CellText(const QTableWidget* grid, int row, int column)
{
    const QTableWidgetItem* item = grid->item(row, column);
    return item ? item->text() : QString();
}

}  // namespace

TEditRootsForm::TEditRootsForm(QWidget* parent) : ui::TForm(parent, QStringLiteral("EditRootsForm"), QString())
{
    HelpContext = 1;
    ZeroStringGrid = NewGrid("ZeroStringGrid");
    PoleStringGrid = NewGrid("PoleStringGrid");

    const QStyle* s = style();
    ZeroMinus = NewAction(this, "ZeroMinus", "Remove zero", s->standardIcon(QStyle::SP_DialogDiscardButton));
    ZeroDelete = NewAction(this, "ZeroDelete", "Delete all zeroes", s->standardIcon(QStyle::SP_TrashIcon));
    ZeroUpdate = NewAction(this, "ZeroUpdate", "Update zeroes", s->standardIcon(QStyle::SP_BrowserReload));
    PoleMinus = NewAction(this, "PoleMinus", "Remove pole", s->standardIcon(QStyle::SP_DialogDiscardButton));
    PoleDelete = NewAction(this, "PoleDelete", "Delete all poles", s->standardIcon(QStyle::SP_TrashIcon));
    PoleUpdate = NewAction(this, "PoleUpdate", "Update poles", s->standardIcon(QStyle::SP_BrowserReload));
    // Roots files are not supported: the buttons stay, always disabled.
    OpenRoots = NewAction(this, "OpenRoots", "Open roots", s->standardIcon(QStyle::SP_DialogOpenButton));
    SaveRoots = NewAction(this, "SaveRoots", "Save roots", s->standardIcon(QStyle::SP_DialogSaveButton));
    for (ui::TAction* a : {OpenRoots, SaveRoots})
        a->OnUpdate = [](ui::TAction* self) { self->SetEnabled(false); };
    // One pass wires each list. The handlers capture poles by value because they run long after
    // the loop variable is gone.
    for (const bool poles : {false, true}) {
        ui::TAction* minus = poles ? PoleMinus : ZeroMinus;
        ui::TAction* del = poles ? PoleDelete : ZeroDelete;
        ui::TAction* update = poles ? PoleUpdate : ZeroUpdate;
        minus->OnUpdate = [this, poles](ui::TAction* self) {
            const editroots::CRootList& l = List(poles);
            // The selection must point at an existing root: with count 2, sel 0 and 1 enable the
            // action, while -1 and 2 disable it.
            self->SetEnabled(l.count > 0 && l.sel >= 0 && l.sel < l.count);
        };
        minus->OnExecute = [this, poles](ui::TAction*) { MinusExecute(poles); };
        del->OnUpdate = [this, poles](ui::TAction* self) { self->SetEnabled(List(poles).count > 0); };
        del->OnExecute = [this, poles](ui::TAction*) { DeleteExecute(poles); };
        // The update button takes the same path as Enter in a table: accept, rewrite, redraw.
        update->OnExecute = [this, poles](ui::TAction*) { GridKeyEnter(poles); };
    }
    // The bars are filled from the action members, so they are made after the actions. OpenRoots
    // and SaveRoots are shared by the two bars.
    ZeroToolBar = NewListBar("ZeroToolBar", false);
    PoleToolBar = NewListBar("PoleToolBar", true);

    PaintBox = new ui::TPaintBox(this);
    PaintBox->setObjectName(QStringLiteral("PaintBox"));
    PaintBox->setMinimumSize(120, 100);
    PaintBox->SetColor(RGB(238, 238, 238));
    PaintBox->OnPaint = [this] { DrawRoots(); };
    // Resizes go through UpdateGraphs, which stays quiet while FormShow is filling the form.
    PaintBox->OnResize = [this] { UpdateGraphs(); };
    RootsPopupMenu = NewPlotImageMenu(this, PaintBox, "RootsPopupMenu", [this](int tag) { SaveRootsImage(tag); });

    auto* lists = new QHBoxLayout;
    for (const bool poles : {false, true}) {
        auto* box = new QGroupBox(poles ? QStringLiteral("Poles") : QStringLiteral("Zeroes"), this);
        box->setObjectName(poles ? QStringLiteral("PoleGroupBox") : QStringLiteral("ZeroGroupBox"));
        auto* l = new QVBoxLayout(box);
        l->setContentsMargins(4, 2, 4, 4);
        l->setSpacing(2);
        l->addWidget(poles ? PoleToolBar : ZeroToolBar);
        l->addWidget(Grid(poles));
        lists->addWidget(box);
    }
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->addLayout(lists);
    layout->addWidget(PaintBox, 1);
    // OK builds the text before it closes; Enter belongs to the tables.
    OkBtn = NewButton(QStringLiteral("OkBtn"), QStringLiteral("OK"), ui::mrNone);
    CancelBtn = NewButton(QStringLiteral("CancelBtn"), QStringLiteral("Cancel"), ui::mrCancel);
    for (QPushButton* b : {OkBtn, CancelBtn})
        b->setAutoDefault(false);
    ui::OnClick(OkBtn, [this] { OkBtnClick(); });
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(OkBtn);
    buttons->addWidget(CancelBtn);
    layout->addLayout(buttons);

    resize(420, 400);
    CentreOnScreen();
}

QTableWidget* TEditRootsForm::NewGrid(const char* name)
{
    auto* grid = new QTableWidget(2, 3, this);
    grid->setObjectName(QString::fromLatin1(name));
    grid->setHorizontalHeaderLabels({QString(), QStringLiteral("Re"), QStringLiteral("Im")});
    grid->verticalHeader()->hide();
    grid->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    grid->verticalHeader()->setDefaultSectionSize(kRowHeight);
    grid->horizontalHeader()->setFixedHeight(kRowHeight + 2);
    grid->horizontalHeader()->setHighlightSections(false);
    grid->setColumnWidth(0, 28);
    grid->horizontalHeader()->setStretchLastSection(true);
    grid->setColumnWidth(1, 80);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    grid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The header and five rows.
    grid->setFixedHeight(kRowHeight + 2 + editroots::kMaxRoots * kRowHeight + 2 * grid->frameWidth());
    grid->setMinimumWidth(150);
    // The form watches the table's key presses in eventFilter, where Enter accepts the table.
    grid->installEventFilter(this);
    // The grid member is assigned only after this method returns, so the list is told from the
    // object name. The text must match the name passed by the constructor exactly.
    const bool poles = std::string(name) == "PoleStringGrid";
    // Only the new row matters, as the columns of one row describe the same root.
    ui::Connect(grid, &QTableWidget::currentCellChanged, this,
                [this, poles](int row, int, int, int) { GridSelectCell(poles, row); });
    return grid;
}

QToolBar* TEditRootsForm::NewListBar(const char* name, bool poles)
{
    QToolBar* bar = ui::NewToolBar(this, name, Qt::Horizontal, true);
    bar->addAction(OpenRoots);
    bar->addAction(SaveRoots);
    bar->addSeparator();
    bar->addAction(poles ? PoleMinus : ZeroMinus);
    bar->addAction(poles ? PoleDelete : ZeroDelete);
    bar->addAction(poles ? PoleUpdate : ZeroUpdate);
    return bar;
}

void TEditRootsForm::showEvent(QShowEvent* event)
{
    ui::TForm::showEvent(event);
    // A spontaneous show comes from the window system, for example when the window is restored.
    // Running FormShow then would parse m_text again and drop the edits made so far.
    if (!event->spontaneous())
        ui::Guard([this] { FormShow(); });
}

bool TEditRootsForm::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress && (watched == ZeroStringGrid || watched == PoleStringGrid)) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            const bool poles = watched == PoleStringGrid;
            // An open cell editor commits its text from the event loop
            // first: read the table after it.
            QMetaObject::invokeMethod(
                this, [this, poles] { ui::Guard([this, poles] { GridKeyEnter(poles); }); }, Qt::QueuedConnection);
            // The key is consumed here, so neither the table nor the dialog acts on it a second
            // time.
            return true;
        }
    }
    return ui::TForm::eventFilter(watched, event);
}

void TEditRootsForm::FormShow()
{
    // While this is set, the setCurrentCell calls below do not change a list's sel, and a resize
    // does not draw half-prepared data.
    m_showing = true;
    m_zeros.Clear();
    m_poles.Clear();
    std::string error;
    const bool ok = editroots::ParseRoots(m_text, m_zeros, m_poles, error);
    UpdateList(false);
    UpdateList(true);
    // Typing starts in a Re cell, not in the marks' column.
    ZeroStringGrid->setCurrentCell(0, 1);
    PoleStringGrid->setCurrentCell(0, 1);
    ZeroStringGrid->setFocus();
    m_showing = false;
    // Draws once, after the flag is cleared, in place of the resize draws skipped meanwhile.
    DrawRoots();
    if (!ok)
        Err("", AnsiString(error));
}

// Rewrites the whole table from its list, so cell text that was not accepted first is lost. The
// marks come last, through UpdateIndex, because they need the new rows.
void TEditRootsForm::UpdateList(bool poles)
{
    QTableWidget* grid = Grid(poles);
    const std::vector<editroots::SRow> rows = editroots::ListRows(List(poles));
    // The old value is put back at the end instead of false, so a call made inside another update
    // does not end the outer one early.
    const bool was = m_updating;
    m_updating = true;
    grid->setRowCount(static_cast<int>(rows.size()));
    for (int r = 0; r < grid->rowCount(); ++r) {
        auto* mark = new QTableWidgetItem;
        // Enabled but neither selectable nor editable: the mark column only displays the
        // selection.
        mark->setFlags(Qt::ItemIsEnabled);
        mark->setBackground(grid->palette().button());
        // The table owns the items it is given and deletes the ones they replace.
        grid->setItem(r, 0, mark);
        grid->setItem(r, 1, new QTableWidgetItem(ui::toQ(AnsiString(rows[static_cast<size_t>(r)].re))));
        grid->setItem(r, 2, new QTableWidgetItem(ui::toQ(AnsiString(rows[static_cast<size_t>(r)].im))));
    }
    m_updating = was;
    UpdateIndex(poles);
}

// Puts the arrow on the row equal to sel and blanks the others; with a sel outside the table no
// row is marked.
void TEditRootsForm::UpdateIndex(bool poles)
{
    QTableWidget* grid = Grid(poles);
    const int sel = List(poles).sel;
    for (int r = 0; r < grid->rowCount(); ++r)
        if (QTableWidgetItem* mark = grid->item(r, 0))
            mark->setText(r == sel ? QStringLiteral("-->") : QString());
}

// Reads the Re and Im columns of every row and offers them to the model as one set. Returns false
// after reporting the error when the model refuses them.
bool TEditRootsForm::AcceptList(bool poles)
{
    QTableWidget* grid = Grid(poles);
    // Text in an open cell editor is not in the table item yet, so it is committed before the
    // cells are read.
    CommitTypedCell(grid);
    std::vector<editroots::SRow> rows;
    for (int r = 0; r < grid->rowCount(); ++r)
        rows.push_back({ui::fromQ(CellText(grid, r, 1)).str(), ui::fromQ(CellText(grid, r, 2)).str()});
    std::string error;
    if (editroots::AcceptList(List(poles), rows, error))
        return true;
    Err("", AnsiString(error));
    return false;
}

// The table is rewritten whether or not the list was accepted: a refused entry gives way to the
// list's roots, and an accepted one shows any conjugate that was added. UpdateList must follow
// AcceptList, or it would wipe the typed text before it was read.
void TEditRootsForm::GridKeyEnter(bool poles)
{
    AcceptList(poles);
    UpdateList(poles);
    DrawRoots();
}

void TEditRootsForm::GridSelectCell(bool poles, int row)
{
    if (m_updating || m_showing)
        return;
    editroots::CRootList& list = List(poles);
    // A row past the last root keeps the old selection: with two roots, moving to row 2 leaves sel
    // as it was.
    if (row < 0 || row >= list.count)
        return;
    list.sel = row;
    UpdateIndex(poles);
}

// Removes from the list, not from the table, and then rewrites the table from what is left. When
// nothing was removed, the table and its typed text stay untouched.
void TEditRootsForm::MinusExecute(bool poles)
{
    if (!editroots::RemoveSelected(List(poles)))
        return;
    UpdateList(poles);
    DrawRoots();
}

void TEditRootsForm::DeleteExecute(bool poles)
{
    List(poles).Clear();
    UpdateList(poles);
    DrawRoots();
}

void TEditRootsForm::OkBtnClick()
{
    // A refused table keeps its previous roots, and those are written.
    for (const bool poles : {true, false}) {
        AcceptList(poles);
        UpdateList(poles);
    }
    DrawRoots();
    // The text is built from the lists, so both tables must have been through AcceptList by now.
    // The modal result comes last, when m_text is ready for the caller.
    m_text = editroots::RootsText(m_zeros, m_poles);
    SetModalResult(ui::mrOk);
}

void TEditRootsForm::DrawRoots()
{
    // There is nothing to draw on before the box has been given a size.
    if (PaintBox->width() <= 0 || PaintBox->height() <= 0)
        return;
    ui::TPaintBox::Drawing d(*PaintBox);
    editroots::DrawRootsPlot(&d.Canvas(), PaintBox->width(), PaintBox->height(), m_zeros, m_poles);
}

void TEditRootsForm::UpdateGraphs()
{
    if (!m_showing)
        DrawRoots();
}

// Draws the plot anew from the lists at the size SavePlotImage asks for, rather than copying the
// pixels on screen.
void TEditRootsForm::SaveRootsImage(int kind)
{
    SavePlotImage(kind, PaintBox, [this](ui::TCanvas& canvas, int w, int h) {
        editroots::DrawRootsPlot(&canvas, w, h, m_zeros, m_poles);
    });
}
