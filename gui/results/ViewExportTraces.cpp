#include "ViewExportTraces.h"

#include "Clipboard.h"
#include "ColorList.h"
#include "Controls.h"
#include "Data.h"
#include "Doc.h"
#include "Drawing.h"
#include "Formula.h"
#include "Guard.h"
#include "GuiDoc.h"
#include "GuiTran.h"
#include "Modal.h"
#include "Preferences.h"
#include "QPainterCanvas.h"
#include "QtColor.h"
#include "QtText.h"
#include "Scale.h"
#include "Trace.h"
#include "Traces.h"
#include "Tran.h"
#include "Utils.h"
#include "WinSettings.h"
#include "globals.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QHideEvent>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QShowEvent>
#include <QSignalBlocker>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

TViewExportTracesForm* ViewExportTracesForm = nullptr;

namespace viewexport {

// One page of rows; row 0 of the model is the header row.
class CPageModel : public QAbstractTableModel {
public:
    using QAbstractTableModel::QAbstractTableModel;

    void Set(std::vector<std::string> header, std::vector<std::vector<std::string>> cells)
    {
        beginResetModel();
        m_header = std::move(header);
        m_cells = std::move(cells);
        endResetModel();
    }
    const std::string& Text(int col, int row) const
    {
        static const std::string none;
        const std::vector<std::string>* r = row == 0 ? &m_header : row - 1 < static_cast<int>(m_cells.size())
                                                                       ? &m_cells[static_cast<size_t>(row - 1)]
                                                                       : nullptr;
        return r && col < static_cast<int>(r->size()) ? (*r)[static_cast<size_t>(col)] : none;
    }
    int rowCount(const QModelIndex& parent) const override
    {
        return parent.isValid() ? 0 : static_cast<int>(m_cells.size()) + 1;
    }
    int columnCount(const QModelIndex& parent) const override
    {
        return parent.isValid() ? 0 : static_cast<int>(m_header.size());
    }
    QVariant data(const QModelIndex& index, int role) const override
    {
        if (role == Qt::DisplayRole)
            return QString::fromStdString(Text(index.column(), index.row()));
        if (role == Qt::BackgroundRole && (index.row() == 0 || index.column() == 0))
            return QApplication::palette().color(QPalette::Button);
        return {};
    }

private:
    std::vector<std::string> m_header;
    std::vector<std::vector<std::string>> m_cells;
};

namespace {

constexpr TColor kItemBack = 0xFFFFFF;

class CTraceDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        ui::Guard([&] {
            QStyleOptionViewItem opt(option);
            initStyleOption(&opt, index);
            const QRect r = opt.rect;
            if (r.isEmpty())
                return;
            const QStyle* style = opt.widget ? opt.widget->style() : QApplication::style();
            const bool selected = opt.state & QStyle::State_Selected;
            const QColor back = selected ? opt.palette.color(QPalette::Highlight) : ui::qcolor(kItemBack);
            painter->fillRect(r, back);
            QStyleOptionViewItem check(opt);
            check.rect = style->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &opt, opt.widget);
            check.state &= ~QStyle::State_HasFocus;
            check.state |= opt.checkState == Qt::Checked ? QStyle::State_On : QStyle::State_Off;
            style->drawPrimitive(QStyle::PE_IndicatorItemViewItemCheck, &check, painter, opt.widget);
            const int left = check.rect.right() + 3;
            if (left >= r.right())
                return;
            QImage item(QSize(r.right() + 1 - left, r.height()), QImage::Format_RGB32);
            {
                ui::QPainterCanvas canvas(&item);
                canvas.font.name = ui::fromQ(opt.font.family()).str();
                if (opt.font.pointSize() > 0)
                    canvas.font.size = opt.font.pointSize();
                canvas.font.color = selected ? ui::tcolor(opt.palette.color(QPalette::HighlightedText)) : TColor{0};
                OutColorItem(&canvas, TRect{0, 0, item.width(), item.height()},
                             ui::fromQ(index.data(Qt::DisplayRole).toString()), index.data(kColorRole).toUInt(), true,
                             ui::tcolor(back));
            }
            painter->drawImage(QPoint(left, r.top()), item);
        });
    }

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        size.setHeight(std::max(size.height(), 18));
        size.setWidth(size.width() + 30);
        return size;
    }
};

