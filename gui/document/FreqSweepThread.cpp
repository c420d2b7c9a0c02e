#include "FreqSweepThread.h"

CFreqSweepThread* CFreqSweepThread::Create(CGuiDoc*)
{
    return nullptr;
}
