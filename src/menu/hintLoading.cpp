#include "menu/hintLoading.h"

#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/ui/Text.h"

namespace sr {

void hintLoading::show(int index) {
    if (index < 0 || index >= static_cast<int>(hints.size()) || !hint_text) return;
    if (auto* t = hint_text->get_component<Text>())
        t->set_text(hints[static_cast<std::size_t>(index)]);
}

void hintLoading::on_enable() {
    if (hints.empty()) return;
    if (hintsIndex < 0 || hintsIndex >= static_cast<int>(hints.size())) hintsIndex = 0;
    show(hintsIndex);
    start_routine(cycle());
}

Routine hintLoading::cycle() {
    for (;;) co_await ShowHints();
}

Routine hintLoading::ShowHints() {
    int count = static_cast<int>(hints.size());
    if (isLinear)
        ++hintsIndex;
    else
        hintsIndex = Random::range(0, count);
    // Scaled seconds while the game runs, real ones while it is frozen, frame by frame, so
    // a freeze in the middle of a wait does not stop the hints.
    double waited = 0;
    while (waited < 3) {
        co_await next_frame();
        waited += Time::time_scale() != 0 ? Time::delta_time() : Time::unscaled_delta_time();
    }
    if (hintsIndex < count)
        show(hintsIndex);
    else
        hintsIndex = -1;
}

void hintLoading::bind(OperationTable<hintLoading>& ops) {
    ops.add("ShowHints", &hintLoading::ShowHints);
}

}  // namespace sr
