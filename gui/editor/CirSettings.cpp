/*
 * Builds the settings and tools dialog of a schematic: a page tree beside a stack of pages, each
 * filled from the document when it becomes the visible one. The stack index kept in each tree node
 * links the two, and FormShow, a tree choice, a commit and Escape all end in UpdateActive, which
 * refills the page and resets the buttons. Edits on the settings pages wait in the controls until
 * Apply writes them to the document, while the sheet actions change the document at once. m_doc
 * must be set before the dialog is shown for the pages to have content.
 */
#include "CirSettings.h"

#include "Action.h"
#include "CirWin.h"
#include "Cmp.h"
#include "Cmps.h"
#include "Doc.h"
#include "EditStrings.h"
#include "ElemSet.h"
#include "Formula.h"
#include "Guard.h"
#include "GuiDoc.h"
#include "Modal.h"
#include "Param.h"
#include "FormulaValue.h"
#include "Pct.h"
#include "Pcts.h"
#include "QtText.h"
#include "TabPage.h"
#include "Sheet.h"
#include "Sheets.h"
#include "Utils.h"
#include "globals.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QSignalBlocker>
#include <QStackedWidget>
#include <QStyle>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <string>
#include <utility>

TCirSettingsForm* CirSettingsForm = nullptr;

namespace {

// Cuts everything up to the last separator, whichever of the two kinds it is, so "lib\sub/a.dll"
// gives "a.dll". A name without a separator comes back unchanged, and one that ends in a separator
// gives an empty string.
AnsiString WithoutFolders(const AnsiString& name)
{
    const std::string& s = name.str();
    const size_t slash = s.find_last_of("/\\");
    return slash == std::string::npos ? name : AnsiString(s.substr(slash + 1));
}

QLabel* NewLabelCirSettings(QWidget* parent, const char* text, const char* name = nullptr)
{
    auto* label = new QLabel(QString::fromLatin1(text), parent);
    // Plain text keeps Qt from guessing the format, so a caption holding something like markup is
    // shown as typed.
    label->setTextFormat(Qt::PlainText);
    // Only labels whose text is set later are given a name here; a fixed caption passes none and
    // keeps an empty object name.
    if (name)
        label->setObjectName(QString::fromLatin1(name));
    return label;
}

QLineEdit* NewEdit(QWidget* parent, const char* name)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QString::fromLatin1(name));
    return edit;
}

QCheckBox* NewCheckCirSettings(QWidget* parent, const char* name, const char* text)
{
    auto* box = new QCheckBox(QString::fromLatin1(text), parent);
    box->setObjectName(QString::fromLatin1(name));
    return box;
}

// The hidden notice at the foot of a page shown when the dialog opens as a
// reminder: an information icon, the text and its check box.
QWidget* NewReminder(QWidget* page, const char* name, const QString& text, QCheckBox*& box, const char* boxName)
{
    // The check box is handed back through the box reference because the form keeps its own
    // pointer to it. The panel owns the icon, the label and the box, and the page owns the panel,
    // so nothing here needs deleting.
    auto* panel = new QWidget(page);
    panel->setObjectName(QString::fromLatin1(name));
    auto* icon = new QLabel(panel);
    icon->setPixmap(panel->style()->standardIcon(QStyle::SP_MessageBoxInformation).pixmap(32, 32));
    auto* label = new QLabel(text, panel);
    label->setTextFormat(Qt::PlainText);
    box = NewCheckCirSettings(panel, boxName, "Do not show this reminder");
    auto* grid = new QGridLayout(panel);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->addWidget(icon, 0, 0, Qt::AlignTop);
    grid->addWidget(label, 0, 1);
    grid->addWidget(box, 1, 1, Qt::AlignLeft);
    grid->setColumnStretch(1, 1);
    // An explicit hide makes the panel stay hidden when its page is shown. FormShow has to call
    // show() on it for a reminder to appear.
    panel->hide();
    return panel;
}

// Tells which pages hold edits that wait for OK or Apply. It must agree with the branches of
// Apply: a page handled there but not listed here would show only the Close button, leaving no
// button to commit it. Sheets is not listed because its actions act on the document directly.
bool IsSettingsPage(const TCirSettingsForm* f, const QWidget* page)
{
    return page == f->SummaryTabSheet || page == f->LogicalTabSheet || page == f->LibrariesTabSheet ||
           page == f->SaveTabSheet;
}

}  // namespace

