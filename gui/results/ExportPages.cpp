/*
 * Builds the common part of the two data export dialogs and keeps its grid, page bar and buttons
 * in step with the checked traces. A change of the checks or of the page number runs UpdatePages,
 * which recounts the rows and brings m_page into range, and then UpdateViewTable, which asks the
 * derived dialog for a fresh Table() and hands one page of its text to CPageModel. Export and copy
 * use the same Table(), but walk the whole of it and then return the grid to page 0. The delimiter
 * choice lives in the global AppDelimiter, while the digits and the page belong to the dialog.
 */
#include "ExportPages.h"

#include "Clipboard.h"
#include "Controls.h"
#include "Doc.h"
#include "FileName.h"
#include "FrozenColumnView.h"
#include "Guard.h"
#include "GuiDoc.h"
#include "GuiTran.h"
#include "Modal.h"
#include "Preferences.h"
#include "QtText.h"
#include "TraceCheckList.h"
#include "Utils.h"
#include "globals.h"
#include "xml.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdio>
#include <limits>
#include <string>
#include <vector>

namespace viewexport {

// One page of rows under the header, which the grid keeps in view.
class CPageModel : public QAbstractTableModel {
public:
    using QAbstractTableModel::QAbstractTableModel;

    // Takes both vectors by value so the caller can move them in. The reset pair makes attached
    // views drop their old row and column counts; changing the vectors outside it would leave
    // views with stale indexes.
    void Set(std::vector<std::string> header, std::vector<std::vector<std::string>> cells)
    {
        beginResetModel();
        m_header = std::move(header);
        m_cells = std::move(cells);
        endResetModel();
    }
    // Row 0 the header.
    const std::string& Text(int col, int row) const
    {
        // Text returns a reference, so a cell outside the table needs an object that outlives the
        // call.
        static const std::string none;
        const std::vector<std::string>* r = nullptr;
        if (row == 0)
            r = &m_header;
        else if (row > 0 && row - 1 < static_cast<int>(m_cells.size()))
            r = &m_cells[static_cast<size_t>(row - 1)];
        // A row shorter than the header gives empty text for its missing columns, since the bounds
        // are checked against that row and not against the header.
        return r && col >= 0 && col < static_cast<int>(r->size()) ? (*r)[static_cast<size_t>(col)] : none;
    }
    int rowCount(const QModelIndex& parent) const override
    {
        // The table is flat: a valid parent is a cell, and cells have no children.
        return parent.isValid() ? 0 : static_cast<int>(m_cells.size());
    }
    int columnCount(const QModelIndex& parent) const override
    {
        // The header alone sets the number of columns, so cells beyond its length are not shown.
        return parent.isValid() ? 0 : static_cast<int>(m_header.size());
    }
    QVariant data(const QModelIndex& index, int role) const override
    {
        // Model rows exclude the header while Text counts it as row 0, hence the + 1: model row 0
        // reads Text row 1, which is m_cells[0].
        if (role == Qt::DisplayRole)
            return QString::fromStdString(Text(index.column(), index.row() + 1));
        // The first column is painted in the button colour so that it looks like a header beside
        // the data.
        if (role == Qt::BackgroundRole && index.column() == 0)
            return QApplication::palette().color(QPalette::Button);
        return {};
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (orientation == Qt::Horizontal && role == Qt::DisplayRole)
            return QString::fromStdString(Text(section, 0));
        return QAbstractTableModel::headerData(section, orientation, role);
    }

private:
    std::vector<std::string> m_header;
    std::vector<std::vector<std::string>> m_cells;
};

namespace {

// Items run from "3" to "12", so an item's index is its digit count minus 3. The combo box
// handlers and ShowChoices rely on this offset; change the range in all of them together.
QStringList DigitItems()
{
    QStringList items;
    for (int d = 3; d <= 12; ++d)
        items << QString::number(d);
    return items;
}

QToolButton* NewPageButton(QWidget* parent, const char* name, const char* text)
{
    auto* b = ui::NewNamed<QToolButton>(parent, name);
    b->setText(QString::fromLatin1(text));
    b->setAutoRaise(true);
    return b;
}

// Zero means comma and any other value means tab, the same reading that ShowChoices uses to select
// the box entry.
char Delimiter()
{
    return AppDelimiter == 0 ? ',' : '\t';
}

// The table into a new file renamed over name; false, with the writer's
// reason in error and the old file kept, on any failure.
bool WriteFile(const AnsiString& name, const datarows::STable& table, AnsiString& error)
{
    return ReplaceFileWith(
        name,
        [&](FILE* file) {
            return datarows::WriteTable(table, Delimiter(), [file](const std::string& text) {
                // A short write returns false, which ends in the failure result of WriteFile. With
                // an item size of 1, fwrite returns the number of bytes written and can be
                // compared with the text size directly.
                return std::fwrite(text.data(), 1, text.size(), file) == text.size();
            });
        },
        error);
}

}  // namespace

TExportForm::TExportForm(QWidget* parent, const QString& name, const QString& caption, const char* xName,
                         const char* xLabel, const char* exportTitle)
    : ui::TForm(parent, name, caption), ExportDialog(this)
{
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint);

