#pragma once
// The update notice: asks the service in the background for the newest
// build and, when the reply names a newer one than this, shows it.
// Replies are untrusted: read within the client's size limit, shown as
// plain text, and a reply that does not parse shows nothing.

#include "Form.h"

#include <QByteArray>

class QCheckBox;
class QLabel;
class QPushButton;
class TLinkLabel;

// True when version.revision.core.build comes after this build, compared
// in that order.
bool IsNewerBuild(int version, int revision, int core, int build);

class TCF : public ui::TForm {
    Q_OBJECT
public:
    explicit TCF(QWidget* parent);
    // The update check; notify: the automatic check at start-up, which
    // asks only after a week, a failed preferences load or another build's
    // preferences file. Nothing is sent while the service address is empty
    // or a request is under way.
    void Execute(bool notify);
    // The client's answer: ok false for every failure.
    void CuCRequestCompleted(bool ok, const QByteArray& body);
    void DownloadLabelClick();

    QLabel* HeaderLabel;
    QLabel* Logo;
    QLabel* VerLabel;
    QLabel* BuildLabel;
    QLabel* DateLabel;
    TLinkLabel* DownloadLabel;
    QCheckBox* NotifyCheckBox;
    QPushButton* CloseBtn;

    bool m_notify = false;    // the argument of the last Execute
    bool m_pending = false;   // a request is under way

private:
    void ShowReply(const QByteArray& body);
};

extern TCF* CF;
