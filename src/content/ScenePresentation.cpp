#include "content/ScenePresentation.h"

#include "actors/Bullet.h"
#include "actors/CamLight.h"
#include "actors/HPScript.h"
#include "actors/HealthScript.h"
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
#include "level/Fading.h"
#include "level/FuelBarScript.h"
#include "level/GameManagerScript.h"
#include "level/UIController.h"
#include "level/timerStart.h"
#include "state/SaveNotice.h"
#include "menu/MMController.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/camera/Camera.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/PanelAnimation.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/TweenScale.h"
#include "platform/ui/UiArt.h"
#include "services/CallAds.h"

namespace sr {

namespace {
GameObject& ui_box(World& w, Transform& parent, const char* name, Vec2 anchor, Vec2 size,
                   Vec2 offset = {}) {
    GameObject& g = w.create_object(name, &parent);
    g.add_component<RectTransform>().place(anchor, size, offset);
    return g;
}

}  // namespace

void add_gameplay_presentation(World& w, UIController& ui, GameManagerScript& gm,
                               GameObject& main_camera, GameObject& show_camera) {
    SaveNotice::add_to(w);
    // K saves a screenshot; street lights far from the camera go dark.
    // On the level manager, which stays on through the finish shots and the result panels.
    gm.game_object().add_component<CaptureScreen>();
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

    // The driving HUD's bars under the level label: the player's health (bar and number,
    // moved by the health rules) and the fuel, each labelled.
    Transform& driving = ui.InGameUI ? ui.InGameUI->transform() : hud;
    auto bar = [&](const char* name, const char* label, std::string_view icon_sprite, Vec2 offset,
                   Color color) -> Image& {
        GameObject& frame = ui_box(w, driving, name, {0, 1}, {200, 22}, offset);
        Image& back = frame.add_component<Image>();
        back.set_color(Color::from_rgba8(20, 20, 24, 200));
        back.sprite = ui_art::kBar;
        GameObject& fill_obj = ui_box(w, frame.transform(), "Fill", {0.5f, 0.5f}, {200, 22});
        Image& fill = fill_obj.add_component<Image>();
        fill.set_color(color);
        fill.sprite = ui_art::kBar;
        fill.type = Image::Type::Filled;
        fill.fill_method = Image::FillMethod::Horizontal;
        fill.set_fill_amount(1);
        // The icon before the bar, the name on it.
        GameObject& icon = ui_box(w, frame.transform(), "Icon", {0, 0.5f}, {34, 34}, {-22, 0});
        Image& icon_image = icon.add_component<Image>();
        icon_image.sprite = icon_sprite;
        icon_image.raycast_target = false;
        GameObject& tag = ui_box(w, frame.transform(), "Label", {0, 0.5f}, {110, 22}, {64, 0});
        Text& t = tag.add_component<Text>();
        t.set_text(label);
        t.set_font_size(16);
        t.alignment = TextAnchor::MiddleLeft;
        t.effect = TextEffect::Shadow;
        t.raycast_target = false;
        return fill;
    };
    Image& health_fill =
        bar("HealthBar", "HEALTH", ui_art::kHealth, {190, -84}, Color::from_rgba8(220, 50, 40));
    for (const Ref<GameObject>& car : gm.Vehicles)
        if (HealthScript* health = car ? car->get_component<HealthScript>() : nullptr)
            health->fuelbar = health_fill;
    GameObject& hp = ui_box(w, driving, "HealthText", {0, 1}, {70, 30}, {330, -84});
    Text& hp_text = hp.add_component<Text>();
    hp_text.effect = TextEffect::Shadow;
    hp_text.set_text("100");
    hp_text.set_font_size(24);
    auto& hp_script = hp.add_component<HPScript>();
    hp_script.HP = hp_text;
    hp_script.bar = health_fill;
    Image& fuel_fill =
        bar("FuelBar", "FUEL", ui_art::kFuel, {190, -116}, Color::from_rgba8(40, 200, 60));
    fuel_fill.game_object()
        .transform()
        .parent()
        ->game_object()
        .add_component<FuelBarScript>()
        .fuelBar = fuel_fill;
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

    // The level banner opens by itself once the opening is under way; its coin icon pulses
    // beside the coin count, and goes with the driving HUD.
    Transform& coins = ui.coinstext ? ui.coinstext->game_object().transform() : driving;
    GameObject& banner = ui_box(w, coins, "LevelBanner", {0, 0.5f}, {400, 60}, {200, 0});
    banner.add_component<PanelAnimation>();
    banner.add_component<PlayAutomaicAnim>().delay = 1;
    GameObject& icon = ui_box(w, banner.transform(), "CoinIcon", {0, 0.5f}, {40, 40});
    Image& coin = icon.add_component<Image>();
    coin.sprite = ui_art::kCoin;
    coin.raycast_target = false;
    auto& pulse = icon.add_component<TweenScale>();
    pulse.from = {1, 1, 1};
    pulse.to = {1.3f, 1.3f, 1};
    pulse.duration = 0.4f;
    icon.add_component<PlayTween>();
}

void add_stunt_presentation(World& w, GameObject& arena) {
    Transform& a = arena.transform();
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

}  // namespace sr
