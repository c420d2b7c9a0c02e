// The simulated VISA library: the eight calls over a bench read from the
// scenario file that ZQ9_VISA_SIM names. The file is read again at each
// resource-manager open when it changed, so a test may set up the next
// scenario while the library stays loaded.

#include "SimBench.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace {

visasim::Bench& SimGlobalBench()
{
    static visasim::Bench bench;
    return bench;
}

void ReloadScenario()
{
    const char* path = std::getenv("ZQ9_VISA_SIM");
    std::string text;
    if (path && *path) {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream all;
        all << in.rdbuf();
        text = all.str();
    }
    if (text != SimGlobalBench().Text())
        SimGlobalBench().Load(text);
}

}  // namespace

#define ZQ9_SIM_EXPORT extern "C" __attribute__((visibility("default")))

ZQ9_SIM_EXPORT ViStatus viOpenDefaultRM(ViSession* rm)
{
    ReloadScenario();
    return SimGlobalBench().OpenDefaultRM(rm);
}
ZQ9_SIM_EXPORT ViStatus viFindRsrc(ViSession rm, const char* e, ViFindList* l, ViUInt32* c, char* d)
{
    return SimGlobalBench().FindRsrc(rm, e, l, c, d);
}
ZQ9_SIM_EXPORT ViStatus viFindNext(ViFindList l, char* d) { return SimGlobalBench().FindNext(l, d); }
ZQ9_SIM_EXPORT ViStatus viOpen(ViSession rm, const char* n, ViUInt32 m, ViUInt32 t, ViSession* s)
{
    return SimGlobalBench().Open(rm, n, m, t, s);
}
ZQ9_SIM_EXPORT ViStatus viClose(ViSession o) { return SimGlobalBench().Close(o); }
ZQ9_SIM_EXPORT ViStatus viRead(ViSession s, ViBuf b, ViUInt32 c, ViUInt32* g)
{
    return SimGlobalBench().Read(s, b, c, g);
}
ZQ9_SIM_EXPORT ViStatus viWrite(ViSession s, const unsigned char* b, ViUInt32 c, ViUInt32* w)
{
    return SimGlobalBench().Write(s, b, c, w);
}
ZQ9_SIM_EXPORT ViStatus viSetAttribute(ViSession s, ViAttr a, ViAttrState v)
{
    return SimGlobalBench().SetAttribute(s, a, v);
}
