/*
 * Moves currentIndex along a strip of cards and lets that index drive the strip, the bars, the
 * badges, the names and the buy and start buttons. A move starts a tween and a routine that ends
 * it and reopens canMove, while Show_Statistics records the start and end values that
 * fixed_update() then blends. Gesture subscriptions last from on_enable() until the component is
 * disabled or destroyed. A purchase stores the coins and the vehicle's key together, and owned()
 * reads that key on later moves.
 */
#include "garage/swipejhaz.h"

#include "menu/MMController.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "platform/input/SwipeGestures.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/TweenPosition.h"
#include "state/Analytics.h"
#include "state/PrefsStore.h"

namespace sr {

namespace {
void set_on(const Ref<GameObject>& g, bool on) {
    if (g) g->set_active(on);
}
}  // namespace

// Here 1 means bought, the reverse of the carousels' lock keys, where 1 means locked. Index 0 is
// answered without reading the store.
bool swipejhaz::owned(int index) {
    return index == 0 || PrefsStore::GetInt(keys::Cars, index) == 1;
}

void swipejhaz::on_enable() {
    SwipeGestures& gestures = SwipeGestures::instance();
    // The handlers hold a reference instead of a bare pointer and resolve it at each gesture, so
    // one that arrives after the component has gone does nothing.
    Ref<swipejhaz> self(*this);
    auto route = [self](void (swipejhaz::*fn)(const Gesture&)) {
        return [self, fn](const Gesture& g) {
            if (swipejhaz* s = self.get()) (s->*fn)(g);
        };
    };
    run_->subscriptions = {
        gestures.subscribe(SwipeEvent::Start, route(&swipejhaz::On_SwipeStart)),
        gestures.subscribe(SwipeEvent::Swipe, route(&swipejhaz::On_Swipe)),
        gestures.subscribe(SwipeEvent::End, route(&swipejhaz::On_SwipeEnd)),
    };
    // The number of cards limits MoveLeft(). Without a panel it is 0, and no move to the left is
    // possible.
    Iterations = Panel ? Panel->transform().child_count() : 0;
    ad = get_component<AudioSource>();
}

// Runs on both disable and destroy; the cleared list makes the second call return early. That
// return also comes before service_or_add, so a gesture service isn't created just to unsubscribe
// from it.
void swipejhaz::unsubscribe() {
    if (run_->subscriptions.empty()) return;
    SwipeGestures& gestures = world().service_or_add<SwipeGestures>();
    for (int id : run_->subscriptions) gestures.unsubscribe(id);
    run_->subscriptions.clear();
}

void swipejhaz::on_disable() {
    unsubscribe();
}

void swipejhaz::on_destroy() {
    unsubscribe();
}

void swipejhaz::start() {
    // aircraftIndex is static and outlives this component, so it is set back to the first vehicle
    // together with currentIndex.
    aircraftIndex = 0;
    currentIndex = 0;
    mainmenu = world().find_object_of_type<MMController>(true);
}

void swipejhaz::On_SwipeStart(const Gesture&) {}

void swipejhaz::On_Swipe(const Gesture&) {}

void swipejhaz::On_SwipeEnd(const Gesture& gesture) {
    // The strip follows the finger: a swipe to the right brings back the previous card, one to the
    // left the next.
    if (gesture.swipe_direction() == SwipeDirection::Right) MoveRight();
    if (gesture.swipe_direction() == SwipeDirection::Left) MoveLeft();
}

// Closes canMove, even when there is no panel to move. Each caller must therefore start
// slide_end(), which is what opens it again.
void swipejhaz::slide(float dx) {
    canMove = false;
    if (buttonPanel) {
        auto& tween = buttonPanel->add_component<TweenPosition>();
        tween.duration = 1.5f;
        // Starts from where the strip is now, since an earlier slide was cut short of its target.
        // From x = 0 a dx of -1000 aims at -1000.
        tween.from = buttonPanel->transform().local_position();
        tween.steeper_curves = false;
        tween.to = tween.from + Vec3{dx, 0, 0};
        tween.play_forward();
        // Kept so that slide_end() can destroy this very tween.
        run_->tween = tween;
    }
}

void swipejhaz::MoveLeft() {
    if (canMove) {
        if (ad && !ad->is_playing()) ad->play();
        if (currentIndex < Iterations - 1) {
            slide(-1000);
            if (ad) ad->play();
            start_routine(slide_end());
            // The index changes before Show_Statistics() is called, because that method reads the
            // member as well as its parameters.
            currentIndex += 1;
            aircraftIndex = currentIndex;
            Show_Statistics(currentIndex, currentIndex - 1);
        }
    }
    if (currentIndex == 3) {
        set_on(Leftbutton, false);
        set_on(Rightbutton, true);
    }
    if (currentIndex > 0) set_on(Rightbutton, true);
}

void swipejhaz::MoveRight() {
    // At index 0 there is no previous card, so nothing moves, but the arrows below are still
    // refreshed.
    if (canMove && currentIndex > 0) {
        if (ad) ad->play();
        slide(1000);
        start_routine(slide_end());
        currentIndex -= 1;
        aircraftIndex = currentIndex;
        Show_Statistics(currentIndex, currentIndex + 1);
    }
    if (currentIndex == 0) {
        set_on(Rightbutton, false);
        set_on(Leftbutton, true);
    }
    if (currentIndex <= 2) set_on(Leftbutton, true);
}

// The strip stays wherever the tween has carried it in 0.5 s.
Routine swipejhaz::slide_end() {
    co_await wait_seconds(0.5);
    if (TweenPosition* tween = run_->tween.get()) world().destroy(*tween);
    run_->tween.reset();
    // Reopened only after the old tween is gone, so two slides never pull at the strip together.
    canMove = true;
}

// The bars start from the previous vehicle's table values, not from their current fill. Both
// indices must exist in Engine, TopSpeed and Armour.
void swipejhaz::Show_Statistics(int CurrentIndex, int PreviousIndex) {
    initialValue.clear();
    finalValue.clear();
    initialValue = {at(Engine, PreviousIndex, "Engine"), at(TopSpeed, PreviousIndex, "TopSpeed"),
                    at(Armour, PreviousIndex, "Armour")};
    finalValue = {at(Engine, CurrentIndex, "Engine"), at(TopSpeed, CurrentIndex, "TopSpeed"),
                  at(Armour, CurrentIndex, "Armour")};
    timeStartedLerping = static_cast<float>(Time::time());
    toLerp = true;

    bool buyable = currentIndex != 0 && !owned(currentIndex);
    for (int j = 0; j < static_cast<int>(CoinsBuyImages.size()); ++j) {
        const Ref<GameObject>& badge = CoinsBuyImages[static_cast<std::size_t>(j)];
        if (j == currentIndex && currentIndex != 0) {
            if (buyable) set_on(badge, true);
        } else {
            set_on(badge, false);
        }
    }
    for (int j = 0; j < static_cast<int>(CarNames.size()); ++j)
        set_on(CarNames[static_cast<std::size_t>(j)], j == currentIndex);

    if (buyable) {
        set_on(coins_Button, true);
        set_on(StartLevel_button, false);
        if (coins_Button && coins_Button->transform().child_count() > 0)
            if (auto* t = coins_Button->transform().child(0).game_object().get_component<Text>())
                t->set_text(at(TotalCoins, currentIndex, "TotalCoins"));
    } else {
        set_on(coins_Button, false);
        set_on(StartLevel_button, true);
    }
}

void swipejhaz::fixed_update() {
    if (!toLerp) return;
    // At the default 0.5 s, a quarter of a second gives t = 0.5, so a bar going from 0.4 to 0.8
    // stands at 0.6. A duration of zero or less counts as finished, which avoids dividing by zero.
    float t = timeToLerp > 0 ? (static_cast<float>(Time::time()) - timeStartedLerping) / timeToLerp
                             : 1.0f;
    const Ref<Image>* bars[3] = {&Engine_Bar, &TopSpeed_Bar, &Armour_Bar};
    for (std::size_t i = 0; i < 3 && i < initialValue.size() && i < finalValue.size(); ++i)
        if (*bars[i]) (*bars[i])->set_fill_amount(lerp(initialValue[i], finalValue[i], t));
    // Tested after drawing, so the step that reaches the end is still applied to the bars.
    if (t >= 1) toLerp = false;
}

void swipejhaz::BuyCars() {
    const std::string& text = at(TotalCoins, currentIndex, "TotalCoins");
    int price = 0;
    // std::stoi throws when the text does not start with a number or the number is too large for
    // int. Both cases become a ContentFault that names the entry, before any coins are touched.
    try {
        price = std::stoi(text);
    } catch (const std::exception&) {
        throw ContentFault("TotalCoins[" + std::to_string(currentIndex) +
                           "] is not a number: " + text);
    }
    int coins = PrefsStore::GetInt(keys::Coins);
    // Too few coins leave everything unchanged; an exact match buys the vehicle and leaves a
    // balance of 0.
    if (coins < price) return;
    // Balance and ownership in one transaction: a run killed here never loses the coins.
    PrefsStore::SetInts(
        {{keys::Coins.name, coins - price}, {PrefsStore::Key(keys::Cars.prefix, currentIndex), 1}});
    if (mainmenu) mainmenu->UpdateCoins();
    // The buttons and badges are switched by hand here because Show_Statistics() runs only on a
    // move.
    set_on(coins_Button, false);
    set_on(NewCarsUnlocked, true);
    start_routine(notice());
    set_on(StartLevel_button, true);
    for (const Ref<GameObject>& badge : CoinsBuyImages) set_on(badge, false);
    Analytics::LogEvent("PurchaseEvents", "PurchaseSuccessful",
                        "UnlockVehicles:" + std::to_string(currentIndex));
}

Routine swipejhaz::notice() {
    co_await wait_seconds(1);
    set_on(NewCarsUnlocked, false);
}

void swipejhaz::StartLevel() {
    if (mainmenu) mainmenu->carseltocharsel();
}

void swipejhaz::bind(OperationTable<swipejhaz>& ops) {
    ops.add("MoveLeft", &swipejhaz::MoveLeft)
        .add("MoveRight", &swipejhaz::MoveRight)
        .add("BuyCars", &swipejhaz::BuyCars)
        .add("StartLevel", &swipejhaz::StartLevel);
}

}  // namespace sr
