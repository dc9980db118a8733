#include "platform/core/World.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <stdexcept>

#include "platform/core/CloneContext.h"
#include "platform/core/ContentFault.h"
#include "platform/core/Log.h"
#include "platform/core/RoutineScheduler.h"

namespace sr {

namespace {
// The active world, and every live world in order of creation (the fallback when the active
// one goes away).
World* g_current = nullptr;
// The list is a function-local static, so it is built on first use, even by a world constructed
// during static initialization.
std::vector<World*>& live_worlds() {
    static std::vector<World*> worlds;
    return worlds;
}

enum TickList { kTickUpdate = 0, kTickFixed = 1, kTickLate = 2 };
constexpr std::uint8_t kTickBits[3] = {kHookUpdate, kHookFixedUpdate, kHookLateUpdate};
constexpr double kClockSlack = 1e-9;
// Rounds of teardown a single unload may take when on_destroy keeps adding to what goes.
constexpr int kMaxUnloadRounds = 8;
// Objects freed together from which the index's lists are closed up in one pass each.
constexpr std::size_t kBulkErase = 64;
constexpr std::string_view kUntagged = "Untagged";  // every object's tag at birth
std::uint64_t g_world_serial = 0;
}  // namespace

World::World(WorldConfig config)
    : config_(config), routines_(std::make_unique<RoutineScheduler>(*this)) {
    serial_ = ++g_world_serial;
    number_stack_.reserve(64);  // numbering a usual scene needs no allocation
    kept_scene_ = &new_scene("DontDestroyOnLoad", -1);
    active_scene_ = &new_scene("Untitled", -1);
    live_worlds().push_back(this);
    g_current = this;
}

World::~World() {
    // Objects first (their on_destroy may still use services), then routines, then services
    // in reverse order of creation. While it closes this is the active world, so the static
    // facades used from on_destroy reach it; objects created now are born dead.
    World* was_current = g_current;
    g_current = this;
    closing_ = true;
    for (int round = 0; round < kMaxUnloadRounds; ++round) {
        std::vector<GameObject*> roots;
        for (auto& s : scenes_) roots.insert(roots.end(), s->roots_.begin(), s->roots_.end());
        if (roots.empty()) break;
        for (GameObject* g : roots) teardown(*g);
        erase_objects(roots);
    }
    // What is left goes without its callbacks, and no search finds it meanwhile.
    by_type_.clear();
    by_name_.clear();
    by_tag_.clear();
    untagged_list_ = nullptr;
    for (auto& g : objects_) {
        g->indexed_ = false;
        g->name_list_ = g->tag_list_ = nullptr;
    }
    objects_.clear();
    routines_.reset();
    systems_.clear();
    std::fill(service_slots_.begin(), service_slots_.end(), nullptr);
    while (!service_order_.empty()) service_order_.pop_back();

    auto& live = live_worlds();
    live.erase(std::remove(live.begin(), live.end(), this), live.end());
    if (was_current != this)
        g_current = was_current;
    else
        g_current = live.empty() ? nullptr : live.back();
}

// Throws when there is no world; callers that can do without one use current_or_null() instead.
World& World::current() {
    if (!g_current) throw std::logic_error("no World exists");
    return *g_current;
}

World* World::current_or_null() {
    return g_current;
}

void World::make_current() {
    g_current = this;
}

// The scene is allocated on its own, so the returned reference stays valid while scenes_ grows. It
// ends when the scene is erased after unloading.
Scene& World::new_scene(std::string name, int build_index) {
    scenes_.push_back(std::make_unique<Scene>(std::move(name), build_index, next_scene_id_++));
    return *scenes_.back();
}

// Objects store a scene's id and not its address, so the id of a scene that is gone resolves to
// null here instead of to a dangling pointer.
Scene* World::scene_by_id(std::uint32_t id) const {
    for (auto& s : scenes_)
        if (s->id_ == id) return s.get();
    return nullptr;
}

std::uint32_t World::next_service_id() {
    static std::atomic<std::uint32_t> count{0};
    return count.fetch_add(1);
}

void World::register_service(std::uint32_t id, std::unique_ptr<Service> s, System* sys) {
    if (id < service_slots_.size() && service_slots_[id])
        throw std::logic_error("service registered twice");
    if (service_slots_.size() <= id) service_slots_.resize(id + 1, nullptr);
    service_slots_[id] = s.get();
    s->world_ = this;
    service_order_.push_back(std::move(s));
    if (sys) {
        // After the systems of its order that came before it, as a stable sort would put it.
        systems_.insert(std::upper_bound(systems_.begin(), systems_.end(), sys,
                                         [](System* a, System* b) { return a->order() < b->order(); }),
                        sys);
    }
}

// --- objects ----------------------------------------------------------------------------

namespace {
void add_to(std::vector<GameObject*>& list, GameObject& g, std::uint32_t& slot) {
    slot = static_cast<std::uint32_t>(list.size());
    list.push_back(&g);
}
}  // namespace

GameObject& World::create_object(std::string name, Transform* parent) {
    return make_object(std::move(name), parent, nullptr);
}

GameObject& World::make_object(std::string name, Transform* parent, const CopyOf* copy_of) {
    auto owned = std::make_unique<GameObject>(*this, std::move(name));
    GameObject& g = *owned;
    g.arena_index_ = objects_.size();
    objects_.push_back(std::move(owned));
    const GameObject* like = copy_of ? copy_of->source : nullptr;
    if (like) g.tag_ = like->tag_;
    if (like && like->world_ == this && like->indexed_) {
        // A copy joins its original's lists where it has the original's name and tag.
        if (copy_of->same_name && like->name_list_) {
            add_to(*like->name_list_, g, g.name_slot_);
            g.name_list_ = like->name_list_;
        } else {
            index_name(g);
        }
        if (like->tag_list_) {
            add_to(*like->tag_list_, g, g.tag_slot_);
            g.tag_list_ = like->tag_list_;
        } else {
            index_tag(g);
        }
        g.indexed_ = true;
    } else {
        index_object(g);
    }
    hierarchy_changed();
    if (parent) {
        GameObject& p = parent->game_object();
        g.scene_id_ = p.scene_id_;
        g.transform_.parent_ = parent;
        parent->children_.push_back(&g.transform_);
        g.transform_.mark_dirty();
        if (p.dying_) {
            // Born dead: it goes with its parent, with no callbacks.
            log_warning("created ", g.name_, " under ", p.name_,
                        ", which is being destroyed: it goes with it");
            g.destroy_pending_ = g.dying_ = g.torn_down_ = true;
            return g;
        }
    } else {
        g.scene_id_ = active_scene_->id_;
        active_scene_->roots_.push_back(&g);
    }
    if (closing_) {
        g.destroy_pending_ = g.dying_ = g.torn_down_ = true;
        return g;
    }
    g.active_in_hierarchy_ = !parent || parent->game_object().active_in_hierarchy_;
    if (build_depth_ > 0) {
        g.dormant_ = true;
        dormant_.emplace_back(g);
    }
    return g;
}

// Scopes nest by counting: an inner one that takes the depth from 2 to 1 wakes nothing, and the
// outermost wakes everything gathered so far.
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
    // The walk's stack is the world's (an awake that closes a scope of its own stacks above).
    std::vector<GameObject*>& stack = world_.wake_stack_;
    for (auto& r : woken) {
        GameObject* g = r.get();
        if (!g || !g->active_in_hierarchy_ || g->dying_) continue;
        const std::size_t base = stack.size();
        stack.push_back(g);
        while (stack.size() > base) {
            GameObject* o = stack.back();
            stack.pop_back();
            if (!o->active_in_hierarchy_ || o->dying_) continue;
            for (std::size_t i = 0; i < o->components_.size(); ++i) {
                if (!o->active_in_hierarchy_) break;
                Component* c = o->components_[i].get();
                if (c->life_->destroy_pending) continue;
                if (!c->life_->awoken)
                    world_.wake_component(*c);
                else if (c->enabled_ && !c->life_->live)
                    world_.enable_component(*c);
            }
            auto& ch = o->transform_.children_;
            for (auto it = ch.rbegin(); it != ch.rend(); ++it)
                stack.push_back(&(*it)->game_object());
        }
    }
    woken.clear();
    if (world_.dormant_.empty()) world_.dormant_.swap(woken);  // keep the capacity
}

