/*
 * Edits numeric data as text lines in a memo or as cells in a table, with a plot above. FormShow
 * turns m_text into lines, and OkBtnClick turns the lines back into m_text; the cancel paths leave
 * m_text alone. The memo is the working copy that plotting, saving and the generators read, while
 * m_listCurrent is false as long as the table holds the newer data. Handlers that need current
 * lines therefore call TakeTable first, and RefreshTable afterwards if they changed them.
 * m_updating silences the check box handlers while code sets the boxes. m_kind selects the store,
 * the row layout and the plot style.
 */
#include "EditListStrings.h"

#include "ColorList.h"
#include "Controls.h"
#include "Data.h"
#include "DataStrings.h"
#include "Doc.h"
#include "Drawing.h"
#include "GraphDraw.h"
#include "Guard.h"
#include "ListLines.h"
#include "OpenLines.h"
#include "MessageBox.h"
#include "Modal.h"
#include "PaintBox.h"
#include "Preferences.h"
#include "QPainterCanvas.h"
#include "QtText.h"
#include "SaveImage.h"
#include "ScaleSteps.h"
#include "StoreLock.h"
#include "Trace.h"
#include "Traces.h"
#include "Tran.h"
#include "Utils.h"
#include "globals.h"
#include "xml.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSplitter>
#include <QStyle>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

TEditListStringsForm* EditListStringsForm = nullptr;

namespace {

// Converts a plot coordinate to int, limited to plus or minus 1e9, because casting a double
// outside the int range is undefined in C++. The cast drops the fraction, so callers add 0.5 to
// round: 55.5 becomes 55.
int Pixel(double v)
{
    // NaN fails every comparison, so the negated test catches it here together with values of -1e9
    // and below.
    if (!(v > -1e9))
        return -1000000000;
    if (!(v < 1e9))
        return 1000000000;
    return static_cast<int>(v);
}

}  // namespace

