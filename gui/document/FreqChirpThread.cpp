#include "FreqChirpThread.h"

CFreqChirpThread* CFreqChirpThread::Create(CGuiDoc*)
{
    return nullptr;
}
