// The player's sound mix: the master, music and effects volumes of the settings panel, stored
// in the store, heard at once and from the next start on.
#include <gtest/gtest.h>

#include "e2e/RunKit.h"
#include "menu/VolumeSetting.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioService.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/NullAudioBackend.h"
#include "platform/core/World.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "state/SoundSettings.h"
#include "support/TempDir.h"

namespace sr {
namespace {

// --- the mix in the audio service -----------------------------------------------------

class MixTest : public ::testing::Test {
  protected:
    // Neither source is started here, so a test can set the bus volumes before the first voice
    // exists.
    MixTest() {
        world.create_object("Ears").add_component<AudioListener>();
        tune = &source("Tune", AudioBus::Music, 0.5f);
        blast = &source("Blast", AudioBus::Effects, 0.8f);
    }
    AudioSource& source(const char* name, AudioBus bus, float volume) {
        auto& s = world.create_object(name).add_component<AudioSource>();
        // The object's name is also the clip's name, which is how the lookups below find its plays
        // in the backend's log.
        s.clip = AudioClip::silent(name, 5);
        s.loop = bus == AudioBus::Music;
        s.bus = bus;
        s.set_volume(volume);
        return s;
    }
    AudioService& audio() { return world.service_or_add<AudioService>(); }
    // Dereferenced unchecked: these tests need the service to be running on the null backend.
    NullAudioBackend& heard() { return *audio().null_backend(); }
    // The volume the newest play of the clip was started with. It is a record of that moment and
    // does not move when a bus changes later. A clip that never started adds a failure and gives
    // -1, which matches no expected volume.
    float last_started(const std::string& clip) {
        for (auto it = heard().plays().rbegin(); it != heard().plays().rend(); ++it)
            if (it->clip == clip) return it->volume;
        ADD_FAILURE() << clip << " never started";
        return -1;
    }
    // The volume of the clip's voice now, found through its newest play. Use this one after a
    // change made while the sound plays; -1 means the clip was never started.
    float sounding(const std::string& clip) {
        for (auto it = heard().plays().rbegin(); it != heard().plays().rend(); ++it)
            if (it->clip == clip) return heard().volume(it->voice);
        return -1;
    }

