#pragma once
// The AC window of a document: a stand-in until the AC window is built. It
// records what it is asked to do and draws nothing.

#include "AnsiString.h"
#include "CallLog.h"
#include "DocForm.h"

class CGuiDoc;

class TFreqWinForm : public ui::TDocForm {
    Q_OBJECT
public:
    TFreqWinForm(QWidget* owner, CGuiDoc* doc);

    CGuiDoc* m_doc;

    void SetCaption();
    void NewPrefs();
    void NewTrace();
    void DisplayFreqStatus();
    void DisplayFreqStatusText(const AnsiString& text);
    void FreqFormPaint();

    ui::CCallLog m_calls;
};
