// CPWL: the characteristic's text and its parsed tables.

#include "PWL.h"

void CPWL::ClearPWL()
{
    m_x.clear();
    m_k.clear();
    m_u.clear();
    m_x.shrink_to_fit();
    m_k.shrink_to_fit();
    m_u.shrink_to_fit();
    m_size = 0;
    m_first = 0;
    m_last = 0;
    m_parsed = AnsiString();
}