TCirSettingsForm::TCirSettingsForm(QWidget* parent)
    : ui::TForm(parent, QStringLiteral("CirSettingsForm"), QStringLiteral("Schematic settings"))
{
    setSizeGripEnabled(true);

    TreeView = ui::NewPageTree(this, this, [this](QTreeWidgetItem* node) { TreeViewChange(node); });

    CategoryPanel = new QLabel(this);
    CategoryPanel->setObjectName(QStringLiteral("CategoryPanel"));
    CategoryPanel->setTextFormat(Qt::PlainText);
    CategoryPanel->setFrameShape(QFrame::StyledPanel);
    CategoryPanel->setMargin(3);
    QFont bold = CategoryPanel->font();
    bold.setBold(true);
    CategoryPanel->setFont(bold);

    SettingsPageControl = new QStackedWidget(this);
    SettingsPageControl->setObjectName(QStringLiteral("SettingsPageControl"));
    // The page's caption is its title; the tree and CategoryPanel show it.
    auto page = [this](const char* name, const char* caption) {
        auto* w = new QWidget(SettingsPageControl);
        w->setObjectName(QString::fromLatin1(name));
        w->setWindowTitle(QString::fromLatin1(caption));
        // The position a page gets here is the index its tree node stores, so pages may be added
        // in another order than the tree shows them. FormShow asks indexOf for the number instead
        // of assuming it.
        SettingsPageControl->addWidget(w);
        return w;
    };
    DocumentTabSheet = page("DocumentTabSheet", "Document");
    SummaryTabSheet = page("SummaryTabSheet", "Summary");
    PartsTabSheet = page("PartsTabSheet", "Parts list");
    SheetsTabSheet = page("SheetsTabSheet", "Sheets");
    GroupsTabSheet = page("GroupsTabSheet", "Groups");
    LogicalTabSheet = page("LogicalTabSheet", "Logical levels ");
    LibrariesTabSheet = page("LibrariesTabSheet", "Library path");
    SaveTabSheet = page("SaveTabSheet", "Save options");
    CleanUpTabSheet = page("CleanUpTabSheet", "Clean up ");
    RenumberTabSheet = page("RenumberTabSheet", "Renumber");
    ICTabSheet = page("ICTabSheet", "Initial Conditions");
    ParametersTabSheet = page("ParametersTabSheet", "Parameters");
    AttachmentsTabSheet = page("AttachmentsTabSheet", "Attachments");
    TransformTabSheet = page("TransformTabSheet", "Transform");

    // ---- Document
    {
        LocationEdit = NewEdit(DocumentTabSheet, "LocationEdit");
        LocationEdit->setReadOnly(true);
        CreatedLabel = NewLabelCirSettings(DocumentTabSheet, "n/a", "CreatedLabel");
        ModifiedLabel = NewLabelCirSettings(DocumentTabSheet, "n/a", "ModifiedLabel");
        auto* form = new QFormLayout(DocumentTabSheet);
        form->addRow(NewLabelCirSettings(DocumentTabSheet, "Location:"), LocationEdit);
        form->addRow(NewLabelCirSettings(DocumentTabSheet, "Created:"), CreatedLabel);
        form->addRow(NewLabelCirSettings(DocumentTabSheet, "Modified:"), ModifiedLabel);
    }

    // ---- Summary
    {
        QWidget* p = SummaryTabSheet;
        TitleEdit = NewEdit(p, "TitleEdit");
        RevisionEdit = NewEdit(p, "RevisionEdit");
        ProjectEdit = NewEdit(p, "ProjectEdit");
        AuthorEdit = NewEdit(p, "AuthorEdit");
        OrganizationEdit = NewEdit(p, "OrganizationEdit");
        CommentsMemo = new QPlainTextEdit(p);
        CommentsMemo->setObjectName(QStringLiteral("CommentsMemo"));
        CommentsMemo->setLineWrapMode(QPlainTextEdit::NoWrap);
        CommentsMemo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        CommentsMemo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        auto* form = new QFormLayout(p);
        form->addRow(NewLabelCirSettings(p, "Title:"), TitleEdit);
        form->addRow(NewLabelCirSettings(p, "Revision:"), RevisionEdit);
        form->addRow(NewLabelCirSettings(p, "Project:"), ProjectEdit);
        form->addRow(NewLabelCirSettings(p, "Author:"), AuthorEdit);
        form->addRow(NewLabelCirSettings(p, "Organization:"), OrganizationEdit);
        form->addRow(NewLabelCirSettings(p, "Comments:"), CommentsMemo);
    }

    // ---- Parts list
    {
        QWidget* p = PartsTabSheet;
        PartsRadioGroup = new QButtonGroup(this);
        PartsRadioGroup->setObjectName(QStringLiteral("PartsRadioGroup"));
        auto* radios = new QHBoxLayout;
        // The ids follow the captions: 0 is Short, 1 Detailed and 2 Statistics. UpdatePartsList
        // and PartsRadioGroupClick test these numbers, so a new caption in the middle would shift
        // their meaning.
        int id = 0;
        for (const char* caption : {"Short", "Detailed", "Statistics"}) {
            auto* radio = new QRadioButton(QString::fromLatin1(caption), p);
            radio->setObjectName(QStringLiteral("Parts%1RadioButton").arg(QString::fromLatin1(caption)));
            PartsRadioGroup->addButton(radio, id++);
            radios->addWidget(radio, 1);
        }
        CopyBtn = new QPushButton(QStringLiteral("Copy to clipboard"), p);
        CopyBtn->setObjectName(QStringLiteral("CopyBtn"));
        CopyBtn->setAutoDefault(false);
        radios->addWidget(CopyBtn);
        PartsMemo = new QPlainTextEdit(p);
        PartsMemo->setObjectName(QStringLiteral("PartsMemo"));
        PartsMemo->setReadOnly(true);
        PartsMemo->setLineWrapMode(QPlainTextEdit::NoWrap);
        PartsMemo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        PartsMemo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        StatListView = new QTreeWidget(p);
        StatListView->setObjectName(QStringLiteral("StatListView"));
        StatListView->setColumnCount(2);
        StatListView->setHeaderLabels({QStringLiteral("Name"), QStringLiteral("Value")});
        StatListView->setRootIsDecorated(false);
        StatListView->setSelectionMode(QAbstractItemView::NoSelection);
        StatListView->setStyleSheet(QStringLiteral("QTreeView::item { border: 1px solid palette(mid); }"));
        // The table and the memo share the same space in the layout and only one is visible at a
        // time. UpdatePartsList and UpdateStatistics do the swap.
        StatListView->hide();
        auto* v = new QVBoxLayout(p);
        v->addLayout(radios);
        v->addWidget(PartsMemo, 1);
        v->addWidget(StatListView, 1);
        // idClicked comes from the user only. Checking a button in code, as UpdateActive does,
        // does not emit it, which is why that method calls UpdatePartsList itself.
        ui::Connect(PartsRadioGroup, &QButtonGroup::idClicked, this, [this] { PartsRadioGroupClick(); });
        ui::OnClick(CopyBtn, [this] { CopyBtnClick(); });
    }

    // ---- Sheets
    {
        QWidget* p = SheetsTabSheet;
        SheetsToolBar = new QToolBar(p);
        SheetsToolBar->setObjectName(QStringLiteral("SheetsToolBar"));
        SheetsListBox = new QListWidget(p);
        SheetsListBox->setObjectName(QStringLiteral("SheetsListBox"));
        // Makes one toolbar action from a test and a command. Both are captured by copy since they
        // are called long after the constructor has returned.
        auto action = [this](const char* name, const char* caption, const char* hint,
                             std::function<bool()> enabled, std::function<void()> execute) {
            auto* a = new ui::TAction(this, QString::fromLatin1(name), QString::fromLatin1(caption));
            a->setToolTip(QString::fromLatin1(hint));
            // The order of the tests matters: the enabled functions use m_doc without checking it,
            // so the null test must come first. With the dialog hidden the action is simply
            // disabled and the document is not asked.
            a->OnUpdate = [this, enabled](ui::TAction* self) { self->SetEnabled(m_doc && isVisible() && enabled()); };
            // The condition is tested again at execution, because the state may have changed since
            // the last update of the button. This is also what lets the commands below use m_doc
            // without a null check.
            a->OnExecute = [this, enabled, execute](ui::TAction*) {
                if (m_doc && enabled())
                    execute();
            };
            SheetsToolBar->addAction(a);
            return a;
        };
        // A list without a current row reports -1, so this is false for an empty list and before a
        // row is chosen.
        auto selected = [this] { return SheetsListBox->currentRow() >= 0; };
        // The document's sheet methods take a flag that makes one method serve twice: with false
        // it answers whether the action is possible, with true it carries the action out. A true
        // result from the second call means the list has to be rebuilt.
        AddSheetAction = action(
            "AddSheetAction", "Add", "Add new sheet", [this] { return m_doc->GuiInsertSheet(false); },
            [this] {
                if (m_doc->GuiInsertSheet(true))
                    SheetsChanged();
            });
        RemoveSheetAction = action(
            "RemoveSheetAction", "Remove", "Remove sheet",
            [this, selected] {
                // The count keeps the last sheet: with two sheets one can be removed, after which
                // the action is disabled.
                return m_doc->GuiDeleteSheet(false, false) && selected() && SheetsListBox->count() > 1;
            },
            [this] {
                if (m_doc->GuiDeleteSheet(true, false))
                    SheetsChanged();
            });
        SheetsToolBar->addSeparator();
        CopySheetAction = action(
            "CopySheetAction", "Copy", "Copy sheet",
            [this, selected] { return m_doc->GuiCopySheet(false) && selected(); },
            [this] { m_doc->GuiCopySheet(true); });
        PasteSheetAction = action(
            "PasteSheetAction", "Paste", "Paste sheet",
            [this, selected] { return m_doc->GuiPasteSheet(false) && selected(); },
            [this] {
                if (m_doc->GuiPasteSheet(true))
                    SheetsChanged();
            });
        SheetsToolBar->addSeparator();
        RenameSheetAction = action(
            "RenameSheetAction", "Rename", "Rename sheet",
            [this, selected] { return m_doc->GuiRenameSheet(false) && selected(); },
            [this] {
                if (m_doc->GuiRenameSheet(true))
                    SheetsChanged();
            });
        MoveSheetUpAction = action(
            "MoveSheetUpAction", "Up", "Move up", [this] { return SheetsListBox->currentRow() > 0; },
            [this] { MoveSheet(true); });
        MoveSheetDownAction = action(
            "MoveSheetDownAction", "Down", "Move down",
            [this] {
                const int row = SheetsListBox->currentRow();
                // The last row has nowhere to go. With three sheets, rows 0 and 1 can move down
                // and row 2 cannot; for an empty list the row is -1 and the first test fails.
                return row >= 0 && row < SheetsListBox->count() - 1;
            },
            [this] { MoveSheet(false); });
        auto* v = new QVBoxLayout(p);
        v->addWidget(SheetsToolBar);
        v->addWidget(SheetsListBox, 1);
        ui::Connect(SheetsListBox, &QListWidget::currentRowChanged, this, [this] { SheetsListBoxClick(); });
    }

    // ---- Logical levels
    {
        QWidget* p = LogicalTabSheet;
        LogicalLowEdit = NewEdit(p, "LogicalLowEdit");
        LogicalHighEdit = NewEdit(p, "LogicalHighEdit");
        LogicalThresholdEdit = NewEdit(p, "LogicalThresholdEdit");
        for (QLineEdit* e : {LogicalLowEdit, LogicalHighEdit, LogicalThresholdEdit}) {
            // Only a starting text. UpdateActive puts the document's levels here whenever the page
            // is opened.
            e->setText(QStringLiteral("0.0"));
            e->setMaximumWidth(150);
        }
        LogicalPanel = NewReminder(p, "LogicalPanel",
                                   QStringLiteral("Please be aware that logical levels for all components \n"
                                                  "are the same and should be defined here.\n"
                                                  "\n"
                                                  "Set logical levels if needed, click OK to continue."),
                                   LogicalLevelsReminderCheckBox, "LogicalLevelsReminderCheckBox");
        auto* form = new QFormLayout;
        form->addRow(NewLabelCirSettings(p, "Low, V"), LogicalLowEdit);
        form->addRow(NewLabelCirSettings(p, "High, V"), LogicalHighEdit);
        form->addRow(NewLabelCirSettings(p, "Threshold, V"), LogicalThresholdEdit);
        auto* v = new QVBoxLayout(p);
        v->addLayout(form);
        v->addStretch(1);
        v->addWidget(LogicalPanel);
    }

    // ---- Library path
    {
        QWidget* p = LibrariesTabSheet;
        EditLibBtn = new QPushButton(QStringLiteral("Edit..."), p);
        EditLibBtn->setObjectName(QStringLiteral("EditLibBtn"));
        EditLibBtn->setToolTip(QStringLiteral("Edit"));
        EditLibBtn->setAutoDefault(false);
        LibMemo = new QPlainTextEdit(p);
        LibMemo->setObjectName(QStringLiteral("LibMemo"));
        LibMemo->setReadOnly(true);
        LibMemo->setLineWrapMode(QPlainTextEdit::NoWrap);
        QPalette colours = LibMemo->palette();
        // The read-only memo takes the colour of a button as its background, a hint that the path
        // is changed through Edit and not by typing.
        colours.setColor(QPalette::Base, colours.color(QPalette::Button));
        LibMemo->setPalette(colours);
        auto* row = new QHBoxLayout;
        row->addWidget(EditLibBtn);
        row->addWidget(NewLabelCirSettings(p, "Library path for subcircuits, C-code, and DLL"), 1);
        auto* v = new QVBoxLayout(p);
        v->addLayout(row);
        v->addWidget(LibMemo, 1);
        ui::OnClick(EditLibBtn, [this] { EditLibBtnClick(); });
    }

    // ---- Save options
    {
        QWidget* p = SaveTabSheet;
        SaveTranCheckBox = NewCheckCirSettings(p, "SaveTranCheckBox", "Save with transient data");
        SaveACCheckBox = NewCheckCirSettings(p, "SaveACCheckBox", "Save with AC data");
        SaveScriptCheckBox = NewCheckCirSettings(p, "SaveScriptCheckBox", "Save with script");
        SaveOptionsPanel = NewReminder(p, "SaveOptionsPanel",
                                       QStringLiteral("Please be aware that schematic can be saved \n"
                                                      "with transient/AC simulation data, and with script.\n"
                                                      "\n"
                                                      "Select desired Save Options, click OK to continue."),
                                       SaveOptionsReminderCheckBox, "SaveOptionsReminderCheckBox");
        auto* v = new QVBoxLayout(p);
        for (QCheckBox* box : {SaveTranCheckBox, SaveACCheckBox, SaveScriptCheckBox}) {
            v->addWidget(box, 0, Qt::AlignLeft);
            ui::OnClick(box, [this] { Changed(); });
        }
        v->addStretch(1);
        v->addWidget(SaveOptionsPanel);
    }

    // Edits of the settings pages: every change enables Apply; Enter
    // commits and Escape reverts instead of closing the dialog.
    for (QLineEdit* e : {TitleEdit, RevisionEdit, AuthorEdit, ProjectEdit, OrganizationEdit, LogicalLowEdit,
                         LogicalHighEdit, LogicalThresholdEdit}) {
        // textEdited reports typing but not setText, so filling these fields from the document
        // does not count as a change.
        ui::Connect(e, &QLineEdit::textEdited, this, [this] { Changed(); });
        e->installEventFilter(this);
    }
    // Unlike textEdited above, textChanged is also emitted by setPlainText. The m_filling flag is
    // what stops UpdateActive from enabling Apply when it loads the comments.
    ui::Connect(CommentsMemo, &QPlainTextEdit::textChanged, this, [this] { Changed(); });
    CommentsMemo->installEventFilter(this);

    // OK carries no modal result of its own. OkBtnClick sets mrOk only after the values have been
    // accepted, so a refused level keeps the dialog open.
    OkBtn = NewButton(QStringLiteral("OkBtn"), QStringLiteral("OK"), ui::mrNone);
    OkBtn->setDefault(true);
    CancelBtn = NewButton(QStringLiteral("CancelBtn"), QStringLiteral("Cancel"), ui::mrCancel);
    CancelBtn->setAutoDefault(false);
    ApplyBtn = NewButton(QStringLiteral("ApplyBtn"), QStringLiteral("Apply"), ui::mrNone);
    ApplyBtn->setAutoDefault(false);
    CloseBtn = NewButton(QStringLiteral("CloseBtn"), QStringLiteral("Close"), ui::mrCancel);
    ui::OnClick(OkBtn, [this] { OkBtnClick(); });
    ui::OnClick(ApplyBtn, [this] { ApplyBtnClick(); });

    ui::LayOutPageDialog(this, TreeView, CategoryPanel, SettingsPageControl, {OkBtn, CancelBtn, ApplyBtn, CloseBtn});
    SetButtons(false);
    CreateGroupsPage();
    CreateToolsPages();
    // The size hint is taken once the pages exist, so it can take their contents into account; 620
    // by 430 is the least the dialog opens with.
    resize(minimumSizeHint().expandedTo(QSize(620, 430)));
}

