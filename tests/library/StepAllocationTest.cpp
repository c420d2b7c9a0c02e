// The step loop allocates nothing: this program's malloc, calloc and
// realloc and its global operator new count while a measured call runs
// (the library's calls resolve to them). A trace stores its points in
// blocks of 256, each block one allocation (amortised growth); calls that
// began a new block are not counted. Under AddressSanitizer, whose own
// malloc must stay, operator new alone counts.

#include "LibTestUtil.h"

#include <cstdlib>
#include <cstring>
#include <new>

namespace {

bool g_counting = false;
long g_allocations = 0;

}  // namespace

#if defined(ZQ9_ASAN)
namespace {
void* raw_malloc(std::size_t size)
{
    if (g_counting)
        ++g_allocations;
    return std::malloc(size);
}
}  // namespace
#else
// glibc's allocator under its own names: the C allocation calls of the
// whole process come here first.
extern "C" {
void* __libc_malloc(std::size_t size);
void* __libc_calloc(std::size_t count, std::size_t size);
void* __libc_realloc(void* p, std::size_t size);
void __libc_free(void* p);

void* malloc(std::size_t size)
{
    if (g_counting)
        ++g_allocations;
    return __libc_malloc(size);
}
void* calloc(std::size_t count, std::size_t size)
{
    if (g_counting)
        ++g_allocations;
    return __libc_calloc(count, size);
}
void* realloc(void* p, std::size_t size)
{
    if (g_counting)
        ++g_allocations;
    return __libc_realloc(p, size);
}
void free(void* p)
{
    __libc_free(p);
}
}
namespace {
void* raw_malloc(std::size_t size)
{
    return malloc(size);
}
}  // namespace
#endif

namespace {

void* counted(std::size_t size)
{
    if (void* p = raw_malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}

}  // namespace

// Every plain form is replaced, the non-throwing ones too, so that no
// block is taken by one allocator and given back to another.
void* operator new(std::size_t size) { return counted(size); }
void* operator new[](std::size_t size) { return counted(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    try {
        return counted(size);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}
void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept { return operator new(size, tag); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }

namespace {

struct SCase {
    const char* file;
    const char* trace;
    double warm_up;   // runs through the start, its switching and the first steps
    double interval;  // each measured call
};

#if !defined(ZQ9_ASAN)
// The counter sees allocations made inside other libraries: strdup's
// malloc comes from the C library itself.
TEST(StepAllocation, TheCounterSeesTheCLibrarysAllocations)
{
    g_allocations = 0;
    g_counting = true;
    char* copy = strdup("zq9");
    g_counting = false;
    free(copy);
    EXPECT_EQ(g_allocations, 1);
}
#endif

TEST(StepAllocation, FurtherIntervalsAllocateNothing)
{
    const SCase cases[] = {
        {"Lib_buck.zq9", "C1", 50e-6, 10e-6},
        {"Bench_ladder.zq9", "C100", 20e-6, 10e-6},
        {"Bench_inverter.zq9", "C1", 1.2e-3, 20e-6},
        // Large enough for the sparse solutions, switching every 5 us.
        {"Bench_switched_ladder.zq9", "CL20", 50e-6, 10e-6},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.file);
        libtest::SDoc doc(std::string(ZQ9_TEST_DATA "/") + c.file);
        const int trace = ZQ9_AddVTrace(doc.h, c.trace);
        ASSERT_GE(trace, 0) << ZQ9_GetError();
        ASSERT_EQ(ZQ9_SimulateInterval(doc.h, c.warm_up), 0) << ZQ9_GetError();
        long allocations = 0;
        int measured = 0;
        for (int i = 0; i < 8; ++i) {
            const int before = ZQ9_GetDataSize(doc.h, trace);
            g_allocations = 0;
            g_counting = true;
            const int r = ZQ9_SimulateInterval(doc.h, c.interval);
            g_counting = false;
            ASSERT_EQ(r, 0) << ZQ9_GetError();
            if ((before - 1) / 256 == (ZQ9_GetDataSize(doc.h, trace) - 1) / 256) {
                allocations += g_allocations;
                ++measured;
            }
        }
        EXPECT_GE(measured, 4);
        EXPECT_EQ(allocations, 0);
    }
}

}  // namespace
