/*
 * Edits a piecewise-linear characteristic in a modal dialog: each showing parses m_text into the
 * rows of m_table, displays them in a grid and plots them, and OK turns the rows back into text.
 * The grid is only a working copy, so typed cells must be committed and read back before anything
 * uses the rows. Nearly all edits therefore take one path through Command: close the cell editor,
 * read the grid, change the table, then run UpdateAllPWL, which checks the rows, rewrites the grid
 * and redraws the plot. Display options that leave the rows alone only redraw. Nothing reaches the
 * caller's fields until OK has passed both the table's check and the engine's.
 */
#include "EditPWL.h"

#include "Controls.h"
#include "Doc.h"
#include "Guard.h"
#include "GuiDoc.h"
#include "Modal.h"
#include "PWL.h"
#include "PaintBox.h"
#include "QPainterCanvas.h"
#include "QtColor.h"
#include "QtText.h"
#include "SaveImage.h"
#include "Utils.h"
#include "globals.h"

#include <QAbstractItemDelegate>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QShowEvent>
#include <QSplitter>
#include <QStyle>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

// Starts null; the constructor does not set it.
TEditPWLForm* EditPWLForm = nullptr;

namespace {

// SP_CustomBase stands for "no icon": only then is text shown. Buttons with an icon pass an empty
// text, as it would not be used.
QToolButton* AddTool(QToolBar* bar, const char* name, QStyle::StandardPixmap icon, const char* text,
                     const char* hint)
{
    auto* button = new QToolButton(bar);
    button->setObjectName(QString::fromLatin1(name));
    if (icon != QStyle::SP_CustomBase)
        button->setIcon(bar->style()->standardIcon(icon));
    else
        button->setText(QString::fromLatin1(text));
    button->setToolTip(QString::fromLatin1(hint));
    button->setAutoRaise(true);
    // A click leaves the focus where it is, so a cell editor stays open with its typed text until
    // Command commits it.
    button->setFocusPolicy(Qt::NoFocus);
    bar->addWidget(button);
    return button;
}

// The state is set before the constructor connects any signals, so the initial tick starts no
// update.
QCheckBox* NewCheck(QWidget* parent, const char* name, const char* text, bool checked)
{
    auto* box = ui::NewNamed<QCheckBox>(parent, name, text);
    box->setChecked(checked);
    return box;
}

QPushButton* NewPlainButton(QWidget* parent, const char* name, const char* text)
{
    auto* button = ui::NewNamed<QPushButton>(parent, name, text);
    // An auto-default button could be pressed by Enter in a dialog, while here Enter belongs to
    // the fields.
    button->setAutoDefault(false);
    return button;
}

// A caption and its field in the next two cells of a grid row.
void AddLabelled(QGridLayout* grid, int row, int col, const char* caption, QWidget* field, int span = 1)
{
    // The caption takes the field's parent, so the field must already be created on its page.
    grid->addWidget(new QLabel(QString::fromLatin1(caption), field->parentWidget()), row, col);
    // Only the field is widened. FunctionEdit, placed at column 0 with span 3, has its caption in
    // column 0 and covers columns 1 to 3, which is why its combo box sits in column 4.
    grid->addWidget(field, row, col + 1, 1, span);
}

// A word "From" with the caption "U" gives "From, U"; an empty caption leaves the word alone,
// without the comma.
QString Caption(const char* word, const AnsiString& caption)
{
    QString text = QString::fromLatin1(word);
    if (!caption.IsEmpty())
        text += QStringLiteral(", ") + ui::toQ(caption);
    return text;
}

}  // namespace