TEditListStringsForm::TEditListStringsForm(QWidget* parent)
    : ui::TForm(parent, QStringLiteral("EditListStringsForm"), QStringLiteral("List")),
      OpenDialog(this),
      SaveDialog(this)
{
    // The controls come first, then the dialog settings, then the handlers of the buttons and
    // pages.
    OpenPWLBtn = ui::NewToolButton(this, "OpenPWLBtn", QStyle::SP_DialogOpenButton, "Open data");
    SavePWLBtn = ui::NewToolButton(this, "SavePWLBtn", QStyle::SP_DialogSaveButton, "Save data");
    ClearBtn = ui::NewToolButton(this, "ClearBtn", QStyle::SP_TrashIcon, "Delete all data");

    PaintBox = new ui::TPaintBox(this);
    PaintBox->setObjectName(QStringLiteral("PaintBox"));
    PaintBox->setMinimumHeight(60);
    PaintBox->setContextMenuPolicy(Qt::CustomContextMenu);
    PWLPopupMenu = new QMenu(this);
    PWLPopupMenu->setObjectName(QStringLiteral("PWLPopupMenu"));
    QMenu* image = PWLPopupMenu->addMenu(QStringLiteral("Image"));
    const char* items[4] = {"Copy to clipboard", "Save as BMP...", "Save as JPG...", "Save as PNG..."};
    // The tag is the item's index, 0 for the clipboard to 3 for PNG, and SaveListStringImage
    // passes it on to SaveImage. The order of the captions must therefore match the tags SaveImage
    // expects.
    for (int tag = 0; tag < 4; ++tag) {
        ImageItems[tag] = image->addAction(QString::fromLatin1(items[tag]));
        ImageItems[tag]->setData(tag);
        ui::Connect(ImageItems[tag], &QAction::triggered, this, [this, tag] { SaveListStringImage(tag); });
    }
    ui::Connect(PaintBox, &QWidget::customContextMenuRequested, this,
                [this](const QPoint& at) { PWLPopupMenu->popup(PaintBox->mapToGlobal(at)); });
    // A new size needs a new drawing. It is made from the memo, so cells edited in the table since
    // the last TakeTable don't show in it yet.
    PaintBox->OnResize = [this] { ListToGraph(); };

    PWLPageControl = ui::NewNamed<QTabWidget>(this, "PWLPageControl");
    PWLPageControl->setTabPosition(QTabWidget::South);

    // The pages are created without a parent; addTab below hands them to the tab widget.
    ListTabSheet = ui::NewNamed<QWidget>(nullptr, "ListTabSheet");
    EditStringsMemo = ui::NewNamed<QPlainTextEdit>(ListTabSheet, "EditStringsMemo");
    EditStringsMemo->setLineWrapMode(QPlainTextEdit::NoWrap);
    auto* listLayout = new QVBoxLayout(ListTabSheet);
    listLayout->setContentsMargins(0, 0, 0, 0);
    listLayout->addWidget(EditStringsMemo);

    TableTabSheet = ui::NewNamed<QWidget>(nullptr, "TableTabSheet");
    TableStringGrid = ui::NewNamed<QTableWidget>(TableTabSheet, "TableStringGrid");
    TableStringGrid->verticalHeader()->hide();
    TableStringGrid->verticalHeader()->setDefaultSectionSize(18);
    TableStringGrid->horizontalHeader()->setDefaultSectionSize(100);
    TableStringGrid->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    auto* tableLayout = new QVBoxLayout(TableTabSheet);
    tableLayout->setContentsMargins(0, 0, 0, 0);
    tableLayout->addWidget(TableStringGrid);

    AppTabSheet = ui::NewNamed<QWidget>(nullptr, "AppTabSheet");
    BuildGeneratorPanels(AppTabSheet, "Clear data");

    TraceTabSheet = ui::NewNamed<QWidget>(nullptr, "TraceTabSheet");
    TraceListBox = ui::NewNamed<QListWidget>(TraceTabSheet, "TraceListBox");
    // setItemDelegate doesn't take ownership, so the list box is made the delegate's parent to
    // have it deleted.
    TraceListBox->setItemDelegate(new TColorListDelegate(TraceListBox));
    TracesLabel = ui::NewNamed<QLabel>(TraceTabSheet, "TracesLabel", "");
    TraceAddBtn = ui::NewNamed<QPushButton>(TraceTabSheet, "TraceAddBtn", "Copy");
    TraceAddBtn->setAutoDefault(false);
    auto* traceLayout = new QVBoxLayout(TraceTabSheet);
    traceLayout->setContentsMargins(2, 2, 2, 2);
    traceLayout->addWidget(TraceListBox, 1);
    auto* traceRow = new QHBoxLayout;
    traceRow->addWidget(TracesLabel, 1);
    traceRow->addWidget(TraceAddBtn);
    traceLayout->addLayout(traceRow);

    ToolsTabSheet = ui::NewNamed<QWidget>(nullptr, "ToolsTabSheet");
    ShowPointsCheckBox = ui::NewNamed<QCheckBox>(ToolsTabSheet, "ShowPointsCheckBox", "Show data points");
    GridCheckBox = ui::NewNamed<QCheckBox>(ToolsTabSheet, "GridCheckBox", "Show gridlines");
    NumbersCheckBox = ui::NewNamed<QCheckBox>(ToolsTabSheet, "NumbersCheckBox", "Show numbers");
    LogHorCheckBox = ui::NewNamed<QCheckBox>(ToolsTabSheet, "LogHorCheckBox", "Log hor scale");
    LogVertCheckBox = ui::NewNamed<QCheckBox>(ToolsTabSheet, "LogVertCheckBox", "Log vert scale, dB");
    auto* toolsLayout = new QVBoxLayout(ToolsTabSheet);
    for (QCheckBox* box : {ShowPointsCheckBox, GridCheckBox, NumbersCheckBox, LogHorCheckBox, LogVertCheckBox}) {
        // The box is checked before toggled is connected, so UpdateBtnClick doesn't run on a
        // half-built form.
        box->setChecked(true);
        toolsLayout->addWidget(box);
        ui::Connect(box, &QCheckBox::toggled, this, [this] { UpdateBtnClick(); });
    }
    toolsLayout->addStretch();

    PWLPageControl->addTab(ListTabSheet, QStringLiteral("List"));
    PWLPageControl->addTab(TableTabSheet, QStringLiteral("Table"));
    PWLPageControl->addTab(AppTabSheet, QStringLiteral("Function"));
    PWLPageControl->addTab(TraceTabSheet, QStringLiteral("Traces"));
    PWLPageControl->addTab(ToolsTabSheet, QStringLiteral("Tools"));

    auto* splitter = ui::NewNamed<QSplitter>(this, "Splitter");
    splitter->setOrientation(Qt::Vertical);
    splitter->addWidget(PaintBox);
    splitter->addWidget(PWLPageControl);
    splitter->setStretchFactor(0, 1);
    splitter->setStretchFactor(1, 1);
    // The plot gets the upper half; the box itself asks for no size.
    splitter->setSizes({230, 230});

    dBCheckBox = ui::NewNamed<QCheckBox>(this, "dBCheckBox", "Show magnitude in dB");
    // The three buttons carry mrNone and leave closing to their handlers: OkBtnClick can return
    // without a modal result and so keep the form open.
    UpdateBtn = NewButton(QStringLiteral("UpdateBtn"), QStringLiteral("Apply"), ui::mrNone);
    UpdateBtn->setToolTip(QStringLiteral("Apply and refresh"));
    UpdateBtn->setAutoDefault(false);
    OkBtn = NewButton(QStringLiteral("OkBtn"), QStringLiteral("OK"), ui::mrNone);
    OkBtn->setAutoDefault(false);
    CancelBtn = NewButton(QStringLiteral("CancelBtn"), QStringLiteral("Cancel"), ui::mrNone);
    CancelBtn->setAutoDefault(false);

    auto* tools = new QHBoxLayout;
    tools->setSpacing(2);
    tools->addWidget(OpenPWLBtn);
    tools->addWidget(SavePWLBtn);
    tools->addWidget(ClearBtn);
    tools->addStretch();
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(dBCheckBox);
    buttons->addStretch();
    buttons->addWidget(UpdateBtn);
    buttons->addWidget(OkBtn);
    buttons->addWidget(CancelBtn);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 4, 6, 6);
    layout->addLayout(tools);
    layout->addWidget(splitter, 1);
    layout->addLayout(buttons);

    OpenDialog.Title = "Open data";
    OpenDialog.DefaultExt = "txt";
    OpenDialog.Options = ui::ofFileMustExist | ui::ofPathMustExist;
    SaveDialog.Title = "Save data";
    SaveDialog.DefaultExt = "txt";
    SaveDialog.Filter = "Text (*.txt)|*.txt|CSV (*.csv)|*.csv|All files (*.*)|*.*";
    SaveDialog.Options = ui::ofOverwritePrompt;

    ui::OnClick(OpenPWLBtn, [this] { OpenPWLBtnClick(); });
    ui::OnClick(SavePWLBtn, [this] { SavePWLBtnClick(); });
    ui::OnClick(ClearBtn, [this] { ClearBtnClick(); });
    ui::OnClick(UpdateBtn, [this] { UpdateBtnClick(); });
    ui::OnClick(OkBtn, [this] { OkBtnClick(); });
    ui::OnClick(CancelBtn, [this] { CancelBtnClick(); });
    ui::OnClick(TranAddBtn, [this] { TranAddBtnClick(); });
    ui::OnClick(ACAddBtn, [this] { ACAddBtnClick(); });
    ui::OnClick(TraceAddBtn, [this] { TraceAddBtnClick(); });
    ui::Connect(TraceListBox, &QListWidget::itemSelectionChanged, this, [this] { TraceListBoxClick(); });
    ui::Connect(dBCheckBox, &QCheckBox::toggled, this, [this] { dBCheckBoxClick(); });
    // Connected after the pages were added, because adding the first page to an empty tab widget
    // already emits currentChanged.
    ui::Connect(PWLPageControl, &QTabWidget::currentChanged, this, [this](int page) { PWLPageControlChange(page); });

    HelpContext = 1;
    setMinimumHeight(400);
    resize(460, 520);
    ClearTable();
}