QToolButton* NewPageButton(QWidget* parent, const char* name, const char* text)
{
    auto* b = new QToolButton(parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setText(QString::fromLatin1(text));
    b->setAutoRaise(true);
    return b;
}

}  // namespace

QAbstractItemDelegate* NewTraceDelegate(QObject* parent)
{
    return new CTraceDelegate(parent);
}

SPageBar NewPageBar(QWidget* parent)
{
    SPageBar b;
    b.bar = ui::NewNamed<QWidget>(parent, "PagePanel");
    b.first = NewPageButton(b.bar, "FirstPageBtn", "<<");
    b.prev = NewPageButton(b.bar, "PrevPageBtn", "<");
    b.edit = ui::NewNamed<QLineEdit>(b.bar, "PageEdit");
    b.edit->setMaximumWidth(70);
    b.of = ui::NewNamed<QLabel>(b.bar, "PagesLabel", "of 1");
    b.next = NewPageButton(b.bar, "NextPageBtn", ">");
    b.last = NewPageButton(b.bar, "LastPageBtn", ">>");
    auto* row = new QHBoxLayout(b.bar);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(b.first);
    row->addWidget(b.prev);
    row->addWidget(b.edit);
    row->addWidget(b.of);
    row->addWidget(b.next);
    row->addWidget(b.last);
    row->addStretch();
    return b;
}

void ShowPageBar(const SPageBar& bar, int64_t page, int64_t pages)
{
    bar.edit->setText(QString::number(page + 1));
    bar.of->setText(QStringLiteral("of ") + QString::number(pages));
    bar.bar->setVisible(pages > 1);
}

QTableView* NewPageGrid(QWidget* parent, CPageModel*& model)
{
    auto* grid = ui::NewNamed<QTableView>(parent, "ViewGrid");
    model = new CPageModel(grid);
    grid->setModel(model);
    grid->horizontalHeader()->hide();
    grid->verticalHeader()->hide();
    grid->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    grid->verticalHeader()->setDefaultSectionSize(16);
    grid->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setWordWrap(false);
    return grid;
}

void FillPageGrid(QTableView* grid, CPageModel* model, const datarows::STable& table, int64_t page)
{
    std::vector<std::vector<std::string>> cells;
    table.Page(page, cells);
    std::vector<std::string> header = table.Header();
    // Widths from the texts: the widest plus 8, at least 16.
    const QFontMetrics metrics(grid->font());
    std::vector<int> widths(header.size(), 16);
    auto measure = [&](const std::vector<std::string>& row) {
        for (size_t c = 0; c < row.size() && c < widths.size(); ++c)
            if (!row[c].empty())
                widths[c] = std::max(widths[c], metrics.horizontalAdvance(QString::fromStdString(row[c])) + 8);
    };
    measure(header);
    for (const auto& row : cells)
        measure(row);
    grid->setUpdatesEnabled(false);
    model->Set(std::move(header), std::move(cells));
    for (size_t c = 0; c < widths.size(); ++c)
        grid->setColumnWidth(static_cast<int>(c), widths[c]);
    grid->setUpdatesEnabled(true);
    if (model->rowCount(QModelIndex()) > 1)
        grid->scrollTo(model->index(1, 0), QAbstractItemView::PositionAtTop);
    grid->scrollToTop();
}

QString PageCell(const QTableView* grid, int col, int row)
{
    const auto* model = dynamic_cast<const CPageModel*>(grid->model());
    return model ? QString::fromStdString(model->Text(col, row)) : QString();
}

}  // namespace viewexport

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

QStringList DigitItems()
{
    QStringList items;
    for (int d = 3; d <= 12; ++d)
        items << QString::number(d);
    return items;
}

// The value of an edit, or false after the error message.
bool ReadEdit(QLineEdit* edit, CDoc* doc, double& value)
{
    double v = 0;
    m_global_errstr = AnsiString();
    if (!formula(ui::fromQ(edit->text()), v, doc, nullptr, nullptr, false, nullptr, nullptr, false, 0, false,
                 nullptr)) {
        Err("", "Invalid value\n" + m_global_errstr);
        return false;
    }
    if (!IsGood(v)) {
        Err("", "Infinite value not allowed");
        return false;
    }
    value = v;
    return true;
}

