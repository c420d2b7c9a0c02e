#pragma once
// The transient window of a document: a stand-in until the transient
// window is built. It has the controls the document uses, records what it
// is asked to do and draws nothing.

#include "AnsiString.h"
#include "CallLog.h"
#include "DocForm.h"

class CGuiDoc;
class QLabel;

class TTranWinForm : public ui::TDocForm {
    Q_OBJECT
public:
    TTranWinForm(QWidget* owner, CGuiDoc* doc);

    QLabel* TranMemoryPanel;
    CGuiDoc* m_doc;
    // Set when the program closes the window itself: no run check then.
    bool m_closeWithoutChecks = false;

    void SetCaption();
    void NewPrefs();
    void NewTrace();
    void DisplayTranStatus();
    void DisplayTranStatusText(const AnsiString& text);
    void UpdateAnnotations();
    void DrawPreview();
    void UpdateBusContent();
    void DrawLegend();

    ui::CCallLog m_calls;
};
