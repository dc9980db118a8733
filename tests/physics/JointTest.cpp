/*
 * Hangs a link from a frozen body by a joint and checks when the joint holds, lets go and comes
 * back. Rope builds the pair and keeps plain pointers into the world, so the world must outlive
 * it. Each test then changes one thing, such as the partner, its active state or the joint itself,
 * runs fixed steps and looks at the connection and at positions: a joint that holds keeps the
 * joined points together, and one that is gone shows as a falling link.
 */
#include <gtest/gtest.h>

#include "physics/PhysicsTestKit.h"
#include "platform/physics/CharacterJoint.h"

namespace sr {
namespace {

// A frozen anchor at y 10 and a link hanging below it, joined at the anchor's bottom.
struct Rope {
    // The anchor's bottom is at 10 - 0.1 and the link's top at 9.5 + 0.4, both 9.9, so the joint
    // starts without strain.
    explicit Rope(World& world) {
        anchor = &test::box(world, "anchor", {0, 10, 0}, {0.2f, 0.2f, 0.2f});
        test::body(*anchor).set_constraints(RigidbodyConstraints::FreezeAll);
        link = &test::box(world, "link", {0, 9.5f, 0}, {0.2f, 0.8f, 0.2f});
        link_body = &test::body(*link);
        joint = &link->add_component<CharacterJoint>();
        joint->anchor = {0, 0.4f, 0};  // the link's top end
        joint->connected_body = anchor->get_component<Rigidbody>();
    }
    // Measured to a fixed point in the world, which is right only while the anchor stays frozen at
    // y 10.
    float gap() const {
        return distance(link->transform().transform_point({0, 0.4f, 0}), {0, 9.9f, 0});
    }
    GameObject* anchor;
    GameObject* link;
    Rigidbody* link_body;
    CharacterJoint* joint;
};

TEST(CharacterJoint, HoldsALinkToItsBodyUntilTheJointIsRemoved) {
    World world;
    Rope rope(world);
    rope.link_body->set_velocity({3, 0, 0});  // a swing
    test::fixed_steps(world, 100);
    EXPECT_TRUE(rope.joint->is_connected());
    EXPECT_LT(rope.gap(), 0.05f) << "the link's top stays at the anchor";
    EXPECT_EQ(rope.anchor->transform().position(), (Vec3{0, 10, 0}));

    // rope.joint dangles from here on. One second of free fall is about 4.9 m, which takes the
    // link well below 6.
    world.destroy(*rope.joint);
    test::fixed_steps(world, 50);
    EXPECT_LT(rope.link->transform().position().y, 6) << "free, it falls";
}

TEST(CharacterJoint, ConnectingAfterTheLinkExistsAndToTheWorld) {
    World world;
    Rope rope(world);
    rope.joint->connected_body = nullptr;  // held by the world where it stands
    test::fixed_steps(world, 50);
    EXPECT_LT(rope.gap(), 0.05f);

    // The weight's top, 8.7 + 0.4, meets the link's bottom, 9.5 - 0.4, at 9.1.
    GameObject& weight = test::box(world, "weight", {0, 8.7f, 0}, {0.2f, 0.8f, 0.2f});
    test::body(weight);
    auto& second = weight.add_component<CharacterJoint>();
    second.anchor = {0, 0.4f, 0};
    test::fixed_steps(world, 5);
    second.connected_body = rope.link_body;  // set after the fact, like a rope builder does
    test::fixed_steps(world, 100);
    EXPECT_TRUE(second.is_connected());
    float gap = distance(weight.transform().transform_point({0, 0.4f, 0}),
                         rope.link->transform().transform_point({0, -0.4f, 0}));
    EXPECT_LT(gap, 0.25f) << "the weight hangs where it was joined, 5 steps of fall later";
    EXPECT_GT(weight.transform().position().y, 7.5f);
}

TEST(CharacterJoint, AJointToADeactivatedBodyLetsGoAndComesBack) {
    World world;
    Rope rope(world);
    test::fixed_steps(world, 10);
    rope.anchor->set_active(false);
    test::fixed_steps(world, 1);
    EXPECT_FALSE(rope.joint->is_connected());
    test::fixed_steps(world, 20);
    // 0.4 s of fall is about 0.8 m, from 9.5 to roughly 8.7.
    EXPECT_LT(rope.link->transform().position().y, 9.2f);
    rope.anchor->set_active(true);
    // Asked with no step in between: activating the anchor is enough to join the two again.
    EXPECT_TRUE(rope.joint->is_connected());
}

TEST(CharacterJoint, ACopiedLinkMakesAJointOfItsOwn) {
    World world;
    Rope rope(world);
    test::fixed_steps(world, 5);
    ASSERT_TRUE(rope.joint->is_connected());
    GameObject& copy = world.instantiate(*rope.link, Vec3{0, 9.5f, 0}, Quat::identity());
    auto* cj = copy.get_component<CharacterJoint>();
    ASSERT_NE(cj, nullptr);
    // The anchor isn't part of what was copied, so the copy must point at the same body and not at
    // a double.
    EXPECT_EQ(cj->connected_body.get(), rope.anchor->get_component<Rigidbody>());
    EXPECT_EQ(cj->anchor, (Vec3{0, 0.4f, 0}));
    // With a shared proxy, destroying the first joint below would take the copy's hold away too.
    EXPECT_NE(cj->proxy(), rope.joint->proxy());
    test::fixed_steps(world, 50);
    EXPECT_TRUE(cj->is_connected());
    EXPECT_TRUE(rope.joint->is_connected());
    world.destroy(*rope.joint);
    test::fixed_steps(world, 50);
    EXPECT_TRUE(cj->is_connected()) << "removing the original's joint leaves the copy's";
    EXPECT_GT(copy.transform().position().y, 8.5f);
}

}  // namespace
}  // namespace sr