// Writes the table to name (opened "w+b"); false on any failure.
bool WriteFile(const AnsiString& name, const datarows::STable& table, char delimiter)
{
    FILE* file = std::fopen(name.c_str(), "w+b");
    if (!file)
        return false;
    bool ok = datarows::WriteTable(table, delimiter, [file](const std::string& text) {
        return std::fwrite(text.data(), 1, text.size(), file) == text.size();
    });
    ok = std::fflush(file) == 0 && ok;
    ok = std::fclose(file) == 0 && ok;
    return ok;
}

// A name without extension gets ".csv".
AnsiString WithExtension(const AnsiString& name)
{
    if (QFileInfo(ui::toQ(name)).suffix().isEmpty())
        return name + ".csv";
    return name;
}

}  // namespace

TViewExportTracesForm::TViewExportTracesForm(QWidget* parent)
    : ui::TForm(parent, QStringLiteral("ViewExportTracesForm"), QStringLiteral("View/Export data")),
      ExportDialog(this)
{
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint);

    IntervalGroupBox = ui::NewNamed<QGroupBox>(this, "IntervalGroupBox", " Interval :");
    IntervalComboBox = ui::NewList(IntervalGroupBox, "IntervalComboBox",
                                   {QStringLiteral("Cursors"), QStringLiteral("Screen"), QStringLiteral("All data"),
                                    QStringLiteral("Selection")});
    LeftEdit = ui::NewNamed<QLineEdit>(IntervalGroupBox, "LeftEdit");
    RightEdit = ui::NewNamed<QLineEdit>(IntervalGroupBox, "RightEdit");
    auto* gi = new QGridLayout(IntervalGroupBox);
    gi->addWidget(IntervalComboBox, 0, 0, 1, 2);
    gi->addWidget(new QLabel(QStringLiteral("Left"), IntervalGroupBox), 1, 0);
    gi->addWidget(LeftEdit, 1, 1);
    gi->addWidget(new QLabel(QStringLiteral("Right"), IntervalGroupBox), 2, 0);
    gi->addWidget(RightEdit, 2, 1);

    ViewComboBox = ui::NewList(this, "ViewComboBox",
                               {QStringLiteral("Interpolated data"), QStringLiteral("Actual data points")});
    StepLabel = ui::NewNamed<QLabel>(this, "StepLabel", "Step");
    StepEdit = ui::NewNamed<QLineEdit>(this, "StepEdit");
    PointsLabel = ui::NewNamed<QLabel>(this, "PointsLabel", "Points");
    PointsEdit = ui::NewNamed<QLineEdit>(this, "PointsEdit");
    DataPointsLabel = ui::NewNamed<QLabel>(this, "DataPointsLabel", "Data points : ");

    TraceCheckListBox = ui::NewNamed<QListWidget>(this, "TraceCheckListBox");
    TraceCheckListBox->setItemDelegate(viewexport::NewTraceDelegate(TraceCheckListBox));
    TraceCheckListBox->setSelectionMode(QAbstractItemView::SingleSelection);
    CheckAllCheckBox = ui::NewNamed<QCheckBox>(this, "CheckAllCheckBox", "Check all");
    CheckAllCheckBox->setTristate(true);
    CheckOneLabel = ui::NewNamed<QLabel>(this, "CheckOneLabel", "Check one trace");

    DigitsGroupBox = ui::NewNamed<QGroupBox>(this, "DigitsGroupBox", " Significant digits ");
    TimeDigitsLabel = ui::NewNamed<QLabel>(DigitsGroupBox, "TimeDigitsLabel", "Time");
    TimeDigitsComboBox = ui::NewList(DigitsGroupBox, "TimeDigitsComboBox", DigitItems());
    DataDigitsComboBox = ui::NewList(DigitsGroupBox, "DataDigitsComboBox", DigitItems());
    auto* gd = new QGridLayout(DigitsGroupBox);
    gd->addWidget(TimeDigitsLabel, 0, 0);
    gd->addWidget(TimeDigitsComboBox, 0, 1);
    gd->addWidget(new QLabel(QStringLiteral("Data"), DigitsGroupBox), 1, 0);
    gd->addWidget(DataDigitsComboBox, 1, 1);

    DelimiterComboBox = ui::NewList(this, "DelimiterComboBox", {QStringLiteral("Comma"), QStringLiteral("Tab")});
    ExportBtn = NewButton(QStringLiteral("ExportBtn"), QStringLiteral("Export..."), ui::mrNone);
    ExportBtn->setToolTip(QStringLiteral("Export to file"));
    CopyBtn = NewButton(QStringLiteral("CopyBtn"), QStringLiteral("Copy"), ui::mrNone);
    CopyBtn->setToolTip(QStringLiteral("Copy to clipboard"));
    CloseBtn = NewButton(QStringLiteral("CloseBtn"), QStringLiteral("Close"), ui::mrCancel);
    for (QPushButton* b : {ExportBtn, CopyBtn, CloseBtn})
        b->setAutoDefault(false);

    PageBar = viewexport::NewPageBar(this);
    WritingLabel = ui::NewNamed<QLabel>(this, "WritingLabel", "");
    WritingLabel->setAlignment(Qt::AlignCenter);
    WritingLabel->hide();
    Grid = viewexport::NewPageGrid(this, m_model);

    ExportDialog.Title = "Export Traces";
    ExportDialog.DefaultExt = "csv";
    ExportDialog.Filter = "Comma Separated Values (*.csv)|*.csv|Text (*.txt)|*.txt|All files (*.*)|*.*";
    ExportDialog.Options = ui::ofOverwritePrompt | ui::ofHideReadOnly;

    auto* side = new QVBoxLayout;
    side->addWidget(IntervalGroupBox);
    side->addWidget(ViewComboBox);
    auto* stepRow = new QGridLayout;
    stepRow->addWidget(StepLabel, 0, 0);
    stepRow->addWidget(StepEdit, 0, 1);
    stepRow->addWidget(PointsLabel, 1, 0);
    stepRow->addWidget(PointsEdit, 1, 1);
    side->addLayout(stepRow);
    side->addWidget(DataPointsLabel);
    side->addWidget(TraceCheckListBox, 1);
    side->addWidget(CheckAllCheckBox);
    side->addWidget(CheckOneLabel);
    side->addWidget(DigitsGroupBox);
    auto* delimiterRow = new QHBoxLayout;
    delimiterRow->addWidget(new QLabel(QStringLiteral("Delimiter"), this));
    delimiterRow->addWidget(DelimiterComboBox, 1);
    side->addLayout(delimiterRow);
    side->addWidget(ExportBtn);
    side->addWidget(CopyBtn);
    side->addWidget(CloseBtn);
    auto* main = new QVBoxLayout;
    main->addWidget(PageBar.bar);
    main->addWidget(WritingLabel, 1);
    main->addWidget(Grid, 1);
    auto* layout = new QHBoxLayout(this);
    layout->addLayout(side);
    layout->addLayout(main, 1);

    for (QLineEdit* e : {LeftEdit, RightEdit, StepEdit, PointsEdit, PageBar.edit})
        e->installEventFilter(this);
    ui::Connect(IntervalComboBox, &QComboBox::activated, this, [this] {
        if (!m_updating)
            AcceptInterval();
    });
    ui::Connect(ViewComboBox, &QComboBox::activated, this, [this] {
        if (m_updating)
            return;
        m_viewType = ViewComboBox->currentIndex();
        FormShow();
    });
    ui::Connect(TraceCheckListBox, &QListWidget::itemChanged, this, [this] {
        if (!m_updating)
            ChecksChanged();
    });
    ui::Connect(CheckAllCheckBox, &QCheckBox::clicked, this, [this] { CheckAllClick(); });
    ui::Connect(TimeDigitsComboBox, &QComboBox::activated, this, [this] {
        m_timeDigits = TimeDigitsComboBox->currentIndex() + 3;
        UpdateViewTable();
    });
    ui::Connect(DataDigitsComboBox, &QComboBox::activated, this, [this] {
        m_dataDigits = DataDigitsComboBox->currentIndex() + 3;
        UpdateViewTable();
    });
    ui::Connect(DelimiterComboBox, &QComboBox::activated, this,
                [this] { AppDelimiter = DelimiterComboBox->currentIndex(); });
    ui::OnClick(ExportBtn, [this] { ViewExportBtnClick(); });
    ui::OnClick(CopyBtn, [this] { ViewCopyBtnClick(); });
    ui::OnClick(PageBar.first, [this] { GoToPage(m_page - 10); });
    ui::OnClick(PageBar.prev, [this] { GoToPage(m_page - 1); });
    ui::OnClick(PageBar.next, [this] { GoToPage(m_page + 1); });
    ui::OnClick(PageBar.last, [this] { GoToPage(m_page + 10); });

    setMinimumSize(459, 482);
    resize(640, 520);
}

