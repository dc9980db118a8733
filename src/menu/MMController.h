#pragma once
// The main-menu controller: owns every menu panel and walks the player from the main menu
// through vehicle, driver and level selection to the gameplay scene with timed transition
// routines (fades, loading overlay, interstitials, staggered item animations, analytics).
// It also sets up the level buttons and mode highlight, pays the menu rewards, and holds
// the settings, exit and link handlers. Its statics carry the player's choice across the
// scene load.

#include <memory>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Fresh.h"
#include "platform/core/GameObject.h"
#include "services/AdPlacement.h"
#include "services/IRewardedVideoListener.h"
#include "state/Statics.h"

namespace sr {

class AudioClip;
class Button;
class Image;
class Scrollbar;
class ScrollRect;
class Text;

class MMController : public Component, public IRewardedVideoListener {
  public:
    static inline Ref<MMController>& MMC = statics().menu.MMC;
    static inline int& currentLevel = statics().menu.currentLevel;
    static inline std::string& modeNo = statics().menu.modeNo;
    static inline bool& DirectLS = statics().menu.DirectLS;
    static inline bool& DirectLs_new = statics().menu.DirectLs_new;
    static inline bool& isSecondLoad = statics().menu.isSecondLoad;

    // --- navigator ------------------------------------------------------------------
    Ref<GameObject> MMPanel;
    std::vector<Ref<GameObject>> MMItems;
    Ref<GameObject> CarSelectPanel;
    std::vector<Ref<GameObject>> CSItems;
    Ref<GameObject> characterpanel;
    std::vector<Ref<GameObject>> DSItems;
    Ref<GameObject> modesSelection;
    std::vector<Ref<GameObject>> ModeselectionItems;  // easy, challenging, night
    Ref<GameObject> levelspanel;
    Ref<GameObject> selectLevel;
    Ref<GameObject> loading;
    Ref<GameObject> FadePanel;
    Ref<GameObject> cameraGarage3d;
    Ref<GameObject> CARSelectedobj;
    Ref<GameObject> CarCAmera;
    Ref<GameObject> cameraParticle;
    std::shared_ptr<AudioClip> Button_Sound;
    int LevelsUnlocked = 1;

    // --- mode and level selection -----------------------------------------------------
    std::vector<Ref<GameObject>> allLevels;  // index i is level i + 1
    std::string levelimage;
    std::string selectImage;
    Ref<GameObject> Challenginglevelselection;
    Ref<GameObject> Nightlevelselection;
    Ref<GameObject> chal_button;
    Ref<GameObject> Nightbutton;
    int challengingmodeLevelno = 0;
    int nightmodeLevelno = 0;
    Ref<Scrollbar> myscrollbar;
    Ref<Image> dot1, dot2, dot3;
    Ref<GameObject> UserGuide;
    Ref<GameObject> comingSoon;
    // The direct-to-mode entry's congratulation popup.
    Ref<GameObject> congo_modepopup;
    Ref<Text> congoText;
    Ref<GameObject> congo_bg;

    // --- rewards ----------------------------------------------------------------------
    std::vector<Ref<Text>> coinText;
    Ref<GameObject> ClaimReawardPanel;
    Ref<GameObject> Dailyrew;
    Ref<GameObject> RewardedVideo;
    Ref<GameObject> video_popup;

    // --- settings and exit ------------------------------------------------------------
    Ref<GameObject> SettingsPanel;
    Ref<Button> lowQ;
    Ref<Button> highQ;
    Ref<GameObject> exitPanel;

    // Lifecycle.
    void on_enable() override;
    void start() override;
    void update() override;

    // Navigator handlers.
    void PlayButton();
    void Play();
    void carseltocharsel();
    void charseltolevelsel();
    void Startlevel();
    void back_car();
    void back_char();
    void back_lvl();
    void back_from_modeSelection();
    void BackToMMfromLeveltypePanel();
    void SelectLevelType(std::string Lt);
    void BackFromLevelToCarSelection();
    void StartStuntLevel();
    // The vehicle panel's STUNT ARENA: the scene it names, with the vehicle shown.
    void StartStuntArena(std::string scene);
    void BackToMM();
    void Start_MainMenu();
    // The level panel's MODES button and the mode panels' SHOW LEVELS (page 0, 1 or 2).
    void ShowModes();
    void ShowLevelPage(int page);

    // Mode and level selection.
    void Game_modeSelection(std::string levelmode);
    void Selectedlvl(int levelno);
    void UnlockedLevelsTestiing();
    void UnlockedTestiingChallenging();

    // Rewards.
    void UpdateCoins();
    void ClaimReward();
    void ShowRewardedAd();
    void RewardedVideoComplete() override;
    void RwardedComplete();
    void RewardComplete();

    // Settings, exit and links.
    void Settings();
    void LowQ();
    void HighQ();
    void ExitPopup();
    void quit();
    void ExitFromMain();
    void Rate();
    // RATE US: the star rating.
    void OpenRating();
    void More();
    void PrivacyPolicy();
    void adsTundrafox();
    void adsBrixhollow();

    // The level chosen on the level panel (0: none yet).
    int level_index() const { return *levelIndex; }
    const std::string& level_to_load() const { return *LevelToloadAfterCarSelect; }

    static void bind(OperationTable<MMController>& ops);

  private:
    // Routines of the transitions.
    Routine MM();
    Routine MMtoCarsel();
    Routine CarToChar();
    Routine CharTolvl();
    Routine LoadingLevel();
    Routine LoadStuntLevel();
    Routine Backmm();
    Routine Backcar();
    Routine Backchar();
    Routine Backmodeselection();
    Routine LYToMM();
    Routine LevelTypeToCarSelct();
    Routine CarToLt();
    Routine Daily_Delay();
    Routine GiveReward();
    Routine Congratulation();

    // Shared steps.
    void fade();
    void loading_on(bool on);
    // The items animate in (enter) or out (leave); an item already there is left alone, so
    // every way onto a screen finds its buttons open.
    void enter(const std::vector<Ref<GameObject>>& items);
    void leave(const std::vector<Ref<GameObject>>& items);
    // The one screen shown: every other screen off, the 3D showcase of the vehicle screen
    // on with it and the menu backdrop's camera on otherwise.
    void show_screen(const Ref<GameObject>& screen);
    void set_modes_open(bool open);
    bool welcome_open() const;
    void interstitial(AdPlacement p);
    void sound();
    void set_on(const Ref<GameObject>& g, bool on);
    void set_highlight(int mode_item, bool on);
    void make_levels_interactable(int from, int to_exclusive);
    void open_mode_button(const Ref<GameObject>& button);
    void menu_start_buttons();
    void menu_start_highlight_and_scroll();
    void direct_mode_entry();
    void update_dots();
    static constexpr int kLevelPages = 3;
    ScrollRect* level_scroll() const;
    void scroll_to_page(int page);
    int level_page() const;
    // A drag of the level pages that lets go settles on the nearest page.
    void snap_level_pages();
    Fresh<bool> was_dragging_;
    Fresh<int> drag_start_page_;

    Fresh<std::string> LevelToloadAfterCarSelect;
    Fresh<int> levelIndex;
};

}  // namespace sr
