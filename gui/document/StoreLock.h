#pragma once
// A run data store's lock for one block: the run threads and the GUI
// thread's drawing take it around every access to the samples. Without a
// store (a window with no document) it locks nothing.

#include "Tran.h"

class CStoreLock {
public:
    explicit CStoreLock(CTran* tran) : m_tran(tran)
    {
        if (m_tran)
            m_tran->Lock();
    }
    ~CStoreLock()
    {
        if (m_tran)
            m_tran->Unlock();
    }
    CStoreLock(const CStoreLock&) = delete;
    CStoreLock& operator=(const CStoreLock&) = delete;

private:
    CTran* m_tran;
};
