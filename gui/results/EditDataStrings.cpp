/*
 * Edits the samples of one trace as text lines or as a table. TraceToData copies the trace into
 * m_samples, a flat buffer of time and value pairs or of frequency, magnitude and phase triples.
 * DataToScreen writes the buffer to the list or the table, as m_listMode says, and ScreenToData
 * parses that view back. The trace itself is changed only by Apply, in UpdateBtnClick. A view must
 * be read with the mode and m_dB it was written with, so a page or dB switch reads first, changes
 * the setting and then writes.
 */
#include "EditDataStrings.h"

#include "Controls.h"
#include "Data.h"
#include "DataStrings.h"
#include "Doc.h"
#include "FreqWin.h"
#include "Guard.h"
#include "GuiDoc.h"
#include "GuiTran.h"
#include "Modal.h"
#include "OpenLines.h"
#include "Preferences.h"
#include "QtText.h"
#include "Settings.h"
#include "Trace.h"
#include "Tran.h"
#include "TranWin.h"
#include "Traces.h"
#include "Utils.h"
#include "StoreLock.h"
#include "globals.h"
#include "xml.h"

#include <QCheckBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QSignalBlocker>
#include <QStyle>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

TEditDataStringsForm* EditDataStringsForm = nullptr;

namespace {

// Every analysis of a document.
constexpr int kAnyRun = 1 | 2 | 4 | 8;

}  // namespace

