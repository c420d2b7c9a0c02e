#pragma once
// The swept-sine AC analysis of one document, through transient runs of
// its own; not built yet, so none is ever made.

#include "Thread.h"

#include <atomic>

class CGuiDoc;

class CFreqSweepThread : public CThread {
public:
    // Null while this method is not built: StartFreq reports the failure.
    static CFreqSweepThread* Create(CGuiDoc* guiDoc);

    std::atomic<int> m_mode{0};
};
