/*
 * Lets the user pick an open window from a list and brings it forward. Each showing by the program
 * rebuilds the list and, beside it, guarded pointers in the same order as the rows. On OK the row
 * gives the pointer, and the pointer's place in a newly gathered list gives the number that is
 * passed on. The two optional callbacks replace the main window as source and as target, so both
 * must count in the same order.
 */
#include "MoreWindows.h"

#include "Action.h"
#include "DocForm.h"
#include "Guard.h"
#include "Main.h"
#include "Modal.h"

#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

#include <algorithm>

TMoreWindowsForm* MoreWindowsForm = nullptr;

TMoreWindowsForm::TMoreWindowsForm(QWidget* parent)
    : ui::TForm(parent, QStringLiteral("MoreWindowsForm"), QStringLiteral("More Windows"))
{
    // No border icons: the list ends through its buttons and Esc.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);

    MoreWindowsListBox = new QListWidget(this);
    MoreWindowsListBox->setObjectName(QStringLiteral("MoreWindowsListBox"));
    MoreWindowsListBox->setSelectionMode(QAbstractItemView::SingleSelection);

    OKAction = new ui::TAction(this, QStringLiteral("OKAction"), QStringLiteral("OK"));
    OKAction->OnUpdate = [this](ui::TAction*) { OKActionUpdate(); };
    OKAction->OnExecute = [this](ui::TAction*) { OKActionExecute(); };
    // No modal result of its own: OKActionExecute sets it.
    OkBtn = NewButton(QStringLiteral("OkBtn"), OKAction->text(), ui::mrNone);
    OkBtn->setDefault(true);
    ui::OnClick(OkBtn, [this] { OKAction->Execute(); });
    // The button has no enabled rule of its own; it copies the action's state whenever that
    // changes.
    connect(OKAction, &QAction::changed, OkBtn, [this] { OkBtn->setEnabled(OKAction->isEnabled()); });
    CancelBtn = NewButton(QStringLiteral("CancelBtn"), QStringLiteral("Cancel"), ui::mrCancel);

    ui::Connect(MoreWindowsListBox, &QListWidget::itemSelectionChanged, this, [this] { OKAction->Update(); });
    ui::Connect(MoreWindowsListBox, &QListWidget::itemDoubleClicked, this, [this] { OKAction->Execute(); });

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(OkBtn);
    buttons->addWidget(CancelBtn);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(MoreWindowsListBox, 1);
    layout->addLayout(buttons);
    resize(360, 300);
}

std::vector<QWidget*> TMoreWindowsForm::Windows() const
{
    if (m_windowList)
        return m_windowList();
    std::vector<QWidget*> windows;
    if (!MainForm)
        return windows;
    // Kinds without a window are skipped, so the numbers have no gaps: kinds 0 and 3 of the first
    // document and kind 0 of the second become 1, 2 and 3.
    for (int i = 0; i < MainForm->GetGuiDocCount(); ++i)
        for (int kind = 0; kind < 15; ++kind)
            if (ui::TDocForm* form = MainForm->GetTileForm(MainForm->GetGuiDoc(i), kind))
                windows.push_back(form);
    return windows;
}

void TMoreWindowsForm::FormShow()
{
    m_listed.clear();
    {
        // Clearing and filling would otherwise signal selection changes on a half-built list. The
        // update at the end of this method sets the OK state once.
        const QSignalBlocker quiet(MoreWindowsListBox);
        MoreWindowsListBox->clear();
        for (QWidget* window : Windows()) {
            // Both lists grow together, since a row number is later used as an index into
            // m_listed.
            m_listed.emplace_back(window);
            MoreWindowsListBox->addItem(window->windowTitle());
        }
        if (MoreWindowsListBox->count() > 0)
            MoreWindowsListBox->setCurrentRow(0);
    }
    MoreWindowsListBox->setFocus();
    OKAction->Update();
}

void TMoreWindowsForm::OKActionUpdate()
{
    OKAction->SetEnabled(!MoreWindowsListBox->selectedItems().isEmpty());
}

void TMoreWindowsForm::OKActionExecute()
{
    const QList<QListWidgetItem*> selected = MoreWindowsListBox->selectedItems();
    if (selected.isEmpty())
        return;
    const int row = MoreWindowsListBox->row(selected.first());
    // The guarded pointer is null once its window has been destroyed.
    QWidget* chosen = row >= 0 && row < static_cast<int>(m_listed.size()) ? m_listed[static_cast<std::size_t>(row)].data() : nullptr;
    // Set ahead of the checks below, so the dialog ends with mrOk even when the chosen window is
    // gone.
    SetModalResult(ui::mrOk);
    if (!chosen)
        return;
    // Windows may have closed while the list was open: count again, so the
    // number names the window the user chose.
    const std::vector<QWidget*> now = Windows();
    const auto at = std::find(now.begin(), now.end(), chosen);
    if (at == now.end())
        return;
    // Counted from 1. If the third window was chosen and the first has closed since, it is found
    // at index 1 and n is 2.
    const int n = static_cast<int>(at - now.begin()) + 1;
    if (m_showWindow)
        m_showWindow(n);
    else if (MainForm)
        MainForm->ShowWindowList(n);
}

void TMoreWindowsForm::showEvent(QShowEvent* event)
{
    // A spontaneous show comes from the window system, for example after minimizing; the list and
    // its selection are then left alone.
    if (!event->spontaneous())
        FormShow();
    ui::TForm::showEvent(event);
}
