/*
 * Lists the check messages of the bound document and turns a chosen row into a jump to its
 * message. InitMessages binds the document and calls Update, which rebuilds the rows in the order
 * of the document's message list; the click handler relies on that order, because it passes the
 * row's index back to the document. The list widget holds back selection changes made with the
 * mouse until the button is released, so one click gives one jump. The document pointer is shared
 * by the handlers and is tested for null before use.
 */
#include "MessagesWin.h"

#include "Doc.h"
#include "EditPreferences.h"
#include "Guard.h"
#include "GuiDoc.h"
#include "Modal.h"
#include "QtText.h"
#include "Screens.h"
#include "TList.h"
#include "Utils.h"
#include "WinPlacement.h"
#include "xml.h"

#include <QHeaderView>
#include <QImage>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPolygonF>
#include <QShowEvent>
#include <QStyledItemDelegate>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <functional>
#include <utility>

TMessagesWinForm* MessagesWinForm = nullptr;

namespace {

// These are places in ImageList, so the constructor must add the tick first and the triangle
// second.
constexpr int kOkImage = 0;
constexpr int kMessageImage = 1;

QPixmap Picture(const std::function<void(QPainter&)>& draw)
{
    QImage image(16, 16, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing, true);
    draw(p);
    // The painter must be finished before the image is converted.
    p.end();
    return QPixmap::fromImage(image);
}

// A white tick on a green disc.
QPixmap OkPicture()
{
    return Picture([](QPainter& p) {
        p.setPen(QPen(QColor(0, 110, 0), 1.0));
        p.setBrush(QColor(30, 160, 30));
        p.drawEllipse(QRectF(1.5, 1.5, 13, 13));
        QPen tick(Qt::white, 2.0);
        tick.setCapStyle(Qt::RoundCap);
        tick.setJoinStyle(Qt::RoundJoin);
        p.setPen(tick);
        p.setBrush(Qt::NoBrush);
        p.drawPolyline(QPolygonF({QPointF(4.5, 8.0), QPointF(7.0, 10.5), QPointF(11.5, 5.0)}));
    });
}

// A black "!" on a yellow triangle.
QPixmap MessagePicture()
{
    return Picture([](QPainter& p) {
        p.setPen(QPen(QColor(120, 90, 0), 1.0));
        p.setBrush(QColor(250, 200, 0));
        p.drawPolygon(QPolygonF({QPointF(8.0, 1.0), QPointF(15.0, 14.5), QPointF(1.0, 14.5)}));
        // Without antialiasing the two bars get sharp edges. They cover pixel columns 7 and 8,
        // either side of the triangle's middle at x = 8.
        p.setRenderHint(QPainter::Antialiasing, false);
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::black);
        p.drawRect(7, 5, 2, 5);
        p.drawRect(7, 11, 2, 2);
    });
}

// Grid lines at each cell's right and bottom edges.
class GridDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        // The base class paints first, or the selection's background would cover the lines. With
        // two edges drawn per cell, neighbouring cells share one line instead of doubling it.
        QStyledItemDelegate::paint(painter, option, index);
        painter->save();
        painter->setPen(option.palette.color(QPalette::Midlight));
        const QRect r = option.rect;
        painter->drawLine(r.bottomLeft(), r.bottomRight());
        painter->drawLine(r.topRight(), r.bottomRight());
        painter->restore();
    }
};

