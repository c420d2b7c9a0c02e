#pragma once
// The platform's dynamic loader, for user DLL components. Every call runs
// on the caller's thread; the error text is the loader's own for the last
// failure of this thread.

#include <string>

// Loads with lazy binding and local symbols; null on failure. A path
// without a separator would make the loader search its own folders, so
// callers pass full or folder-relative paths only.
void* LoadDynLib(const char* path);
// The exported symbol, or null.
void* FindDynSymbol(void* handle, const char* name);
// The symbol as the process's global scope resolves it, or null.
void* FindGlobalSymbol(const char* name);
void FreeDynLib(void* handle);
// The loader's text for its last failure; empty when it has none. Reading
// it clears it.
std::string DynLibError();
