#pragma once
// Schematic settings and tools of one document. A tree chooses the page:
// information pages only show, settings pages edit the document and commit
// with OK, Apply or Enter, action pages act at once. Each showing binds the
// dialog to the document the caller set in m_doc.

#include "AnsiString.h"
#include "Form.h"

class CCmp;
class CGuiDoc;
class QButtonGroup;
class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QStackedWidget;
class QToolBar;
class QTreeWidget;
class QTreeWidgetItem;
namespace ui {
class TAction;
}

class TCirSettingsForm : public ui::TForm {
    Q_OBJECT
public:
    explicit TCirSettingsForm(QWidget* parent);

    CGuiDoc* m_doc = nullptr;
    // Open on a page once; cleared when shown.
    bool m_showSheets = false;
    bool m_showGroups = false;
    bool m_showSaveOptions = false;
    bool m_showLogicalLevels = false;

    // The pages, chosen by the tree; their tabs are not shown.
    QStackedWidget* SettingsPageControl;
    // The chosen page's caption.
    QLabel* CategoryPanel;
    QWidget* DocumentTabSheet;
    QWidget* SummaryTabSheet;
    QWidget* PartsTabSheet;
    QWidget* SheetsTabSheet;
    QWidget* GroupsTabSheet;
    QWidget* LogicalTabSheet;
    QWidget* LibrariesTabSheet;
    QWidget* SaveTabSheet;
    QWidget* CleanUpTabSheet;
    QWidget* RenumberTabSheet;
    QWidget* ICTabSheet;
    QWidget* ParametersTabSheet;
    QWidget* AttachmentsTabSheet;
    QWidget* TransformTabSheet;
    // Shown only when the dialog opens as a reminder before a run or a save.
    QWidget* LogicalPanel;
    QCheckBox* LogicalLevelsReminderCheckBox;
    QWidget* SaveOptionsPanel;
    QCheckBox* SaveOptionsReminderCheckBox;

    // On showing: the caption, the start page by the first flag set, the
    // reminder panel; then the flags are cleared.
    void FormShow();

    // ---- dialog, tree and the Info and Settings pages (CirSettings.cpp) ----------
    QTreeWidget* TreeView;
    QPushButton* OkBtn;
    QPushButton* CancelBtn;
    QPushButton* ApplyBtn;
    QPushButton* CloseBtn;
    // Document
    QLineEdit* LocationEdit;
    QLabel* CreatedLabel;
    QLabel* ModifiedLabel;
    // Summary
    QLineEdit* TitleEdit;
    QLineEdit* RevisionEdit;
    QLineEdit* ProjectEdit;
    QLineEdit* AuthorEdit;
    QLineEdit* OrganizationEdit;
    QPlainTextEdit* CommentsMemo;
    // Parts list: item 0 "Short", 1 "Detailed", 2 "Statistics".
    QButtonGroup* PartsRadioGroup;
    QPushButton* CopyBtn;
    QPlainTextEdit* PartsMemo;
    QTreeWidget* StatListView;
    // Sheets
    QToolBar* SheetsToolBar;
    QListWidget* SheetsListBox;
    ui::TAction* AddSheetAction;
    ui::TAction* RemoveSheetAction;
    ui::TAction* CopySheetAction;
    ui::TAction* PasteSheetAction;
    ui::TAction* RenameSheetAction;
    ui::TAction* MoveSheetUpAction;
    ui::TAction* MoveSheetDownAction;
    // Logical levels
    QLineEdit* LogicalLowEdit;
    QLineEdit* LogicalHighEdit;
    QLineEdit* LogicalThresholdEdit;
    // Library path
    QPushButton* EditLibBtn;
    QPlainTextEdit* LibMemo;
    // Save options
    QCheckBox* SaveTranCheckBox;
    QCheckBox* SaveACCheckBox;
    QCheckBox* SaveScriptCheckBox;

    // The document's library paths while the Library path page edits them.
    AnsiString m_libraries;

