#pragma once
// The HTTP link: a small HTTP server on HTTPAddress (127.0.0.1 unless the
// user chose another) by which another program drives this one, one GET
// request a command. Its connection threads do none of the program's
// work: each request is handed to the GUI thread and waited for, one at a
// time, and answered from there.

#include "AnsiString.h"
#include "Form.h"
#include "HTTPLogLines.h"

#include <memory>
#include <string>
#include <utility>

class CXMLNode;
class QAction;
class QFrame;
class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QShowEvent;

class THTTPServerForm : public ui::TForm {
    Q_OBJECT
public:
    explicit THTTPServerForm(QWidget* parent);
    ~THTTPServerForm() override;

    QWidget* Panel1;
    QPushButton* StartBtn;
    QFrame* StatusShape;
    QLabel* HTTPLabel;
    QFrame* Shape1;
    QLabel* Label1;
    QLineEdit* PortEdit;
    QPlainTextEdit* HTTPMemo;
    QMenu* HTTPPopupMenu;
    QAction* Copytoclipboard1;
    QAction* Clearlog1;

    // Starts the link on the port of PortEdit, or stops it when it runs.
    void StartBtnClick(QObject* sender);
    // The window's placement in the node "HTTPWin"; false without one.
    bool SerializeHTTPServer(CXMLNode* node);
    void FormShow();
    // Stops the link; the destructor does too.
    void FormDestroy();
    // A request's log line, as HTTPLog and HTTPLines say.
    void OutLog(const AnsiString& text);
    void Clearlog1Click();
    void Copytoclipboard1Click();

    // The reply (body and content type) to a request of this target from
    // peer; GUI thread.
    std::pair<std::string, std::string> myServerfunc(const std::string& target, const std::string& peer);

    bool Running() const;
    const CHTTPLogLines& LogLines() const { return m_log; }
    // Requests that wait for the GUI thread now.
    int WaitingRequests() const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    struct SLink;
    void StopLink();
    void SetState(int state);
    void AddLine(const std::string& line);
    void ShowLog();

    std::shared_ptr<SLink> m_link;
    CHTTPLogLines m_log;
};

extern THTTPServerForm* HTTPServerForm;
