#pragma once

#include "Entry.h"

// The 52 program-wide forms in creation order, each into its variable.
const std::vector<SFormSlot>& ProgramForms();