// ---- tree and pages ----------------------------------------------------------------

QWidget* TCirSettingsForm::ActivePage() const
{
    return SettingsPageControl->currentWidget();
}

QTreeWidgetItem* TCirSettingsForm::NodeOf(QWidget* page)
{
    // The page must belong to the stack. For any other widget indexOf gives -1, the same number
    // the group nodes carry, and the search would return the first group.
    const int index = SettingsPageControl->indexOf(page);
    for (QTreeWidgetItemIterator it(TreeView); *it; ++it)
        if ((*it)->data(0, Qt::UserRole).toInt() == index)
            return *it;
    return nullptr;
}

void TCirSettingsForm::FormShow()
{
    if (m_doc)
        setWindowTitle(ui::toQ(m_doc->m_doc->m_doc_name + " - Settings and tools"));
    // A reminder may have been left visible by the previous showing, so both panels are hidden
    // before the start page is chosen.
    SaveOptionsPanel->hide();
    LogicalPanel->hide();

    {
        // Clearing and filling the tree can change its current item. With its signals blocked,
        // TreeViewChange does not run on a half-built tree or switch the page.
        const QSignalBlocker quiet(TreeView);
        TreeView->clear();
        const struct {
            const char* caption;
            std::vector<QWidget*> pages;
        } groups[] = {
            {"Info", {DocumentTabSheet, SummaryTabSheet, PartsTabSheet}},
            {"Settings", {SheetsTabSheet, GroupsTabSheet, LogicalTabSheet, LibrariesTabSheet, SaveTabSheet}},
            {"Tools",
             {CleanUpTabSheet, RenumberTabSheet, ICTabSheet, ParametersTabSheet, AttachmentsTabSheet,
              TransformTabSheet}},
        };
        for (const auto& g : groups) {
            auto* top = new QTreeWidgetItem(TreeView, {QString::fromLatin1(g.caption)});
            // Stack indexes start at 0, so -1 marks a node that is a heading without a page.
            // TreeViewChange recognizes it by the sign.
            top->setData(0, Qt::UserRole, -1);
            for (QWidget* p : g.pages) {
                auto* node = new QTreeWidgetItem(top, {p->windowTitle()});
                node->setData(0, Qt::UserRole, SettingsPageControl->indexOf(p));
            }
        }
        TreeView->expandAll();
    }

    QWidget* start = DocumentTabSheet;
    // Stays true for an ordinary start. The two reminder cases clear it, so the dialog then opens
    // on its page with no tree node highlighted.
    bool selectNode = true;
    // Only the first flag that is set counts: with both m_showSheets and m_showLogicalLevels on,
    // the Sheets page opens and the levels reminder stays hidden.
    if (m_showSheets) {
        start = SheetsTabSheet;
    } else if (m_showGroups) {
        start = GroupsTabSheet;
    } else if (m_showSaveOptions) {
        start = SaveTabSheet;
        SaveOptionsPanel->show();
        selectNode = false;
    } else if (m_showLogicalLevels) {
        start = LogicalTabSheet;
        LogicalPanel->show();
        selectNode = false;
    }
    // The requests last for one showing. Without this reset the next plain opening would land on
    // the same page again.
    m_showSheets = m_showGroups = m_showSaveOptions = m_showLogicalLevels = false;
    SettingsPageControl->setCurrentWidget(start);
    CategoryPanel->setText(start->windowTitle());
    {
        // The page was switched directly above, so the tree only has to follow. An unblocked
        // change would run TreeViewChange and fill the page before the lists below are ready.
        const QSignalBlocker quiet(TreeView);
        TreeView->setCurrentItem(selectNode ? NodeOf(start) : nullptr);
        if (!selectNode)
            TreeView->clearSelection();
    }

    LogicalLevelsReminderCheckBox->setChecked(false);
    SaveOptionsReminderCheckBox->setChecked(false);
    ResetToolsPages();
    EditLibBtn->setEnabled(true);
    CreateSheetsList();
    // This comes last because it reads the page selected above and sets the buttons to match it.
    UpdateActive();
}

