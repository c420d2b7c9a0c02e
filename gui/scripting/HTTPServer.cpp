#include "HTTPServer.h"

#include <QLineEdit>
#include <QVBoxLayout>

THTTPServerForm* HTTPServerForm = nullptr;

THTTPServerForm::THTTPServerForm(QWidget* parent)
    : ui::TForm(parent, QStringLiteral("HTTPServerForm"), QStringLiteral("HTTP Link"), true)
{
    SetStandIn();
    PortEdit = new QLineEdit(this);
    PortEdit->setObjectName(QStringLiteral("PortEdit"));
    (new QVBoxLayout(this))->addWidget(PortEdit);
}

void THTTPServerForm::StartBtnClick(QObject* sender)
{
    (void)sender;
    m_calls.Record("StartBtnClick");
}

void THTTPServerForm::SerializeHTTPServer(CXMLNode* node)
{
    m_kept.Serialize(node);
}
