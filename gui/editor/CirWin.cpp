#include "CirWin.h"

#include "Doc.h"
#include "GuiDoc.h"
#include "PaintBox.h"
#include "QtText.h"

#include <QLabel>
#include <QSplitter>
#include <QVBoxLayout>

TCirWinForm::TCirWinForm(QWidget* owner, CGuiDoc* doc)
    : ui::TDocForm(owner, QStringLiteral("CirWinForm"), QStringLiteral("Schematic")), m_doc(doc)
{
    CirSelectCmpSplitter = new QSplitter(Qt::Vertical, this);
    CirSelectCmpSplitter->setObjectName(QStringLiteral("CirSelectCmpSplitter"));
    SelectCmpPanel = new QWidget(CirSelectCmpSplitter);
    SelectCmpPanel->setObjectName(QStringLiteral("SelectCmpPanel"));
    PaintBox = new ui::TPaintBox(CirSelectCmpSplitter);
    PaintBox->setObjectName(QStringLiteral("PaintBox"));
    CirStatusPanel = new QLabel(this);
    CirStatusPanel->setObjectName(QStringLiteral("CirStatusPanel"));
    CirStatusPanel->setTextFormat(Qt::PlainText);
    CirStatusPanel->setAutoFillBackground(true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(CirSelectCmpSplitter, 1);
    layout->addWidget(CirStatusPanel);
}

void TCirWinForm::DrawCir()
{
    m_calls.Record("DrawCir");
}

void TCirWinForm::SetCaption()
{
    m_calls.Record("SetCaption");
    if (m_doc)
        ui::TDocForm::SetCaption(ui::toQ(m_doc->m_doc->m_doc_name));
}

void TCirWinForm::NewPrefs()
{
    m_calls.Record("NewPrefs");
}

void TCirWinForm::InitSelectCmpList()
{
    m_calls.Record("InitSelectCmpList");
}

void TCirWinForm::UpdateSheetTab()
{
    m_calls.Record("UpdateSheetTab");
}
