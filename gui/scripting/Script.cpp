#include "Script.h"

#include "TabPage.h"

#include <QPlainTextEdit>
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
    (new QVBoxLayout(this))->addWidget(PageControl);
}

void TScriptForm::UpdateScriptButtons()
{
    m_calls.Record("UpdateScriptButtons");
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