// Builds the widgets first and connects the signals last, so that filling in defaults and adding
// tabs runs no handler. No characteristic is loaded here; that is left to FormShow, which runs at
// every showing.
TEditPWLForm::TEditPWLForm(QWidget* parent)
    : ui::TForm(parent, QStringLiteral("EditPWLForm"), QStringLiteral("PWL Editor")), OpenDialog(this),
      SaveDialog(this)
{
    ToolBar = ui::NewToolBar(this, "ToolBar", Qt::Horizontal, false);
    OpenPWLBtn = AddTool(ToolBar, "OpenPWLBtn", QStyle::SP_DialogOpenButton, "", "Open PWL data");
    SavePWLBtn = AddTool(ToolBar, "SavePWLBtn", QStyle::SP_DialogSaveButton, "", "Save PWL data");
    ToolBar->addSeparator();
    PlusBtn = AddTool(ToolBar, "PlusBtn", QStyle::SP_CustomBase, "+", "Split selected row");
    MinusBtn = AddTool(ToolBar, "MinusBtn", QStyle::SP_CustomBase, "-", "Remove selected row");
    ClearBtn = AddTool(ToolBar, "ClearBtn", QStyle::SP_TrashIcon, "", "Delete all data");
    ToolBar->addSeparator();
    SymmBtn = AddTool(ToolBar, "SymmBtn", QStyle::SP_CustomBase, "Symm", "Symmetrical");
    NonSymmBtn = AddTool(ToolBar, "NonSymmBtn", QStyle::SP_CustomBase, "Non-symm", "Non-symmetrical");
    // The two buttons are checkable but not in an exclusive group. A click may untick the active
    // one for a moment; UpdateBtns then sets both from m_symmetric at the end of the command.
    SymmBtn->setCheckable(true);
    NonSymmBtn->setCheckable(true);
    ToolBar->addSeparator();
    UpdateBtn = AddTool(ToolBar, "UpdateBtn", QStyle::SP_BrowserReload, "", "Refresh");

    PaintBox = ui::NewNamed<ui::TPaintBox>(this, "PaintBox");
    PaintBox->setMinimumHeight(120);

    PWLPageControl = ui::NewNamed<QTabWidget>(this, "PWLPageControl");
    PWLPageControl->setTabPosition(QTabWidget::South);

    // Created without a parent; addTab below gives it to the tab widget, which then owns it. The
    // other pages work the same way.
    PWLStringGrid = ui::NewNamed<QTableWidget>(nullptr, "PWLStringGrid");
    PWLStringGrid->setColumnCount(4);
    PWLStringGrid->verticalHeader()->hide();
    PWLStringGrid->verticalHeader()->setDefaultSectionSize(16);
    PWLStringGrid->verticalHeader()->setMinimumSectionSize(16);
    PWLStringGrid->setSelectionMode(QAbstractItemView::SingleSelection);
    PWLStringGrid->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                                   QAbstractItemView::AnyKeyPressed);
    PWLStringGrid->setColumnWidth(0, 30);
    // Room for 12 digits with a prefix in the start and value columns.
    PWLStringGrid->setColumnWidth(1, 130);
    PWLStringGrid->setColumnWidth(2, 130);
    // The "To" column takes whatever width is left, so it gets no width of its own.
    PWLStringGrid->horizontalHeader()->setStretchLastSection(true);
    PWLStringGrid->installEventFilter(this);
    PWLPageControl->addTab(PWLStringGrid, QStringLiteral("Table"));

    auto* addPage = ui::NewNamed<QWidget>(nullptr, "AddTabSheet");
    FromEdit = ui::NewNamed<QLineEdit>(addPage, "FromEdit", "0");
    ToEdit = ui::NewNamed<QLineEdit>(addPage, "ToEdit", "1");
    StepEdit = ui::NewNamed<QLineEdit>(addPage, "StepEdit", ".1");
    AddBtn = NewPlainButton(addPage, "AddBtn", "Add points in the range");
    RemoveBtn = NewPlainButton(addPage, "RemoveBtn", "Remove points in the range");
    auto* addGrid = new QGridLayout(addPage);
    AddLabelled(addGrid, 0, 0, "From", FromEdit);
    AddLabelled(addGrid, 1, 0, "To", ToEdit);
    AddLabelled(addGrid, 2, 0, "Interval", StepEdit);
    addGrid->addWidget(AddBtn, 0, 2);
    addGrid->addWidget(RemoveBtn, 1, 2);
    addGrid->setRowStretch(3, 1);
    PWLPageControl->addTab(addPage, QStringLiteral("Add/remove"));

    auto* apprPage = ui::NewNamed<QWidget>(nullptr, "ApprTabSheet");
    FunctionEdit = ui::NewNamed<QLineEdit>(apprPage, "FunctionEdit");
    FunctionComboBox = ui::NewNamed<QComboBox>(apprPage, "FunctionComboBox");
    ApprFromEdit = ui::NewNamed<QLineEdit>(apprPage, "ApprFromEdit", "0");
    ApprToEdit = ui::NewNamed<QLineEdit>(apprPage, "ApprToEdit", "1");
    ApprIntervalsComboBox = ui::NewNamed<QComboBox>(apprPage, "ApprIntervalsComboBox");
    // Counts outside the list can be typed, so Input reads the current text and not the index.
    ApprIntervalsComboBox->setEditable(true);
    ApprIntervalsComboBox->addItems({QStringLiteral("5"), QStringLiteral("10"), QStringLiteral("20"),
                                     QStringLiteral("30"), QStringLiteral("40"), QStringLiteral("50")});
    // Index 1 preselects "10".
    ApprIntervalsComboBox->setCurrentIndex(1);
    ApprIntervalBtn = NewPlainButton(apprPage, "ApprIntervalBtn", "Approximate in the range");
    ApproximateBtn = NewPlainButton(apprPage, "ApproximateBtn", "Approximate using existing points");
    AutoCheckBox = NewCheck(apprPage, "AutoCheckBox", "Automatic update", false);
    auto* apprGrid = new QGridLayout(apprPage);
    AddLabelled(apprGrid, 0, 0, "f(x) =", FunctionEdit, 3);
    apprGrid->addWidget(FunctionComboBox, 0, 4);
    AddLabelled(apprGrid, 1, 0, "From", ApprFromEdit);
    AddLabelled(apprGrid, 1, 2, "To", ApprToEdit);
    AddLabelled(apprGrid, 2, 0, "Intervals", ApprIntervalsComboBox);
    apprGrid->addWidget(ApprIntervalBtn, 1, 4);
    apprGrid->addWidget(ApproximateBtn, 2, 4);
    apprGrid->addWidget(AutoCheckBox, 3, 4);
    apprGrid->setRowStretch(4, 1);
    PWLPageControl->addTab(apprPage, QStringLiteral("Approximate"));

    auto* setPage = ui::NewNamed<QWidget>(nullptr, "SettingsTabSheet");
    GraphsCheckBox = NewCheck(setPage, "GraphsCheckBox", "Show PWL graphs", true);
    DataPointsCheckBox = NewCheck(setPage, "DataPointsCheckBox", "Show data points", true);
    GridlinesCheckBox = NewCheck(setPage, "GridlinesCheckBox", "Show gridlines", true);
    NumbersCheckBox = NewCheck(setPage, "NumbersCheckBox", "Show numbers", true);
    FunctionCheckBox = NewCheck(setPage, "FunctionCheckBox", "Show function ", true);
    ErrorCheckBox = NewCheck(setPage, "ErrorCheckBox", "Show approximation error, multiplied by:", false);
    ErrScaleEdit = ui::NewNamed<QLineEdit>(setPage, "ErrScaleEdit", "1.0");
    auto* setGrid = new QGridLayout(setPage);
    setGrid->addWidget(GraphsCheckBox, 0, 0);
    setGrid->addWidget(DataPointsCheckBox, 1, 0);
    setGrid->addWidget(GridlinesCheckBox, 2, 0);
    setGrid->addWidget(NumbersCheckBox, 0, 1);
    setGrid->addWidget(FunctionCheckBox, 1, 1);
    setGrid->addWidget(ErrorCheckBox, 2, 1);
    setGrid->addWidget(ErrScaleEdit, 2, 2);
    setGrid->setRowStretch(3, 1);
    PWLPageControl->addTab(setPage, QStringLiteral("Settings"));

    // The filter gives Enter its meaning in these fields; without it the key would go on to the
    // dialog.
    for (QLineEdit* edit : {FromEdit, ToEdit, StepEdit, FunctionEdit, ApprFromEdit, ApprToEdit, ErrScaleEdit})
        edit->installEventFilter(this);
    ApprIntervalsComboBox->installEventFilter(this);

    PWLPopupMenu = new QMenu(this);
    PWLPopupMenu->setObjectName(QStringLiteral("PWLPopupMenu"));
    // The order must match that of the addTab calls above, since the position in this array is
    // used as the tab index.
    const char* pages[] = {"Table", "Add/remove", "Approximate", "Settings"};
    for (int tag = 0; tag < 4; ++tag) {
        QAction* a = PWLPopupMenu->addAction(QString::fromLatin1(pages[tag]));
        // Being checkable also marks an item as a page item: PaintBoxMouseDown ticks only those
        // and passes over the separator and the Image submenu.
        a->setCheckable(true);
        a->setData(tag);
        connect(a, &QAction::triggered, this, [this, tag] { PWLPageControl->setCurrentIndex(tag); });
    }
    PWLPopupMenu->addSeparator();
    QMenu* image = PWLPopupMenu->addMenu(QStringLiteral("Image"));
    image->setObjectName(QStringLiteral("ImageMenu"));
    const char* kinds[] = {"Copy to clipboard", "Save as BMP...", "Save as JPG...", "Save as PNG..."};
    for (int tag = 0; tag < 4; ++tag) {
        QAction* a = image->addAction(QString::fromLatin1(kinds[tag]));
        // The tag goes unchanged to SaveImage as the kind, from 0 for the clipboard to 3 for PNG,
        // so the order of the texts matters.
        a->setData(tag);
        connect(a, &QAction::triggered, this, [this, tag] { SavePWLImage(tag); });
    }

    auto* splitter = ui::NewNamed<QSplitter>(this, "Splitter");
    splitter->setOrientation(Qt::Vertical);
    splitter->setChildrenCollapsible(false);
    splitter->addWidget(PaintBox);
    splitter->addWidget(PWLPageControl);
    // Height is shared 3 to 2 between plot and pages: 100 extra pixels give about 60 to the plot
    // and 40 to the tabs.
    splitter->setStretchFactor(0, 3);
    splitter->setStretchFactor(1, 2);

    // OK carries no modal result of its own, because OkBtnClick must validate first and may keep
    // the dialog open.
    OkBtn = NewButton(QStringLiteral("OkBtn"), QStringLiteral("OK"), ui::mrNone);
    OkBtn->setAutoDefault(false);
    CancelBtn = NewButton(QStringLiteral("CancelBtn"), QStringLiteral("Cancel"), ui::mrCancel);
    CancelBtn->setAutoDefault(false);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(OkBtn);
    buttons->addWidget(CancelBtn);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 0, 6, 6);
    layout->setSpacing(2);
    layout->addWidget(ToolBar);
    layout->addWidget(splitter, 1);
    layout->addLayout(buttons);

    OpenDialog.Filter = "All text files (*.csv,*.txt)|*.csv;*.txt|CSV (*.csv)|*.csv|Text (*.txt)|*.txt|All files (*.*)|*.*";
    OpenDialog.Title = "Open PWL data";
    OpenDialog.DefaultExt = "txt";
    OpenDialog.Options = ui::ofFileMustExist | ui::ofPathMustExist | ui::ofHideReadOnly;
    SaveDialog.Filter = "Text (*.txt)|*.txt|CSV (*.csv)|*.csv|All files (*.*)|*.*";
    SaveDialog.Title = "Save data";
    SaveDialog.DefaultExt = "txt";
    SaveDialog.Options = ui::ofOverwritePrompt | ui::ofHideReadOnly;

    // The table shows its errors and asks its questions through these two hooks, so they are set
    // before any call that could need them.
    m_table.m_err = [](const AnsiString& caption, const AnsiString& text) { Err(caption, text); };
    m_table.m_ask = [](const AnsiString& text) { return Ask("", text); };

    ui::OnClick(OpenPWLBtn, [this] { OpenPWLBtnClick(); });
    ui::OnClick(SavePWLBtn, [this] { SavePWLBtnClick(); });
    ui::OnClick(PlusBtn, [this] { Command([this] { m_table.Split(); }); });
    ui::OnClick(MinusBtn, [this] { Command([this] { m_table.Remove(); }); });
    ui::OnClick(ClearBtn, [this] { Command([this] { m_table.Clear(); }); });
    ui::OnClick(SymmBtn, [this] { Command([this] { m_table.SetSymmetric(true); }); });
    ui::OnClick(NonSymmBtn, [this] { Command([this] { m_table.SetSymmetric(false); }); });
    // An empty command still commits the open cell, reads the grid and runs the full update, which
    // is all a refresh needs.
    ui::OnClick(UpdateBtn, [this] { Command({}); });
    ui::OnClick(AddBtn, [this] {
        Command([this] { m_table.AddPoints(ui::fromQ(FromEdit->text()), ui::fromQ(ToEdit->text()),
                                           ui::fromQ(StepEdit->text())); });
    });
    ui::OnClick(RemoveBtn, [this] {
        Command([this] { m_table.RemovePoints(ui::fromQ(FromEdit->text()), ui::fromQ(ToEdit->text())); });
    });
    ui::OnClick(ApprIntervalBtn, [this] {
        // With a blank function the click does nothing at all; even an open cell editor stays as
        // it is.
        if (!FunctionEdit->text().trimmed().isEmpty())
            Command([this] { m_table.ApproximateInRange(Input()); });
    });
    ui::OnClick(ApproximateBtn, [this] {
        if (FunctionEdit->text().trimmed().isEmpty())
            return;
        Command([this] {
            // The list is rebuilt only when the approximation succeeds; after a failure the rows
            // go into the update as they were.
            if (m_table.ApproximateFunction(Input()))
                m_table.UpdateList();
        });
    });
    ui::OnClick(OkBtn, [this] { OkBtnClick(); });
    // Switching on updates at once with the new flag. Switching off leaves the present result
    // standing until the next command.
    connect(AutoCheckBox, &QCheckBox::toggled, this, [this](bool on) {
        if (on && !m_showing)
            Command({});
    });
    // Uses clicked, which setChecked does not emit, so only the user's own click starts the
    // update.
    connect(FunctionCheckBox, &QCheckBox::clicked, this, [this] {
        if (!m_showing)
            Command({});
    });
    // FormShow refills this box and so changes its index. Without the m_showing test that would
    // run an update on the previous showing's rows, before CreateList has loaded the new text.
    connect(FunctionComboBox, &QComboBox::currentIndexChanged, this, [this] {
        if (!m_showing)
            Command({});
    });
    connect(GraphsCheckBox, &QCheckBox::toggled, this, [this](bool on) {
        // Data points need both the graphs and an integral caption, the same condition as in
        // FormShow.
        DataPointsCheckBox->setEnabled(on && !m_table.m_captions.integral.IsEmpty());
        UpdateGraphs();
    });
    // These options change only the drawing, so the cells are neither committed nor read.
    for (QCheckBox* box : {DataPointsCheckBox, GridlinesCheckBox, NumbersCheckBox, ErrorCheckBox})
        connect(box, &QCheckBox::toggled, this, [this] { UpdateGraphs(); });
    connect(PWLPageControl, &QTabWidget::currentChanged, this, [this] { UpdateBtns(); });
    connect(PWLStringGrid, &QTableWidget::currentCellChanged, this, [this](int row) {
        // The row is -1 when the grid has no current cell. The test keeps m_selRow a valid index
        // into the table's rows.
        if (row >= 0 && row < m_table.Rows()) {
            m_table.m_selRow = row;
            MarkSelection();
        }
    });
    // Enter in a cell: the full update once the editor has written the cell;
    // a new showing or an update of its own makes it void.
    m_cellDone = new QTimer(this);
    m_cellDone->setSingleShot(true);
    // A zero interval fires on the next turn of the event loop, after the delegate has finished
    // closing the editor.
    m_cellDone->setInterval(0);
    connect(m_cellDone, &QTimer::timeout, this, [this] {
        // The form may have been hidden between the start of the timer and its firing.
        if (isVisible())
            Command({});
    });
    connect(PWLStringGrid->itemDelegate(), &QAbstractItemDelegate::closeEditor, this,
            [this](QWidget*, QAbstractItemDelegate::EndEditHint hint) {
                // The delegate gives this hint when Enter ends the editing. Tab, Escape and the
                // NoHint sent by CommitEditor carry other hints, so they start no second update.
                if (hint == QAbstractItemDelegate::SubmitModelCache)
                    m_cellDone->start();
            });
    // The plot is laid out to the size of the box's image, so each new size needs a new drawing.
    PaintBox->OnResize = [this] { DrawPWL(); };
    PaintBox->OnMouseDown = [this](ui::TMouseButton button, ui::TShiftState, int x, int y) {
        if (button == ui::TMouseButton::Right)
            PaintBoxMouseDown(x, y);
    };

    setMinimumSize(410, 400);
    resize(560, 520);
}

