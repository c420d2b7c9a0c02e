/*
 * Measures one trace at one frequency over a time window, on its own thread.
 */
#include "FreqChirpCalc.h"

#include "ChirpMeasure.h"

void CFreqChirpCalc::Execute()
{
    CalcACChirp(m_dataSet, m_windowStart, m_windowEnd, m_freq);
}
