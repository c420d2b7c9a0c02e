/*
 * Answers the modal windows that come up while a remote request runs, telling message boxes apart
 * by their button set alone.
 */
#include "RemoteModal.h"

#include "QtText.h"

#include <QMessageBox>

// m_handler is declared after m_scope, so Answer has a live scope throughout.
CRemoteRequest::CRemoteRequest() : m_handler([this](const ui::ModalRequest& r) { return Answer(r); })
{
}

int CRemoteRequest::Answer(const ui::ModalRequest& request)
{
    auto* box = qobject_cast<QMessageBox*>(request.widget);
    if (!box)
        return ui::mrCancel;
    const QMessageBox::StandardButtons buttons = box->standardButtons();
    if (buttons == QMessageBox::Ok) {
        m_scope.AddMessage(ui::fromQ(box->text()));
        return ui::mrOk;
    }
    if (buttons == (QMessageBox::Yes | QMessageBox::No))
        return ui::mrNo;
    return ui::mrCancel;
}