TViewExportTracesForm::~TViewExportTracesForm() = default;

void TViewExportTracesForm::showEvent(QShowEvent* event)
{
    if (!event->spontaneous()) {
        CentreOnScreen();
        ui::Guard([this] { FormShow(); });
    }
    ui::TForm::showEvent(event);
}

void TViewExportTracesForm::hideEvent(QHideEvent* event)
{
    if (!event->spontaneous())
        FormClose();
    ui::TForm::hideEvent(event);
}

void TViewExportTracesForm::FormClose()
{
    m_settings.reset();
}

bool TViewExportTracesForm::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return ui::TForm::eventFilter(watched, event);
    const int key = static_cast<QKeyEvent*>(event)->key();
    const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
    if (!enter && key != Qt::Key_Escape)
        return ui::TForm::eventFilter(watched, event);
    ui::Guard([&] {
        if (watched == PageBar.edit) {
            if (enter) {
                bool ok = false;
                const qlonglong typed = PageBar.edit->text().trimmed().toLongLong(&ok);
                GoToPage(ok ? typed - 1 : 0);
            } else {
                viewexport::ShowPageBar(PageBar, m_page, m_pages);
            }
        } else if (enter) {
            AcceptInterval();
        } else {
            ShowInterval();
        }
    });
    return true;
}