TEditDataStringsForm::TEditDataStringsForm(QWidget* parent)
    : ui::TForm(parent, QStringLiteral("EditDataStringsForm"), QStringLiteral("Data"), true),
      OpenFileDialog(this),
      SavePWLDialog(this)
{
    setWindowFlags(windowFlags() | Qt::WindowStaysOnTopHint);

    OpenPWLBtn = ui::NewToolButton(this, "OpenPWLBtn", QStyle::SP_DialogOpenButton, "Open data");
    SavePWLBtn = ui::NewToolButton(this, "SavePWLBtn", QStyle::SP_DialogSaveButton, "Save data");
    ClearBtn = ui::NewToolButton(this, "ClearBtn", QStyle::SP_TrashIcon, "Delete all data");
    UndoBtn = ui::NewToolButton(this, "UndoBtn", QStyle::SP_ArrowBack, "Undo editing");

    PWLPageControl = new QTabWidget(this);
    PWLPageControl->setObjectName(QStringLiteral("PWLPageControl"));
    PWLPageControl->setTabPosition(QTabWidget::South);

    ListTabSheet = new QWidget;
    ListTabSheet->setObjectName(QStringLiteral("ListTabSheet"));
    EditStringsMemo = new QPlainTextEdit(ListTabSheet);
    EditStringsMemo->setObjectName(QStringLiteral("EditStringsMemo"));
    EditStringsMemo->setLineWrapMode(QPlainTextEdit::NoWrap);
    EditStringsMemo->setTabChangesFocus(false);
    EditStringsMemo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    EditStringsMemo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    auto* listLayout = new QVBoxLayout(ListTabSheet);
    listLayout->setContentsMargins(0, 0, 0, 0);
    listLayout->addWidget(EditStringsMemo);

    TableTabSheet = new QWidget;
    TableTabSheet->setObjectName(QStringLiteral("TableTabSheet"));
    TableStringGrid = new QTableWidget(TableTabSheet);
    TableStringGrid->setObjectName(QStringLiteral("TableStringGrid"));
    // The fixed header row is the grid's header; there is no fixed column.
    TableStringGrid->verticalHeader()->hide();
    TableStringGrid->verticalHeader()->setDefaultSectionSize(16);
    TableStringGrid->verticalHeader()->setMinimumSectionSize(16);
    TableStringGrid->horizontalHeader()->setDefaultSectionSize(100);
    TableStringGrid->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    TableStringGrid->horizontalHeader()->setHighlightSections(false);
    auto* tableLayout = new QVBoxLayout(TableTabSheet);
    tableLayout->setContentsMargins(0, 0, 0, 0);
    tableLayout->addWidget(TableStringGrid);

    AppTabSheet = new QWidget;
    AppTabSheet->setObjectName(QStringLiteral("AppTabSheet"));

    BuildGeneratorPanels(AppTabSheet, "Clear old data");

    // The tab order matters: ShowModePage and PWLPageControlChange take 0 for the list and 1 for
    // the table. Adding the first tab already changes the current page, so the handler is
    // connected only later.
    PWLPageControl->addTab(ListTabSheet, style()->standardIcon(QStyle::SP_FileDialogDetailedView), QString());
    PWLPageControl->addTab(TableTabSheet, style()->standardIcon(QStyle::SP_FileDialogListView), QString());
    PWLPageControl->addTab(AppTabSheet, style()->standardIcon(QStyle::SP_FileDialogContentsView), QString());

    dBCheckBox = ui::NewNamed<QCheckBox>(this, "dBCheckBox", "Show magnitude in dB");
    UpdateBtn = new QToolButton(this);
    UpdateBtn->setObjectName(QStringLiteral("UpdateBtn"));
    UpdateBtn->setText(QStringLiteral("Apply"));
    UpdateBtn->setToolTip(QStringLiteral("Apply and refresh"));
    UpdateBtn->setMinimumWidth(75);
    CloseBtn = NewButton(QStringLiteral("CloseBtn"), QStringLiteral("Close"), ui::mrNone);
    // Enter in an edit must not close the form.
    CloseBtn->setAutoDefault(false);

    OpenFileDialog.Title = "Open data";
    OpenFileDialog.DefaultExt = "txt";
    SavePWLDialog.Title = "Save data";
    SavePWLDialog.DefaultExt = "txt";
    SavePWLDialog.Filter = "Text (*.txt)|*.txt|CSV (*.csv)|*.csv|All files (*.*)|*.*";
    SavePWLDialog.Options = ui::ofOverwritePrompt | ui::ofHideReadOnly;

    auto* tools = new QHBoxLayout;
    tools->setSpacing(2);
    tools->addWidget(OpenPWLBtn);
    tools->addWidget(SavePWLBtn);
    tools->addWidget(ClearBtn);
    tools->addWidget(UndoBtn);
    tools->addStretch();
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(dBCheckBox);
    buttons->addStretch();
    buttons->addWidget(UpdateBtn);
    buttons->addWidget(CloseBtn);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 4, 6, 6);
    layout->addLayout(tools);
    layout->addWidget(PWLPageControl, 1);
    layout->addLayout(buttons);

    ui::OnClick(OpenPWLBtn, [this] { OpenPWLBtnClick(); });
    ui::OnClick(SavePWLBtn, [this] { SavePWLBtnClick(); });
    ui::OnClick(ClearBtn, [this] { ClearBtnClick(); });
    ui::OnClick(UndoBtn, [this] { UndoBtnClick(); });
    ui::OnClick(UpdateBtn, [this] { UpdateBtnClick(); });
    ui::OnClick(CloseBtn, [this] { CloseBtnClick(); });
    ui::OnClick(TranAddBtn, [this] { TranAddBtnClick(); });
    ui::OnClick(ACAddBtn, [this] { ACAddBtnClick(); });
    ui::Connect(dBCheckBox, &QCheckBox::toggled, this, [this] { dBCheckBoxClick(); });
    ui::Connect(PWLPageControl, &QTabWidget::currentChanged, this, [this](int page) { PWLPageControlChange(page); });

    ClearTable();
    EditStringsMemo->clear();
    {
        const QSignalBlocker block(dBCheckBox);
        dBCheckBox->setChecked(false);
    }
    ShowModePage();
    // Unbound until shown and bound.
    TranFunctionPanel->hide();
    ACFunctionPanel->hide();
    dBCheckBox->hide();
    for (QToolButton* b : {OpenPWLBtn, SavePWLBtn, ClearBtn, UndoBtn, UpdateBtn})
        b->setEnabled(false);

    resize(450, 389);
    // Moves the form so that its centre meets the screen's. For a free area of 1920 by 1080 at the
    // origin that is (959, 539) - (224, 194) = (735, 345).
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

// ---- binding ------------------------------------------------------------------------

CTrace* TEditDataStringsForm::Trace() const
{
    // The trace is looked up by its handle at each call instead of being kept as a pointer,
    // because it may go away while the form is open. Callers must check for null. Handle 0 is also
    // stored when there is no trace, hence the separate m_hasTrace.
    if (!m_guiTran || !m_hasTrace || !m_guiTran->m_traces)
        return nullptr;
    return m_guiTran->m_traces->GetTraceHandle(m_traceHandle);
}

int TEditDataStringsForm::SampleCount() const
{
    // The division leaves out an incomplete last sample: 7 values at stride 3 count as 2.
    return static_cast<int>(m_samples.size()) / Stride();
}

