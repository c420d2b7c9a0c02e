#include "SaveTraces.h"

#include "ColorList.h"
#include "Doc.h"
#include "Drawing.h"
#include "Guard.h"
#include "GuiDoc.h"
#include "GuiTran.h"
#include "Modal.h"
#include "QPainterCanvas.h"
#include "QtColor.h"
#include "QtText.h"
#include "Trace.h"
#include "Traces.h"
#include "Utils.h"

#include <QApplication>
#include <QCheckBox>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QImage>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QShowEvent>
#include <QSignalBlocker>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

#include <algorithm>

TSaveTracesForm* SaveTracesForm = nullptr;

namespace {

constexpr TColor kItemBack = 0xFFFFFF;

// A checked list item: the check box, then the trace's colour swatch and
// name, on the highlight when selected and on white otherwise.
class CTraceCheckDelegate : public QStyledItemDelegate {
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
                canvas.font.color =
                    selected ? ui::tcolor(opt.palette.color(QPalette::HighlightedText)) : TColor{0};
                OutColorItem(&canvas, TRect{0, 0, item.width(), item.height()},
                             ui::fromQ(index.data(Qt::DisplayRole).toString()), index.data(kColorRole).toUInt(), true,
                             ui::tcolor(back));
            }
            painter->drawImage(QPoint(left, r.top()), item);
        });
    }

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        // Room for the swatch and its frames.
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        size.setHeight(std::max(size.height(), 18));
        size.setWidth(size.width() + 30);
        return size;
    }
};

void InitSaveDialog(ui::TSaveDialog& dialog, const char* title, const char* ext, const char* filter)
{
    dialog.Title = title;
    dialog.DefaultExt = ext;
    dialog.Filter = filter;
    dialog.Options = ui::ofOverwritePrompt | ui::ofHideReadOnly;
}

}  // namespace

TSaveTracesForm::TSaveTracesForm(QWidget* parent)
    : ui::TForm(parent, QStringLiteral("SaveTracesForm"), QStringLiteral("Save data")),
      SaveTranDialog(this),
      SaveFreqDialog(this)
{
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint);
    HelpContext = 1;

    CheckAllTracesCheckBox = new QCheckBox(QStringLiteral("Check all"), this);
    CheckAllTracesCheckBox->setObjectName(QStringLiteral("CheckAllTracesCheckBox"));
    CheckAllTracesCheckBox->setTristate(true);

    SaveDataCheckListBox = new QListWidget(this);
    SaveDataCheckListBox->setObjectName(QStringLiteral("SaveDataCheckListBox"));
    SaveDataCheckListBox->setItemDelegate(new CTraceCheckDelegate(SaveDataCheckListBox));
    SaveDataCheckListBox->setSelectionMode(QAbstractItemView::SingleSelection);

    SaveBtn = NewButton(QStringLiteral("SaveBtn"), QStringLiteral("OK"), ui::mrNone);
    SaveBtn->setDefault(true);
    CloseBtn = NewButton(QStringLiteral("CloseBtn"), QStringLiteral("Cancel"), ui::mrCancel);

    InitSaveDialog(SaveTranDialog, "Save transient data", "zqt",
                   "Transient data (*.zqt)|*.zqt|All files (*.*)|*.*");
    InitSaveDialog(SaveFreqDialog, "Save AC data", "zqf", "AC data (*.zqf)|*.zqf|All files (*.*)|*.*");

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(SaveBtn);
    buttons->addWidget(CloseBtn);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(CheckAllTracesCheckBox);
    layout->addWidget(SaveDataCheckListBox, 1);
    layout->addLayout(buttons);

    ui::Connect(SaveDataCheckListBox, &QListWidget::itemChanged, this, [this] { SaveDataCheckListBoxClickCheck(); });
    ui::Connect(CheckAllTracesCheckBox, &QCheckBox::clicked, this, [this] { CheckAllTracesCheckBoxClick(); });
    ui::OnClick(SaveBtn, [this] { SaveBtnClick(); });

    setMinimumSize(304, 215);
    resize(314, 225);
}

void TSaveTracesForm::showEvent(QShowEvent* event)
{
    if (!event->spontaneous())
        ui::Guard([this] { FormShow(); });
    ui::TForm::showEvent(event);
}

