#include "Script.h"

#include "TabPage.h"

#include <QCheckBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QVBoxLayout>

TScriptForm* ScriptForm = nullptr;

TScriptForm::TScriptForm(QWidget* parent)
    : ui::TForm(parent, QStringLiteral("ScriptForm"), QStringLiteral("Script"), true)
{
    SetStandIn();
    PageControl = new QTabWidget(this);
    PageControl->setObjectName(QStringLiteral("PageControl"));
    ScriptTabSheet = ui::AddPage(PageControl, QStringLiteral("ScriptTabSheet"), QStringLiteral("Script"));
    ConsoleTabSheet = ui::AddPage(PageControl, QStringLiteral("ConsoleTabSheet"), QStringLiteral("Console"));
    SweepTabSheet = ui::AddPage(PageControl, QStringLiteral("SweepTabSheet"), QStringLiteral("Sweep"));
    OptimizationTabSheet = ui::AddPage(PageControl, QStringLiteral("OptimizationTabSheet"), QStringLiteral("Optimization"));
    ScriptMemo = new QPlainTextEdit(ScriptTabSheet);
    ScriptMemo->setObjectName(QStringLiteral("ScriptMemo"));
    (new QVBoxLayout(ScriptTabSheet))->addWidget(ScriptMemo);

    SweepPageControl = new QTabWidget(SweepTabSheet);
    SweepPageControl->setObjectName(QStringLiteral("SweepPageControl"));
    SweepPageControl->setTabPosition(QTabWidget::South);
    SweepLoopTabSheet = ui::AddPage(SweepPageControl, QStringLiteral("SweepLoopTabSheet"), QStringLiteral("Loop"));
    SweepListTabSheet = ui::AddPage(SweepPageControl, QStringLiteral("SweepListTabSheet"), QStringLiteral("List"));
    SweepTranCheckBox = new QCheckBox(QStringLiteral("Transient"), SweepTabSheet);
    SweepTranCheckBox->setObjectName(QStringLiteral("SweepTranCheckBox"));
    SweepTranCheckBox->setChecked(true);
    SweepFreqCheckBox = new QCheckBox(QStringLiteral("AC"), SweepTabSheet);
    SweepFreqCheckBox->setObjectName(QStringLiteral("SweepFreqCheckBox"));
    SweepClearStorageCheckBox = new QCheckBox(QStringLiteral("Clear storage"), SweepTabSheet);
    SweepClearStorageCheckBox->setObjectName(QStringLiteral("SweepClearStorageCheckBox"));
    SweepClearStorageCheckBox->setChecked(true);
    auto* sweep = new QVBoxLayout(SweepTabSheet);
    sweep->addWidget(SweepPageControl, 1);
    sweep->addWidget(SweepTranCheckBox);
    sweep->addWidget(SweepFreqCheckBox);
    sweep->addWidget(SweepClearStorageCheckBox);

    ScriptStatusBar = new QStatusBar(this);
    ScriptStatusBar->setObjectName(QStringLiteral("ScriptStatusBar"));
    ScriptStatusBar->setSizeGripEnabled(false);
    StopBtn = new QPushButton(QStringLiteral("Stop"), this);
    StopBtn->setObjectName(QStringLiteral("StopBtn"));
    StopBtn->setCheckable(true);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(PageControl, 1);
    layout->addWidget(StopBtn, 0, Qt::AlignLeft);
    layout->addWidget(ScriptStatusBar);
}

void TScriptForm::UpdateScriptButtons()
{
    m_calls.Record("UpdateScriptButtons");
}

void TScriptForm::SweepToDoc()
{
    m_calls.Record("SweepToDoc");
}

void TScriptForm::OptimizationToDoc()
{
    m_calls.Record("OptimizationToDoc");
}

void TScriptForm::ChangeAllRefToIdScript(bool toId)
{
    m_calls.Record(toId ? "ChangeAllRefToIdScript true" : "ChangeAllRefToIdScript false");
}

void TScriptForm::NewDoc(CGuiDoc* doc)
{
    m_doc = doc;
    m_calls.Record("NewDoc");
}

void TScriptForm::NewPrefs()
{
    m_calls.Record("NewPrefs");
}

void TScriptForm::SetCaption()
{
    m_calls.Record("SetCaption");
}

void TScriptForm::SerializeScript(CXMLNode* node)
{
    m_kept.Serialize(node);
}
