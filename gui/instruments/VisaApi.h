#pragma once
// The eight calls of the VISA instrument I/O library, bound at the first
// call rather than at program start, so that the program runs without the
// library. Types as the library has them on LP64; no header of it is used.

#include <cstdint>
#include <string>

using ViStatus = int32_t;
using ViSession = uint32_t;
using ViFindList = uint32_t;
using ViUInt32 = uint32_t;
using ViAttr = uint32_t;
using ViAttrState = uint64_t;
using ViBuf = unsigned char*;

constexpr ViStatus kViSuccess = 0;
// A read that filled its buffer before the message's end.
constexpr ViStatus kViSuccessMaxCnt = 0x3FFF0006;
constexpr ViStatus kViErrorTimeout = static_cast<ViStatus>(0xBFFF0015u);
constexpr ViAttr kViAttrTmoValue = 0x3FFF001Au;

struct VisaApi {
    ViStatus (*viOpenDefaultRM)(ViSession* rm) = nullptr;
    ViStatus (*viFindRsrc)(ViSession rm, const char* expr, ViFindList* list, ViUInt32* count, char* desc) = nullptr;
    ViStatus (*viFindNext)(ViFindList list, char* desc) = nullptr;
    ViStatus (*viOpen)(ViSession rm, const char* name, ViUInt32 mode, ViUInt32 timeout, ViSession* session) = nullptr;
    ViStatus (*viClose)(ViSession object) = nullptr;
    ViStatus (*viRead)(ViSession session, ViBuf buf, ViUInt32 count, ViUInt32* retCount) = nullptr;
    ViStatus (*viWrite)(ViSession session, const unsigned char* buf, ViUInt32 count, ViUInt32* retCount) = nullptr;
    ViStatus (*viSetAttribute)(ViSession session, ViAttr attr, ViAttrState value) = nullptr;

    bool Complete() const;
};

// Binds api from the VISA library: ZQ9_VISA_LIBRARY when set, else
// "libvisa.so", then "libvisa.so.0", found by the loader's own search.
// The library is a system one; its name never comes from a document or
// the preferences. On failure api is left empty and tried names the last
// name tried.
bool BindVisaLibrary(VisaApi& api, std::string& tried);