void TViewExportTracesForm::FormShow()
{
    m_updating = true;
    m_tran = m_guiTran ? m_guiTran->m_tran : nullptr;
    m_doc = m_guiTran ? m_guiTran->m_doc : nullptr;
    m_traces = m_guiTran ? m_guiTran->m_traces : nullptr;
    m_isTran = !m_guiTran || m_guiTran->m_isTran;
    m_logFreq = !m_isTran && m_guiTran->m_scale && m_guiTran->m_scale->m_hlog;
    m_exportFile = AnsiString();
    m_page = 0;
    m_viewType = std::clamp(m_viewType, 0, 1);
    ViewComboBox->setCurrentIndex(m_viewType);
    const bool actual = m_viewType == 1;
    CheckAllCheckBox->setVisible(!actual);
    CheckOneLabel->setVisible(actual);
    {
        const QSignalBlocker block(TraceCheckListBox);
        TraceCheckListBox->clear();
        const int n = m_traces ? m_traces->GetSize() : 0;
        for (int i = 0; i < n; ++i) {
            CTrace* trace = m_traces->At(i);
            auto* item = new QListWidgetItem(ui::toQ(trace->GetTraceName()), TraceCheckListBox);
            SetObjColor(item, trace->m_color);
            item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
            item->setCheckState(actual ? Qt::Unchecked : Qt::Checked);
        }
    }
    m_settings = std::make_unique<CWinSettings>(m_isTran ? 1 : 9);
    m_settings->m_interval = 2;
    if (m_guiTran)
        m_guiTran->UpdateInterval(m_settings.get());
    StepLabel->setVisible(m_isTran && !actual);
    StepEdit->setVisible(m_isTran && !actual);
    PointsLabel->setVisible(!m_isTran && !actual);
    PointsEdit->setVisible(!m_isTran && !actual);
    DataPointsLabel->setVisible(actual);
    TimeDigitsLabel->setText(m_isTran ? QStringLiteral("Time") : QStringLiteral("Frequency"));
    m_points = 100;
    m_step = (m_settings->m_right - m_settings->m_left) / 100;
    TimeDigitsComboBox->setCurrentIndex(std::clamp(m_timeDigits, 3, 12) - 3);
    DataDigitsComboBox->setCurrentIndex(std::clamp(m_dataDigits, 3, 12) - 3);
    DelimiterComboBox->setCurrentIndex(AppDelimiter == 0 ? 0 : 1);
    m_updating = false;
    UpdateCheckAll();
    ShowInterval();
    UpdatePages();
    UpdateViewTable();
}

bool TViewExportTracesForm::Checked(int i) const
{
    const QListWidgetItem* item = TraceCheckListBox->item(i);
    return item && item->checkState() == Qt::Checked;
}

