#include "ViewExportTools.h"

#include "Clipboard.h"
#include "ColorList.h"
#include "Controls.h"
#include "Data.h"
#include "Doc.h"
#include "Guard.h"
#include "GuiDoc.h"
#include "GuiTran.h"
#include "Modal.h"
#include "Preferences.h"
#include "QtText.h"
#include "Scale.h"
#include "Trace.h"
#include "Traces.h"
#include "Tran.h"
#include "Utils.h"
#include "WinSettings.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QShowEvent>
#include <QSignalBlocker>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdio>

TViewExportToolsForm* ViewExportToolsForm = nullptr;

namespace {

constexpr int kHistogram = 5;
constexpr int kFft = 6;
constexpr int kDcSweep = 14;

QStringList DigitItems()
{
    QStringList items;
    for (int d = 3; d <= 12; ++d)
        items << QString::number(d);
    return items;
}

bool LogDb(const CWinSettings* settings)
{
    return settings && settings->m_scale && settings->m_scale->m_vlog && settings->m_scale->m_db;
}

}  // namespace

TViewExportToolsForm::TViewExportToolsForm(QWidget* parent)
    : ui::TForm(parent, QStringLiteral("ViewExportToolsForm"), QStringLiteral("View/Export")), ExportDialog(this)
{
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint);

    TraceCheckListBox = ui::NewNamed<QListWidget>(this, "TraceCheckListBox");
    TraceCheckListBox->setItemDelegate(viewexport::NewTraceDelegate(TraceCheckListBox));
    TraceCheckListBox->setSelectionMode(QAbstractItemView::SingleSelection);
    CheckAllCheckBox = ui::NewNamed<QCheckBox>(this, "CheckAllCheckBox", "Check all");
    CheckAllCheckBox->setTristate(true);
    ShowPhaseCheckBox = ui::NewNamed<QCheckBox>(this, "ShowPhaseCheckBox", "Show phase");
    DigitsGroupBox = ui::NewNamed<QGroupBox>(this, "DigitsGroupBox", " Significant digits ");
    FreqDigitsLabel = ui::NewNamed<QLabel>(DigitsGroupBox, "FreqDigitsLabel", "Frequency");
    FreqDigitsComboBox = ui::NewList(DigitsGroupBox, "FreqDigitsComboBox", DigitItems());
    DataDigitsComboBox = ui::NewList(DigitsGroupBox, "DataDigitsComboBox", DigitItems());
    auto* gd = new QGridLayout(DigitsGroupBox);
    gd->addWidget(FreqDigitsLabel, 0, 0);
    gd->addWidget(FreqDigitsComboBox, 0, 1);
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

    ExportDialog.Title = "Export FFT";
    ExportDialog.DefaultExt = "csv";
    ExportDialog.Filter = "Comma Separated Values (*.csv)|*.csv|Text (*.txt)|*.txt|All files (*.*)|*.*";
    ExportDialog.Options = ui::ofOverwritePrompt | ui::ofHideReadOnly;

    auto* side = new QVBoxLayout;
    side->addWidget(TraceCheckListBox, 1);
    side->addWidget(CheckAllCheckBox);
    side->addWidget(ShowPhaseCheckBox);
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

    PageBar.edit->installEventFilter(this);
    ui::Connect(TraceCheckListBox, &QListWidget::itemChanged, this, [this] {
        if (!m_updating)
            ChecksChanged();
    });
    ui::Connect(CheckAllCheckBox, &QCheckBox::clicked, this, [this] { CheckAllClick(); });
    ui::Connect(ShowPhaseCheckBox, &QCheckBox::clicked, this, [this] {
        m_showPhase = ShowPhaseCheckBox->isChecked();
        UpdateViewTable();
    });
    ui::Connect(FreqDigitsComboBox, &QComboBox::activated, this, [this] {
        m_freqDigits = FreqDigitsComboBox->currentIndex() + 3;
        UpdateViewTable();
    });
    ui::Connect(DataDigitsComboBox, &QComboBox::activated, this, [this] {
        m_dataDigits = DataDigitsComboBox->currentIndex() + 3;
        UpdateViewTable();
    });
    ui::Connect(DelimiterComboBox, &QComboBox::activated, this,
                [this] { AppDelimiter = DelimiterComboBox->currentIndex(); });
    ui::OnClick(ExportBtn, [this] { ExportBtnClick(); });
    ui::OnClick(CopyBtn, [this] { CopyBtnClick(); });
    ui::OnClick(PageBar.first, [this] { GoToPage(m_page - 10); });
    ui::OnClick(PageBar.prev, [this] { GoToPage(m_page - 1); });
    ui::OnClick(PageBar.next, [this] { GoToPage(m_page + 1); });
    ui::OnClick(PageBar.last, [this] { GoToPage(m_page + 10); });

    setMinimumSize(459, 430);
    resize(600, 460);
}

