/*
 * Runs the dialog for reopening a recent schematic, working directly on the main window's
 * recent-file list. On each opening, FormShow drops entries that are no longer regular files,
 * rebuilds the rows and selects the first one. FilesListViewSelectItem then turns the selection
 * into m_selectedIndex, the preview and the button states. Everything depends on row i of the tree
 * standing for entry i of the list, so a removal goes back through FormShow to rebuild both. When
 * a removal or clearing leaves the list empty, the dialog ends as cancelled.
 */
#include "FileReopen.h"

#include "FilePreview.h"
#include "FileName.h"
#include "Guard.h"
#include "Main.h"
#include "Modal.h"
#include "QtText.h"
#include "TStringList.h"
#include "Utils.h"
#include "WinPlacement.h"
#include "xml.h"

#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <string>

TFileReopenForm* FileReopenForm = nullptr;

namespace {

// The list belongs to the main window; without one there is none.
TStringList* RecentFiles()
{
    return MainForm ? MainForm->m_mruList : nullptr;
}

}  // namespace

TFileReopenForm::TFileReopenForm(QWidget* parent)
    : ui::TForm(parent, QStringLiteral("FileReopenForm"), QStringLiteral("Open recent schematic"))
{
    HelpContext = 1;
    FilesListView = new QTreeWidget(this);
    FilesListView->setObjectName(QStringLiteral("FilesListView"));
    FilesListView->setColumnCount(2);
    FilesListView->setHeaderLabels({QStringLiteral("Name"), QStringLiteral("Path")});
    FilesListView->setRootIsDecorated(false);
    FilesListView->setItemsExpandable(false);
    FilesListView->setUniformRowHeights(true);
    // A row's number is used directly as an index into the recent-file list, so letting the view
    // sort its rows would make Open and Remove act on the wrong file.
    FilesListView->setSortingEnabled(false);
    FilesListView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    FilesListView->setSelectionMode(QAbstractItemView::SingleSelection);
    FilesListView->setSelectionBehavior(QAbstractItemView::SelectRows);
    FilesListView->setColumnWidth(0, 200);
    FilesListView->header()->setStretchLastSection(true);
    FilesListView->header()->setSectionsMovable(false);

    // Framed, not flat: a flat button looks like a label on this platform.
    auto sideButton = [this](const char* name, const char* text, int result) {
        QPushButton* button = NewButton(QString::fromLatin1(name), QString::fromLatin1(text), result);
        // In a Qt dialog an auto-default button takes Enter while it has the focus; with this off,
        // Enter does not set off one of the side buttons by that route.
        button->setAutoDefault(false);
        return button;
    };
    SpeedButton1 = sideButton("SpeedButton1", "Go to Open schematic window", ui::mrOther);
    // These two get mrNone because a click need not end the dialog: their handlers set a modal
    // result themselves once the list is empty.
    RemoveFileBtn = sideButton("RemoveFileBtn", "Remove selected file from the list", ui::mrNone);
    ClearListBtn = sideButton("ClearListBtn", "Remove all files from the list", ui::mrNone);
    ui::OnClick(RemoveFileBtn, [this] { RemoveFileBtnClick(); });
    ui::OnClick(ClearListBtn, [this] { ClearListBtnClick(); });

    OkBtn = NewButton(QStringLiteral("OkBtn"), QStringLiteral("Open"), ui::mrOk);
    CancelBtn = NewButton(QStringLiteral("CancelBtn"), QStringLiteral("Cancel"), ui::mrCancel);

    auto* panel = new QFrame(this);
    panel->setObjectName(QStringLiteral("ReopenPanel"));
    panel->setFrameShape(QFrame::StyledPanel);
    panel->setMinimumHeight(200);
    ReopenPanel = panel;
    ReopenImage = new QLabel(ReopenPanel);
    ReopenImage->setObjectName(QStringLiteral("ReopenImage"));
    ReopenImage->setAlignment(Qt::AlignCenter);
    ReopenImage->resize(283, 196);
    ReopenMemo = NewNoticeMemo(QStringLiteral("ReopenMemo"), QPalette::Button);
    // The panel becomes the memo's parent, so it also deletes it, and the memo's position is
    // counted from the panel's corner as the image's is.
    ReopenMemo->setParent(ReopenPanel);
    // The panel has no layout: the preview places its two parts itself.
    ReopenPanel->installEventFilter(this);

    ui::Connect(FilesListView, &QTreeWidget::itemSelectionChanged, this, [this] { FilesListViewSelectItem(); });
    // The first press of a double click has already selected the row, so m_selectedIndex is up to
    // date when the result is set.
    ui::Connect(FilesListView, &QTreeWidget::itemDoubleClicked, this, [this] { SetModalResult(ui::mrOk); });

    // The list's own commands under it; the way to the other dialog beside
    // Open, as the third way out. One row would not fit the three texts.
    auto* tools = new QHBoxLayout;
    tools->addWidget(RemoveFileBtn);
    tools->addWidget(ClearListBtn);
    tools->addStretch();
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(SpeedButton1);
    buttons->addStretch();
    buttons->addWidget(OkBtn);
    buttons->addWidget(CancelBtn);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(FilesListView, 1);
    layout->addLayout(tools);
    layout->addWidget(ReopenPanel);
    layout->addLayout(buttons);

    setMinimumSize(547, 486);
    resize(547, 486);
}

