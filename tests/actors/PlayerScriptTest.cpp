/*
 * Checks how a vehicle reacts to its wheels touching the ground: hard-landing feedback, contact
 * flags and heading assist. One rig drops a car onto a track piece, so that the front-left wheel
 * reports real suspension forces to the player script. The other hangs a car in the air and passes
 * in a made-up contact, which gives exact numbers for camera shake, impulse and sound. Both
 * connect the car to a miniature level whose four cameras carry the noise gains that are read
 * back. A landing starts a shake, and after it a 1.2 s block during which further landings are
 * ignored, so the tests advance time in measured amounts.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "LevelKit.h"
#include "actors/PlayerScript.h"
#include "actors/PlayerWheel.h"
#include "content/SceneKit.h"
#include "physics/PhysicsTestKit.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/render/ParticleEmitter.h"
#include "track/TrackSegment.h"

namespace sr {
namespace {

using test::VehicleParts;

// The camera must have a noise stage; the level kit adds one to each of its four cameras.
float gain_f(const Ref<VirtualCamera>& cam) {
    return cam->require_noise().frequency_gain;
}
float gain_a(const Ref<VirtualCamera>& cam) {
    return cam->require_noise().amplitude_gain;
}

// A player vehicle with the landing feedback: the front-left wheel reports hard landings.
struct LandingRig {
    VehicleParts car;
    PlayerScript* player = nullptr;
    test::Level lvl;
    GameObject* mud = nullptr;
    GameObject* piece = nullptr;
    // Filled by run() only, so steps taken directly on the world are missing from it.
    std::vector<float> fl_forces;  // the front-left suspension force of every physics step

    LandingRig(World& w, int threshold, Vec3 drop_at, float yaw = 0) {
        // The whole rig is built in one scope, so the wheels, player script and level are
        // connected before anything wakes.
        World::BuildScope scope(w);
        GameObject& holder = w.create_object("Track");
        PieceShape shape;
        shape.length = 60;
        shape.width = 12;
        // No checkpoint, fuel or coins, so the piece offers the car nothing but road.
        shape.checkpoint = shape.fuel = false;
        shape.coins = 0;
        piece = &make_track_piece(w, holder.transform(), "Piece", shape);
        piece->transform().set_position({0, 0, -20});
        car = test::vehicle<VehicleController, PlayerWheel>(w, drop_at);
        car.root->transform().set_rotation(Quat::euler(0, yaw, 0));
        lvl = test::level(w, *car.root);
        player = &car.root->add_component<PlayerScript>();
        player->gm = lvl.gm;
        // The template waits switched off; its clones come alive.
        mud = &w.create_object("Mud", &car.root->transform());
        mud->add_component<ParticleEmitter>().burst = 30;
        mud->set_active(false);
        player->hardLandingMudParticle = *mud;
        auto& sound = car.root->add_component<AudioSource>();
        sound.clip = AudioClip::tone("thump", 110, 0.3f);
        player->jumP_sound = sound;
        const WheelPosition places[4] = {WheelPosition::FL, WheelPosition::FR, WheelPosition::RL,
                                         WheelPosition::RR};
        for (int i = 0; i < 4; ++i) {
            // The cast holds because the vehicle was built with PlayerWheel as its wheel type. The
            // wheel order must match the places array: FL, FR, RL, RR.
            auto* wheel = static_cast<PlayerWheel*>(car.wheels[i]);
            wheel->wheelPosition = places[i];
            wheel->playerScript = player;
            // Only wheel 0 reports, so one landing is judged by one wheel's force even when all
            // four touch down.
            wheel->sendHardLandingMessage = i == 0;
            wheel->hardLandingThreshold = threshold;
        }
    }
    PlayerWheel& fl() const { return *static_cast<PlayerWheel*>(car.wheels[0]); }
    // Counts spawned effects by the name a clone gets; the inactive template is called "Mud" and
    // does not match.
    int mud_clones(World& w) const {
        int n = 0;
        w.visit_objects(false, [&](GameObject& g) {
            n += g.name() == "Mud(Clone)";
            return true;
        });
        return n;
    }
    void run(World& w, int steps) {
        for (int i = 0; i < steps; ++i) {
            // The force is read after each 0.02 s frame, so the peak taken from this list is the
            // value the wheel showed at the end of a step.
            w.frame(0.02);
            fl_forces.push_back(fl().ground_hit().force);
        }
    }
};

// Drops the car 3 m onto the track piece and lets it settle.
constexpr Vec3 kDrop{0, 4, 5};

TEST(PlayerScriptTest, AHardLandingIsAForceStrictlyAboveTheThreshold) {
    // First find the landing's peak force on the front-left wheel, then set the threshold
    // just below and just above it: the same drop lands the same way every time.
    float peak = 0;
    {
        World w;
        // The threshold 1 << 30 is out of reach, so this run only measures and triggers nothing.
        LandingRig rig(w, 1 << 30, kDrop);
        rig.run(w, 150);
        for (float f : rig.fl_forces) peak = std::max(peak, f);
        EXPECT_FALSE(rig.player->hardLandingTriggered);
    }
    ASSERT_GT(peak, 10000) << "a 3 m drop lands hard";
    // Thresholds are whole numbers. With a peak of 12000.4 they would be 12001, which is not
    // exceeded, and 12000, which is. With a peak of exactly 12000 they would be 12000 and 11999,
    // so an equal force must not count.
    struct Case {
        int threshold;
        bool hard;
    } cases[] = {{static_cast<int>(std::ceil(peak)), false},
                 {static_cast<int>(std::ceil(peak)) - 1, true}};
    for (const Case& c : cases) {
        World w;
        LandingRig rig(w, c.threshold, kDrop);
        int landed_at = -1;
        // Stops on the frame of the landing, so the contact read below is still close to the one
        // that placed the mud.
        for (int i = 0; i < 150 && landed_at < 0; ++i) {
            rig.run(w, 1);
            if (rig.player->hardLandingTriggered) landed_at = i;
        }
        EXPECT_EQ(landed_at >= 0, c.hard) << "threshold " << c.threshold << ", peak " << peak;
        EXPECT_EQ(rig.mud_clones(w), c.hard ? 1 : 0);
        EXPECT_EQ(rig.player->jumP_sound->is_playing(), c.hard);
        // A soft landing has no clone and no shake, so the remaining checks do not apply.
        if (!c.hard) continue;
        // The mud lands at the wheel's contact, 1.5 ahead, lying flat, and bursts.
        GameObject* mud = w.find("Mud(Clone)");
        ASSERT_NE(mud, nullptr);
        const Vec3 contact = rig.fl().ground_hit().point;
        EXPECT_NEAR(mud->transform().position().z, contact.z + 1.5f, 0.2f);
        EXPECT_NEAR(mud->transform().position().y, contact.y, 0.2f);
        EXPECT_GT(mud->get_component<ParticleEmitter>()->live_count(), 0);
        // A fall of about 7.7 m/s shakes the cameras above their rest gains.
        EXPECT_GT(gain_a(rig.lvl.gm->CarVirtualCamera), 1.0f);
        EXPECT_EQ(gain_a(rig.lvl.gm->cameraHight), gain_a(rig.lvl.gm->CarVirtualCamera));
        rig.run(w, 20);  // 0.4 s: the shake (at most 0.3 s) is over, the block is not
        EXPECT_EQ(gain_a(rig.lvl.gm->CarVirtualCamera), 1.0f);
        EXPECT_EQ(gain_f(rig.lvl.gm->sideposeCamera), 1.0f);
        EXPECT_TRUE(rig.player->hardLandingTriggered);
        // 20 + 60 frames make 1.6 s, beyond the longest case of 0.3 s shake plus 1.2 s block.
        rig.run(w, 60);  // past 1.2 s after the shake
        EXPECT_FALSE(rig.player->hardLandingTriggered);
    }
}

TEST(PlayerScriptTest, WheelFlagsComeFromTheDriveableTrackOnly) {
    World w;
    LandingRig rig(w, 1 << 30, {0, 1.2f, 5});
    // A second car beside the track, on plain ground (not "DriveableArea").
    GameObject& plain = test::box(w, "Field", {40, -0.5f, 0}, {20, 1, 20});
    // The test depends on this ground not being on the driveable layer, so that is confirmed
    // before the flags are judged.
    ASSERT_EQ(plain.layer(), Layers::kDefault);
    VehicleParts off;
    PlayerScript* off_player = nullptr;
    {
        World::BuildScope scope(w);
        off = test::vehicle<VehicleController, PlayerWheel>(w, {40, 1.2f, 0}, "offroad");
        off_player = &off.root->add_component<PlayerScript>();
        // Each wheel must know its script in order to report. Wheel 0 keeps its default position
        // and the other three are set below.
        for (int i = 0; i < 4; ++i)
            static_cast<PlayerWheel*>(off.wheels[i])->playerScript = off_player;
        static_cast<PlayerWheel*>(off.wheels[1])->wheelPosition = WheelPosition::FR;
        static_cast<PlayerWheel*>(off.wheels[2])->wheelPosition = WheelPosition::RL;
        static_cast<PlayerWheel*>(off.wheels[3])->wheelPosition = WheelPosition::RR;
    }
    rig.run(w, 100);
    EXPECT_TRUE(rig.player->FLWheelHitting && rig.player->FRWheelHitting &&
                rig.player->RLWheelHitting && rig.player->RRWheelHitting);
    EXPECT_TRUE(rig.player->allWheelsHitting);
    // Guards against a hollow pass: the flags must be false because of the ground's layer, not
    // because the car is still in the air.
    ASSERT_TRUE(off.wheels[0]->is_grounded());
    EXPECT_FALSE(off_player->FLWheelHitting || off_player->FRWheelHitting ||
                 off_player->RLWheelHitting || off_player->RRWheelHitting);
    EXPECT_FALSE(off_player->allWheelsHitting);

    // Lift the car: every flag clears.
    rig.car.body->set_use_gravity(false);
    rig.car.root->transform().set_position({0, 20, 5});
    rig.run(w, 2);
    EXPECT_FALSE(rig.player->FLWheelHitting || rig.player->RRWheelHitting);
    EXPECT_FALSE(rig.player->allWheelsHitting);
}

TEST(PlayerScriptTest, HeadingEasesTowardYawZeroOnlyWithAllFourWheelsOnTheTrack) {
    World w;
    // Starts lower than the flag test does, so contact comes early and nearly all of the 50 steps
    // count. The yaw of 30 degrees is what the assist has to reduce.
    LandingRig rig(w, 1 << 30, {0, 0.95f, 5}, 30);
    GameObject& field = test::box(w, "Field", {40, -0.5f, 0}, {20, 1, 20});
    (void)field;
    VehicleParts off;
    {
        World::BuildScope scope(w);
        off = test::vehicle<VehicleController, PlayerWheel>(w, {40, 0.95f, 0}, "offroad");
        off.root->transform().set_rotation(Quat::euler(0, 30, 0));
        auto& p = off.root->add_component<PlayerScript>();
        for (int i = 0; i < 4; ++i) static_cast<PlayerWheel*>(off.wheels[i])->playerScript = p;
    }
    // Each step on the track keeps 98 % of the yaw, so the result depends on the number of steps
    // in contact.
    rig.run(w, 50);  // one second of contact
    const float yaw = rig.car.root->transform().euler_angles().y;
    // 30 × 0.98^50 ≈ 10.9 degrees left, give or take the first steps before contact.
    EXPECT_NEAR(yaw, 30 * std::pow(0.98f, 50), 1.5f);
    EXPECT_NEAR(off.root->transform().euler_angles().y, 30, 0.5f) << "off the track: no assist";

    // A dead player gets no assist. With it, 25 more steps would shrink the yaw to about 60 %,
    // from 10.9 to roughly 6.6 degrees, well outside the tolerance.
    rig.player->isDead = true;
    const float held = rig.car.root->transform().euler_angles().y;
    rig.run(w, 25);
    EXPECT_NEAR(rig.car.root->transform().euler_angles().y, held, 0.5f);
}

// A vehicle in the air, falling at 9 m/s, with the identity curve.
struct FallingCar {
    // Declared first so that it is destroyed after the members that point into it.
    World w;
    VehicleParts car;
    PlayerScript* player = nullptr;
    test::Level lvl;
    FallingCar() {
        World::BuildScope scope(w);
        car = test::vehicle(w, {0, 100, 0});
        // With gravity off, the vertical speed is exactly what fall() sets until an impulse
        // changes it.
        car.body->set_use_gravity(false);
        lvl = test::level(w, *car.root);
        player = &car.root->add_component<PlayerScript>();  // finds the level manager
        auto& sound = car.root->add_component<AudioSource>();
        sound.clip = AudioClip::tone("thump", 110, 0.3f);
        player->jumP_sound = sound;
    }
    // Needed before each landing, because the bump from the previous one has altered the velocity.
    void fall() { car.body->set_velocity({0, -9, 0}); }
    // Handed straight to TriggerHardLanding, so no wheel and no threshold takes part.
    WheelHit contact() const {
        WheelHit h;
        h.point = car.root->transform().position();  // at the centre of mass: no spin
        h.point.y -= 0.3f;
        h.force = 20000;
        return h;
    }
};

TEST(PlayerScriptTest, TheIdentityCurveAtNineMetresPerSecond) {
    FallingCar f;
    // The manager is not assigned in this rig; the script finds it itself, which the next check
    // confirms before its cameras are used.
    f.w.step();
    EXPECT_EQ(f.player->gm.get(), f.lvl.gm);
    f.fall();
    f.player->TriggerHardLanding(f.contact());
    EXPECT_FLOAT_EQ(f.player->targetNoiseFrequency, 1.15f);
    EXPECT_FLOAT_EQ(f.player->targetNoiseAmplitude, 2.0f);
    for (const Ref<VirtualCamera>* cam : {&f.lvl.gm->CarVirtualCamera, &f.lvl.gm->sideposeCamera,
                                          &f.lvl.gm->cameradepth, &f.lvl.gm->cameraHight}) {
        EXPECT_FLOAT_EQ(gain_f(*cam), 1.15f);
        EXPECT_FLOAT_EQ(gain_a(*cam), 2.0f);
    }
    // The impulse shows in the velocity only after a physics step: −9 + 6.25 = −2.75.
    test::fixed_steps(f.w, 1);
    // An impulse of 5000 N·s on 800 kg: +6.25 m/s.
    EXPECT_NEAR(f.car.body->velocity().y, -9 + 5000.0f / 800, 0.01f);
    EXPECT_TRUE(f.player->jumP_sound->is_playing());
    // The shake lasts 0.2 s.
    f.w.run_for(0.17);
    EXPECT_FLOAT_EQ(gain_a(f.lvl.gm->CarVirtualCamera), 2.0f);
    f.w.run_for(0.06);
    // Sampled on both sides of the 0.2 s: full strength after 0.17 s plus one step, rest gain
    // after another 0.06 s.
    EXPECT_FLOAT_EQ(gain_a(f.lvl.gm->CarVirtualCamera), 1.0f);
    EXPECT_FLOAT_EQ(gain_f(f.lvl.gm->cameraHight), 1.0f);
}

TEST(PlayerScriptTest, ASecondLandingWithinTheBlockDoesNothing) {
    FallingCar f;
    f.w.step();
    f.fall();
    f.player->TriggerHardLanding(f.contact());
    f.w.run_for(0.5);  // shake over, block running
    // Silenced by hand, so a playing sound afterwards could only come from the second landing.
    f.player->jumP_sound->stop();
    f.fall();
    f.player->TriggerHardLanding(f.contact());
    test::fixed_steps(f.w, 1);
    EXPECT_NEAR(f.car.body->velocity().y, -9, 0.01f) << "no second bump";
    EXPECT_FALSE(f.player->jumP_sound->is_playing());
    EXPECT_FLOAT_EQ(gain_a(f.lvl.gm->CarVirtualCamera), 1.0f);

    // 0.5 + 1.0 s plus the step in between is past the 1.4 s at which the block ends.
    f.w.run_for(1.0);  // 0.2 + 1.2 s after the first landing have passed
    ASSERT_FALSE(f.player->hardLandingTriggered);
    f.fall();
    f.player->TriggerHardLanding(f.contact());
    test::fixed_steps(f.w, 1);
    EXPECT_NEAR(f.car.body->velocity().y, -9 + 6.25f, 0.01f) << "after the block it lands again";
}

TEST(PlayerScriptTest, MappingOperations) {
    // Needs no world or vehicle: the mappings use only their arguments and the curve.
    PlayerScript p;  // identity curve
    struct Case {
        float val, expected;
    };
    // Clamped below but not above: 3 is under the range and gives 1, 6.5 is halfway and gives 1.5,
    // and 14 lies two range lengths above 4 and gives 1 + 2 = 3.
    for (Case c : {Case{3, 1}, Case{4, 1}, Case{6.5f, 1.5f}, Case{14, 3}})
        EXPECT_FLOAT_EQ(p.CalculateValueByPercentage(c.val, 4, 9, 1, 2), c.expected) << c.val;
    // The curve mapping is not clamped before the curve; the curve holds its end values.
    EXPECT_FLOAT_EQ(p.CalculateValueByPercentageWithCurve(14, 4, 9, 1, 2), 2);
    // 9 is halfway from 6 to 12, so 0.1 + 0.5 × 0.2 = 0.2.
    EXPECT_FLOAT_EQ(p.CalculateValueByPercentageWithCurve(9, 6, 12, 0.1f, 0.3f), 0.2f);
    // This curve reaches as far as 2, so the fraction (14 − 4) / 5 = 2 is no longer held at 1 and
    // the result is 1 + 2 = 3.
    p.percentageCurve = AnimationCurve::linear(0, 0, 2, 2);
    EXPECT_FLOAT_EQ(p.CalculateValueByPercentageWithCurve(14, 4, 9, 1, 2), 3);
}

}  // namespace
}  // namespace sr