void TEditPWLForm::showEvent(QShowEvent* event)
{
    ui::TForm::showEvent(event);
    // Spontaneous show events come from the window system, for example on restoring a minimised
    // window. Loading m_text again then would discard the edits made so far.
    if (!event->spontaneous())
        FormShow();
}

// Handles only presses of Return and the keypad's Enter in the watched widgets; every other event
// goes to the base class.
bool TEditPWLForm::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return ui::TForm::eventFilter(watched, event);
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key != Qt::Key_Return && key != Qt::Key_Enter)
        return ui::TForm::eventFilter(watched, event);
    // Enter runs the field's own command and never closes the dialog. In a
    // cell's editor it reaches the grid too; the editor's own closing then
    // runs the update once the cell is written.
    if (watched == PWLStringGrid && PWLStringGrid->indexWidget(PWLStringGrid->currentIndex()))
        return true;
    if (watched == PWLStringGrid || watched == FunctionEdit) {
        Command({});
    } else if (watched == ErrScaleEdit) {
        // Typing a factor implies that the error curve is wanted. The explicit redraw is needed
        // when the box was already ticked, as setChecked then emits nothing. Without an integral
        // caption PlotOptions keeps the curve off regardless.
        ErrorCheckBox->setChecked(true);
        DrawPWL();
    }
    // The remaining fields, such as the range limits, just swallow Enter; their values are used
    // when a button is pressed.
    return true;
}