    TraceCheckListBox = tracechecks::NewTraceCheckList(this, "TraceCheckListBox");
    CheckAllCheckBox = ui::NewNamed<QCheckBox>(this, "CheckAllCheckBox", "Check all");
    // The third state stands for a list that is partly checked. It also enters the user's click
    // cycle, which CheckAllClick has to allow for.
    CheckAllCheckBox->setTristate(true);

    DigitsGroupBox = ui::NewNamed<QGroupBox>(this, "DigitsGroupBox", " Significant digits ");
    const std::string x = xName;
    XDigitsLabel = ui::NewNamed<QLabel>(DigitsGroupBox, (x + "DigitsLabel").c_str(), xLabel);
    XDigitsComboBox = ui::NewList(DigitsGroupBox, (x + "DigitsComboBox").c_str(), DigitItems());
    DataDigitsComboBox = ui::NewList(DigitsGroupBox, "DataDigitsComboBox", DigitItems());
    auto* digits = new QGridLayout(DigitsGroupBox);
    digits->addWidget(XDigitsLabel, 0, 0);
    digits->addWidget(XDigitsComboBox, 0, 1);
    digits->addWidget(new QLabel(QStringLiteral("Data"), DigitsGroupBox), 1, 0);
    digits->addWidget(DataDigitsComboBox, 1, 1);

    DelimiterComboBox = ui::NewList(this, "DelimiterComboBox", {QStringLiteral("Comma"), QStringLiteral("Tab")});
    ExportBtn = NewButton(QStringLiteral("ExportBtn"), QStringLiteral("Export..."), ui::mrNone);
    ExportBtn->setToolTip(QStringLiteral("Export to file"));
    CopyBtn = NewButton(QStringLiteral("CopyBtn"), QStringLiteral("Copy"), ui::mrNone);
    CopyBtn->setToolTip(QStringLiteral("Copy to clipboard"));
    CloseBtn = NewButton(QStringLiteral("CloseBtn"), QStringLiteral("Close"), ui::mrCancel);
    // A push button in a dialog is autoDefault unless told otherwise, and Enter pressed in another
    // control could then trigger it.
    for (QPushButton* b : {ExportBtn, CopyBtn, CloseBtn})
        b->setAutoDefault(false);

    PagePanel = ui::NewNamed<QWidget>(this, "PagePanel");
    FirstPageBtn = NewPageButton(PagePanel, "FirstPageBtn", "<<");
    PrevPageBtn = NewPageButton(PagePanel, "PrevPageBtn", "<");
    PageEdit = ui::NewNamed<QLineEdit>(PagePanel, "PageEdit");
    PageEdit->setMaximumWidth(70);
    PagesLabel = ui::NewNamed<QLabel>(PagePanel, "PagesLabel", "of 1");
    NextPageBtn = NewPageButton(PagePanel, "NextPageBtn", ">");
    LastPageBtn = NewPageButton(PagePanel, "LastPageBtn", ">>");
    auto* pageRow = new QHBoxLayout(PagePanel);
    pageRow->setContentsMargins(0, 0, 0, 0);
    for (QWidget* w : std::initializer_list<QWidget*>{FirstPageBtn, PrevPageBtn, PageEdit, PagesLabel, NextPageBtn,
                                                      LastPageBtn})
        pageRow->addWidget(w);
    pageRow->addStretch();