void TCirSettingsForm::showEvent(QShowEvent* event)
{
    // A spontaneous show is the window restored while in use.
    if (!event->spontaneous())
        FormShow();
    ui::TForm::showEvent(event);
}

void TCirSettingsForm::TreeViewChange(QTreeWidgetItem* node)
{
    // A tree can report that it has no current item; the page then stays as it is.
    if (!node)
        return;
    const int index = node->data(0, Qt::UserRole).toInt();
    if (index < 0) {
        // A group node: the view stays on the page, its edits kept.
        const QSignalBlocker quiet(TreeView);
        // Puts the highlight back on the node of the visible page. Signals are blocked because a
        // normal selection would end in UpdateActive, and that would overwrite the edits not yet
        // applied.
        TreeView->setCurrentItem(NodeOf(ActivePage()));
        return;
    }
    // The page must be switched before UpdateActive, which works on the visible one. Leaving a
    // page commits nothing: edits not applied are gone when it is opened again, since it is then
    // refilled from the document.
    SettingsPageControl->setCurrentIndex(index);
    CategoryPanel->setText(node->text(0));
    UpdateActive();
}

void TCirSettingsForm::SetButtons(bool settings)
{
    // The two sets exclude each other: OK, Cancel and Apply for pages that wait for a commit, a
    // lone Close for pages that don't.
    OkBtn->setVisible(settings);
    CancelBtn->setVisible(settings);
    ApplyBtn->setVisible(settings);
    CloseBtn->setVisible(!settings);
}