// Starts a showing afresh from m_pwl and m_text, as the same form object can be shown repeatedly.
// The captions come first because the enabled states, the function box and the column headers
// depend on them.
void TEditPWLForm::FormShow()
{
    CentreOnScreen();
    // A cell update still pending from an earlier showing must not run on the new data.
    m_cellDone->stop();
    m_doc = m_guiDoc ? m_guiDoc->m_doc : nullptr;
    // Holds back the handlers that the settings below would trigger; it is cleared only after the
    // rows are loaded and drawn.
    m_showing = true;
    m_table.m_doc = m_doc;
    m_table.m_segments.clear();
    m_table.m_negRows.clear();
    pwl::SCaptions& c = m_table.m_captions;
    // Reset first, so that without m_pwl no captions of the previous characteristic remain.
    c = pwl::SCaptions{};
    if (m_pwl) {
        c.x = m_pwl->m_x_caption;
        c.value = m_pwl->m_value_caption;
        c.func = m_pwl->m_func_caption;
        c.integral = m_pwl->m_int_caption;
        c.inverse = m_pwl->m_inverse;
    }
    // An integral caption means there is a second function to show and approximate; without one
    // only the first choice is offered.
    const bool two = !c.integral.IsEmpty();
    DataPointsCheckBox->setEnabled(GraphsCheckBox->isChecked() && two);
    if (!two)
        DataPointsCheckBox->setChecked(false);
    ErrorCheckBox->setEnabled(two);
    FunctionEdit->setText(m_pwl ? ui::toQ(m_pwl->m_approx_text) : QString());
    FunctionComboBox->clear();
    FunctionComboBox->addItem(ui::toQ(c.func));
    if (two)
        FunctionComboBox->addItem(ui::toQ(c.integral));
    // A stored mode is limited to the choices present: mode 1 without an integral becomes 0, and
    // so does a missing m_pwl.
    FunctionComboBox->setCurrentIndex(std::clamp(m_pwl ? m_pwl->m_approx_mode : 0, 0, two ? 1 : 0));
    PWLStringGrid->setHorizontalHeaderLabels({QString(), Caption("From", c.x),
                                              c.value.IsEmpty() ? QStringLiteral("Value") : ui::toQ(c.value),
                                              Caption("To", c.x)});
    m_table.CreateList(m_text);
    WriteGrid();
    // The result is ignored here, so a text that fails the check still opens for editing.
    UpdateAllPWL();
    m_showing = false;
}

