#pragma once
// One transient trace measured at one frequency of a chirp analysis, on a
// thread of its own: the traces of one frequency are measured side by side.

#include "Thread.h"

class CData;
class CGuiDoc;

class CFreqChirpCalc : public CThread {
public:
    explicit CFreqChirpCalc(CGuiDoc* guiDoc) : m_guiDoc(guiDoc) {}

    CGuiDoc* m_guiDoc;
    CData* m_dataSet = nullptr;  // read, and its result written, by this thread only
    double m_windowStart = 0;
    double m_windowEnd = 0;
    double m_freq = 0;

protected:
    void Execute() override;
};