GameObject& World::clone_tree(const GameObject& original, Transform* parent) {
    // The source tree as it is now: cloning under the original's own tree copies it once.
    struct Source {
        const GameObject* object;
        int parent;  // index into `sources`, -1 for the root
    };
    std::vector<Source> sources;
    auto collect = [&](auto& self, const GameObject& g, int up) -> void {
        int me = static_cast<int>(sources.size());
        sources.push_back({&g, up});
        for (Transform* c : g.transform_.children_) self(self, c->game_object(), me);
    };
    collect(collect, original, -1);
    // Refused before anything is made, so a failure leaves nothing behind.
    for (const Source& src : sources)
        for (auto& c : src.object->components_)
            if (!c->life_->destroy_pending && !c->life_->type->clone)
                throw ContentFault(c->type_name() + " on " + src.object->name_ +
                                   " cannot be copied");

    BuildScope scope(*this);  // nothing wakes before the whole copy is in place
    CloneContext ctx;
    ctx.reserve(sources.size() * 4);  // an object, its transform and a few components each
    std::vector<GameObject*> made;
    made.reserve(sources.size());
    try {
        // Pass 1: the objects, so that every reference target of the copy exists.
        for (const Source& src : sources) {
            Transform* under =
                src.parent < 0 ? parent : &made[static_cast<std::size_t>(src.parent)]->transform_;
            const GameObject& o = *src.object;
            // The root is named as a copy from the start (no one sees it before the copy is
            // done), so the name index takes it once.
            const CopyOf copy_of{&o, src.parent >= 0};
            GameObject& g =
                make_object(src.parent < 0 ? o.name_ + "(Clone)" : o.name_, under, &copy_of);
            made.push_back(&g);
            g.components_.reserve(o.components_.size());
            g.transform_.children_.reserve(o.transform_.children_.size());
            g.layer_ = o.layer_;
            g.active_self_ = o.active_self_;
            if (!g.dying_)
                g.active_in_hierarchy_ =
                    o.active_self_ && (!under || under->game_object().active_in_hierarchy_);
            g.transform_.local_position_ = o.transform_.local_position_;
            g.transform_.local_rotation_ = o.transform_.local_rotation_;
            g.transform_.local_scale_ = o.transform_.local_scale_;
            g.transform_.mark_dirty();
            ctx.map(o.handle(), g.handle());
            ctx.map(o.transform_.handle(), g.transform_.handle());
        }
        // Pass 2: the components, noting every reference they copy.
        for (std::size_t i = 0; i < sources.size(); ++i) {
            for (auto& c : sources[i].object->components_) {
                if (c->life_->destroy_pending) continue;
                std::unique_ptr<Component> copy;
                {
                    CloneContext::Capture capture(ctx);
                    copy = c->life_->type->clone(*c);
                }
                ctx.map(c->handle(), copy->handle());
                made[i]->attach(std::move(copy), *c->life_->type);
            }
        }
    } catch (...) {
        // Nothing has woken yet (the build scope is open): free the partial copy silently.
        for (GameObject* g : made) g->destroy_pending_ = g->dying_ = g->torn_down_ = true;
        if (!made.empty()) erase_objects({made.front()});
        throw;
    }
    // Pass 3: references into the original now point into the copy.
    ctx.apply();
    return *made.front();
}