void TCirSettingsForm::UpdateActive()
{
    // Loads the visible page from the document, dropping whatever was typed there. It therefore
    // serves as the fill on opening, as the revert on Escape and, after a commit, as the way to
    // show the values as stored.
    QWidget* page = ActivePage();
    // Tells Changed that the signals raised below come from loading and not from the user. It must
    // be cleared again after the last control is set, or no later edit would enable Apply.
    m_filling = true;
    if (m_doc) {
        CGuiDoc* d = m_doc;
        if (page == DocumentTabSheet) {
            CreatedLabel->setText(ui::toQ(d->m_created));
            ModifiedLabel->setText(ui::toQ(d->m_modifiedTime));
            LocationEdit->setText(ui::toQ(d->m_doc->m_doc_file));
        } else if (page == SummaryTabSheet) {
            TitleEdit->setText(ui::toQ(d->m_title));
            RevisionEdit->setText(ui::toQ(d->m_revision));
            AuthorEdit->setText(ui::toQ(d->m_author));
            ProjectEdit->setText(ui::toQ(d->m_project));
            OrganizationEdit->setText(ui::toQ(d->m_organization));
            CommentsMemo->setPlainText(ui::ToMemo(d->m_comments));
        } else if (page == PartsTabSheet) {
            // Each visit starts with the short list, even if the statistics were shown before.
            PartsRadioGroup->button(0)->setChecked(true);
            UpdatePartsList();
        } else if (page == SaveTabSheet) {
            // m_saveOptions is a set of bits: 1 for the script, 2 for transient data, 4 for AC
            // data. A value of 5 ticks script and AC and leaves transient clear. Apply builds the
            // number from the same bits.
            SaveScriptCheckBox->setChecked(d->m_saveOptions & 1);
            SaveTranCheckBox->setChecked(d->m_saveOptions & 2);
            SaveACCheckBox->setChecked(d->m_saveOptions & 4);
        } else if (page == LogicalTabSheet) {
            LogicalLowEdit->setText(ui::toQ(sprintf3(d->m_doc->low, 12)));
            LogicalHighEdit->setText(ui::toQ(sprintf3(d->m_doc->high, 12)));
            LogicalThresholdEdit->setText(ui::toQ(sprintf3(d->m_doc->thr, 12)));
        } else if (page == LibrariesTabSheet) {
            // m_libraries is the page's working copy. The memo is read-only and only displays it,
            // while Apply stores the copy and not the memo's text.
            m_libraries = d->m_doc->m_libraries;
            LibMemo->setPlainText(ui::ToMemo(m_libraries));
        } else if (page == GroupsTabSheet) {
            UpdateGroupsPage();
        } else {
            UpdateToolsPage(page);
        }
    }
    m_filling = false;
    SetButtons(IsSettingsPage(this, page));
    // The page now equals the document, so there is nothing to apply or cancel until Changed or a
    // new library path enables these again.
    ApplyBtn->setEnabled(false);
    CancelBtn->setEnabled(false);
}

