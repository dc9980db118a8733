/*
 * Builds JSON descriptions of the scenes and of single levels by running the real scene code in
 * throwaway worlds and reading the resulting objects back. Each world that loads a scene first
 * gets a key-value store and the registered scenes, and is then stepped so that its components
 * have woken before they are read. The statics outlive a world, so they are reset before a scene's
 * world is built and again when the work is done.
 */
#include "app/Describe.h"

#include <functional>
#include <map>

#include "content/GameScenes.h"
#include "content/LevelLoader.h"
#include "content/TrackPieces.h"
#include "level/GameManagerScript.h"
#include "platform/core/World.h"
#include "platform/store/KeyValueStore.h"
#include "state/PrefsStore.h"
#include "state/Statics.h"
#include "track/TrackGenerator.h"
#include "track/TrackSegment.h"

namespace sr {

nlohmann::json describe_components(const World& w) {
    std::map<std::string, int> counts;
    w.visit_objects(true, [&](GameObject& g) {
        for (const auto& c : g.components()) ++counts[c->type_name()];
        return true;
    });
    nlohmann::json out = nlohmann::json::object();
    for (const auto& [name, n] : counts) out[name] = n;
    return out;
}

void for_each_shipped_scene(const std::function<void(World&, int)>& fn) {
    int count = 0;
    {
        // This world exists only to learn the scene count, and is gone before the first described
        // one is made.
        World probe;
        register_game_scenes(probe);
        count = probe.scene_count();
    }
    for (int i = 0; i < count; ++i) {
        reset_statics();
        World w;
        w.add_service<KeyValueStore>();
        register_game_scenes(w);
        w.load_scene(i);
        w.step(1);  // built and woken: what a component wires itself in awake counts
        fn(w, i);
    }
    reset_statics();
}

nlohmann::json describe_scenes() {
    nlohmann::json scenes = nlohmann::json::array();
    for_each_shipped_scene([&](World& w, int i) {
        scenes.push_back({{"index", i},
                          {"name", w.active_scene().name()},
                          {"components", describe_components(w)}});
    });
    return {{"scenes", scenes}};
}

namespace {
nlohmann::json position(Vec3 p) {
    return nlohmann::json::array({p.x, p.y, p.z});
}
}  // namespace

nlohmann::json describe_level(int n) {
    reset_statics();
    World w;
    w.add_service<KeyValueStore>();
    register_game_scenes(w);
    // Stored before the load, so that code reading the level number while the scene wakes finds n.
    PrefsStore::SetInt(keys::LevelNo, n);
    w.load_scene(2);
    w.step(2);
    const LevelData& data = LevelLoader::level(n);
    nlohmann::json j;
    j["level"] = n;
    j["segments_before_each_checkpoint"] = data.segmentsbeforeEachCheckpoint;
    j["clock"] = data.clock ? nlohmann::json(*data.clock) : nlohmann::json(nullptr);
    j["enemies"] = data.enemies;
    j["sky"] = sky_name(data.sky);
    nlohmann::json pieces = nlohmann::json::array(), background = nlohmann::json::array();
    TrackGenerator* gen = nullptr;
    // The generator wanted sits on the object named after the level: n = 7 picks "Level7". Without
    // a match, both arrays stay empty.
    for (TrackGenerator* g : w.find_objects_of_type<TrackGenerator>(true))
        if (g->game_object().name() == "Level" + std::to_string(n)) gen = g;
    if (gen) {
        const auto entries = TrackGenerator::split_order(data.order);
        const auto& laid = gen->generatedTrackObjects;
        for (std::size_t i = 0; i < laid.size(); ++i) {
            GameObject* g = laid[i].get();
            // A piece that is gone is left out, yet i still counts it, so later pieces keep their
            // own order entries.
            if (!g) continue;
            auto* seg = g->get_component<TrackSegment>();
            // Decided by slot: of five pieces, 0 is the start, 4 the end and 1 to 3 are middles. A
            // lone piece is reported as the start, because first is tested before last.
            const bool first = i == 0, last = i + 1 == laid.size();
            // Pieces beyond the end of the order list get template 0.
            int tmpl = i < entries.size() ? TrackGenerator::read_entry(entries[i]) : 0;
            pieces.push_back(
                {{"name", g->name()},
                 {"template", tmpl},
                 {"kind", first  ? "start"
                          : last ? "end"
                                 : "middle"},
                 {"shape", first  ? "start"
                           : last ? "end"
                                  : middle_piece_kind(tmpl)},
                 {"anchor", 0},
                 {"position", position(g->transform().position())},
                 {"checkpoint",
                  seg && seg->checkPointObject && seg->checkPointObject->active_self()},
                 {"fuel", seg && seg->FuelContainer && seg->FuelContainer->active_self()},
                 {"coins", seg && seg->coinsContainer && seg->coinsContainer->active_self()}});
        }
        if (Transform* bgs = gen->transform().find("BGs"))
            for (Transform* c : bgs->children()) {
                // A background child without a TrackSegment is still listed, with length 0.
                auto* seg = c->game_object().get_component<TrackSegment>();
                background.push_back({{"name", c->game_object().name()},
                                      {"position", position(c->position())},
                                      {"length", seg ? seg->segmentLength : 0}});
            }
    }
    j["pieces"] = pieces;
    j["background"] = background;
    reset_statics();
    return j;
}

}  // namespace sr
