#pragma once
// HTTP Link: a stand-in until this window is built. It keeps what its
// callers give it and records their calls; it draws nothing and never
// makes up a result.

#include "CallLog.h"
#include "Form.h"
#include "KeptNode.h"

class CXMLNode;
class QLineEdit;

class THTTPServerForm : public ui::TForm {
    Q_OBJECT
public:
    explicit THTTPServerForm(QWidget* parent);
    QLineEdit* PortEdit;
    void StartBtnClick(QObject* sender);
    void SerializeHTTPServer(CXMLNode* node);

    ui::CCallLog m_calls;

private:
    ui::CKeptNode m_kept;
};

extern THTTPServerForm* HTTPServerForm;
