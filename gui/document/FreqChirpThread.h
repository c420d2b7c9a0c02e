#pragma once
// The chirp AC analysis of one document, through transient runs of
// its own; not built yet, so none is ever made.

#include "Thread.h"

#include <atomic>

class CGuiDoc;

class CFreqChirpThread : public CThread {
public:
    // Null while this method is not built: StartFreq reports the failure.
    static CFreqChirpThread* Create(CGuiDoc* guiDoc);

    std::atomic<int> m_mode{0};
};
