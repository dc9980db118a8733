/*
 * Checks which addresses may be opened, how they reach the opener, and how the application quits.
 * Application::open_url goes to the UrlOpener of the current World, which checks the address first
 * and then passes it to a launcher, to the desktop's xdg-open or, if neither was chosen, only to
 * the log. Addresses that were opened are kept in a list. The last tests follow Application::quit
 * through the main loop to finish_quit, which tells the components. Tests that change PATH put it
 * back for those that run after them.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <vector>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "platform/device/Application.h"
#include "platform/device/UrlOpener.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

namespace sr {
namespace {

namespace fs = std::filesystem;

TEST(UrlOpenerTest, OnlyWellFormedWebAddressesAreOpened) {
    struct Case {
        const char* url;
        bool opened;
    };
    const Case cases[] = {
        {"https://play.google.com/store/apps/details?id=com.skyramp.stunts", true},
        {"http://example.com", true},
        {"HTTPS://Example.COM/Path#frag", true},
        {"hTtP://example.com:8080/a?b=c", true},
        {"https://[2001:db8::1]:443/", true},
        {"https://example.com/a(b)$c;d", true},  // only data: nothing runs it
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"market://details?id=com.skyramp.stunts", false},
        {"ftp://example.com/", false},
        {"httpx://example.com", false},
        {"https:example.com", false},
        {"https:/example.com", false},
        {"https://", false},
        {"https:///path", false},
        {"https://example.com/a b", false},
        {"https://example.com/\n--help", false},
        {"https://example.com/\x7f", false},
        {"https://exa\tmple.com", false},
        {"https://user@evil.example/", false},
        {"https://store.example@evil.example/", false},
        {"https://-flag.example/", false},
        {"https://example.com:0/", false},
        {"https://example.com:99999/", false},
        {"https://example.com:/", false},
        {"https://[::1/", false},
        {"https://ex\xc3\xa4mple.com/", false},
        {"example.com", false},
        {"", false},
        {" https://example.com", false},
    };
    World world;
    auto& opener = world.add_service<UrlOpener>();
    std::vector<std::string> launched;
    // Takes the place of a real program and reports success, so the result of open_url depends on
    // the address check alone.
    opener.set_launcher([&](const std::string& url) {
        launched.push_back(url);
        return true;
    });
    for (const Case& c : cases) {
        test::LogCapture log;
        // Emptied for each case, so that one entry means this address was launched exactly once.
        launched.clear();
        EXPECT_EQ(Application::open_url(c.url), c.opened) << c.url;
        if (c.opened) {
            ASSERT_EQ(launched.size(), 1u) << c.url;
            EXPECT_EQ(launched[0], c.url);
        } else {
            EXPECT_TRUE(launched.empty()) << c.url;
            EXPECT_TRUE(log.contains(LogLevel::Error, "refused to open")) << c.url;
        }
    }
}

// With no launcher and no desktop opener chosen, opening counts as done once it is logged and
// listed.
TEST(UrlOpenerTest, HeadlessOnlyLogsAndTheRefusalNamesTheAddressSafely) {
    World world;
    test::LogCapture log;
    EXPECT_TRUE(Application::open_url("https://skyramp.example/privacy-policy"));
    EXPECT_TRUE(log.contains(LogLevel::Info, "open URL https://skyramp.example/privacy-policy"));
    ASSERT_EQ(world.service<UrlOpener>()->opened().size(), 1u);

    // The address holds a raw escape byte, which a terminal showing the log would act on. It has
    // to appear as the four characters \x1b.
    EXPECT_FALSE(Application::open_url("intent://x\x1b[2J"));
    EXPECT_TRUE(log.contains(LogLevel::Error, "intent://x\\x1b[2J"))
        << "control characters reach the log escaped";
    // Still the one from before: a refused address is not listed.
    EXPECT_EQ(world.service<UrlOpener>()->opened().size(), 1u);
}

TEST(UrlOpenerTest, TheDefaultPagesAreWebAddresses) {
    World world;
    const Links& links = Application::links();
    // These have to pass the same check as any other address, or open_url would refuse them.
    for (const std::string* url : {&links.store_page, &links.developer_page, &links.privacy_policy,
                                   &links.tundrafox_page, &links.brixhollow_page})
        EXPECT_TRUE(UrlOpener::is_web_url(*url)) << *url;
}

// The desktop opener gets the address as one argument, with no shell in between: a stand-in
// xdg-open on PATH records its arguments.
TEST(UrlOpenerTest, TheDesktopOpenerGetsTheAddressAsOneArgumentWithoutAShell) {
    test::TempDir dir;
    const fs::path script = dir.path() / "xdg-open";
    {
        std::ofstream out(script);
        // Writes the number of arguments and then each one on its own line. The text goes to
        // args.tmp and is renamed when complete, so once args exists it can be read whole.
        out << "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$@\" > \"$(dirname \"$0\")/args.tmp\"\n"
               "mv \"$(dirname \"$0\")/args.tmp\" \"$(dirname \"$0\")/args\"\n";
    }
    fs::permissions(script, fs::perms::owner_all);
    const char* old_path = std::getenv("PATH");
    std::string saved = old_path ? old_path : "";
    // The script's folder comes first so that it is found before an installed xdg-open. The system
    // folders stay because the script needs dirname and mv.
    setenv("PATH", (dir.path().string() + ":/usr/bin:/bin").c_str(), 1);

    const fs::path marker = dir.path() / "pwned";
    // Holds characters a shell would act on, such as $( ), backticks, ";", "&" and "|". The
    // address check lets them through, so passing the text intact is up to the way the program is
    // started.
    const std::string url = "https://example.com/?q=$(touch%20" + marker.string() +
                            ")&x=`id`;touch=" + marker.string() + "|cat";
    // A path in the address holds '/', which is fine for a query; spaces are not allowed,
    // so the command substitution cannot even be written with them.
    {
        World world;
        auto& opener = world.add_service<UrlOpener>();
        opener.use_desktop_opener();
        EXPECT_TRUE(opener.open(url));
        const fs::path args = dir.path() / "args";
        // The call to open does not wait for the script, so this polls for up to 500 * 10 ms,
        // which is 5 seconds.
        for (int i = 0; i < 500 && !fs::exists(args); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        world.step(1);  // reaps the opener
        std::ifstream in(args);
        std::string count, first;
        std::getline(in, count);
        std::getline(in, first);
        // A count of 1 shows the address was not split, and the next line shows that nothing in it
        // was expanded.
        EXPECT_EQ(count, "1");
        EXPECT_EQ(first, url);
    }
    EXPECT_FALSE(fs::exists(marker));
    setenv("PATH", saved.c_str(), 1);
}

TEST(UrlOpenerTest, AMissingDesktopOpenerIsLoggedNotFatal) {
    const char* old_path = std::getenv("PATH");
    std::string saved = old_path ? old_path : "";
    // An empty folder as the whole PATH means there is no xdg-open to find, even on a machine that
    // has one.
    test::TempDir empty;
    setenv("PATH", empty.path().c_str(), 1);
    {
        World world;
        auto& opener = world.add_service<UrlOpener>();
        opener.use_desktop_opener();
        test::LogCapture log;
        EXPECT_FALSE(opener.open("https://example.com/"));
        EXPECT_TRUE(log.contains(LogLevel::Error, "could not start xdg-open"));
        // A failed start is not listed as opened, although the address itself was fine.
        EXPECT_TRUE(opener.opened().empty());
    }
    setenv("PATH", saved.c_str(), 1);
}

// The quit comes in the third update of a run of ten frames. That frame is still completed and no
// fourth one begins.
TEST(ApplicationTest, QuitEndsTheMainLoopAfterTheFrame) {
    World world;
    struct Quitter : Component {
        int updates = 0;
        void update() override {
            // Compares for equality, so quit is asked for once even if more updates were to
            // follow.
            if (++updates == 3) Application::quit();
        }
    };
    auto& q = world.create_object("quitter").add_component<Quitter>();
    world.step(10);
    EXPECT_TRUE(world.quit_requested());
    EXPECT_EQ(q.updates, 3);
}

// Sits on two separate objects, to show that the pause goes to all listeners and not just to the
// one that asked.
TEST(ApplicationTest, FinishingAQuitPausesEveryComponentOnceAndARunThatRanOutDoesNot) {
    struct Listener : Component {
        std::vector<bool> heard;
        void on_application_pause(bool paused) override { heard.push_back(paused); }
    };
    World world;
    auto& on = world.create_object("prompt").add_component<Listener>();
    auto& other = world.create_object("hud").add_component<Listener>();
    world.step();
    // Without a request it returns false and sends nothing, so the lists are still empty when the
    // real quit comes.
    EXPECT_FALSE(Application::finish_quit(world)) << "no quit asked: the run ran out";
    EXPECT_TRUE(on.heard.empty());

    Application::quit();  // the exit prompt's quit
    world.step();
    EXPECT_TRUE(Application::finish_quit(world));
    // The whole list is compared: one call with true, no second one and no false after it.
    EXPECT_EQ(on.heard, std::vector<bool>{true});
    EXPECT_EQ(other.heard, std::vector<bool>{true});
}

}  // namespace
}  // namespace sr