// Without a pose given, the copy keeps the original's local pose, now relative to the new parent.
GameObject& World::instantiate(const GameObject& original, Transform* parent) {
    return clone_tree(original, parent);
}

GameObject& World::instantiate(const GameObject& original, Vec3 position, Quat rotation,
                               Transform* parent) {
    // This outer scope keeps the build depth above zero when the one inside clone_tree closes;
    // otherwise awake() would run with the original's pose.
    BuildScope scope(*this);  // wake after the pose is set
    GameObject& g = clone_tree(original, parent);
    g.transform_.set_position_and_rotation(position, rotation);
    return g;
}

// Nothing is freed here: the object stays usable until process_destroys runs at the end of the
// frame. A delay counts in scaled time, so it stands still while time_scale is 0.
void World::destroy(GameObject& object, float delay) {
    if (delay > 0) {
        delayed_destroys_.push_back({time_.time + delay, ++delayed_seq_, Ref<GameObject>(object)});
        std::push_heap(delayed_destroys_.begin(), delayed_destroys_.end(), DelayedLater{});
        return;
    }
    // A torn-down survivor (detached from its dying parent) is queued again to be freed.
    if (object.destroy_pending_ && !object.torn_down_) return;
    // Marks the object as queued, so a second destroy() in the same frame has no effect.
    object.destroy_pending_ = true;
    destroy_queue_.emplace_back(object);
}

void World::destroy(Component& component) {
    if (component.life_->destroy_pending) return;
    // From now on the wake and activate loops pass over this component, so one destroyed before it
    // woke gets no awake().
    component.life_->destroy_pending = true;
    component_destroy_queue_.emplace_back(component);
}

// --- lifecycle --------------------------------------------------------------------------

void World::wake_component(Component& c) {
    if (c.life_->awoken) return;
    // Set before the call, so an awake() that leads back here does not run a second time.
    c.life_->awoken = true;
    guarded(&c, "awake", [&] { c.awake(); });
    // Everything is tested again because awake() may have disabled or destroyed the component, or
    // switched off its object.
    if (c.enabled_ && !c.life_->live && !c.life_->destroy_pending &&
        c.life_->owner->active_in_hierarchy_ && !c.life_->owner->dying_)
        enable_component(c);
}

void World::enable_component(Component& c) {
    // Set before the callback, so that code called from on_enable sees the component as live and
    // can switch it off again.
    c.life_->live = true;
    guarded(&c, "on_enable", [&] { c.on_enable(); });
    if (!c.life_->live) return;  // on_enable switched it off again
    if (!c.life_->started) {
        // The first enable only queues start(); flush_starts registers the ticks afterwards, so no
        // update comes before start(). The flag prevents a second entry when the component is
        // switched off and on while it waits.
        if (!c.life_->start_queued) {
            c.life_->start_queued = true;
            start_queue_.emplace_back(c);
        }
    } else {
        register_ticks(c);
    }
}

// The component leaves the tick lists before on_disable runs, so it gets no further tick even in a
// pass that is under way.
void World::disable_component(Component& c) {
    c.life_->live = false;
    unregister_ticks(c);
    guarded(&c, "on_disable", [&] { c.on_disable(); });
}

void World::register_ticks(Component& c) {
    for (int i = 0; i < 3; ++i) {
        // A tick_index of -1 means not listed. Testing it keeps a component from entering a list
        // twice and being ticked twice a frame.
        if (!(c.life_->type->hooks & kTickBits[i]) || c.life_->tick_index[i] >= 0) continue;
        c.life_->tick_index[i] = static_cast<std::int32_t>(ticks_[i].size());
        ticks_[i].push_back(&c);
    }
}

