#pragma once
// Schematic settings: a stand-in until this dialog is built. It keeps what its
// callers give it and records their calls; it draws nothing and never
// makes up a result.

#include "CallLog.h"
#include "Form.h"

class CGuiDoc;
class QCheckBox;
class QLabel;
class QStackedWidget;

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

    ui::CCallLog m_calls;

protected:
    void showEvent(QShowEvent* event) override;
};

extern TCirSettingsForm* CirSettingsForm;
