/*
 * Walks the menu breadth first by clicking: for each state it expands, every button is tried in a
 * fresh world that has replayed the clicks leading there. Observations taken before and after a
 * click show clicks without effect, coins spent for nothing and, once the walk is over, dead ends.
 * Replaying works only if worlds from one factory behave alike, so make_explorer_world fixes the
 * seed, store and clock. The command runs the walk over one or two stores, prints the reports as
 * JSON and turns faults into its exit code.
 */
#include "app/MenuExplorer.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <map>
#include <optional>

#include "app/EngineServices.h"
#include "content/GameScenes.h"
#include "platform/audio/AudioService.h"
#include "platform/audio/NullAudioBackend.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/World.h"
#include "platform/device/DeviceInfo.h"
#include "platform/device/UrlOpener.h"
#include "platform/input/PointerInjector.h"
#include "platform/sdk/AdMediation.h"
#include "platform/sdk/AnalyticsSdk.h"
#include "platform/sdk/DailyRewards.h"
#include "platform/sdk/ToastBridge.h"
#include "platform/store/Database.h"
#include "platform/store/KeyValueStore.h"
#include "platform/ui/Button.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/ClickProbe.h"
#include "platform/ui/PanelAnimation.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiSystem.h"
#include "state/Statics.h"

namespace sr {

namespace {

using Store = std::map<std::string, int>;

// What a player (and the walk's judges) can see of a world at one moment.
struct Observation {
    std::string scene;
    bool quit = false;
    std::vector<std::string> panels;   // sorted paths
    std::vector<std::string> buttons;  // pressable, in draw order: "path" or "path#n"
    std::vector<Vec2> points;          // where each is clicked
    Store store;
    bool home = false;
    std::size_t active_objects = 0;  // a hash of which objects are active (models shown, ...)
    // Compared between two observations of one world, so that a click which only plays a loud
    // sound or opens a page still counts as having done something.
    std::size_t events = 0, ads = 0, loud_sounds = 0, pages = 0, toasts = 0;