// False without a bound view, so the stride then falls back to 2.
bool TEditDataStringsForm::IsAC() const
{
    return m_guiTran && !m_guiTran->m_isTran;
}

int TEditDataStringsForm::Stride() const
{
    return IsAC() ? 3 : 2;
}

// Binds the form to the selected trace of guiTran, or to none, and loads it. A hidden form ignores
// the call, so it has to be shown first. Edits that weren't applied are dropped.
void TEditDataStringsForm::InitDataStrings(CGuiTran* guiTran)
{
    if (!isVisible())
        return;
    DeleteData();
    m_guiTran = guiTran;
    CTrace* trace = guiTran && guiTran->m_traces ? guiTran->m_traces->GetOneSelected(-1) : nullptr;
    // Set before SetCaption, TraceToData and DataToScreen, which find the trace through these two
    // fields.
    m_hasTrace = trace != nullptr;
    m_traceHandle = trace ? trace->m_handle : 0;
    SetCaption();
    // A trace was found only if guiTran isn't null, so testing trace covers both pointers.
    TranFunctionPanel->setVisible(trace && guiTran->m_isTran);
    ACFunctionPanel->setVisible(trace && !guiTran->m_isTran);
    dBCheckBox->setVisible(trace && !trace->m_transient);
    for (QToolButton* b : {OpenPWLBtn, SavePWLBtn, ClearBtn, UndoBtn, UpdateBtn})
        b->setEnabled(trace != nullptr);
    TraceToData();
    DataToScreen(m_listMode);
}

// Loads the trace again and drops edits that weren't applied. A trace of type ttData is left
// alone, so what is being typed for it stays.
void TEditDataStringsForm::UpdateData()
{
    // Stands before the tests, so ignored calls are counted too.
    ++m_updateCalls;
    if (!isVisible() || !m_guiTran)
        return;
    const CTrace* trace = Trace();
    if (!trace || trace->m_type == ttData)
        return;
    TraceToData();
    DataToScreen(m_listMode);
}

void TEditDataStringsForm::SetCaption()
{
    AnsiString text = " ";
    if (!m_guiTran) {
        text += "View/Edit trace";
    } else {
        const CDoc* d = m_guiTran->m_doc ? m_guiTran->m_doc->m_doc : nullptr;
        // With an empty path the name is used even when DocShowFullPath is on.
        if (d)
            text += DocShowFullPath && !d->m_doc_file.IsEmpty() ? d->m_doc_file : d->m_doc_name;
        text += " - ";
        CTrace* trace = Trace();
        text += trace ? trace->GetTraceName() : AnsiString("No trace selected");
    }
    setWindowTitle(ui::toQ(text));
}

// ---- buffer and screen ---------------------------------------------------------------

void TEditDataStringsForm::DeleteData()
{
    m_samples.clear();
    // clear keeps the capacity; this asks for the memory of a long trace to be given back.
    m_samples.shrink_to_fit();
}

void TEditDataStringsForm::TraceToData()
{
    DeleteData();
    CTrace* trace = Trace();
    if (!trace)
        return;
    // Held over the whole copy, so that a run can't change the store between reading the count and
    // the points.
    CStoreLock lock(m_guiTran->m_tran);
    // Set -1, the one that Apply creates, comes first. A trace without it is read from the run
    // shown in the view, if there is one.
    CData* data = trace->GetData(-1);
    if (!data && m_guiTran->m_shownRun >= 0)
        data = trace->GetData(m_guiTran->m_shownRun);
    if (!data || data->m_count <= 0)
        return;
    const bool ac = IsAC();
    m_samples.reserve(static_cast<size_t>(data->m_count) * (ac ? 3u : 2u));
    for (int i = 0; i < data->m_count; ++i) {
        if (ac) {
            double f = 0, m = 0, p = 0;
            // A point that can't be read ends the copy; the samples before it are kept.
            if (!data->GetFreqDataAt(i, &f, &m, &p))
                break;
            m_samples.insert(m_samples.end(), {f, m, p});
        } else {
            // Stored values, not levels: Apply writes back what it read.
            double x = 0, y = 0;
            if (!data->GetDataAt(i, &x, &y, false))
                break;
            m_samples.insert(m_samples.end(), {x, y});
        }
    }
}

