/*
 * Defines the shared program state and fills its computed parts; the sine tables and screen limits
 * hold zeros until FillSinCos and SetScreenLimits have run.
 */
#include "Globals.h"

#include <cmath>

bool m_script_running = false;
bool m_script_display = true;
bool m_script_display_tran = false;
bool m_script_display_ac = false;
bool m_script_silent = false;
bool _is_print_ = false;
bool _is_bw_ = false;
bool m_hlpFileChecked = false;
AnsiString m_prefFileName;
AnsiString m_exeFilePath;
AnsiString m_hlpFileName;
bool L = true;
double mysin[kSinCosCount];
double mycos[kSinCosCount];
int ScreenMinX = 0, ScreenMaxX = 0, ScreenMinY = 0, ScreenMaxY = 0;

void FillSinCos()
{
    // One step is 0.006 degrees, so index 15000 is a quarter turn, where mysin is about 1.
    const double step = 2 * 3.14159265358 / kSinCosCount;
    for (int i = 0; i < kSinCosCount; ++i) {
        mysin[i] = std::sin(static_cast<double>(i) * step);
        mycos[i] = std::cos(static_cast<double>(i) * step);
    }
}

void SetScreenLimits(int left, int top, int width, int height)
{
    // Measured from the left and top edges: a 1920-wide desktop at 0 gives -19200 to 19200.
    ScreenMinX = left - 10 * width;
    ScreenMaxX = left + 10 * width;
    ScreenMinY = top - 10 * height;
    ScreenMaxY = top + 10 * height;
}
