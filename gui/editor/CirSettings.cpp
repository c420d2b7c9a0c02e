#include "CirSettings.h"

#include "Doc.h"
#include "GuiDoc.h"
#include "QtText.h"

#include <QCheckBox>
#include <QLabel>
#include <QStackedWidget>
#include <QVBoxLayout>

TCirSettingsForm* CirSettingsForm = nullptr;

TCirSettingsForm::TCirSettingsForm(QWidget* parent)
    : ui::TForm(parent, QStringLiteral("CirSettingsForm"), QStringLiteral("Schematic settings"))
{
    SetStandIn();
    CategoryPanel = new QLabel(this);
    CategoryPanel->setObjectName(QStringLiteral("CategoryPanel"));
    CategoryPanel->setTextFormat(Qt::PlainText);
    SettingsPageControl = new QStackedWidget(this);
    SettingsPageControl->setObjectName(QStringLiteral("SettingsPageControl"));
    // The page's caption is its title; the tree and CategoryPanel show it.
    auto page = [this](const char* name, const char* caption) {
        auto* w = new QWidget(SettingsPageControl);
        w->setObjectName(QString::fromLatin1(name));
        w->setWindowTitle(QString::fromLatin1(caption));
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

    // A hidden reminder at the foot of a page, shown when the page is opened for it.
    auto reminder = [](QWidget* tab, const char* name, QCheckBox*& box, const char* boxName) {
        auto* panel = new QWidget(tab);
        panel->setObjectName(QString::fromLatin1(name));
        box = new QCheckBox(QStringLiteral("Do not show this reminder"), panel);
        box->setObjectName(QString::fromLatin1(boxName));
        (new QVBoxLayout(panel))->addWidget(box);
        (new QVBoxLayout(tab))->addWidget(panel, 0, Qt::AlignBottom);
        panel->hide();
        return panel;
    };
    LogicalPanel = reminder(LogicalTabSheet, "LogicalPanel", LogicalLevelsReminderCheckBox,
                            "LogicalLevelsReminderCheckBox");
    SaveOptionsPanel = reminder(SaveTabSheet, "SaveOptionsPanel", SaveOptionsReminderCheckBox,
                                "SaveOptionsReminderCheckBox");

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(CategoryPanel);
    layout->addWidget(SettingsPageControl, 1);
}

void TCirSettingsForm::FormShow()
{
    m_calls.Record("FormShow");
    if (m_doc)
        setWindowTitle(ui::toQ(m_doc->m_doc->m_doc_name + " - Settings and tools"));
    SaveOptionsPanel->hide();
    LogicalPanel->hide();
    LogicalLevelsReminderCheckBox->setChecked(false);
    SaveOptionsReminderCheckBox->setChecked(false);
    QWidget* start = DocumentTabSheet;
    if (m_showSheets) {
        start = SheetsTabSheet;
    } else if (m_showGroups) {
        start = GroupsTabSheet;
    } else if (m_showSaveOptions) {
        start = SaveTabSheet;
        SaveOptionsPanel->show();
    } else if (m_showLogicalLevels) {
        start = LogicalTabSheet;
        LogicalPanel->show();
    }
    SettingsPageControl->setCurrentWidget(start);
    CategoryPanel->setText(start->windowTitle());
    m_showSheets = m_showGroups = m_showSaveOptions = m_showLogicalLevels = false;
}

void TCirSettingsForm::showEvent(QShowEvent* event)
{
    FormShow();
    ui::TForm::showEvent(event);
}