// Passes the fields as text, leaving their parsing to the table. An index of -1, meaning no
// choice, becomes mode 0.
pwl::SApprInput TEditPWLForm::Input() const
{
    pwl::SApprInput in;
    in.function = ui::fromQ(FunctionEdit->text());
    in.mode = std::max(0, FunctionComboBox->currentIndex());
    in.from = ui::fromQ(ApprFromEdit->text());
    in.to = ui::fromQ(ApprToEdit->text());
    in.intervals = ui::fromQ(ApprIntervalsComboBox->currentText());
    return in;
}

// Tests the integral caption again instead of relying on the boxes, since ErrorCheckBox can stay
// ticked while it is disabled.
pwl::SPlotOptions TEditPWLForm::PlotOptions() const
{
    pwl::SPlotOptions o;
    const bool two = !m_table.m_captions.integral.IsEmpty();
    o.graphs = GraphsCheckBox->isChecked();
    o.dataPoints = DataPointsCheckBox->isChecked() && two;
    o.gridlines = GridlinesCheckBox->isChecked();
    o.numbers = NumbersCheckBox->isChecked();
    o.function = FunctionCheckBox->isChecked() && !FunctionEdit->text().trimmed().isEmpty();
    o.error = ErrorCheckBox->isChecked() && two;
    double k = 1.0;
    // Text that is no number, or an infinite one, falls back to a factor of 1, so a half-typed
    // field cannot spoil the plot.
    if (!indig(ui::fromQ(ErrScaleEdit->text()).Trim(), k) || !std::isfinite(k))
        k = 1.0;
    o.errorScale = k;
    return o;
}