void World::unregister_ticks(Component& c) {
    for (int i = 0; i < 3; ++i) {
        if (c.life_->tick_index[i] < 0) continue;
        // The slot is nulled, not erased: the list may be in the middle of a pass, and erasing
        // would shift the slots other components have stored. frame() closes the gaps later.
        ticks_[i][static_cast<std::size_t>(c.life_->tick_index[i])] = nullptr;
        c.life_->tick_index[i] = -1;
        ticks_need_compaction_ = true;
    }
}

void World::flush_starts() {
    // Loops because a start() may enable further components, which queue themselves and are
    // started in this same call.
    while (!start_queue_.empty()) {
        std::vector<Ref<Component>> queue;
        queue.swap(start_queue_);
        for (auto& r : queue) {
            Component* c = r.get();
            if (!c) continue;
            // Cleared before the test, so a component switched off while it waited can be queued
            // again by its next enable.
            c->life_->start_queued = false;
            if (!c->life_->live || c->life_->started) continue;
            c->life_->started = true;
            guarded(c, "start", [&] { c->start(); });
            // Tested again because start() may have disabled the component; its ticks are then
            // registered by the next enable.
            if (c->life_->live) register_ticks(*c);
        }
    }
}

void World::update_active_state(GameObject& g) {
    if (g.dying_) return;  // a dying object only goes down
    Transform* p = g.transform_.parent_;
    // An object is active only if its own flag is set and its parent is active, so switching on a
    // child below an inactive parent changes nothing yet. An unchanged result returns without
    // callbacks.
    bool now = g.active_self_ && (!p || p->game_object().active_in_hierarchy_);
    if (now == g.active_in_hierarchy_) return;
    if (now)
        activate(g);
    else
        deactivate(g);
}

void World::activate(GameObject& g) {
    g.active_in_hierarchy_ = true;
    // A dormant object takes the flag only; its components wake when the build scope closes.
    if (!g.dormant_) {
        for (std::size_t i = 0; i < g.components_.size(); ++i) {
            if (!g.active_in_hierarchy_ || g.dying_) return;  // a component switched it off
            Component* c = g.components_[i].get();
            if (c->life_->destroy_pending) continue;
            if (!c->life_->awoken)
                wake_component(*c);
            else if (c->enabled_ && !c->life_->live)
                enable_component(*c);
        }
    }
    // Children follow after the object's own components. update_active_state looks at each child's
    // own flag, so one that was switched off by itself stays off.
    for (std::size_t i = 0; i < g.transform_.children_.size(); ++i) {
        if (!g.active_in_hierarchy_ || g.dying_) return;
        update_active_state(g.transform_.children_[i]->game_object());
    }
}

// Works in the opposite order to activate(): children before the object, the last ones first.
void World::deactivate(GameObject& g) {
    g.active_in_hierarchy_ = false;
    auto& ch = g.transform_.children_;
    for (std::size_t i = ch.size(); i-- > 0;) {
        // A callback may have shortened the list. With four children and two detached while index
        // 3 is handled, index 2 is past the end and skipped, and the walk goes on at 1.
        if (i >= ch.size()) continue;
        GameObject& child = ch[i]->game_object();
        if (child.active_in_hierarchy_) deactivate(child);
    }
    if (g.dormant_) return;
    for (std::size_t i = g.components_.size(); i-- > 0;) {
        if (i >= g.components_.size()) continue;
        Component* c = g.components_[i].get();
        if (c->life_->live) disable_component(*c);
    }
    // Routines end with their object's activity, also those of disabled components.
    for (std::size_t i = 0; i < g.components_.size(); ++i) routines_->stop_all(*g.components_[i]);
}

void World::set_object_scene(GameObject& g, Scene* scene) {
    hierarchy_changed();
    if (!g.transform_.parent_ && g.scene_id_ != scene->id_) {
        if (Scene* old = g.scene()) std::erase(old->roots_, &g);
        scene->roots_.push_back(&g);
    }
    assign_scene(g, scene);
}

// A whole subtree carries the same scene id, so a move has to write it to each object below `g` as
// well.
void World::assign_scene(GameObject& g, Scene* scene) {
    std::vector<GameObject*> stack{&g};
    while (!stack.empty()) {
        GameObject* o = stack.back();
        stack.pop_back();
        o->scene_id_ = scene->id_;
        for (Transform* c : o->transform_.children_) stack.push_back(&c->game_object());
    }
}

void World::on_parent_changed(GameObject& g, Transform* old_parent) {
    hierarchy_changed();
    Transform* p = g.transform_.parent_;
    std::uint32_t scene = p ? p->game_object().scene_id_ : g.scene_id_;
    if (!old_parent)
        if (Scene* s = g.scene()) std::erase(s->roots_, &g);
    if (!p) {
        Scene* s = scene_by_id(scene);
        if (!s) s = active_scene_;
        s->roots_.push_back(&g);
        scene = s->id_;
    }
    if (scene != g.scene_id_) assign_scene(g, scene_by_id(scene));
    update_active_state(g);
}