// A left click, or a selection made with the mouse, reports once on the
// release, after the view has handled it; other selection changes (keys)
// report at once.
class MessagesList : public QTreeWidget {
public:
    MessagesList(QWidget* parent, std::function<void()> onClick) : QTreeWidget(parent), m_onClick(std::move(onClick))
    {
        // With a button down the change is just noted and the release reports it; the callback
        // would otherwise run in the middle of the view's own press handling.
        connect(this, &QTreeWidget::itemSelectionChanged, this, [this] {
            if (m_pressed)
                m_changed = true;
            else
                ui::Guard(m_onClick);
        });
    }

protected:
    void mousePressEvent(QMouseEvent* event) override
    {
        // Set before the base class runs, because the selection changes inside its handler.
        m_pressed = true;
        QTreeWidget::mousePressEvent(event);
    }
    void mouseDoubleClickEvent(QMouseEvent* event) override
    {
        // Qt delivers the second press of a double click as this event and not as a press, so the
        // flag has to be set here too for the second release to report.
        m_pressed = true;
        QTreeWidget::mouseDoubleClickEvent(event);
    }
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        QTreeWidget::mouseReleaseEvent(event);
        // A left release reports even on the row already selected, so clicking it again repeats
        // the jump. A right click reports when it moved the selection and stays silent on the
        // selected row.
        const bool report = m_pressed && (m_changed || event->button() == Qt::LeftButton);
        // Cleared before the callback, so that selection changes made while it runs are not taken
        // for part of this click.
        m_pressed = m_changed = false;
        if (report)
            ui::Guard(m_onClick);
    }

private:
    std::function<void()> m_onClick;
    bool m_pressed = false;
    bool m_changed = false;
};

}  // namespace

TMessagesWinForm::TMessagesWinForm(QWidget* parent)
    : ui::TForm(parent, QStringLiteral("MessagesWinForm"), QStringLiteral("Messages"), true)
{
    HelpContext = 1;
    ImageList.Add(OkPicture());
    ImageList.Add(MessagePicture());

    MessagesListView = new MessagesList(this, [this] { MessagesListViewClick(); });
    MessagesListView->setObjectName(QStringLiteral("MessagesListView"));
    MessagesListView->setColumnCount(2);
    MessagesListView->setHeaderLabels({QString(), QStringLiteral("  < Click here to check again  >")});
    MessagesListView->setRootIsDecorated(false);
    MessagesListView->setItemsExpandable(false);
    MessagesListView->setUniformRowHeights(true);
    MessagesListView->setSortingEnabled(false);
    MessagesListView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    MessagesListView->setSelectionMode(QAbstractItemView::SingleSelection);
    MessagesListView->setSelectionBehavior(QAbstractItemView::SelectRows);
    MessagesListView->setItemDelegate(new GridDelegate(MessagesListView));
    QHeaderView* header = MessagesListView->header();
    header->setSectionsMovable(false);
    header->setSectionsClickable(true);
    header->setMinimumSectionSize(20);
    header->setStretchLastSection(true);
    MessagesListView->setColumnWidth(0, 80);
    // The selection stays as visible as with focus.
    QPalette colours = MessagesListView->palette();
    for (const QPalette::ColorRole role : {QPalette::Highlight, QPalette::HighlightedText})
        colours.setColor(QPalette::Inactive, role, colours.color(QPalette::Active, role));
    MessagesListView->setPalette(colours);

    MessagesPopupMenu = new QMenu(this);
    MessagesPopupMenu->setObjectName(QStringLiteral("MessagesPopupMenu"));
    auto item = [this](const char* name, const char* caption, const std::function<void()>& run) {
        QAction* a = MessagesPopupMenu->addAction(QString::fromLatin1(caption));
        a->setObjectName(QString::fromLatin1(name));
        ui::Connect(a, &QAction::triggered, this, run);
        return a;
    };
    // The window is hidden, not destroyed, so its rows, binding and position remain for the next
    // showing.
    CloseWindowItem = item("CloseWindowItem", "Close window", [this] { hide(); });
    CheckSchematicItem = item("CheckSchematicItem", "Check schematic", [this] { CheckSchematicItemClick(); });
    MessagesPopupMenu->addSeparator();
    PreferencesItem = item("PreferencesItem", "Preferences...", [this] { PreferencesItemClick(); });
    PreferencesItem->setToolTip(QStringLiteral("Edit preferences"));
    PreferencesItem->setStatusTip(QStringLiteral("Edit preferences"));

    MessagesListView->setContextMenuPolicy(Qt::CustomContextMenu);
    ui::Connect(MessagesListView, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        // The position comes in viewport coordinates, which start below the header; mapping it
        // from the list itself would put the menu too high.
        MessagesPopupMenu->popup(MessagesListView->viewport()->mapToGlobal(at));
    });
    ui::Connect(header, &QHeaderView::sectionClicked, this,
                [this](int column) { MessagesListViewColumnClick(column); });

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(MessagesListView);
    setMinimumSize(300, 100);
    resize(511, 326);
}

