// The Groups page: named sets of components of one element type that share
// model and parameters. The groups are not kept apart: the list is rebuilt
// from the components' group names, and every change goes to the document
// at once, recorded for undo except the same-IC choice.
#include "CirSettings.h"

#include "Action.h"
#include "Cmp.h"
#include "Cmps.h"
#include "Doc.h"
#include "ElemWin.h"
#include "FlagHold.h"
#include "Guard.h"
#include "GuiDoc.h"
#include "Modal.h"
#include "QtText.h"
#include "Rename.h"
#include "Utils.h"

#include <QCheckBox>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QSplitter>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// Each component row stores its component's m_id under this role. Handlers look the component up
// again through GetCmp and test the result, so a row never holds a pointer that could outlive its
// component.
constexpr int kIdRole = Qt::UserRole;

// The component window may not have been created, hence the test. It is called after group changes
// so that window does not go on showing the old group data.
void RefreshCmpWindow()
{
    if (ElemWinForm)
        ElemWinForm->Update();
}

}  // namespace

void TCirSettingsForm::CreateGroupsPage()
{
    GroupsToolBar = new QToolBar(GroupsTabSheet);
    GroupsToolBar->setObjectName(QStringLiteral("GroupsToolBar"));
    GroupsToolBar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    // The member pointer and the enabled test are copied into the action's callbacks, because both
    // callbacks run long after this helper has returned. Capturing them by reference would leave
    // them dangling.
    auto action = [this](const char* name, const char* caption, const char* hint, auto execute,
                         std::function<bool()> enabled) {
        auto* a = new ui::TAction(this, QString::fromLatin1(name), QString::fromLatin1(caption));
        a->setToolTip(QString::fromLatin1(hint));
        a->OnExecute = [this, execute](ui::TAction*) { (this->*execute)(); };
        a->OnUpdate = [enabled](ui::TAction* self) { self->SetEnabled(enabled()); };
        return a;
    };
    auto button = [this](const char* name, ui::TAction* a) {
        auto* b = new QToolButton(GroupsToolBar);
        b->setObjectName(QString::fromLatin1(name));
        b->setDefaultAction(a);
        GroupsToolBar->addWidget(b);
        return b;
    };
    AddGroupAction = action("AddGroupAction", "Add", "Add new group", &TCirSettingsForm::AddGroupActionExecute,
                            [] { return true; });
    // Renaming and removing need a selected group, and SelectedGroup returns an empty string when
    // there is none. Delete all only needs the list to hold at least one entry.
    RenameGroupAction = action("RenameGroupAction", "Rename", "Rename group",
                               &TCirSettingsForm::RenameGroupActionExecute,
                               [this] { return !SelectedGroup().IsEmpty(); });
    RemoveGroupAction = action("RemoveGroupAction", "Remove", "Remove group",
                               &TCirSettingsForm::RemoveGroupActionExecute,
                               [this] { return !SelectedGroup().IsEmpty(); });
    DeleteGroupsAction = action("DeleteGroupsAction", "Delete all", "Delete all groups",
                                &TCirSettingsForm::DeleteGroupsActionExecute,
                                [this] { return GroupListBox->count() > 0; });
    ToolButton3 = button("ToolButton3", AddGroupAction);
    ToolButton4 = button("ToolButton4", RenameGroupAction);
    GroupsToolBar->addSeparator();
    ToolButton7 = button("ToolButton7", RemoveGroupAction);
    DeleteBtn = button("DeleteBtn", DeleteGroupsAction);

    Splitter1 = new QSplitter(Qt::Horizontal, GroupsTabSheet);
    Splitter1->setObjectName(QStringLiteral("Splitter1"));
    // Neither pane can be dragged down to nothing, so the group list and the component list both
    // stay reachable.
    Splitter1->setChildrenCollapsible(false);
    GroupListBox = new QListWidget(Splitter1);
    GroupListBox->setObjectName(QStringLiteral("GroupListBox"));
    GroupListBox->setMinimumWidth(40);
    GroupListBox->setSelectionMode(QAbstractItemView::SingleSelection);
    CmpListView = new QTreeWidget(Splitter1);
    CmpListView->setObjectName(QStringLiteral("CmpListView"));
    CmpListView->setColumnCount(3);
    CmpListView->setHeaderLabels({QStringLiteral("Name"), QStringLiteral("Value"), QStringLiteral("Group")});
    CmpListView->setRootIsDecorated(false);
    CmpListView->setSelectionBehavior(QAbstractItemView::SelectRows);
    CmpListView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    CmpListView->setAllColumnsShowFocus(true);
    // Grid lines between the cells, as a report view draws them.
    CmpListView->setStyleSheet(QStringLiteral("QTreeView::item { border-right: 1px solid palette(midlight);"
                                              " border-bottom: 1px solid palette(midlight); }"));
    // The order of these two calls fixes the pane indexes used by the stretch factors below: the
    // group list is 0 and the component list is 1. With factors 1 and 3, extra width goes mostly
    // to the components.
    Splitter1->addWidget(GroupListBox);
    Splitter1->addWidget(CmpListView);
    Splitter1->setStretchFactor(0, 1);
    Splitter1->setStretchFactor(1, 3);

    Label31 = new QLabel(QStringLiteral("All components in the group will have same model and parameters"),
                         GroupsTabSheet);
    Label31->setObjectName(QStringLiteral("Label31"));
    Label31->setTextFormat(Qt::PlainText);
    GroupICCheckBox = new QCheckBox(QStringLiteral("Same IC for all components in selected group"), GroupsTabSheet);
    GroupICCheckBox->setObjectName(QStringLiteral("GroupICCheckBox"));

    auto* layout = new QVBoxLayout(GroupsTabSheet);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(GroupsToolBar);
    layout->addWidget(Splitter1, 1);
    layout->addWidget(Label31);
    layout->addWidget(GroupICCheckBox);

    // Filling the list from code also changes the selection. The flag keeps those changes from
    // rebuilding the component list halfway through an update; such code calls CreateCmpList
    // itself once it is done.
    ui::Connect(GroupListBox, &QListWidget::itemSelectionChanged, this, [this] {
        if (!m_groupsFilling)
            GroupListBoxClick();
    });
    // The check is applied once the view has finished with the click: the
    // handler may rebuild the rows and ask a question.
    ui::Connect(CmpListView, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem*, int column) {
        // The signal also fires for text set in the Value and Group columns and for checks set
        // from code. Only column 0 carries the check box, and one queued call is enough while
        // another is still waiting.
        if (m_groupsFilling || column != 0 || m_cmpClickQueued)
            return;
        m_cmpClickQueued = true;
        QMetaObject::invokeMethod(
            this,
            [this] {
                // Cleared before the handler runs, so a check changed while the handler is asking
                // its question can queue a call of its own.
                m_cmpClickQueued = false;
                ui::Guard([this] { CmpListViewClick(); });
            },
            Qt::QueuedConnection);
    });
    ui::OnClick(GroupICCheckBox, [this] { GroupICCheckBoxClick(); });
}

