/*
 * Wraps the loader calls so that null arguments are refused first and a load or lookup starts with
 * a cleared dlerror text.
 */
#include "Platform.h"

#include <dlfcn.h>

void* LoadDynLib(const char* path)
{
    dlerror();
    // dlopen takes a null path as the running program itself, so null and empty paths stop here.
    return path && *path ? dlopen(path, RTLD_LAZY | RTLD_LOCAL) : nullptr;
}

void* FindDynSymbol(void* handle, const char* name)
{
    // A stale text from an earlier failure must not describe this lookup.
    dlerror();
    return handle && name ? dlsym(handle, name) : nullptr;
}

void* FindGlobalSymbol(const char* name)
{
    dlerror();
    return name ? dlsym(RTLD_DEFAULT, name) : nullptr;
}

void FreeDynLib(void* handle)
{
    if (handle)
        dlclose(handle);
}

std::string DynLibError()
{
    const char* text = dlerror();
    return text ? std::string(text) : std::string();
}
