/*
 * Builds the splash screen and the whole main menu in code: objects are made, given components,
 * and linked by handing references to the controllers that later show and hide them.
 * build_main_menu makes the 3D backdrop first, then the panels, popups and entry screen, and last
 * the prompts on their own canvases. Buttons name the operation they call as a string, so those
 * strings must match what the target answers to. Lists handed to a controller are matched by
 * index, and creation order matters, since later steps use references that earlier ones stored.
 */
#include "menu/MenuScene.h"

#include <cctype>

#include "content/VehicleCatalog.h"
#include "fx/PlayUIAnim.h"
#include "fx/planetRotate.h"
#include "garage/Carselection.h"
#include "garage/Charsel.h"
#include "garage/PriceTag.h"
#include "level/GhostToggle.h"
#include "menu/VolumeSetting.h"
#include "menu/DailyPrizeHandler.h"
#include "menu/DailyWaitLabel.h"
#include "menu/LevelUnlockVideo.h"
#include "menu/MMController.h"
#include "menu/MainMenuController.h"
#include "menu/MenuKit.h"
#include "menu/PromptShade.h"
#include "menu/Rating.h"
#include "menu/RotateLoading.h"
#include "menu/SC_Manager.h"
#include "menu/TouchPedalsToggle.h"
#include "menu/exit.h"
#include "menu/hintLoading.h"
#include "menu/loading.h"
#include "menu/splash.h"
#include "platform/anim/Animator.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSource.h"
#include "platform/camera/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleEmitter.h"
#include "platform/sdk/DailyRewards.h"
#include "platform/sdk/DailyRewardsPanel.h"
#include "platform/ui/Button.h"
#include "platform/ui/FocusNavigator.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectMask.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Scrollbar.h"
#include "platform/ui/Shine.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiArt.h"
#include "platform/ui/TweenPosition.h"
#include "state/PrefsStore.h"