// Leaves one blank row and two untitled columns. QTableWidget::clear removes items and titles but
// keeps the dimensions, so these are set as well.
void TEditDataStringsForm::ClearTable()
{
    TableStringGrid->clear();
    TableStringGrid->setColumnCount(2);
    TableStringGrid->setRowCount(1);
    TableStringGrid->setHorizontalHeaderLabels({QString(), QString()});
}

std::vector<std::string> TEditDataStringsForm::ListLines() const
{
    std::vector<std::string> lines;
    // Empty lines are kept, and an empty memo gives one empty line, not zero lines.
    const QStringList list = EditStringsMemo->toPlainText().split(QLatin1Char('\n'));
    lines.reserve(static_cast<size_t>(list.size()));
    for (const QString& line : list)
        lines.push_back(ui::fromQ(line).str());
    return lines;
}

void TEditDataStringsForm::SetListLines(const std::vector<std::string>& lines)
{
    std::string text;
    for (const std::string& line : lines) {
        // The newline goes in front of a line, so none is left at the end. Empty lines at the
        // start vanish, because text is still empty there.
        if (!text.empty())
            text += '\n';
        text += line;
    }
    EditStringsMemo->setPlainText(ui::toQ(AnsiString(text)));
}

// Fills one view from the buffer and leaves the other blank. Both are cleared first, so without a
// trace or samples nothing old stays on the screen.
void TEditDataStringsForm::DataToScreen(bool toList)
{
    EditStringsMemo->clear();
    ClearTable();
    if (!Trace() || m_samples.empty())
        return;
    const int stride = Stride();
    // m_dB may still be set from an AC trace, but only triples have a magnitude to convert.
    const bool dB = m_dB && stride == 3;
    if (toList) {
        SetListLines(datastrings::FormatLines(m_samples, stride, dB));
        return;
    }
    const int n = SampleCount();
    TableStringGrid->setColumnCount(stride);
    if (stride == 3)
        TableStringGrid->setHorizontalHeaderLabels(
            {QStringLiteral("freq(Hz)"), dB ? QStringLiteral("mag(dB)") : QStringLiteral("mag"), QStringLiteral("phase")});
    else
        TableStringGrid->setHorizontalHeaderLabels({QStringLiteral("time(s)"), QStringLiteral("value")});
    TableStringGrid->setRowCount(n);
    for (int r = 0; r < n; ++r) {
        // Row r starts at value r * stride, so row 4 of AC data starts at value 12. The casts come
        // before the multiplication to keep it out of int range limits.
        const std::vector<std::string> cells =
            datastrings::FormatCells(m_samples.data() + static_cast<size_t>(r) * static_cast<size_t>(stride), stride, dB);
        for (int c = 0; c < stride; ++c)
            TableStringGrid->setItem(r, c, new QTableWidgetItem(ui::toQ(AnsiString(cells[static_cast<size_t>(c)]))));
    }
}

// Replaces the buffer with what a view holds. fromList must name the view filled last, since
// DataToScreen leaves the other one blank. Without a trace the buffer ends up empty.
void TEditDataStringsForm::ScreenToData(bool fromList)
{
    DeleteData();
    if (!Trace())
        return;
    const int stride = Stride();
    const bool dB = m_dB && stride == 3;
    if (fromList) {
        m_samples = datastrings::ReadLines(ListLines(), stride, dB);
        return;
    }
    std::vector<std::vector<std::string>> rows(static_cast<size_t>(TableStringGrid->rowCount()));
    for (int r = 0; r < TableStringGrid->rowCount(); ++r)
        for (int c = 0; c < TableStringGrid->columnCount(); ++c) {
            // A cell without an item is read as an empty string, so each row keeps its full number
            // of columns.
            const QTableWidgetItem* item = TableStringGrid->item(r, c);
            rows[static_cast<size_t>(r)].push_back(item ? ui::fromQ(item->text()).str() : std::string());
        }
    m_samples = datastrings::ReadRows(rows, stride, dB);
}

void TEditDataStringsForm::ShowModePage()
{
    // Blocked so that this change isn't handled as a user's switch, which would convert between
    // the views once more.
    const QSignalBlocker block(PWLPageControl);
    PWLPageControl->setCurrentIndex(m_listMode ? 0 : 1);
}

// ---- handlers ------------------------------------------------------------------------