// --- destruction ------------------------------------------------------------------------
//
// Teardown walks a snapshot of the subtree taken when it begins (every object in it is marked
// dying first), so on_disable / on_destroy may change the hierarchy without breaking the walk.
// Freeing is a separate pass over the subtrees as they are then: a child detached in its
// parent's on_destroy survives (inert, its own on_destroy already run) until it is destroyed
// itself or its scene unloads.

namespace {
// Items pushed on a shared scratch list for one call, taken off again when it returns (a
// nested call stacks its own items above them).
template <class T>
class ScratchSpan {
  public:
    explicit ScratchSpan(std::vector<T>& list) : list_(list), base_(list.size()) {}
    ~ScratchSpan() { list_.resize(base_); }
    ScratchSpan(const ScratchSpan&) = delete;
    std::size_t begin() const { return base_; }
    std::size_t end() const { return list_.size(); }

  private:
    std::vector<T>& list_;
    std::size_t base_;
};

void stop_routines(RoutineScheduler& routines, Component& c, bool any) {
    if (any) routines.stop_all(c);
}
}  // namespace

void World::teardown(GameObject& g) {
    if (g.dying_) return;
    auto& order = teardown_objects_;  // pre-order: parents before children
    ScratchSpan<GameObject*> span(order);
    std::vector<GameObject*>& stack = teardown_stack_;
    const std::size_t stack_base = stack.size();
    stack.push_back(&g);
    while (stack.size() > stack_base) {
        GameObject* o = stack.back();
        stack.pop_back();
        if (o->dying_) continue;
        o->dying_ = true;
        o->destroy_pending_ = true;
        order.push_back(o);
        auto& ch = o->transform_.children_;
        for (auto it = ch.rbegin(); it != ch.rend(); ++it) stack.push_back(&(*it)->game_object());
    }
    // Reversed pre-order: children before their parent, later siblings first.
    for (std::size_t i = span.end(); i-- > span.begin();) teardown_one(*order[i]);
}

void World::teardown_one(GameObject& g) {
    bool was_active = g.active_in_hierarchy_;
    g.active_in_hierarchy_ = false;
    auto& comps = teardown_components_;
    ScratchSpan<Component*> span(comps);
    for (auto& c : g.components_) comps.push_back(c.get());
    const std::size_t from = span.begin(), to = span.end();
    for (std::size_t i = from; i < to; ++i)
        stop_routines(*routines_, *comps[i], !comps[i]->life_->routines.empty());
    if (was_active || !g.dormant_) {
        for (std::size_t i = from; i < to; ++i)
            if (comps[i]->life_->live) disable_component(*comps[i]);
    }
    for (std::size_t i = from; i < to; ++i) {
        Component* c = comps[i];
        if (c->life_->awoken) guarded(c, "on_destroy", [&] { c->on_destroy(); });
        // on_destroy cannot leave routines behind
        stop_routines(*routines_, *c, !c->life_->routines.empty());
    }
    g.torn_down_ = true;
}

void World::erase_objects(const std::vector<GameObject*>& tops) {
    // Everything under the tops as the hierarchy is now; anything in it that has not been
    // torn down yet (it cannot normally happen) is torn down first.
    std::vector<GameObject*> doomed;
    for (int round = 0;; ++round) {
        doomed.clear();
        for (GameObject* top : tops) {
            std::size_t from = doomed.size();
            if (!top->erasing_) {
                top->erasing_ = true;
                doomed.push_back(top);
            }
            for (std::size_t i = from; i < doomed.size(); ++i)
                for (Transform* c : doomed[i]->transform_.children_) {
                    GameObject& child = c->game_object();
                    if (child.erasing_) continue;
                    child.erasing_ = true;
                    doomed.push_back(&child);
                }
        }
        bool stragglers =
            std::any_of(doomed.begin(), doomed.end(), [](GameObject* g) { return !g->torn_down_; });
        if (!stragglers) break;
        if (round + 1 >= kMaxUnloadRounds) {
            for (GameObject* g : doomed) g->torn_down_ = true;  // give up on the callbacks
            break;
        }
        for (GameObject* g : doomed) g->erasing_ = false;
        for (GameObject* g : doomed)
            if (!g->dying_) teardown(*g);
    }
    // Out of their parents' child lists and their scenes' root lists, one pass per list.
    std::vector<Transform*> parents;
    std::vector<Scene*> scenes;
    for (GameObject* g : doomed) {
        if (Transform* p = g->transform_.parent_) {
            if (p->game_object().erasing_ || p->compact_children_) continue;
            p->compact_children_ = true;
            parents.push_back(p);
        } else if (Scene* s = g->scene(); s && !s->compact_roots_) {
            s->compact_roots_ = true;
            scenes.push_back(s);
        }
    }
    for (Transform* p : parents) {
        std::erase_if(p->children_, [](Transform* t) { return t->game_object().erasing_; });
        p->compact_children_ = false;
    }
    for (Scene* s : scenes) {
        std::erase_if(s->roots_, [](GameObject* o) { return o->erasing_; });
        s->compact_roots_ = false;
    }
    // A large batch (a scene unloading) leaves holes and closes each list in one pass; a few
    // objects swap out with the last of each list, which costs nothing per list.
    const bool bulk = doomed.size() >= kBulkErase && doomed.size() * 4 >= objects_.size();
    if (bulk) {
        unindex_in_bulk(doomed);
    } else {
        for (GameObject* g : doomed) {
            for (auto& c : g->components_) {
                unregister_ticks(*c);
                unindex_component(*c);
            }
            unindex_object(*g);
        }
    }
    // Children before parents, so no destructor sees a freed child.
    if (bulk) {
        for (auto it = doomed.rbegin(); it != doomed.rend(); ++it)
            objects_[(*it)->arena_index_].reset();
        std::size_t n = 0;
        for (std::size_t i = 0; i < objects_.size(); ++i) {
            if (!objects_[i]) continue;
            if (n != i) {
                objects_[n] = std::move(objects_[i]);
                objects_[n]->arena_index_ = n;
            }
            ++n;
        }
        objects_.resize(n);
        return;
    }
    for (auto it = doomed.rbegin(); it != doomed.rend(); ++it) {
        std::size_t idx = (*it)->arena_index_;
        if (idx != objects_.size() - 1) {
            std::swap(objects_[idx], objects_.back());
            objects_[idx]->arena_index_ = idx;
        }
        objects_.pop_back();  // deletes the object and its components
    }
}

