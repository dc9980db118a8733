/*
 * Checks the way from a screenshot name to a PNG on disk. ScreenCapture::save hands the name to
 * the ScreenshotWriter of the current World, which resolves it inside its folder, asks the frame
 * grabber for an image, checks the size and queues the write. A true result means accepted, not
 * yet written, so tests call wait_idle before they look at files or results. Destroying the World
 * also finishes what is queued.
 */
#include <gtest/gtest.h>
#include <png.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/device/ScreenCapture.h"
#include "platform/device/ScreenshotWriter.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

namespace sr {
namespace {

namespace fs = std::filesystem;

// A 3x2 view: top row red, green, blue; bottom row white, black, grey.
FrameImage test_view(bool bottom_up) {
    FrameImage img;
    img.width = 3;
    img.height = 2;
    // Four bytes a pixel and no padding, so a row is 12 bytes. The black pixel below has alpha 0
    // while the others have 255, so the view is not opaque to begin with.
    std::vector<std::uint8_t> top = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255};
    std::vector<std::uint8_t> bottom = {255, 255, 255, 255, 0, 0, 0, 0, 128, 128, 128, 255};
    // Only the order in memory and the flag change. The picture is the same both ways, so both
    // must give the same file.
    const auto& first = bottom_up ? bottom : top;
    const auto& second = bottom_up ? top : bottom;
    img.rgba.insert(img.rgba.end(), first.begin(), first.end());
    img.rgba.insert(img.rgba.end(), second.begin(), second.end());
    img.bottom_up = bottom_up;
    return img;
}

// A width of 0 stands for a file that could not be read, so callers check the size before the
// pixels.
struct Decoded {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgb;
};

Decoded read_png(const fs::path& path) {
    png_image image{};
    // libpng wants the structure zeroed and the version filled in by the caller before the first
    // call.
    image.version = PNG_IMAGE_VERSION;
    Decoded out;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return out;
    // Set after the header is read, which fills in the file's own format, and before the buffer is
    // sized, since the size depends on it. For the 3x2 view that is 3 * 2 * 3 = 18 bytes.
    image.format = PNG_FORMAT_RGB;
    out.rgb.resize(PNG_IMAGE_SIZE(image));
    // A row stride of 0 means tightly packed rows. On failure a fresh value is returned because
    // the buffer in out has already been sized.
    if (!png_image_finish_read(&image, nullptr, out.rgb.data(), 0, nullptr)) return {};
    out.width = static_cast<int>(image.width);
    out.height = static_cast<int>(image.height);
    return out;
}

// The order of the members matters: the World and the writer it owns are destroyed before the
// temporary folder they write to. The shots folder is only named here, so tests that need it
// beforehand create it.
class ScreenshotWriterTest : public ::testing::Test {
  protected:
    test::TempDir dir;
    fs::path folder = dir.path() / "shots";
    World world;
    ScreenshotWriter& writer = world.add_service<ScreenshotWriter>(folder.string());
    int grabs = 0;

