/*
 * Lists the references that scene components need but were left unset, one readable line each.
 * check_scene_wiring gathers the lines of every shipped scene by running unset_references_in on
 * each world it is handed.
 */
#include "app/WiringCheck.h"

#include "app/Describe.h"
#include "platform/core/GameObject.h"
#include "platform/core/References.h"
#include "platform/core/World.h"

namespace sr {

namespace {
std::string path_of(const GameObject& g) {
    std::string out = g.name();
    // Climbs to the root, putting each parent in front: "Button" becomes "HUD/Button", then
    // "Canvas/HUD/Button".
    for (const Transform* t = g.transform().parent(); t; t = t->parent())
        out = t->game_object().name() + "/" + out;
    return out;
}
}  // namespace

std::vector<std::string> unset_references_in(World& w) {
    std::vector<std::string> out;
    const std::string scene = w.active_scene().name();
    w.visit_objects(true, [&](GameObject& g) {
        for (const auto& c : g.components())
            for (const std::string& field : unset_references(*c))
                out.push_back("scene " + scene + ": " + path_of(g) + ": " + c->type_name() + "." +
                              field + " is unset");
        return true;
    });
    return out;
}

std::vector<std::string> check_scene_wiring() {
    std::vector<std::string> out;
    for_each_shipped_scene([&](World& w, int) {
        // The returned list is a temporary that lives until the loop ends, so its strings can be
        // moved out.
        for (std::string& line : unset_references_in(w)) out.push_back(std::move(line));
    });
    return out;
}

}  // namespace sr