namespace sr {

using namespace menu_kit;

namespace {

// The level page is laid out for exactly this number: ten levels a page on three pages. Changing
// it also means changing the content width, the scrollbar size and the page dots in
// build_level_panels.
constexpr int kLevels = 30;
// Indexes vehicle_specs() with no bounds check, so the catalogue must hold at least this many
// entries.
constexpr int kVehicles = 8;
// Sizes the skin and name tables in build_driver_panel. Raising it without adding names leaves
// null pointers at the end of the table, and joining a null to a std::string is undefined
// behaviour.
constexpr int kDrivers = 5;
// A level page is one view wide, so each page centres in the view.
constexpr float kPageWidth = 1280;


// Takes its argument by value and changes that copy, so the catalogue's own name stays as it was.
// The cast to unsigned char is needed because std::toupper is undefined for negative values, which
// a plain char can hold.
std::string upper(std::string s) {
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

Ref<GameObject> ref(GameObject& g) {
    return Ref<GameObject>(g);
}

// Wires a click to an operation looked up by name, so a misspelt name still compiles. It serves
// buttons that are made without a target, either because their target is a plain object or because
// two ways of making the button share one wiring step.
void set_on_click(Button& b, Object& target, const std::string& op, Arg arg = {}) {
    b.on_click.add(Ref<Object>(target), op, std::move(arg));
}

// A button whose first child is a marker (hidden) and whose label comes after it.
Button& marked_button(World& w, Transform& parent, const std::string& name,
                      const std::string& label, Vec2 anchor, Vec2 size,
                      std::initializer_list<const char*> markers) {
    // Builds by hand what the kit's button() otherwise gives, because the markers have to come
    // before the label among the children. Code that finds a marker by its place as first child
    // depends on this order.
    GameObject& g = element(w, parent, name, anchor, size);
    Image& face = g.add_component<Image>();
    face.set_color(kButton);
    face.sprite = ui_art::kButton;
    Button& b = g.add_component<Button>();
    for (const char* m : markers) {
        // Every marker gets the same anchor and size, so several of them lie on top of each other
        // in the upper right corner, in the order of the list.
        GameObject& mark = element(w, g.transform(), m, {0.85f, 0.8f}, {24, 24});
        mark.add_component<Image>().set_color({1, 1, 1, 1});
    }
    Text& t = text(w, g.transform(), "Label", label, {0.5f, 0.5f}, size, 26);
    // The label is as large as the button and lies over it, so it must let the pointer through or
    // it would take the tap itself.
    t.raycast_target = false;
    return b;
}

// The vehicle at garage `index` as the levels show it. The returned object stands where the
// wheels touch the ground (the carousel sets its height), the car on its springs above it.
GameObject& vehicle_model(World& w, Transform& parent, const std::string& name, int index,
                          Vec3 base) {
    // The index must be in range of the catalogue: it is cast and used unchecked, and a negative
    // one would turn into a huge unsigned value.
    const VehicleSpec& tuning = vehicle_specs()[static_cast<std::size_t>(index)];
    GameObject& holder = w.create_object(name, &parent);
    holder.transform().set_local_position(base);
    GameObject& car =
        build_show_model(w, holder.transform(), "Model", tuning, index, wheel_placement(tuning));
    // The lift goes on the inner model, not on the holder, so callers can place the holder at
    // ground height without knowing how high this vehicle rides.
    car.transform().set_local_position({0, vehicle_rest_height(tuning), 0});
    return holder;
}

// Position is set before look_at, because the viewing direction is worked out from where the
// camera stands. Each camera made here carries the MainCamera tag, so the caller has to keep all
// but one inactive if a lookup by tag is to be unambiguous.
GameObject& camera(World& w, const std::string& name, Vec3 position, Vec3 look_at) {
    GameObject& g = w.create_object(name);
    g.set_tag("MainCamera");
    g.transform().set_position(position);
    g.transform().look_at(look_at);
    g.add_component<Camera>();
    return g;
}

// --- 3D backdrop ------------------------------------------------------------------------

struct Showcase {
    // These pointers refer to objects created in the World. The struct owns none of them and only
    // carries them from build_showcase to the panel builders and the controller.
    GameObject* garage_camera;
    GameObject* car_camera;
    GameObject* selected;  // CARSelectedobj, the carousel's models below it
    GameObject* particles;
    // In garage order, so entry i is vehicle i; the carousel takes over this list and matches its
    // buy buttons, prices and names to it by index.
    std::vector<Ref<GameObject>> models;
};

// Lays out two scenes in one world: the parked car and ramp around the origin for the main menu,
// and the turntable 30 units further along z for the garage. Only the first camera is left on, so
// the menu opens on the parked car. The carousel, its camera and the particles are handed back
// inactive.
Showcase build_showcase(World& w) {
    Showcase s{};
    GameObject& sun = w.create_object("Sun");
    sun.transform().set_euler_angles({50, -30, 0});
    sun.add_component<Light>();
    w.create_object("Listener").add_component<AudioListener>();

    GameObject& stage = w.create_object("MenuShowcase");
    auto& floor = stage.add_component<MeshRenderer>();
    floor.shape = MeshShape::Plane;
    floor.size = {60, 1, 60};
    floor.material.color = {0.25f, 0.27f, 0.3f};
    GameObject& ramp = w.create_object("Ramp", &stage.transform());
    ramp.transform().set_local_position({6, 0, 8});
    auto& r = ramp.add_component<MeshRenderer>();
    r.shape = MeshShape::Wedge;
    r.size = {6, 2.5f, 10};
    r.material.color = {0.9f, 0.55f, 0.1f};
    // Stands at the stage's origin, the point the garage camera looks at from one unit higher. It
    // is always vehicle 0, whichever vehicle the player has chosen.
    vehicle_model(w, stage.transform(), "ParkedCar", 0, {});

    s.garage_camera = &camera(w, "cameraGarage3d", {-7, 4, -9}, {0, 1, 0});

    GameObject& selected = w.create_object("CARSelectedobj");
    // The drop here is cancelled by the height given to each model: -3.89 + 3.89 puts the wheels
    // at world height 0. Change one figure and the other has to follow.
    selected.transform().set_position({0, -3.89f, 30});
    for (int i = 0; i < kVehicles; ++i) {
        GameObject& m = vehicle_model(w, selected.transform(), "Vehicle" + std::to_string(i + 1),
                                      i, {0, 3.89f, 0});
        // Just the first model starts visible, in step with the first name shown and the hidden
        // left arrow in build_car_panel.
        m.set_active(i == 0);
        s.models.push_back(ref(m));
    }
    // The shown vehicle stands on a turntable that turns it slowly round.
    GameObject& table = w.create_object("Turntable", &selected.transform());
    // World height is -3.89 + 3.84 = -0.05. With a disc 0.1 thick centred on that point, its top
    // comes to 0, exactly where the wheels rest.
    table.transform().set_local_position({0, 3.84f, 0});
    auto& disc = table.add_component<MeshRenderer>();
    disc.shape = MeshShape::Cylinder;
    disc.size = {6, 0.1f, 6};
    disc.material.color = {0.32f, 0.34f, 0.4f};
    // The spin sits on the common parent, so the disc and whichever vehicle is shown turn together
    // and the models need no motion of their own.
    auto& spin = selected.add_component<planetRotate>();
    spin.rotateFactorY = 200;  // 20 degrees a second
    selected.set_active(false);
    s.selected = &selected;
    // Aims at x 0, z 30, where the carousel stands, so moving CARSelectedobj means moving this
    // target as well.
    GameObject& car_cam = camera(w, "CarCAmera", {-5, 3, 23}, {0, 0.8f, 30});
    car_cam.set_active(false);
    s.car_camera = &car_cam;

    GameObject& particles = w.create_object("cameraParticle");
    particles.transform().set_position({0, 2, 0});
    GameObject& burst = w.create_object("Celebration", &particles.transform());
    auto& e = burst.add_component<ParticleEmitter>();
    e.burst = 80;
    e.speed = 6;
    e.spread = 50;
    e.gravity = 4;
    e.color = {1, 0.85f, 0.2f};
    // The burst and its holder are each switched off, so both have to be active before the
    // particles can be seen.
    burst.set_active(false);
    particles.set_active(false);
    s.particles = &particles;
    return s;
}

// --- panels ------------------------------------------------------------------------------

// The screen-wide shade under a prompt (PromptShade shows it while the prompt shows).
GameObject& shade(World& w, Transform& parent, const std::string& name) {
    // Starts hidden. Callers create the shade before its prompt, which puts it earlier among the
    // siblings and so beneath the prompt, then pair the two through PromptShade::add.
    GameObject& g = panel(w, parent, name, {0, 0, 0, 0.55f});
    g.set_active(false);
    return g;
}

// A coin before the price, shown with it.
void price_tag(World& w, Text& price) {
    // The tag goes on the price's own object and holds both the label and the coin. Callers hide
    // the price by disabling its Text, not its object, so the object carrying this component stays
    // active while the price is hidden.
    auto& tag = price.game_object().add_component<PriceTag>();
    tag.label = price;
    Image& coin = coin_icon(w, price.game_object().transform(), {0, 0.5f}, 32, {-20, 0});
    coin.set_enabled(false);
    tag.coin = coin;
}

// Called once for each of the main, vehicle and driver panels. Every label is added to
// mm.coinText, so the controller can set the same balance on all of them.
Text& coin_label(World& w, Transform& parent, MMController& mm) {
    GameObject& holder = element(w, parent, "Coins", {0.9f, 0.93f}, {200, 50});
    holder.add_component<Image>().set_color({0, 0, 0, 0.5f});
    rounded(holder);
    coin_icon(w, holder.transform(), {0, 0.5f}, 34, {26, 0});
    Text& t = text(w, holder.transform(), "CoinText", "0", {0.5f, 0.5f}, {120, 50}, 28);
    // Shifts the text clear of the coin. In the 200-wide box the text's centre moves from 100 to
    // 120, so it spans 60 to 180, while the 34-wide coin centred on 26 spans 9 to 43.
    t.game_object().get_component<RectTransform>()->set_anchored_position({20, 0});
    mm.coinText.push_back(Ref<Text>(t));
    return t;
}

// Has to run before build_popups, which hangs the daily countdown on the MMPanel stored here.
void build_main_panel(World& w, MMController& mm, GameObject& root) {
    GameObject& p = panel(w, root.transform(), "MMPanel", {0, 0, 0, 0});
    // The panel is clear but covers the screen. Without this it would still catch pointer input
    // meant for what lies beneath.
    p.get_component<Image>()->raycast_target = false;
    mm.MMPanel = ref(p);
    text(w, p.transform(), "Title", "SKYRAMP", {0.5f, 0.85f}, {700, 110}, 80);
    coin_label(w, p.transform(), mm);

    // One row per button. The op is the MMController operation the click calls by name, while name
    // is the object's name; the two can differ. Note that the row named PlayButton is the one
    // labelled GARAGE, and the one that reads PLAY is named Play.
    struct Item {
        const char* name;
        const char* label;
        const char* op;
        Vec2 anchor;
        Vec2 size;
    };
    const Item items[] = {
        {"Play", "PLAY", "Play", {0.5f, 0.52f}, {320, 90}},
        {"PlayButton", "GARAGE", "PlayButton", {0.5f, 0.38f}, {260, 64}},
        {"SettingsButton", "SETTINGS", "Settings", {0.12f, 0.15f}, {200, 56}},
        {"RateButton", "RATE US", "OpenRating", {0.3f, 0.15f}, {180, 56}},
        {"MoreButton", "MORE GAMES", "More", {0.5f, 0.15f}, {200, 56}},
        {"RewardedVideo", "FREE COINS", "ShowRewardedAd", {0.7f, 0.15f}, {200, 56}},
        {"ExitButton", "EXIT", "ExitFromMain", {0.88f, 0.15f}, {160, 56}},
        {"Tundrafox", "TUNDRAFOX", "adsTundrafox", {0.1f, 0.6f}, {180, 120}},
        {"Brixhollow", "BRIXHOLLOW", "adsBrixhollow", {0.9f, 0.6f}, {180, 120}},
    };
    // Each button gets a delay 0.05 longer than the one before, so the table's order is also the
    // order of the entrance: Play has 0.05 and the ninth row, Brixhollow, 0.45.
    float delay = 0.05f;
    for (const Item& it : items) {
        Button& b = button(w, p.transform(), it.name, it.label, it.anchor, it.size, &mm, it.op);
        menu_item(b.game_object(), delay);
        mm.MMItems.push_back(ref(b.game_object()));
        // Compared through std::string because == on two const char pointers would compare
        // addresses, not text. The controller keeps a separate reference to this button besides
        // the one in MMItems.
        if (std::string(it.name) == "RewardedVideo") mm.RewardedVideo = ref(b.game_object());
        delay += 0.05f;
    }
    p.set_active(false);
}

// Joins the carousel component to the showcase models and builds its controls. Arrows and buy
// buttons call the carousel, while DRIVE THIS, BACK, HOME and STUNT ARENA call the menu
// controller, which moves between panels.
void build_car_panel(World& w, MMController& mm, GameObject& root, Showcase& show) {
    GameObject& p = panel(w, root.transform(), "CarSelectPanel", {0, 0, 0, 0});
    p.get_component<Image>()->raycast_target = false;
    mm.CarSelectPanel = ref(p);
    text(w, p.transform(), "Title", "CHOOSE YOUR VEHICLE", {0.5f, 0.93f}, {560, 60}, 40);
    coin_label(w, p.transform(), mm);

    // The garage: the vehicle carousel over the 3D showcase. It is the one place vehicles
    // are bought and chosen, and the vehicle shown when owned is the one a level drives.
    GameObject& carousel_obj =
        element(w, p.transform(), "VehicleCarousel", {0.5f, 0.47f}, {900, 560});
    // It takes the screen between the top row and STUNT ARENA, so an upright phone spreads
    // its controls over the height it has.
    if (auto* rt = carousel_obj.get_component<RectTransform>()) {
        // With size_delta at zero the rectangle is exactly the span between the anchors, 70% of
        // the parent's width and 76% of its height. This replaces the fixed 900 by 560 given when
        // the element was made.
        rt->anchor_min = {0.15f, 0.1f};
        rt->anchor_max = {0.85f, 0.86f};
        rt->size_delta = {0, 0};
        rt->set_anchored_position({0, 0});
    }
    auto& car = carousel_obj.add_component<Carselection>();
    // The lists filled in the loop below must have one entry per model, in this same order,
    // because vehicle i is found at index i in each of them.
    car.allcharacters = show.models;
    for (int i = 0; i < kVehicles; ++i) {
        // The buy buttons all lie in the same spot and send the same call with no index, so the
        // carousel has to know from its own state which vehicle is on show. They start hidden.
        Button& b = button(w, carousel_obj.transform(), "BuyVehicle" + std::to_string(i + 1), "BUY",
                           {0.5f, 0.12f}, {200, 56}, &car, "BuyCharacter");
        b.game_object().set_active(false);
        car.Character_BuyButton.push_back(ref(b.game_object()));
        Text& price = text(w, carousel_obj.transform(), "Price" + std::to_string(i + 1), "",
                           {0.5f, 0.25f}, {200, 40}, 28);
        // Disables only the Text. The object stays active, so the PriceTag added on the next line
        // can go on following the label.
        price.set_enabled(false);
        price_tag(w, price);
        car.price.push_back(Ref<Text>(price));
        Text& name = text(w, carousel_obj.transform(), "VehicleName" + std::to_string(i + 1),
                          upper(vehicle_specs()[static_cast<std::size_t>(i)].name), {0.5f, 0.92f},
                          {400, 50}, 36);
        name.raycast_target = false;
        // Matches the model that build_showcase left active, so the garage opens with vehicle 0
        // and its own name.
        name.game_object().set_active(i == 0);
        car.names.push_back(ref(name.game_object()));
    }
    car.Speedstats =
        ref(bar(w, carousel_obj.transform(), "Speedstats", "SPEED", {0.82f, 0.8f}, {240, 26})
                .game_object());
    car.Enginestats =
        ref(bar(w, carousel_obj.transform(), "Enginestats", "ENGINE", {0.82f, 0.73f}, {240, 26})
                .game_object());
    car.Tyrestats =
        ref(bar(w, carousel_obj.transform(), "Tyrestats", "TYRES", {0.82f, 0.66f}, {240, 26})
                .game_object());
    car.Brakestats =
        ref(bar(w, carousel_obj.transform(), "Brakestats", "BRAKES", {0.82f, 0.59f}, {240, 26})
                .game_object());
    Button& next = button(w, carousel_obj.transform(), "CSright", ">", {0.95f, 0.45f}, {60, 90},
                          &car, "NextCharacter");
    Button& prev = button(w, carousel_obj.transform(), "CSleft", "<", {0.05f, 0.45f}, {60, 90},
                          &car, "PreviousCharacter");
    // The carousel opens on the first vehicle, which has nothing before it, so only the right
    // arrow is offered.
    prev.game_object().set_active(false);
    car.CSright = ref(next.game_object());
    car.CSleft = ref(prev.game_object());
    // Shares its place with the buy buttons at {0.5, 0.12}, so a vehicle should show one or the
    // other, never both. It starts visible, and the buy buttons start hidden.
    Button& car_go = button(w, carousel_obj.transform(), "GoButton", "DRIVE THIS", {0.5f, 0.12f},
                            {220, 56}, &mm, "carseltocharsel");
    car.GoButton = ref(car_go.game_object());
    Text& not_enough = text(w, carousel_obj.transform(), "NotEnoughCoins", "NOT ENOUGH COINS",
                            {0.5f, 0.38f}, {400, 40}, 28);
    not_enough.game_object().set_active(false);
    car.NotEnoughCoins = ref(not_enough.game_object());

    Button& back =
        button(w, p.transform(), "BackCar", "BACK", {0.08f, 0.93f}, {140, 50}, &mm, "back_car");
    Button& home =
        button(w, p.transform(), "HomeCar", "HOME", {0.2f, 0.93f}, {140, 50}, &mm, "BackToMM");
    // The argument is wrapped in std::string so that Arg receives text; a bare literal would be
    // passed as a char pointer.
    Button& stunt = button(w, p.transform(), "StuntStart", "STUNT ARENA", {0.88f, 0.05f}, {220, 50},
                           &mm, "StartStuntArena", std::string("Stunt"));
    // Only these three join CSItems, all with the same delay. The carousel is left out, unlike the
    // driver panel, where the whole holder is an item.
    for (Button* b : {&back, &home, &stunt}) {
        menu_item(b->game_object(), 0.1f);
        mm.CSItems.push_back(ref(b->game_object()));
    }
    p.set_active(false);
}

// Follows the same pattern as the vehicle panel, with flat pictures in place of 3D models. The
// carousel component handles browsing and buying, and the menu controller handles CONTINUE and
// BACK.
void build_driver_panel(World& w, MMController& mm, GameObject& root) {
    GameObject& p = panel(w, root.transform(), "characterpanel", {0.05f, 0.08f, 0.12f, 0.85f});
    mm.characterpanel = ref(p);
    text(w, p.transform(), "Title", "CHOOSE YOUR DRIVER", {0.5f, 0.93f}, {700, 60}, 40);
    coin_label(w, p.transform(), mm);
    GameObject& holder = element(w, p.transform(), "DriverCarousel", {0.5f, 0.48f}, {900, 520});
    auto& drivers = holder.add_component<Charsel>();
    // A small object that is given nothing here but a tween, switched off until something enables
    // it. The driver carousel holds the reference.
    GameObject& joker = element(w, holder.transform(), "Joker", {0.5f, 0.6f}, {10, 10});
    joker.add_component<TweenPosition>().set_enabled(false);
    drivers.joker = ref(joker);
    const Color skin[kDrivers] = {{0.95f, 0.8f, 0.65f},
                                  {0.6f, 0.4f, 0.25f},
                                  {0.85f, 0.65f, 0.5f},
                                  {0.4f, 0.28f, 0.2f},
                                  {0.9f, 0.75f, 0.6f}};
    // Used for the caption and also for the object names, as in DriverMAX, BuyDriverMAX and
    // DriverPriceMAX, so renaming a driver renames those objects too. Entries pair with the skin
    // table by index.
    const char* names[kDrivers] = {"MAX", "RIO", "KAI", "ZOE", "ACE"};
    for (int i = 0; i < kDrivers; ++i) {
        Image& face = image(w, holder.transform(), std::string("Driver") + names[i], {0.5f, 0.6f},
                            {220, 260}, skin[i]);
        text(w, face.transform(), "Name", names[i], {0.5f, 0.08f}, {200, 36}, 26);
        // Driver 0 is the one on show at first, which is why the left arrow below starts hidden.
        face.game_object().set_active(i == 0);
        drivers.allcharacters.push_back(ref(face.game_object()));
        // As in the garage, the buttons overlap and carry no index; the position in
        // Character_BuyButton ties each one to its driver.
        Button& b = button(w, holder.transform(), std::string("BuyDriver") + names[i], "BUY",
                           {0.5f, 0.1f}, {200, 56}, &drivers, "BuyCharacter");
        b.game_object().set_active(false);
        drivers.Character_BuyButton.push_back(ref(b.game_object()));
        Text& price = text(w, holder.transform(), std::string("DriverPrice") + names[i], "",
                           {0.5f, 0.22f}, {200, 40}, 28);
        price.set_enabled(false);
        price_tag(w, price);
        drivers.price.push_back(Ref<Text>(price));
    }
    drivers.Healthstats =
        ref(bar(w, holder.transform(), "Healthstats", "HEALTH", {0.85f, 0.7f}, {240, 26})
                .game_object());
    drivers.Experiencestats =
        ref(bar(w, holder.transform(), "Experiencestats", "SKILL", {0.85f, 0.63f}, {240, 26})
                .game_object());
    drivers.Intelligencestats =
        ref(bar(w, holder.transform(), "Intelligencestats", "NERVE", {0.85f, 0.56f}, {240, 26})
                .game_object());
    // The arrows sit just beside the driver, clear of the bars.
    Button& next = button(w, holder.transform(), "CSright", ">", {0.66f, 0.6f}, {60, 90}, &drivers,
                          "NextCharacter");
    Button& prev = button(w, holder.transform(), "CSleft", "<", {0.34f, 0.6f}, {60, 90}, &drivers,
                          "PreviousCharacter");
    prev.game_object().set_active(false);
    drivers.CSright = ref(next.game_object());
    drivers.CSleft = ref(prev.game_object());
    // Lies exactly where the buy buttons are, so only one of the two may show at a time.
    Button& go = button(w, holder.transform(), "GoButton", "CONTINUE", {0.5f, 0.1f}, {220, 56}, &mm,
                        "charseltolevelsel");
    drivers.GoButton = ref(go.game_object());
    Text& not_enough = text(w, holder.transform(), "NotEnoughCoins", "NOT ENOUGH COINS",
                            {0.5f, 0.32f}, {400, 40}, 28);
    not_enough.game_object().set_active(false);
    drivers.NotEnoughCoins = ref(not_enough.game_object());

    Button& back =
        button(w, p.transform(), "BackChar", "BACK", {0.08f, 0.93f}, {140, 50}, &mm, "back_char");
    menu_item(back.game_object(), 0.05f);
    menu_item(holder, 0.1f);
    // Assigns the whole list instead of adding to it. The carousel enters as one item, so its
    // picture, bars and buttons move in together.
    mm.DSItems = {ref(back.game_object()), ref(holder)};
    p.set_active(false);
}

// Builds the three mode buttons and the congratulation popup that lies over them. Easy is open
// from the start; the other two carry lock markers and stay disabled until the controller opens
// them.
void build_mode_panel(World& w, MMController& mm, GameObject& root) {
    GameObject& p = panel(w, root.transform(), "modesSelection");
    mm.modesSelection = ref(p);
    text(w, p.transform(), "Title", "SELECT MODE", {0.5f, 0.9f}, {600, 60}, 44);
    struct Mode {
        const char* name;
        const char* label;
        // Sent as text to Game_modeSelection. The capitals differ between the three values, so
        // copy them exactly wherever they are compared.
        const char* arg;
        float x;
    };
    const Mode modes[] = {{"EasyMode", "EASY", "easymode", 0.22f},
                          {"ChallengingMode", "CHALLENGING", "Challengingmode", 0.5f},
                          {"NightMode", "NIGHT", "nightmode", 0.78f}};
    for (int i = 0; i < 3; ++i) {
        const Mode& m = modes[i];
        // Easy has no lock markers, so it can come from the plain kit function. It is given no
        // target there, and both kinds of button are wired by the one set_on_click call that
        // follows.
        Button& b = i == 0 ? button(w, p.transform(), m.name, m.label, {m.x, 0.52f}, {300, 320},
                                    nullptr, "")
                           : marked_button(w, p.transform(), m.name, m.label, {m.x, 0.52f},
                                           {300, 320}, {"Lock", "LockFrame"});
        set_on_click(b, mm, "Game_modeSelection", std::string(m.arg));
        GameObject& g = b.game_object();
        animate(g, false);
        // The pulse and the shine are both attached but disabled, ready to be switched on for the
        // mode that is to stand out.
        auto& highlight = g.add_component<Animator>();
        highlight.add_state("Pulse", 1.2f);
        highlight.set_enabled(false);
        g.add_component<Shine>().set_enabled(false);
        mm.ModeselectionItems.push_back(ref(g));
        if (i > 0) b.set_interactable(false);
    }
    // Positions 1 and 2 rely on the order of the modes table. Reordering that table would give the
    // controller the wrong buttons without any compile error.
    mm.chal_button = mm.ModeselectionItems[1];
    mm.Nightbutton = mm.ModeselectionItems[2];
    button(w, p.transform(), "BackModes", "BACK", {0.08f, 0.92f}, {140, 50}, &mm,
           "back_from_modeSelection");
    button(w, p.transform(), "HomeModes", "HOME", {0.2f, 0.92f}, {140, 50}, &mm,
           "BackToMMfromLeveltypePanel");
    button(w, p.transform(), "StuntMode", "STUNT ARENA", {0.5f, 0.12f}, {260, 56}, &mm,
           "SelectLevelType", std::string("Stunt"));

    // The congratulation popup of the direct-to-mode entry.
    GameObject& congo = panel(w, p.transform(), "congo_modepopup", {0, 0, 0, 0.5f});
    GameObject& bg = element(w, congo.transform(), "congo_bg", {0.5f, 0.5f}, {640, 300});
    bg.add_component<Image>().set_color(kAccent);
    rounded(bg);
    animate(bg, false);
    mm.congoText = text(w, bg.transform(), "congoText", "", {0.5f, 0.65f}, {600, 80}, 32);
    Button& ok =
        button(w, bg.transform(), "CongoOk", "GREAT!", {0.5f, 0.2f}, {180, 56}, nullptr, "");
    // Closes the popup by calling SetActive(false) on the object itself, so the controller is not
    // told that it was dismissed.
    set_on_click(ok, congo, "SetActive", false);
    mm.congo_modepopup = ref(congo);
    mm.congo_bg = ref(bg);
    // Hidden once its contents and references are in place. The mode panel around it is hidden
    // separately, so showing that panel does not bring up the popup.
    congo.set_active(false);
    p.set_active(false);
}

// Lays the levels out on a strip three pages wide that scrolls behind a one-page window, then adds
// the page dots, the start controls and the two panels that lead to the later pages.
void build_level_panels(World& w, MMController& mm, GameObject& root) {
    GameObject& p = panel(w, root.transform(), "levelspanel");
    mm.levelspanel = ref(p);
    text(w, p.transform(), "Title", "SELECT LEVEL", {0.5f, 0.92f}, {600, 60}, 44);

    GameObject& view = element(w, p.transform(), "Scroll View", {0.5f, 0.52f}, {1280, 420});
    // Cuts off whatever lies outside the view; otherwise the neighbouring pages would be drawn
    // beside the current one.
    view.add_component<RectMask>();
    auto& scroll = view.add_component<ScrollRect>();
    scroll.vertical = false;
    // A drag settles on a page when it lets go (the controller snaps it), so no coasting.
    scroll.inertia = false;
    GameObject& content = w.create_object("Content", &view.transform());
    auto& crt = content.add_component<RectTransform>();
    // Anchor and pivot are both at the left middle, so x = 0 is the strip's left edge and the
    // level positions below can be counted rightwards from there.
    crt.anchor_min = crt.anchor_max = {0, 0.5f};
    crt.pivot = {0, 0.5f};
    // Three pages of 1280 make 3840. The 3 stands for kLevels divided by ten and does not follow
    // it.
    crt.size_delta = {3 * kPageWidth, 400};
    scroll.content = &crt;
    for (int i = 0; i < kLevels; ++i) {
        // Five columns and two rows to a page. For level 18, i is 17, giving page 1, column 2 and
        // row 1, so x = 1280 + 640 + 0 = 1920 and y = -80: the middle of the second page, lower
        // row.
        int page = i / 10, col = i % 5, row = (i % 10) / 5;
        Vec2 pos{page * kPageWidth + 640 + (col - 2) * 140.0f, row == 0 ? 80.0f : -80.0f};
        GameObject& lv = w.create_object("Level" + std::to_string(i + 1), &content.transform());
        lv.add_component<RectTransform>().place({0, 0.5f}, {120, 120}, pos);
        Image& img = lv.add_component<Image>();
        img.set_color(kButton);
        img.sprite = "level";
        Button& b = lv.add_component<Button>();
        // Every level starts locked, level 1 included, so the controller has to enable those the
        // player may enter.
        b.set_interactable(false);
        // Levels are numbered from 1 in the call but stored from 0 in allLevels, so level n is
        // found at index n - 1.
        set_on_click(b, mm, "Selectedlvl", i + 1);
        GameObject& tick = element(w, lv.transform(), "Tick", {0.85f, 0.85f}, {30, 30});
        Image& tick_image = tick.add_component<Image>();
        tick_image.set_color({0.2f, 0.9f, 0.3f});
        tick_image.sprite = ui_art::kPanel;
        tick.set_active(false);
        // The level's best medal: bronze, silver, gold.
        if (int medal = PrefsStore::GetInt(keys::BestMedal, i + 1); medal >= 1 && medal <= 3) {
            const Color tint[] = {{0.8f, 0.5f, 0.2f}, {0.78f, 0.8f, 0.85f}, {1.0f, 0.82f, 0.2f}};
            Image& m = element(w, lv.transform(), "Medal", {0.15f, 0.85f}, {30, 30})
                           .add_component<Image>();
            m.set_color(tint[medal - 1]);
            m.sprite = ui_art::kPanel;
        }
        text(w, lv.transform(), "Number", std::to_string(i + 1), {0.5f, 0.5f}, {120, 120}, 40)
            .raycast_target = false;
        mm.allLevels.push_back(ref(lv));
    }
    // The same sprite name the level buttons were given above, so the controller can put a button
    // back to its plain look after showing it as selected.
    mm.levelimage = "level";
    mm.selectImage = "level_selected";
    GameObject& bar_obj = element(w, p.transform(), "Scrollbar", {0.5f, 0.2f}, {600, 16});
    Image& bar_image = bar_obj.add_component<Image>();
    bar_image.set_color({0.3f, 0.3f, 0.35f});
    bar_image.sprite = ui_art::kBar;
    auto& sb = bar_obj.add_component<Scrollbar>();
    // One page out of three is visible, so the handle takes about a third of the bar.
    sb.set_size(0.33f);
    // The scroll view and the controller share this one bar, which lets the controller read or
    // move the page through it. Both hold a bare pointer, so the bar must live as long as they do.
    scroll.horizontal_scrollbar = &sb;
    mm.myscrollbar = &sb;
    // One dot per page, at 0.46, 0.50 and 0.54 across. Only the first is left enabled, to agree
    // with the page the strip opens on.
    Image* dots[3];
    for (int i = 0; i < 3; ++i)
        dots[i] = &image(w, p.transform(), "dot" + std::to_string(i + 1),
                         {0.46f + 0.04f * i, 0.15f}, {18, 18}, {1, 1, 1},
                         std::string(ui_art::kPanel));
    dots[1]->set_enabled(false);
    dots[2]->set_enabled(false);
    mm.dot1 = dots[0];
    mm.dot2 = dots[1];
    mm.dot3 = dots[2];

    Button& start = button(w, p.transform(), "selectLevel", "START", {0.88f, 0.08f}, {220, 60}, &mm,
                           "Startlevel");
    // Cannot be pressed at first, since no level has been picked yet. The controller keeps the
    // reference through which it can be enabled.
    start.set_interactable(false);
    mm.selectLevel = ref(start.game_object());
    button(w, p.transform(), "BackLevels", "BACK", {0.08f, 0.92f}, {140, 50}, &mm, "back_lvl");
    button(w, p.transform(), "GarageLevels", "GARAGE", {0.2f, 0.92f}, {140, 50}, &mm,
           "BackFromLevelToCarSelection");
    // Exists only to carry the LevelUnlockVideo component. The visible button is a separate object
    // on the panel that calls Watch on it, so this one can be a single unit in size.
    GameObject& unlock_holder = element(w, p.transform(), "UnlockNextVideo", {0.5f, 0.5f}, {1, 1});
    auto& unlock = unlock_holder.add_component<LevelUnlockVideo>();
    button(w, p.transform(), "UnlockNext", "UNLOCK NEXT", {0.12f, 0.08f}, {220, 60}, &unlock,
           "Watch");
    button(w, p.transform(), "ModesButton", "MODES", {0.88f, 0.92f}, {160, 50}, &mm, "ShowModes");
    mm.UserGuide = ref(
        text(w, p.transform(), "UserGuide", "Tap a level, then START", {0.5f, 0.8f}, {600, 40}, 26)
            .game_object());
    mm.comingSoon = ref(text(w, p.transform(), "comingSoon", "Night levels open at level 21",
                             {0.5f, 0.28f}, {600, 36}, 22)
                            .game_object());
    p.set_active(false);

    // The challenging and night panels lead into the level pages of their mode.
    auto mode_panel = [&](const std::string& name, const std::string& title, int page) {
        GameObject& mp = panel(w, root.transform(), name);
        text(w, mp.transform(), "Title", title, {0.5f, 0.7f}, {700, 80}, 48);
        button(w, mp.transform(), "Levels", "SHOW LEVELS", {0.5f, 0.45f}, {300, 70}, &mm,
               "ShowLevelPage", page);
        button(w, mp.transform(), "BackModePanel", "MODES", {0.08f, 0.92f}, {140, 50}, &mm,
               "ShowModes");
        mp.set_active(false);
        return ref(mp);
    };
    // The pages count from zero, as in the level loop: page 1 holds levels 11 to 20 and page 2
    // levels 21 to 30. Both panels sit beside levelspanel under the root, so they can show while
    // it is hidden.
    mm.Challenginglevelselection = mode_panel("Challenginglevelselection", "CHALLENGING", 1);
    mm.Nightlevelselection = mode_panel("Nightlevelselection", "NIGHT", 2);
}

// Builds the prompts that belong to the menu and the loading overlay. It needs mm.MMPanel to be
// set already, and it sets mm.loading, which build_main_menu reads afterwards. Each shade is
// created before its prompt so that it lies beneath it.
void build_popups(World& w, MMController& mm, GameObject& root, PromptShade& shades) {
    // Settings.
    GameObject& settings_shade = shade(w, root.transform(), "SettingsShade");
    GameObject& settings = element(w, root.transform(), "SettingsPanel", {0.5f, 0.5f}, {560, 600});
    settings.add_component<Image>().set_color(kPanel);
    rounded(settings);
    animate(settings, false);
    mm.SettingsPanel = ref(settings);
    shades.add(settings, settings_shade);
    text(w, settings.transform(), "Title", "SETTINGS", {0.5f, 0.917f}, {400, 50}, 36);
    text(w, settings.transform(), "Graphics", "GRAPHICS", {0.5f, 0.81f}, {400, 40}, 26);
    mm.lowQ = button(w, settings.transform(), "lowQ", "LOW", {0.3f, 0.715f}, {180, 56}, &mm, "LowQ");
    mm.highQ =
        button(w, settings.transform(), "highQ", "HIGH", {0.7f, 0.715f}, {180, 56}, &mm, "HighQ");
    VolumeSetting::build(w, settings.transform(), sound_settings::Volume::Master, {0.5f, 0.61f});
    VolumeSetting::build(w, settings.transform(), sound_settings::Volume::Music, {0.5f, 0.515f});
    VolumeSetting::build(w, settings.transform(), sound_settings::Volume::Effects, {0.5f, 0.42f});
    button(w, settings.transform(), "Privacy", "PRIVACY POLICY", {0.5f, 0.315f}, {300, 50}, &mm,
           "PrivacyPolicy");
    {
        // The toggle lives on an object of its own, made first because the button needs it as a
        // target. The button's text is then given back to the toggle as the label it can rewrite,
        // so the wording here is only a starting value. The pedals switch works the same way.
        GameObject& g = w.create_object("GhostSwitch", &settings.transform());
        auto& toggle = g.add_component<GhostToggle>();
        Button& b = button(w, settings.transform(), "GhostToggle", "GHOST: ON", {0.27f, 0.215f},
                           {240, 36}, &toggle, "Toggle");
        toggle.label = b.game_object().get_component_in_children<Text>();
    }
    {
        GameObject& g = w.create_object("PedalsSwitch", &settings.transform());
        auto& toggle = g.add_component<TouchPedalsToggle>();
        Button& b = button(w, settings.transform(), "PedalsToggle", "PEDALS: AUTO",
                           {0.73f, 0.215f}, {240, 36}, &toggle, "Toggle");
        toggle.label = b.game_object().get_component_in_children<Text>();
    }
    button(w, settings.transform(), "QuitGame", "QUIT GAME", {0.3f, 0.1f}, {200, 50}, &mm,
           "ExitPopup");
    // Sends the same call as the SETTINGS button on the main panel, so that one operation has to
    // serve for both opening and closing.
    button(w, settings.transform(), "CloseSettings", "CLOSE", {0.7f, 0.1f}, {200, 50}, &mm,
           "Settings");

    // The menu's own exit popup.
    GameObject& ex = panel(w, root.transform(), "exitPanel", {0, 0, 0, 0.75f});
    text(w, ex.transform(), "Question", "Leave the game?", {0.5f, 0.6f}, {600, 60}, 40);
    button(w, ex.transform(), "QuitYes", "YES", {0.4f, 0.42f}, {160, 60}, &mm, "quit");
    Button& no = button(w, ex.transform(), "QuitNo", "NO", {0.6f, 0.42f}, {160, 60}, nullptr, "");
    set_on_click(no, ex, "SetActive", false);
    ex.set_active(false);
    mm.exitPanel = ref(ex);

    // The welcome reward.
    GameObject& claim_shade = shade(w, root.transform(), "ClaimShade");
    GameObject& claim = element(w, root.transform(), "ClaimReawardPanel", {0.5f, 0.5f}, {600, 340});
    claim.add_component<Image>().set_color(kAccent);
    rounded(claim);
    animate(claim, false);
    // The figure is only wording. The button sends no amount, so a change to the reward must be
    // made here and in ClaimReward alike.
    text(w, claim.transform(), "Welcome", "WELCOME! HERE ARE 1000 COINS", {0.5f, 0.65f}, {560, 60},
         30);
    button(w, claim.transform(), "ClaimReward", "CLAIM", {0.5f, 0.25f}, {200, 64}, &mm,
           "ClaimReward");
    mm.ClaimReawardPanel = ref(claim);
    shades.add(claim, claim_shade);

    // No rewarded video.
    GameObject& video_shade = shade(w, root.transform(), "VideoShade");
    GameObject& video = element(w, root.transform(), "video_popup", {0.5f, 0.5f}, {560, 260});
    video.add_component<Image>().set_color(kPanel);
    rounded(video);
    text(w, video.transform(), "Message", "No video right now. Try again later.", {0.5f, 0.65f},
         {520, 60}, 26);
    Button& ok =
        button(w, video.transform(), "VideoOk", "OK", {0.5f, 0.22f}, {160, 56}, nullptr, "");
    // Dismissed by hiding the object directly. The shade needs no separate call, because it is
    // paired with this popup just below.
    set_on_click(ok, video, "SetActive", false);
    video.set_active(false);
    mm.video_popup = ref(video);
    shades.add(video, video_shade);

    // The daily reward: the package's panel with its offer, prize panel and countdown.
    GameObject& daily_shade = shade(w, root.transform(), "DailyShade");
    GameObject& daily = element(w, root.transform(), "Dailyrew", {0.5f, 0.5f}, {620, 400});
    // Added to the holder, not to a visible window, so that one component can switch between the
    // offer and the prize, which are both its children. Its fields are filled in as the pieces are
    // made.
    auto& views = daily.add_component<DailyRewardsPanel>();
    GameObject& offer = panel(w, daily.transform(), "DailyWindow");
    text(w, offer.transform(), "Title", "DAILY REWARD", {0.5f, 0.85f}, {500, 50}, 36);
    views.day_text = text(w, offer.transform(), "Day", "", {0.5f, 0.62f}, {560, 50}, 32);
    button(w, offer.transform(), "ClaimDaily", "CLAIM", {0.35f, 0.15f}, {180, 56}, &views, "Claim");
    button(w, offer.transform(), "CloseDaily", "LATER", {0.65f, 0.15f}, {180, 56}, &views, "Close");
    views.claim_panel = ref(offer);
    GameObject& prize = panel(w, daily.transform(), "PrizePanel", kAccent);
    Image& prize_image =
        image(w, prize.transform(), "PrizeImage", {0.5f, 0.7f}, {110, 110}, {1, 1, 1},
              std::string(ui_art::kCoin));
    Text& prize_text = text(w, prize.transform(), "PrizeText", "", {0.5f, 0.45f}, {560, 44}, 30);
    Text& prize_coins = text(w, prize.transform(), "PrizeCoins", "", {0.5f, 0.32f}, {560, 36}, 24);
    button(w, prize.transform(), "PrizeOk", "OK", {0.5f, 0.12f}, {160, 50}, &views, "Close");
    prize.set_active(false);
    // With nothing due only the wait shows: labelled, at the main menu's top left.
    GameObject& next_daily =
        element(w, mm.MMPanel->transform(), "NextDaily", {0.14f, 0.8f}, {300, 60});
    Text& wait_label =
        text(w, next_daily.transform(), "Label", "NEXT DAILY REWARD", {0.5f, 0.75f}, {300, 26}, 18);
    wait_label.raycast_target = false;
    wait_label.game_object().set_active(false);
    Text& wait =
        text(w, next_daily.transform(), "DailyCountdown", "", {0.5f, 0.25f}, {300, 30}, 22);
    wait.raycast_target = false;
    // Placed on the parent because the caption starts inactive; the component has to sit on an
    // object that stays active to be able to bring the caption up.
    auto& wait_shown = next_daily.add_component<DailyWaitLabel>();
    wait_shown.wait = Ref<Text>(wait);
    wait_shown.label = ref(wait_label.game_object());
    views.countdown_text = &wait;
    views.prize_panel = ref(prize);
    views.prize_image = ref(prize_image.game_object());
    views.prize_text = ref(prize_text.game_object());
    views.coin_text = ref(prize_coins.game_object());
    // Runs after all the fields of views have been set, so the handler never meets a half-linked
    // panel. The reward service is taken if it exists and added if not.
    DailyPrizeHandler::install(w.service_or_add<DailyRewards>(), views);
    daily.set_active(false);
    mm.Dailyrew = ref(daily);
    // The offer and the prize share one shade, and they are registered in place of the holder
    // around them, so the shade follows the windows the player actually sees.
    shades.add(offer, daily_shade);
    shades.add(prize, daily_shade);

    // The loading overlay with its spinner and hints.
    GameObject& load = panel(w, root.transform(), "LoadingOverlay", {0.02f, 0.03f, 0.06f, 1});
    Image& spinner = image(w, load.transform(), "LoadingIcon", {0.5f, 0.5f}, {90, 90}, kButton);
    spinner.game_object().add_component<RotateLoading>().speed = 150;
    Text& hint = text(w, load.transform(), "Hint", "", {0.5f, 0.25f}, {900, 40}, 24);
    auto& hints = load.add_component<hintLoading>();
    hints.hint_text = ref(hint.game_object());
    // The coin amounts in these lines are plain text, so they need editing by hand when the finish
    // bonus or the video reward changes.
    hints.hints = {"Land on all four wheels to keep your speed.",
                   "Checkpoints save your place: revive there after a fall.",
                   "Tilt the nose in the air to line up the landing.",
                   "Coins on the track add to your 500-coin finish bonus.",
                   "Watch a video in the menu for 200 free coins."};
    load.set_active(false);
    mm.loading = ref(load);
}

// Given the canvas as its root, not the MainMenu object, so its prompts do not depend on the main
// menu being active and come after it in sibling order.
void build_rating(World& w, GameObject& root, PromptShade& shades) {
    GameObject& holder = element(w, root.transform(), "Rating", {0.5f, 0.5f}, {10, 10});
    auto& rating = holder.add_component<Rating>();
    GameObject& ask_shade = shade(w, root.transform(), "RatingShade");
    GameObject& ask = element(w, root.transform(), "enjoyingPanel", {0.5f, 0.5f}, {640, 360});
    ask.add_component<Image>().set_color(kPanel);
    rounded(ask);
    text(w, ask.transform(), "Question", "ENJOYING SKYRAMP?", {0.5f, 0.85f}, {560, 50}, 34);
    for (int i = 0; i < 5; ++i) {
        // Stars pass 1 to 5, while star_Img is indexed from 0, so rating n lights entries 0 to n -
        // 1. The button keeps its grey face and a lit star lies on top, so lighting one means only
        // showing that child.
        Button& b = button(w, ask.transform(), "Star" + std::to_string(i + 1), "",
                           {0.2f + 0.15f * i, 0.55f}, {80, 80}, &rating, "Star_Rate_Work", i + 1);
        b.get_component<Image>()->set_color({0.35f, 0.35f, 0.4f});
        Image& lit = image(w, b.transform(), "Lit", {0.5f, 0.5f}, {70, 70}, {1, 0.85f, 0.1f});
        // The lit star covers most of its button, so it must let taps through for the player to be
        // able to change the rating.
        lit.raycast_target = false;
        lit.game_object().set_active(false);
        rating.star_Img.push_back(ref(lit.game_object()));
    }
    button(w, ask.transform(), "RateStore", "RATE", {0.35f, 0.15f}, {180, 56}, &rating,
           "RatingSTar");
    button(w, ask.transform(), "NotNowRating", "NOT NOW", {0.65f, 0.15f}, {180, 56}, &rating,
           "notNowRating");
    ask.set_active(false);
    // Thanked for a good rating, the player may rate on the store page too.
    GameObject& thanks = element(w, root.transform(), "thankuPanel", {0.5f, 0.5f}, {640, 300});
    thanks.add_component<Image>().set_color(kPanel);
    rounded(thanks);
    text(w, thanks.transform(), "Thanks", "THANK YOU!", {0.5f, 0.72f}, {560, 70}, 44);
    // Both buttons call the same operations as RATE and NOT NOW on the first panel, so those two
    // operations must work whichever of the panels is open.
    button(w, thanks.transform(), "RateOnStore", "RATE ON STORE", {0.3f, 0.2f}, {260, 56}, &rating,
           "RatingSTar");
    button(w, thanks.transform(), "CloseThanks", "CLOSE", {0.75f, 0.2f}, {180, 56}, &rating,
           "notNowRating");
    thanks.set_active(false);
    Text& feed = text(w, root.transform(), "feedpanel", "Thanks, we will do better!", {0.5f, 0.5f},
                      {600, 80}, 34);
    feed.game_object().set_active(false);
    rating.enjoyingPanel = ref(ask);
    shades.add(ask, ask_shade);
    rating.thankuPanel = ref(thanks);
    // The question and the thanks follow one another, so one shade serves both.
    shades.add(thanks, ask_shade);
    rating.feedpanel = ref(feed.game_object());
}

// The back-key prompt and the rate-us prompt live for the whole run on canvases of their own.
void build_persistent_prompts(World& w) {
    // Has its own canvas and its own PromptShade because it does not belong to the menu canvas,
    // whose shade list covers only the prompts built there.
    GameObject& ex_root = canvas(w, "ExitPrompt", 50);
    auto& ex = ex_root.add_component<exit>();
    GameObject& ex_shade = shade(w, ex_root.transform(), "ExitShade");
    GameObject& ex_panel = element(w, ex_root.transform(), "ExitPanel", {0.5f, 0.5f}, {620, 320});
    ex_panel.add_component<Image>().set_color(kPanel);
    rounded(ex_panel);
    animate(ex_panel, false);
    text(w, ex_panel.transform(), "Question", "Do you want to quit?", {0.5f, 0.7f}, {560, 60}, 36);
    button(w, ex_panel.transform(), "ExitNo", "NO", {0.3f, 0.22f}, {180, 60}, &ex, "exitclose");
    button(w, ex_panel.transform(), "ExitYes", "YES", {0.7f, 0.22f}, {180, 60}, &ex, "Quit");
    ex.ExitPanel = ref(ex_panel);
    ex_root.add_component<PromptShade>().add(ex_panel, ex_shade);

    GameObject& rate_root = canvas(w, "RateUsPrompt", 40);
    auto& sc = rate_root.add_component<SC_Manager>();
    // Carries the darkening itself, so no PromptShade is needed here. Hiding this outer object
    // hides the animated panel within it as well.
    GameObject& rpu = panel(w, rate_root.transform(), "RPU_Root", {0, 0, 0, 0.6f});
    GameObject& rpu_panel = element(w, rpu.transform(), "RPU_Panel", {0.5f, 0.5f}, {620, 320});
    rpu_panel.add_component<Image>().set_color(kPanel);
    rounded(rpu_panel);
    animate(rpu_panel, false);
    text(w, rpu_panel.transform(), "Question", "Enjoying the ramps? Rate us!", {0.5f, 0.7f},
         {560, 60}, 32);
    sc.RPU_RateButton = ref(button(w, rpu_panel.transform(), "RPU_RateButton", "RATE",
                                   {0.3f, 0.22f}, {180, 60}, &sc, "RPU_RateUS")
                                .game_object());
    sc.RPU_NotNowButton = ref(button(w, rpu_panel.transform(), "RPU_NotNowButton", "NOT NOW",
                                     {0.7f, 0.22f}, {180, 60}, &sc, "RPU_NotNow")
                                  .game_object());
    rpu.set_active(false);
    sc.RPU_Root = ref(rpu);
    sc.RPU_Panel = ref(rpu_panel);
}

}  // namespace

// Builds the splash canvas from back to front: backdrop and logo, then the loading, connecting,
// connection and consent views, all hidden at first, and the fade on top. The splash component
// gets a reference to each and decides which to show.
void build_splash_overlay(World& w) {
    // Adds the keyboard and pad navigator only if there is none yet. build_main_menu asks for it
    // as well, so either screen can be built first.
    w.service_or_add<FocusNavigator>();
    GameObject& root = canvas(w, "SplashCanvas");
    auto& s = root.add_component<splash>();
    panel(w, root.transform(), "Backdrop", {0.05f, 0.07f, 0.12f, 1});
    text(w, root.transform(), "Logo", "SKYRAMP", {0.5f, 0.6f}, {700, 120}, 90);

    GameObject& load = element(w, root.transform(), "loading", {0.5f, 0.3f}, {400, 120});
    image(w, load.transform(), "LoadingIcon", {0.5f, 0.6f}, {70, 70}, kButton)
        .game_object()
        .add_component<RotateLoading>()
        .speed = 150;
    text(w, load.transform(), "Text", "LOADING...", {0.5f, 0.1f}, {400, 36}, 26);
    load.set_active(false);
    s.loading = ref(load);

    GameObject& connecting = panel(w, root.transform(), "connecting", {0, 0, 0, 0.8f});
    text(w, connecting.transform(), "Text", "CONNECTING...", {0.5f, 0.5f}, {600, 60}, 36);
    connecting.set_active(false);
    s.connecting = ref(connecting);

    GameObject& popup =
        element(w, root.transform(), "InternetConnectionPopup", {0.5f, 0.5f}, {620, 300});
    popup.add_component<Image>().set_color(kPanel);
    rounded(popup);
    text(w, popup.transform(), "Message", "No internet connection", {0.5f, 0.68f}, {560, 50}, 32);
    button(w, popup.transform(), "Retry", "RETRY", {0.5f, 0.22f}, {200, 60}, &s, "RetryConnection");
    popup.set_active(false);
    s.InternetConnectionPopup = ref(popup);

    // Opaque and in the backdrop's colour, so it hides the logo and the loading views completely
    // when shown.
    GameObject& consent = panel(w, root.transform(), "Consent", {0.05f, 0.07f, 0.12f, 1});
    text(w, consent.transform(), "Text", "Ads help keep Skyramp free.", {0.5f, 0.5f}, {800, 50},
         30);
    consent.set_active(false);
    s.Consent = ref(consent);

    // Created last so that it lies above everything else on this canvas and can cover any of the
    // views.
    GameObject& fade = panel(w, root.transform(), "fadePanel", Color::black());
    animate(fade, false, true);
    s.fadePanel = ref(fade);
}

// Builds everything in an order the later steps rely on: the showcase supplies the models and
// cameras, the main panel holds the countdown, and the popups supply the loading overlay. The
// MainMenu object is left inactive and the entry screen gets a reference to it. The controller
// returned belongs to its object in the World, so the caller must not delete it.
MMController& build_main_menu(World& w) {
    // Menus play by keyboard and pad too.
    w.service_or_add<FocusNavigator>();
    Showcase show = build_showcase(w);

    GameObject& ui = canvas(w, "MenuCanvas");
    GameObject& root = w.create_object("MainMenu", &ui.transform());
    root.add_component<RectTransform>().stretch();
    auto& mm = root.add_component<MMController>();
    // The source only has to exist on the controller's object. The cast to void further down keeps
    // the compiler from warning about the unused variable.
    auto& click = root.add_component<AudioSource>();
    mm.Button_Sound = AudioClip::tone("click", 1200, 0.05f);
    (void)click;
    auto& helper = root.add_component<MainMenuController>();
    mm.cameraGarage3d = ref(*show.garage_camera);
    mm.CarCAmera = ref(*show.car_camera);
    mm.CARSelectedobj = ref(*show.selected);
    mm.cameraParticle = ref(*show.particles);
    mm.challengingmodeLevelno = 0;
    mm.nightmodeLevelno = 0;

    build_main_panel(w, mm, root);
    build_car_panel(w, mm, root, show);
    build_driver_panel(w, mm, root);
    build_mode_panel(w, mm, root);
    build_level_panels(w, mm, root);
    // Sits on the canvas, not on the MainMenu object, because it also serves the rating prompts,
    // which lie outside that object.
    auto& shades = ui.add_component<PromptShade>();
    build_popups(w, mm, root, shades);
    // Has to come after build_popups, which is where mm.loading is set; earlier it would copy an
    // empty reference.
    helper.loading = mm.loading;
    // Switched off only after every panel is built and linked. The entry screen receives it below
    // as Mainmenu.
    root.set_active(false);

    build_rating(w, ui, shades);

    // The entry screen: backdrop, disclaimer, consent.
    GameObject& entry = panel(w, ui.transform(), "EntryScreen", {0.05f, 0.07f, 0.12f, 1});
    auto& entry_screen = entry.add_component<loading>();
    GameObject& disclaimer = element(w, entry.transform(), "disclaimer", {0.5f, 0.5f}, {1000, 300});
    text(w, disclaimer.transform(), "Text",
         "Stunts in this game are performed by virtual drivers. Do not try them on real roads.",
         {0.5f, 0.5f}, {1000, 120}, 28);
    // The privacy line belongs to the main menu, between its bottom row and the banner.
    GameObject& consent =
        element(w, mm.MMPanel->transform(), "ConsentPrefab", {0.5f, 0.245f}, {900, 30});
    text(w, consent.transform(), "Text", "By playing you accept the privacy policy.", {0.5f, 0.5f},
         {900, 40}, 20);
    consent.set_active(false);

    // The fade covers the screen when the scene loads; the entry screen's first toggle
    // uncovers it, and every transition after that toggles it in pairs.
    GameObject& fade = panel(w, ui.transform(), "FadePanel", Color::black());
    animate(fade, true, true);
    fade.add_component<PlayUIAnim>();

    entry_screen.Mainmenu = ref(root);
    entry_screen.fadePanel = ref(fade);
    entry_screen.disclaimer = ref(disclaimer);
    entry_screen.ConsentPrefab = ref(consent);
    mm.FadePanel = ref(fade);

    // These go on canvases of their own, so they do not depend on MenuCanvas or on which panel is
    // showing.
    build_persistent_prompts(w);
    return mm;
}

}  // namespace sr