    void install(bool bottom_up = false) {
        // Counts its calls so that a test can prove no image was taken. It holds a pointer to the
        // fixture, which owns the World and so outlives the writer.
        writer.set_frame_grabber([this, bottom_up](FrameImage& img) {
            ++grabs;
            img = test_view(bottom_up);
            return true;
        });
    }
};

TEST_F(ScreenshotWriterTest, NamesThatLeaveTheFolderAreRefusedBeforeAnyImageIsTaken) {
    install();
    fs::create_directories(folder / "inner");
    fs::create_directories(dir.path() / "outside");
    // A name through this link has no ".." in it and still ends up outside, so checking the text
    // alone is not enough. The target folder exists, so a write that got through would succeed and
    // be seen.
    fs::create_directory_symlink(dir.path() / "outside", folder / "escape");
    const char* refused[] = {
        "/tmp/Screenshot1.png",
        "../Screenshot1.png",
        "..",
        "inner/../../Screenshot1.png",
        "inner/..",
        "escape/Screenshot1.png",
        "",
        "inner/",
        "inner/.",
        ".",
        "bad\nname.png",
    };
    for (const char* name : refused) {
        // A new capture for each name, so that every refusal has to log its own error.
        test::LogCapture log;
        EXPECT_FALSE(ScreenCapture::save(name)) << name;
        EXPECT_TRUE(log.contains(LogLevel::Error, "refused to save a screenshot")) << name;
    }
    EXPECT_EQ(grabs, 0);
    // A write queued by mistake would land here, before the outside folder is checked.
    writer.wait_idle();
    EXPECT_TRUE(fs::is_empty(dir.path() / "outside"));
    EXPECT_TRUE(writer.results().empty());
}

TEST_F(ScreenshotWriterTest, RelativeNamesResolveInsideTheFolder) {
    fs::create_directories(folder / "inner");
    fs::create_directory_symlink(folder / "inner", folder / "alias");
    // Links in the path of the temporary folder itself are resolved too; otherwise a resolved
    // target could seem to lie elsewhere.
    const fs::path base = fs::weakly_canonical(folder);
    // A folder that does not exist yet and a link that stays inside are both fine.
    for (const char* name : {"Screenshot1.png", "./Screenshot2.png", "inner/./Screenshot3.png",
                             "new/sub/Screenshot4.png", "alias/Screenshot5.png"}) {
        std::string why;
        auto target = writer.resolve(name, &why);
        ASSERT_TRUE(target) << name << ": " << why;
        // The relative path is empty when the two have no common base and starts with ".." when
        // the target lies outside, hence two checks.
        auto rel = target->lexically_relative(base);
        EXPECT_FALSE(rel.empty()) << name;
        EXPECT_NE(*rel.begin(), "..") << name;
    }
    EXPECT_FALSE(writer.resolve("inner/../../x.png")) << "\"..\" is refused even when it would "
                                                         "come back inside";
}

TEST_F(ScreenshotWriterTest, SavesTheViewAsAnOpaquePngTopRowFirst) {
    for (bool bottom_up : {false, true}) {
        install(bottom_up);
        const std::string name = bottom_up ? "Screenshot2.png" : "Screenshot1.png";
        ASSERT_TRUE(ScreenCapture::save(name));
        // The file is written after save returns, so reading it any earlier would be a race.
        writer.wait_idle();
        Decoded png = read_png(folder / name);
        ASSERT_EQ(png.width, 3) << name;
        ASSERT_EQ(png.height, 2);
        // Three bytes a pixel: red, green, blue, then white, black, grey.
        const std::vector<std::uint8_t> expected = {255, 0,   0,   0, 255, 0, 0,   0,   255,
                                                    255, 255, 255, 0, 0,   0, 128, 128, 128};
        EXPECT_EQ(png.rgb, expected) << (bottom_up ? "bottom-up rows are flipped" : "top-down");
    }
    auto results = writer.results();
    ASSERT_EQ(results.size(), 2u);
    EXPECT_TRUE(results[0].ok && results[1].ok);
    for (auto& entry : fs::directory_iterator(folder))
        EXPECT_EQ(entry.path().extension(), ".png") << "no partial file is left behind";
}

TEST_F(ScreenshotWriterTest, ALinkAtTheNameIsNeverWrittenThrough) {
    install();
    fs::create_directories(folder);
    const fs::path victim = dir.path() / "victim.txt";
    std::ofstream(victim) << "keep";
    // Pointing outside: refused. Dangling inside: replaced by the file, not followed.
    fs::create_symlink(victim, folder / "Screenshot1.png");
    fs::create_symlink(folder / "other.png", folder / "Screenshot2.png");
    EXPECT_FALSE(ScreenCapture::save("Screenshot1.png"));
    ASSERT_TRUE(ScreenCapture::save("Screenshot2.png"));
    writer.wait_idle();
    // The link has been replaced by a real file, and the next check shows its old target was not
    // created.
    EXPECT_FALSE(fs::is_symlink(folder / "Screenshot2.png"));
    EXPECT_FALSE(fs::exists(folder / "other.png"));
    EXPECT_EQ(read_png(folder / "Screenshot2.png").width, 3);
    std::ifstream in(victim);
    std::string text;
    in >> text;
    EXPECT_EQ(text, "keep");
}

// No grabber is installed here. The name is fine, so this gives a warning and not the error of a
// refused name.
TEST_F(ScreenshotWriterTest, WithoutARendererNoImageIsTaken) {
    test::LogCapture log;
    EXPECT_FALSE(ScreenCapture::save("Screenshot1.png"));
    EXPECT_TRUE(log.contains(LogLevel::Warning, "no image can be taken"));
    EXPECT_FALSE(fs::exists(folder / "Screenshot1.png"));
}

TEST_F(ScreenshotWriterTest, AnImageOfTheWrongSizeIsRefused) {
    writer.set_frame_grabber([](FrameImage& img) {
        img.width = 4;
        img.height = 4;
        // A 4x4 image at four bytes a pixel needs 64 bytes and this has 10. The grabber still
        // reports success, so the writer has to check the size itself.
        img.rgba.assign(10, 0);
        return true;
    });
    test::LogCapture log;
    EXPECT_FALSE(ScreenCapture::save("Screenshot1.png"));
    EXPECT_TRUE(log.contains(LogLevel::Error, "4x4 image of 10 bytes"));
}

// Uses its own World instead of the fixture's, because it has to end in the middle of the test
// while the folder lives on.
TEST(ScreenshotWriterShutdownTest, PendingWritesFinishBeforeTheWriterGoesAway) {
    test::TempDir dir;
    {
        World world;
        auto& writer = world.add_service<ScreenshotWriter>(dir.path().string());
        writer.set_frame_grabber([](FrameImage& img) {
            img.width = 640;
            img.height = 360;
            // 921600 bytes an image, so that five of them give the writer real work to finish.
            img.rgba.assign(640u * 360u * 4u, 77);
            return true;
        });
        for (int i = 1; i <= 5; ++i)
            ASSERT_TRUE(ScreenCapture::save("Screenshot" + std::to_string(i) + ".png"));
    }
    for (int i = 1; i <= 5; ++i) {
        // There is no wait_idle before this; the end of the World alone must have completed the
        // files.
        Decoded png = read_png(dir.path() / ("Screenshot" + std::to_string(i) + ".png"));
        EXPECT_EQ(png.width, 640) << i;
        EXPECT_EQ(png.height, 360) << i;
    }
}

TEST(ScreenshotWriterFolderTest, TheDefaultFolderIsTheUsersDataFolder) {
    const char* old = std::getenv("XDG_DATA_HOME");
    // Copied at once because setenv may invalidate the pointer. Later the pointer is only compared
    // with null, to tell an unset variable from an empty one.
    std::string saved = old ? old : "";
    setenv("XDG_DATA_HOME", "/data/home", 1);
    EXPECT_EQ(ScreenshotWriter::default_folder(), "/data/home/skyramp");
    EXPECT_EQ(ScreenshotWriter().folder(), "/data/home/skyramp");
    if (old)
        setenv("XDG_DATA_HOME", saved.c_str(), 1);
    else
        unsetenv("XDG_DATA_HOME");
}

}  // namespace
}  // namespace sr
