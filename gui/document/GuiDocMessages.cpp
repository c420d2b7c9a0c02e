// The schematic check's messages and the document's two status outputs.
#include "GuiDoc.h"

#include "CirView.h"
#include "Curs.h"
#include "Doc.h"
#include "DocForm.h"
#include "DocViews.h"
#include "Pcts.h"
#include "QtText.h"
#include "Sheet.h"
#include "Sheets.h"
#include "Tran.h"

#include <QApplication>
#include <QLabel>

// Collects check messages as heap objects owned by the document's list, and leads from a message
// to the spot in the drawing it concerns. Both AddMessage forms append to the list; one marks its
// entry as having a place with -1, the other as having none with 0. Readers go through the
// range-checked GetMessageW, so ShowMessage does nothing for a bad index. The two status outputs
// are separate from the list and write to their windows only while these exist.
void CGuiDoc::AddMessage(const AnsiString& source, const AnsiString& text, int sheet, const TRect& place)
{
    m_messages->Add(new SCheckMessage{source, text, -1, sheet, place});
}

void CGuiDoc::AddMessage(const AnsiString& text)
{
    m_messages->Add(new SCheckMessage{AnsiString(), text, 0, 0, TRect{}});
}

void CGuiDoc::ClearMessages()
{
    // The list holds plain pointers, so Clear alone would leak the messages. A pointer got from
    // GetMessageW dangles after this.
    for (int i = 0; i < m_messages->Count(); ++i)
        delete static_cast<SCheckMessage*>(m_messages->Items[i]);
    m_messages->Clear();
}

int CGuiDoc::GetMessagesCount() const
{
    return m_messages->Count();
}

SCheckMessage* CGuiDoc::GetMessageW(int index) const
{
    return index >= 0 && index < m_messages->Count() ? static_cast<SCheckMessage*>(m_messages->Items[index])
                                                      : nullptr;
}

bool CGuiDoc::ShowMessages(bool force)
{
    if (!force && GetMessagesCount() == 0) {
        DocViews().HideMessagesWin();
        return false;
    }
    return DocViews().ShowMessagesWin(this);
}

void CGuiDoc::ShowMessage(int index)
{
    SCheckMessage* m = GetMessageW(index);
    if (!m || !m->hasPlace)
        return;
    CSheet* sheet = m_sheets->GetSheet(m->sheet);
    // GetSheet(-1) yields the active sheet, so a negative number would pass the null test and has
    // to be refused by itself.
    if (m->sheet < 0 || !sheet)
        return;
    if (m_cirWin)
        CirView()->Form()->show();
    m_sheets->m_active = m->sheet;
    if (m_cirWin) {
        CirView()->UpdateSheetTab();
        CirView()->DrawCir();
    }
    sheet->UnselectAll(nullptr);
    sheet->m_pcts->SelectInRect(nullptr, sheet->m_vc, m->place, false);
    sheet->m_curs->m_p = TPoint{(m->place.left + m->place.right) / 2, (m->place.top + m->place.bottom) / 2};
    sheet->CursToCenter();
}

void CGuiDoc::OutCirStatus(const AnsiString& text, bool highlight)
{
    if (!m_cirWin)
        return;
    QLabel* panel = CirView()->CirStatus();
    QPalette palette = panel->palette();
    palette.setColor(QPalette::Window,
                     highlight ? QColor(255, 255, 0) : QApplication::palette().color(QPalette::Button));
    panel->setPalette(palette);
    panel->setText(ui::toQ(" " + text));
}

void CGuiDoc::UpdateMemoryStatus()
{
    long long bytes = m_doc->m_tran->m_memory.load();
    if (bytes < 0) {
        m_doc->m_tran->m_memory = 0;
        bytes = 0;
    }
    // Integer division drops the fraction: 2,999,999 bytes show as 2 MB.
    if (m_tranWin)
        DocViews().DisplayMemory(this, QString::number(bytes / 1000000) + QStringLiteral(" MB "));
}