// The group list comes first because CreateCmpList reads the selection. CreateGroupList leaves
// nothing selected, so the component list ends up empty and the document is told that no group is
// selected.
void TCirSettingsForm::UpdateGroupsPage()
{
    CreateGroupList();
    CreateCmpList();
    GroupICCheckBox->setEnabled(false);
    GroupICCheckBox->setChecked(false);
}

// An empty string stands for "no selection". This is unambiguous because CreateGroupList skips
// empty group names and the add and rename actions refuse them.
AnsiString TCirSettingsForm::SelectedGroup() const
{
    const QList<QListWidgetItem*> selected = GroupListBox->selectedItems();
    return selected.isEmpty() ? AnsiString() : ui::fromQ(selected.first()->text());
}

// Looks at the visible list and not at the components, so a group that was just added and has no
// members yet also counts as taken.
bool TCirSettingsForm::GroupListed(const AnsiString& name) const
{
    const QString text = ui::toQ(name);
    for (int i = 0; i < GroupListBox->count(); ++i)
        if (GroupListBox->item(i)->text() == text)
            return true;
    return false;
}

void TCirSettingsForm::CreateGroupList()
{
    // Clearing and refilling must not reach GroupListBoxClick, which would rebuild the component
    // list from a half-filled group list.
    const ui::CFlagHold filling(m_groupsFilling);
    GroupListBox->clear();
    if (!m_doc)
        return;
    CCmps* cmps = m_doc->m_doc->m_cmps;
    for (int i = 0; i < cmps->GetCount(); ++i) {
        CCmp* cmp = cmps->GetAt(i);
        if (cmp->IsProtected() || cmp->m_group.IsEmpty())
            continue;
        // The first spelling met stands for every spelling of a name.
        const QString name = ui::toQ(cmp->m_group);
        if (GroupListBox->findItems(name, Qt::MatchFixedString).isEmpty())
            GroupListBox->addItem(name);
    }
    // Both the current row and the selection are dropped, so SelectedGroup returns empty until the
    // user picks a group.
    GroupListBox->setCurrentRow(-1);
    GroupListBox->clearSelection();
}