void TSaveTracesForm::mouseReleaseEvent(QMouseEvent* event)
{
    // A click on the form's free area acts as OK. Clicks that a control
    // (a disabled one included) passes on to the form do not.
    ui::TForm::mouseReleaseEvent(event);
    const QPoint pos = event->position().toPoint();
    if (event->button() == Qt::LeftButton && rect().contains(pos) && !childAt(pos) && SaveBtn->isEnabled())
        ui::Guard([this] { SaveBtnClick(); });
}

void TSaveTracesForm::FormShow()
{
    m_doc = m_guiTran ? m_guiTran->m_doc : nullptr;
    m_tran = m_guiTran ? m_guiTran->m_tran : nullptr;
    m_traces = m_guiTran ? m_guiTran->m_traces : nullptr;
    {
        const QSignalBlocker block(SaveDataCheckListBox);
        SaveDataCheckListBox->clear();
        const int n = m_traces ? m_traces->GetSize() : 0;
        for (int i = 0; i < n; ++i) {
            CTrace* trace = m_traces->At(i);
            auto* item = new QListWidgetItem(ui::toQ(trace->GetTraceName()), SaveDataCheckListBox);
            SetObjColor(item, trace->m_color);
            item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
            item->setCheckState(Qt::Checked);
        }
        SaveDataCheckListBox->setCurrentRow(-1);
    }
    UpdateTraceCheckAll();
    m_updating = false;
}

void TSaveTracesForm::UpdateTraceCheckAll()
{
    m_updating = true;
    const int n = SaveDataCheckListBox->count();
    int checked = 0;
    for (int i = 0; i < n; ++i)
        if (SaveDataCheckListBox->item(i)->checkState() == Qt::Checked)
            ++checked;
    Qt::CheckState state = Qt::PartiallyChecked;
    if (checked == 0)
        state = Qt::Unchecked;
    else if (checked == n)
        state = Qt::Checked;
    CheckAllTracesCheckBox->setCheckState(state);
    const int traces = m_traces ? m_traces->GetSize() : 0;
    SaveBtn->setEnabled(traces > 0 && checked > 0);
    m_updating = false;
}

void TSaveTracesForm::SaveDataCheckListBoxClickCheck()
{
    UpdateTraceCheckAll();
}

void TSaveTracesForm::CheckAllTracesCheckBoxClick()
{
    if (m_updating)
        return;
    const Qt::CheckState state =
        CheckAllTracesCheckBox->checkState() != Qt::Unchecked ? Qt::Checked : Qt::Unchecked;
    {
        const QSignalBlocker block(SaveDataCheckListBox);
        for (int i = 0; i < SaveDataCheckListBox->count(); ++i)
            SaveDataCheckListBox->item(i)->setCheckState(state);
    }
    UpdateTraceCheckAll();
}

void TSaveTracesForm::SaveBtnClick()
{
    const int n = SaveDataCheckListBox->count();
    if (!m_guiTran || !m_traces || n == 0 || m_traces->GetSize() != n)
        return;
    for (int i = 0; i < n; ++i)
        m_traces->At(i)->m_save = SaveDataCheckListBox->item(i)->checkState() == Qt::Checked;

    ui::TSaveDialog& dialog = m_guiTran->m_isTran ? SaveTranDialog : SaveFreqDialog;
    AnsiString docFile;
    if (m_doc && m_doc->m_doc)
        docFile = m_doc->m_doc->m_doc_file;
    if (docFile.IsEmpty()) {
        dialog.FileName = AnsiString();
    } else {
        const QFileInfo info(ui::toQ(docFile));
        dialog.FileName = ui::fromQ(info.path() + QLatin1Char('/') + info.completeBaseName() + QLatin1Char('.') +
                                    ui::toQ(dialog.DefaultExt));
    }
    if (!dialog.Execute()) {
        SetModalResult(ui::mrCancel);
        return;
    }
    const AnsiString fileName = dialog.FileName;
    bool saved = false;
    {
        CWaitCursor wait;
        saved = m_guiTran->SaveTranTraces(fileName, false);
    }
    if (!saved)
        Err("Save", "Error saving data to the file:\n" + fileName);
    SetModalResult(ui::mrOk);
}
