// Searches and next-frame waits run every frame in game code: they must not allocate. The
// global operator new of this test binary counts allocations while a probe is alive.

#include <gtest/gtest.h>

#include <cstdlib>
#include <new>
#include <string>
#include <vector>

#include "platform/core/World.h"

// The replacements pair malloc with free; g++ cannot see that through the inlining.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

namespace {
// Kept per thread, so allocations made by other threads do not disturb a measurement.
thread_local long t_allocations = 0;
thread_local bool t_counting = false;
}  // namespace

// Replaces the global operator for the whole binary, but counts only while a probe is alive.
// malloc(0) may return null, which would look like a failure here, so at least 1 byte is
// requested. Operator new has to throw when memory runs out, not return null.
void* operator new(std::size_t size) {
    if (t_counting) ++t_allocations;
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
// Forwards to the single-object form, so an array counts as one allocation.
void* operator new[](std::size_t size) {
    return operator new(size);
}
// The delete forms all end in free, because each block above comes from malloc.
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}

namespace sr {
namespace {

// Counts from its construction to the call of count(), by difference to the total at the start.
// Probes must not nest: the inner one would switch counting off for the outer one.
class AllocationProbe {
  public:
    AllocationProbe() : start_(t_allocations) { t_counting = true; }
    ~AllocationProbe() { t_counting = false; }
    long count() const { return t_allocations - start_; }

  private:
    long start_;
};

struct Needle : Component {};

struct Ticker : Component {
    int frames = 0;
    // Counts before it waits, so a routine has already counted once when it first suspends.
    Routine loop() {
        for (;;) {
            ++frames;
            co_await next_frame();
        }
    }
};

TEST(AllocationTest, FindAndFindObjectOfTypeAllocateNothing) {
    World world;
    // 220 other objects to search through; the target is created last.
    for (int i = 0; i < 20; ++i) {
        GameObject& root = world.create_object("root" + std::to_string(i));
        for (int k = 0; k < 10; ++k)
            world.create_object("child" + std::to_string(k), &root.transform());
    }
    GameObject& last = world.create_object("Needle", &world.create_object("deep").transform());
    last.add_component<Needle>();
    last.set_tag("Finish");
    world.step();
    GameObject* by_name = nullptr;
    GameObject* by_path = nullptr;
    GameObject* by_tag = nullptr;
    Needle* by_type = nullptr;
    Needle* missing_inactive = nullptr;
    long allocations = 0;
    {
        // Only the searches run while the probe is alive. Results are stored and compared later,
        // since the checks may allocate themselves.
        AllocationProbe probe;
        by_name = world.find("Needle");
        by_path = world.find("deep/Needle");
        by_tag = world.find_with_tag("Finish");
        by_type = world.find_object_of_type<Needle>();
        (void)world.find("nobody");
        missing_inactive = world.find_object_of_type<Needle>(true);
        allocations = probe.count();
    }
    EXPECT_EQ(allocations, 0);
    EXPECT_EQ(by_name, &last);
    EXPECT_EQ(by_path, &last);
    EXPECT_EQ(by_tag, &last);
    EXPECT_EQ(by_type, last.get_component<Needle>());
    EXPECT_EQ(missing_inactive, by_type);
}

// With several candidates the first in scene order is picked; a change of the hierarchy
// makes the world number its objects again, which reuses its own storage.
TEST(AllocationTest, SearchesAmongSeveralCandidatesAfterAMoveAllocateNothing) {
    World world;
    std::vector<GameObject*> dups;
    for (int i = 0; i < 30; ++i) {
        GameObject& root = world.create_object("root" + std::to_string(i));
        GameObject& d = world.create_object("Dup", &root.transform());
        d.add_component<Needle>();
        d.set_tag("Enemy");
        dups.push_back(&d);
    }
    world.step();
    GameObject* by_name = nullptr;
    GameObject* by_tag = nullptr;
    Needle* by_type = nullptr;
    long allocations = 0;
    {
        AllocationProbe probe;
        // The last one moves to the front of the scene.
        dups.back()->transform().set_parent(dups.front()->transform().parent());
        dups.back()->transform().set_sibling_index(0);
        allocations -= probe.count();  // the move itself may allocate
        by_name = world.find("Dup");
        by_tag = world.find_with_tag("Enemy");
        by_type = world.find_object_of_type<Needle>();
        allocations += probe.count();
    }
    EXPECT_EQ(allocations, 0);
    EXPECT_EQ(by_name, dups.back());
    EXPECT_EQ(by_tag, dups.back());
    EXPECT_EQ(by_type, dups.back()->get_component<Needle>());
}

TEST(AllocationTest, NextFrameWaitsAllocateNothingPerFrame) {
    World world;
    Ticker& t = world.create_object("t").add_component<Ticker>();
    for (int i = 0; i < 8; ++i) t.start_routine(t.loop());
    world.step(10);  // warmed up
    long allocations = 0;
    {
        AllocationProbe probe;
        world.step(100);
        allocations = probe.count();
    }
    EXPECT_EQ(allocations, 0);
    // Each routine counts once when started, then once per step: 1 + 10 + 100 = 111, for 8
    // routines.
    EXPECT_EQ(t.frames, 8 * 111);
}

}  // namespace
}  // namespace sr