// ---- data of the two pages ------------------------------------------------------------

int TEditListStringsForm::Columns() const
{
    // The number of values in a row for this kind. DrawGraph uses it as the stride through the
    // flat list of points, and ListToTable passes it on when splitting lines into cells.
    return listlines::Columns(m_kind);
}

// The document's store that belongs to the kind: m_freq for kind 20, m_tran for the others, null
// without a document. It is also the object to lock while traces are read.
CTran* TEditListStringsForm::Store() const
{
    if (!m_doc)
        return nullptr;
    return m_kind == 20 ? m_doc->m_freq : m_doc->m_tran;
}

// Null without a document or store. A non-null result implies that Store() is non-null too, so
// callers check this one pointer before they lock the store.
CTraces* TEditListStringsForm::Traces() const
{
    CTran* store = Store();
    return store ? store->m_traces : nullptr;
}

// Splits the memo at line feeds. Text that ends in a line feed yields a last empty line: "a\n"
// gives "a" and "".
std::vector<std::string> TEditListStringsForm::ListLines() const
{
    std::vector<std::string> lines;
    const QString text = EditStringsMemo->toPlainText();
    // Splitting an empty string would give one empty line; an empty memo must count as no lines.
    if (text.isEmpty())
        return lines;
    for (const QString& line : text.split(QLatin1Char('\n')))
        lines.push_back(ui::fromQ(line).str());
    return lines;
}

// Replaces the whole memo text, which also drops its undo history. The table isn't touched, so
// while it is the current page the next TakeTable overwrites these lines unless RefreshTable runs
// first.
void TEditListStringsForm::SetListLines(const std::vector<std::string>& lines)
{
    QStringList list;
    for (const std::string& line : lines)
        list.push_back(ui::toQ(AnsiString(line)));
    EditStringsMemo->setPlainText(list.join(QLatin1Char('\n')));
}

// Leaves the header and one blank row. The header depends on m_kind and m_dB, so after either
// changes the table has to be rebuilt through here.
void TEditListStringsForm::ClearTable()
{
    const std::vector<std::string> header = listlines::TableHeader(m_kind, m_dB);
    QStringList labels;
    for (const std::string& h : header)
        labels.push_back(QString::fromStdString(h));
    // clear() removes the header labels as well as the cells, so the labels are set again at the
    // end, once the columns exist.
    TableStringGrid->clear();
    TableStringGrid->setColumnCount(static_cast<int>(header.size()));
    TableStringGrid->setRowCount(1);
    TableStringGrid->setHorizontalHeaderLabels(labels);
}

// Empties memo and table together, so whichever of them m_listCurrent names, the data is empty.
// The plot stays as it was until ListToGraph.
void TEditListStringsForm::ClearData()
{
    EditStringsMemo->clear();
    ClearTable();
}

// Rebuilds the memo from the cells. It overwrites the memo without asking which side is newer;
// TakeTable and PWLPageControlChange make that check.
void TEditListStringsForm::TableToList()
{
    std::vector<std::vector<std::string>> rows(static_cast<size_t>(TableStringGrid->rowCount()));
    for (int r = 0; r < TableStringGrid->rowCount(); ++r)
        for (int c = 0; c < TableStringGrid->columnCount(); ++c) {
            // A cell that was never filled has no item and counts as an empty string, so each row
            // keeps its full number of columns.
            const QTableWidgetItem* item = TableStringGrid->item(r, c);
            rows[static_cast<size_t>(r)].push_back(item ? ui::fromQ(item->text()).str() : std::string());
        }
    SetListLines(listlines::TableToList(rows));
}