void TViewExportToolsForm::showEvent(QShowEvent* event)
{
    if (!event->spontaneous()) {
        CentreOnScreen();
        ui::Guard([this] { FormShow(); });
    }
    ui::TForm::showEvent(event);
}

bool TViewExportToolsForm::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != PageBar.edit || event->type() != QEvent::KeyPress)
        return ui::TForm::eventFilter(watched, event);
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        bool ok = false;
        const qlonglong typed = PageBar.edit->text().trimmed().toLongLong(&ok);
        ui::Guard([&] { GoToPage(ok ? typed - 1 : 0); });
        return true;
    }
    if (key == Qt::Key_Escape) {
        viewexport::ShowPageBar(PageBar, m_page, m_pages);
        return true;
    }
    return ui::TForm::eventFilter(watched, event);
}

void TViewExportToolsForm::FormShow()
{
    m_updating = true;
    m_tran = m_guiTran ? m_guiTran->m_tran : nullptr;
    m_doc = m_guiTran ? m_guiTran->m_doc : nullptr;
    m_traces = m_guiTran ? m_guiTran->m_traces : nullptr;
    m_page = 0;
    m_listed.clear();
    {
        const QSignalBlocker block(TraceCheckListBox);
        TraceCheckListBox->clear();
        for (int i = 0; m_traces && i < m_traces->GetSize(); ++i) {
            CTrace* trace = m_traces->At(i);
            if (m_kind < 0 || m_kind > 30 || !((trace->m_tools >> m_kind) & 1))
                continue;
            m_listed.push_back(i);
            auto* item = new QListWidgetItem(ui::toQ(trace->GetTraceName()), TraceCheckListBox);
            SetObjColor(item, trace->m_color);
            item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
            item->setCheckState(Qt::Checked);
        }
    }
    const bool fft = m_kind == kFft;
    FreqDigitsLabel->setVisible(fft);
    FreqDigitsComboBox->setVisible(fft);
    ShowPhaseCheckBox->setVisible(fft);
    ShowPhaseCheckBox->setChecked(m_showPhase);
    FreqDigitsComboBox->setCurrentIndex(std::clamp(m_freqDigits, 3, 12) - 3);
    DataDigitsComboBox->setCurrentIndex(std::clamp(m_dataDigits, 3, 12) - 3);
    DelimiterComboBox->setCurrentIndex(AppDelimiter == 0 ? 0 : 1);
    m_updating = false;
    UpdateCheckAll();
    UpdatePages();
    UpdateViewTable();
}

bool TViewExportToolsForm::Checked(int row) const
{
    const QListWidgetItem* item = TraceCheckListBox->item(row);
    return item && item->checkState() == Qt::Checked;
}

int64_t TViewExportToolsForm::CountRows() const
{
    if (!m_doc || !m_guiTran)
        return 0;
    switch (m_kind) {
    case kFft: {
        // The bins the FFT results hold.
        int64_t bins = 0;
        std::vector<std::pair<CData*, AnsiString>> sets;
        for (int i : m_listed) {
            m_guiTran->ExportSets(m_traces->At(i), false, sets);
            for (const auto& s : sets)
                if (s.first->m_fftMag)
                    bins = std::max<int64_t>(bins, s.first->m_fftSize);
        }
        return bins;
    }
    case kHistogram:
        return std::max(m_doc->m_ahBins, 0);
    case kDcSweep:
        return std::max(m_doc->m_dcPoints, 0);
    default:
        return 0;
    }
}

void TViewExportToolsForm::UpdatePages()
{
    m_rows = std::min(CountRows(), datarows::kMaxRows);
    if (m_rows == 0) {
        m_page = 0;
        m_pages = 1;
    } else {
        m_pages = (m_rows - 1) / datarows::kPageSize + 1;
        m_page = std::clamp<int64_t>(m_page, 0, m_pages - 1);
    }
    viewexport::ShowPageBar(PageBar, m_page, m_pages);
}

void TViewExportToolsForm::GoToPage(int64_t page)
{
    m_page = page;
    UpdatePages();
    UpdateViewTable();
}

