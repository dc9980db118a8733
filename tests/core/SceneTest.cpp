/*
 * Checks cloning of object trees, scene loading, the poses kept by parenting, Euler angles and
 * layer lookup. The cloning tests fill a template with references, instantiate it and compare each
 * reference with what a search from the clone's root finds. The scene tests share a fixture with
 * two registered scenes: they ask for a load, step the world, and only then look at what was
 * built, because a load waits for the end of the frame. Bad requests are expected to throw
 * ContentFault at the call, while a fault inside a scene's builder is expected in the log.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/Layers.h"
#include "platform/core/World.h"
#include "support/LogCapture.h"

namespace sr {
namespace {

// A piece template's kind of component: references into its own tree and one outside.
struct Piece : Component {
    Ref<Transform> end_point;
    Ref<GameObject> checkpoint;
    std::vector<Ref<GameObject>> coins;
    // Its target lies outside the template's tree, so a clone must keep pointing at the very same
    // object.
    Ref<GameObject> outside;
    // A binding holds a reference too, so its target has to be moved into the clone like those in
    // the plain fields.
    Event on_enter;
    int setting = 0;
};

struct Marker : Component {
    int value = 0;
};

TEST(InstantiateTest, ReferencesIntoTheTemplatePointIntoTheCloneOthersStay) {
    World world;
    GameObject& outside = world.create_object("level root");
    GameObject& tmpl = world.create_object("Piece");
    GameObject& end = world.create_object("End", &tmpl.transform());
    end.transform().set_local_position({0, 0, 10});
    GameObject& cp = world.create_object("Checkpoint", &tmpl.transform());
    // Switched off so that the test can tell a copied activity flag from a clone that simply
    // starts active.
    cp.set_active(false);
    GameObject& coins = world.create_object("Coins", &tmpl.transform());
    GameObject& c1 = world.create_object("Coin1", &coins.transform());
    c1.add_component<Marker>().value = 7;
    Piece& p = tmpl.add_component<Piece>();
    p.end_point = end.transform();
    p.checkpoint = cp;
    p.coins = {Ref<GameObject>(c1)};
    p.outside = outside;
    p.setting = 42;
    // The target is a component two levels down, so the mapping must cover components and not just
    // objects and transforms.
    p.on_enter.add(Ref<Object>(c1.get_component<Marker>()), "value");

    GameObject& clone = world.instantiate(tmpl, Vec3{100, 5, 0}, Quat::identity());
    Piece* cp_piece = clone.get_component<Piece>();
    // Stops the test here on null, since the checks below go through this pointer.
    ASSERT_NE(cp_piece, nullptr);
    EXPECT_EQ(clone.name(), "Piece(Clone)");
    EXPECT_EQ(cp_piece->setting, 42);
    EXPECT_EQ(cp_piece->end_point.get(), clone.transform().find("End"));
    EXPECT_EQ(cp_piece->checkpoint.get(), &clone.transform().find("Checkpoint")->game_object());
    EXPECT_FALSE(cp_piece->checkpoint->active_self()) << "activity is copied";
    ASSERT_EQ(cp_piece->coins.size(), 1u);
    EXPECT_EQ(cp_piece->coins[0].get(), &clone.transform().find("Coins/Coin1")->game_object());
    EXPECT_EQ(cp_piece->outside.get(), &outside) << "outside references stay";
    ASSERT_EQ(cp_piece->on_enter.bindings().size(), 1u);
    Object* bound = cp_piece->on_enter.bindings()[0].target.get();
    EXPECT_EQ(bound, clone.transform().find("Coins/Coin1")->game_object().get_component<Marker>());
    // End sits at local (0, 0, 10) under a clone placed at (100, 5, 0) without rotation, which
    // gives (100, 5, 10).
    EXPECT_EQ(cp_piece->end_point->position(), (Vec3{100, 5, 10}));
    EXPECT_EQ(tmpl.get_component<Piece>()->end_point.get(), &end.transform())
        << "template untouched";
}

// Small copies and large ones (many references into a large tree) are mapped alike.
TEST(InstantiateTest, EveryReferenceIntoALargeTemplatePointsIntoItsClone) {
    for (int n : {1, 3, 60, 200}) {
        SCOPED_TRACE(n);
        World world;
        GameObject& outside = world.create_object("level root");
        GameObject& tmpl = world.create_object("Piece");
        GameObject& coins = world.create_object("Coins", &tmpl.transform());
        Piece& p = tmpl.add_component<Piece>();
        p.outside = outside;
        for (int i = 0; i < n; ++i) {
            GameObject& c = world.create_object("Coin" + std::to_string(i), &coins.transform());
            c.add_component<Marker>().value = i;
            p.coins.emplace_back(c);
        }
        // The last coin, so a mapping that gives up before the end of the tree shows here; with n
        // = 1 it is also the first.
        p.end_point = coins.transform().child(n - 1);
        GameObject& clone = world.instantiate(tmpl);
        const Piece& q = *clone.get_component<Piece>();
        // Coins is the template's only child, so child 0 of the clone is its copy, and coin i must
        // be that copy's child i.
        const Transform& copied = clone.transform().child(0);
        ASSERT_EQ(q.coins.size(), static_cast<std::size_t>(n));
        for (int i = 0; i < n; ++i)
            EXPECT_EQ(q.coins[static_cast<std::size_t>(i)].get(), &copied.child(i).game_object());
        EXPECT_EQ(q.end_point.get(), &copied.child(n - 1));
        EXPECT_EQ(q.outside.get(), &outside);
        // The template's own list must still lead to its own coins after the copy.
        EXPECT_EQ(p.coins.front().get(), &coins.transform().child(0).game_object());
    }
}

// The clone's awake() records where it stands, which shows whether the pose was set before or
// after waking.
TEST(InstantiateTest, CloneWakesAfterItsPoseIsSetAndBelongsToItsParentsScene) {
    World world;
    // Static because a struct defined inside a function cannot use that function's ordinary local
    // variables.
    static Vec3 seen_at_awake;
    struct Spy : Component {
        void awake() override { seen_at_awake = transform().position(); }
    };
    GameObject& holder = world.create_object("Templates");
    holder.set_active(false);
    GameObject& tmpl = world.create_object("Mud", &holder.transform());
    tmpl.add_component<Spy>();
    GameObject& parent = world.create_object("Track");
    GameObject& clone =
        world.instantiate(tmpl, Vec3{1, 2, 3}, Quat::identity(), &parent.transform());
    EXPECT_TRUE(clone.active_in_hierarchy()) << "template under an inactive holder, clone live";
    EXPECT_EQ(seen_at_awake, (Vec3{1, 2, 3}));
    EXPECT_EQ(clone.scene(), parent.scene());
}

// Registers Splash first and MainMenu second, so their build indices are 0 and 1. Each builder
// writes to the log when it runs, which lets a test see when a scene was built, how often and in
// what order.
class SceneTest : public ::testing::Test {
  protected:
    void SetUp() override {
        world.add_scene("Splash", [this](World& w, Scene&) {
            log.push_back("build Splash");
            w.create_object("SplashRoot");
        });
        world.add_scene("MainMenu", [this](World& w, Scene&) {
            log.push_back("build MainMenu");
            GameObject& root = w.create_object("MenuRoot");
            root.set_tag("Respawn");
            w.create_object("Panel", &root.transform()).add_component<Marker>().value = 3;
        });
    }
    World world;
    std::vector<std::string> log;
};

TEST_F(SceneTest, LoadIsAppliedAtEndOfFrameAndUnloadNullsRefs) {
    world.load_scene(0);
    EXPECT_TRUE(log.empty()) << "nothing happens before the end of the frame";
    world.step();
    EXPECT_EQ(world.active_scene().name(), "Splash");
    EXPECT_EQ(world.active_scene().build_index(), 0);
    // Held as a Ref rather than a raw pointer, because the object is gone after the next load and
    // a raw pointer would dangle.
    Ref<GameObject> splash(world.find("SplashRoot"));
    ASSERT_TRUE(splash);
    world.load_scene("MainMenu");
    world.step();
    EXPECT_FALSE(splash) << "a Ref reads null once its scene is unloaded";
    EXPECT_EQ(world.active_scene().build_index(), 1);
    // One entry for each load: neither builder ran twice, and they ran in the order asked for.
    EXPECT_EQ(log, (std::vector<std::string>{"build Splash", "build MainMenu"}));
}

TEST_F(SceneTest, UnknownScenesAreContentFaults) {
    EXPECT_THROW(world.load_scene(7), ContentFault);
    EXPECT_THROW(world.load_scene("Nope"), ContentFault);
    // A refused request must leave nothing behind that the next end of frame would try to load.
    EXPECT_FALSE(world.load_pending());
}

TEST_F(SceneTest, SearchFindsActiveObjectsByNamePathTagAndType) {
    world.load_scene(1);
    world.step();
    EXPECT_NE(world.find("MenuRoot"), nullptr);
    EXPECT_NE(world.find("MenuRoot/Panel"), nullptr);
    EXPECT_EQ(world.find_with_tag("Respawn"), world.find("MenuRoot"));
    ASSERT_NE(world.find_object_of_type<Marker>(), nullptr);
    EXPECT_EQ(world.find_object_of_type<Marker>()->value, 3);
    // Panel carries the scene's only Marker, so switching it off must hide it from the search by
    // name and by type at once, without a step.
    world.find("MenuRoot/Panel")->set_active(false);
    EXPECT_EQ(world.find("Panel"), nullptr);
    EXPECT_EQ(world.find_object_of_type<Marker>(), nullptr);
    EXPECT_NE(world.find_object_of_type<Marker>(true), nullptr) << "inactive on request";
}

// The once-per-run pattern: the first instance keeps itself in a static, later copies
// destroy their object.
struct Singleton : Component {
    // Shared by the whole process, so it outlives the world of one test; the test clears it before
    // and after use.
    static inline Ref<Singleton> instance;
    void awake() override {
        if (instance) {
            world().destroy(game_object());
            // Leaves before the assignment below, so the second copy never takes the place of the
            // first.
            return;
        }
        instance = *this;
        game_object().dont_destroy_on_load();
    }
};

TEST_F(SceneTest, KeptObjectsSurviveLoadsAndLaterCopiesRemoveThemselves) {
    Singleton::instance.reset();
    world.add_scene("WithService", [](World& w, Scene&) {
        w.create_object("AdsManager").add_component<Singleton>();
    });
    world.load_scene("WithService");
    world.step();
    Singleton* first = Singleton::instance.get();
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->game_object().kept_across_loads());
    world.load_scene("WithService");  // brings a second copy
    // Within this one step the second copy is built, wakes, finds the first and is destroyed, so
    // the count below is already back to 1.
    world.step();
    EXPECT_EQ(Singleton::instance.get(), first);
    EXPECT_EQ(world.find_objects_of_type<Singleton>().size(), 1u);
    world.load_scene("MainMenu");
    world.step();
    EXPECT_EQ(Singleton::instance.get(), first);
    EXPECT_NE(world.find("AdsManager"), nullptr);
    Singleton::instance.reset();
}

TEST_F(SceneTest, AFaultWhileBuildingIsLoggedAndThePiecesBuiltStay) {
    test::LogCapture capture;
    world.add_scene("Broken", [](World& w, Scene&) {
        w.create_object("Laid");
        // An empty list read at index 2 raises the fault, and the name passed with it is what the
        // log is searched for. Laid was created before that point, so it must survive.
        std::vector<int> none;
        (void)at(none, 2, "startSegments");
    });
    world.load_scene("Broken");
    world.step();
    EXPECT_TRUE(capture.contains(LogLevel::Error, "startSegments"));
    EXPECT_NE(world.find("Laid"), nullptr);
}

TEST(TransformTest, ParentingKeepsWorldPoseOrLocalPoseAsAsked) {
    World world;
    GameObject& a = world.create_object("a");
    a.transform().set_position({10, 0, 0});
    a.transform().set_rotation(Quat::euler(0, 90, 0));
    GameObject& b = world.create_object("b");
    b.transform().set_position({10, 0, 5});
    b.transform().set_parent(&a.transform(), true);
    EXPECT_NEAR(b.transform().position().z, 5, 1e-4);
    // From a to b is (0, 0, 5) in the world. Yaw 90 turns a's own +x to the world's -z, so five
    // units along +z are -5 on a's x axis.
    EXPECT_NEAR(b.transform().local_position().x, -5, 1e-4)
        << "+z of the world is -x under a 90 degree yaw";
    // With false the local position (-5, 0, 0) is kept as it is, and without a parent it becomes
    // the world position, so b jumps.
    b.transform().set_parent(nullptr, false);
    EXPECT_NEAR(b.transform().position().x, -5, 1e-4)
        << "local pose kept, now relative to the world";
    EXPECT_EQ(a.transform().child_count(), 0);
    EXPECT_THROW(a.transform().child(0), ContentFault);
    b.transform().set_parent(&a.transform());
    // b is already a child of a, so this would close a loop in the hierarchy; the refusal must
    // leave b where it was, as a's first child.
    EXPECT_THROW(a.transform().set_parent(&b.transform()), ContentFault);
    EXPECT_EQ(b.transform().sibling_index(), 0);
}

TEST(TransformTest, EulerAnglesReadBackInZeroTo360) {
    struct Case {
        Vec3 set;
        Vec3 read;
    };
    // Negative angles come back with a full turn added: -1.25 reads 358.75, -30 reads 330 and a
    // pitch of -90 reads 270.
    const Case cases[] = {
        {{0, -1.25f, 0}, {0, 358.75f, 0}}, {{0, 0, 90}, {0, 0, 90}},   {{0, 0, -30}, {0, 0, 330}},
        {{30, 45, 60}, {30, 45, 60}},      {{-90, 0, 0}, {270, 0, 0}},
    };
    for (const Case& c : cases) {
        Vec3 e = Quat::euler(c.set).euler_angles();
        EXPECT_NEAR(e.x, c.read.x, 1e-3) << c.set;
        EXPECT_NEAR(e.y, c.read.y, 1e-3) << c.set;
        EXPECT_NEAR(e.z, c.read.z, 1e-3) << c.set;
    }
    // Yaw turns forward (+z) toward +x; pitch turns it down.
    Vec3 f = Quat::euler(0, 90, 0) * Vec3::forward();
    EXPECT_NEAR(f.x, 1, 1e-5);
    Vec3 d = Quat::euler(90, 0, 0) * Vec3::forward();
    EXPECT_NEAR(d.y, -1, 1e-5);
}

TEST(LayersTest, TheEngineKnowsLayersByNumberAndRegisteredName) {
    World world;
    EXPECT_EQ(Layers::name_to_layer("Default"), 0);
    EXPECT_EQ(Layers::name_to_layer("Ignore Raycast"), Layers::kIgnoreRaycast);
    EXPECT_EQ(Layers::name_to_layer("Nope"), -1);
    Layers::set_name(30, "Scratch");
    EXPECT_EQ(LayerMask::name_to_layer("Scratch"), 30);
    EXPECT_EQ(Layers::layer_to_name(30), "Scratch");
    // An empty name frees the slot again; the table belongs to no single world, so a leftover name
    // would reach other tests.
    Layers::set_name(30, "");
    EXPECT_EQ(Layers::name_to_layer("Scratch"), -1);
    // Asking for the name of a number beyond the last layer gives an empty string, whereas putting
    // an object on such a layer throws.
    EXPECT_EQ(Layers::layer_to_name(40), "");
    GameObject& g = world.create_object("enemy");
    g.set_layer(19);
    // 32 and -1 lie just outside the valid range of 0 to 31, one bit each in a 32-bit mask.
    EXPECT_THROW(g.set_layer(32), ContentFault);
    EXPECT_THROW(g.set_layer(-1), ContentFault);
    EXPECT_EQ(Layers::mask({8, 19}), (1u << 8) | (1u << 19));
}

}  // namespace
}  // namespace sr
