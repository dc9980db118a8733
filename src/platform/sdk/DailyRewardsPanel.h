#pragma once
// The daily-rewards package's panel: the component on the package's object (the menu's
// `Dailyrew`). It talks to the DailyRewards service of the world (made on first use).
//
// - Switched on (its object activated), it looks at the schedule: with a prize due it shows
//   `claim_panel` (the offer, with a button bound to "Claim"), and `day_text` reads
//   "Day <n>"; with none due it hides the offer, and `countdown_text` shows the wait as
//   "HH:MM:SS" (checked once a real second; the offer comes up when the wait ends).
// - Claim() claims the due prize from the service: the service's claim handler hears it
//   first (DailyRewards::set_claim_handler), then every listener of on_claim_prize(day,
//   prize) in the order they were added; a listener that throws is logged and the others
//   still run. Nothing due: nothing is reported. The offer closes.
// - The prize panel references (`prize_panel`; `prize_image` carrying an Image;
//   `prize_text` and `coin_text` carrying Texts) are published to the service's fields of
//   the same names when the panel is switched on, so a handler set on the service finds
//   them. The game answers a report with them: show_prize() turns `prize_panel` on with the
//   prize's sprite; the game writes its own text into `prize_text` and the new balance into
//   `coin_text` (prize_text_of() / coin_text_of() give the Texts).
// - Close() (the prize panel's button) turns `prize_panel` and `claim_panel` off.
// Every reference is optional; a missing one is skipped (and not published).

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Fresh.h"
#include "platform/core/Ref.h"
#include "platform/sdk/DailyRewards.h"

namespace sr {

class Text;

class DailyRewardsPanel : public Component {
  public:
    using ClaimListener = std::function<void(int day, const DailyPrize& prize)>;

    Ref<GameObject> claim_panel;
    Ref<Text> day_text;
    Ref<Text> countdown_text;
    Ref<GameObject> prize_panel;
    Ref<GameObject> prize_image;
    Ref<GameObject> prize_text;
    Ref<GameObject> coin_text;

    Text* prize_text_of() const;
    Text* coin_text_of() const;

    void on_claim_prize(ClaimListener listener) { run_->listeners.push_back(std::move(listener)); }

    void Claim();
    void Close();
    // Turns `prize_panel` on showing the prize's sprite.
    void show_prize(const DailyPrize& prize);
    // Re-reads the schedule and shows or hides the offer (on_enable does this).
    void refresh();

    // "HH:MM:SS" (hours may pass 99); 0 for negative waits.
    static std::string format_wait(std::int64_t seconds);

    void on_enable() override;
    void update() override;

    static void bind(OperationTable<DailyRewardsPanel>& ops);

  private:
    struct Run {
        std::vector<ClaimListener> listeners;  // set by the game at run time
        double since_check = 0;
        bool offered = false;
    };
    DailyRewards& rewards();

    Fresh<Run> run_;
};

}  // namespace sr