void TCirSettingsForm::Changed()
{
    if (m_filling)
        return;
    ApplyBtn->setEnabled(true);
    CancelBtn->setEnabled(true);
}

// ---- committing ----------------------------------------------------------------------

bool TCirSettingsForm::ApplyLogicalLevels()
{
    // All three or none: the circuit never keeps levels this page refused.
    AnsiString error;
    // Reads one field through formula(), so an expression is accepted as well as a number. On
    // failure it stores the message under the field's name in error and returns false, which ends
    // the chain below.
    auto read = [this, &error](QLineEdit* edit, const char* name, double& value) {
        // The error text is global. It is emptied first so that a message left by an earlier
        // evaluation is not shown for this field.
        m_global_errstr = AnsiString();
        if (!formula(ui::fromQ(edit->text()), value, m_doc->m_doc, nullptr, nullptr, false, nullptr, nullptr, false,
                     0, false, nullptr)) {
            error = AnsiString(name) + ":\n" + m_global_errstr;
            return false;
        }
        // A formula can evaluate without an error and still give a value that is no use as a
        // level, so the result is tested separately.
        if (!IsGood(value)) {
            error = AnsiString(name) + ":\nInfinite value not allowed";
            return false;
        }
        return true;
    };
    // The chain stops at the first problem; an empty branch means read() has already set the
    // error. The rule is low < threshold < high, with equality refused: 0, 5 and 2.5 pass, while
    // 0, 5 and 5 give "Threshold >= High level". The values stay in locals until every test has
    // passed.
    double low = 0, high = 0, threshold = 0;
    if (!read(LogicalLowEdit, "Low level", low)) {
    } else if (!read(LogicalHighEdit, "High level", high)) {
    } else if (low >= high) {
        error = "High level <= Low level";
    } else if (!read(LogicalThresholdEdit, "Threshold", threshold)) {
    } else if (low >= threshold) {
        error = "Threshold <= Low level";
    } else if (threshold >= high) {
        error = "Threshold >= High level";
    }
    if (!error.IsEmpty()) {
        Err("", error);
        // The callers skip UpdateActive on false, so the refused text stays in the field to be
        // corrected.
        return false;
    }
    CDoc* d = m_doc->m_doc;
    // Applying unchanged levels leaves the document unmarked, so no needless question about saving
    // follows.
    if (d->low != low || d->high != high || d->thr != threshold) {
        d->low = low;
        d->high = high;
        d->thr = threshold;
        m_doc->Modified();
    }
    return true;
}

bool TCirSettingsForm::Apply()
{
    // False is returned only when the logical levels are refused. Without a document, or on a page
    // with no branch below, there is nothing to commit and the result is true.
    if (!m_doc)
        return true;
    QWidget* page = ActivePage();
    CGuiDoc* d = m_doc;
    bool changed = false;
    // Compares before it writes, so changed becomes true only if at least one field really
    // differs. Several changed fields still lead to a single Modified() at the end.
    auto store = [&changed](AnsiString& to, AnsiString value) {
        if (to != value) {
            to = std::move(value);
            changed = true;
        }
    };
    if (page == SummaryTabSheet) {
        store(d->m_title, ui::fromQ(TitleEdit->text()));
        store(d->m_revision, ui::fromQ(RevisionEdit->text()));
        store(d->m_author, ui::fromQ(AuthorEdit->text()));
        store(d->m_project, ui::fromQ(ProjectEdit->text()));
        store(d->m_organization, ui::fromQ(OrganizationEdit->text()));
        store(d->m_comments, ui::FromMemo(CommentsMemo->toPlainText()));
    } else if (page == LogicalTabSheet) {
        // ApplyLogicalLevels marks the document itself, and its result must reach the caller, so
        // this branch leaves early.
        return ApplyLogicalLevels();
    } else if (page == LibrariesTabSheet) {
        store(d->m_doc->m_libraries, m_libraries);
    } else if (page == SaveTabSheet) {
        // Script and AC ticked with transient clear gives 1 | 4 = 5, the mapping UpdateActive
        // reads back.
        const int save = (SaveScriptCheckBox->isChecked() ? 1 : 0) | (SaveTranCheckBox->isChecked() ? 2 : 0) |
                         (SaveACCheckBox->isChecked() ? 4 : 0);
        // The comparison has to precede the assignment below, or old and new would always be equal
        // and the change would not be reported.
        changed = save != d->m_saveOptions;
        d->m_saveOptions = save;
    }
    // A committed change is the document's: closing then asks to save it.
    if (changed)
        d->Modified();
    return true;
}