CData* TViewExportTracesForm::ActualData(CTrace** traceOut) const
{
    if (traceOut)
        *traceOut = nullptr;
    if (!m_traces)
        return nullptr;
    CTrace* trace = nullptr;
    for (int i = 0; i < TraceCheckListBox->count() && i < m_traces->GetSize(); ++i) {
        if (!Checked(i))
            continue;
        if (trace)
            return nullptr;  // a second checked trace: no points
        trace = m_traces->At(i);
    }
    if (!trace)
        return nullptr;
    if (traceOut)
        *traceOut = trace;
    if (CData* opened = trace->GetData(-1))
        return opened;
    return trace->GetData(m_guiTran->m_shownRun);
}

bool TViewExportTracesForm::PhaseColumn(const CTrace* trace) const
{
    return !m_isTran && m_doc && m_doc->m_freqPhase > 0 && trace->m_acOutput == acMagPhase &&
           trace->m_type != ttVSWR;
}

void TViewExportTracesForm::ShowInterval()
{
    if (!m_settings)
        return;
    m_updating = true;
    const int mode = std::clamp(m_settings->m_interval, 0, 3);
    IntervalComboBox->setCurrentIndex(mode);
    const bool selection = mode == 3;
    for (QLineEdit* e : {LeftEdit, RightEdit}) {
        e->setReadOnly(!selection);
        QPalette p = e->palette();
        p.setColor(QPalette::Base, QApplication::palette().color(selection ? QPalette::Base : QPalette::Button));
        e->setPalette(p);
    }
    double left = m_settings->m_left, right = m_settings->m_right;
    if (mode == 2) {
        left = kNaN;
        right = kNaN;
        for (int i = 0; m_traces && i < m_traces->GetSize() && i < TraceCheckListBox->count(); ++i) {
            if (!Checked(i))
                continue;
            const CTrace* t = m_traces->At(i);
            const double lo = t->GetMinT(), hi = t->GetMaxT();
            if (std::isfinite(lo))
                left = std::isnan(left) ? lo : std::min(left, lo);
            if (std::isfinite(hi))
                right = std::isnan(right) ? hi : std::max(right, hi);
        }
    }
    LeftEdit->setText(ui::toQ(sprintf3(left, 8)));
    RightEdit->setText(ui::toQ(sprintf3(right, 8)));

    m_actual = nullptr;
    m_pointCount = 0;
    m_firstPoint = 0;
    m_lastPoint = -1;
    if (m_viewType == 1) {
        CData* d = ActualData(nullptr);
        if (d && mode == 2) {
            m_firstPoint = 0;
            m_lastPoint = d->m_count - 1;
        } else if (d) {
            m_lastPoint = d->Find(m_settings->m_right);
            int first = d->Find(m_settings->m_left);
            if (first < 0) {
                first = 0;
            } else {
                double x = 0, y = 0, m = 0, ph = 0;
                if (m_isTran)
                    d->GetDataAt(first, &x, &y, false);
                else
                    d->GetFreqDataAt(first, &x, &m, &ph);
                if (x < m_settings->m_left)
                    ++first;
            }
            m_firstPoint = first;
        }
        if (d) {
            m_actual = d;
            m_pointCount = std::max(0, m_lastPoint + 1 - m_firstPoint);
        }
        DataPointsLabel->setText(QStringLiteral("Data points : ") + QString::number(m_pointCount));
    }
    StepEdit->setText(ui::toQ(sprintf3(m_step, 8)));
    PointsEdit->setText(QString::number(m_points));
    m_updating = false;
}

int64_t TViewExportTracesForm::CountRows() const
{
    if (m_viewType == 1)
        return m_pointCount;
    if (!m_settings)
        return 0;
    if (!m_isTran)
        return m_points > datarows::kMaxRows ? -1 : m_points;
    return datarows::TranRows(m_settings->m_left, m_settings->m_right, m_step);
}

