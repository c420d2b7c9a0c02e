#pragma once
// The schematic window of a document: a stand-in until the schematic
// editor is built. It has the controls the document uses, records what it
// is asked to do and draws nothing.

#include "CallLog.h"
#include "DocForm.h"

class CGuiDoc;
class QLabel;
class QSplitter;

namespace ui {
class TPaintBox;
}

class TCirWinForm : public ui::TDocForm {
    Q_OBJECT
public:
    TCirWinForm(QWidget* owner, CGuiDoc* doc);

    QWidget* SelectCmpPanel;
    QSplitter* CirSelectCmpSplitter;
    QLabel* CirStatusPanel;
    ui::TPaintBox* PaintBox;
    CGuiDoc* m_doc;

    void DrawCir();
    void SetCaption();
    void NewPrefs();
    void InitSelectCmpList();
    void UpdateSheetTab();

    ui::CCallLog m_calls;
};