void TEditDataStringsForm::PWLPageControlChange(int page)
{
    // The generator page matches neither branch, so m_listMode still names the last data page, and
    // going back to that page converts nothing. In both branches the old view is read before the
    // flag flips; the reverse order would read the blank one.
    if (page == 0 && !m_listMode) {
        ScreenToData(false);
        m_listMode = true;
        DataToScreen(true);
    } else if (page == 1 && m_listMode) {
        ScreenToData(true);
        m_listMode = false;
        DataToScreen(false);
    }
}

void TEditDataStringsForm::dBCheckBoxClick()
{
    // OpenPWLBtnClick sets this while it ticks the box itself, as the magnitudes it has just
    // loaded must not be converted.
    if (m_updating)
        return;
    // Read while m_dB still tells how the shown magnitudes are written; only then does the new
    // setting take effect.
    ScreenToData(m_listMode);
    m_dB = dBCheckBox->isChecked();
    DataToScreen(m_listMode);
}

void TEditDataStringsForm::OpenPWLBtnClick()
{
    std::vector<std::string> lines;
    if (!OpenTextLines(OpenFileDialog, "Open data", lines))
        return;
    // The memo is the way in for both modes. In table mode the lines are parsed from it below and
    // DataToScreen clears it again. In list mode the buffer isn't touched yet, so Undo still
    // returns to the earlier samples.
    SetListLines(lines);
    if (IsAC()) {
        const bool dB = Ask("", "Is magnitude in dB?");
        // The file's magnitudes are taken as they are, not converted.
        m_updating = true;
        dBCheckBox->setChecked(dB);
        m_dB = dB;
        m_updating = false;
    }
    if (!m_listMode) {
        ScreenToData(true);
        DataToScreen(false);
    }
    // Brings the data page forward if the generator page was open.
    ShowModePage();
}

void TEditDataStringsForm::SavePWLBtnClick()
{
    SavePWLDialog.Filter = "Text (*.txt)|*.txt|CSV (*.csv)|*.csv|All files (*.*)|*.*";
    if (!SavePWLDialog.Execute())
        return;
    // List mode saves the text as typed, without parsing it. Table mode reads the cells into the
    // buffer and passes them through the memo, from which ListLines takes them below.
    if (!m_listMode) {
        ScreenToData(false);
        SetListLines(datastrings::FormatLines(m_samples, Stride(), m_dB && Stride() == 3));
    }
    std::string bytes;
    for (const std::string& line : ListLines()) {
        bytes += line;
        bytes += '\n';
    }
    AnsiString error;
    if (!ReplaceFileData(SavePWLDialog.FileName, bytes, error))
        Err("Save data", WithWriteReason("Can't write file " + SavePWLDialog.FileName, error));
}

// Empties the editor only; the trace keeps its data until Apply. The buffer goes too, so Undo
// can't bring the samples back.
void TEditDataStringsForm::ClearBtnClick()
{
    DeleteData();
    ClearTable();
    EditStringsMemo->clear();
    DataToScreen(m_listMode);
}

// Shows the buffer again and so drops what was typed since it was last filled. A page or dB switch
// reads the screen into the buffer, so edits made before it stay.
void TEditDataStringsForm::UndoBtnClick()
{
    DataToScreen(m_listMode);
}

