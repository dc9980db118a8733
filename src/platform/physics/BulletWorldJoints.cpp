// Joints: character joints as cone-twist constraints.

#include "platform/physics/BulletWorld.h"

#include "platform/physics/BulletWorldDetail.h"

namespace sr {

using namespace bw;

// --- joints -----------------------------------------------------------------------------

void BulletWorld::sync_joints() {
    for (auto& jp : joints_) {
        const CharacterJoint& j = *jp->joint;
        Rigidbody* own = j.get_component<Rigidbody>();
        BodyProxy* a = own ? own->run_->proxy : nullptr;
        Rigidbody* want = j.connected_body.get();
        BodyProxy* b = want ? want->run_->proxy : nullptr;
        // A null `b` means either the fixed world or a wanted body with no proxy yet; `wanted_b`
        // tells them apart, so a change from one to the other still drops the old constraint.
        if (!jp->dirty && jp->a == a && jp->b == b && jp->wanted_b == want) continue;
        drop_constraint(*jp);
        jp->a = a;
        jp->b = b;
        jp->wanted_b = want;
        jp->dirty = false;
        // What was looked for is already recorded, so a joint that cannot be built is not retried
        // until it is marked dirty or one of its bodies changes.
        if (!a || !a->body() || a == b || (want && (!b || !b->body()))) continue;
        make_constraint(*jp);
    }
}

void BulletWorld::drop_constraint(JointProxy& jp) {
    if (!jp.constraint) return;
    // Bullet keeps a raw pointer, so the constraint leaves the world before it is freed.
    dynamics_->removeConstraint(jp.constraint.get());
    jp.constraint.reset();
}

void BulletWorld::make_constraint(JointProxy& jp) {
    const CharacterJoint& j = *jp.joint;
    const Transform& t = j.transform();
    Vec3 x = (t.rotation() * j.axis).normalized();
    if (x.sqr_length() == 0) x = t.right();
    Vec3 z = x.cross(t.rotation() * j.swing_axis).normalized();
    // With both axes straight up the cross product is zero; x.y is 1, not below 0.9, so forward
    // stands in for up.
    if (z.sqr_length() == 0)
        z = x.cross(std::fabs(x.y) < 0.9f ? Vec3::up() : Vec3::forward()).normalized();
    Vec3 y = z.cross(x);
    // Bullet takes rows, so the axes end up as columns, with the twist about x.
    btMatrix3x3 basis(x.x, y.x, z.x, x.y, y.y, z.y, x.z, y.z, z.z);
    btTransform anchor(basis, to_bt(t.transform_point(j.anchor)));

    btRigidBody* a = jp.a->body();
    btRigidBody* b = jp.b ? jp.b->body() : &btTypedConstraint::getFixedBody();
    // Both frames come from one anchor, making the pose at build time the joint's zero angle.
    btTransform frame_a = a->getWorldTransform().inverse() * anchor;
    btTransform frame_b = b->getWorldTransform().inverse() * anchor;
    auto c = std::make_unique<btConeTwistConstraint>(*a, *b, frame_a, frame_b);
    c->setLimit(std::max(0.0f, j.swing_limit) * kDeg2Rad,
                std::max(0.0f, j.swing_limit_2) * kDeg2Rad,
                std::max(0.0f, j.twist_limit) * kDeg2Rad);
    dynamics_->addConstraint(c.get(), !j.enable_collision);
    a->activate(true);
    note_awake(*jp.a);
    if (jp.b) {
        b->activate(true);
        note_awake(*jp.b);
    }
    jp.constraint = std::move(c);
}

}  // namespace sr
