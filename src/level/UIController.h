#pragma once
// The in-level controller of the gameplay scene. It switches on the level root "LevelNo"
// names, flies the intro (or takes the short path after a revive), hands over to the 3-2-1
// countdown, holds the vehicle until it is released, shows the control tutorial once per
// run, serves pause, resume, restart and back-to-menu, and keeps the HUD: coin counter, level
// label, drift points (1000 points turn into 1000 coins). It also opens the result panels,
// stores the level's reward and progression, and loads the next level.
//
// A "LevelNo" that names no level root (31, once level 30 has been completed) switches no
// root on and sends the player back to the menu at the first frame.

#include <vector>

#include "level/SkyBox.h"
#include "platform/core/Component.h"
#include "platform/core/Fresh.h"
#include "platform/core/GameObject.h"
#include "state/Statics.h"

namespace sr {

class Button;
class CarRotate;
class GameManagerScript;
class Text;
class transmove;

class UIController : public Component {
  public:
    static inline bool& tut = statics().hud.tut;

    Ref<GameObject> fadeimg;
    Ref<GameObject> cut_scn_camera1;
    Ref<GameObject> cut_scn_camera2;
    Ref<GameObject> cut_scn_camera3;
    bool isStart_racing = false;
    Ref<GameObject> acc;
    Ref<GameObject> acc1;
    Ref<GameObject> HelicopTarget2;
    Ref<GameObject> SkipButton;
    Ref<GameObject> skipArrow;
    int coinsno = 0;
    int temp = 0;
    SkyBox myskybox;
    std::vector<SkyBox> easymodeSkyBox;
    bool IsSkipMovement = true;
    bool isrigid = true;
    Ref<GameObject> countdownobj;
    int levelunlocked = 1;
    int level_no = 1;
    Ref<GameObject> InGameUI;
    Ref<GameObject> PausePanel;
    Ref<GameObject> briefPanel;
    Ref<GameObject> levelStartPanel;
    Ref<GameObject> MideBriefPanel;
    Ref<GameObject> TutorialPanel;
    Ref<Button> PauseButton;
    Ref<GameObject> loading;
    Ref<GameObject> tilt;
    Ref<GameObject> airbrakes;
    Ref<GameObject> throttle;
    Ref<Text> levelNoGP;
    Ref<Text> coinstext;
    Ref<GameObject> extraTime;
    Ref<Text> DriftText;
    Ref<GameObject> CheckPointUi;
    Ref<GameObject> KillNotice;
    Ref<GameManagerScript> gm;
    Ref<CarRotate> cr;
    // What full tilt on the HUD's buttons, the keys or the stick passes to RotateAngelCar:
    // about 50 degrees a second of pitch after half a second in the air.
    float tiltInput = 18;
    Ref<transmove> helicop;
    Ref<GameObject> CameraMain;
    int score_temp = 0;

    // Results.
    bool isclaimReward = false;
    Ref<Text> rewtxt;
    float claimCoins = 0;
    Ref<GameObject> LevelCompleteP;
    Ref<GameObject> LevelFailedP;
    Ref<GameObject> showCoins;
    Ref<GameObject> RewardVideoPOpup;

    void awake() override;
    void start() override;
    void update() override;

    // Buttons.
    void HintOk();
    void StartLevel();
    void BriefEndOk();
    void PauseGame();
    void ResumeGame();
    void StartLevelsub();
    void Restart();
    void ReplayLevel();
    // The low-time offer's button: kExtraSeconds more on the clock, once per level.
    void TakeExtraTime();
    // An enemy's kill event: "ENEMY DOWN k / n" for 2 s, "ALL ENEMIES DOWN" for the last.
    void EnemyKilled();
    static constexpr float kExtraSeconds = 15;
    void BackToMM();
    void HelicoptorMoveOff();
    void CarRigidbody();
    void AccelChanged();
    void RotateAngelCar(float f);
    void UpdateDriftPoints();

    void CoinsCollect();
    void UpdateCoins();
    void IskinematicFalse();

    Routine starting_Shahkaaa();

    // Results and progression.
    void LevelComlete();
    void LevelFailed();
    void LoadNextLevel();
    void RevivePlayer();
    void Restart_Player();
    void GiveCoins(int c);
    void WatchVideo(std::string value);

    // The level root "LevelNo" chose (null when it names none).
    GameObject* level_root() const { return run_->level_root.get(); }

    static void bind(OperationTable<UIController>& ops);

  private:
    struct Run {
        Ref<GameObject> level_root;
        bool no_level = false;
        float last_tilt = 0;
        RoutineHandle intro;
    };
    void click();
    void set_vehicle_kinematic(bool kinematic);
    void release_main_camera();
    void end_intro_shots();
    Routine hold_vehicle();
    Routine release_after_prompt();
    Routine tutorial();
    Routine complete_panel();
    Routine next_level();
    Routine hide_coin_notice();
    void choose_level_root();
    void choose_sky();
    void forward_tilt();

    Fresh<Run> run_;
};

}  // namespace sr