// Refreshes one row in place, so the list keeps its rows and scroll position. The check is set
// from the component's real group and not from what the user clicked, which also puts a refused
// click back. The flag stops that from queueing another click.
void TCirSettingsForm::UpdateCmpRow(QTreeWidgetItem* row, CCmp* cmp)
{
    const ui::CFlagHold filling(m_groupsFilling);
    row->setText(1, ui::toQ(m_doc->GetMainValue(cmp, true, 0)));
    row->setText(2, ui::toQ(cmp->m_group));
    row->setCheckState(0, cmp->m_group == SelectedGroup() ? Qt::Checked : Qt::Unchecked);
}

void TCirSettingsForm::CreateCmpList()
{
    const ui::CFlagHold filling(m_groupsFilling);
    // The box starts disabled and unchecked. Only a member found in the loop below enables it, so
    // a group without members offers no IC choice.
    GroupICCheckBox->setEnabled(false);
    GroupICCheckBox->setChecked(false);
    CmpListView->clear();
    if (!m_doc)
        return;
    const AnsiString group = SelectedGroup();
    if (group.IsEmpty()) {
        m_doc->SelectGroup(AnsiString());
        return;
    }
    // A group with members offers only their element type.
    const CCmp* first = m_doc->FindGroup(group);
    CCmps* cmps = m_doc->m_doc->m_cmps;
    QList<QTreeWidgetItem*> rows;
    for (int i = 0; i < cmps->GetCount(); ++i) {
        CCmp* cmp = cmps->GetAt(i);
        if (cmp->IsProtected() || cmp->IsVariable() || (first && cmp->m_type_no != first->m_type_no))
            continue;
        auto* row = new QTreeWidgetItem;
        // The flags leave out editing, so the check box is the only part of a row the user can
        // change.
        row->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        row->setText(0, ui::toQ(cmp->m_name));
        row->setText(1, ui::toQ(m_doc->GetMainValue(cmp, true, 0)));
        row->setText(2, ui::toQ(cmp->m_group));
        row->setData(0, kIdRole, cmp->m_id);
        const bool member = cmp->m_group == group;
        row->setCheckState(0, member ? Qt::Checked : Qt::Unchecked);
        // The box shows the setting of the last member met. GroupICCheckBoxClick writes the same
        // value to all members, so they normally agree.
        if (member) {
            GroupICCheckBox->setEnabled(true);
            GroupICCheckBox->setChecked(cmp->m_group_ic);
        }
        rows.append(row);
    }
    // The rows are added in one go after the loop, so the view does not update for each component.
    CmpListView->addTopLevelItems(rows);
    for (int c = 0; c < 3; ++c)
        CmpListView->resizeColumnToContents(c);
    m_doc->SelectGroup(group);
}

// Refreshes the value and group texts without touching the checks. That suits a rename, where the
// members and the selected group change their name together and membership stays as it was.
void TCirSettingsForm::UpdateGroupCmpList()
{
    if (!m_doc)
        return;
    const ui::CFlagHold filling(m_groupsFilling);
    for (int i = 0; i < CmpListView->topLevelItemCount(); ++i) {
        QTreeWidgetItem* row = CmpListView->topLevelItem(i);
        if (CCmp* cmp = m_doc->m_doc->m_cmps->GetCmp(row->data(0, kIdRole).toInt())) {
            row->setText(1, ui::toQ(m_doc->GetMainValue(cmp, true, 0)));
            row->setText(2, ui::toQ(cmp->m_group));
        }
    }
}