void TCirSettingsForm::OkBtnClick()
{
    if (!Apply())
        return;
    UpdateActive();
    SetModalResult(ui::mrOk);
}

void TCirSettingsForm::ApplyBtnClick()
{
    if (Apply())
        UpdateActive();
}

bool TCirSettingsForm::EditKeyPress(int key)
{
    // Key_Return is the main key and Key_Enter the one on the keypad. The key counts as handled
    // even when Apply refuses the values; passed on, it could press the default OK button.
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        ApplyBtnClick();
        return true;
    }
    if (key == Qt::Key_Escape) {
        // Reloading the page is the revert: all its unsaved edits go, not just those in the field
        // with the focus.
        UpdateActive();
        return true;
    }
    return false;
}

bool TCirSettingsForm::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // A key with Shift, Ctrl or Alt takes the normal path, so Shift+Enter can still break a
        // line in the comments memo. The keypad modifier is let through because the keypad's Enter
        // key carries it.
        if (key->modifiers() & ~(Qt::KeypadModifier))
            return ui::TForm::eventFilter(watched, event);
        bool handled = false;
        ui::Guard([&] { handled = EditKeyPress(key->key()); });
        // Returning true ends the event here, so the edit does not receive the key and Escape does
        // not go on to close the dialog.
        if (handled)
            return true;
    }
    return ui::TForm::eventFilter(watched, event);
}

// ---- library path ------------------------------------------------------------------

void TCirSettingsForm::EditLibBtnClick()
{
    if (!EditStringsForm)
        return;
    EditStringsForm->setWindowTitle(QStringLiteral("Edit Libraries"));
    EditStringsForm->PlusBtn->setVisible(true);
    // Starts from the working copy and not the document, so a second edit before Apply continues
    // from the first.
    EditStringsForm->EditStringsMemo->setPlainText(ui::ToMemo(m_libraries));
    if (EditStringsForm->ShowModal() != ui::mrOk)
        return;
    // Only the working copy: the document takes it at Apply or OK.
    m_libraries = ui::fromQ(EditStringsForm->EditStringsMemo->toPlainText());
    LibMemo->setPlainText(ui::ToMemo(m_libraries));
    // The memo has no connection to Changed, so the buttons are enabled here directly.
    ApplyBtn->setEnabled(true);
    CancelBtn->setEnabled(true);
}

// ---- parts list and statistics -----------------------------------------------------

AnsiString TCirSettingsForm::GetPartsList(CCmp* cmp, int mode)
{
    // Gives the text of one component. Mode 0 is a single "name=value" line; any other mode is a
    // block with the name, the model and one line for each parameter, closed by an empty line that
    // separates it from the next component.
    if (!cmp || !m_doc)
        return AnsiString();
    if (mode == 0)
        return cmp->GetFullName() + "=" + m_doc->GetMainValue(cmp, true, 0) + "\r\n";
    AnsiString text = cmp->GetFullName() + "\r\n";
    // Both the model and its name may be null; the line is then written as "Model=" with nothing
    // after it. A protected component shows its file name instead.
    const SElemModel* model = cmp->GetModel();
    if (cmp->IsProtected())
        text += "Model=" + cmp->m_file_name + "\r\n";
    else
        text += AnsiString("Model=") + (model && model->name ? model->name : "") + "\r\n";
    // The parameters form an array that ends at an entry with a null name. A component without a
    // list gives null, and the loop does not start.
    for (CParam* p = cmp->GetParamsList(); p && p->m_name; ++p) {
        AnsiString value = p->GetParamText(m_doc->m_engNotation);
        // For kinds 8 to 11 only the part after the last folder separator is listed.
        if (p->m_kind >= 8 && p->m_kind <= 11)
            value = WithoutFolders(value);
        text += AnsiString(p->m_name) + "=" + value;
        // The cast is valid only for pkFormula, so the kind must be tested before the pointer is
        // used. A parameter R that shows as 1k and is defined by a*2 is listed as "R=1k  (a*2)"; a
        // plain value gets no brackets.
        if (p->m_kind == pkFormula && p->m_ptr) {
            const auto* f = static_cast<const CFormula*>(p->m_ptr);
            if (f->IsFormula())
                text += "  (" + f->m_formula + ")";
        }
        text += "\r\n";
    }
    return text + "\r\n";
}

void TCirSettingsForm::UpdatePartsList()
{
    PartsMemo->clear();
    PartsMemo->show();
    StatListView->hide();
    // Copying takes the memo's text, so the button is enabled with the text lists and disabled by
    // UpdateStatistics, where the memo is hidden.
    CopyBtn->setEnabled(true);
    if (!m_doc)
        return;
    // Anything but Detailed counts as Short, including a group with no button checked.
    const int mode = PartsRadioGroup->checkedId() == 1 ? 1 : 0;
    AnsiString text;
    CCmps* cmps = m_doc->m_doc->m_cmps;
    for (int i = 0; i < cmps->GetCount(); ++i)
        text += GetPartsList(cmps->GetAt(i), mode);
    PartsMemo->setPlainText(ui::ToMemo(text));
    PartsMemo->moveCursor(QTextCursor::Start);
}