void World::unindex_in_bulk(const std::vector<GameObject*>& doomed) {
    // Components leave holes in their class lists, closed up once per list afterwards;
    // names and tags swap out (most of their lists hold one object).
    std::vector<std::uint8_t> holed(by_type_.size(), 0);
    for (GameObject* g : doomed) {
        for (auto& c : g->components_) {
            unregister_ticks(*c);
            const std::int32_t slot = c->life_->type_slot;
            if (slot < 0) continue;
            const std::uint32_t id = c->life_->type->id;
            by_type_[id][static_cast<std::size_t>(slot)] = nullptr;
            holed[id] = 1;
            c->life_->type_slot = -1;
        }
        unindex_object(*g);
    }
    for (std::size_t id = 0; id < holed.size(); ++id) {
        if (!holed[id]) continue;
        auto& list = by_type_[id];
        std::size_t n = 0;
        for (std::size_t i = 0; i < list.size(); ++i) {
            Component* c = list[i];
            if (!c) continue;
            if (n != i) {
                list[n] = c;
                c->life_->type_slot = static_cast<std::int32_t>(n);
            }
            ++n;
        }
        list.resize(n);
    }
}

void World::teardown_component(Component& c) {
    GameObject& g = *c.life_->owner;
    routines_->stop_all(c);
    if (c.life_->live) disable_component(c);
    if (c.life_->awoken) guarded(&c, "on_destroy", [&] { c.on_destroy(); });
    routines_->stop_all(c);
    unregister_ticks(c);
    unindex_component(c);
    auto& list = g.components_;
    auto it = std::find_if(list.begin(), list.end(), [&](auto& p) { return p.get() == &c; });
    if (it != list.end()) list.erase(it);
    g.hooks_ = 0;
    for (auto& p : list) g.hooks_ |= p->life_->type->hooks;
}

void World::process_destroys() {
    // The heap keeps the earliest due time in front, so the loop can stop at the first entry that
    // is not yet due.
    while (!delayed_destroys_.empty() &&
           delayed_destroys_.front().due <= time_.time + kClockSlack) {
        std::pop_heap(delayed_destroys_.begin(), delayed_destroys_.end(), DelayedLater{});
        Ref<GameObject> r = delayed_destroys_.back().object;
        delayed_destroys_.pop_back();
        if (GameObject* g = r.get()) destroy(*g);
    }
    std::vector<GameObject*> tops;
    // Repeats until both queues are empty, because on_disable and on_destroy may queue further
    // destroys.
    while (!destroy_queue_.empty() || !component_destroy_queue_.empty()) {
        std::vector<Ref<Component>> comps;
        // Components go before objects. One whose owner is already dying is skipped, as it is
        // freed along with the owner.
        comps.swap(component_destroy_queue_);
        for (auto& r : comps)
            if (Component* c = r.get(); c && !c->life_->owner->dying_) teardown_component(*c);
        std::vector<Ref<GameObject>> queue;
        queue.swap(destroy_queue_);
        for (auto& r : queue)
            if (GameObject* g = r.get()) teardown(*g);
        // Every queued object is torn down before any is freed, so their callbacks can still reach
        // one another. The pointers are then read from the Refs again.
        tops.clear();
        for (auto& r : queue)
            if (GameObject* g = r.get()) tops.push_back(g);
        erase_objects(tops);
    }
}

// --- scenes -----------------------------------------------------------------------------

int World::add_scene(std::string name, SceneBuilder builder) {
    build_list_.emplace_back(std::move(name), std::move(builder));
    // The position in the build list is the build index that load_scene(int) takes.
    return static_cast<int>(build_list_.size()) - 1;
}

// Only notes the request, which frame() carries out after the destroys. A later call in the same
// frame replaces it, and an invalid index throws without touching a request already made.
void World::load_scene(int build_index) {
    if (build_index < 0 || build_index >= scene_count())
        throw ContentFault("no scene with build index " + std::to_string(build_index));
    pending_load_ = build_index;
}