    void TreeViewChange(QTreeWidgetItem* node);
    // Fills the active page from the document and sets the buttons.
    void UpdateActive();
    // Commits the active page; false when a value was refused.
    bool Apply();
    // The first edit of a settings page enables Apply and Cancel.
    void Changed();
    // true: OK, Cancel and Apply; false: Close alone.
    void SetButtons(bool settings);
    void OkBtnClick();
    void ApplyBtnClick();
    void CreateSheetsList();
    void SheetsListBoxClick();
    void EditLibBtnClick();
    void PartsRadioGroupClick();
    void UpdatePartsList();
    // mode 0 short, 1 detailed; lines end with CR LF.
    AnsiString GetPartsList(CCmp* cmp, int mode);
    void UpdateStatistics();
    void CopyBtnClick();
    // ---- end of dialog -------------------------------------------------------------

    // ---- the Groups page (CirSettingsGroups.cpp) ----------------------------------
    // Fills GroupsTabSheet; called once by the constructor.
    void CreateGroupsPage();
    QToolBar* GroupsToolBar;
    class QToolButton* ToolButton3;
    class QToolButton* ToolButton4;
    class QToolButton* ToolButton7;
    class QToolButton* DeleteBtn;
    ui::TAction* AddGroupAction;
    ui::TAction* RenameGroupAction;
    ui::TAction* RemoveGroupAction;
    ui::TAction* DeleteGroupsAction;
    QListWidget* GroupListBox;
    class QSplitter* Splitter1;
    // Columns "Name", "Value", "Group"; each row carries its component's id
    // and is checked for a member of the selected group.
    QTreeWidget* CmpListView;
    QLabel* Label31;
    QCheckBox* GroupICCheckBox;
    // Fills the page from m_doc: the dialog calls it whenever the page
    // becomes the active one.
    void UpdateGroupsPage();
    void CreateGroupList();
    void CreateCmpList();
    void UpdateGroupCmpList();
    void GroupListBoxClick();
    // Applies the first row whose check differs from its component.
    void CmpListViewClick();
    void GroupICCheckBoxClick();
    // ---- end of the Groups page ----------------------------------------------------

    // ---- the Tools pages (CirSettingsTools.cpp) -----------------------------------
    // Fills the six Tools pages; called once by the constructor.
    void CreateToolsPages();
    // Clean up
    QCheckBox* CirRWCheckBox;
    QCheckBox* CirRCCheckBox;
    QCheckBox* CirRPCheckBox;
    QPushButton* CirCheckAllBtn;
    QPushButton* CirUncheckAllBtn;
    QPushButton* CirBtn;
    // Renumber: 0 "Left to Right, then Top to Bottom", 1 "Top to Bottom,
    // then Left to Right"; 0 "All (numerical and text)", 1 "Numerical names
    // only". The nine labels show an example grid row by row.
    QButtonGroup* RenumberOrderRadioGroup;
    QButtonGroup* RenumberNamesRadioGroup;
    QLabel* LabelR[9];
    QPushButton* RenumberBtn;
    // Initial Conditions
    QCheckBox* ICCCheckBox;
    class QComboBox* ICCComboBox;
    QCheckBox* ICLCheckBox;
    class QComboBox* ICLComboBox;
    QCheckBox* ICOCheckBox;
    class QComboBox* ICOComboBox;
    QCheckBox* ICDCheckBox;
    class QComboBox* ICDComboBox;
    QCheckBox* ICSCheckBox;
    class QComboBox* ICSComboBox;
    QCheckBox* ICFCheckBox;
    QCheckBox* ICSSCheckBox;
    QCheckBox* ICCodeCheckBox;
    QCheckBox* ICDelayCheckBox;
    QPushButton* ICCheckAllBtn;
    QPushButton* ICUncheckAllBtn;
    QPushButton* ICBtn;
    // Parameters
    QCheckBox* DVdCheckBox;
    QCheckBox* TVbeCheckBox;
    class QComboBox* DVdComboBox;
    QPushButton* DBtn;
    QCheckBox* SSPCheckBox;
    QCheckBox* PSPCheckBox;
    QCheckBox* PSSPCheckBox;
    QCheckBox* LGSPCheckBox;
    QLineEdit* PeriodEdit;
    QPushButton* PeriodBtn;
    QCheckBox* ClearFormulasCheckBox;
    QPushButton* ClearFormulasBtn;
    // Attachments: columns "Name", "Type", "Model", "File"; each row carries
    // its component's id.
    QTreeWidget* AttachmentsListView;
    QPushButton* CheckAllAttachmentBtn;
    QPushButton* UncheckAllAttachmentBtn;
    QCheckBox* AttachmentsSaveCheckBox;
    QPushButton* ExecuteAttachmentBtn;
    // Transform
    QLineEdit* f1Edit;
    QLineEdit* f2Edit;
    QRadioButton* RRadioButton;
    QRadioButton* CRadioButton;
    QRadioButton* LRadioButton;
    QPushButton* FreqBtn;
    QLineEdit* r1Edit;
    QLineEdit* r2Edit;
    QPushButton* ImpedanceBtn;

