// A comparison obtains no memory: everything it needs lives in the context, whose lists only grow
// while they are too short. Every allocation of this test program is counted.
#include "MatchTestSets.h"

#include "match/MatchFeatures.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

namespace {
std::atomic<std::int64_t> allocations{0};

void* Obtain(std::size_t size) noexcept
{
    ++allocations;
    return std::malloc(size == 0 ? 1 : size);
}

// Blocks go back through a pointer the compiler cannot see into; otherwise it pairs the free
// inside an inlined operator delete with the new-expressions of this file and warns.
void (*volatile release)(void*) = std::free;
} // namespace

// Every plain form is replaced, so each block is returned the way it was obtained.
void* operator new(std::size_t size)
{
    if (void* block = Obtain(size))
        return block;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return operator new(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return Obtain(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return Obtain(size); }
void operator delete(void* block) noexcept { release(block); }
void operator delete[](void* block) noexcept { release(block); }
void operator delete(void* block, std::size_t) noexcept { release(block); }
void operator delete[](void* block, std::size_t) noexcept { release(block); }
void operator delete(void* block, const std::nothrow_t&) noexcept { release(block); }
void operator delete[](void* block, const std::nothrow_t&) noexcept { release(block); }

namespace {

TEST(MatchAllocation, ComparisonsObtainNoMemoryOnceTheListsHaveGrown)
{
    const auto probe = RandomSet(21, 60);
    std::vector<std::unique_ptr<MinutiaSet>> candidates;
    candidates.push_back(TurnedCopy(*probe, 12, 150, 150, 4, -6));
    candidates.push_back(RandomSet(22, 50));
    candidates.push_back(CopyOf(*probe));
    auto work = std::make_unique<MinutiaSet>();
    const SingularSet core = OneCore(140, 150, 70);
    MatchContext* context = CreateMatchContext(1, 1);
    ASSERT_NE(context, nullptr);
    const auto runAll = [&] {
        for (const std::int32_t size : {kPlainRequestSize, kExtendedRequestSize})
            for (std::size_t i = 0; i < candidates.size(); ++i) {
                *work = *candidates[i];
                MatchRequest request;
                request.size = size;
                request.probe = probe.get();
                request.candidate = work.get();
                request.context = context;
                request.rotation = i == 1 ? 20 : 360;
                request.mode = i == 0 ? kPrepareProbe : kReuseProbe;
                ASSERT_GE(MatchFeatures(request, &core, &core), 0);
            }
    };
    for (const std::int32_t mode : {3, 0}) {
        const CMatchParamsScope params([mode](AlgorithmParams& p) { p.matcherMode = mode; });
        runAll(); // the lists grow here
        const std::int64_t before = allocations.load();
        runAll();
        EXPECT_EQ(allocations.load(), before) << "matcher mode " << mode;
    }
    FreeMatchContext(context);
}

} // namespace