bool TViewExportTracesForm::AcceptInterval()
{
    if (!m_settings)
        return false;
    const int mode = std::clamp(IntervalComboBox->currentIndex(), 0, 3);
    double left = m_settings->m_left, right = m_settings->m_right;
    CDoc* doc = m_doc ? m_doc->m_doc : nullptr;
    bool ok = true;
    if (mode == 3) {
        ok = ReadEdit(LeftEdit, doc, left) && ReadEdit(RightEdit, doc, right);
        if (ok && !m_isTran && (left <= 0 || right <= 0)) {
            Err("", "Frequency <= 0");
            ok = false;
        }
    }
    double step = m_step;
    int points = m_points;
    if (ok && m_isTran && m_viewType == 0) {
        ok = ReadEdit(StepEdit, doc, step);
        if (ok && step <= 0) {
            Err("", "Step <= 0");
            ok = false;
        }
    } else if (ok && !m_isTran && m_viewType == 0) {
        bool number = false;
        points = PointsEdit->text().trimmed().toInt(&number);
        points = std::max(number ? points : 1, 1);
    }
    if (ok) {
        // Tried on the settings; a count past the limit puts them back.
        const int oldMode = m_settings->m_interval;
        const double oldLeft = m_settings->m_left, oldRight = m_settings->m_right;
        const double oldStep = m_step;
        const int oldPoints = m_points;
        m_settings->m_interval = mode;
        if (mode == 3) {
            m_settings->m_left = left;
            m_settings->m_right = right;
        }
        if (m_guiTran)
            m_guiTran->UpdateInterval(m_settings.get());
        m_step = step;
        m_points = points;
        if (m_viewType == 0 && CountRows() < 0) {
            m_settings->m_interval = oldMode;
            m_settings->m_left = oldLeft;
            m_settings->m_right = oldRight;
            m_step = oldStep;
            m_points = oldPoints;
            Err("", "Too many rows");
            ok = false;
        }
    }
    ShowInterval();
    if (ok) {
        UpdatePages();
        UpdateViewTable();
    }
    return ok;
}

void TViewExportTracesForm::UpdatePages()
{
    m_rows = std::max<int64_t>(CountRows(), 0);
    if (m_rows == 0) {
        m_page = 0;
        m_pages = 1;
    } else {
        m_pages = (m_rows - 1) / datarows::kPageSize + 1;
        m_page = std::clamp<int64_t>(m_page, 0, m_pages - 1);
    }
    viewexport::ShowPageBar(PageBar, m_page, m_pages);
}

void TViewExportTracesForm::GoToPage(int64_t page)
{
    m_page = page;
    UpdatePages();
    UpdateViewTable();
}

datarows::STable TViewExportTracesForm::Table() const
{
    datarows::STable t;
    t.xHeader = m_isTran ? "time(s)" : "f(Hz)";
    t.xDigits = m_timeDigits;
    t.dataDigits = m_dataDigits;
    t.rows = m_rows;
    if (!m_settings || !m_traces || !m_guiTran)
        return t;
    t.left = m_settings->m_left;
    t.right = m_settings->m_right;
    t.step = m_step;
    if (m_viewType == 1) {
        CTrace* trace = nullptr;
        CData* d = ActualData(&trace);
        t.xKind = datarows::xkActual;
        t.actual = d;
        t.first = m_firstPoint;
        t.actualFreq = !m_isTran;
        if (d) {
            const bool dB = !m_isTran && trace->m_vlog && trace->m_db;
            t.columns.push_back({trace->GetTraceName().str(), datarows::ckActual, d, nullptr, dB});
            if (PhaseColumn(trace))
                t.columns.push_back({"Phase", datarows::ckActualPhase, d, nullptr, false});
        }
        return t;
    }
    t.xKind = m_isTran ? datarows::xkTranStep : m_logFreq ? datarows::xkFreqLog : datarows::xkFreqLin;
    for (int i = 0; i < m_traces->GetSize() && i < TraceCheckListBox->count(); ++i) {
        if (!Checked(i))
            continue;
        CTrace* trace = m_traces->At(i);
        std::vector<std::pair<CData*, AnsiString>> sets;
        m_guiTran->ExportSets(trace, true, sets);
        const bool dB = !m_isTran && trace->m_vlog && trace->m_db;
        for (const auto& [d, name] : sets) {
            t.columns.push_back({name.str(), m_isTran ? datarows::ckTran : datarows::ckFreq, d, nullptr, dB});
            if (PhaseColumn(trace))
                t.columns.push_back({"Phase", datarows::ckFreqPhase, d, nullptr, false});
        }
    }
    return t;
}

void TViewExportTracesForm::UpdateViewTable()
{
    viewexport::FillPageGrid(Grid, m_model, Table(), m_page);
}

