#include "content/ScenePresentation.h"

#include "actors/Bullet.h"
#include "actors/CamLight.h"
#include "actors/CamReposition.h"
#include "actors/CameraController.h"
#include "actors/HPScript.h"
#include "state/SaveNotice.h"
#include "actors/InputManager.h"
#include "actors/LookAt.h"
#include "actors/bombexplosionscript.h"
#include "content/SceneKit.h"
#include "content/VehicleCatalog.h"
#include "fx/CaptureScreen.h"
#include "fx/Disableobject.h"
#include "fx/OffsetTexture.h"
#include "fx/ParticleEffects.h"
#include "fx/PlayAutomaicAnim.h"
#include "fx/PlayTween.h"
#include "fx/planetRotate.h"
#include "garage/CharacterSelectionController.h"
#include "garage/WeaponselectionController.h"
#include "level/Fading.h"
#include "level/FuelBarScript.h"
#include "level/GameManagerScript.h"
#include "level/UIController.h"
#include "level/timerStart.h"
#include "menu/MMController.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/camera/Camera.h"
#include "platform/camera/CameraRig.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/PanelAnimation.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/TweenScale.h"
#include "services/CallAds.h"

namespace sr {

namespace {
GameObject& ui_box(World& w, Transform& parent, const char* name, Vec2 anchor, Vec2 size,
                   Vec2 offset = {}) {
    GameObject& g = w.create_object(name, &parent);
    g.add_component<RectTransform>().place(anchor, size, offset);
    return g;
}

// A labelled button whose click calls `op` on `target`.
Button& ui_button(World& w, Transform& parent, const char* name, const char* label, Vec2 anchor,
                  Object& target, const char* op, Arg arg = {}) {
    GameObject& g = ui_box(w, parent, name, anchor, {180, 56});
    g.add_component<Image>().set_color({0.95f, 0.62f, 0.12f});
    Button& b = g.add_component<Button>();
    b.on_click.add(Ref<Object>(target), op, std::move(arg));
    GameObject& t = ui_box(w, g.transform(), "Label", {0.5f, 0.5f}, {180, 56});
    Text& text = t.add_component<Text>();
    text.set_text(label);
    text.raycast_target = false;
    return b;
}
}  // namespace

void add_gameplay_presentation(World& w, UIController& ui, GameManagerScript& gm,
                               GameObject& main_camera, GameObject& show_camera) {
    SaveNotice::add_to(w);
    // K saves a screenshot; street lights far from the camera go dark.
    main_camera.add_component<CaptureScreen>();
    main_camera.add_component<CamLight>().OccludeDist = 120;
    // The show camera turns to keep the active vehicle in view.
    show_camera.add_component<LookAt>().target = gm.Vehicles;

    Transform& hud = ui.game_object().transform().parent() ? *ui.game_object().transform().parent()
                                                           : ui.game_object().transform();
    // The fade the health rules play on a respawn ("fadeimg").
    GameObject& fade = ui_box(w, hud, "fadeimg", {0.5f, 0.5f}, {4000, 4000});
    fade.add_component<Image>().set_color(Color::black());
    auto& anim = fade.add_component<PanelAnimation>();
    anim.style = PanelAnimation::Style::Fade;
    anim.start_open = true;  // black at the start: the first play fades the level in
    fade.add_component<Fading>().fadeAnimation = anim;
    if (!ui.fadeimg) ui.fadeimg = fade;

    // Data holders of the HUD: the fuel bar, the health text, the clock's start value.
    // Under the level label, clear of the screen's corner.
    GameObject& fuel = ui_box(w, hud, "FuelBar", {0, 1}, {200, 20}, {140, -80});
    auto& fuel_img = fuel.add_component<Image>();
    fuel_img.set_color(Color::from_rgba8(40, 200, 60));
    fuel.add_component<FuelBarScript>().fuelBar = fuel_img;
    GameObject& hp = ui_box(w, hud, "HealthText", {0, 1}, {200, 36}, {140, -112});
    Text& hp_text = hp.add_component<Text>();
    hp_text.set_text("100");
    hp.add_component<HPScript>().HP = hp_text;
    GameObject& clock = ui_box(w, hud, "ClockStart", {0.5f, 1}, {10, 10});
    clock.add_component<timerStart>().timerValue = gm.Level_clockTime;

    // A "GO!" prompt that hides itself 2 s after it shows and lets the car go.
    GameObject& go = ui_box(w, hud, "GoPrompt", {0.5f, 0.6f}, {300, 90});
    go.add_component<Text>().set_text("GO!");
    auto& beep = go.add_component<AudioSource>();
    beep.clip = AudioClip::tone("go", 1320, 0.2f);
    auto& prompt = go.add_component<Disableobject>();
    prompt.time = 2;
    prompt.counteraudio = beep;
    prompt.ui = ui;
    go.set_active(false);

    // The level banner opens by itself once the opening is under way; its coin icon pulses.
    GameObject& banner = ui_box(w, hud, "LevelBanner", {0.5f, 0.9f}, {400, 60});
    banner.add_component<PanelAnimation>();
    banner.add_component<PlayAutomaicAnim>().delay = 1;
    GameObject& icon = ui_box(w, banner.transform(), "CoinIcon", {0, 0.5f}, {50, 50});
    icon.add_component<Image>().set_color(Color::from_rgba8(250, 200, 30));
    auto& pulse = icon.add_component<TweenScale>();
    pulse.from = {1, 1, 1};
    pulse.to = {1.3f, 1.3f, 1};
    pulse.duration = 0.4f;
    icon.add_component<PlayTween>();
}

void add_stunt_presentation(World& w, GameObject& arena, GameObject& car) {
    Transform& a = arena.transform();
    // A drag-to-look camera over the arena, fed by the touch relay.
    w.create_object("TouchInput").add_component<InputManager>();
    GameObject& look = w.create_object("LookCamera");
    look.transform().set_position({0, 40, -120});
    look.add_component<Camera>().depth = -1;
    look.add_component<CameraController>();
    // A shoulder rig following the car, its settings pinned.
    GameObject& rig_obj = w.create_object("ShoulderRig");
    auto& rig = rig_obj.add_component<CameraRig>();
    rig.target = car.transform();
    rig_obj.add_component<CamReposition>().Cam_script = rig;
    rig_obj.set_active(false);
    // Scenery: a spinning globe, a scrolling water strip, a barrel that blows after 20 s, and
    // a flare that flies off.
    GameObject& globe = make_child(w, a, "Globe", {0, 30, 190});
    add_mesh(globe, MeshShape::Sphere, {12, 12, 12}, Color::from_rgba8(60, 120, 220));
    auto& spin = globe.add_component<planetRotate>();
    spin.rotateFactorY = 200;
    GameObject& water = make_child(w, a, "Water", {-150, 0.05f, 0});
    auto& water_mesh =
        add_mesh(water, MeshShape::Plane, {60, 0.01f, 380}, Color::from_rgba8(40, 90, 200));
    water_mesh.material.texture = "stripes";
    auto& scroll = water.add_component<OffsetTexture>();
    scroll.offsetY = 0.2f;
    GameObject& barrel = make_block(w, a, "Barrel", {40, 0, 20}, {1.2f, 1.6f, 1.2f},
                                    Color::from_rgba8(200, 30, 30), {0, 0.8f, 0});
    GameObject& blast = make_particle_effect(w, "BarrelBlast", ParticleEffect::Explosion, &a);
    blast.transform().set_local_position({40, 1, 20});
    blast.set_active(false);
    auto& bomb = arena.add_component<bombexplosionscript>();
    bomb.Target = barrel;
    bomb.ExpParticle = blast;
    bomb.TimeToInstantiateParticle = 20;
    GameObject& flare = make_child(w, a, "Flare", {0, 3, -30});
    flare.set_tag("Bullet");
    add_mesh(flare, MeshShape::Sphere, {0.3f, 0.3f, 0.3f}, Color::from_rgba8(255, 240, 120));
    flare.add_component<Bullet>();
}

void add_menu_extras(World& w) {
    SaveNotice::add_to(w);
    // The crew and loadout panels reached from the driver panel: drivers again, and the
    // weapons that share their keys, each with a buy button.
    GameObject& canvas = w.create_object("CrewCanvas");
    canvas.add_component<Canvas>().sort_order = 5;  // over the menu's panels
    auto panel = [&](const char* name) -> GameObject& {
        GameObject& p = ui_box(w, canvas.transform(), name, {0.5f, 0.5f}, {900, 600});
        p.add_component<Image>().set_color({0.05f, 0.08f, 0.12f, 0.95f});
        p.set_active(false);
        return p;
    };
    GameObject& crew = panel("CrewPanel");
    auto& chars = crew.add_component<CharacterSelectionController>();
    GameObject& loadout = panel("LoadoutPanel");
    auto& weapons = loadout.add_component<WeaponselectionController>();
    for (int i = 0; i < kDriverCount; ++i) {
        GameObject& model = make_driver(w, &crew.transform(), i);
        model.set_active(i == 0);
        chars.allCharacters.emplace_back(model);
        GameObject& buy = ui_box(w, crew.transform(), "CrewBuy", {0.5f, 0.1f}, {200, 60});
        buy.set_active(false);
        chars.Character_BuyButton.emplace_back(buy);
        GameObject& gun = ui_box(w, loadout.transform(), "Weapon", {0.5f, 0.5f}, {200, 100});
        gun.set_active(i == 0);
        weapons.allweapons.emplace_back(gun);
        GameObject& gun_buy = ui_box(w, loadout.transform(), "WeaponBuy", {0.5f, 0.1f}, {200, 60});
        gun_buy.set_active(false);
        weapons.Weapon_BuyButton.emplace_back(gun_buy);
        weapons.gunPrice.push_back(i == 0 ? 0 : 1000 * i);
    }
    // Reached from the driver panel; each panel browses with arrows and closes back to it.
    ui_button(w, crew.transform(), "CrewPrev", "<", {0.15f, 0.5f}, chars, "PreviousCharacter");
    ui_button(w, crew.transform(), "CrewNext", ">", {0.85f, 0.5f}, chars, "NextCharacter");
    ui_button(w, crew.transform(), "LoadoutButton", "LOADOUT", {0.85f, 0.9f}, loadout, "SetActive",
              true);
    ui_button(w, crew.transform(), "CloseCrew", "CLOSE", {0.15f, 0.9f}, crew, "SetActive", false);
    ui_button(w, loadout.transform(), "LoadoutPrev", "<", {0.15f, 0.5f}, weapons,
              "PreviousCharacter");
    ui_button(w, loadout.transform(), "LoadoutNext", ">", {0.85f, 0.5f}, weapons, "NextCharacter");
    ui_button(w, loadout.transform(), "CloseLoadout", "CLOSE", {0.15f, 0.9f}, loadout, "SetActive",
              false);
    if (auto* mm = w.find_object_of_type<MMController>(true))
        if (GameObject* drivers = mm->characterpanel.get())
            ui_button(w, drivers->transform(), "CrewButton", "CREW", {0.92f, 0.93f}, crew,
                      "SetActive", true);

    // Free coins for a rewarded video.
    GameObject& free = ui_box(w, canvas.transform(), "FreeCoins", {1, 1}, {200, 60});
    Text& reward = free.add_component<Text>();
    reward.set_text("+200");
    free.add_component<CallAds>().rewardText = reward;
}

}  // namespace sr
