/*
 * Loads the VISA library at run time and fills a table of the calls the session layer needs.
 * BindVisaLibrary tries the names in turn and passes on a table only when Complete finds all its
 * slots set.
 */
#include "VisaApi.h"

#include "Platform.h"

#include <cstdlib>
#include <vector>

bool VisaApi::Complete() const
{
    return viOpenDefaultRM && viFindRsrc && viFindNext && viOpen && viClose && viRead && viWrite && viSetAttribute;
}

namespace {

template <typename F>
void BindVisaCall(void* lib, const char* name, F& slot)
{
    // The cast takes its type from the slot and nothing checks it against the library, so the
    // declared signatures must match.
    slot = reinterpret_cast<F>(FindDynSymbol(lib, name));
}

}  // namespace

bool BindVisaLibrary(VisaApi& api, std::string& tried)
{
    std::vector<std::string> names;
    // A name from the environment replaces the default names; they are not tried after it.
    if (const char* own = std::getenv("ZQ9_VISA_LIBRARY"); own && *own)
        names.emplace_back(own);
    else
        names = {"libvisa.so", "libvisa.so.0"};
    for (const std::string& name : names) {
        // Leaves the last name tried for the caller's error message.
        tried = name;
        void* lib = LoadDynLib(name.c_str());
        if (!lib)
            continue;
        VisaApi bound;
        BindVisaCall(lib, "viOpenDefaultRM", bound.viOpenDefaultRM);
        BindVisaCall(lib, "viFindRsrc", bound.viFindRsrc);
        BindVisaCall(lib, "viFindNext", bound.viFindNext);
        BindVisaCall(lib, "viOpen", bound.viOpen);
        BindVisaCall(lib, "viClose", bound.viClose);
        BindVisaCall(lib, "viRead", bound.viRead);
        BindVisaCall(lib, "viWrite", bound.viWrite);
        BindVisaCall(lib, "viSetAttribute", bound.viSetAttribute);
        if (bound.Complete()) {
            // The library stays loaded, since these pointers lead into it.
            api = bound;
            return true;
        }
        // A library without all the calls is not one we can drive.
        FreeDynLib(lib);
    }
    api = VisaApi();
    DynLibError();
    return false;
}
