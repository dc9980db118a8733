#pragma once
// A ball-and-socket joint with swing and twist limits between this object's Rigidbody and
// `connected_body` (the world when null), as used for rope links. The anchor is where the
// two are held together; the connected side's anchor is taken from the pose at the moment
// the joint is made. Setting `connected_body` re-makes the joint at the next step;
// disabling or destroying the component removes it.

#include "platform/core/Component.h"
#include "platform/core/Fresh.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"

namespace sr {

class Rigidbody;
struct JointProxy;

class CharacterJoint : public Component {
  public:
    CharacterJoint() = default;
    ~CharacterJoint() override;

    Ref<Rigidbody> connected_body;
    Vec3 anchor;                    // local to this object
    Vec3 axis = Vec3::right();      // twist axis, local
    Vec3 swing_axis = Vec3::up();   // local
    float twist_limit = 20;         // degrees either way
    float swing_limit = 40;         // degrees about the swing axis
    float swing_limit_2 = 40;       // degrees about the third axis
    bool enable_collision = false;  // between the two joined bodies

    // Whether the joint is in the world (both bodies there).
    bool is_connected() const;

    void on_enable() override;
    void on_disable() override;

    JointProxy* proxy() const { return run_->proxy; }

  private:
    friend class BulletWorld;
    // A copy is not joined until it is enabled.
    struct Run {
        JointProxy* proxy = nullptr;
    };
    Fresh<Run> run_;
};

}  // namespace sr
