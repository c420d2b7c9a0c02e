#include "SettingsPages.h"

#include <initializer_list>

namespace settingspages {

namespace {

struct SPageRow {
    const char* name;
    const char* hint;
    // Bit k: shown for window kind k.
    unsigned kinds;
};

constexpr unsigned Bits(std::initializer_list<int> kinds)
{
    unsigned b = 0;
    for (int k : kinds)
        b |= 1u << k;
    return b;
}

constexpr SPageRow kPageRows[kPageCount] = {
    {"TranTabSheet", " - Simulation", Bits({1})},
    {"FreqTabSheet", " - Simulation", Bits({9})},
    {"DCTabSheet", "", Bits({14})},
    {"XYTabSheet", "", Bits({3})},
    {"AHTabSheet", "", Bits({5})},
    {"CSTabSheet", "", Bits({7})},
    {"FFTTabSheet", "", Bits({6})},
    {"EDTabSheet", "", Bits({4})},
    {"FCSTabSheet", "", Bits({13})},
    {"SmithTabSheet", "", Bits({11})},
    {"NyTabSheet", "", Bits({12})},
    {"AddTabSheet", " - Add traces", Bits({1, 9})},
    {"TranTracesTabSheet", " - Format traces", Bits({1, 3, 4, 5, 6, 7, 14})},
    {"FreqTracesTabSheet", " - Format traces", Bits({9, 11, 12, 13})},
    {"TranScreenTabSheet", " - Screen", Bits({1})},
    {"FreqScreenTabSheet", " - Screen", Bits({9})},
    {"CursorsTabSheet", " - Cursors", Bits({1, 9})},
    {"TableTabSheet", " - Table", Bits({1, 9})},
    {"DCScreenTabSheet", " - Screen", Bits({14})},
    {"XYScreenTabSheet", " - Screen", Bits({3})},
    {"AHScreenTabSheet", " - Screen", Bits({5})},
    {"CSScreenTabSheet", " - Screen", Bits({7})},
    {"EDScreenTabSheet", " - Screen", Bits({4})},
    {"FCSScreenTabSheet", " - Screen", Bits({13})},
    {"SmithScreenTabSheet", " - Screen", Bits({11})},
    {"NyScreenTabSheet", " - Screen", Bits({12})},
    {"FFTScreenTabSheet", "", Bits({6})},
    // Every kind but the DC sweep, whose points are no stored runs.
    {"StorageTabSheet", " - Storage", Bits({1, 3, 4, 5, 6, 7, 9, 11, 12, 13})},
};

bool InList(int page)
{
    return page >= 0 && page < kPageCount;
}

}  // namespace

const char* PageName(int page)
{
    return InList(page) ? kPageRows[page].name : "";
}

const char* PageHint(int page)
{
    return InList(page) ? kPageRows[page].hint : "";
}

int PageByName(const std::string& name)
{
    for (int p = 0; p < kPageCount; ++p)
        if (name == kPageRows[p].name)
            return p;
    return -1;
}

bool PageShown(int page, int kind)
{
    return InList(page) && kind >= 0 && kind < 32 && (kPageRows[page].kinds & (1u << kind)) != 0;
}

bool FreqRunKind(int kind)
{
    return kind == 9 || kind == 11 || kind == 12 || kind == 13;
}

int BoundKind(int kind, bool wasTran, bool hasFreqWin)
{
    switch (kind) {
    case -1:
    case 0: return wasTran || !hasFreqWin ? 1 : 9;
    case 2:
    case 8: return 1;
    case 10: return 9;
    default: return kind;
    }
}

std::string Caption(bool bound, bool disabled, const std::string& docName, const std::string& winName, int page)
{
    if (!bound)
        return "Settings";
    if (disabled)
        return "...Not available while script is running";
    return docName + " - " + winName + " settings" + PageHint(page);
}

}  // namespace settingspages