    // The visible panels (with what can be pressed on them) and the stored keys.
    std::string key() const {
        // With one panel, 5 coins and one button the key reads
        // "Menu|Root/Panel;|Coins=5;|Root/Play;".
        std::string k = settle_key();
        for (const auto& b : buttons) k += b + ";";
        return k;
    }
    // What settling watches: the panels and the store, not the counters.
    std::string settle_key() const {
        std::string k = scene + "|";
        for (const auto& p : panels) k += p + ";";
        k += "|";
        for (const auto& [name, v] : store) k += name + "=" + std::to_string(v) + ";";
        return k + "|";
    }
};

// "Canvas/Shop/Buy#1" becomes "Buy": the part after the last slash, without the repeat number.
std::string last_name(const std::string& path) {
    auto slash = path.rfind('/');
    std::string s = slash == std::string::npos ? path : path.substr(slash + 1);
    return s.substr(0, s.find('#'));
}

// The climb starts at the object itself, so a button counts too. This keeps large button artwork
// from being taken for a panel.
bool inside_button(const GameObject& g) {
    for (const Transform* t = &g.transform(); t; t = t->parent())
        if (t->game_object().get_component<Button>()) return true;
    return false;
}

// Queries the table directly, so keys need not be known beforehand. Without a store service the
// result is empty.
Store read_store(World& w) {
    Store s;
    if (auto* kv = w.service<KeyValueStore>()) {
        auto st = kv->database().prepare("SELECT key, value FROM prefs ORDER BY key");
        while (st.step()) s[st.column_text(0)] = st.column_int(1);
    }
    return s;
}

// Without with_buttons the fields active_objects, buttons, points and home keep their defaults, so
// such an observation serves for settling but not for pressing or for comparing states.
Observation observe(World& w, const ExplorerSetup& setup, bool with_buttons = true) {
    Observation o;
    o.scene = w.active_scene().name();
    o.quit = w.quit_requested();
    o.store = read_store(w);
    // A count stays zero when its service is absent.
    if (auto* a = w.service<AnalyticsSdk>()) o.events = a->events().size();
    if (auto* a = w.service<AdMediation>()) o.ads = a->records().size();
    if (auto* u = w.service<UrlOpener>()) o.pages = u->opened().size();
    if (auto* t = w.service<ToastBridge>()) o.toasts = t->history().size();
    if (auto* au = w.service<AudioService>())
        if (NullAudioBackend* nb = au->null_backend())
            for (const std::string& clip : nb->played())
                o.loud_sounds += setup.quiet_sounds.count(clip) ? 0 : 1;

    if (with_buttons) {
        std::size_t h = 0;
        // Folds the names in visiting order, so swapping one shown model for another with a
        // different name changes the hash even when the number of active objects does not.
        w.visit_objects(false, [&](GameObject& g) {
            h = h * 1000003u ^ std::hash<std::string>{}(g.name());
            return true;
        });
        o.active_objects = h;
    }
    ClickProbe probe(w);
    const Vec2 screen = probe.screen_size();
    const float screen_area = screen.x * screen.y;
    // A panel shows when something in it is drawn: a large or animated element that is open.
    std::vector<const GameObject*> candidates;
    std::set<const GameObject*> showing;
    w.service_or_add<UiSystem>().visit([&](const UiSystem::Element& e) {
        const GameObject& g = *e.object;
        if (e.frame.rect.empty() || e.alpha <= 0.01f) return;
        bool draws = false;
        // The two alphas multiply: a colour at 0.1 on an element at 0.05 gives 0.005, which does
        // not count as drawn.
        for (const Graphic* gr : g.get_components<Graphic>())
            draws |= gr->enabled() && gr->color().a * e.alpha > 0.01f;
        // Marks the object and its ancestors as showing. The climb stops at the first one already
        // marked, because its ancestors were marked along with it.
        if (draws)
            for (const Transform* t = &g.transform(); t; t = t->parent())
                if (!showing.insert(&t->game_object()).second) break;
        if (g.get_component<Text>() || inside_button(g)) return;
        // A PanelAnimation that is not open rules its element out, however large it is.
        const auto* anim = g.get_component<PanelAnimation>();
        if (anim && !anim->is_open()) return;
        // Without an animation, a panel must cover a fifth of the screen: on a 1000 by 500 screen,
        // an area of 100000. An open animated one qualifies at any size.
        const Rect& r = e.frame.rect;
        if (anim || r.width * r.height >= 0.2f * screen_area) candidates.push_back(&g);
    });
    // Filtered only after the visit, because a container that draws nothing itself counts through
    // its descendants, and those may be visited after it.
    for (const GameObject* g : candidates)
        if (showing.count(g)) o.panels.push_back(ClickProbe::path(*g));
    // Sorted so that the same panels compare equal whatever order they are drawn in.
    std::sort(o.panels.begin(), o.panels.end());
    if (!with_buttons) return o;
    std::map<std::string, int> seen;
    for (const ClickAim& a : probe.clickable()) {
        std::string p = ClickProbe::path(*a.object);
        // Buttons sharing a path are told apart by draw order: the first keeps the plain path, the
        // second gets "#1", the third "#2".
        int n = seen[p]++;
        o.buttons.push_back(n ? p + "#" + std::to_string(n) : p);
        o.points.push_back(a.point);
        if (a.object->name() == setup.home_button) o.home = o.scene == setup.menu_scene;
    }
    return o;
}

// Runs until the screen and the store hold still (or the scene leaves the menu).
Observation settle(World& w, const ExplorerSetup& setup, double quiet) {
    const double start = w.time().unscaled_time;
    Observation o = observe(w, setup, false);
    std::string last = o.settle_key();
    // The time of the last change seen; the screen has to stay the same for `quiet` seconds from
    // here.
    double still_since = start;
    // Bounds the wait: a screen that keeps changing is returned as it stands once max_settle has
    // passed.
    while (w.time().unscaled_time - start < setup.max_settle) {
        w.step(10);
        // The light form is enough for polling; buttons are probed only once the screen has held
        // still.
        o = observe(w, setup, false);
        // Another scene ends the wait only when no load is pending, so a scene merely passed
        // through on the way back to the menu is not taken for an exit.
        if (o.quit || (o.scene != setup.menu_scene && !w.load_pending())) break;
        std::string k = o.settle_key();
        if (k != last) {
            last = k;
            still_since = w.time().unscaled_time;
        } else if (w.time().unscaled_time - still_since >= quiet) {
            // Nothing to press yet (a loading screen) is not settled: wait it out.
            Observation full = observe(w, setup);
            if (!full.buttons.empty()) return full;
            // Starts the quiet period over, so the next full look comes after another whole wait.
            still_since = w.time().unscaled_time;
        }
    }
    // The polled observations carry no buttons, so a full one is made for the caller.
    return observe(w, setup);
}

// The world from the factory, run until the menu scene is up and has settled.
Observation open_menu(World& w, const ExplorerSetup& setup) {
    // Also gives up on a quit or after 60 seconds, so the caller has to check which scene it got;
    // Walk::run records a fault when it is not the menu.
    while ((w.active_scene().name() != setup.menu_scene || w.load_pending()) &&
           !w.quit_requested() && w.time().unscaled_time < 60)
        w.step();
    return settle(w, setup, setup.opening_quiet_seconds);
}

// Presses the button of that key in the world as it stands; false when it cannot be.
bool press(World& w, const ExplorerSetup& setup, const Observation& now, const std::string& key) {
    // `now` must be the latest observation of this same world, since the click lands on the point
    // remembered there.
    auto it = std::find(now.buttons.begin(), now.buttons.end(), key);
    if (it == now.buttons.end()) return false;
    const Vec2 p = now.points[static_cast<std::size_t>(it - now.buttons.begin())];
    UiSystem& ui = w.service_or_add<UiSystem>();
    // A click aimed at a point may still not reach a button, so success is judged by the UI's own
    // click count having risen.
    const std::uint64_t before = ui.pointer_clicks();
    auto& injector = w.service_or_add<PointerInjector>();
    // The click plays out over several frames; the count is read only when the injector is idle
    // again.
    injector.click(p);
    while (injector.busy()) w.step();
    (void)setup;
    return ui.pointer_clicks() > before;
}

struct Node {
    std::vector<std::string> path;  // button keys from the opening state
    Observation obs;
    int depth = 0;
    bool expanded = false;
    bool exits = false;  // a click from here starts a level, leaves the menu or quits
    int same = -1;       // the first state with these panels, walked in this one's stead
    int parent = -1;     // the state whose click led here first
    // Indices into nodes_ of the states that clicks from here led to, repeats included. The
    // dead-end pass follows them.
    std::vector<int> next;
};

// Clicks on "Root/Shop" and then "Root/Buy#1" read "Shop > Buy".
std::string describe_path(const std::vector<std::string>& path) {
    if (path.empty()) return "the opening";
    std::string s;
    for (const auto& p : path) s += (s.empty() ? "" : " > ") + last_name(p);
    return s;
}

std::string describe_panels(const std::vector<std::string>& panels) {
    std::string s = "[";
    for (const auto& p : panels) s += (s.size() > 1 ? ", " : "") + last_name(p);
    return s + "]";
}

// Tells whether some item went from not owned to owned between two stores. A missing key means not
// owned in both families, which is why the fallback is 0 for "Cars" and 1 for the others.
bool owns_more(const Store& before, const Store& after) {
    auto value = [](const Store& s, const std::string& k, int fallback) {
        auto it = s.find(k);
        return it == s.end() ? fallback : it->second;
    };
    for (const auto& [k, v] : after) {
        // "Car" i and "Character" i: 0 = owned; "Cars" i: 1 = bought.
        const bool cars = k.rfind("Cars", 0) == 0 && k.size() > 4 && std::isdigit(k[4]);
        // The digit after the prefix keeps other keys out: "Car3" belongs to the family, a key
        // such as "CarColor" does not.
        const bool locked_family =
            !cars && ((k.rfind("Car", 0) == 0 && k.size() > 3 && std::isdigit(k[3])) ||
                      (k.rfind("Character", 0) == 0 && k.size() > 9 && std::isdigit(k[9])));
        if (cars && v == 1 && value(before, k, 0) != 1) return true;
        // "Car3" going from 1 to 0, or from missing to 0, is a gain; staying at 0 is not.
        if (locked_family && v == 0 && value(before, k, 1) != 0) return true;
    }
    return false;
}

class Walk {
  public:
    // Keeps a reference, so the setup must outlive the walk. The log sink captures `this` and must
    // therefore be removed in the destructor, before logged_ is gone.
    explicit Walk(const ExplorerSetup& setup) : setup_(setup) {
        sink_ = Log::add_sink([this](LogLevel l, std::string_view m) {
            if (l == LogLevel::Error && m.find("content fault") != std::string_view::npos)
                logged_.emplace_back(m);
        });
    }
    ~Walk() { Log::remove_sink(sink_); }