    WritingLabel = ui::NewNamed<QLabel>(this, "WritingLabel", "");
    WritingLabel->setAlignment(Qt::AlignCenter);
    WritingLabel->hide();

    // The time or frequency column stays in view while the traces scroll.
    Grid = ui::NewNamed<ui::TFrozenColumnView>(this, "ViewGrid");
    // The grid is the model's parent and deletes it; setModel alone does not take ownership.
    m_model = new CPageModel(Grid);
    Grid->setModel(m_model);
    Grid->verticalHeader()->hide();
    // A fixed height of 16 pixels for each row spares the view from measuring row contents.
    Grid->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    Grid->verticalHeader()->setDefaultSectionSize(16);
    Grid->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    Grid->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    Grid->horizontalHeader()->setHighlightSections(false);
    Grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Grid->setWordWrap(false);

    ExportDialog.Title = exportTitle;
    ExportDialog.DefaultExt = "csv";
    ExportDialog.Filter = "Comma Separated Values (*.csv)|*.csv|Text (*.txt)|*.txt|All files (*.*)|*.*";
    ExportDialog.Options = ui::ofOverwritePrompt | ui::ofHideReadOnly;

    // These two layouts stay empty here. A derived dialog adds its own controls to them after this
    // constructor has run.
    m_top = new QVBoxLayout;
    m_below = new QVBoxLayout;
    auto* side = new QVBoxLayout;
    side->addLayout(m_top);
    side->addWidget(TraceCheckListBox, 1);
    side->addWidget(CheckAllCheckBox);
    side->addLayout(m_below);
    side->addWidget(DigitsGroupBox);
    auto* delimiterRow = new QHBoxLayout;
    delimiterRow->addWidget(new QLabel(QStringLiteral("Delimiter"), this));
    delimiterRow->addWidget(DelimiterComboBox, 1);
    side->addLayout(delimiterRow);
    side->addWidget(ExportBtn);
    side->addWidget(CopyBtn);
    side->addWidget(CloseBtn);
    auto* main = new QVBoxLayout;
    main->addWidget(PagePanel);
    // The label and the grid share the same place with equal stretch. ExportTo and CopyToClipboard
    // swap their visibility, and Finish swaps it back.
    main->addWidget(WritingLabel, 1);
    main->addWidget(Grid, 1);
    auto* layout = new QHBoxLayout(this);
    layout->addLayout(side);
    layout->addLayout(main, 1);

    PageEdit->installEventFilter(this);
    // Check marks set by code also emit itemChanged, so changes made while m_updating is set are
    // ignored here.
    ui::Connect(TraceCheckListBox, &QListWidget::itemChanged, this, [this] {
        if (!m_updating)
            ChecksChanged();
    });
    // Unlike a state change signal, clicked is not emitted by setCheckState, so UpdateCheckAll
    // does not come back through CheckAllClick.
    ui::Connect(CheckAllCheckBox, &QCheckBox::clicked, this, [this] { CheckAllClick(); });
    // The activated signal comes from the user's choice and not from setCurrentIndex, so
    // ShowChoices can set the boxes without rebuilding the table. Index 3 gives 6 digits.
    ui::Connect(XDigitsComboBox, &QComboBox::activated, this, [this] {
        m_xDigits = XDigitsComboBox->currentIndex() + 3;
        UpdateViewTable();
    });
    ui::Connect(DataDigitsComboBox, &QComboBox::activated, this, [this] {
        m_dataDigits = DataDigitsComboBox->currentIndex() + 3;
        UpdateViewTable();
    });
    // The grid shows separate cells without a delimiter, so nothing has to be redrawn.
    ui::Connect(DelimiterComboBox, &QComboBox::activated, this,
                [this] { AppDelimiter = DelimiterComboBox->currentIndex(); });
    // The outer buttons move by ten pages. The target may lie outside the table, because
    // UpdatePages clamps it: from page index 4, "<<" asks for -6 and lands on 0.
    ui::OnClick(FirstPageBtn, [this] { GoToPage(m_page - 10); });
    ui::OnClick(PrevPageBtn, [this] { GoToPage(m_page - 1); });
    ui::OnClick(NextPageBtn, [this] { GoToPage(m_page + 1); });
    ui::OnClick(LastPageBtn, [this] { GoToPage(m_page + 10); });
}