void TEditListStringsForm::ListToTable()
{
    ClearTable();
    const auto rows = listlines::ListToTable(ListLines(), Columns());
    // One row more than the data needs, so there is a blank one at the end to type into: three
    // lines give four rows.
    TableStringGrid->setRowCount(static_cast<int>(rows.size()) + 1);
    for (size_t r = 0; r < rows.size(); ++r)
        for (size_t c = 0; c < rows[r].size(); ++c)
            TableStringGrid->setItem(static_cast<int>(r), static_cast<int>(c),
                                     new QTableWidgetItem(QString::fromStdString(rows[r][c])));
}

// Brings the memo up to date before its lines are read. m_listCurrent stays false, so the table
// remains the side that counts until the page changes.
void TEditListStringsForm::TakeTable()
{
    if (!m_listCurrent)
        TableToList();
}

// The counterpart of TakeTable: after the memo was changed in code, copies it back to the table if
// that is the current side. Without it the next TakeTable would bring the old cells back.
void TEditListStringsForm::RefreshTable()
{
    if (!m_listCurrent)
        ListToTable();
}

// Runs the memo's lines through listlines::FormatList and puts the result back. On an error the
// message is shown and the memo keeps its text, since only the local copy was worked on. Without a
// document it does nothing and returns true.
bool TEditListStringsForm::FormatList()
{
    if (!m_doc)
        return true;
    std::vector<std::string> lines = ListLines();
    std::string error;
    if (!listlines::FormatList(lines, m_kind, m_keepLines, m_hasHeader, error)) {
        Err("", AnsiString(error));
        return false;
    }
    SetListLines(lines);
    return true;
}

// Switches to the list page in code. The table is saved to the memo first, so a caller with new
// lines must set them after this call, or the old cells would replace them.
void TEditListStringsForm::ShowListPage()
{
    TakeTable();
    m_listCurrent = true;
    // The copying has been done above and m_listCurrent already says so; the page handler has
    // nothing left to do.
    const QSignalBlocker block(PWLPageControl);
    PWLPageControl->setCurrentWidget(ListTabSheet);
}

// ---- opening and closing --------------------------------------------------------------

void TEditListStringsForm::showEvent(QShowEvent* event)
{
    ui::TForm::showEvent(event);
    ui::Guard([this] { FormShow(); });
}

// Loads the form for each showing: clears the previous data, adapts labels and pages to m_kind,
// lists the traces, then fills the memo from m_text, formats it and plots it. Kind 6 gets voltage
// labels and no trace page; kind 20 gets the dB box, its own generator panel and the log scale
// boxes.
void TEditListStringsForm::FormShow()
{
    if (!m_doc)
        return;
    // Only the open-file command hands in a file; a parameter never has one.
    if (!m_keepLines)
        m_fileName = AnsiString();
    // Setting the boxes below emits toggled. With this flag the handlers return at once; otherwise
    // they would convert or plot data before m_text has been loaded.
    m_updating = true;
    m_listCurrent = true;
    ClearData();
    {
        const QSignalBlocker block(PWLPageControl);
        PWLPageControl->setCurrentWidget(ListTabSheet);
    }
    const bool function = m_kind == 6;
    TranFuncLabel->setText(function ? QStringLiteral("f(x) =") : QStringLiteral("f(t) ="));
    TranFromLabel->setText(function ? QStringLiteral("From, V") : QStringLiteral("From, s"));
    TranToLabel->setText(function ? QStringLiteral("To, V") : QStringLiteral("To, s"));
    TranStepLabel->setText(function ? QStringLiteral("Step, V") : QStringLiteral("Step, s"));
    PWLPageControl->setTabVisible(PWLPageControl->indexOf(TraceTabSheet), !function);
    if (m_kind == 5)
        ShowPointsCheckBox->setChecked(false);
    const bool ac = m_kind == 20;
    dBCheckBox->setVisible(ac);
    dBCheckBox->setChecked(m_dB);
    TranFunctionPanel->setVisible(!ac);
    ACFunctionPanel->setVisible(ac);
    LogHorCheckBox->setVisible(ac);
    LogVertCheckBox->setVisible(ac);

    TraceListBox->clear();
    if (!function) {
        if (CTraces* traces = Traces()) {
            // The store stays locked while the names and colours are read. Items are added in
            // store order, so a list row is also the trace's index, which the trace handlers rely
            // on.
            CStoreLock lock(Store());
            for (int i = 0; i < traces->GetSize(); ++i) {
                CTrace* trace = traces->At(i);
                auto* item = new QListWidgetItem(ui::toQ(trace->GetTraceName()), TraceListBox);
                SetObjColor(item, trace->m_color);
            }
        }
        // Sets the label and the copy button even when no trace was added and no selection signal
        // came. It runs after the lock above has ended and takes its own.
        TraceListBoxClick();
    }
    m_updating = false;
    SetListLines(listlines::ParamToList(m_text, m_kind, m_keepLines, m_dB));
    FormatList();
    ListToGraph();
    EditStringsMemo->setFocus();
}