void TCirSettingsForm::PartsRadioGroupClick()
{
    if (PartsRadioGroup->checkedId() == 2)
        UpdateStatistics();
    else
        UpdatePartsList();
}

void TCirSettingsForm::UpdateStatistics()
{
    PartsMemo->hide();
    StatListView->show();
    StatListView->clear();
    CopyBtn->setEnabled(false);
    if (!m_doc)
        return;
    auto row = [this](const QString& name, int value) {
        // The list view given to the constructor takes ownership of the item, so the pointer is
        // not kept.
        new QTreeWidgetItem(StatListView, {name, QString::number(value)});
    };
    CCmps* cmps = m_doc->m_doc->m_cmps;
    // One counter for each letter, with 'A' at index 0, so a component with the letter 'R' adds to
    // letters[17]. Labels and variables have counters of their own and are left out here.
    int letters[26] = {};
    int labels = 0, variables = 0;
    for (int i = 0; i < cmps->GetCount(); ++i) {
        const CCmp* cmp = cmps->GetAt(i);
        if (cmp->m_type_no == tn_label) {
            ++labels;
        } else if (cmp->m_type_no == tn_var) {
            ++variables;
        } else {
            const char letter = cmp->GetLetter();
            if (letter >= 'A' && letter <= 'Z')
                ++letters[letter - 'A'];
        }
    }
    row(QStringLiteral("Sheets"), m_doc->m_sheets->GetCount());
    // This total includes labels and variables. Three components with letter R, one with C and two
    // labels give Components 6, then C 1, R 3 and Labels 2. A component whose letter is outside A
    // to Z shows up only in the total.
    row(QStringLiteral("Components"), cmps->GetCount());
    // Letters that do not occur get no row, while the other rows appear even with a count of 0.
    for (int l = 0; l < 26; ++l)
        if (letters[l] != 0)
            row(QString(QChar('A' + l)), letters[l]);
    row(QStringLiteral("Labels"), labels);
    row(QStringLiteral("Variables"), variables);
    // Each row can add up two object types; -1 marks an unused second place and is skipped in the
    // loop.
    const struct {
        const char* name;
        int types[2];
    } kinds[] = {{"Wires", {PCT_WIRE, -1}},           {"Grounds", {PCT_GND, -1}},
                 {"Connections", {PCT_DOT, -1}},      {"Pict:Lines", {PCT_PICT_LINE, -1}},
                 {"Pict:Rects", {PCT_PICT_RECT, -1}}, {"Pict:Ovals", {PCT_PICT_OVAL, -1}},
                 {"Pict:Texts", {PCT_PICT_VARS, PCT_PICT_TEXT}}};
    for (const auto& k : kinds) {
        // The count runs over every sheet. If one sheet has two PCT_PICT_VARS and one
        // PCT_PICT_TEXT and another has one PCT_PICT_TEXT, the "Pict:Texts" row shows 4.
        int n = 0;
        for (int s = 0; s < m_doc->m_sheets->GetCount(); ++s)
            for (int type : k.types)
                if (type >= 0)
                    n += m_doc->m_sheets->GetSheet(s)->m_pcts->GetCount(type, -1);
        row(QString::fromLatin1(k.name), n);
    }
}

void TCirSettingsForm::CopyBtnClick()
{
    // copy() takes only what is selected, so the whole text is selected first; it stays
    // highlighted afterwards.
    PartsMemo->selectAll();
    PartsMemo->copy();
}

// ---- sheets --------------------------------------------------------------------------

void TCirSettingsForm::CreateSheetsList()
{
    // Clearing the list and setting its row would otherwise call SheetsListBoxClick, which writes
    // m_active and redraws the schematic.
    const QSignalBlocker quiet(SheetsListBox);
    SheetsListBox->clear();
    if (!m_doc)
        return;
    // Rows are added in sheet order, so a row number is also the sheet's index. SheetsListBoxClick
    // relies on this when it stores the row as the active sheet.
    for (int i = 0; i < m_doc->m_sheets->GetCount(); ++i)
        SheetsListBox->addItem(ui::toQ(m_doc->m_sheets->GetSheet(i)->m_name));
    SheetsListBox->setCurrentRow(m_doc->m_sheets->m_active);
}

void TCirSettingsForm::SheetsListBoxClick()
{
    // The row is -1 when nothing is current, and the upper bound covers a list that no longer
    // matches the document's sheets.
    const int row = SheetsListBox->currentRow();
    if (!m_doc || row < 0 || row >= m_doc->m_sheets->GetCount())
        return;
    // Choosing a row makes that sheet the active one at once, with no Apply. The active index has
    // to be set before the window updates its tab and redraws.
    m_doc->m_sheets->m_active = row;
    if (m_doc->m_cirWin) {
        m_doc->m_cirWin->UpdateSheetTab();
        m_doc->m_cirWin->DrawCir();
    }
}

void TCirSettingsForm::SheetsChanged()
{
    // The list is built anew instead of being patched, which also picks up the active sheet the
    // document has now. The actions are refreshed after it because their tests look at the current
    // row and the row count.
    CreateSheetsList();
    ui::UpdateActionsNow();
}

void TCirSettingsForm::MoveSheet(bool up)
{
    // Only the direction is passed on; the chosen row was already made the active sheet by
    // SheetsListBoxClick. The list is rebuilt after the move, so it shows the new order and takes
    // its current row from m_active.
    m_doc->m_sheets->MoveSheet(up);
    CreateSheetsList();
    if (m_doc->m_cirWin)
        m_doc->m_cirWin->UpdateSheetTab();
    // The order is saved with the file: a move is a change to keep.
    m_doc->Modified();
    ui::UpdateActionsNow();
}