    ExplorerReport run();

  private:
    // A fresh world replayed along `path`; null (with a fault) when the replay went astray.
    std::unique_ptr<World> replay(const std::vector<std::string>& path, Observation& obs);
    // A fault once, under a stable text; where it was first met goes with it.
    void fault(const std::string& f, const std::string& where = {}) {
        faults_.emplace(f, where);
    }
    // Files the errors gathered since the last clearing under the given place, then empties the
    // list so that they are not blamed on a later click.
    void check_content(const std::string& where) {
        for (const auto& m : logged_) fault(m, where);
        logged_.clear();
    }

    const ExplorerSetup& setup_;
    int sink_ = 0;
    std::vector<std::string> logged_;
    std::map<std::string, std::string> faults_;
    std::vector<Node> nodes_;
    // Full key, store included, to position in nodes_. A state reached again by another path is
    // linked to instead of being added.
    std::map<std::string, int> index_;
    // Button paths without "#n", so buttons sharing a path are reported as one.
    std::set<std::string> pressed_;
    int clicks_ = 0;
};

// Reaches a state by clicking through it again, aiming each press with the observation from the
// settle before it. On success `obs` describes the returned world and can be handed straight to
// press.
std::unique_ptr<World> Walk::replay(const std::vector<std::string>& path, Observation& obs) {
    std::unique_ptr<World> w = setup_.make_world();
    obs = open_menu(*w, setup_);
    for (std::size_t i = 0; i < path.size(); ++i) {
        if (!press(*w, setup_, obs, path[i])) {
            fault("the walk could not replay a click on " + path[i],
                  describe_path({path.begin(), path.begin() + i + 1}));
            return nullptr;
        }
        obs = settle(*w, setup_, setup_.quiet_seconds);
    }
    logged_.clear();  // faults on the way were reported when the path was first walked
    return w;
}

ExplorerReport Walk::run() {
    ExplorerReport report;
    {
        // The opening becomes node 0, with an empty path and no parent. Its world is destroyed at
        // the end of this block, before any replay makes another.
        std::unique_ptr<World> w = setup_.make_world();
        Node first;
        first.obs = open_menu(*w, setup_);
        check_content("the opening");
        if (first.obs.scene != setup_.menu_scene)
            fault("the walk never reached the menu scene \"" + setup_.menu_scene + "\"");
        index_[first.obs.key()] = 0;
        nodes_.push_back(std::move(first));
    }
    // What a player sees: the panels and the buttons they can press. Two states that look
    // alike are walked once; one whose panels match but whose buttons are gone is new.
    auto looks = [](const Observation& o) {
        std::vector<std::string> v = o.panels;
        // The separator keeps a panel and a button with the same path from producing equal lists.
        v.push_back("|");
        v.insert(v.end(), o.buttons.begin(), o.buttons.end());
        return v;
    };
    // Leaves out the store, unlike index_: the same screen with 100 and with 90 coins makes two
    // nodes, but only the first is expanded.
    std::map<std::vector<std::string>, int> panel_sets{{looks(nodes_[0].obs), 0}};
    int depth = 0;
    for (; depth < setup_.max_depth; ++depth) {
        bool new_panels = false;
        // Taken before the loop, so children appended during it wait for the next depth.
        const std::size_t level_end = nodes_.size();
        for (std::size_t n = 0; n < level_end; ++n) {
            if (nodes_[n].depth != depth || nodes_[n].expanded || nodes_[n].same >= 0) continue;
            nodes_[n].expanded = true;
            log_debug("explore: depth ", depth, " state ", n, " of ", nodes_.size(), ": ",
                      describe_panels(nodes_[n].obs.panels), " ", nodes_[n].obs.buttons.size(),
                      " buttons, via ", describe_path(nodes_[n].path));
            // A copy, because the push_back below can move the nodes and leave a reference
            // dangling. For the same reason nodes are reached by index throughout this loop.
            const std::vector<std::string> buttons = nodes_[n].obs.buttons;
            for (const std::string& b : buttons) {
                Observation before;
                std::unique_ptr<World> w = replay(nodes_[n].path, before);
                // The remaining buttons would need the same path, so the state is given up; replay
                // has already recorded the fault.
                if (!w) break;
                ++clicks_;
                pressed_.insert(b.substr(0, b.find('#')));
                std::vector<std::string> path = nodes_[n].path;
                path.push_back(b);
                const std::string where = describe_path(path);
                if (!press(*w, setup_, before, b)) {
                    fault("the click on " + b + " did not go through", where);
                    continue;
                }
                Observation after = settle(*w, setup_, setup_.quiet_seconds);
                check_content(where);
                if (auto it = after.store.find("Coins"); it != after.store.end() && it->second < 0)
                    fault("coins went negative after " + b, where);
                auto coins = [](const Store& s) {
                    auto it = s.find("Coins");
                    return it == s.end() ? 0 : it->second;
                };
                // A drop from 500 to 300 coins is accepted when, say, "Car2" went from 1 to 0 in
                // the same click; the drop alone is a fault.
                if (coins(after.store) < coins(before.store) &&
                    !owns_more(before.store, after.store))
                    fault("paid coins and nothing came to be owned after " + b, where);
                const bool left = after.quit || after.scene != setup_.menu_scene;
                // One difference of any kind is enough to count as an effect.
                const bool changed = left || after.panels != before.panels ||
                                     after.store != before.store || after.events != before.events ||
                                     after.ads != before.ads ||
                                     after.loud_sounds != before.loud_sounds ||
                                     after.pages != before.pages || after.toasts != before.toasts ||
                                     after.active_objects != before.active_objects;
                const std::string plain = b.substr(0, b.find('#'));
                // Pressed again after it did its work on this same screen (a chosen level
                // chosen again) is no fault of its own.
                bool again = false;
                // Climbs through the clicks that led here and stops once it passes the one that
                // changed the panels. After A and then B on one screen, pressing A again without
                // effect is excused; an A pressed before an earlier change of panels is not looked
                // at.
                for (int m = n; m > 0 && !again; m = nodes_[m].parent) {
                    again = nodes_[m].path.back() == b;
                    const int up = nodes_[m].parent;
                    if (up < 0 || nodes_[up].obs.panels != nodes_[m].obs.panels) break;
                }
                if (!changed && !again && !setup_.decorative.count(plain))
                    fault("no effect: " + plain, where + " in " + describe_panels(before.panels));
                if (left) {
                    // Leaving is only noted on the state it happened from: other scenes are not
                    // walked and get no node.
                    nodes_[n].exits = true;
                    continue;
                }
                // The index stored here is the one the child receives from push_back below, so
                // nothing else may be appended in between.
                auto [it, inserted] = index_.try_emplace(after.key(), static_cast<int>(nodes_.size()));
                if (inserted) {
                    Node child;
                    child.path = path;
                    child.depth = depth + 1;
                    child.parent = n;
                    auto [ps, fresh] =
                        panel_sets.try_emplace(looks(after), static_cast<int>(nodes_.size()));
                    // Kept as a node but not expanded; the dead-end pass takes the verdict of the
                    // earlier lookalike instead.
                    if (!fresh) child.same = ps->second;
                    new_panels |= fresh;
                    // Moved only now, after both maps have been given their keys from it.
                    child.obs = std::move(after);
                    nodes_.push_back(std::move(child));
                }
                nodes_[n].next.push_back(it->second);
            }
        }
        if (!new_panels) {
            // Counts the round just finished, since the break skips the loop's own increment.
            ++depth;
            break;  // every set of panels reached has been walked
        }
    }

    // Dead ends: states from which no click path reaches home or an exit. A state left
    // unexplored with something to press gets the benefit of the doubt.
    std::vector<bool> good(nodes_.size());
    // The starting points: states showing the home button, states with an exit, and states neither
    // expanded nor matched to a lookalike that still have buttons.
    for (std::size_t i = 0; i < nodes_.size(); ++i) {
        const Node& n = nodes_[i];
        good[i] = n.obs.home || n.exits ||
                  (!n.expanded && n.same < 0 && !n.obs.buttons.empty());
    }
    // Spreads the verdict backwards until a pass changes nothing. If 0 leads to 1, 1 to 2, and
    // only 2 shows home, the first pass marks 1 and the second marks 0. States that only lead
    // round to each other stay unmarked.
    for (bool grew = true; grew;) {
        grew = false;
        for (std::size_t i = 0; i < nodes_.size(); ++i) {
            if (good[i]) continue;
            if (int j = nodes_[i].same; j >= 0 && good[static_cast<std::size_t>(j)]) {
                good[i] = grew = true;
                continue;
            }
            for (int j : nodes_[i].next)
                if (good[static_cast<std::size_t>(j)]) {
                    good[i] = grew = true;
                    break;
                }
        }
    }
    for (std::size_t i = 0; i < nodes_.size(); ++i) {
        if (good[i]) continue;
        // Counts states, while faults are kept once per text: two dead ends with the same panels
        // raise this by two but add one fault.
        ++report.dead_ends;
        fault("dead end at " + describe_panels(nodes_[i].obs.panels),
              describe_path(nodes_[i].path));
    }
    report.states = static_cast<int>(nodes_.size());
    report.buttons = static_cast<int>(pressed_.size());
    report.clicks = clicks_;
    report.depth = depth;
    for (const Node& n : nodes_) report.unexplored += n.expanded || n.same >= 0 ? 0 : 1;
    // Filled in step, so that where[i] belongs to faults[i], as to_json relies on. The map yields
    // the faults sorted by text.
    for (const auto& [f, where] : faults_) {
        report.faults.push_back(f);
        report.where.push_back(where);
    }
    return report;
}

}  // namespace

nlohmann::json ExplorerReport::to_json() const {
    nlohmann::json list = nlohmann::json::array();
    for (std::size_t i = 0; i < faults.size(); ++i)
        list.push_back({{"fault", faults[i]}, {"first_seen", where[i]}});
    return {{"states", states},         {"buttons", buttons},    {"clicks", clicks},
            {"depth", depth},           {"dead_ends", dead_ends}, {"unexplored", unexplored},
            {"faults", list}};
}

ExplorerReport explore_menu(const ExplorerSetup& setup) {
    Walk walk(setup);
    return walk.run();
}

std::unique_ptr<World> make_explorer_world(const std::vector<std::pair<std::string, int>>& store,
                                           unsigned seed) {
    // The statics and the random sequence outlive a world, so both are set afresh before each one;
    // otherwise a replay would start from whatever the last world left behind.
    reset_statics();
    Random::seed(seed);
    auto w = std::make_unique<World>();
    auto& kv = w->add_service<KeyValueStore>();
    // Written before any scene loads, so start-up code already finds these values.
    for (const auto& [k, v] : store) kv.set_int(k, v);
    w->add_service<AnalyticsSdk>();
    w->add_service<AdMediation>(AdSettings{.fill = 1, .load = 0.1, .show = 0.3, .video = 0.3})
        .seed(seed);
    w->add_service<DeviceInfo>();
    // The daily reward's clock runs with the game's, from a fixed day: a replayed path
    // stamps the same times, so its states match.
    World* world = w.get();
    // The raw pointer stays good after the return, as only the unique_ptr moves and not the World.
    // At 90.5 seconds the clock gives 1767225690, the fraction being cut off.
    w->add_service<DailyRewards>().set_clock([world] {
        return std::int64_t{1767225600} + static_cast<std::int64_t>(world->time().unscaled_time);
    });
    // Has to follow the store and the SDK services added above.
    add_engine_services(*w);
    register_game_scenes(*w);
    w->load_scene(0);
    return w;
}

// Owned values follow the rules owns_more reads: 0 for "Car" and "Character", 1 for "Cars".
std::vector<std::pair<std::string, int>> rich_store() {
    std::vector<std::pair<std::string, int>> s = {{"Coins", 1000000}, {"LevelsUnlocked", 30}};
    for (int i = 1; i <= 8; ++i) s.push_back({"Car" + std::to_string(i), 0});
    for (int i = 0; i < 4; ++i) s.push_back({"Cars" + std::to_string(i), 1});
    for (int i = 1; i <= 5; ++i) s.push_back({"Character" + std::to_string(i), 0});
    return s;
}

// Returns 0 without faults, 1 when a run found some and 3 when the given store cannot be used. An
// empty path means two runs, one from no keys and one from rich_store. A given store is read once
// into memory and the walk's worlds start from that copy, so its clicks are not written back to
// the file.
int explore_menu_command(const std::string& store_path) {
    std::vector<std::pair<std::string, std::vector<std::pair<std::string, int>>>> runs;
    if (store_path.empty()) {
        runs.push_back({"fresh", {}});
        runs.push_back({"rich", rich_store()});
    } else {
        std::vector<std::pair<std::string, int>> keys;
        std::error_code ec;
        // With the error_code form, a path that cannot be examined comes back as false instead of
        // throwing.
        if (!std::filesystem::is_regular_file(store_path, ec)) {
            std::fprintf(stderr, "skyramp: cannot use the saved-game store: %s is not a file\n",
                         store_path.c_str());
            return 3;
        }
        try {
            World probe;
            auto& kv = probe.add_service<KeyValueStore>(store_path);
            auto st = kv.database().prepare("SELECT key, value FROM prefs ORDER BY key");
            while (st.step()) keys.push_back({st.column_text(0), st.column_int(1)});
        } catch (const std::exception& e) {
            std::fprintf(stderr, "skyramp: cannot use the saved-game store: %s\n", e.what());
            return 3;
        }
        runs.push_back({store_path, keys});
    }
    nlohmann::json out = nlohmann::json::array();
    bool faults = false;
    // Hundreds of replayed openings: their log lines only with -v (errors always).
    const LogLevel level = Log::stderr_level();
    // The level is global to the log, so the old value is kept and put back after the last run.
    if (level != LogLevel::Debug) Log::set_stderr_level(LogLevel::Error);
    for (const auto& [name, keys] : runs) {
        ExplorerSetup setup;
        std::vector<std::pair<std::string, int>> k = keys;
        // The factory owns its copy of the keys, so every replay starts from the same store.
        setup.make_world = [k] { return make_explorer_world(k); };
        ExplorerReport r = explore_menu(setup);
        faults |= !r.faults.empty();
        nlohmann::json j = r.to_json();
        j["store"] = name;
        out.push_back(j);
    }
    Log::set_stderr_level(level);
    reset_statics();
    std::printf("%s\n", nlohmann::json{{"runs", out}}.dump(1).c_str());
    return faults ? 1 : 0;
}

}  // namespace sr