// Hands the edited data back in m_text. The stored magnitudes are linear, so for kind 20 shown in
// dB a converted copy is used and the memo keeps what the user sees. If the data came with a file
// name, the user is asked first: Yes saves, No drops the file name, and Cancel, here or in the
// save dialog, returns with the form still open and m_text unchanged.
void TEditListStringsForm::OkBtnClick()
{
    TakeTable();
    FormatList();
    const bool toLinear = m_kind == 20 && m_dB;
    std::vector<std::string> lines = ListLines();
    if (toLinear)
        listlines::SetListdB(lines, false);
    if (!m_fileName.IsEmpty()) {
        const int answer =
            ui::MessageBox(QStringLiteral("ZQ9"), QStringLiteral("Do you want to save changes?"),
                           ui::kMbYesNoCancel | ui::kMbIconExclamation);
        if (answer == ui::mrYes) {
            SaveDialog.FileName = m_fileName;
            if (!SaveDialog.Execute())
                return;
            // The linear magnitudes are what the file keeps.
            const std::vector<std::string> shown = ListLines();
            // WriteList writes what is in the memo, so the linear lines are put there for the
            // write and the shown ones restored after it.
            SetListLines(lines);
            if (WriteList(SaveDialog.FileName, "Save PWL data"))
                m_fileName = SaveDialog.FileName;
            SetListLines(shown);
        } else if (answer == ui::mrNo) {
            m_fileName = AnsiString();
        } else {
            return;
        }
    }
    m_text = listlines::ListToParam(lines, m_keepLines);
    // The local lines are already converted into m_text, so the controls can be emptied.
    ClearData();
    SetModalResult(ui::mrOk);
}

void TEditListStringsForm::CancelBtnClick()
{
    ClearData();
    SetModalResult(ui::mrCancel);
}

// The other way to cancel; like CancelBtnClick it empties the controls and leaves m_text as the
// caller set it.
void TEditListStringsForm::reject()
{
    ClearData();
    ui::TForm::reject();
}

void TEditListStringsForm::closeEvent(QCloseEvent* event)
{
    ClearData();
    ui::TForm::closeEvent(event);
}

// ---- handlers -------------------------------------------------------------------------

void TEditListStringsForm::UpdateBtnClick()
{
    // The check boxes of the tools page come here too, also when FormShow sets one of them.
    if (m_updating)
        return;
    // The order matters: the cells go to the memo, the memo is formatted, the plot reads the
    // formatted memo, and the table is refilled from it.
    TakeTable();
    FormatList();
    ListToGraph();
    RefreshTable();
}

void TEditListStringsForm::dBCheckBoxClick()
{
    // FormShow and OpenPWLBtnClick set the box to match lines that are already in that unit;
    // converting them again would corrupt the values.
    if (m_updating)
        return;
    TakeTable();
    // m_dB changes together with the lines, because the plot uses it to interpret them and
    // ClearTable uses it for the header.
    m_dB = dBCheckBox->isChecked();
    std::vector<std::string> lines = ListLines();
    listlines::SetListdB(lines, m_dB);
    SetListLines(lines);
    ListToGraph();
    RefreshTable();
}

// Copies the data only when the user moves between list and table. The other pages leave
// m_listCurrent alone: going from the table to the function page keeps the table current, and
// coming back to it copies nothing, so its cells survive.
void TEditListStringsForm::PWLPageControlChange(int page)
{
    QWidget* sheet = PWLPageControl->widget(page);
    if (sheet == ListTabSheet && !m_listCurrent) {
        TableToList();
        m_listCurrent = true;
    } else if (sheet == TableTabSheet && m_listCurrent) {
        ListToTable();
        m_listCurrent = false;
    }
}

void TEditListStringsForm::ClearBtnClick()
{
    ClearData();
    ListToGraph();
}

void TEditListStringsForm::OpenPWLBtnClick()
{
    std::vector<std::string> lines;
    // On Cancel or a failed read the present data stays.
    if (!OpenTextLines(OpenDialog, "Open data", lines))
        return;
    ClearData();
    SetListLines(lines);
    // The file's lines don't say which unit they use, so the user is asked. The answer only sets
    // m_dB and the box; m_updating keeps dBCheckBoxClick from converting the lines.
    if (m_kind == 20) {
        const bool dB = Ask("", "Is magnitude in dB?");
        m_updating = true;
        m_dB = dB;
        dBCheckBox->setChecked(dB);
        m_updating = false;
    }
    // Must be true before FormatList and any later TakeTable, or the emptied table would replace
    // the lines just read.
    m_listCurrent = true;
    {
        const QSignalBlocker block(PWLPageControl);
        PWLPageControl->setCurrentWidget(ListTabSheet);
    }
    FormatList();
    ListToGraph();
}

// Writes the memo's lines, each ended by a line feed; an empty memo gives an empty file. Callers
// run TakeTable first if the table may be newer. On failure the error is shown under the caption,
// with a general text when ReplaceFileData gives none, and false is returned.
bool TEditListStringsForm::WriteList(const AnsiString& path, const char* caption)
{
    std::string bytes;
    for (const std::string& line : ListLines()) {
        bytes += line;
        bytes += '\n';
    }
    AnsiString error;
    if (ReplaceFileData(path, bytes, error))
        return true;
    Err(caption, "Error: " + (error.IsEmpty() ? AnsiString("cannot write file ") + path : error));
    return false;
}

void TEditListStringsForm::SavePWLBtnClick()
{
    SaveDialog.Filter = "Text (*.txt)|*.txt|CSV (*.csv)|*.csv|All files (*.*)|*.*";
    if (!m_fileName.IsEmpty())
        SaveDialog.FileName = m_fileName;
    if (!SaveDialog.Execute())
        return;
    // The lines are saved as shown, so magnitudes in dB go to the file in dB; OpenPWLBtnClick asks
    // for the unit when reading one.
    TakeTable();
    // The new name is adopted only when the form was already editing a file. Data from a parameter
    // can be saved without gaining a file name, so OK won't ask about saving it.
    if (WriteList(SaveDialog.FileName, "Save data") && m_keepLines && !m_fileName.IsEmpty())
        m_fileName = SaveDialog.FileName;
}