void TEditPWLForm::CommitEditor()
{
    // A cell typed without Enter: its text counts as the cell's, and the
    // editor closes so that it cannot write the old text back later.
    QWidget* editor = PWLStringGrid->indexWidget(PWLStringGrid->currentIndex());
    if (!editor)
        return;
    QAbstractItemDelegate* delegate = PWLStringGrid->itemDelegate();
    // Both signals are handled before Q_EMIT returns, so ReadGrid can follow at once. The commit
    // must precede the close, or the typed text would be lost.
    Q_EMIT delegate->commitData(editor);
    Q_EMIT delegate->closeEditor(editor, QAbstractItemDelegate::NoHint);
}

// Takes over only the value and "To" columns; the marker and "From" cannot be edited. Call
// CommitEditor first, since text in an open editor is not yet in the cell.
void TEditPWLForm::ReadGrid()
{
    // The grid and the table may differ in length, so only the rows present in both are read.
    const int n = std::min(PWLStringGrid->rowCount(), m_table.Rows());
    for (int i = 0; i < n; ++i) {
        pwl::SRow& row = m_table.m_rows[static_cast<size_t>(i)];
        if (QTableWidgetItem* v = PWLStringGrid->item(i, 2))
            row.value = ui::fromQ(v->text());
        if (QTableWidgetItem* t = PWLStringGrid->item(i, 3))
            row.to = ui::fromQ(t->text());
    }
}

