#include "platform/core/World.h"

#include <algorithm>
#include <stdexcept>

#include "platform/core/CloneContext.h"
#include "platform/core/ContentFault.h"
#include "platform/core/Log.h"
#include "platform/core/RoutineScheduler.h"

namespace sr {

namespace {
World* g_current = nullptr;

enum TickList { kTickUpdate = 0, kTickFixed = 1, kTickLate = 2 };
constexpr std::uint8_t kTickBits[3] = {kHookUpdate, kHookFixedUpdate, kHookLateUpdate};
constexpr double kClockSlack = 1e-9;
}  // namespace

World::World(WorldConfig config)
    : config_(config),
      previous_current_(g_current),
      active_scene_(std::make_unique<Scene>("Untitled", -1)),
      kept_scene_(std::make_unique<Scene>("DontDestroyOnLoad", -1)),
      routines_(std::make_unique<RoutineScheduler>(*this)) {
    g_current = this;
}

World::~World() {
    // Objects first (their on_destroy may still use services), then routines, then services
    // in reverse order of creation.
    for (Scene* s : {active_scene_.get(), kept_scene_.get()}) {
        std::vector<Ref<GameObject>> roots(s->roots_.begin(), s->roots_.end());
        for (auto& r : roots)
            if (GameObject* g = r.get()) teardown(*g);
    }
    objects_.clear();
    routines_.reset();
    systems_.clear();
    services_.clear();
    while (!service_order_.empty()) service_order_.pop_back();
    g_current = previous_current_;
}

World& World::current() {
    if (!g_current) throw std::logic_error("no World exists");
    return *g_current;
}

World* World::current_or_null() {
    return g_current;
}

void World::register_service(std::type_index key, std::unique_ptr<Service> s, System* sys) {
    if (services_.count(key)) throw std::logic_error("service registered twice");
    s->world_ = this;
    services_[key] = s.get();
    service_order_.push_back(std::move(s));
    if (sys) {
        systems_.push_back(sys);
        std::stable_sort(systems_.begin(), systems_.end(),
                         [](System* a, System* b) { return a->order() < b->order(); });
    }
}

// --- objects ----------------------------------------------------------------------------

GameObject& World::create_object(std::string name, Transform* parent) {
    auto owned = std::make_unique<GameObject>(*this, std::move(name));
    GameObject& g = *owned;
    g.arena_index_ = objects_.size();
    objects_.push_back(std::move(owned));
    if (parent) {
        g.scene_ = parent->game_object().scene_;
        g.transform_.parent_ = parent;
        parent->children_.push_back(&g.transform_);
        g.transform_.mark_dirty();
    } else {
        g.scene_ = active_scene_.get();
        g.scene_->roots_.push_back(&g);
    }
    g.active_in_hierarchy_ = !parent || parent->game_object().active_in_hierarchy_;
    if (build_depth_ > 0) {
        g.dormant_ = true;
        dormant_.emplace_back(g);
    }
    return g;
}

World::BuildScope::BuildScope(World& w) : world_(w) {
    ++world_.build_depth_;
}

World::BuildScope::~BuildScope() {
    if (--world_.build_depth_ > 0) return;
    std::vector<Ref<GameObject>> woken;
    woken.swap(world_.dormant_);
    for (auto& r : woken)
        if (GameObject* g = r.get()) g->dormant_ = false;
    // Creation order puts parents before their children, so each subtree wakes from its top.
    for (auto& r : woken) {
        GameObject* g = r.get();
        if (!g || !g->active_in_hierarchy_ || g->torn_down_) continue;
        std::vector<GameObject*> stack{g};
        while (!stack.empty()) {
            GameObject* o = stack.back();
            stack.pop_back();
            if (!o->active_in_hierarchy_ || o->torn_down_) continue;
            for (std::size_t i = 0; i < o->components_.size(); ++i) {
                if (!o->active_in_hierarchy_) break;
                Component* c = o->components_[i].get();
                if (c->destroy_pending_) continue;
                if (!c->awoken_)
                    world_.wake_component(*c);
                else if (c->enabled_ && !c->live_)
                    world_.enable_component(*c);
            }
            auto& ch = o->transform_.children_;
            for (auto it = ch.rbegin(); it != ch.rend(); ++it)
                stack.push_back(&(*it)->game_object());
        }
    }
}

GameObject& World::clone_tree(const GameObject& original, Transform* parent) {
    BuildScope scope(*this);
    CloneContext ctx;
    std::vector<std::pair<const GameObject*, GameObject*>> pairs;

    // Pass 1: the objects, so that every reference target of the copy exists.
    auto copy_object = [&](auto& self, const GameObject& src, Transform* under) -> GameObject& {
        GameObject& g = create_object(src.name_, under);
        g.tag_ = src.tag_;
        g.layer_ = src.layer_;
        g.active_self_ = src.active_self_;
        g.active_in_hierarchy_ =
            src.active_self_ && (!under || under->game_object().active_in_hierarchy_);
        g.transform_.local_position_ = src.transform_.local_position_;
        g.transform_.local_rotation_ = src.transform_.local_rotation_;
        g.transform_.local_scale_ = src.transform_.local_scale_;
        g.transform_.mark_dirty();
        ctx.map(src.handle(), g.handle());
        ctx.map(src.transform_.handle(), g.transform_.handle());
        pairs.emplace_back(&src, &g);
        for (Transform* c : src.transform_.children_) self(self, c->game_object(), &g.transform_);
        return g;
    };
    GameObject& root = copy_object(copy_object, original, parent);

    // Pass 2: the components, noting every reference they copy.
    for (auto& [src, dst] : pairs) {
        for (auto& c : src->components_) {
            if (c->destroy_pending_) continue;
            std::unique_ptr<Component> copy;
            {
                CloneContext::Capture capture(ctx);
                copy = c->type_->clone(*c);
            }
            if (!copy)
                throw ContentFault(c->type_name() + " on " + src->name_ + " cannot be copied");
            ctx.map(c->handle(), copy->handle());
            dst->attach(std::move(copy), *c->type_);
        }
    }
    // Pass 3: references into the original now point into the copy.
    ctx.apply();
    root.name_ += "(Clone)";
    return root;
}

GameObject& World::instantiate(const GameObject& original, Transform* parent) {
    return clone_tree(original, parent);
}

GameObject& World::instantiate(const GameObject& original, Vec3 position, Quat rotation,
                               Transform* parent) {
    BuildScope scope(*this);  // wake after the pose is set
    GameObject& g = clone_tree(original, parent);
    g.transform_.set_position_and_rotation(position, rotation);
    return g;
}

void World::destroy(GameObject& object, float delay) {
    if (delay > 0) {
        delayed_destroys_.push_back({time_.time + delay, ++delayed_seq_, Ref<GameObject>(object)});
        std::push_heap(delayed_destroys_.begin(), delayed_destroys_.end(), DelayedLater{});
        return;
    }
    if (object.destroy_pending_) return;
    object.destroy_pending_ = true;
    destroy_queue_.emplace_back(object);
}

void World::destroy(Component& component) {
    if (component.destroy_pending_) return;
    component.destroy_pending_ = true;
    component_destroy_queue_.emplace_back(component);
}

// --- lifecycle --------------------------------------------------------------------------

void World::wake_component(Component& c) {
    if (c.awoken_) return;
    c.awoken_ = true;
    guarded(&c, "awake", [&] { c.awake(); });
    if (c.enabled_ && !c.live_ && !c.destroy_pending_ && c.owner_->active_in_hierarchy_ &&
        !c.owner_->torn_down_)
        enable_component(c);
}

void World::enable_component(Component& c) {
    c.live_ = true;
    guarded(&c, "on_enable", [&] { c.on_enable(); });
    if (!c.live_) return;  // on_enable switched it off again
    if (!c.started_) {
        if (!c.start_queued_) {
            c.start_queued_ = true;
            start_queue_.emplace_back(c);
        }
    } else {
        register_ticks(c);
    }
}

void World::disable_component(Component& c) {
    c.live_ = false;
    unregister_ticks(c);
    guarded(&c, "on_disable", [&] { c.on_disable(); });
}

void World::register_ticks(Component& c) {
    for (int i = 0; i < 3; ++i) {
        if (!(c.type_->hooks & kTickBits[i]) || c.tick_index_[i] >= 0) continue;
        c.tick_index_[i] = static_cast<std::int32_t>(ticks_[i].size());
        ticks_[i].push_back(&c);
    }
}

void World::unregister_ticks(Component& c) {
    for (int i = 0; i < 3; ++i) {
        if (c.tick_index_[i] < 0) continue;
        ticks_[i][static_cast<std::size_t>(c.tick_index_[i])] = nullptr;
        c.tick_index_[i] = -1;
        ticks_need_compaction_ = true;
    }
}

void World::flush_starts() {
    while (!start_queue_.empty()) {
        std::vector<Ref<Component>> queue;
        queue.swap(start_queue_);
        for (auto& r : queue) {
            Component* c = r.get();
            if (!c) continue;
            c->start_queued_ = false;
            if (!c->live_ || c->started_) continue;
            c->started_ = true;
            guarded(c, "start", [&] { c->start(); });
            if (c->live_) register_ticks(*c);
        }
    }
}

void World::update_active_state(GameObject& g) {
    Transform* p = g.transform_.parent_;
    bool now = g.active_self_ && (!p || p->game_object().active_in_hierarchy_);
    if (now == g.active_in_hierarchy_) return;
    if (now)
        activate(g);
    else
        deactivate(g);
}

void World::activate(GameObject& g) {
    g.active_in_hierarchy_ = true;
    if (!g.dormant_ && !g.torn_down_) {
        for (std::size_t i = 0; i < g.components_.size(); ++i) {
            if (!g.active_in_hierarchy_) return;  // a component switched its object off
            Component* c = g.components_[i].get();
            if (c->destroy_pending_) continue;
            if (!c->awoken_)
                wake_component(*c);
            else if (c->enabled_ && !c->live_)
                enable_component(*c);
        }
    }
    for (std::size_t i = 0; i < g.transform_.children_.size(); ++i) {
        if (!g.active_in_hierarchy_) return;
        update_active_state(g.transform_.children_[i]->game_object());
    }
}

void World::deactivate(GameObject& g) {
    g.active_in_hierarchy_ = false;
    auto& ch = g.transform_.children_;
    for (std::size_t i = ch.size(); i-- > 0;) {
        if (i >= ch.size()) continue;
        GameObject& child = ch[i]->game_object();
        if (child.active_in_hierarchy_) deactivate(child);
    }
    if (g.dormant_) return;
    for (std::size_t i = g.components_.size(); i-- > 0;) {
        if (i >= g.components_.size()) continue;
        Component* c = g.components_[i].get();
        if (c->live_) disable_component(*c);
    }
    // Routines end with their object's activity, also those of disabled components.
    for (auto& c : g.components_) routines_->stop_all(*c);
}

void World::set_object_scene(GameObject& g, Scene* scene) {
    if (!g.transform_.parent_ && g.scene_ != scene) {
        auto& r = g.scene_->roots_;
        r.erase(std::remove(r.begin(), r.end(), &g), r.end());
        scene->roots_.push_back(&g);
    }
    assign_scene(g, scene);
}

void World::assign_scene(GameObject& g, Scene* scene) {
    std::vector<GameObject*> stack{&g};
    while (!stack.empty()) {
        GameObject* o = stack.back();
        stack.pop_back();
        o->scene_ = scene;
        for (Transform* c : o->transform_.children_) stack.push_back(&c->game_object());
    }
}

void World::on_parent_changed(GameObject& g, Transform* old_parent) {
    Transform* p = g.transform_.parent_;
    Scene* scene = p ? p->game_object().scene_ : g.scene_;
    if (!old_parent) {
        auto& r = g.scene_->roots_;
        r.erase(std::remove(r.begin(), r.end(), &g), r.end());
    }
    if (!p) scene->roots_.push_back(&g);
    if (scene != g.scene_) assign_scene(g, scene);
    update_active_state(g);
}

// --- destruction ------------------------------------------------------------------------

void World::teardown(GameObject& g) {
    if (g.torn_down_) return;
    g.destroy_pending_ = true;
    auto& ch = g.transform_.children_;
    for (std::size_t i = ch.size(); i-- > 0;)
        if (i < ch.size()) teardown(ch[i]->game_object());
    g.torn_down_ = true;
    bool was_active = g.active_in_hierarchy_;
    g.active_in_hierarchy_ = false;
    for (auto& c : g.components_) routines_->stop_all(*c);
    if (was_active || !g.dormant_) {
        for (auto& c : g.components_)
            if (c->live_) disable_component(*c);
    }
    for (auto& c : g.components_) {
        if (c->awoken_) guarded(c.get(), "on_destroy", [&] { c->on_destroy(); });
        routines_->stop_all(*c);  // on_destroy cannot leave routines behind
    }
}

void World::erase_object(GameObject& g) {
    // Children first; the vector shrinks as they go.
    while (!g.transform_.children_.empty())
        erase_object(g.transform_.children_.back()->game_object());
    if (Transform* p = g.transform_.parent_) {
        auto& pc = p->children_;
        pc.erase(std::remove(pc.begin(), pc.end(), &g.transform_), pc.end());
    } else if (g.scene_) {
        auto& r = g.scene_->roots_;
        r.erase(std::remove(r.begin(), r.end(), &g), r.end());
    }
    for (auto& c : g.components_) unregister_ticks(*c);
    std::size_t idx = g.arena_index_;
    if (idx != objects_.size() - 1) {
        std::swap(objects_[idx], objects_.back());
        objects_[idx]->arena_index_ = idx;
    }
    objects_.pop_back();  // deletes g and its components
}

void World::teardown_component(Component& c) {
    GameObject& g = *c.owner_;
    routines_->stop_all(c);
    if (c.live_) disable_component(c);
    if (c.awoken_) guarded(&c, "on_destroy", [&] { c.on_destroy(); });
    routines_->stop_all(c);
    unregister_ticks(c);
    auto& list = g.components_;
    auto it = std::find_if(list.begin(), list.end(), [&](auto& p) { return p.get() == &c; });
    if (it != list.end()) list.erase(it);
}

void World::process_destroys() {
    while (!delayed_destroys_.empty() &&
           delayed_destroys_.front().due <= time_.time + kClockSlack) {
        std::pop_heap(delayed_destroys_.begin(), delayed_destroys_.end(), DelayedLater{});
        Ref<GameObject> r = delayed_destroys_.back().object;
        delayed_destroys_.pop_back();
        if (GameObject* g = r.get()) destroy(*g);
    }
    while (!destroy_queue_.empty() || !component_destroy_queue_.empty()) {
        std::vector<Ref<Component>> comps;
        comps.swap(component_destroy_queue_);
        for (auto& r : comps)
            if (Component* c = r.get(); c && !c->owner_->torn_down_) teardown_component(*c);
        std::vector<Ref<GameObject>> queue;
        queue.swap(destroy_queue_);
        for (auto& r : queue)
            if (GameObject* g = r.get()) teardown(*g);
        for (auto& r : queue)
            if (GameObject* g = r.get()) erase_object(*g);
    }
}

// --- scenes -----------------------------------------------------------------------------

int World::add_scene(std::string name, SceneBuilder builder) {
    build_list_.emplace_back(std::move(name), std::move(builder));
    return static_cast<int>(build_list_.size()) - 1;
}

void World::load_scene(int build_index) {
    if (build_index < 0 || build_index >= scene_count())
        throw ContentFault("no scene with build index " + std::to_string(build_index));
    pending_load_ = build_index;
}

void World::load_scene(std::string_view name) {
    for (int i = 0; i < scene_count(); ++i)
        if (build_list_[static_cast<std::size_t>(i)].first == name) {
            pending_load_ = i;
            return;
        }
    throw ContentFault("no scene named \"" + std::string(name) + "\"");
}

void World::unload_scene_objects(Scene& scene) {
    std::vector<Ref<GameObject>> roots(scene.roots_.begin(), scene.roots_.end());
    for (auto& r : roots)
        if (GameObject* g = r.get()) teardown(*g);
    for (auto& r : roots)
        if (GameObject* g = r.get()) erase_object(*g);
}

void World::apply_scene_load() {
    int index = pending_load_;
    pending_load_ = -1;
    unload_scene_objects(*active_scene_);
    process_destroys();
    auto& [name, builder] = build_list_[static_cast<std::size_t>(index)];
    active_scene_ = std::make_unique<Scene>(name, index);
    log_info("scene loaded: ", name, " (", index, ")");
    BuildScope scope(*this);
    try {
        builder(*this, *active_scene_);
    } catch (const std::exception& e) {
        log_error("content fault while building scene ", name, ": ", e.what());
    }
}

// --- search -----------------------------------------------------------------------------

void World::visit_objects(bool include_inactive, const std::function<bool(GameObject&)>& fn) const {
    std::vector<GameObject*> stack;
    for (Scene* s : {active_scene_.get(), kept_scene_.get()}) {
        for (auto it = s->roots_.rbegin(); it != s->roots_.rend(); ++it) stack.push_back(*it);
        while (!stack.empty()) {
            GameObject* g = stack.back();
            stack.pop_back();
            if (g->torn_down_) continue;
            if (!include_inactive && !g->active_in_hierarchy_) continue;
            if (!fn(*g)) return;
            auto& ch = g->transform_.children_;
            for (auto it = ch.rbegin(); it != ch.rend(); ++it)
                stack.push_back(&(*it)->game_object());
        }
    }
}

GameObject* World::find(std::string_view name) const {
    auto slash = name.find('/');
    std::string_view head = name.substr(0, slash);
    GameObject* found = nullptr;
    visit_objects(false, [&](GameObject& g) {
        if (g.name_ == head && (slash == std::string_view::npos || !g.transform_.parent_)) {
            if (slash == std::string_view::npos) {
                found = &g;
            } else if (Transform* t = g.transform_.find(name.substr(slash + 1));
                       t && t->game_object().active_in_hierarchy_) {
                found = &t->game_object();
            }
        }
        return found == nullptr;
    });
    return found;
}

GameObject* World::find_with_tag(std::string_view tag) const {
    GameObject* found = nullptr;
    visit_objects(false, [&](GameObject& g) {
        if (g.tag_ == tag) found = &g;
        return found == nullptr;
    });
    return found;
}

std::vector<GameObject*> World::find_all_with_tag(std::string_view tag) const {
    std::vector<GameObject*> out;
    visit_objects(false, [&](GameObject& g) {
        if (g.tag_ == tag) out.push_back(&g);
        return true;
    });
    return out;
}

// --- frames -----------------------------------------------------------------------------

void World::post(std::function<void()> fn) {
    std::lock_guard lock(posted_mutex_);
    posted_.push_back(std::move(fn));
}

void World::run_posted() {
    std::vector<std::function<void()>> work;
    {
        std::lock_guard lock(posted_mutex_);
        work.swap(posted_);
    }
    for (auto& fn : work) guarded(nullptr, "posted work", fn);
}

template <int List>
static void run_tick_list(std::vector<Component*>& list) {
    // New components append; they are not ticked before the next frame.
    const std::size_t n = list.size();
    for (std::size_t i = 0; i < n; ++i) {
        Component* c = list[i];
        if (!c) continue;
        try {
            if constexpr (List == kTickUpdate)
                c->update();
            else if constexpr (List == kTickFixed)
                c->fixed_update();
            else
                c->late_update();
        } catch (const std::exception& e) {
            report_fault(c,
                         List == kTickUpdate  ? "update"
                         : List == kTickFixed ? "fixed_update"
                                              : "late_update",
                         e.what());
        } catch (...) {
            report_fault(c, "tick", "unknown exception");
        }
    }
}

void World::run_ticks(int list) {
    switch (list) {
        case kTickUpdate:
            run_tick_list<kTickUpdate>(ticks_[0]);
            break;
        case kTickFixed:
            run_tick_list<kTickFixed>(ticks_[1]);
            break;
        default:
            run_tick_list<kTickLate>(ticks_[2]);
            break;
    }
}

void World::frame(double real_dt) {
    // 1. Clocks.
    real_dt = std::clamp(real_dt, 0.0, config_.max_frame_dt);
    time_.frame_count += 1;
    time_.unscaled_delta_time = static_cast<float>(real_dt);
    time_.unscaled_time += real_dt;
    double scaled = real_dt * time_.time_scale;
    time_.delta_time = static_cast<float>(scaled);
    time_.time += scaled;

    // Systems added during this frame (first used from a callback) join from the next one.
    frame_systems_ = systems_;
    const std::vector<System*>& systems = frame_systems_;

    // 2. Input and work posted from other threads.
    run_posted();
    for (System* s : systems) s->frame_begin();
    flush_starts();

    // 3. Fixed steps for the scaled time that has accumulated.
    fixed_accumulator_ += scaled;
    const double step = time_.fixed_delta_time;
    while (fixed_accumulator_ + kClockSlack >= step) {
        fixed_accumulator_ -= step;
        time_.fixed_time += step;
        time_.in_fixed_step = true;
        run_ticks(kTickFixed);
        for (System* s : systems) s->fixed_step(static_cast<float>(step));
        time_.in_fixed_step = false;
        flush_starts();
    }

    // 4. Updates, then routines and delayed calls that are due, then late updates.
    flush_starts();
    run_ticks(kTickUpdate);
    for (System* s : systems) s->update();
    routines_->run_due();
    run_ticks(kTickLate);
    for (System* s : systems) s->late_update();

    // 5. Render.
    for (System* s : systems) s->render();

    // 6. End of frame: destroys, then a scene load.
    process_destroys();
    if (pending_load_ >= 0) {
        apply_scene_load();
        process_destroys();
    }
    if (ticks_need_compaction_) {
        for (int i = 0; i < 3; ++i) {
            auto& list = ticks_[i];
            list.erase(std::remove(list.begin(), list.end(), nullptr), list.end());
            for (std::size_t k = 0; k < list.size(); ++k)
                list[k]->tick_index_[i] = static_cast<std::int32_t>(k);
        }
        ticks_need_compaction_ = false;
    }
    for (System* s : systems) s->end_frame();
}

void World::step(int frames) {
    for (int i = 0; i < frames && !quit_requested_; ++i) frame(config_.frame_dt);
}

void World::run_for(double seconds) {
    int frames = static_cast<int>(seconds / config_.frame_dt + 0.5);
    step(frames);
}

void World::application_pause(bool paused) {
    std::vector<Ref<Component>> targets;
    visit_objects(false, [&](GameObject& g) {
        for (auto& c : g.components_)
            if (c->awoken_) targets.emplace_back(*c);
        return true;
    });
    for (auto& r : targets)
        if (Component* c = r.get())
            guarded(c, "on_application_pause", [&] { c->on_application_pause(paused); });
}

}  // namespace sr
