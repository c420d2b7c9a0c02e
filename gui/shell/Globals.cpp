/*
 * Defines the shared flags and paths; TMainForm's constructor fills the paths.
 */
#include "Globals.h"

bool m_script_running = false;
bool _is_print_ = false;
bool _is_bw_ = false;
bool m_hlpFileChecked = false;
AnsiString m_prefFileName;
AnsiString m_exeFilePath;
AnsiString m_hlpFileName;
