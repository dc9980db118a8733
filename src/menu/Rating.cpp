/*
 * Runs a star rating as a short sequence of panels. Open resets the widget to the bare question,
 * and a pressed star stores the answer and lights the row up to it. A routine then brings in the
 * thanks or the feedback panel after a second.
 */
#include "menu/Rating.h"

#include "menu/MMController.h"
#include "menu/SC_Manager.h"
#include "platform/core/World.h"
#include "state/PrefsStore.h"

namespace sr {

namespace {
void set_on(const Ref<GameObject>& g, bool on) {
    if (g) g->set_active(on);
}
}  // namespace

void Rating::Open() {
    for (const Ref<GameObject>& star : star_Img) set_on(star, false);
    set_on(thankuPanel, false);
    set_on(feedpanel, false);
    set_on(enjoyingPanel, true);
}

void Rating::Star_Rate_Work(int value) {
    PrefsStore::SetInts({{keys::Rate.name, 1}, {keys::isShowRateUs.name, 0}});
    SC_Manager::ShowRateUs = false;
    for (const Ref<GameObject>& star : star_Img) set_on(star, false);
    // Clamped to the row: with five stars, 7 lights five and -1 lights none. The choice of panel
    // below still uses the raw value.
    int shown = std::min<int>(std::max(value, 0), static_cast<int>(star_Img.size()));
    for (int i = 0; i < shown; ++i) set_on(star_Img[static_cast<std::size_t>(i)], true);
    if (value > 3)
        start_routine(thank_you());
    else
        start_routine(feedback());
}

Routine Rating::thank_you() {
    co_await wait_seconds(1);
    set_on(thankuPanel, true);
    set_on(enjoyingPanel, false);
}

Routine Rating::feedback() {
    co_await wait_seconds(1);
    set_on(feedpanel, true);
    // Feedback stays up for one second and then closes along with the question, whereas the thanks
    // panel waits for a button.
    co_await wait_seconds(1);
    set_on(feedpanel, false);
    set_on(enjoyingPanel, false);
}

void Rating::close_panels() {
    set_on(enjoyingPanel, false);
    set_on(thankuPanel, false);
    set_on(feedpanel, false);
}

void Rating::RatingSTar() {
    if (auto* menu = world().find_object_of_type<MMController>()) menu->Rate();
    close_panels();
}

void Rating::notNowRating() {
    close_panels();
}

void Rating::bind(OperationTable<Rating>& ops) {
    ops.add("Open", &Rating::Open)
        .add("Star_Rate_Work", &Rating::Star_Rate_Work)
        .add("RatingSTar", &Rating::RatingSTar)
        .add("notNowRating", &Rating::notNowRating);
}

}  // namespace sr
