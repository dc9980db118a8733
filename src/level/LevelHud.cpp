/*
 * Builds the in-level canvas in one pass. The Kit helpers create the widgets under their parents,
 * and build_level_hud stores references to them in the UIController, the countdown component or
 * the returned LevelHud. The controller's object comes first, because the buttons bind to it by
 * operation name. What waits for an event is built inactive, while the skip control, the brief and
 * the title card are up from the start. bind_reset_button runs later, once the level manager
 * exists.
 */
#include "level/LevelHud.h"

#include "fx/DisableMe.h"
#include "fx/Speedometer.h"
#include "level/TouchPedals.h"
#include "level/UIController.h"
#include "level/countdown.h"
#include "platform/anim/Animator.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/DrivingButton.h"
#include "platform/ui/Image.h"
#include "platform/ui/PanelAnimation.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiArt.h"

namespace sr {

namespace {

// Short-lived helper for one build: it holds plain references to the world and to the controller's
// object, and button() points its handlers at the latter.
struct Kit {
    World& w;
    GameObject& ui_obj;

    // A child stretched over its parent, for full-screen panels and for groups whose children
    // anchor as if to the parent itself.
    GameObject& node(Transform& parent, const std::string& name, bool active = true) {
        GameObject& g = w.create_object(name, &parent);
        g.add_component<RectTransform>().stretch();
        g.set_active(active);
        return g;
    }
    // A child of fixed size. The anchor is a fraction of the parent, {0, 0} at the bottom left and
    // {1, 1} at the top right, and the offset moves it from there with y upwards: {1, 1} with
    // {-60, -60} lies 60 in from both edges of the top right corner.
    GameObject& box(Transform& parent, const std::string& name, Vec2 anchor, Vec2 size,
                    Vec2 offset = {}) {
        GameObject& g = w.create_object(name, &parent);
        g.add_component<RectTransform>().place(anchor, size, offset);
        return g;
    }
    // Leaves the text colour at the component's default; a caller that needs another sets it on
    // the returned Text.
    Text& text(Transform& parent, const std::string& name, const std::string& s, Vec2 anchor,
               Vec2 size, int font, Vec2 offset = {}) {
        GameObject& g = box(parent, name, anchor, size, offset);
        Text& t = g.add_component<Text>();
        t.set_text(s);
        t.set_font_size(font);
        return t;
    }
    // A label over the 3D view, read against a bright sky: shadowed (one extra copy of its
    // glyphs; the labels on buttons and panels have their backdrop instead).
    Text& label(Transform& parent, const std::string& name, const std::string& s, Vec2 anchor,
                Vec2 size, int font, Vec2 offset = {}) {
        Text& t = text(parent, name, s, anchor, size, font, offset);
        t.effect = TextEffect::Shadow;
        t.effect_color = {0, 0, 0, 0.9f};
        t.effect_distance = 2.5f;
        return t;
    }
    // Returns the Image so that the caller can go on to change it, as the parking fill and the
    // fade do.
    Image& panel(GameObject& g, Color color, std::string_view sprite = {}) {
        Image& img = g.add_component<Image>();
        img.set_color(color);
        img.sprite = sprite;
        return img;
    }
    Image& icon(Transform& parent, const std::string& name, std::string_view sprite, Vec2 anchor,
                Vec2 size, Vec2 offset) {
        GameObject& g = box(parent, name, anchor, size, offset);
        Image& img = panel(g, Color::white(), sprite);
        // An icon is decoration, so it must not catch presses meant for what lies around it.
        img.raycast_target = false;
        return img;
    }
    Button& button(Transform& parent, const std::string& name, const std::string& label,
                   Vec2 anchor, Vec2 size, const char* handler, Vec2 offset = {}) {
        GameObject& g = box(parent, name, anchor, size, offset);
        panel(g, Color::from_rgba8(48, 52, 64, 230), ui_art::kButton);
        Button& b = g.add_component<Button>();
        // The handler is a bare operation name: "PauseGame" becomes "UIController.PauseGame". It
        // is a string the compiler cannot check, so a renamed operation has to be renamed here as
        // well. Null leaves the button unbound, for ResetButton and CountdownSkip, whose handlers
        // live on other objects.
        if (handler) b.on_click.add(Ref<Object>(ui_obj), std::string("UIController.") + handler);
        // The parameter called label hides Kit::label in this method; the plain text() is the one
        // wanted, since the button's image is the backdrop.
        Text& t = text(g.transform(), "Label", label, {0.5f, 0.5f}, size, 28);
        t.set_color(Color::white());
        return b;
    }
    // Unlike button(), this binds no click handler: the pedal is told which control it feeds, so
    // two pedals may feed the same one.
    DrivingButton& pedal(Transform& parent, const std::string& name, const std::string& label,
                         Vec2 anchor, Vec2 size, DrivingButton::Control control, Vec2 offset) {
        GameObject& g = box(parent, name, anchor, size, offset);
        panel(g, Color::from_rgba8(255, 255, 255, 90), ui_art::kButton);
        auto& d = g.add_component<DrivingButton>();
        d.control = control;
        text(g.transform(), "Label", label, {0.5f, 0.5f}, size, 26);
        return d;
    }
};

}  // namespace

LevelHud build_level_hud(World& w) {
    LevelHud out;
    GameObject& canvas = w.create_object("HUD");
    canvas.add_component<Canvas>();
    out.canvas = canvas;
    Transform& root = canvas.transform();

    GameObject& ui_obj = w.create_object("UIController", &root);
    UIController& ui = ui_obj.add_component<UIController>();
    auto& click = ui_obj.add_component<AudioSource>();
    click.clip = AudioClip::tone("click", 1200, 0.04f);
    out.controller = ui;
    // Needs ui_obj, so the controller's object is created before any widget that goes through the
    // kit.
    Kit k{w, ui_obj};

    // Driving HUD: counters along the top, controls along the bottom corners.
    GameObject& hud = k.node(root, "InGameUI", false);
    // Whatever hangs from this object disappears with it. TimeTrial also reads its state: a run is
    // not released while it is inactive, and once released the run finishes in the step that finds
    // it inactive. Hiding it for another reason in mid-run would therefore stop the clock.
    ui.InGameUI = hud;
    Transform& h = hud.transform();
    out.timerText = k.label(h, "Timer", "01:00", {0.5f, 1}, {220, 56}, 40, {0, -40});
    // A child of the timer's label, so it moves and hides with it. It is anchored to the label's
    // left edge and shifted right by 22, half its width of 44.
    k.icon(out.timerText->game_object().transform(), "ClockIcon", ui_art::kClock, {0, 0.5f},
           {44, 44}, {22, 0});
    ui.levelNoGP = k.label(h, "LevelLabel", "Level 1", {0, 1}, {240, 48}, 30, {140, -40});
    ui.coinstext = k.label(h, "Coins", "0", {1, 1}, {200, 48}, 40, {-220, -40});
    ui.DriftText = k.label(h, "Drift", "", {0.5f, 1}, {200, 44}, 30, {0, -96});
    // High enough to clear the advert banner, which keeps its size on an upright phone.
    Text& speed = k.label(h, "Speedometer", "0 km/h", {0.5f, 0}, {220, 48}, 34, {0, 150});
    // The component sits on the label's own object and gets that same label as its readout.
    speed.game_object().add_component<Speedometer>().readout = speed;
    ui.PauseButton = k.button(h, "PauseButton", "II", {1, 1}, {80, 80}, "PauseGame", {-60, -60});
    ui.PauseButton->set_interactable(false);  // the countdown makes it pressable
    // No handler yet: the level manager that answers this button does not exist at this point, so
    // bind_reset_button adds it afterwards.
    out.resetButton = k.button(h, "ResetButton", "RESET", {1, 1}, {130, 64}, nullptr, {-90, -150});
    // The pedals, in one group that keeps them out of sight until the player touches the
    // screen (or the settings ask for them).
    GameObject& touch = k.node(h, "TouchControls");
    out.touchPedals = touch.add_component<CanvasGroup>();
    // The component sits on the HUD and not on the group it is given; it and the returned struct
    // refer to the same CanvasGroup.
    hud.add_component<TouchPedals>().pedals = out.touchPedals;
    Transform& p = touch.transform();
    // The steering pair is 170 apart and 150 wide, which leaves a gap of 20 between the two;
    // changing the size means changing the second offset too.
    k.pedal(p, "SteerLeft", "<", {0, 0}, {150, 150}, DrivingButton::Control::SteerLeft, {100, 100});
    k.pedal(p, "SteerRight", ">", {0, 0}, {150, 150}, DrivingButton::Control::SteerRight,
            {270, 100});
    k.pedal(p, "Brake", "BRAKE", {1, 0}, {150, 150}, DrivingButton::Control::Brake, {-270, 100});
    // Two accelerator variants: AccelChanged swaps the first for the second.
    GameObject& acc = k.pedal(p, "Accelerator", "GAS", {1, 0}, {150, 190},
                              DrivingButton::Control::Throttle, {-100, 120})
                          .game_object();
    // Anchored almost exactly where the first accelerator is, only larger (170 by 210 against 150
    // by 190), and feeding the same Throttle control. The two overlap, so no more than one should
    // be active at a time.
    GameObject& acc1 = k.pedal(p, "AcceleratorAlt", "GAS", {1, 0}, {170, 210},
                               DrivingButton::Control::Throttle, {-100, 130})
                           .game_object();
    acc.set_active(false);  // shown when the countdown ends
    acc1.set_active(false);
    ui.acc = acc;
    ui.acc1 = acc1;
    // The tilt buttons feed the tilt axis; the controller hands that to RotateAngelCar.
    k.pedal(p, "TiltUp", "TILT +", {0, 0.5f}, {120, 100}, DrivingButton::Control::TiltUp, {80, 70});
    // Sits 120 below its twin; with buttons 100 high that leaves 20 between them. Both belong to
    // the pedal group and fade with it.
    k.pedal(p, "TiltDown", "TILT -", {0, 0.5f}, {120, 100}, DrivingButton::Control::TiltDown,
            {80, -50});

    // Hangs from the canvas root and not from InGameUI, so hiding the HUD does not hide the
    // notice. The kill notice and the time offer below are placed the same way.
    GameObject& notice = k.box(root, "CheckPointUi", {0.5f, 0.75f}, {420, 70});
    k.label(notice.transform(), "Text", "CHECKPOINT", {0.5f, 0.5f}, {420, 70}, 44);
    notice.add_component<DisableMe>().time = 2;
    notice.set_active(false);
    ui.CheckPointUi = notice;

    // The notice of an enemy wrecked, and of the last one.
    GameObject& kills = k.box(root, "KillNotice", {0.5f, 0.68f}, {520, 64});
    k.label(kills.transform(), "Text", "ENEMY DOWN", {0.5f, 0.5f}, {520, 64}, 40)
        .set_color(Color::from_rgba8(255, 210, 80));
    kills.add_component<DisableMe>().time = 2;
    kills.set_active(false);
    ui.KillNotice = kills;

    // The low-time offer: once per level, 15 s more on the clock.
    GameObject& extra =
        k.button(root, "ExtraTime", "+15 s", {0.5f, 0.82f}, {300, 60}, "TakeExtraTime")
            .game_object();
    // The whole object is switched off, not just the Button component, so the background and the
    // label go with it.
    extra.set_active(false);
    ui.extraTime = extra;

    // The intro's skip control.
    GameObject& skip =
        k.button(root, "SkipButton", "SKIP", {1, 0}, {160, 70}, "HelicoptorMoveOff", {-110, 60})
            .game_object();
    // A sibling of the skip button, not its child: hiding one leaves the other on screen, which is
    // why the controller is given both.
    GameObject& arrow =
        k.label(root, "SkipArrow", ">>", {1, 0}, {60, 60}, 36, {-20, 60}).game_object();
    ui.SkipButton = skip;
    ui.skipArrow = arrow;

    // Countdown: two layers per digit, the start flag, its own skip.
    GameObject& cd_obj = k.node(root, "Countdown", false);
    auto& cd = cd_obj.add_component<countdown>();
    // Builds one digit layer, hidden, and returns a reference to its object. All six layers share
    // one place and box, so a digit left active would lie under the next one.
    auto digit = [&](const std::string& name, const std::string& s, int font) {
        Text& t = k.label(cd_obj.transform(), name, s, {0.5f, 0.55f}, {300, 300}, font);
        auto& anim = t.game_object().add_component<PanelAnimation>();
        anim.duration = 0.25f;
        t.game_object().set_active(false);
        return Ref<GameObject>(t.game_object());
    };
    // Each digit is a pair of layers in two font sizes, 200 and 220. TimeTrial::driving() looks at
    // three, two and one, and holds back the run's release while any of them is active, so these
    // three must go inactive for the clock to start.
    cd.three = digit("Three", "3", 200);
    cd.three_1 = digit("ThreeShadow", "3", 220);
    cd.two = digit("Two", "2", 200);
    cd.two_1 = digit("TwoShadow", "2", 220);
    cd.one = digit("One", "1", 200);
    cd.one_1 = digit("OneShadow", "1", 220);
    // Active inside the inactive countdown, so it appears as soon as the countdown does. TimeTrial
    // does not look at it, so it may stay up after the digits without delaying the release.
    cd.startingShashka =
        k.label(cd_obj.transform(), "StartFlag", "READY", {0.5f, 0.3f}, {400, 80}, 48).game_object();
    GameObject& cd_skip =
        k.button(cd_obj.transform(), "CountdownSkip", "GO", {1, 0}, {160, 70}, nullptr, {-110, 150})
            .game_object();
    // Bound by hand because Kit::button would put "UIController." before the name, while this
    // operation belongs to the countdown component on cd_obj.
    cd_skip.get_component<Button>()->on_click.add(Ref<Object>(cd_obj), "countdown.cutscnSkip");
    cd.skipButton = cd_skip;
    // The same accelerator object the controller holds as acc, so both components can switch it.
    cd.accelbutton = acc;
    ui.countdownobj = cd_obj;
    out.countdownComponent = cd;

    // The mission brief, over the intro: its OK starts the level (and, once per run, the
    // control tutorial). Not a full-screen panel, so the intro's skip stays pressable.
    GameObject& brief = k.box(root, "BriefPanel", {0.5f, 0.6f}, {640, 260});
    k.panel(brief, Color::from_rgba8(0, 0, 0, 170));
    k.text(brief.transform(), "Title", "MISSION", {0.5f, 1}, {600, 70}, 48, {0, -50});
    k.text(brief.transform(), "Goal", "Reach the finish line before the clock runs out",
           {0.5f, 0.5f}, {600, 60}, 30, {0, 10});
    k.button(brief.transform(), "BriefOk", "OK", {0.5f, 0}, {200, 70}, "HintOk", {0, 55});
    // Left active, as is the title card below, so both are up when the scene opens.
    ui.briefPanel = brief;

    // The level's title card, up until the brief's OK starts the level.
    GameObject& start_card = k.box(root, "LevelStartPanel", {0.5f, 0.88f}, {420, 60});
    k.panel(start_card, Color::from_rgba8(0, 0, 0, 140));
    k.text(start_card.transform(), "Title", "GET READY", {0.5f, 0.5f}, {420, 60}, 36);
    ui.levelStartPanel = start_card;

    // The airfield: the briefing that pauses the level once, the parking bar, and the
    // notice of a landing on the wrong runway.
    GameObject& mid = k.box(root, "MidBriefPanel", {0.5f, 0.6f}, {720, 280});
    k.panel(mid, Color::from_rgba8(0, 20, 40, 200));
    k.text(mid.transform(), "Title", "AIRFIELD", {0.5f, 1}, {680, 70}, 48, {0, -50});
    k.text(mid.transform(), "Goal", "Stop on the grey runway and hold still until the bar fills",
           {0.5f, 0.5f}, {680, 50}, 28, {0, 25});
    k.text(mid.transform(), "Warning", "The red strip past it is the wrong runway", {0.5f, 0.5f},
           {680, 50}, 28, {0, -20});
    k.button(mid.transform(), "MidBriefOk", "OK", {0.5f, 0}, {200, 70}, "BriefEndOk", {0, 55});
    mid.set_active(false);
    ui.MideBriefPanel = mid;
    // Hangs from the HUD, unlike the airfield's other two panels, so it is seen only while the HUD
    // is.
    GameObject& parking = k.box(h, "ParkingBar", {0.5f, 1}, {360, 26}, {0, -140});
    k.panel(parking, Color::from_rgba8(30, 30, 36, 200));
    GameObject& fill_obj = k.node(parking.transform(), "ParkingFill");
    Image& fill = k.panel(fill_obj, Color::from_rgba8(80, 220, 110));
    // Progress is a single number: the fill is stretched over the bar and cut off horizontally, so
    // an amount of 0.5 shows 180 of the bar's 360. It starts at 0, an empty bar.
    fill.type = Image::Type::Filled;
    fill.fill_method = Image::FillMethod::Horizontal;
    fill.set_fill_amount(0);
    k.text(parking.transform(), "Label", "PARKING", {0.5f, 0.5f}, {360, 26}, 20);
    parking.set_active(false);  // a plane level switches it on
    out.parkingFill = fill;
    GameObject& wrong = k.box(root, "WrongRunway", {0.5f, 0.75f}, {520, 80});
    k.label(wrong.transform(), "Text", "WRONG RUNWAY", {0.5f, 0.5f}, {520, 80}, 52)
        .set_color(Color::from_rgba8(255, 80, 60));
    wrong.set_active(false);
    // Handed back to the caller, like the parking fill, and not stored in the controller.
    out.wrongRunway = wrong;

    // Pause panel.
    GameObject& pause = k.node(root, "PausePanel", false);
    k.panel(pause, Color::from_rgba8(0, 0, 0, 170));
    k.text(pause.transform(), "Title", "PAUSED", {0.5f, 0.7f}, {500, 90}, 60);
    // The three buttons step down by 100 (40, -60, -160) and are 80 high, leaving 20 between them;
    // the failed panel uses the same column.
    k.button(pause.transform(), "ResumeButton", "RESUME", {0.5f, 0.5f}, {320, 80}, "ResumeGame",
             {0, 40});
    k.button(pause.transform(), "RestartButton", "RESTART", {0.5f, 0.5f}, {320, 80}, "Restart",
             {0, -60});
    k.button(pause.transform(), "MenuButton", "MENU", {0.5f, 0.5f}, {320, 80}, "BackToMM",
             {0, -160});
    ui.PausePanel = pause;

    // Completion panel: its first child animates once the panel has settled.
    GameObject& complete = k.node(root, "LevelCompleteP", false);
    k.panel(complete, Color::from_rgba8(10, 40, 10, 190));
    // Has to be created before anything else under this panel, because the first child is the one
    // that gets animated. The labels and buttons TimeTrial adds to the panel in its start come
    // after it.
    GameObject& banner = k.box(complete.transform(), "Banner", {0.5f, 0.75f}, {600, 100});
    k.text(banner.transform(), "Title", "LEVEL COMPLETE", {0.5f, 0.5f}, {600, 100}, 56);
    auto& banner_anim = banner.add_component<Animator>();
    banner_anim.add_state("settle");
    // Disabled at build, so the state does not play until something enables the Animator.
    banner_anim.set_enabled(false);
    ui.rewtxt = k.text(complete.transform(), "Reward", "0", {0.5f, 0.55f}, {300, 80}, 60);
    // TimeTrial places its own two buttons at this same anchor, shifted 320 to the right. Moving
    // or widening this column means moving those as well.
    k.button(complete.transform(), "NextButton", "NEXT", {0.5f, 0.35f}, {320, 80}, "LoadNextLevel");
    k.button(complete.transform(), "ReplayButton", "REPLAY", {0.5f, 0.35f}, {320, 80},
             "ReplayLevel", {0, -100});
    k.button(complete.transform(), "MenuButton", "MENU", {0.5f, 0.35f}, {320, 80}, "BackToMM",
             {0, -200});
    ui.LevelCompleteP = complete;

    // Failed panel with the revive.
    GameObject& failed = k.node(root, "LevelFailedP", false);
    k.panel(failed, Color::from_rgba8(50, 10, 10, 190));
    k.text(failed.transform(), "Title", "LEVEL FAILED", {0.5f, 0.72f}, {600, 100}, 56);
    k.button(failed.transform(), "ReviveButton", "REVIVE", {0.5f, 0.5f}, {320, 80}, "RevivePlayer",
             {0, 40});
    // Bound to Restart_Player, whereas the pause panel's RESTART is bound to Restart; the two are
    // separate operations.
    k.button(failed.transform(), "RestartButton", "RESTART", {0.5f, 0.5f}, {320, 80},
             "Restart_Player", {0, -60});
    k.button(failed.transform(), "MenuButton", "MENU", {0.5f, 0.5f}, {320, 80}, "BackToMM",
             {0, -160});
    ui.LevelFailedP = failed;

    // Tutorial pages, shown with the game frozen.
    GameObject& tutorial = k.node(root, "TutorialPanel", false);
    k.panel(tutorial, Color::from_rgba8(0, 0, 0, 120));
    // Each page is switched off on its own besides the panel, so showing one takes two steps: the
    // panel and the page. The pages share one place, so one should be hidden before the next is
    // shown.
    auto page = [&](const std::string& name, const std::string& s) {
        GameObject& g =
            k.label(tutorial.transform(), name, s, {0.5f, 0.5f}, {640, 120}, 40).game_object();
        g.set_active(false);
        return Ref<GameObject>(g);
    };
    // Worded for the pedals and the keys alike: the pedals may be hidden.
    ui.throttle = page("Throttle", "Hold GAS (or Up) to speed up");
    ui.airbrakes = page("Airbrakes", "BRAKE (or Down) slows you, even in the air");
    ui.tilt = page("Tilt", "TILT + / - (or Q / E) turns the car in the air");
    ui.TutorialPanel = tutorial;

    // Full-screen fade the damage effects play.
    GameObject& fade = k.node(root, "FadeImage");
    // This image stays active and covers the whole screen, so as a raycast target it could swallow
    // the presses meant for the controls.
    k.panel(fade, Color::black()).raycast_target = false;
    auto& fade_anim = fade.add_component<PanelAnimation>();
    fade_anim.style = PanelAnimation::Style::Fade;
    ui.fadeimg = fade;

    GameObject& loading = k.node(root, "Loading", false);
    // Fully opaque, unlike the see-through pause and result panels, so nothing of the level shows
    // behind it.
    k.panel(loading, Color::from_rgba8(0, 0, 0, 255));
    k.text(loading.transform(), "Text", "LOADING...", {0.5f, 0.5f}, {400, 80}, 48);
    ui.loading = loading;

    GameObject& coins_notice = k.box(root, "ShowCoins", {0.5f, 0.62f}, {300, 80});
    k.label(coins_notice.transform(), "Amount", "0", {0.5f, 0.5f}, {300, 80}, 52);
    coins_notice.set_active(false);
    // The controller gets the notice and not its Text; code that writes the amount has to reach
    // the "Amount" child.
    ui.showCoins = coins_notice;

    GameObject& popup = k.node(root, "RewardVideoPOpup", false);
    k.panel(popup, Color::from_rgba8(0, 0, 0, 170));
    k.text(popup.transform(), "Offer", "Watch a video for coins?", {0.5f, 0.6f}, {640, 90}, 40);
    ui.RewardVideoPOpup = popup;
    return out;
}

// Does nothing if the button no longer exists. It adds a handler and removes none, so call it once
// for each HUD.
void bind_reset_button(const LevelHud& hud, GameObject& level_manager) {
    if (Button* b = hud.resetButton.get())
        b->on_click.add(Ref<Object>(level_manager), "GameManagerScript.RCar");
}

}  // namespace sr