void TEditPWLForm::WriteGrid()
{
    // Resizing the grid and setting the current cell would otherwise emit currentCellChanged,
    // whose handler would overwrite m_selRow in the middle of the rewrite.
    const QSignalBlocker block(PWLStringGrid);
    const int n = m_table.Rows();
    PWLStringGrid->setRowCount(n);
    for (int i = 0; i < n; ++i) {
        const pwl::SRow& row = m_table.m_rows[static_cast<size_t>(i)];
        const QString texts[] = {QString(), ui::toQ(row.from), ui::toQ(row.value), ui::toQ(row.to)};
        for (int col = 0; col < 4; ++col) {
            QTableWidgetItem* item = PWLStringGrid->item(i, col);
            // Existing items are reused; new ones are made only for cells that have none, and the
            // grid owns them.
            if (!item) {
                item = new QTableWidgetItem;
                PWLStringGrid->setItem(i, col, item);
            }
            item->setText(texts[col]);
            Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
            // The columns of the marker and the start are fixed; so is the
            // last To, which is always "inf" until typed over.
            if (col >= 2)
                flags |= Qt::ItemIsEditable;
            item->setFlags(flags);
            // The button colour shows that the first two columns are read-only.
            if (col < 2)
                item->setBackground(palette().button());
        }
    }
    // The test for rows is needed because clamp requires its lower limit not to exceed the upper,
    // and with n = 0 the upper would be -1.
    if (n > 0)
        PWLStringGrid->setCurrentCell(std::clamp(m_table.m_selRow, 0, n - 1), 2);
    MarkSelection();
}

// Rewrites the whole marker column, so the old arrow vanishes: with m_selRow 2 the third row gets
// "-->" and the others become blank.
void TEditPWLForm::MarkSelection()
{
    const QSignalBlocker block(PWLStringGrid);
    for (int i = 0; i < PWLStringGrid->rowCount(); ++i)
        if (QTableWidgetItem* item = PWLStringGrid->item(i, 0))
            item->setText(i == m_table.m_selRow ? QStringLiteral("-->") : QString());
}

void TEditPWLForm::UpdateBtns()
{
    const bool tablePage = PWLPageControl->currentIndex() == 0;
    PlusBtn->setEnabled(tablePage);
    // The last remaining row cannot be removed with this button; clearing is a separate command.
    MinusBtn->setEnabled(tablePage && m_table.Rows() > 1);
    ClearBtn->setEnabled(m_table.Rows() > 0);
    SymmBtn->setChecked(m_table.m_symmetric);
    NonSymmBtn->setChecked(!m_table.m_symmetric);
    ApprFromEdit->setEnabled(!m_table.m_symmetric);
    QPalette p = ApprFromEdit->palette();
    // Both colours come from the form's palette, not from the field's own, so switching back
    // restores the normal background.
    p.setColor(QPalette::Base, m_table.m_symmetric ? palette().color(QPalette::Button)
                                                   : palette().color(QPalette::Base));
    ApprFromEdit->setPalette(p);
    // A symmetric table fixes the start of the range at 0. The former text is not kept, so the
    // field still reads 0 after switching to non-symmetric.
    if (m_table.m_symmetric)
        ApprFromEdit->setText(QStringLiteral("0"));
}

