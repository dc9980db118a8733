/*
 * Checks how HealthScript takes damage, heals, dies and respawns, for the player's car and for
 * enemies, together with the level manager, the health display and the pick-ups. The fixture's
 * build() makes the player and the level, and enemy() then adds opponents that log their kill
 * events. Cars float without gravity and far apart, so contacts are not left to the physics: tests
 * pass hand-made collisions and triggers to the handlers. The world's clock then runs to just
 * before and just after each delay. Static checkpoint state is shared between tests and is reset
 * around each one.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "LevelKit.h"
#include "actors/EnemyDamage.h"
#include "actors/EnemyDriver.h"
#include "actors/HealthScript.h"
#include "actors/MoveMe.h"
#include "fx/PArtscript.h"
#include "level/CarController.h"
#include "physics/PhysicsTestKit.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/ui/Image.h"

namespace sr {
namespace {

using test::VehicleParts;

// A test's handles to one vehicle and its parts. The pointers own nothing and go stale when the
// world removes the vehicle, as it does 3 s after an enemy dies; a test that looks past that
// moment needs a Ref instead.
struct Holder {
    VehicleParts car;
    HealthScript* health = nullptr;
    GameObject* smoke = nullptr;
    GameObject* intact = nullptr;
    GameObject* wreck = nullptr;
    GameObject* bar = nullptr;
    GameObject* collider = nullptr;
    std::vector<std::string>* events = nullptr;
};

class HealthScriptTest : public ::testing::Test {
  protected:
    // The current checkpoint is static and decides whether an explosive respawns the car or
    // damages it. One left over from another test would change that outcome, so the reset runs on
    // both sides of each test.
    void SetUp() override { reset_statics(); }
    void TearDown() override { reset_statics(); }

    // Parts both holders share: smoke, intact and wrecked models, the wheels.
    void dress(Holder& h, float health) {
        Transform& root = h.car.root->transform();
        h.health = &h.car.root->add_component<HealthScript>();
        h.health->startingHealth = health;
        h.smoke = &w.create_object("Smoke", &root);
        // Smoke and wreck start hidden and the intact model shown, so a test that finds them
        // switched knows the health script did it.
        h.smoke->set_active(false);
        h.health->SmokeParticle = *h.smoke;
        h.intact = &w.create_object("Intact", &root);
        h.wreck = &w.create_object("Wreck", &root);
        h.wreck->set_active(false);
        h.health->NotDestroyedObjects = *h.intact;
        h.health->destroyedObjects = *h.wreck;
        h.health->Wheel = w.create_object("Wheels", &root);
    }

    // Call this before stepping the world or calling enemy(): it sets up the player, the level and
    // the display that the tests read.
    void build(float player_health = 100, int enemies = 0) {
        World::BuildScope scope(w);
        // Built with a CarController, which is what makes the casts from the plain controller in
        // the tests below valid.
        player.car = test::vehicle<CarController>(w, {0, 50, 0}, "Player");
        player.car.body->set_use_gravity(false);
        lvl = test::level(w, *player.car.root);
        // This is the number the level waits for, not the number created: a test may announce
        // three and build one, so that a single kill does not complete the level.
        lvl.gm->Total_Enemies = enemies;
        dress(player, player_health);
        fuelbar = &w.create_object("FuelBar").add_component<Image>();
        // The image shows the player's health as a fraction of the starting value: 90 of 100 fills
        // it to 0.9.
        player.health->fuelbar = fuelbar;
    }

    Holder& enemy(EnemyAi ai = EnemyAi::Attack, float health = 100) {
        World::BuildScope scope(w);
        // Held through unique_ptr, so the references handed out stay valid when a later call makes
        // the vector grow.
        auto& h = enemies.emplace_back(std::make_unique<Holder>());
        // The new holder is already counted, so the first enemy is Enemy1 at x 30, the second
        // Enemy2 at x 60. The spacing keeps them clear of each other and of the player at x 0.
        const float x = 30.0f * static_cast<float>(enemies.size());
        h->car = test::vehicle(w, {x, 50, 0}, "Enemy" + std::to_string(enemies.size()));
        h->car.body->set_use_gravity(false);
        h->car.root->set_tag("Enemy");
        dress(*h, health);
        h->health->ActionAfterHit = ai;
        h->car.root->add_component<EnemyDriver>();
        h->car.root->add_component<EnemyDamage>();
        h->collider = &w.create_object("Collider", &h->car.root->transform());
        h->collider->add_component<BoxCollider>().set_size({1.8f, 0.8f, 4});
        // The collider sits on a child with its own tag, because a collision reports the collider
        // and the vehicle's root as separate objects.
        h->collider->set_tag("Enemy");
        h->bar = &w.create_object("HealthBar", &h->car.root->transform());
        h->health->HealthBar = *h->bar;
        HealthScript& hs = *h->health;
        // The name is copied into each listener, and the three events share one log, so the order
        // of entries is the order in which they fired.
        hs.ThisKilled.add_listener(
            [this, n = h->car.root->name()] { log.push_back(n + " ThisKilled"); });
        hs.AllKilled.add_listener(
            [this, n = h->car.root->name()] { log.push_back(n + " AllKilled"); });
        hs.NoOfKilled.add_listener(
            [this, n = h->car.root->name()] { log.push_back(n + " NoOfKilled"); });
        return *h;
    }

    // What the physics hands the player when it touches the enemy.
    static Collision touch(const Holder& other, Vec3 relative = {}) {
        Collision c;
        // This needs a holder made by enemy(): the player's holder has no collider set and would
        // be a null dereference here.
        c.collider = other.collider->get_component<BoxCollider>();
        c.game_object = *other.car.root;
        c.rigidbody = *other.car.body;
        // Zero unless given. The health handler and the ramming rule are tested without it; the
        // controller's impact handling needs it to judge the force.
        c.relative_velocity = relative;
        c.contacts.push_back(
            ContactPoint{other.car.root->transform().position(), {0, 0, 1}, 0, {}, {}});
        return c;
    }

    GameObject& tagged_trigger(const char* name, const char* tag) {
        // Placed 500 m away, so no car drives into it and it acts just when a test passes it to a
        // handler.
        GameObject& g = test::trigger_box(w, name, {500, 0, 0}, {1, 1, 1});
        g.set_tag(tag);
        return g;
    }

    // Declared before the holders and the level, so it outlives them when the fixture is
    // destroyed.
    World w;
    test::Level lvl;
    Holder player;
    Image* fuelbar = nullptr;
    std::vector<std::unique_ptr<Holder>> enemies;
    std::vector<std::string> log;
};

TEST_F(HealthScriptTest, AnEnemyAtExactlyZeroSmokesAndOneMorePointKillsIt) {
    build(100, 3);
    Holder& e = enemy();
    w.step(2);
    // An enemy takes each hit once, so 100 points bring it to exactly 0. That is not yet death: it
    // smokes and its bar shrinks to nothing, but it stays enabled and uncounted.
    e.health->Damage(100);
    EXPECT_FLOAT_EQ(e.health->currentHealth, 0);
    EXPECT_TRUE(e.smoke->active_self());
    EXPECT_TRUE(e.health->enabled());
    EXPECT_FLOAT_EQ(e.bar->transform().local_scale().z, 0);
    EXPECT_EQ(lvl.gm->EnemiesKilled, 0);

    // This takes it to -1, and dying starts below zero. The kill is counted, the driving, denting
    // and health components switch off, and the models swap.
    e.health->Damage(1);
    EXPECT_EQ(lvl.gm->EnemiesKilled, 1);
    EXPECT_EQ(e.car.root->layer(), 19);
    EXPECT_FALSE(e.collider->active_self());
    EXPECT_FALSE(e.bar->active_self());
    EXPECT_FALSE(e.health->enabled());
    EXPECT_FALSE(e.car.controller->enabled());
    EXPECT_FALSE(e.car.root->get_component<EnemyDriver>()->enabled());
    EXPECT_FALSE(e.car.root->get_component<EnemyDamage>()->enabled());
    EXPECT_FLOAT_EQ(e.health->currentHealth, 0) << "a wreck shows 0, not below";
    EXPECT_TRUE(e.wreck->active_self());
    EXPECT_FALSE(e.intact->active_self());
    // One kill of the three announced reaches no total, so no AllKilled entry appears.
    EXPECT_EQ(log, (std::vector<std::string>{"Enemy1 ThisKilled"}));

    // A wreck still takes hits but dies only once.
    e.health->Damage(50);
    EXPECT_EQ(lvl.gm->EnemiesKilled, 1);
    // A Ref becomes empty once its object is removed, so it can be tested after the plain pointers
    // in the holder have gone stale.
    Ref<GameObject> gone = *e.car.root;
    w.run_for(2.9);
    EXPECT_TRUE(gone);
    w.run_for(0.2);
    EXPECT_FALSE(gone) << "removed 3 s after its death";
}

TEST_F(HealthScriptTest, KillEventsFireInOrderWithTheCountsIncludingThisKill) {
    build(100, 3);
    Holder* e[3] = {&enemy(), &enemy(), &enemy()};
    // With a mark of 2 and a total of 3, the first kill matches neither, the second matches the
    // mark and the third the total.
    for (Holder* h : e) h->health->NoKilled = 2;
    w.step(2);
    // 101 rather than 100, since an enemy at exactly 0 is still alive. The count goes up before
    // the events fire, and each enemy's count event comes before its own ThisKilled.
    for (Holder* h : e) h->health->Damage(101);
    EXPECT_EQ(log, (std::vector<std::string>{"Enemy1 ThisKilled", "Enemy2 NoOfKilled",
                                             "Enemy2 ThisKilled", "Enemy3 AllKilled",
                                             "Enemy3 ThisKilled"}));
    EXPECT_TRUE(lvl.gm->ended) << "the last kill completes the level";
}

TEST_F(HealthScriptTest, ThePlayerTakesEachHitTwiceOutsideTheGracePeriodAndOnceSilentlyInIt) {
    build(100);
    Holder& attacker = enemy(EnemyAi::Attack);
    w.step(2);
    player.health->on_collision_enter(touch(attacker));
    // A touch costs 5 and is taken twice, so 100 becomes 90. The hit also starts the grace period
    // that damageactive marks.
    EXPECT_FLOAT_EQ(player.health->currentHealth, 90);
    EXPECT_FLOAT_EQ(fuelbar->fill_amount(), 0.9f);
    EXPECT_TRUE(player.health->damageactive);
    // The flag goes up on a hit that leaves 90 points, so it does not by itself mean the car is
    // wrecked.
    EXPECT_TRUE(lvl.gm->IsCarDead);
    EXPECT_FALSE(lvl.gm->car_lights[0]->active_self());
    EXPECT_TRUE(lvl.brain->enabled()) << "the camera keeps following a car that lives";

    w.run_for(4.9);
    player.health->on_collision_enter(touch(attacker));
    // Inside the grace period the 5 is taken once, and the display stays at 0.9 although the
    // health is now 85.
    EXPECT_FLOAT_EQ(player.health->currentHealth, 85);
    EXPECT_FLOAT_EQ(fuelbar->fill_amount(), 0.9f);

    w.run_for(0.2);  // 5 s after the first hit
    // The second hit came at 4.9 s and did not extend the period, which ends 5 s after the first.
    // The next touch counts twice again, and the display catches up at 0.75.
    EXPECT_FALSE(player.health->damageactive);
    player.health->on_collision_enter(touch(attacker));
    EXPECT_FLOAT_EQ(player.health->currentHealth, 75);
    EXPECT_FLOAT_EQ(fuelbar->fill_amount(), 0.75f);
}

TEST_F(HealthScriptTest, OnlyAttackingEnemiesHurtOnContactAndAFastOneHurtsLess) {
    build(100);
    Holder& runner = enemy(EnemyAi::Run);
    Holder& idle = enemy(EnemyAi::None);
    Holder& attacker = enemy(EnemyAi::Attack);
    w.step(2);
    // Both touches would start the grace period if they did damage, and the health would fall
    // below 100.
    player.health->on_collision_enter(touch(runner));
    player.health->on_collision_enter(touch(idle));
    EXPECT_FLOAT_EQ(player.health->currentHealth, 100);

    // Enemy above 5, player below 5: 3 (taken twice).
    attacker.car.body->set_velocity({0, 0, 6});
    player.health->on_collision_enter(touch(attacker));
    EXPECT_FLOAT_EQ(player.health->currentHealth, 94);
}

// The lighter contact damage needs the enemy strictly faster than 5 and the player strictly
// slower than 5 (each hit is taken twice outside the grace period).
TEST_F(HealthScriptTest, ContactDamageIsLighterOnlyStrictlyEitherSideOfFive) {
    build(100);
    Holder& attacker = enemy(EnemyAi::Attack);
    w.step(2);
    struct Case {
        float enemy, own, lost;
    };
    for (Case k : {Case{5, 0, 10}, Case{5.01f, 0, 6}, Case{6, 5, 10}, Case{6, 4.99f, 6}}) {
        SCOPED_TRACE(testing::Message() << k.enemy << " / " << k.own);
        // Health and grace flag are reset by hand, so every case starts as a first hit and its
        // loss is the doubled one: 10 for the normal 5, 6 for the lighter 3.
        player.health->currentHealth = 100;
        player.health->damageactive = false;
        attacker.car.body->set_velocity({0, 0, k.enemy});
        player.car.body->set_velocity({0, 0, k.own});
        player.health->on_collision_enter(touch(attacker));
        EXPECT_NEAR(player.health->currentHealth, 100 - k.lost, 1e-4f);
    }
}

// The player's ramming counts its own speed from a controller speed of exactly 2 up.
TEST_F(HealthScriptTest, RammingCountsThePlayersSpeedFromExactlyTwo) {
    build(100);
    // With 1000 points the enemy survives both hits, so the two losses can be read one after the
    // other.
    Holder& hit = enemy(EnemyAi::Run, 1000);
    w.step(2);
    VehicleController& car = *player.car.controller;
    player.car.body->set_velocity({0, 0, 6});
    hit.car.body->set_velocity({10, 0, 0});
    // The controller's speed is a value separate from the body's velocity: it picks the rule,
    // while the velocity gives the amount. No frame runs in between that could update it.
    car.speed = 2;
    HealthScript::ramming_damage(car, touch(hit));
    EXPECT_FLOAT_EQ(hit.health->currentHealth, 1000 - 12) << "2: twice the player's 6";
    car.speed = 1.99f;
    HealthScript::ramming_damage(car, touch(hit));
    EXPECT_FLOAT_EQ(hit.health->currentHealth, 1000 - 12 - 25) << "below: 2.5 the enemy's 10";
}

// A player left with exactly 0 lives on; the next point below it is the death.
TEST_F(HealthScriptTest, ThePlayerAtExactlyZeroLivesAndBelowItDies) {
    build(100);
    w.step(2);
    player.health->Damage(50);  // taken twice
    EXPECT_FLOAT_EQ(player.health->currentHealth, 0);
    EXPECT_TRUE(player.health->enabled());
    EXPECT_FALSE(lvl.gm->ended);
    // Waits out the grace period started by the first hit, so the last one is again an ordinary
    // hit.
    w.run_for(5.1);
    // A quarter of a point is enough, as any value below 0 is death.
    player.health->Damage(0.25f);
    EXPECT_FALSE(player.health->enabled()) << "wrecked";
    EXPECT_TRUE(player.wreck->active_self());
    EXPECT_TRUE(lvl.gm->ended) << "the level fails";
}

TEST_F(HealthScriptTest, RammingDealsTwiceThePlayersSpeedOrTwoAndAHalfTimesTheEnemys) {
    build(100);
    Holder& slow_hit = enemy(EnemyAi::Run, 100);
    Holder& fast_hit = enemy(EnemyAi::Run, 100);
    w.step(2);
    VehicleController& car = *player.car.controller;
    // Controller speed 1.5 (below 2): the enemy's own speed of 10 counts, × 2.5.
    slow_hit.car.body->set_velocity({10, 0, 0});
    car.speed = 1.5f;
    HealthScript::ramming_damage(car, touch(slow_hit));
    // 2.5 times the enemy's speed of 10 is 25, so 100 becomes 75.
    EXPECT_FLOAT_EQ(slow_hit.health->currentHealth, 75);
    // Controller speed 20, the player's body at 6: × 2.
    player.car.body->set_velocity({0, 0, 6});
    car.speed = 20;
    HealthScript::ramming_damage(car, touch(fast_hit));
    // 2 times the body's 6 is 12. The controller's 20 only selects this rule and does not enter
    // the amount.
    EXPECT_FLOAT_EQ(fast_hit.health->currentHealth, 88);

    // Through the controller's own impact handling: below the minimum force nothing happens.
    car.on_collision_enter(touch(fast_hit, {0, 0, 4}));
    EXPECT_FLOAT_EQ(fast_hit.health->currentHealth, 88);
    car.on_collision_enter(touch(fast_hit, {0, 0, 12}));
    // The impact passes the minimum force, so the same 2 times 6 is taken again and 88 becomes 76.
    EXPECT_FLOAT_EQ(fast_hit.health->currentHealth, 76);
    // Not the player: no ramming.
    player.car.root->set_tag("Untagged");
    car.on_collision_enter(touch(fast_hit, {0, 0, 12}));
    EXPECT_FLOAT_EQ(fast_hit.health->currentHealth, 76);
}

TEST_F(HealthScriptTest, AnExplosiveAfterACheckpointRespawnsAndBeforeOneItDamages) {
    // An explosive costs 300, taken twice outside the grace period. Starting one point short of
    // those 600 makes a single blast fatal.
    build(599);
    GameObject& bomb = tagged_trigger("Bomb", "Explosive");
    w.step(2);
    auto& car = static_cast<CarController&>(*player.car.controller);
    Collider& trigger = *bomb.get_component<Collider>();

    // Both statics are needed: the object marks that a checkpoint was reached, the position says
    // where to drop the car, here 12 above it.
    GameManagerScript::currentCheckpoint = w.create_object("Checkpoint3");
    GameManagerScript::checkpointpostion = {5, 0, 40};
    player.health->on_trigger_enter(trigger);
    EXPECT_NEAR(distance(player.car.root->transform().position(), {5, 12, 40}), 0, 1e-3)
        << "dropped above the checkpoint";
    // The respawn replaces the damage, so the health is untouched and no grace period weakens the
    // blast below.
    EXPECT_FLOAT_EQ(player.health->currentHealth, 599);

    GameManagerScript::currentCheckpoint = nullptr;
    player.health->on_trigger_enter(trigger);
    EXPECT_FLOAT_EQ(player.health->currentHealth, 0) << "599 − 600, shown as 0";
    EXPECT_FALSE(player.health->enabled());
    EXPECT_FALSE(car.enabled());
    EXPECT_TRUE(lvl.gm->ended) << "the failed sequence runs";
    EXPECT_TRUE(player.wreck->active_self());
    // The failure panel is up by 3.1 s. An enemy's wreck would be gone by then, while the player's
    // has to stay in the scene.
    w.run_for(3.1);
    EXPECT_TRUE(lvl.ui->LevelFailedP->active_self());
    EXPECT_TRUE(player.car.root->active_self()) << "the player's wreck stays";
}

TEST_F(HealthScriptTest, AnyCollisionRunsTheRolledOverRespawn) {
    build(100);
    // The rock has no tag that the health script reacts to, so the respawn check is the sole
    // effect and the health stays at 100.
    GameObject& rock = test::box(w, "Rock", {500, 0, 0}, {1, 1, 1});
    w.step(2);
    Collision c;
    c.collider = rock.get_component<BoxCollider>();
    c.game_object = rock;
    Transform& t = player.car.root->transform();
    const Vec3 at = t.position();
    player.health->on_collision_enter(c);
    EXPECT_EQ(t.position(), at) << "upright: stays";
    // Rolled by 120 degrees the car counts as turned over: the same collision now lifts it by 12
    // and sets it back by 2.5.
    t.set_rotation(Quat::euler(0, 0, 120));
    player.health->on_collision_enter(c);
    EXPECT_NEAR(distance(t.position(), at + Vec3(0, 12, -2.5f)), 0, 1e-3);
    EXPECT_FLOAT_EQ(player.health->currentHealth, 100);
}

TEST_F(HealthScriptTest, WithinTheGracePeriodAnExplosiveOnlyTakesItsShare) {
    build(599);
    GameObject& bomb = tagged_trigger("Bomb", "Explosive");
    w.step(2);
    // One point taken twice leaves 597. The blast then takes its 300 once and leaves 297; taken
    // twice, it would have killed the car.
    player.health->Damage(1);  // 597, grace period on
    player.health->on_trigger_enter(*bomb.get_component<Collider>());
    EXPECT_FLOAT_EQ(player.health->currentHealth, 297);
    EXPECT_TRUE(player.health->enabled());
    EXPECT_FALSE(lvl.gm->ended);
}

TEST_F(HealthScriptTest, AnExplosiveColliderStopsTheRolledOverRespawnAndDamages) {
    build(1000);
    GameObject& barrel = test::box(w, "Barrel", {500, 0, 0}, {1, 1, 1});
    barrel.set_tag("Explosive");
    w.step(2);
    Collision c;
    c.collider = barrel.get_component<BoxCollider>();
    c.game_object = barrel;
    player.health->on_collision_enter(c);
    // The same blast through a solid collider instead of a trigger: no checkpoint is set and this
    // is the first hit, so 1000 loses the full 600.
    EXPECT_TRUE(static_cast<CarController&>(*player.car.controller).restestCar);
    EXPECT_FLOAT_EQ(player.health->currentHealth, 400);
}

TEST_F(HealthScriptTest, AHealthPickUpHealsOnlyAHurtVehicleAndComesBack) {
    build(100);
    GameObject& pickup = tagged_trigger("Health", "Health");
    auto& sound = pickup.add_component<AudioSource>();
    sound.clip = AudioClip::tone("ding", 880, 0.5f);
    GameObject& revival = w.create_object("Revival");
    revival.set_active(false);
    player.health->PartilcesRevival = revival;
    w.step(2);
    Collider& trigger = *pickup.get_component<Collider>();

    player.health->on_trigger_enter(trigger);  // at full health
    // Longer than the time a taken pick-up needs to disappear, so finding it still there proves
    // that it was not used.
    w.run_for(1.5);
    EXPECT_TRUE(pickup.active_self());
    EXPECT_FALSE(sound.is_playing());
    EXPECT_FALSE(revival.active_self());

    // 30 points taken twice leave 40. The grace period this starts does not stop the healing that
    // follows.
    player.health->Damage(30);  // 40, smoking
    ASSERT_TRUE(player.smoke->active_self());
    player.health->on_trigger_enter(trigger);
    EXPECT_FLOAT_EQ(player.health->currentHealth, 100);
    EXPECT_FLOAT_EQ(fuelbar->fill_amount(), 1);
    EXPECT_FALSE(player.smoke->active_self());
    EXPECT_TRUE(revival.active_self());
    EXPECT_TRUE(sound.is_playing());
    // The pick-up is hidden by 1.1 s after being taken, and back by 10.1 s.
    w.run_for(1.1);
    EXPECT_FALSE(pickup.active_self());
    w.run_for(9);
    EXPECT_TRUE(pickup.active_self());
}

// A second pick-up taken within 10 s of the first takes its place: the first stays hidden.
TEST_F(HealthScriptTest, ASecondPickUpWithinTenSecondsLeavesTheFirstHidden) {
    build(100);
    GameObject& first = tagged_trigger("Health", "Health");
    GameObject& second = tagged_trigger("Health", "Health");
    w.step(2);
    player.health->Damage(10);
    player.health->on_trigger_enter(*first.get_component<Collider>());
    w.run_for(3);
    EXPECT_FALSE(first.active_self());
    // The clock now stands at 8.1 s after the first pick-up, so its return is still pending when
    // the second is taken.
    w.run_for(5.1);  // past the grace period
    player.health->Damage(10);
    player.health->on_trigger_enter(*second.get_component<Collider>());  // 8 s after the first
    w.run_for(1.1);
    EXPECT_FALSE(second.active_self());
    // At 10.7 s the second one is back, just 2.6 s after it was taken, because the pending return
    // now acts on it.
    w.run_for(1.5);  // 10 s after the first: its show now falls on the second
    EXPECT_FALSE(first.active_self()) << "replaced: the first stays hidden";
    EXPECT_TRUE(second.active_self());
    // At 19.7 s the second pick-up's own ten seconds have passed too, and still nothing has
    // brought back the first.
    w.run_for(9);
    EXPECT_FALSE(first.active_self());
}

// A loose prop the car hits is removed 7 s later, not before.
TEST_F(HealthScriptTest, AHitPropIsRemovedSevenSecondsLater) {
    build(100);
    GameObject& prop = test::box(w, "Crate", {0, 0, 300}, {1, 1, 1});
    prop.set_tag("Props");
    w.step(2);
    Collision c;
    c.collider = prop.get_component<BoxCollider>();
    c.game_object = prop;
    c.contacts.push_back(ContactPoint{prop.transform().position(), {0, 0, 1}, 0, {}, {}});
    // The crate is removed from the world during the test, so it is watched through a Ref, which
    // empties instead of dangling.
    Ref<GameObject> kept = prop;
    player.health->on_collision_enter(c);
    w.run_for(6.9);
    EXPECT_TRUE(kept) << "still there at 6.9 s";
    w.run_for(0.2);
    EXPECT_FALSE(kept) << "gone at 7.1 s";
}

TEST_F(HealthScriptTest, ParticleTriggersAndObstacleExits) {
    build(100);
    GameObject& sparks = tagged_trigger("Sparks", "ParticlesTag");
    auto& effects = sparks.add_component<PArtscript>();
    // The effect component is disabled from the start, so the trigger has to light the flame
    // without relying on it being enabled.
    effects.set_enabled(false);
    GameObject& flame = w.create_object("Flame");
    flame.set_active(false);
    effects.fire_flame.emplace_back(flame);
    GameObject& gate = tagged_trigger("Gate", "Hardles");
    auto& mover = gate.add_component<MoveMe>();
    mover.set_enabled(false);
    w.step(2);
    player.health->on_trigger_enter(*sparks.get_component<Collider>());
    EXPECT_TRUE(flame.active_self());
    player.health->on_trigger_enter(*gate.get_component<Collider>());
    EXPECT_FALSE(mover.enabled()) << "only leaving the obstacle's trigger starts it";
    player.health->on_trigger_exit(*gate.get_component<Collider>());
    EXPECT_TRUE(mover.enabled());
}

TEST_F(HealthScriptTest, RespawnHalfHealthAndTheOtherHandlers) {
    build(100);
    w.step(2);
    player.health->currentHealth = 10;
    // 10 becomes 13, but 90 becomes 100 and not 93, so the gain is no fixed 3. Both results fit a
    // rise of 30 percent held at full health: 90 would give 117, cut to 100.
    player.health->UpdateHealth();
    EXPECT_FLOAT_EQ(player.health->currentHealth, 13);
    player.health->currentHealth = 90;
    player.health->UpdateHealth();
    EXPECT_FLOAT_EQ(player.health->currentHealth, 100);

    // Puts the car by hand into the state after a crash: rolled over, wreck showing and body
    // kinematic.
    player.car.root->transform().set_rotation(Quat::euler(0, 0, 170));
    player.wreck->set_active(true);
    player.intact->set_active(false);
    player.car.body->set_kinematic(true);
    const Vec3 at = player.car.root->transform().position();
    player.health->reSpawnPlayerCar();
    // Health was at 100 just before, so the respawn sets it to half of the starting value instead
    // of adding to what is left.
    EXPECT_FLOAT_EQ(player.health->currentHealth, 50);
    EXPECT_TRUE(player.intact->active_self());
    EXPECT_FALSE(player.wreck->active_self());
    EXPECT_FLOAT_EQ(player.car.root->transform().position().y, at.y + 3);
    // The body has to be released again, since a kinematic one would not respond to forces.
    EXPECT_FALSE(player.car.body->is_kinematic());

    GameObject& back = w.create_object("BackCam");
    back.set_active(false);
    player.health->BackCameraObject = back;
    // Called by name through the operation table instead of as a method, so the test also covers
    // the binding. Each call flips the camera object's active state.
    call_operation(*player.health, "OnBackCamera");
    EXPECT_TRUE(back.active_self());
    call_operation(*player.health, "OnBackCamera");
    EXPECT_FALSE(back.active_self());
}

}  // namespace
}  // namespace sr
