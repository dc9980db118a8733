/*
 * Connects a component to the world of its owning object, which does the enabling, disabling and
 * routine work. Most calls go through life_->owner, so they need an attached component.
 */
#include "platform/core/Component.h"

#include "platform/core/ContentFault.h"
#include "platform/core/GameObject.h"
#include "platform/core/RoutineScheduler.h"
#include "platform/core/World.h"

namespace sr {

Component::~Component() = default;

Transform& Component::transform() const {
    return life_->owner->transform();
}

World& Component::world() const {
    return life_->owner->world();
}

const std::string& Component::name() const {
    return life_->owner->name();
}

void Component::set_enabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    // Before attachment only the flag is stored.
    if (!life_->owner) return;
    if (enabled) {
        // A component not yet woken, or on an inactive or dormant object, just keeps the flag; one
        // being destroyed is not brought back.
        if (life_->awoken && !life_->live && life_->owner->active_in_hierarchy() &&
            !life_->owner->dormant_ && !life_->destroy_pending)
            life_->owner->world().enable_component(*this);
    } else if (life_->live) {
        life_->owner->world().disable_component(*this);
    }
}

RoutineHandle Component::start_routine(Routine routine) {
    return world().routines().start(*this, std::move(routine));
}

RoutineHandle Component::start_routine(std::string_view name, const Arg& arg) {
    const Operation* op = type().find(name);
    // An operation that exists but is not a routine is refused before it is called.
    if (!op || !op->is_routine)
        throw ContentFault(type_name() + " has no routine " + std::string(name));
    op->call(*this, arg);
    // The call returns no handle here, so it is read back at once, before another start can
    // replace it.
    return world().routines().last_started();
}

void Component::stop_all_routines() {
    world().routines().stop_all(*this);
}

void Component::invoke(std::string_view operation, float seconds, const Arg& arg) {
    world().routines().invoke(*this, std::string(operation), seconds, arg);
}

void Component::cancel_invoke(std::string_view operation) {
    world().routines().cancel_invoke(*this, operation);
}

}  // namespace sr