// The table is updated first because the grid, the plot and the buttons all show its result. They
// are refreshed even after a failure; the return value lets OkBtnClick refuse to close.
bool TEditPWLForm::UpdateAllPWL()
{
    const bool ok = m_table.UpdateAll(Input(), AutoCheckBox->isChecked());
    WriteGrid();
    DrawPWL();
    UpdateBtns();
    return ok;
}

void TEditPWLForm::Command(const std::function<void()>& command)
{
    // The update below covers the one a finished cell may have queued, so that one is dropped.
    m_cellDone->stop();
    CommitEditor();
    // Must come before the command and the update: WriteGrid later overwrites every cell from the
    // rows, and typed text not read by then would be lost.
    ReadGrid();
    if (command)
        command();
    UpdateAllPWL();
}

void TEditPWLForm::UpdateGraphs()
{
    if (!m_showing)
        DrawPWL();
}

void TEditPWLForm::DrawPWL()
{
    ui::TPaintBox::Drawing d(*PaintBox);
    ui::TCanvas& canvas = d.Canvas();
    const QImage& image = PaintBox->Image();
    canvas.brush = {ui::tcolor(palette().color(QPalette::Window)), ui::TBrushStyle::Solid};
    canvas.FillRect({0, 0, image.width(), image.height()});
    pwl::DrawPlotPWL(&canvas, {0, 0, image.width(), image.height()}, m_table, PlotOptions());
}

QImage TEditPWLForm::PlotImage()
{
    const QImage& shown = PaintBox->Image();
    // A box without a size still gives an image of 1 by 1, since an image of zero size is null and
    // cannot be painted on.
    QImage image(std::max(1, shown.width()), std::max(1, shown.height()), QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        // The inner scope ends the canvas before the image is returned, so nothing is still
        // painting on it.
        ui::QPainterCanvas canvas(&image);
        pwl::DrawPlotPWL(&canvas, {0, 0, image.width(), image.height()}, m_table, PlotOptions());
    }
    return image;
}

void TEditPWLForm::SavePWLImage(int kind)
{
    SaveImage(kind, PlotImage());
}

void TEditPWLForm::PaintBoxMouseDown(int x, int y)
{
    const int page = PWLPageControl->currentIndex();
    // The ticks are set each time the menu opens, because the page can also be changed through the
    // tabs.
    for (QAction* a : PWLPopupMenu->actions())
        if (a->isCheckable())
            a->setChecked(a->data().toInt() == page);
    PWLPopupMenu->popup(PaintBox->mapToGlobal(QPoint(x, y)));
}

void TEditPWLForm::OpenPWLBtnClick()
{
    if (!OpenDialog.Execute())
        return;
    // The grid is read before the file is loaded, so old cell text cannot overwrite the loaded
    // rows.
    Command([this] { m_table.LoadFile(OpenDialog.FileName); });
}

void TEditPWLForm::SavePWLBtnClick()
{
    // Saving bypasses Command: the rows are written with the cells as typed, without a full update
    // first. The cell is committed even if the file dialog is then cancelled.
    CommitEditor();
    ReadGrid();
    if (!SaveDialog.Execute())
        return;
    m_table.SaveFile(SaveDialog.FileName);
}

void TEditPWLForm::OkBtnClick()
{
    // The cells as validated, never as typed: a refusal keeps the dialog.
    CommitEditor();
    ReadGrid();
    if (!UpdateAllPWL())
        return;
    const AnsiString text = m_table.Text();
    AnsiString error;
    // The second gate: text the table considers valid must also be accepted by the engine,
    // otherwise its error is shown and the dialog stays open.
    if (!m_table.EngineAccepts(text, error)) {
        Err("", error);
        return;
    }
    // From here nothing can refuse any more, so the caller's text, function and mode change
    // together or not at all.
    m_text = text;
    if (m_pwl) {
        m_pwl->m_approx_text = ui::fromQ(FunctionEdit->text());
        m_pwl->m_approx_mode = std::max(0, FunctionComboBox->currentIndex());
    }
    // Comes last, since it ends the modal showing and the caller then reads the fields set above.
    SetModalResult(ui::mrOk);
}