// ---- generators -----------------------------------------------------------------------

void TEditListStringsForm::Added(EAdded added, const std::vector<std::string>& lines, const std::string& error)
{
    if (added != EAdded::refused) {
        // This goes before SetListLines because it may copy the table into the memo, which would
        // overwrite the new lines.
        ShowListPage();
        SetListLines(lines);
    }
    if (!error.empty())
        Err("", AnsiString(error));
    // Only a full success redraws the plot and returns to the top of the list; a refusal leaves
    // the memo as it was, and an error text is shown in either case.
    if (added == EAdded::added) {
        ListToGraph();
        EditStringsMemo->moveCursor(QTextCursor::Start);
    }
}

void TEditListStringsForm::TranAddBtnClick()
{
    if (!m_doc)
        return;
    // The generator gets the present lines and changes this local copy, so cells still in the
    // table have to reach the memo first. Added decides whether the copy is shown.
    TakeTable();
    std::vector<std::string> lines = ListLines();
    std::string error;
    Added(GenerateTranLines(m_doc, lines, error), lines, error);
}

void TEditListStringsForm::ACAddBtnClick()
{
    if (!m_doc)
        return;
    TakeTable();
    std::vector<std::string> lines = ListLines();
    std::string error;
    // m_dB goes along so that the generated magnitudes can match the unit of the lines already
    // there.
    Added(GenerateACLines(m_doc, m_dB, lines, error), lines, error);
}

// ---- traces ---------------------------------------------------------------------------

void TEditListStringsForm::TraceListBoxClick()
{
    // The button stays disabled on every early return below and is enabled only once the selected
    // trace is known to have data.
    TraceAddBtn->setEnabled(false);
    CTraces* traces = Traces();
    if (!traces || TraceListBox->count() == 0) {
        TracesLabel->setText(QStringLiteral("No traces"));
        return;
    }
    const int row = TraceListBox->currentRow();
    // A list widget can keep a current row that is no longer selected, so both are checked.
    if (row < 0 || !TraceListBox->item(row)->isSelected()) {
        TracesLabel->setText(QStringLiteral("No trace selected"));
        return;
    }
    CStoreLock lock(Store());
    CTrace* trace = traces->At(row);
    const CData* data = trace ? trace->GetData(0) : nullptr;
    if (!data || data->m_count <= 0) {
        TracesLabel->setText(QStringLiteral("No trace data"));
        return;
    }
    TracesLabel->clear();
    TraceAddBtn->setEnabled(true);
}

// Replaces the whole list with the points of the selected trace. The conditions are checked again
// here, since the store may have changed after the button was enabled.
void TEditListStringsForm::TraceAddBtnClick()
{
    CTraces* traces = Traces();
    const int row = TraceListBox->currentRow();
    if (m_kind == 6 || !traces || row < 0)
        return;
    std::vector<std::string> lines;
    {
        // The lock covers only the reading of the trace; it ends with this block, before the memo
        // and the plot are updated.
        CStoreLock lock(Store());
        CTrace* trace = traces->At(row);
        const CData* data = trace ? trace->GetData(0) : nullptr;
        if (!data || data->m_count <= 0)
            return;
        const bool ac = m_kind == 20;
        lines.reserve(static_cast<size_t>(data->m_count));
        for (int i = 0; i < data->m_count; ++i) {
            double s[3] = {};
            // Kind 20 reads three values per point, the others two. The first point that can't be
            // read ends the copy, and the lines before it are kept.
            if (ac ? !data->GetFreqDataAt(i, &s[0], &s[1], &s[2]) : !data->GetDataAt(i, &s[0], &s[1], true))
                break;
            lines.push_back(datastrings::FormatLine(s, ac ? 3 : 2, ac && m_dB));
        }
    }
    // Comes before ClearData: it makes the memo the current side, so the emptied table isn't
    // copied over the new lines later.
    ShowListPage();
    ClearData();
    SetListLines(lines);
    Added(EAdded::added, lines, std::string());
}

// ---- plot -----------------------------------------------------------------------------

void TEditListStringsForm::ListToGraph()
{
    if (PaintBox->width() <= 0 || PaintBox->height() <= 0)
        return;
    ui::TPaintBox::Drawing drawing(*PaintBox);
    const QImage& image = PaintBox->Image();
    DrawPlot(&drawing.Canvas(), image.width(), image.height());
}

// Draws the plot afresh into an image of the box's size, for copying or saving. A size of at least
// 1 by 1 keeps the QImage valid when the box has none.
QImage TEditListStringsForm::PlotImage()
{
    QImage image(std::max(PaintBox->width(), 1), std::max(PaintBox->height(), 1), QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        // The canvas ends with this block, so painting is finished before the image is returned.
        ui::QPainterCanvas canvas(&image);
        DrawPlot(&canvas, image.width(), image.height());
    }
    return image;
}

void TEditListStringsForm::SaveListStringImage(int tag)
{
    SaveImage(tag, PlotImage());
}

