#pragma once
// A level in miniature for the actor tests: the level manager with its four gameplay cameras
// (each with a noise stage), the in-level controller and its result panels, and the camera
// brain. The vehicles are added by each test.

#include "level/GameManagerScript.h"
#include "level/UIController.h"
#include "platform/anim/Animator.h"
#include "platform/camera/CameraBrain.h"
#include "platform/camera/CameraNoise.h"
#include "platform/camera/VirtualCamera.h"
#include "platform/core/World.h"
#include "state/Statics.h"

namespace sr::test {

struct Level {
    GameManagerScript* gm = nullptr;
    UIController* ui = nullptr;
    CameraBrain* brain = nullptr;
};

inline VirtualCamera& noisy_camera(World& w, const char* name) {
    GameObject& g = w.create_object(name);
    g.add_component<CameraNoise>();
    return g.add_component<VirtualCamera>();
}

// Call inside a build scope; `player` (inactive) becomes the level's vehicle when it wakes.
inline Level level(World& w, GameObject& player) {
    Level l;
    GameObject& ui_obj = w.create_object("UIController");
    l.ui = &ui_obj.add_component<UIController>();
    l.ui->InGameUI = w.create_object("InGameUI", &ui_obj.transform());
    l.ui->LevelCompleteP = w.create_object("LevelCompleteP", &ui_obj.transform());
    l.ui->LevelCompleteP->set_active(false);
    l.ui->LevelFailedP = w.create_object("LevelFailedP", &ui_obj.transform());
    l.ui->LevelFailedP->set_active(false);

    GameObject& root = w.create_object("GameManagerRoot");
    Animator& a = root.add_component<Animator>();
    a.add_state("chase");
    a.add_state("stop");
    l.gm = &root.add_component<GameManagerScript>();
    l.gm->UIController = ui_obj;
    l.gm->CameraActive = false;  // no chase camera here
    player.set_active(false);
    l.gm->Vehicles.emplace_back(player);
    l.gm->drivers.emplace_back(w.create_object("Driver"));
    l.gm->car_lights.emplace_back(w.create_object("Lights", &player.transform()));
    l.gm->CarVirtualCamera = noisy_camera(w, "CarCam");
    l.gm->sideposeCamera = noisy_camera(w, "SideCam");
    l.gm->cameradepth = noisy_camera(w, "DepthCam");
    l.gm->cameraHight = noisy_camera(w, "HighCam");
    GameObject& main = w.create_object("MainCamera");
    main.set_tag("MainCamera");
    l.brain = &main.add_component<CameraBrain>();
    return l;
}

}  // namespace sr::test