QString TExportForm::GridText(int col, int row) const
{
    return QString::fromStdString(m_model->Text(col, row));
}

bool TExportForm::eventFilter(QObject* watched, QEvent* event)
{
    // Key presses in the page field are handled here before the dialog sees them. Returning true
    // consumes the key; otherwise Enter or Escape could go on to the dialog, where Escape means
    // reject.
    if (watched != PageEdit || event->type() != QEvent::KeyPress)
        return ui::TForm::eventFilter(watched, event);
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        bool ok = false;
        // The user types pages from 1, while m_page counts from 0. Typing 12 gives index 11, and 0
        // or -5 gives index 0. Text that is no number, or one too long for 64 bits, also gives 0.
        // A number past the end is cut to the last page later, in UpdatePages.
        const qlonglong typed = PageEdit->text().trimmed().toLongLong(&ok);
        // Clamped before the step back, so no typed number overflows.
        const int64_t page = ok ? std::clamp<int64_t>(typed, 1, std::numeric_limits<int32_t>::max()) - 1 : 0;
        ui::Guard([&] { GoToPage(page); });
        return true;
    }
    if (key == Qt::Key_Escape) {
        // Escape drops the typed text by writing the number of the current page back into the
        // field.
        UpdatePages();
        return true;
    }
    return ui::TForm::eventFilter(watched, event);
}

void TExportForm::BindView()
{
    // Copies the view's pointers without owning what they point to. They do not follow m_guiTran
    // by themselves, so this must run again whenever it changes; an unbound view leaves all three
    // null.
    m_tran = m_guiTran ? m_guiTran->m_tran : nullptr;
    m_doc = m_guiTran ? m_guiTran->m_doc : nullptr;
    m_traces = m_guiTran ? m_guiTran->m_traces : nullptr;
}

void TExportForm::ShowChoices()
{
    // Clamped so that a stored count outside 3 to 12 still selects an entry. The stored value
    // itself is not corrected.
    XDigitsComboBox->setCurrentIndex(std::clamp(m_xDigits, 3, 12) - 3);
    DataDigitsComboBox->setCurrentIndex(std::clamp(m_dataDigits, 3, 12) - 3);
    DelimiterComboBox->setCurrentIndex(AppDelimiter == 0 ? 0 : 1);
}

bool TExportForm::IsChecked(int row) const
{
    return tracechecks::IsChecked(TraceCheckListBox, row);
}

void TExportForm::UpdateCheckAll()
{
    // The earlier value is restored rather than set to false, so a caller that has already set the
    // flag keeps its protection after this returns.
    const bool was = m_updating;
    m_updating = true;
    CheckAllCheckBox->setCheckState(tracechecks::CheckAllState(TraceCheckListBox));
    const bool enabled = ButtonsEnabled(tracechecks::CheckedCount(TraceCheckListBox));
    ExportBtn->setEnabled(enabled);
    CopyBtn->setEnabled(enabled);
    m_updating = was;
}

void TExportForm::ChecksChanged()
{
    // The order matters: the row count may depend on the checks, and the grid needs the page index
    // that UpdatePages has brought into range.
    UpdateCheckAll();
    UpdatePages();
    UpdateViewTable();
}

void TExportForm::CheckAllClick()
{
    if (m_updating || CheckAllCheckBox->isHidden())
        return;
    // Qt steps a tristate box from unchecked to partly checked on a click, so a partial state
    // counts as a request to check everything. ChecksChanged then sets the box from the list's
    // real state.
    tracechecks::CheckAll(TraceCheckListBox, CheckAllCheckBox->checkState() != Qt::Unchecked);
    ChecksChanged();
}

void TExportForm::UpdatePages()
{
    // A negative count, meaning too many rows, is treated as an empty table: one page, index 0 and
    // no page bar.
    m_rows = std::max<int64_t>(CountRows(), 0);
    if (m_rows == 0) {
        m_page = 0;
        m_pages = 1;
    } else {
        // Rounds up without an extra page for an exact fit: kPageSize rows give 1 page and
        // kPageSize + 1 rows give 2. Zero rows are handled above.
        m_pages = (m_rows - 1) / datarows::kPageSize + 1;
        m_page = std::clamp<int64_t>(m_page, 0, m_pages - 1);
    }
    PageEdit->setText(QString::number(m_page + 1));
    PagesLabel->setText(QStringLiteral("of ") + QString::number(m_pages));
    PagePanel->setVisible(m_pages > 1);
}

