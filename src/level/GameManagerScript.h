#pragma once
// The level manager of the gameplay scene. At scene start it brings the chosen vehicle into
// play, tags it "Player", points the chase cameras at it and, after a revive, puts it at the
// last checkpoint. While the level runs it keeps the level clock with its 00:22 warning,
// counts destroyed enemies and offers the camera operations that triggers and animations
// call. It also lowers the render resolution on devices with little memory, and holds the
// end sequences: the first one to start is the only one that reaches a panel.

#include <string>
#include <vector>

#include "level/LevelType.h"
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "state/Statics.h"

namespace sr {

class Animator;
class Text;
class UIController;
class VehicleCamera;
class VirtualCamera;

class GameManagerScript : public Component {
  public:
    static inline int& CurrentCar_active = statics().level.CurrentCar_active;
    static inline int& CurrentDriver_active = statics().level.CurrentDriver_active;
    static inline Vec3& checkpointpostion = statics().level.checkpointpostion;
    static inline Ref<GameObject>& currentCheckpoint = statics().level.currentCheckpoint;
    static inline std::string& checkpointname = statics().level.checkpointname;
    static inline bool& checkpointactive = statics().level.checkpointactive;
    static inline bool& reviveBool = statics().level.reviveBool;

    bool IsCarDead = false;
    Ref<sr::UIController> ui;  // found when the component is created
    Ref<GameObject> UIController;
    Ref<GameObject> CMstate;
    std::vector<Ref<GameObject>> ALLlevels;
    Ref<GameObject> ShowCam;
    bool timeLowSoundStarted = false;
    Ref<GameObject> timerTickSound;
    bool explode = false;
    Ref<GameObject> explosion;
    bool exploded = false;
    Ref<Text> timerText;
    float Level_clockTime = 0;
    bool allowTimer = false;
    Ref<GameObject> ResetB;
    Ref<GameObject> Vehicle;
    Ref<GameObject> driver;
    std::vector<Ref<GameObject>> Vehicles;
    std::vector<Ref<GameObject>> drivers;
    std::vector<Ref<GameObject>> car_lights;
    LevelType Ltype = LevelType::Transport;
    int Total_Enemies = 0;
    int EnemiesKilled = 0;
    Ref<VehicleCamera> chaseCamera;
    bool CameraActive = true;
    Ref<VirtualCamera> CarVirtualCamera;
    Ref<VirtualCamera> sideposeCamera;
    Ref<VirtualCamera> CompleteVirtualCamera;
    Ref<VirtualCamera> cameradepth;
    Ref<VirtualCamera> cameraHight;
    Ref<VirtualCamera> CameraBACK;
    bool ended = false;
    // The checkpoint a revive started this scene at (empty for a fresh start).
    std::string revivedAt;

    void awake() override;
    void on_enable() override;
    void start() override;
    void update() override;

    void IncreamentEnemies();
    void UpdateTime(float tm);
    void CameraOnDepth(bool far);
    void Active2ndcamera();
    void LevelTimer();
    void SetResolution_AccordingToMemory();
    void CompatibleResoluton(int CustomResolution);

    // End sequences (timed routines) and the revive placement.
    Routine LevelComplete();
    Routine LevelCompleteDirect(float tm);
    Routine LevelFailed();
    // Reset button: lifts the vehicle 1 unit and uprights it, keeping its heading; the
    // button can be pressed again 2 s later.
    Routine RCar();
    void RevivePlayer(Vec3 pos);
    void CarParentNull();

    // "mm:ss" of the clock: whole seconds, each part at least two digits.
    static std::string clock_text(float seconds_left);
    // Render height for the device's memory: up to 1536 MB 576 rows, up to 2560 MB 720, above 900.
    static int render_height_for_memory(int memory_mb);

    static void bind(OperationTable<GameManagerScript>& ops);

  private:
    Routine show_camera_interlude();
    Routine end_show_camera_interlude();
    Animator* camera_state() const;
    sr::UIController* controller() const;
    void after_end_sequence();
};

}  // namespace sr
