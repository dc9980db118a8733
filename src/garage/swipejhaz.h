#pragma once
// The swipe garage: a strip of vehicle cards moved one card at a time by a left or right
// swipe or the arrows, the three statistic bars gliding from the previous vehicle's values
// to the new one's, and vehicles bought with coins ("Cars" + index keys, 1 = bought).
//
// A slide runs a 1.5 s position tween over 1000 units and cuts it off after 0.5 s, so the
// strip moves a third of that (the cards are laid out that far apart).

#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Fresh.h"
#include "platform/core/GameObject.h"
#include "state/Statics.h"

namespace sr {

class AudioSource;
class Image;
class MMController;
class TweenPosition;
struct Gesture;

class swipejhaz : public Component {
  public:
    static inline int& aircraftIndex = statics().garage.aircraftIndex;

    Ref<GameObject> Leftbutton;
    Ref<GameObject> Rightbutton;
    Ref<GameObject> buttonPanel;
    int currentIndex = 0;
    bool canMove = true;
    std::vector<float> Engine, TopSpeed, Armour;
    Ref<Image> Engine_Bar, TopSpeed_Bar, Armour_Bar;
    bool toLerp = false;
    float timeToLerp = 0.5f;
    std::vector<float> initialValue, finalValue;
    float timeStartedLerping = 0;
    int Iterations = 0;
    Ref<GameObject> Panel;
    Ref<MMController> mainmenu;
    Ref<GameObject> StartLevel_button;
    std::vector<std::string> TotalCoins;
    std::vector<Ref<GameObject>> CoinsBuyImages;
    Ref<GameObject> coins_Button;
    std::vector<Ref<GameObject>> CarNames;
    Ref<GameObject> NewCarsUnlocked;
    Ref<AudioSource> ad;

    void on_enable() override;
    void on_disable() override;
    void on_destroy() override;
    void start() override;
    void fixed_update() override;

    void MoveLeft();
    void MoveRight();
    void BuyCars();
    void StartLevel();

    void On_SwipeStart(const Gesture& gesture);
    void On_Swipe(const Gesture& gesture);
    void On_SwipeEnd(const Gesture& gesture);
    void Show_Statistics(int CurrentIndex, int PreviousIndex);

    // Vehicle 0 is always owned.
    static bool owned(int index);

    static void bind(OperationTable<swipejhaz>& ops);

  private:
    Routine slide_end();
    Routine notice();
    void slide(float dx);
    void unsubscribe();

    struct Run {
        std::vector<int> subscriptions;
        Ref<TweenPosition> tween;
    };
    Fresh<Run> run_;
};

}  // namespace sr