void TFileReopenForm::FormShow()
{
    TStringList* list = RecentFiles();
    if (list)
        for (int i = 0; i < list->Count();) {
            // The index moves on only past an entry that is kept. With a, b, c and b gone,
            // Delete(1) slides c to index 1, and the next pass tests index 1 again; advancing
            // there would skip c.
            if (ui::IsRegularFile(list->Strings[i]))
                ++i;
            else
                list->Delete(i);
        }

    m_selectedIndex = -1;
    {
        // Clearing and refilling would otherwise emit itemSelectionChanged while the rows do not
        // yet match the list, and load previews for nothing. The direct call after this block does
        // that work once.
        const QSignalBlocker quiet(FilesListView);
        FilesListView->clear();
        for (int i = 0; list && i < list->Count(); ++i) {
            const std::string& path = list->Strings[i].str();
            // The cut falls just after the last slash: for /home/u/amp.zq9 the slash is at 7 and
            // cut is 8, giving the name amp.zq9 and the path /home/u/. Without a slash cut is 0,
            // so the whole text is the name and the path is empty.
            const std::size_t slash = path.find_last_of('/');
            const std::size_t cut = slash == std::string::npos ? 0 : slash + 1;
            auto* row = new QTreeWidgetItem(FilesListView);
            row->setText(0, ui::toQ(AnsiString(path.substr(cut))));
            row->setText(1, ui::toQ(AnsiString(path.substr(0, cut))));
        }
        if (QTreeWidgetItem* first = FilesListView->topLevelItem(0))
            FilesListView->setCurrentItem(first);
    }
    // Needed for an empty list too: it then empties the preview and disables Open and Remove.
    FilesListViewSelectItem();
    if (m_selectedIndex >= 0)
        FilesListView->setFocus();
}

// Reads the selection afresh instead of trusting the old index, and checks it against the list
// before using it. Without a valid row the preview gets an empty name, which blanks it.
void TFileReopenForm::FilesListViewSelectItem()
{
    const QList<QTreeWidgetItem*> selected = FilesListView->selectedItems();
    m_selectedIndex = selected.isEmpty() ? -1 : FilesListView->indexOfTopLevelItem(selected.first());
    TStringList* list = RecentFiles();
    const bool row = m_selectedIndex >= 0 && list && m_selectedIndex < list->Count();
    DisplayFilePreview(ReopenMemo, ReopenImage, ReopenPanel, row ? list->Strings[m_selectedIndex] : AnsiString());
    OkBtn->setEnabled(row);
    RemoveFileBtn->setEnabled(row);
    ClearListBtn->setEnabled(true);
}

void TFileReopenForm::RemoveFileBtnClick()
{
    TStringList* list = RecentFiles();
    if (!list || m_selectedIndex < 0 || m_selectedIndex >= list->Count())
        return;
    // Later entries move down by one here, so the rows and m_selectedIndex are out of step until
    // FormShow rebuilds them; the selection then returns to the first row.
    list->Delete(m_selectedIndex);
    if (list->Count() > 0)
        FormShow();
    else
        SetModalResult(ui::mrCancel);
}

void TFileReopenForm::ClearListBtnClick()
{
    if (!Ask("", "Do you want to remove all files from the list?"))
        return;
    if (TStringList* list = RecentFiles())
        list->Clear();
    SetModalResult(ui::mrCancel);
}

bool TFileReopenForm::SerializeReopenWin(CXMLNode* node)
{
    if (!node)
        return false;
    SerializeWin(node, this);
    return true;
}

// One dialog object serves every opening, and the list or the files may have changed since the
// last one, so the rows are rebuilt at each show that the program itself makes.
void TFileReopenForm::showEvent(QShowEvent* event)
{
    // A spontaneous show is the window restored while in use.
    if (!event->spontaneous())
        FormShow();
    ui::TForm::showEvent(event);
}

// Qt has already given the panel its new size when the resize event arrives, so the preview can be
// placed from it at once. The event is passed on, not swallowed.
bool TFileReopenForm::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == ReopenPanel && event->type() == QEvent::Resize)
        PlaceFilePreview(ReopenMemo, ReopenImage, ReopenPanel);
    return ui::TForm::eventFilter(watched, event);
}