// The pointer is kept and read again at each click, so the document must stay alive until another
// document or null is bound. It has to be stored before Update, which reads it.
void TMessagesWinForm::InitMessages(CGuiDoc* doc)
{
    m_doc = doc;
    const AnsiString check("Check schematic");
    setWindowTitle(ui::toQ(doc ? doc->m_doc->m_doc_name + " - " + check : check));
    Update();
}

void TMessagesWinForm::Update()
{
    // Clearing a list with a selected row changes the selection; unblocked, that would call the
    // click handler during the refill and ask the document to show message -1.
    const QSignalBlocker quiet(MessagesListView);
    MessagesListView->clear();
    if (!m_doc)
        return;
    auto row = [this](const AnsiString& first, const AnsiString& second, int image) {
        // Giving the list as parent appends the row, and sorting is off, so row 3 stands for
        // message 3.
        auto* r = new QTreeWidgetItem(MessagesListView);
        r->setText(0, ui::toQ(first));
        r->setText(1, ui::toQ(second));
        r->setIcon(0, ImageList.Icon(image));
        r->setData(0, Qt::UserRole, image);
    };
    TList* messages = m_doc->m_messages;
    if (messages->Count() == 0) {
        row("OK", AnsiString(), kOkImage);
        return;
    }
    for (int i = 0; i < messages->Count(); ++i) {
        const auto* m = static_cast<const SCheckMessage*>(messages->Items[i]);
        row(m->source, m->text, kMessageImage);
    }
}

void TMessagesWinForm::MessagesListViewClick()
{
    // The "OK" row stands for no message, so a click on it does nothing.
    if (!m_doc || m_doc->GetMessagesCount() == 0)
        return;
    const QList<QTreeWidgetItem*> selected = MessagesListView->selectedItems();
    // With nothing selected the document gets -1 instead of an index.
    m_doc->ShowMessage(selected.isEmpty() ? -1 : MessagesListView->indexOfTopLevelItem(selected.first()));
}

void TMessagesWinForm::MessagesListViewColumnClick(int column)
{
    if (column == 1)
        CheckSchematicItemClick();
}

void TMessagesWinForm::CheckSchematicItemClick()
{
    if (m_doc)
        m_doc->CirCheck(true);
}

void TMessagesWinForm::PreferencesItemClick()
{
    if (!EditPreferencesForm)
        return;
    // Must be set before the dialog is shown, as it picks the page for the next showing.
    EditPreferencesForm->m_startSheet = EditPreferencesForm->WarningsTabSheet;
    EditPreferences();
}

bool TMessagesWinForm::SerializeMessages(CXMLNode* node)
{
    if (!node)
        return false;
    // When loading, a stored placement marks the window as placed, or the first showing would
    // centre it and lose the loaded position. Storing leaves the flag alone.
    if (!node->m_store && node->GetNode("Win", 0))
        m_placed = true;
    SerializeWin(node, this);
    return true;
}

void TMessagesWinForm::showEvent(QShowEvent* event)
{
    // Restoring a minimised window is a spontaneous show and does not move it. On a screen of 1920
    // by 1080 a window of 511 by 326 goes to (1920 - 511) / 2 = 704 and (1080 - 326) / 2 = 377.
    if (!event->spontaneous() && !m_placed) {
        m_placed = true;
        const TRect s = ui::MonitorBounds(0);
        move((s.left + s.right - width()) / 2, (s.top + s.bottom - height()) / 2);
    }
    ui::TForm::showEvent(event);
}