void TCirSettingsForm::GroupListBoxClick()
{
    CreateCmpList();
}

// Receives no row, because it runs later from the event queue. It finds the clicked row by
// comparing each check with the component's actual group, then makes the component join or leave
// the selected group.
void TCirSettingsForm::CmpListViewClick()
{
    const AnsiString group = SelectedGroup();
    if (!m_doc || group.IsEmpty())
        return;
    QTreeWidgetItem* row = nullptr;
    CCmp* cmp = nullptr;
    for (int i = 0; i < CmpListView->topLevelItemCount() && !row; ++i) {
        QTreeWidgetItem* r = CmpListView->topLevelItem(i);
        CCmp* c = m_doc->m_doc->m_cmps->GetCmp(r->data(0, kIdRole).toInt());
        // A row counts as clicked when its check and its membership disagree. Checked with another
        // group or none means join; unchecked while still in this group means leave.
        if (c && (r->checkState(0) == Qt::Checked) != (c->m_group == group)) {
            row = r;
            cmp = c;
        }
    }
    // A click that changed nothing opens no step, which would drop the
    // steps that could be redone.
    if (!row)
        return;
    if (cmp->m_group != group) {
        if (!cmp->m_group.IsEmpty() &&
            !Ask(cmp->m_name, "This component already belongs to a different group.\nAssign it to a new group?")) {
            // The answer was no, so the check is taken back under the flag. Without the flag this
            // would queue another click.
            const ui::CFlagHold filling(m_groupsFilling);
            row->setCheckState(0, Qt::Unchecked);
            return;
        }
        m_doc->StartUndo();
        m_doc->AddUndo("set_group", cmp, nullptr);
        if (m_doc->SetGroup(cmp, group, false)) {
            RefreshCmpWindow();
            // This was the first member, so the group now has an element type. The whole list is
            // rebuilt to drop components of other types; later members only need their own row
            // refreshed.
            if (m_doc->GetGroupCount(group) == 1)
                CreateCmpList();
            else
                UpdateCmpRow(row, cmp);
        } else {
            // Refused: the row shows the component outside the group again.
            UpdateCmpRow(row, cmp);
        }
    } else {
        m_doc->StartUndo();
        m_doc->AddUndo("rename_group", cmp, nullptr);
        if (m_doc->SetGroup(cmp, AnsiString(), false)) {
            RefreshCmpWindow();
            // Leaving changes the schematic as joining does: closing must ask.
            m_doc->Modified();
            // The last member has left, so the group no longer fixes a type and the rebuilt list
            // offers all types again.
            if (m_doc->GetGroupCount(group) == 0)
                CreateCmpList();
            else
                UpdateCmpRow(row, cmp);
        }
    }
    m_doc->CleanUndo();
    m_doc->SelectGroup(group);
}

void TCirSettingsForm::GroupICCheckBoxClick()
{
    const AnsiString group = SelectedGroup();
    if (!m_doc || group.IsEmpty())
        return;
    const bool on = GroupICCheckBox->isChecked();
    CCmps* cmps = m_doc->m_doc->m_cmps;
    for (int i = 0; i < cmps->GetCount(); ++i)
        if (cmps->GetAt(i)->m_group == group)
            cmps->GetAt(i)->m_group_ic = on;
    // Not recorded for undo, but saved with the schematic: closing must ask.
    m_doc->Modified();
}

void TCirSettingsForm::AddGroupActionExecute()
{
    if (!m_doc || !RenameForm)
        return;
    // Takes the lowest free number: with Group1 and Group3 listed, the proposal is Group2. The
    // loop ends once the proposal is no longer empty.
    AnsiString proposal;
    for (int n = 1; proposal.IsEmpty(); ++n)
        if (!GroupListed("Group" + AnsiString(n)))
            proposal = "Group" + AnsiString(n);
    RenameForm->InitRename("Group", "Add new group", "Enter group name:", proposal);
    if (RenameForm->ShowModal() != ui::mrOk)
        return;
    const AnsiString name = RenameForm->Text().Trim();
    if (name.IsEmpty())
        return;
    if (GroupListed(name)) {
        Err("", "Group '" + name + "' already exists\n");
        return;
    }
    {
        // The new group exists only as a list entry until a component joins it. CreateGroupList
        // rebuilds the list from the components and would drop it while it is still empty.
        const ui::CFlagHold filling(m_groupsFilling);
        GroupListBox->addItem(ui::toQ(name));
        GroupListBox->setCurrentRow(GroupListBox->count() - 1);
    }
    CreateCmpList();
}

