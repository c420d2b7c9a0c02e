#include "TranTable.h"

#include "GuiDoc.h"
#include "GuiTran.h"
#include "TableGrid.h"

#include <QVBoxLayout>

#include <string>

TTranTableForm::TTranTableForm(QWidget* owner, CGuiDoc* doc, bool tran)
    : ui::TDocForm(owner, QStringLiteral("TranTableForm"), QStringLiteral("Table")), m_doc(doc), m_tran(tran)
{
    TableGrid = new TTableGrid(this);
    TableGrid->setObjectName(QStringLiteral("TableGrid"));
    TableGrid->OnDrawCell = [this](ui::TCanvas* canvas, int col, int row, const TRect& rect) {
        (m_tran ? m_doc->m_tranGuiTran : m_doc->m_freqGuiTran)->TableGridDrawCell(canvas, col, row, rect);
    };
    (new QVBoxLayout(this))->addWidget(TableGrid);
}

void TTranTableForm::SetCaption()
{
    m_calls.Record("SetCaption");
}

void TTranTableForm::CopyImage(int kind)
{
    m_calls.Record("CopyImage " + std::to_string(kind));
}

void TTranTableForm::SaveTableImage(int kind)
{
    m_calls.Record("SaveTableImage " + std::to_string(kind));
}
