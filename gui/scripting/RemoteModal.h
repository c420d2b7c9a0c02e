#pragma once
// One HTTP request served without showing anything: a remote request
// scope with a modal handler. Err and Done keep their texts for the reply
// and are answered OK, Ask is answered No, every other modal Cancel.

#include "Modal.h"
#include "RemoteScope.h"

class CRemoteRequest {
public:
    CRemoteRequest();
    CRemoteRequest(const CRemoteRequest&) = delete;
    CRemoteRequest& operator=(const CRemoteRequest&) = delete;
    const CRemoteScope& Scope() const { return m_scope; }

private:
    int Answer(const ui::ModalRequest& request);
    CRemoteScope m_scope;
    ui::ScopedModalHandler m_handler;
};
