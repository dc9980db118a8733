#pragma once
// Saves the game view as PNG files inside one folder (the user's data folder by default,
// --screenshot-dir). Names are relative to that folder; a name that is absolute, holds "..",
// or would otherwise resolve outside it is refused with a logged error. The pixels come from
// the frame grabber the renderer installs; without one no image can be taken. Encoding and
// writing run on a worker thread so the frame loop never waits for them; pending writes
// finish before the writer goes away.

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/World.h"
#include "platform/device/FrameImage.h"

namespace sr {

class ScreenshotWriter : public Service {
  public:
    // Fills the image with the current game view; false when it cannot.
    using FrameGrabber = std::function<bool(FrameImage&)>;

    struct Result {
        std::string path;
        bool ok = false;
        std::string error;
    };

    // An empty folder means default_folder().
    explicit ScreenshotWriter(std::string folder = {});
    ~ScreenshotWriter() override;
    ScreenshotWriter(const ScreenshotWriter&) = delete;
    ScreenshotWriter& operator=(const ScreenshotWriter&) = delete;

    // $XDG_DATA_HOME/skyramp, or ~/.local/share/skyramp.
    static std::string default_folder();
    const std::string& folder() const { return folder_; }

    void set_frame_grabber(FrameGrabber grabber) { grabber_ = std::move(grabber); }
    bool has_frame_grabber() const { return static_cast<bool>(grabber_); }

    // Takes the current view and queues it for writing; false when refused or no image
    // could be taken (the reason is logged).
    bool save(std::string_view relative_name);
    // Where `relative_name` is written, or why it is refused.
    std::optional<std::filesystem::path> resolve(std::string_view relative_name,
                                                 std::string* why = nullptr) const;
    // Blocks until every queued screenshot has been written.
    void wait_idle();
    // Screenshots written (or failed) so far, in order; safe from any thread.
    std::vector<Result> results() const;

  private:
    struct Worker;
    std::string folder_;
    FrameGrabber grabber_;
    std::unique_ptr<Worker> worker_;
};

}  // namespace sr