// Replaces the trace's data with what the editor shows. Other trace types become ttData first,
// after a question.
void TEditDataStringsForm::UpdateBtnClick()
{
    CTrace* trace = Trace();
    if (!m_guiTran || !trace)
        return;
    // A run writes the same store: the trace is changed only between runs.
    if (m_guiTran->m_doc && m_guiTran->m_doc->IsSimRunning(kAnyRun)) {
        Err("", "Cannot apply the data while an analysis is running");
        return;
    }
    if (trace->m_type != ttData) {
        if (!Ask("", "Convert trace to Data type?")) {
            // Declining also takes back the edits, because the buffer is shown again.
            DataToScreen(m_listMode);
            return;
        }
        // The question's loop may have let the trace go or a run start.
        trace = Trace();
        // The null test must come first: Trace also returns null when m_guiTran has been cleared,
        // and the second test dereferences it.
        if (!trace || (m_guiTran->m_doc && m_guiTran->m_doc->IsSimRunning(kAnyRun)))
            return;
        ScreenToData(m_listMode);
        DataToScreen(m_listMode);
        // Changed before UpdateActive, so the settings form finds the new type. From here on
        // UpdateData no longer overwrites the editor.
        trace->m_type = ttData;
        if (SettingsForm)
            SettingsForm->UpdateActive();
    }
    bool complete = true;
    {
        // The block ends the lock before the windows are told of the new data.
        CStoreLock lock(m_guiTran->m_tran);
        trace->DeleteAllData();
        CData* data = trace->CreateData(-1);
        if (!data)
            return;
        // Reads the screen and not the trace, so it doesn't matter that the trace's data is
        // already deleted.
        ScreenToData(m_listMode);
        const bool ac = IsAC();
        const size_t stride = ac ? 3 : 2;
        // Takes whole samples only: with 7 values at stride 3 it runs for i = 0 and 3 and stops at
        // 6, as 6 + 3 > 7. A failed add ends it too; the points before it stay, and the message
        // comes after the windows are refreshed.
        for (size_t i = 0; i + stride <= m_samples.size() && complete; i += stride) {
            // With a shift of 0.5, a time shown as 1.5 is stored as 1.0. AC samples are stored
            // unchanged.
            const double* s = m_samples.data() + i;
            // The editor shows times with the trace's shift; the data set
            // stores them without it.
            complete = ac ? data->AddFreqDataPoint(s[0], s[1], s[2]) : data->AddDataPoint(s[0] - trace->m_shift, s[1]);
        }
    }
    CGuiDoc* doc = m_guiTran->m_doc;
    if (doc && m_guiTran->m_isTran && doc->m_tranWin)
        doc->m_tranWin->NewTrace();
    if (doc && !m_guiTran->m_isTran && doc->m_freqWin)
        doc->m_freqWin->NewTrace();
    m_guiTran->DataChanged();
    if (!complete)
        Err("", "Not enough memory for all the data");
}

// Hands the buffer to the generator as text lines. lines and error are passed by reference, so
// Added sees what the generator wrote. The stride can be fixed at 2, as InitDataStrings shows this
// panel only for a view with m_isTran set.
void TEditDataStringsForm::TranAddBtnClick()
{
    if (!m_guiTran || !Trace())
        return;
    std::vector<std::string> lines = datastrings::FormatLines(m_samples, 2, false);
    std::string error;
    Added(GenerateTranLines(m_guiTran->m_doc ? m_guiTran->m_doc->m_doc : nullptr, lines, error),
          TranClearOldCheckBox->isChecked(), lines, error);
}

// Works like TranAddBtnClick with triples. The generator is also told whether the magnitudes are
// in dB.
void TEditDataStringsForm::ACAddBtnClick()
{
    if (!m_guiTran || !Trace())
        return;
    std::vector<std::string> lines = datastrings::FormatLines(m_samples, 3, m_dB);
    std::string error;
    Added(GenerateACLines(m_guiTran->m_doc ? m_guiTran->m_doc->m_doc : nullptr, m_dB, lines, error),
          ACClearOldCheckBox->isChecked(), lines, error);
}

// Puts the lines into the memo unless they were refused, and reads them into the buffer only for
// EAdded::added. A refusal leaves the editor as it was. An error text is shown with any outcome.
void TEditDataStringsForm::Added(EAdded added, bool cleared, const std::vector<std::string>& lines,
                                 const std::string& error)
{
    if (added != EAdded::refused) {
        if (cleared)
            DeleteData();
        SetListLines(lines);
    }
    if (!error.empty())
        Err("", AnsiString(error));
    if (added == EAdded::added)
        FinishGeneration();
}

void TEditDataStringsForm::FinishGeneration()
{
    // The new lines are in the memo whatever the mode, so the list is read first. Then they are
    // shown in the user's mode and the data page comes forward.
    ScreenToData(true);
    DataToScreen(m_listMode);
    ShowModePage();
}

// ---- closing -------------------------------------------------------------------------

void TEditDataStringsForm::CloseBtnClick()
{
    // The close event of a QDialog calls reject, so the cleanup happens there.
    close();
}

void TEditDataStringsForm::reject()
{
    // The close box, Escape and Close all end here.
    ui::Guard([this] { FormClose(); });
    ui::TForm::reject();
}

// Edits that weren't applied are dropped without a question. With the view unbound Trace returns
// null, so Apply and the Add buttons do nothing until InitDataStrings binds a trace again.
void TEditDataStringsForm::FormClose()
{
    DeleteData();
    ClearTable();
    EditStringsMemo->clear();
    m_guiTran = nullptr;
    m_hasTrace = false;
    m_traceHandle = 0;
}
