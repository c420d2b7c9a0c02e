#pragma once
// Messages: a stand-in until this window is built. It keeps what its
// callers give it and records their calls; it draws nothing and never
// makes up a result.

#include "CallLog.h"
#include "KeptNode.h"
#include "Form.h"

class CGuiDoc;
class CXMLNode;

class TMessagesWinForm : public ui::TForm {
    Q_OBJECT
public:
    explicit TMessagesWinForm(QWidget* parent);
    // Fills the list from the document's check messages.
    void InitMessages(CGuiDoc* doc);
    CGuiDoc* m_doc = nullptr;
    // The window's place in the preferences; kept whole until the window is
    // built. False for a null node.
    bool SerializeMessages(CXMLNode* node);

    ui::CCallLog m_calls;

private:
    ui::CKeptNode m_kept;
};

extern TMessagesWinForm* MessagesWinForm;