void TEditListStringsForm::DrawPlot(ui::TCanvas* canvas, int width, int height)
{
    canvas->brush.color = 0xEEEEEE;
    canvas->pen.color = 0;
    canvas->pen.width = 1;
    canvas->font = TranFont;
    canvas->font.color = 0;
    canvas->font.size = 8;
    canvas->font.height = 0;
    canvas->transparentText = true;
    // The minimum sizes keep the rectangle from turning inside out: a width of 10 counts as 30 and
    // gives 5 to 25.
    TRect r{5, 5, std::max(width, 30) - 5, std::max(height, 20) - 5};
    TRect graphs[2] = {r, r};
    const bool ac = m_kind == 20;
    if (ac) {
        // Kind 20 gets two graphs, one above the other. With top 5 and bottom 200, mid is 5 + 195
        // / 2 = 102, so the first ends at 101 and the second starts at 102.
        const int mid = r.top + (r.bottom - r.top) / 2;
        graphs[0].bottom = mid - 1;
        graphs[1].top = mid;
    }
    const std::vector<double> points = m_doc ? listlines::ListPoints(ListLines(), m_kind, m_dB) : std::vector<double>();
    for (int g = 0; g < (ac ? 2 : 1); ++g) {
        canvas->brush.color = 0xEEEEEE;
        canvas->pen.color = 0;
        canvas->FillRect(graphs[g]);
        DrawRect(canvas, graphs[g]);
        // DrawGraph reads the first and last point without checking, so with no points only the
        // empty frames are drawn. g + 1 is the value's column within a row, as column 0 is the
        // horizontal value.
        if (!points.empty())
            DrawGraph(canvas, graphs[g], points, g + 1);
    }
}

void TEditListStringsForm::DrawGraph(ui::TCanvas* canvas, const TRect& rect, const std::vector<double>& points, int column)
{
    const size_t n = static_cast<size_t>(Columns());
    const bool ac = m_kind == 20;
    const bool logX = ac && LogHorCheckBox->isChecked();
    const bool logY = ac && column == 1 && LogVertCheckBox->isChecked();
    std::vector<double> xs, ys;
    // Takes the flat list row by row and ignores an incomplete row at the end: seven values at
    // three per row give two points.
    for (size_t i = 0; i + n <= points.size(); i += n) {
        const double x = points[i], y = points[i + static_cast<size_t>(column)];
        // Zero and negative values have no logarithm; they are drawn as 1e-99, which is -99 on the
        // log scale.
        xs.push_back(logX ? std::log10(x > 0 ? x : 1e-99) : x);
        // Kind 5 is drawn as two levels: a value above 0 becomes 1, the rest 0.
        ys.push_back(logY ? datastrings::ToDb(y) : m_kind == 5 ? (y > 0 ? 1 : 0) : y);
    }
    const listlines::SRange hx = listlines::HorizontalRange(xs);
    const listlines::SRange vy = listlines::VerticalRange(ys, m_kind == 5);
    const double x0 = hx.low, x1 = hx.high, y0 = vy.low, y1 = vy.high;
    const bool numbers = NumbersCheckBox->isChecked(), grid = GridCheckBox->isChecked();
    if ((numbers || grid) && rect.bottom - rect.top >= 10) {
        if (logX)
            DrawLogAxes(canvas, rect, x0, x1, y0, y1);
        else
            DrawPWLAxes(canvas, rect, x0, x1, y0, y1, numbers, grid, m_kind != 5, m_kind == 6);
    }
    const double w = rect.right - rect.left, h = rect.bottom - rect.top;
    // Maps x0 to the left edge and x1 to the right: for a rectangle from 5 to 205 and a range of 0
    // to 10, x = 2.5 gives 5 + 50 + 0.5, so pixel 55. py does the same upwards from the bottom. An
    // empty range divides by zero, and Pixel limits the result.
    const auto px = [&](double x) { return Pixel(rect.left + (x - x0) * w / (x1 - x0) + 0.5); };
    const auto py = [&](double y) { return Pixel(rect.bottom - (y - y0) * h / (y1 - y0) + 0.5); };
    // Set after the axes are drawn, so it limits only the curve and the point marks to the frame.
    CClipRegion clip(canvas, rect);
    canvas->pen.color = 0xFF0000;
    canvas->pen.width = 2;
    canvas->pen.style = ui::TPenStyle::Solid;
    const size_t count = xs.size();
    if (m_kind == 6) {
        // The value at x on the straight line through points a and b, used to extend a kind 6
        // curve to both edges. Points (0, 0) and (1, 2) give -1 at x = -0.5. A single point, or
        // two with the same x, gives a level line and avoids dividing by zero; count is tested
        // first because b doesn't exist for a single point.
        const auto lineAt = [&](size_t a, size_t b, double x) {
            if (count < 2 || xs[a] == xs[b])
                return ys[a];
            return ys[a] + (ys[b] - ys[a]) * (x - xs[a]) / (xs[b] - xs[a]);
        };
        canvas->MoveTo(rect.left, py(lineAt(0, 1, x0)));
        for (size_t i = 0; i < count; ++i)
            canvas->LineTo(px(xs[i]), py(ys[i]));
        canvas->LineTo(rect.right, py(lineAt(count >= 2 ? count - 2 : 0, count - 1, x1)));
    } else {
        canvas->MoveTo(px(xs[0]), py(ys[0]));
        for (size_t i = 1; i < count; ++i) {
            // Holds the previous level up to the new x, then goes straight up or down: (0, 0) and
            // (1, 1) are joined through (1, 0).
            if (m_kind == 5)
                canvas->LineTo(px(xs[i]), py(ys[i - 1]));
            canvas->LineTo(px(xs[i]), py(ys[i]));
        }
        // A lone point still shows.
        canvas->LineTo(px(xs[count - 1]) + 1, py(ys[count - 1]));
    }
    if (ShowPointsCheckBox->isChecked()) {
        canvas->pen.width = 1;
        for (size_t i = 0; i < count; ++i)
            DrawRect(canvas, px(xs[i]), py(ys[i]), 3);
    }
}

