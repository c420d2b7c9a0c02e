#include "Settings.h"

#include "TabPage.h"

#include <string>

#include <QTabWidget>
#include <QVBoxLayout>

TSettingsForm* SettingsForm = nullptr;

TSettingsForm::TSettingsForm(QWidget* parent)
    : ui::TForm(parent, QStringLiteral("SettingsForm"), QStringLiteral("Settings"), true)
{
    SetStandIn();
    PageControl = new QTabWidget(this);
    PageControl->setObjectName(QStringLiteral("PageControl"));
    TranTabSheet = ui::AddPage(PageControl, QStringLiteral("TranTabSheet"), QStringLiteral("Transient"));
    FreqTabSheet = ui::AddPage(PageControl, QStringLiteral("FreqTabSheet"), QStringLiteral("AC"));
    AddTabSheet = ui::AddPage(PageControl, QStringLiteral("AddTabSheet"), QStringLiteral("Add"));
    TranTracesTabSheet = ui::AddPage(PageControl, QStringLiteral("TranTracesTabSheet"), QStringLiteral("Traces"));
    FreqTracesTabSheet = ui::AddPage(PageControl, QStringLiteral("FreqTracesTabSheet"), QStringLiteral("Traces"));
    TranScreenTabSheet = ui::AddPage(PageControl, QStringLiteral("TranScreenTabSheet"), QStringLiteral("Screen"));
    FreqScreenTabSheet = ui::AddPage(PageControl, QStringLiteral("FreqScreenTabSheet"), QStringLiteral("Screen"));
    CursorsTabSheet = ui::AddPage(PageControl, QStringLiteral("CursorsTabSheet"), QStringLiteral("Cursors"));
    TableTabSheet = ui::AddPage(PageControl, QStringLiteral("TableTabSheet"), QStringLiteral("Table"));
    StorageTabSheet = ui::AddPage(PageControl, QStringLiteral("StorageTabSheet"), QStringLiteral("Storage"));
    (new QVBoxLayout(this))->addWidget(PageControl);
}

void TSettingsForm::InitSettings(CGuiDoc* doc, CWinSettings* settings, QWidget* page)
{
    m_doc = doc;
    m_settings = settings;
    m_tranFamily = page != FreqTracesTabSheet && page != FreqTabSheet && page != FreqScreenTabSheet;
    if (page)
        PageControl->setCurrentWidget(page);
    m_calls.Record("InitSettings");
}

void TSettingsForm::SerializeSettings(CXMLNode* node)
{
    m_kept.Serialize(node);
}

void TSettingsForm::UpdateACSource()
{
    m_calls.Record("UpdateACSource");
}

void TSettingsForm::UpdateActive()
{
    m_calls.Record("UpdateActive");
}

void TSettingsForm::UpdateStorage()
{
    m_calls.Record("UpdateStorage");
}

void TSettingsForm::UpdateTraceCheckAll()
{
    m_calls.Record("UpdateTraceCheckAll");
}

void TSettingsForm::SelectNewTraces()
{
    m_calls.Record("SelectNewTraces");
}

void TSettingsForm::UpdateXY()
{
    m_calls.Record("UpdateXY");
}

void TSettingsForm::UpdateCursors()
{
    m_calls.Record("UpdateCursors");
}

void TSettingsForm::UpdateTableInterval()
{
    m_calls.Record("UpdateTableInterval");
}

void TSettingsForm::SetCursors(bool show)
{
    m_calls.Record(show ? "SetCursors true" : "SetCursors false");
}

void TSettingsForm::CreateSettings(QWidget* page)
{
    m_calls.Record("CreateSettings " + (page ? page->objectName().toStdString() : std::string("null")));
}

void TSettingsForm::SetCaption()
{
    m_calls.Record("SetCaption");
}

void TSettingsForm::UpdateTraceNames()
{
    m_calls.Record("UpdateTraceNames");
}

void TSettingsForm::AddTraceToData(CTrace*, bool tran)
{
    m_calls.Record(tran ? "AddTraceToData true" : "AddTraceToData false");
}

void TSettingsForm::UpdateTranTraces()
{
    m_calls.Record("UpdateTranTraces");
}

void TSettingsForm::UpdateFreqTraces()
{
    m_calls.Record("UpdateFreqTraces");
}

void TSettingsForm::CreateTraceList()
{
    m_calls.Record("CreateTraceList");
}

void TSettingsForm::UpdateTran()
{
    m_calls.Record("UpdateTran");
}

void TSettingsForm::UpdateTranHor()
{
    m_calls.Record("UpdateTranHor");
}

void TSettingsForm::UpdateFreqScreen()
{
    m_calls.Record("UpdateFreqScreen");
}

void TSettingsForm::UpdateTranScreen()
{
    m_calls.Record("UpdateTranScreen");
}

void TSettingsForm::UpdateTable()
{
    m_calls.Record("UpdateTable");
}

void TSettingsForm::SetDisabled(bool disabled)
{
    m_calls.Record(disabled ? "SetDisabled true" : "SetDisabled false");
}
