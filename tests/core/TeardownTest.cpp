// Teardown while user code runs: objects made, moved or given components from on_destroy and
// on_disable, scene unloads, and clones that fail half way. Run these under ASan too.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/core/Fresh.h"
#include "platform/core/World.h"
#include "support/LogCapture.h"

namespace sr {
namespace {

// Pushes World through awkward teardowns, failed clones, transform changes and frame stalls, and
// checks what survives, in what order callbacks run and what is logged. Most teardown tests hang a
// lambda on a component, which then changes the hierarchy from inside a callback. Totals and
// journals live in the test, outside the component, so they can still be read once it is gone.
// Destroying an object or loading a scene is only a request until the next step, so tests step
// before they check. A Ref turns false when its object is freed, where a plain pointer would
// dangle.
struct Counts {
    int awake = 0;
    int destroyed = 0;
};

// Runs a hook given by the test from on_disable / on_destroy.
struct Hooked : Component {
    // Either hook may be left empty and is then skipped, so a test sets just the one it needs.
    std::function<void(Hooked&)> when_disabled;
    std::function<void(Hooked&)> when_destroyed;
    // Owned by the test, and null means nothing is counted. A copied component shares the pointer,
    // so a clone that woke would show in the same totals.
    Counts* counts = nullptr;
    void awake() override {
        if (counts) ++counts->awake;
    }
    void on_disable() override {
        if (when_disabled) when_disabled(*this);
    }
    void on_destroy() override {
        if (counts) ++counts->destroyed;
        if (when_destroyed) when_destroyed(*this);
    }
};

struct Extra : Component {
    int awoken = 0;
    void awake() override { ++awoken; }
};

// The object is created while the first scene is being freed. It has to land in the scene that
// replaces it, neither freed with the old one nor left without a scene.
TEST(SceneUnloadTest, ObjectMadeInOnDestroyDuringUnloadLivesFindableInTheNewScene) {
    World world;
    world.add_scene("first", [](World& w, Scene&) {
        GameObject& g = w.create_object("Leaving");
        g.add_component<Hooked>().when_destroyed = [](Hooked& h) {
            h.world().create_object("Orphan");
        };
    });
    world.add_scene("second", [](World& w, Scene&) { w.create_object("Arriving"); });
    world.load_scene(0);
    world.step();
    world.load_scene(1);
    world.step();
    GameObject* orphan = world.find("Orphan");
    ASSERT_NE(orphan, nullptr);
    EXPECT_EQ(orphan->scene(), &world.active_scene());
    EXPECT_EQ(world.active_scene().name(), "second");
    // The next load must not trip over it either.
    world.load_scene(0);
    world.step();
    // Orphan belongs to the second scene by now and is freed with it, while the first scene's
    // builder runs again and makes a new Leaving.
    EXPECT_EQ(world.find("Orphan"), nullptr);
    EXPECT_NE(world.find("Leaving"), nullptr);
}

TEST(TeardownTest, AddComponentDuringTeardownIsRefusedAndLogged) {
    // Enough components to move the list's storage if they were appended while it is walked.
    struct Case {
        const char* name;
        // Picks the callback that adds the components; by_unload picks whether the victim dies by
        // a scene load or by destroy.
        bool from_disable;
        bool by_unload;
    };
    for (Case c : {Case{"on_destroy", false, false}, Case{"on_disable", true, false},
                   Case{"on_destroy at unload", false, true}}) {
        SCOPED_TRACE(c.name);
        test::LogCapture log;
        World world;
        // The pointers are counted and never followed, because the victim is gone by the time they
        // are checked.
        std::vector<Extra*> added;
        Ref<GameObject> victim;
        auto add_many = [&](Hooked& h) {
            for (int i = 0; i < 40; ++i) added.push_back(&h.game_object().add_component<Extra>());
        };
        world.add_scene("a", [&](World& w, Scene&) {
            GameObject& g = w.create_object("Victim");
            victim = g;
            auto& hooked = g.add_component<Hooked>();
            (c.from_disable ? hooked.when_disabled : hooked.when_destroyed) = add_many;
        });
        world.add_scene("b", [](World&, Scene&) {});
        world.load_scene(0);
        world.step();
        if (c.by_unload)
            world.load_scene(1);
        else
            world.destroy(*victim);
        // on_disable outside teardown (deactivation) still takes components as usual.
        world.step();
        EXPECT_FALSE(victim) << "gone at the end of the frame";
        // The hook ran once, and each of its 40 calls got a reference back although the component
        // was refused, so user code can go on using the result inside the callback.
        EXPECT_EQ(added.size(), 40u);
        EXPECT_TRUE(log.contains(LogLevel::Warning, "being destroyed"));
    }
}

// No step is taken here, so on_disable runs inside set_active(false), and the added component has
// woken exactly once by the time set_active(true) returns.
TEST(TeardownTest, ComponentsAddedDuringDisableOutsideTeardownWakeNormally) {
    World world;
    GameObject& g = world.create_object("Switch");
    Extra* extra = nullptr;
    g.add_component<Hooked>().when_disabled = [&](Hooked& h) {
        extra = &h.game_object().add_component<Extra>();
    };
    g.set_active(false);
    g.set_active(true);
    ASSERT_NE(extra, nullptr);
    EXPECT_EQ(extra->awoken, 1);
}

// Were the move accepted, a live object would be freed along with its new parent. It is refused
// with a warning, and Mover stays active under Home with no on_destroy.
TEST(TeardownTest, ReparentingUnderADyingObjectFromItsOnDestroyIsRefused) {
    test::LogCapture log;
    World world;
    Counts mover_counts;
    GameObject& home = world.create_object("Home");
    GameObject& mover = world.create_object("Mover", &home.transform());
    mover.add_component<Hooked>().counts = &mover_counts;
    GameObject& dying = world.create_object("Dying");
    Ref<GameObject> mover_ref = mover;
    dying.add_component<Hooked>().when_destroyed = [&](Hooked& h) {
        mover_ref->transform().set_parent(&h.transform());
    };
    world.destroy(dying);
    world.step();
    ASSERT_TRUE(mover_ref) << "refused, so it stays where it was";
    EXPECT_EQ(mover_ref->transform().parent(), &home.transform());
    EXPECT_TRUE(mover_ref->active_in_hierarchy());
    EXPECT_EQ(mover_counts.destroyed, 0);
    EXPECT_TRUE(log.contains(LogLevel::Warning, "being destroyed"));
    // Destroying Home proves that Mover is still its child: it goes too, and gets its single
    // on_destroy now.
    world.destroy(home);
    world.step();
    EXPECT_FALSE(mover_ref);
    EXPECT_EQ(mover_counts.destroyed, 1);
}

// Creating under a dying parent is let through, unlike moving there, but the newborn is freed in
// the same step, with neither an awake nor an on_destroy counted.
TEST(TeardownTest, ObjectCreatedUnderADyingObjectGoesWithItWithoutCallbacks) {
    World world;
    Counts born;
    GameObject& dying = world.create_object("Dying");
    Ref<GameObject> late;
    dying.add_component<Hooked>().when_destroyed = [&](Hooked& h) {
        GameObject& g = h.world().create_object("Late", &h.transform());
        g.add_component<Hooked>().counts = &born;
        late = g;
    };
    world.destroy(dying);
    world.step();
    EXPECT_FALSE(late);
    EXPECT_EQ(born.awake, 0);
    EXPECT_EQ(born.destroyed, 0);
}

// Children get on_destroy before their parent, so the child has had its callback by the time the
// parent's hook detaches it. It then lives on as a root of the active scene, and a later destroy
// frees it without calling on_destroy again.
TEST(TeardownTest, ChildDetachedInItsParentsOnDestroySurvivesAndCanBeDestroyedLater) {
    World world;
    Counts child_counts;
    GameObject& parent = world.create_object("Parent");
    GameObject& child = world.create_object("Child", &parent.transform());
    child.add_component<Hooked>().counts = &child_counts;
    Ref<GameObject> child_ref = child;
    parent.add_component<Hooked>().when_destroyed = [&](Hooked&) {
        child_ref->transform().set_parent(nullptr);
    };
    world.destroy(parent);
    world.step();
    ASSERT_TRUE(child_ref);
    EXPECT_EQ(child_ref->transform().parent(), nullptr);
    EXPECT_EQ(child_ref->scene(), &world.active_scene());
    EXPECT_EQ(child_counts.destroyed, 1) << "children are torn down before their parent";
    world.destroy(*child_ref);
    world.step();
    EXPECT_FALSE(child_ref);
    EXPECT_EQ(child_counts.destroyed, 1) << "no second on_destroy";
}

// Under an unload, leaving the parent is not enough to survive: the detached child still belongs
// to the scene being freed and goes with it.
TEST(TeardownTest, ChildDetachedDuringSceneUnloadGoesWithTheOldScene) {
    World world;
    Ref<GameObject> child_ref;
    world.add_scene("a", [&](World& w, Scene&) {
        GameObject& parent = w.create_object("Parent");
        child_ref = w.create_object("Child", &parent.transform());
        parent.add_component<Hooked>().when_destroyed = [&](Hooked&) {
            child_ref->transform().set_parent(nullptr);
        };
    });
    world.add_scene("b", [](World&, Scene&) {});
    world.load_scene(0);
    world.step();
    world.load_scene(1);
    world.step();
    EXPECT_FALSE(child_ref);
    // The world runs one more frame after the child is freed, so a leftover pointer to it would be
    // used here.
    world.step();
}

// Children 0, 2, 4, 6 and 8 go in a single step. The odd ones must close up without changing
// order, so index 2 afterwards holds k5, from 2 * 2 + 1.
TEST(TeardownTest, DestroyingManyChildrenKeepsTheOthersInOrder) {
    World world;
    GameObject& parent = world.create_object("Row");
    std::vector<GameObject*> kids;
    for (int i = 0; i < 10; ++i)
        kids.push_back(&world.create_object("k" + std::to_string(i), &parent.transform()));
    for (int i = 0; i < 10; i += 2) world.destroy(*kids[static_cast<std::size_t>(i)]);
    world.step();
    ASSERT_EQ(parent.transform().child_count(), 5);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(parent.transform().child(i).game_object().name(),
                  "k" + std::to_string(2 * i + 1));
}

// Writes its callbacks and its end to a shared journal.
struct Journal : Component {
    // Must be set before a callback can run, as the callbacks use it unchecked; the destructor, by
    // contrast, accepts a null frees.
    std::vector<std::string>* calls = nullptr;
    std::vector<std::string>* frees = nullptr;
    void on_disable() override { calls->push_back("disable " + name()); }
    void on_destroy() override { calls->push_back("destroy " + name()); }
    ~Journal() override {
        if (frees) frees->push_back(name());
    }
};

// Five roots of thirty objects (one root switched off, some components disabled) and an
// object kept across loads.
std::vector<GameObject*> build_journaled(World& w, std::vector<std::string>& calls,
                                         std::vector<std::string>& frees) {
    auto journal = [&](GameObject& g, bool enabled) {
        auto& j = g.add_component<Journal>();
        j.calls = &calls;
        j.frees = &frees;
        // Comes last because disabling can call on_disable, which writes through calls.
        j.set_enabled(enabled);
    };
    std::vector<GameObject*> roots;
    World::BuildScope scope(w);
    for (int r = 0; r < 5; ++r) {
        GameObject& root = w.create_object("R" + std::to_string(r));
        journal(root, true);
        for (int i = 0; i < 29; ++i) {
            // Builds three levels below the root: 0 to 9 hang on the root, 10 to 19 on the child
            // with the same last digit, and 20 to 28 one level deeper. So 22 sits under 12, which
            // sits under 2. Parents are made before their children, so the child lookups find
            // them.
            Transform& under = i < 10   ? root.transform()
                               : i < 20 ? root.transform().child(i % 10)
                                        : root.transform().child(i % 10).child(0);
            GameObject& g =
                w.create_object("R" + std::to_string(r) + "." + std::to_string(i), &under);
            // Leaves the components on 0, 6, 12, 18 and 24 disabled, so each level of the tree has
            // some of both kinds.
            journal(g, i % 6 != 0);
        }
        if (r == 3) root.set_active(false);
        roots.push_back(&root);
    }
    GameObject& kept = w.create_object("Kept");
    journal(kept, true);
    kept.dont_destroy_on_load();
    return roots;
}

TEST(TeardownTest, FreeingAWholeSceneAtOnceCallsWhatFreeingItRootByRootCalls) {
    // Declared outside the loop so that they outlive each World, whose destructor still writes to
    // them at the end of a pass.
    std::vector<std::string> at_once, at_once_freed, by_root, by_root_freed;
    for (bool whole : {true, false}) {
        std::vector<std::string>& calls = whole ? at_once : by_root;
        std::vector<std::string>& frees = whole ? at_once_freed : by_root_freed;
        World w;
        std::vector<GameObject*> roots;
        w.add_scene("journaled", [&](World& world, Scene&) {
            roots = build_journaled(world, calls, frees);
        });
        w.add_scene("empty", [](World&, Scene&) {});
        w.load_scene(0);
        w.step();
        if (!whole)
            for (GameObject* r : roots) {
                // Stepping after each destroy frees one root at a time, so only Kept is left when
                // the empty scene loads.
                w.destroy(*r);
                w.step();
            }
        w.load_scene(1);
        w.step();
        EXPECT_NE(w.find("Kept"), nullptr);
        // Marks where the test's own work ends: w is destroyed at the end of this pass, so
        // whatever is listed after the marker was freed by that.
        frees.push_back("(world closes)");
    }
    ASSERT_FALSE(at_once.empty());
    EXPECT_EQ(at_once, by_root);
    for (const std::vector<std::string>* f : {&at_once_freed, &by_root_freed}) {
        SCOPED_TRACE(f == &at_once_freed ? "at once" : "root by root");
        // Every object once, the kept one only when the world closes, each child before its
        // parent ("R0.12" under "R0.2" under "R0").
        ASSERT_EQ(f->size(), 5u * 30 + 2);
        // Five trees of 30 make 150 entries, so the marker is at index 150 and Kept, the last one,
        // at 151.
        EXPECT_EQ(f->at(f->size() - 2), "(world closes)");
        EXPECT_EQ(f->back(), "Kept");
        // A name that is not found gives the list's size, 152, so a missing child fails the
        // comparisons below.
        auto at = [&](const std::string& n) {
            return std::find(f->begin(), f->end(), n) - f->begin();
        };
        for (int r = 0; r < 5; ++r) {
            const std::string root = "R" + std::to_string(r);
            EXPECT_LT(at(root + ".2"), at(root));
            EXPECT_LT(at(root + ".12"), at(root + ".2"));
        }
    }
}

struct Marker : Component {
    int value = 0;
};

// The clone becomes a child of the very object being copied, so a copy that walked the children
// after attaching it would take in the clone as well. The template should end with A, B and the
// clone, which makes 3, and the clone with just A and B, which makes 2.
TEST(InstantiateTest, CloningUnderTheOriginalCopiesTheTreeOnce) {
    World world;
    GameObject& tmpl = world.create_object("Stack");
    world.create_object("A", &tmpl.transform()).add_component<Marker>().value = 1;
    world.create_object("B", &tmpl.transform()).add_component<Marker>().value = 2;
    GameObject& clone = world.instantiate(tmpl, &tmpl.transform());
    EXPECT_EQ(tmpl.transform().child_count(), 3);
    ASSERT_EQ(clone.transform().child_count(), 2);
    EXPECT_EQ(clone.transform().child(0).game_object().name(), "A");
    EXPECT_EQ(clone.transform().child(1).game_object().name(), "B");
    EXPECT_EQ(clone.get_components_in_children<Marker>().size(), 2u);
}

// Holds something that cannot be copied: the type is known uncloneable when registered.
struct Unique : Component {
    std::unique_ptr<int> owned = std::make_unique<int>(1);
};

// Copying throws half way through a clone.
struct Fragile : Component {
    // Declaring the copy constructor takes away the implicit default one, which
    // add_component<Fragile>() needs.
    Fragile() = default;
    Fragile(const Fragile& o) : Component(o) { throw std::runtime_error("copy failed"); }
};

// The unique_ptr member removes the implicit copy constructor of Unique, and its type entry then
// has a null clone. Callers can tell from that before copying anything.
TEST(InstantiateTest, CloneabilityIsKnownWhenTheTypeIsRegistered) {
    EXPECT_EQ(ComponentType::of<Unique>().clone, nullptr);
    EXPECT_NE(ComponentType::of<Marker>().clone, nullptr);
}

TEST(InstantiateTest, AFailedCloneLeavesNothingBehind) {
    struct Case {
        const char* name;
        std::function<void(GameObject&)> spoil;
    };
    std::vector<Case> cases = {
        {"uncopyable type", [](GameObject& g) { g.add_component<Unique>(); }},
        {"copy throws", [](GameObject& g) { g.add_component<Fragile>(); }},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        World world;
        Counts counts;
        GameObject& parent = world.create_object("Track");
        GameObject& tmpl = world.create_object("Piece");
        tmpl.add_component<Hooked>().counts = &counts;
        GameObject& deep = world.create_object("Deep", &tmpl.transform());
        deep.add_component<Hooked>().counts = &counts;
        // The spoiler goes on the child, so the failure lies below a root that could be copied
        // without trouble.
        c.spoil(deep);
        const int awake_before = counts.awake;
        const std::size_t roots_before = world.active_scene().roots().size();
        // Both forms are tried because they attach the clone in different places, one under a
        // parent and one as a scene root. The child count and the root count below cover one each.
        EXPECT_ANY_THROW(world.instantiate(tmpl, &parent.transform()));
        EXPECT_ANY_THROW(world.instantiate(tmpl, Vec3{1, 2, 3}, Quat::identity()));
        world.step();
        EXPECT_EQ(counts.awake, awake_before) << "no clone woke";
        EXPECT_EQ(counts.destroyed, 0);
        EXPECT_EQ(parent.transform().child_count(), 0);
        EXPECT_EQ(world.active_scene().roots().size(), roots_before);
        // The two are the originals on Piece and Deep; remains of a clone would raise the number.
        EXPECT_EQ(world.find_objects_of_type<Hooked>(true).size(), 2u);
    }
}

// A version raised only when a clean transform turns dirty would miss the second move, as nothing
// reads c between the two. Anything that caches by version would then keep an old position.
TEST(TransformTest, WorldVersionChangesForEveryMoveAboveEvenWhileStillDirty) {
    World world;
    GameObject& a = world.create_object("a");
    GameObject& b = world.create_object("b", &a.transform());
    GameObject& c = world.create_object("c", &b.transform());
    (void)c.transform().position();
    auto v0 = c.transform().world_version();
    a.transform().set_local_position({1, 0, 0});
    auto v1 = c.transform().world_version();
    EXPECT_NE(v1, v0);
    // c is still dirty (nothing read it): a second move above must still show.
    b.transform().set_local_position({0, 1, 0});
    EXPECT_NE(c.transform().world_version(), v1);
    // The moves add up along the chain: a gives (1, 0, 0) and b gives (0, 1, 0). Moving a to x = 2
    // then shifts the sum to (2, 1, 0), even though c has just been read.
    EXPECT_EQ(c.transform().position(), (Vec3{1, 1, 0}));
    a.transform().set_local_position({2, 0, 0});
    EXPECT_EQ(c.transform().position(), (Vec3{2, 1, 0}));
}

TEST(WorldTest, TheActiveWorldIsNeverADeadOne) {
    auto w = std::make_unique<World>();
    w = std::make_unique<World>();  // the new one is made before the old one goes
    EXPECT_EQ(World::current_or_null(), w.get());
    w.reset();
    EXPECT_EQ(World::current_or_null(), nullptr);
    // With no world alive the two lookups differ: one gives null, the other throws.
    EXPECT_THROW(World::current(), std::logic_error);

    auto a = std::make_unique<World>();
    auto b = std::make_unique<World>();
    a.reset();  // out of order
    EXPECT_EQ(World::current_or_null(), b.get());
    auto c = std::make_unique<World>();
    // Makes the older b current again, so the end of the newer c must change nothing.
    b->make_current();
    c.reset();
    EXPECT_EQ(World::current_or_null(), b.get());
    // d becomes current when it is made, and its end has to hand over to b, since a and c are
    // already gone.
    auto d = std::make_unique<World>();
    d.reset();
    EXPECT_EQ(World::current_or_null(), b.get()) << "back to the live one";
}

struct FixedCounter : Component {
    int steps = 0;
    void fixed_update() override { ++steps; }
};

TEST(WorldTest, FixedStepsPerFrameAreCapped) {
    World world;
    FixedCounter& f = world.create_object("f").add_component<FixedCounter>();
    world.step();
    // Drops the steps of the first frame, so that only the stalled one is counted.
    f.steps = 0;
    world.time().time_scale = 100;
    world.frame(10.0);  // a stall: cut to 0.25 s, times 100
    // The stall comes to 0.25 * 100 = 25 s of game time. At about 0.02 s a step, as the 5 steps in
    // 0.1 s below imply, that would be some 1250 steps, so the cap decides.
    EXPECT_EQ(f.steps, world.config().max_fixed_steps);
    f.steps = 0;
    world.time().time_scale = 1;
    world.frame(0.1);
    EXPECT_EQ(f.steps, 5) << "the dropped time does not come back later";
}

}  // namespace
}  // namespace sr

namespace sr {
namespace {

// Copying gives a newly built value and not the source's, while both move construction and move
// assignment carry the 7 along.
TEST(FreshTest, ACopyStartsFreshAMoveKeepsTheValue) {
    Fresh<std::vector<int>> a;
    a->push_back(7);
    Fresh<std::vector<int>> copy(a);
    EXPECT_TRUE(copy->empty());
    // Moving from a after it was copied also shows that the copy left the source's value in place.
    Fresh<std::vector<int>> moved(std::move(a));
    EXPECT_EQ(*moved, (std::vector<int>{7}));
    Fresh<std::vector<int>> assigned;
    assigned = std::move(moved);
    EXPECT_EQ(*assigned, (std::vector<int>{7}));
}

}  // namespace
}  // namespace sr