void World::load_scene(std::string_view name) {
    // The first scene of that name wins if several share it.
    for (int i = 0; i < scene_count(); ++i)
        if (build_list_[static_cast<std::size_t>(i)].first == name) {
            pending_load_ = i;
            return;
        }
    throw ContentFault("no scene named \"" + std::string(name) + "\"");
}

void World::unload_scene_objects(Scene& scene) {
    // Objects moved into the unloading scene by its own on_destroy (a child detached from a
    // dying parent) are caught by the next round.
    for (int round = 0; round < kMaxUnloadRounds && !scene.roots_.empty(); ++round) {
        std::vector<GameObject*> roots = scene.roots_;
        for (GameObject* g : roots) teardown(*g);
        process_destroys();
        // Read again because process_destroys may have freed some of the roots copied above.
        roots = scene.roots_;
        erase_objects(roots);
    }
}

void World::apply_scene_load() {
    int index = pending_load_;
    pending_load_ = -1;
    auto& [name, builder] = build_list_[static_cast<std::size_t>(index)];
    // The new scene is active before the old one goes: an object created by the old scene's
    // on_destroy (without a parent) lives on, findable, in the new one.
    Scene* old = active_scene_;
    active_scene_ = &new_scene(name, index);
    hierarchy_changed();
    unload_scene_objects(*old);
    process_destroys();
    for (auto& s : old->roots_) s->scene_id_ = 0;  // only when unloading gave up
    std::erase_if(scenes_, [&](auto& s) { return s.get() == old; });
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
    visit(include_inactive, fn);
}

GameObject* World::find(std::string_view name) const {
    auto slash = name.find('/');
    std::string_view head = name.substr(0, slash);
    auto it = by_name_.find(head);
    if (it == by_name_.end()) return nullptr;
    GameObject* best_root = nullptr;
    GameObject* found = nullptr;
    for (GameObject* g : it->second) {
        if (!searchable(*g, false)) continue;
        GameObject* hit = g;
        if (slash != std::string_view::npos) {
            // A path starts at a root.
            if (g->transform_.parent_) continue;
            Transform* t = g->transform_.find(name.substr(slash + 1));
            if (!t || !t->game_object().active_in_hierarchy_) continue;
            hit = &t->game_object();
        }
        if (!best_root || earlier(*g, *best_root)) {
            best_root = g;
            found = hit;
        }
    }
    return found;
}

GameObject* World::find_with_tag(std::string_view tag) const {
    auto it = by_tag_.find(tag);
    if (it == by_tag_.end()) return nullptr;
    GameObject* best = nullptr;
    for (GameObject* g : it->second)
        if (searchable(*g, false) && (!best || earlier(*g, *best))) best = g;
    return best;
}

std::vector<GameObject*> World::find_all_with_tag(std::string_view tag) const {
    std::vector<GameObject*> out;
    auto it = by_tag_.find(tag);
    if (it == by_tag_.end()) return out;
    for (GameObject* g : it->second)
        if (searchable(*g, false)) out.push_back(g);
    if (out.size() > 1) {
        number_objects();
        std::sort(out.begin(), out.end(),
                  [](const GameObject* a, const GameObject* b) { return a->order_ < b->order_; });
    }
    return out;
}

// --- the search index -------------------------------------------------------------------

void World::index_name(GameObject& g) {
    auto it = by_name_.find(std::string_view(g.name_));
    if (it == by_name_.end()) it = by_name_.emplace(g.name_, std::vector<GameObject*>{}).first;
    add_to(it->second, g, g.name_slot_);
    g.name_list_ = &it->second;
}
// Swap-removes `g` from its list; an emptied list keeps its key (names recur across loads).
void World::unindex_name(GameObject& g) {
    if (!g.name_list_) return;
    auto& list = *g.name_list_;
    GameObject* last = list.back();
    list[g.name_slot_] = last;
    last->name_slot_ = g.name_slot_;
    list.pop_back();
    g.name_list_ = nullptr;
}

void World::index_tag(GameObject& g) {
    // Most objects keep the tag they are born with: its list is kept at hand.
    const bool untagged = g.tag_ == kUntagged;
    if (untagged && untagged_list_) {
        add_to(*untagged_list_, g, g.tag_slot_);
        g.tag_list_ = untagged_list_;
        return;
    }
    auto it = by_tag_.find(std::string_view(g.tag_));
    if (it == by_tag_.end()) it = by_tag_.emplace(g.tag_, std::vector<GameObject*>{}).first;
    add_to(it->second, g, g.tag_slot_);
    g.tag_list_ = &it->second;
    if (untagged) untagged_list_ = &it->second;
}

void World::unindex_tag(GameObject& g) {
    if (!g.tag_list_) return;
    auto& list = *g.tag_list_;
    GameObject* last = list.back();
    list[g.tag_slot_] = last;
    last->tag_slot_ = g.tag_slot_;
    list.pop_back();
    g.tag_list_ = nullptr;
}

void World::index_object(GameObject& g) {
    if (g.indexed_) return;
    index_name(g);
    index_tag(g);
    g.indexed_ = true;
}