datarows::STable TViewExportToolsForm::Table() const
{
    datarows::STable t;
    t.rows = m_rows;
    t.xDigits = m_kind == kFft ? m_freqDigits : m_dataDigits;
    t.dataDigits = m_dataDigits;
    if (!m_doc || !m_guiTran)
        return t;
    std::vector<std::pair<CData*, AnsiString>> sets;
    switch (m_kind) {
    case kFft: {
        t.xHeader = "f(Hz)";
        t.xKind = datarows::xkBins;
        const bool dB = LogDb(m_doc->m_fftSettings);
        for (size_t r = 0; r < m_listed.size(); ++r) {
            if (!Checked(static_cast<int>(r)))
                continue;
            m_guiTran->ExportSets(m_traces->At(m_listed[r]), false, sets);
            for (const auto& [d, name] : sets) {
                const bool has = d->m_fftMag && d->m_fftSize > 0;
                if (has && t.step == 0)
                    t.step = d->m_fftStep;
                t.columns.push_back({name.str(), has ? datarows::ckFftMag : datarows::ckEmpty, d, nullptr, dB});
                if (m_showPhase)
                    t.columns.push_back({"Phase", has ? datarows::ckFftPhase : datarows::ckEmpty, d, nullptr, false});
            }
        }
        break;
    }
    case kHistogram:
        t.xHeader = "bin_start";
        t.xKind = datarows::xkSpan;
        t.left = m_doc->m_ahFrom;
        t.right = m_doc->m_ahTo;
        for (size_t r = 0; r < m_listed.size(); ++r) {
            if (!Checked(static_cast<int>(r)))
                continue;
            m_guiTran->ExportSets(m_traces->At(m_listed[r]), false, sets);
            for (const auto& [d, name] : sets) {
                const bool has = !d->m_ahData.empty();
                t.columns.push_back({name.str(), has ? datarows::ckValues : datarows::ckEmpty, d, &d->m_ahData, false});
            }
        }
        break;
    case kDcSweep:
        t.xHeader = m_doc->m_dcName.str();
        t.xKind = datarows::xkSweep;
        t.left = m_doc->m_dcFrom;
        t.right = m_doc->m_dcTo;
        for (size_t r = 0; r < m_listed.size(); ++r) {
            if (!Checked(static_cast<int>(r)))
                continue;
            CTrace* trace = m_traces->At(m_listed[r]);
            t.columns.push_back(
                {trace->GetTraceName().str(), datarows::ckValues, nullptr, &trace->m_dcValues, false});
        }
        break;
    default:
        t.rows = 0;
        break;
    }
    return t;
}

void TViewExportToolsForm::UpdateViewTable()
{
    viewexport::FillPageGrid(Grid, m_model, Table(), m_page);
}

void TViewExportToolsForm::UpdateCheckAll()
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
    ExportBtn->setEnabled(checked > 0);
    CopyBtn->setEnabled(checked > 0);
    m_updating = was;
}

void TViewExportToolsForm::ChecksChanged()
{
    UpdateCheckAll();
    UpdatePages();
    UpdateViewTable();
}

void TViewExportToolsForm::CheckAllClick()
{
    if (m_updating)
        return;
    const Qt::CheckState state = CheckAllCheckBox->checkState() != Qt::Unchecked ? Qt::Checked : Qt::Unchecked;
    {
        const QSignalBlocker block(TraceCheckListBox);
        for (int i = 0; i < TraceCheckListBox->count(); ++i)
            TraceCheckListBox->item(i)->setCheckState(state);
    }
    ChecksChanged();
}

void TViewExportToolsForm::Finish()
{
    Grid->show();
    WritingLabel->hide();
    m_page = 0;
    UpdatePages();
    UpdateViewTable();
}

void TViewExportToolsForm::ExportBtnClick()
{
    AnsiString docFile;
    if (m_doc && m_doc->m_doc)
        docFile = m_doc->m_doc->m_doc_file;
    const QFileInfo info(ui::toQ(docFile));
    ExportDialog.FileName =
        docFile.IsEmpty() ? AnsiString() : ui::fromQ(info.path() + QLatin1Char('/') + info.completeBaseName());
    if (!ExportDialog.Execute())
        return;
    AnsiString name = ExportDialog.FileName;
    if (QFileInfo(ui::toQ(name)).suffix().isEmpty())
        name += ".csv";
    Grid->hide();
    WritingLabel->setText(QStringLiteral("Writing to the file..."));
    WritingLabel->show();
    bool ok = false;
    if (FILE* file = std::fopen(name.c_str(), "w+b")) {
        ok = datarows::WriteTable(Table(), AppDelimiter == 0 ? ',' : '\t', [file](const std::string& text) {
            return std::fwrite(text.data(), 1, text.size(), file) == text.size();
        });
        ok = std::fflush(file) == 0 && ok;
        ok = std::fclose(file) == 0 && ok;
    }
    Finish();
    if (!ok) {
        Err("Export", "Error exporting to the file:\n" + name);
        return;
    }
    SetModalResult(ui::mrOk);
}

void TViewExportToolsForm::CopyBtnClick()
{
    Grid->hide();
    WritingLabel->setText(QStringLiteral("Copying to clipboard..."));
    WritingLabel->show();
    ui::SetClipboardText(AnsiString(datarows::TableText(Table(), AppDelimiter == 0 ? ',' : '\t')));
    Finish();
    SetModalResult(ui::mrOk);
}