void TViewExportTracesForm::UpdateCheckAll()
{
    const bool was = m_updating;
    m_updating = true;
    const int n = TraceCheckListBox->count();
    int checked = 0;
    for (int i = 0; i < n; ++i)
        checked += Checked(i);
    Qt::CheckState state = Qt::PartiallyChecked;
    if (checked == 0)
        state = Qt::Unchecked;
    else if (checked == n)
        state = Qt::Checked;
    CheckAllCheckBox->setCheckState(state);
    const bool enabled = m_viewType == 1 ? checked == 1 && m_pointCount > 0 : checked > 0;
    ExportBtn->setEnabled(enabled);
    CopyBtn->setEnabled(enabled);
    m_updating = was;
}

void TViewExportTracesForm::ChecksChanged()
{
    ShowInterval();
    UpdateCheckAll();
    UpdatePages();
    UpdateViewTable();
}

void TViewExportTracesForm::CheckAllClick()
{
    if (m_updating || m_viewType == 1)
        return;
    const Qt::CheckState state = CheckAllCheckBox->checkState() != Qt::Unchecked ? Qt::Checked : Qt::Unchecked;
    {
        const QSignalBlocker block(TraceCheckListBox);
        for (int i = 0; i < TraceCheckListBox->count(); ++i)
            TraceCheckListBox->item(i)->setCheckState(state);
    }
    ChecksChanged();
}

void TViewExportTracesForm::Finish()
{
    Grid->show();
    WritingLabel->hide();
    m_page = 0;
    UpdatePages();
    UpdateViewTable();
}

void TViewExportTracesForm::ViewExportBtnClick()
{
    AnsiString name = m_exportFile;
    if (name.IsEmpty()) {
        AnsiString docFile;
        if (m_doc && m_doc->m_doc)
            docFile = m_doc->m_doc->m_doc_file;
        ExportDialog.FileName = docFile.IsEmpty()
                                    ? AnsiString()
                                    : ui::fromQ(QFileInfo(ui::toQ(docFile)).path() + QLatin1Char('/') +
                                                QFileInfo(ui::toQ(docFile)).completeBaseName());
        if (!ExportDialog.Execute())
            return;
        name = ExportDialog.FileName;
    }
    name = WithExtension(name);
    Grid->hide();
    WritingLabel->setText(QStringLiteral("Writing to the file..."));
    WritingLabel->show();
    const bool ok = WriteFile(name, Table(), AppDelimiter == 0 ? ',' : '\t');
    Finish();
    m_success = ok;
    if (!ok) {
        Err("Export", "Error exporting to the file:\n" + name);
        if (!isModal())
            hide();
        return;
    }
    if (isModal())
        SetModalResult(ui::mrOk);
    else
        hide();
}

void TViewExportTracesForm::ViewCopyBtnClick()
{
    Grid->hide();
    WritingLabel->setText(QStringLiteral("Copying to clipboard..."));
    WritingLabel->show();
    const std::string text = datarows::TableText(Table(), AppDelimiter == 0 ? ',' : '\t');
    ui::SetClipboardText(AnsiString(text));
    Finish();
    m_success = true;
    if (isModal())
        SetModalResult(ui::mrOk);
    else
        hide();
}

bool TViewExportTracesForm::DoScriptExport(const AnsiString& fileName, double from, double to, double step,
                                           int points, bool linear)
{
    // Bound but not shown: the state the showing would give.
    if (!m_settings) {
        m_viewType = 0;
        FormShow();
    }
    m_updating = true;
    m_viewType = 0;
    m_settings->m_interval = 3;
    m_settings->m_left = from;
    m_settings->m_right = to;
    m_step = step;
    m_points = points;
    m_logFreq = !m_isTran && !linear;
    m_exportFile = fileName;
    bool ok = IsGood(from) && IsGood(to);
    if (m_isTran ? !(step > 0) : points < 1)
        ok = false;
    if (ok && CountRows() < 0) {
        Err("", "Too many rows");
        ok = false;
    }
    ShowInterval();
    UpdatePages();
    m_updating = false;
    if (!ok) {
        m_success = false;
        m_exportFile = AnsiString();
        hide();
        FormClose();
        return false;
    }
    ViewExportBtnClick();
    m_exportFile = AnsiString();
    FormClose();
    return m_success;
}
