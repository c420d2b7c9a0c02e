// Reads number literals from the command line ("4k7", "0x1F", "2j", "10u")
// and prints each back in engineering notation with its kind.

#include "globals.h"

#include <cstdio>

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s literal...   (for example 4k7 0x1F 10u 2j)\n", argv[0]);
        return 2;
    }
    static const char* const kinds[] = {"complex", "double", "int64", "int", "bool"};
    int failed = 0;
    for (int i = 1; i < argc; ++i) {
        SNumber n;
        if (!indig_number(argv[i], &n, true)) {
            std::printf("%-16s error: %s\n", argv[i], m_global_errstr.c_str());
            ++failed;
            continue;
        }
        std::printf("%-16s %-8s %s\n", argv[i], kinds[n.kind], OutNumber(&n).c_str());
    }
    return failed ? 1 : 0;
}