// Draws the axes for a logarithmic horizontal scale. x0 and x1 are exponents of ten, not the
// values themselves, while y0 and y1 are plain values. Grid lines are dotted; without the grid
// short ticks mark the positions.
void TEditListStringsForm::DrawLogAxes(ui::TCanvas* canvas, const TRect& rect, double x0, double x1, double y0,
                                       double y1)
{
    canvas->pen.color = 0x808080;
    canvas->pen.width = 1;
    canvas->pen.style = ui::TPenStyle::Solid;
    // Empty, reversed, infinite and NaN ranges would make the scaling below meaningless; the
    // negated comparisons catch NaN as well.
    if (!(x1 > x0) || !(y1 > y0) || !std::isfinite(x1 - x0) || !std::isfinite(y1 - y0))
        return;
    const bool grid = GridCheckBox->isChecked(), numbers = NumbersCheckBox->isChecked();
    const double width = rect.right - rect.left, height = rect.bottom - rect.top;
    const auto px = [&](double d) { return Pixel(rect.left + (d - x0) * width / (x1 - x0) + 0.5); };
    const auto py = [&](double y) { return Pixel(rect.bottom - (y - y0) * height / (y1 - y0) + 0.5); };
    const auto line = [&](int xa, int ya, int xb, int yb, bool dotted) {
        if (dotted) {
            DrawDotLine(canvas, xa, ya, xb, yb);
            return;
        }
        canvas->MoveTo(xa, ya);
        canvas->LineTo(xb, yb);
    };
    line(rect.left, py(0), rect.right, py(0), false);

    // Magnitudes or phases up the left edge.
    const double step = GetScaleStep1(y1 - y0, rect.bottom - rect.top, 36, 2 * std::abs(canvas->TextHeight("0")));
    const double start = GetScaleStart(y0, step);
    // Each position is computed from start, so rounding errors don't add up. The limit of 200 and
    // the finite checks end the loop even for an unusable step.
    for (int i = 0; i < 200 && std::isfinite(step) && std::isfinite(start) && start + i * step < y1; ++i) {
        const double v = start + i * step;
        const int y = py(v);
        if (y <= rect.top || y >= rect.bottom)
            continue;
        line(grid ? rect.left : rect.left - 3, y, grid ? rect.right : rect.left + 3, y, grid);
        if (numbers) {
            // The label goes below its line, or above it when it would reach the frame's bottom:
            // with y = 95, a text height of 10 and the bottom at 105, 107 is too low and the text
            // starts at 83.
            const AnsiString text = sprintf3(v, 6);
            const int th = canvas->TextHeight(text);
            canvas->TextOut(rect.left + 5, y + 2 + th < rect.bottom ? y + 2 : y - 2 - th, text);
        }
    }

    // Decades along the bottom, every n-th one labelled.
    const double w = 100 * (x1 - x0) / width;
    const int every = std::max(static_cast<int>(std::floor(GetScaleStep(w))), 1);
    // Starts at least a decade early, so that the lines between the left edge and the first
    // visible decade are drawn too.
    const double first = std::floor(GetScaleStart(x0, 1)) - 1;
    if (!std::isfinite(first))
        return;
    int labelled = 0;
    for (double d = first; labelled <= 101 && d <= x1 + 1; d += 1) {
        const int x = px(d);
        if (x >= rect.right)
            break;
        // With room enough the multiples within a decade get lines as well: all from 2 to 9 when w
        // is below 0.6, else 2, 4, 6 and 8. For d = 3 and m = 2 the line is at 3.301, which is
        // 2000. This comes before the left edge test, because a decade outside the frame can have
        // multiples inside it.
        if (grid && w < 0.9)
            for (int m = 2; m <= 9; m += w < 0.6 ? 1 : 2) {
                const int xm = px(d + std::log10(m));
                if (rect.left < xm && xm < rect.right)
                    line(xm, rect.top, xm, rect.bottom, true);
            }
        if (x <= rect.left)
            continue;
        // Works for negative exponents too: with every = 3 the decades -3, 0 and 3 are labelled,
        // as 0.001, 1 and 1000. The others get at most a dotted line.
        if (std::llround(d) % every != 0) {
            if (grid && every < 20)
                line(x, rect.top, x, rect.bottom, true);
            continue;
        }
        ++labelled;
        line(x, grid ? rect.top : rect.bottom - 3, x, rect.bottom, grid);
        if (numbers) {
            const AnsiString text = sprintf3(std::pow(10.0, d), 12);
            // A label that would run into the right edge is left out; its line or tick stays.
            if (x + 4 + canvas->TextWidth(text) < rect.right - 2)
                canvas->TextOut(x + 4, rect.bottom - 2 - canvas->TextHeight(text), text);
        }
    }
}