    World world;
    // Both point into the world above and are filled by the constructor; each test gets a fresh
    // fixture.
    AudioSource* tune = nullptr;
    AudioSource* blast = nullptr;
};

TEST_F(MixTest, EachBusScalesItsOwnVoicesAsTheyStartAndWhileTheySound) {
    // Set before anything plays, so the first checks cover the volume given at the start of a
    // voice, and the later ones the change of a running voice.
    audio().set_bus_volume(AudioBus::Music, 0.5f);
    tune->play();
    blast->play();
    EXPECT_FLOAT_EQ(last_started("Tune"), 0.25f) << "the source's 0.5 on a bus at 0.5";
    EXPECT_FLOAT_EQ(last_started("Blast"), 0.8f) << "the effects bus is untouched";

    audio().set_bus_volume(AudioBus::Music, 0.2f);
    // The source's 0.5 times the bus's 0.2.
    EXPECT_FLOAT_EQ(sounding("Tune"), 0.1f) << "a playing loop follows the bus at once";
    EXPECT_FLOAT_EQ(sounding("Blast"), 0.8f);
    // The source goes to 1 under a bus still at 0.2, so 0.2 is heard, not 1.
    tune->set_volume(1);
    EXPECT_FLOAT_EQ(sounding("Tune"), 0.2f) << "the source's own changes stay under the bus";

    audio().set_bus_volume(AudioBus::Effects, 0);
    EXPECT_FLOAT_EQ(sounding("Blast"), 0) << "0 silences the effects";
    // A clip name of its own keeps this play apart from the blast still in the log.
    blast->play_one_shot(AudioClip::silent("Bang", 1));
    EXPECT_FLOAT_EQ(last_started("Bang"), 0) << "and what starts on them later";
    EXPECT_FLOAT_EQ(sounding("Tune"), 0.2f) << "but not the music";

    audio().set_bus_volume(AudioBus::Music, 7);
    EXPECT_FLOAT_EQ(audio().bus_volume(AudioBus::Music), 1) << "clamped";
    audio().set_bus_volume(AudioBus::Music, -1);
    // The source is at 1, so a bus left at -1 would give -1 here; 0 shows that the lower end is
    // clamped too.
    EXPECT_FLOAT_EQ(sounding("Tune"), 0);
}

TEST_F(MixTest, TheMasterScalesEverythingOverTheGamesListenerVolume) {
    // The backend's master is the product of the mix master and the listener's volume: 0.5 x 1,
    // then 0.5 x 0, then 0.5 x 1 again. Neither factor overwrites the other, so the player's
    // setting survives the game muting itself.
    audio().set_mix_master(0.5f);
    EXPECT_FLOAT_EQ(heard().master_volume(), 0.5f);
    AudioListener::set_volume(0);  // a result panel
    EXPECT_FLOAT_EQ(heard().master_volume(), 0);
    AudioListener::set_volume(1);
    EXPECT_FLOAT_EQ(AudioListener::volume(), 1) << "the game's own volume is left as it set it";
    EXPECT_FLOAT_EQ(heard().master_volume(), 0.5f);
    audio().set_mix_master(0);
    EXPECT_FLOAT_EQ(heard().master_volume(), 0) << "0 silences everything";
}

// --- the settings panel, through the real menu ------------------------------------------

struct Menu {
    explicit Menu(const std::string& store) : game(7, {}, false, store) {
        // This value and the flag below are set before the scene loads, so that the menu finds
        // them as it starts.
        game.world->service<KeyValueStore>()->set_int("ClaimReward", 1);  // welcomed before
        MMController::DirectLS = true;  // straight to the main panel
        game.world->load_scene(1);
        game.world->run_for(1.0);
        // The panel is closed only when the probe can reach its button; otherwise the step is
        // skipped without a failure.
        if (ClickProbe(*game.world).aim("CloseDaily").ok()) game.click("CloseDaily");
    }
    void open_settings() {
        // A fatal check inside a helper leaves only the helper; the calling test carries on.
        ASSERT_TRUE(game.click("SettingsButton"));
        game.world->run_for(0.5);
    }
    AudioService& audio() { return game.world->service_or_add<AudioService>(); }
    // The volume the menu's tune is heard at now.
    float music() {
        // Looks up the voice's present volume, not the one logged at its start, so a click on a
        // volume button shows here without the tune starting again.
        const NullAudioBackend& b = *audio().null_backend();
        for (auto it = b.plays().rbegin(); it != b.plays().rend(); ++it)
            if (it->clip == "music_menu") return b.volume(it->voice);
        ADD_FAILURE() << "the menu's tune never started";
        return -1;
    }
    std::string label(const char* row) {
        GameObject* g = game.world->find(std::string(row) + "VolumeRow");
        // A missing row or label comes back as a text that no expectation matches, so the test
        // reports it instead of crashing.
        if (!g) return "(no row)";
        Text* t = g->get_component<VolumeSetting>()->label.get();
        return t ? t->text() : "(no label)";
    }
    test::Game game;
};

TEST(SoundSettingsTest, AVolumeSetInTheSettingsIsHeardAtOnceAndAfterARestart) {
    test::TempDir dir;
    const std::string store = dir.file("prefs.db");
    {
        // The inner block destroys the first game before the second one opens the same file.
        Menu menu(store);
        EXPECT_FLOAT_EQ(menu.music(), 0.7f) << "the tune plays at the default 70 %";
        EXPECT_EQ(menu.label("Music"), "MUSIC 70%");
        EXPECT_EQ(menu.label("Master"), "MASTER 100%");
        menu.open_settings();
        // Each press takes off 10: 70, 60, 50. The store keeps whole percents, while the buses
        // work with fractions, so 50 is heard as 0.5.
        ASSERT_TRUE(menu.game.click("MusicQuieter"));
        ASSERT_TRUE(menu.game.click("MusicQuieter"));
        EXPECT_EQ(PrefsStore::GetInt(keys::MusicVolume), 50);
        EXPECT_EQ(menu.label("Music"), "MUSIC 50%");
        EXPECT_FLOAT_EQ(menu.music(), 0.5f) << "heard at once";
        ASSERT_TRUE(menu.game.click("MasterQuieter"));
        EXPECT_EQ(PrefsStore::GetInt(keys::MasterVolume), 90);
        EXPECT_NEAR(menu.audio().null_backend()->master_volume(), 0.9f, 1e-6f);
        ASSERT_TRUE(menu.game.click("EffectsQuieter"));
        EXPECT_EQ(PrefsStore::GetInt(keys::EffectsVolume), 90);
    }
    // A new run on the same store: the stored mix from its first scene on.
    Menu again(store);
    // Still 0.5 with the master at 90 %: the master is applied by the backend on its own and is
    // not multiplied into the voice's volume.
    EXPECT_FLOAT_EQ(again.music(), 0.5f);
    EXPECT_NEAR(again.audio().null_backend()->master_volume(), 0.9f, 1e-6f);
    EXPECT_FLOAT_EQ(again.audio().bus_volume(AudioBus::Effects), 0.9f);
    EXPECT_EQ(again.label("Effects"), "EFFECTS 90%");
}

TEST(SoundSettingsTest, TheButtonsStopAtBothEndsAndZeroSilencesTheBus) {
    Menu menu(KeyValueStore::kInMemory);
    menu.open_settings();
    // The pointer is kept across the clicks, so the later check reads the same button after its
    // state has changed.
    Button* louder = menu.game.world->find("MasterLouder")->get_component<Button>();
    EXPECT_FALSE(louder->interactable()) << "the master starts at 100 %";
    ASSERT_TRUE(menu.game.click("MasterQuieter"));
    EXPECT_TRUE(louder->interactable()) << "90 % can go up again";
    ASSERT_TRUE(menu.game.click("MasterLouder"));
    EXPECT_EQ(PrefsStore::GetInt(keys::MasterVolume), 100);

    // From the default 70, seven presses of 10 reach 0 exactly, and each one must still find the
    // button able to click.
    for (int i = 0; i < 7; ++i) ASSERT_TRUE(menu.game.click("MusicQuieter")) << i;
    EXPECT_EQ(PrefsStore::GetInt(keys::MusicVolume), 0);
    EXPECT_FLOAT_EQ(menu.music(), 0) << "the tune is silenced";
    EXPECT_FALSE(ClickProbe(*menu.game.world).aim("MusicQuieter").ok()) << "nothing under 0";
    EXPECT_EQ(menu.label("Music"), "MUSIC 0%");

    for (int i = 0; i < 10; ++i) ASSERT_TRUE(menu.game.click("EffectsQuieter")) << i;
    // Counted once the effects are at 0, so that plays started while they were still audible are
    // left out below.
    const std::size_t before = menu.audio().null_backend()->plays().size();
    ASSERT_TRUE(menu.game.click("CloseSettings"));
    const auto& plays = menu.audio().null_backend()->plays();
    // Without a new play the loop below would check nothing and pass.
    ASSERT_GT(plays.size(), before);
    for (std::size_t i = before; i < plays.size(); ++i)
        EXPECT_FLOAT_EQ(plays[i].volume, 0) << plays[i].clip << ": the effects are silenced";
    EXPECT_GT(menu.audio().null_backend()->master_volume(), 0) << "the master is not";
}

TEST(SoundSettingsTest, AHandEditedVolumeReadsAsTheNearestEnd) {
    World world;
    // Written straight to the store, not through the settings' own setter, so that values outside
    // 0 to 100 are there to be read. Applying them turns 250 into a bus at 1 and -3 into a bus at
    // 0.
    PrefsStore::SetInt(keys::MusicVolume.name, 250);
    PrefsStore::SetInt(keys::EffectsVolume.name, -3);
    sound_settings::apply(world);
    EXPECT_FLOAT_EQ(world.service_or_add<AudioService>().bus_volume(AudioBus::Music), 1);
    EXPECT_FLOAT_EQ(world.service_or_add<AudioService>().bus_volume(AudioBus::Effects), 0);
    sound_settings::set(sound_settings::Volume::Music, 130);
    // The fallback of -1 keeps a value that was never stored from passing as 100.
    EXPECT_EQ(PrefsStore::GetInt(keys::MusicVolume.name, -1), 100) << "stored within its range";
}

}  // namespace
}  // namespace sr