void World::unindex_object(GameObject& g) {
    if (!g.indexed_) return;
    unindex_name(g);
    unindex_tag(g);
    g.indexed_ = false;
}

void World::index_component(Component& c) {
    if (c.life_->type_slot >= 0) return;
    const std::uint32_t id = c.life_->type->id;
    if (by_type_.size() <= id) by_type_.resize(id + 1);
    auto& list = by_type_[id];
    if (list.empty()) ++classes_stamp_;
    c.life_->type_slot = static_cast<std::int32_t>(list.size());
    list.push_back(&c);
}

void World::unindex_component(Component& c) {
    const std::int32_t slot = c.life_->type_slot;
    if (slot < 0) return;
    auto& list = by_type_[c.life_->type->id];
    Component* last = list.back();
    list[static_cast<std::size_t>(slot)] = last;
    last->life_->type_slot = slot;
    list.pop_back();
    c.life_->type_slot = -1;
}

void World::number_objects() const {
    if (numbered_version_ == hierarchy_version_) return;
    std::uint32_t n = 0;
    auto& stack = number_stack_;
    for (const Scene* s : {active_scene_, kept_scene_})
        for (GameObject* root : s->roots_) {
            stack.assign(1, root);
            while (!stack.empty()) {
                GameObject* g = stack.back();
                stack.pop_back();
                g->order_ = n++;
                auto& ch = g->transform_.children_;
                for (auto c = ch.rbegin(); c != ch.rend(); ++c) stack.push_back(&(*c)->game_object());
            }
        }
    numbered_version_ = hierarchy_version_;
}

bool World::earlier(const GameObject& a, const GameObject& b) const {
    number_objects();
    return a.order_ < b.order_;
}

bool World::earlier(const Component& a, const Component& b) const {
    const GameObject& owner = *a.life_->owner;
    if (&owner != b.life_->owner) return earlier(owner, *b.life_->owner);
    for (auto& c : owner.components_) {
        if (c.get() == &a) return &a != &b;
        if (c.get() == &b) return false;
    }
    return false;
}

void World::sort_in_scene_order(std::vector<Component*>& list) const {
    if (list.size() < 2) return;
    number_objects();
    std::sort(list.begin(), list.end(),
              [this](const Component* a, const Component* b) { return earlier(*a, *b); });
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
        // The work is taken out under the lock and run without it, so a posted function may call
        // post() itself without a deadlock. What it adds runs in the next frame.
        work.swap(posted_);
    }
    for (auto& fn : work) guarded(nullptr, "posted work", fn);
}

// The list is a template argument, so the callback is chosen at compile time and not for each
// component.
template <int List>
static void run_tick_list(std::vector<Component*>& list) {
    // New components append; they are not ticked before the next frame.
    const std::size_t n = list.size();
    // By index, since a callback that registers ticks may move the list's storage. Slots nulled by
    // unregister_ticks during the pass are skipped.
    for (std::size_t i = 0; i < n; ++i) {
        Component* c = list[i];
        if (!c) continue;
        // Caught for each component, so one that throws does not keep the rest of the list from
        // being ticked.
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
    const double most = step * std::max(config_.max_fixed_steps, 1);
    if (fixed_accumulator_ > most + kClockSlack)  // beyond the cap: that time is dropped
        fixed_accumulator_ = most + std::fmod(fixed_accumulator_ - most, step);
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

    end_of_frame(systems);
}

void World::still_frame() {
    time_.unscaled_delta_time = 0;
    time_.delta_time = 0;
    frame_systems_ = systems_;
    const std::vector<System*>& systems = frame_systems_;
    run_posted();
    for (System* s : systems) s->frame_begin();
    for (System* s : systems) s->late_update();
    for (System* s : systems) s->render();
    end_of_frame(systems);
}

void World::end_of_frame(const std::vector<System*>& systems) {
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
                list[k]->life_->tick_index[i] = static_cast<std::int32_t>(k);
        }
        ticks_need_compaction_ = false;
    }
    for (System* s : systems) s->end_frame();
}

// Each frame gets the configured frame_dt, whatever time really passes. A quit requested during a
// frame ends the loop after that frame.
void World::step(int frames) {
    for (int i = 0; i < frames && !quit_requested_; ++i) frame(config_.frame_dt);
}

void World::run_for(double seconds) {
    // Adding 0.5 rounds to the nearest frame: one second at 1/60 gives 60 even if the division
    // comes out just below it.
    int frames = static_cast<int>(seconds / config_.frame_dt + 0.5);
    step(frames);
}

void World::application_pause(bool paused) {
    // Collected as Refs before any callback runs, so one that destroys or creates objects does not
    // disturb the walk. Disabled components on active objects are told too, once they have woken.
    std::vector<Ref<Component>> targets;
    visit(false, [&](GameObject& g) {
        for (auto& c : g.components_)
            if (c->life_->awoken) targets.emplace_back(*c);
        return true;
    });
    for (auto& r : targets)
        if (Component* c = r.get())
            guarded(c, "on_application_pause", [&] { c->on_application_pause(paused); });
}

}  // namespace sr
