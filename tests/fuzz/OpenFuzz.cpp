// Fuzz target: a schematic file of arbitrary bytes through ZQ9_Open and,
// when it opens, a short transient run and a small AC sweep. Every call
// must return; the sanitizers report anything else.

#include "zq9_dll.h"

#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>

namespace {

// One private folder per process, reused by every input.
class CFuzzFile {
public:
    CFuzzFile()
    {
        char dir[] = "/dev/shm/zq9_fuzz_XXXXXX";
        if (!mkdtemp(dir)) {
            std::perror("mkdtemp");
            std::abort();
        }
        m_dir = dir;
        m_file = m_dir + "/input.zq9";
    }
    ~CFuzzFile()
    {
        std::remove(m_file.c_str());
        rmdir(m_dir.c_str());
    }
    void Remove() const { std::remove(m_file.c_str()); }
    bool Write(const uint8_t* data, size_t size) const
    {
        FILE* f = std::fopen(m_file.c_str(), "wb");
        if (!f)
            return false;
        const bool ok = std::fwrite(data, 1, size, f) == size;
        return std::fclose(f) == 0 && ok;
    }
    const char* Name() const { return m_file.c_str(); }

private:
    std::string m_dir, m_file;
};

// A failure must say what went wrong.
void check(int result)
{
    if (result < 0 && !*ZQ9_GetError()) {
        std::fputs("call failed without a message\n", stderr);
        std::abort();
    }
}

// Opens and runs the file; the document is closed again.
void run(const char* name)
{
    const int doc = ZQ9_Open(name);
    check(doc);
    if (doc < 0)
        return;
    check(ZQ9_SetTimeout(doc, 1));
    // The file's own step: a few steps, then a short interval.
    for (int k = 0; k < 3; ++k)
        check(ZQ9_SimulateStep(doc));
    check(ZQ9_SimulateInterval(doc, 1e-6));
    if (ZQ9_SetAC(doc, 1, 1e3, 4, 0) == 0)
        check(ZQ9_CalcAC(doc));
    if (ZQ9_Close(doc) != 0)
        std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const CFuzzFile file;
    if (!file.Write(data, size))
        std::abort();
    run(file.Name());
    // A process killed on a time-out leaves an empty folder at most.
    file.Remove();
    return 0;
}