void TCirSettingsForm::RenameGroupActionExecute()
{
    const AnsiString old = SelectedGroup();
    if (!m_doc || !RenameForm || old.IsEmpty())
        return;
    RenameForm->InitRename("Group", "Rename group " + old, "Enter new group name:", old);
    if (RenameForm->ShowModal() != ui::mrOk)
        return;
    const AnsiString name = RenameForm->Text().Trim();
    if (name.IsEmpty() || name == old)
        return;
    if (GroupListed(name)) {
        Err("", "Group '" + name + "' already exists\n");
        return;
    }
    // All members are renamed within one undo step, so a single undo covers the whole group.
    m_doc->StartUndo();
    CCmps* cmps = m_doc->m_doc->m_cmps;
    for (int i = 0; i < cmps->GetCount(); ++i) {
        CCmp* cmp = cmps->GetAt(i);
        if (cmp->IsProtected() || cmp->m_group != old)
            continue;
        // The entry is added while the component still has its old group name, so this must come
        // before the assignment.
        m_doc->AddUndo("rename_group", cmp, nullptr);
        cmp->m_group = name;
    }
    m_doc->CleanUndo();
    m_doc->Modified();
    RefreshCmpWindow();
    {
        const ui::CFlagHold filling(m_groupsFilling);
        // The entry is renamed in place, which keeps it selected. Any later call of SelectedGroup
        // returns the new name, matching the components.
        GroupListBox->selectedItems().first()->setText(ui::toQ(name));
    }
    UpdateGroupCmpList();
}

void TCirSettingsForm::RemoveGroupActionExecute()
{
    const AnsiString name = SelectedGroup();
    if (!m_doc || name.IsEmpty() || !Ask("", "Do you want to remove group '" + name + "' ?"))
        return;
    m_doc->StartUndo();
    CCmps* cmps = m_doc->m_doc->m_cmps;
    for (int i = 0; i < cmps->GetCount(); ++i) {
        CCmp* cmp = cmps->GetAt(i);
        if (cmp->IsProtected() || cmp->m_group != name)
            continue;
        m_doc->AddUndo("rename_group", cmp, nullptr);
        cmp->m_group = AnsiString();
    }
    m_doc->CleanUndo();
    m_doc->Modified();
    RefreshCmpWindow();
    {
        const ui::CFlagHold filling(m_groupsFilling);
        // Deleting the item takes it out of the list, and the view may then move to a neighbour.
        // Selection and current row are cleared so that CreateCmpList does not open another group.
        delete GroupListBox->selectedItems().first();
        GroupListBox->clearSelection();
        GroupListBox->setCurrentRow(-1);
    }
    CreateCmpList();
    m_doc->SelectGroup(AnsiString());
}

void TCirSettingsForm::DeleteGroupsActionExecute()
{
    if (!m_doc || GroupListBox->count() == 0 || !Ask("", "Do you want to delete all groups?"))
        return;
    m_doc->StartUndo();
    CCmps* cmps = m_doc->m_doc->m_cmps;
    for (int i = 0; i < cmps->GetCount(); ++i) {
        CCmp* cmp = cmps->GetAt(i);
        if (cmp->IsProtected())
            continue;
        // Components without a group get no undo entry, as nothing changes for them.
        if (!cmp->m_group.IsEmpty())
            m_doc->AddUndo("rename_group", cmp, nullptr);
        cmp->m_group = AnsiString();
    }
    m_doc->CleanUndo();
    m_doc->Modified();
    RefreshCmpWindow();
    // Rebuilding the list also removes groups that had been added but never got a member.
    CreateGroupList();
    CreateCmpList();
    m_doc->SelectGroup(AnsiString());
}