    // At each showing, before the first page is filled: every tool option
    // back to its default (f1 and f2 from the AC cursors when shown) and
    // the Execute buttons enabled.
    void ResetToolsPages();
    // Fills a Tools page from m_doc (the Renumber example, the attachments
    // list); the dialog calls it whenever a page becomes the active one.
    // Other pages are left alone.
    void UpdateToolsPage(QWidget* page);

    // tag 1 checks all, 0 unchecks all.
    void CirCheckAllBtnClick(int tag);
    void CirBtnClick();
    void RenumberChanged();
    void RenumberBtnClick();
    void ICCheckAllBtnClick(int tag);
    void ICBtnClick();
    void DBtnClick();
    void PeriodBtnClick();
    void ClearFormulasBtnClick();
    void FreqBtnClick();
    void ImpedanceBtnClick();
    void UpdateAttachmentsList();
    void CheckAllAttachmentBtnClick(int tag);
    void ExecuteAttachmentBtnClick();
    // A request to every component, then the components window refreshed.
    void ExecuteTools(struct SCirTools* request);
    // Each formula of the component's parameters becomes its value,
    // recorded for undo in the step the caller opened.
    void ClearFormulas(CCmp* cmp);
    // ---- end of the Tools pages ----------------------------------------------------

protected:
    void showEvent(QShowEvent* event) override;

private:
    // ---- dialog, private (CirSettings.cpp) -----------------------------------------
    bool eventFilter(QObject* watched, QEvent* event) override;
    // Enter and Escape in the edits of a settings page: true when handled.
    bool EditKeyPress(int key);
    QTreeWidgetItem* NodeOf(QWidget* page);
    QWidget* ActivePage() const;
    bool ApplyLogicalLevels();
    // Sheet actions: move the active sheet and show the list again.
    void MoveSheet(bool up);
    void SheetsChanged();
    bool m_filling = false;  // controls set by the dialog, not the user
    // ---- end of dialog, private ----------------------------------------------------

    // ---- Groups page, private (CirSettingsGroups.cpp) ------------------------------
    void AddGroupActionExecute();
    void RenameGroupActionExecute();
    void RemoveGroupActionExecute();
    void DeleteGroupsActionExecute();
    // The selected entry of GroupListBox; empty for none.
    AnsiString SelectedGroup() const;
    bool GroupListed(const AnsiString& name) const;
    void UpdateCmpRow(QTreeWidgetItem* row, CCmp* cmp);
    bool m_groupsFilling = false;  // lists set by the page, not the user
    bool m_cmpClickQueued = false;
    // ---- end of Groups page, private -----------------------------------------------

    // ---- Tools pages, private (CirSettingsTools.cpp) -------------------------------
    void CreateCleanUpPage();
    void CreateRenumberPage();
    void CreateICPage();
    void CreateParametersPage();
    void CreateAttachmentsPage();
    void CreateTransformPage();
    // A number of an edit by the number reader; false after its error box.
    bool ReadToolNumber(const AnsiString& text, double& value);
    // ---- end of Tools pages, private -----------------------------------------------
};

extern TCirSettingsForm* CirSettingsForm;
