// One of the few units built twice: the program's rule differs from the
// library's.
#include "Cmp.h"

#ifdef ZQ9_PROGRAM_BUILD
const ETableSplit kTableSplit = ETableSplit::commas_blanks_quotes;
#else
const ETableSplit kTableSplit = ETableSplit::commas;
#endif