void TExportForm::GoToPage(int64_t page)
{
    // The index is stored unchecked and must pass through UpdatePages before UpdateViewTable uses
    // it.
    m_page = page;
    UpdatePages();
    UpdateViewTable();
}

void TExportForm::UpdateViewTable()
{
    // The table is built anew on each call, so it reflects the current checks and digits. Column
    // widths come from the shown page and can therefore differ between pages.
    const datarows::STable table = Table();
    std::vector<std::vector<std::string>> cells;
    table.Page(m_page, cells);
    std::vector<std::string> header = table.Header();
    // Every column as wide as its widest text plus 8, at least 16.
    const QFontMetrics cellMetrics(Grid->font());
    const QFontMetrics headerMetrics(Grid->horizontalHeader()->font());
    std::vector<int> widths(header.size(), 16);
    auto measure = [&](const std::vector<std::string>& row, const QFontMetrics& metrics) {
        // Cells past the header's length have no width entry and are skipped. A text 30 pixels
        // wide asks for 38; one of 5 asks for 13 and the column keeps its minimum of 16.
        for (size_t c = 0; c < row.size() && c < widths.size(); ++c)
            if (!row[c].empty())
                widths[c] = std::max(widths[c], metrics.horizontalAdvance(QString::fromStdString(row[c])) + 8);
    };
    measure(header, headerMetrics);
    for (const auto& row : cells)
        measure(row, cellMetrics);
    // Painting is held back so that the new page does not appear with the old widths.
    Grid->setUpdatesEnabled(false);
    // The model comes before the widths, because the reset sets up the columns that setColumnWidth
    // addresses. The header has been measured by now and may be moved away.
    m_model->Set(std::move(header), std::move(cells));
    for (size_t c = 0; c < widths.size(); ++c)
        Grid->setColumnWidth(static_cast<int>(c), widths[c]);
    Grid->setUpdatesEnabled(true);
    Grid->scrollToTop();
}

AnsiString TExportForm::AskFileName()
{
    AnsiString docFile;
    if (m_doc && m_doc->m_doc)
        docFile = m_doc->m_doc->m_doc_file;
    // Proposes the document's name without its extension, or an empty name when the document has
    // no file yet.
    ExportDialog.FileName = docFile.IsEmpty() ? AnsiString() : ui::ReplaceExtension(docFile, AnsiString());
    if (!ExportDialog.Execute())
        return AnsiString();
    return WithExtension(ExportDialog.FileName);
}

AnsiString TExportForm::WithExtension(const AnsiString& name)
{
    // "run" becomes "run.csv", while "run.txt" is kept as it is.
    if (extract_file_ext(name).IsEmpty())
        return name + ".csv";
    return name;
}

bool TExportForm::ExportTo(const AnsiString& name)
{
    Grid->hide();
    WritingLabel->setText(QStringLiteral("Writing to the file..."));
    WritingLabel->show();
    AnsiString error;
    const bool ok = WriteFile(name, Table(), error);
    // The grid is restored before any error message opens, so the dialog behind the message is
    // already usable in appearance. This happens on success and failure alike.
    Finish();
    if (!ok)
        Err("Export", WithWriteReason("Error exporting to the file:\n" + name, error));
    return ok;
}

void TExportForm::CopyToClipboard()
{
    Grid->hide();
    WritingLabel->setText(QStringLiteral("Copying to clipboard..."));
    WritingLabel->show();
    // The whole table is put together as one text in memory, unlike the export, which passes its
    // text to the file piece by piece.
    ui::SetClipboardText(AnsiString(datarows::TableText(Table(), Delimiter())));
    Finish();
}

void TExportForm::Finish()
{
    Grid->show();
    WritingLabel->hide();
    // The page is reset before UpdatePages, so that the page field and the grid both show the
    // first page.
    m_page = 0;
    UpdatePages();
    UpdateViewTable();
}

}  // namespace viewexport
