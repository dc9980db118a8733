/*
 * Logs a run line by line while it happens and keeps one record per level played. The end of each
 * frame notices a change of scene and opens a record when the Gameplay scene comes up with a level
 * number from 1 to 30; from the next update on, the level's counters are copied into that record
 * until one of its two end panels shows. The summary gathers those records with the clock and the
 * stored keys.
 */
#include "app/RunReport.h"

#include <algorithm>

#include "level/GameManagerScript.h"
#include "level/UIController.h"
#include "platform/sdk/AdMediation.h"
#include "platform/sdk/AnalyticsSdk.h"
#include "platform/store/Database.h"
#include "platform/store/KeyValueStore.h"
#include "state/PrefsStore.h"

namespace sr {

void RunReport::line(const std::string& text) {
    // A null stream silences the log; the level records are still kept.
    if (!out_) return;
    std::fprintf(out_, "[%9.3f] %s\n", world().time().unscaled_time, text.c_str());
    // Flushed line by line, so what was logged is already out if the run stops abruptly.
    std::fflush(out_);
}

void RunReport::update() {
    watch_level();
}

void RunReport::watch_level() {
    if (!in_level_) return;
    auto* ui = world().find_object_of_type<UIController>();
    if (!ui) return;
    // in_level_ is only set right after a push_back, so there is always a last record here.
    LevelResult& r = levels_.back();
    if (ui->level_root()) r.level = ui->level_no;  // the level the scene switched on
    r.coins_picked = ui->coinsno;
    r.seconds = world().time().unscaled_time - level_started_;
    // Each checkpoint passed becomes the current one in turn.
    if (const GameObject* cp = GameManagerScript::currentCheckpoint.get())
        if (std::find(passed_.begin(), passed_.end(), cp) == passed_.end()) {
            // Compared by address and counted once: passing A, B and then A again gives 2.
            passed_.push_back(cp);
            r.checkpoints = static_cast<int>(passed_.size());
        }
    // Clearing in_level_ freezes the record, so coins and seconds stay as they were when the panel
    // appeared. If both panels show, complete wins.
    if (ui->LevelCompleteP && ui->LevelCompleteP->active_in_hierarchy()) {
        r.result = "complete";
        in_level_ = false;
        line("level " + std::to_string(r.level) + " complete");
    } else if (ui->LevelFailedP && ui->LevelFailedP->active_in_hierarchy()) {
        r.result = "failed";
        in_level_ = false;
        line("level " + std::to_string(r.level) + " failed");
    }
}

void RunReport::end_frame() {
    World& w = world();
    if (&w.active_scene() != scene_) {
        scene_ = &w.active_scene();
        // A level left without an end panel keeps the default result, quit.
        in_level_ = false;
        line("scene " + std::to_string(scene_->build_index()) + " \"" + scene_->name() +
             "\" loaded");
        if (scene_->name() == "Gameplay") {
            LevelResult r;
            r.level = PrefsStore::GetInt(keys::LevelNo);
            if (r.level >= 1 && r.level <= 30) {
                levels_.push_back(r);
                passed_.clear();
                in_level_ = true;
                level_started_ = w.time().unscaled_time;
            }
        }
    }
    // events_seen_ carries over between frames, so each event is logged once; this relies on the
    // list only growing. The ads below work the same way.
    if (auto* a = w.service<AnalyticsSdk>())
        for (; events_seen_ < a->events().size(); ++events_seen_) {
            const AnalyticsEvent& e = a->events()[events_seen_];
            line("event " + e.event + " " + e.parameter + " " + e.value);
        }
    if (auto* ads = w.service<AdMediation>())
        for (; ads_seen_ < ads->records().size(); ++ads_seen_) {
            const AdRecord& r = ads->records()[ads_seen_];
            line("ad " + r.op + (r.placement ? " " + std::to_string(*r.placement) : "") +
                 (r.result.empty() ? "" : " " + r.result));
        }
}

nlohmann::json RunReport::summary() {
    World& w = world();
    nlohmann::json j;
    j["scene"] = {{"index", w.active_scene().build_index()}, {"name", w.active_scene().name()}};
    j["seconds"] = w.time().unscaled_time;
    j["frames"] = w.time().frame_count;
    j["time_scale"] = w.time().time_scale;
    // Starts as an empty object, since a default json value would come out as null when there is
    // no store.
    nlohmann::json store = nlohmann::json::object();
    if (auto* kv = w.service<KeyValueStore>()) {
        auto st = kv->database().prepare("SELECT key, value FROM prefs ORDER BY key");
        while (st.step()) store[st.column_text(0)] = st.column_int(1);
    }
    j["store"] = store;
    nlohmann::json levels = nlohmann::json::array();
    for (const LevelResult& r : levels_)
        levels.push_back({{"level", r.level},
                          {"result", r.result},
                          {"coins_picked", r.coins_picked},
                          {"drift_coins", r.drift_coins},
                          {"seconds", r.seconds},
                          {"checkpoints", r.checkpoints}});
    j["levels"] = levels;
    return j;
}

}  // namespace sr
