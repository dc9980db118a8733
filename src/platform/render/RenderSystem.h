#pragma once
// The window front end: an SDL2 window with an OpenGL 3.3 core (or ES 3.0) context, the
// frame drawn from the world (3D view per camera, the UI draw list, banners, the advert
// overlay and the toast) and the window's events fed into the world's Input (keyboard,
// mouse, touch, game controllers with hot-plug; focus lost or minimised pauses the
// application, focus regained resumes it). Added to a world as a System: frame_begin pumps
// the events (before Input reads them), render draws and presents.
//
// Quality: low draws no shadows, the 3D view at half resolution, a short draw distance and one
// point light a mesh; high draws shadows at full resolution, up to three point lights a mesh
// and, on a GPU, smooths edges with 4x multisampling (on a software rasteriser that would
// cost three times the frame, so there it is off unless asked for). A render height asked for through the Display (the
// level manager's memory table) lowers the 3D view's resolution further; the UI stays sharp.
//
// The last presented frame stays readable, so ScreenshotWriter can take it at any point of
// the next frame (the grabber is installed when the world has a writer).

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/core/World.h"
#include "platform/device/FrameImage.h"
#include "platform/render/GamepadMapper.h"

namespace sr {

enum class RenderQuality { Low, High };

struct WindowSettings {
    int width = 1280;
    int height = 720;
    bool fullscreen = false;
    bool vsync = true;
    bool visible = true;
    // Finish every frame in a framebuffer of the renderer's and copy it to the window, even
    // where the window's buffer would keep a frame drawn into it (tests compare the two).
    bool copy_frame_to_window = false;
    // Samples per pixel of the 3D view in high quality: -1 picks (4 on a GPU, 1 on a software
    // rasteriser), 1 or 4 sets it.
    int view_samples = -1;
    std::string title = "Skyramp";
};

struct FrameStats {
    int draw_calls = 0;     // whole frame, shadow pass included
    int ui_draw_calls = 0;  // UI pass and overlays
    int meshes = 0;
    int culled = 0;
    int particles = 0;
    int shadow_casters = 0;
    int view_width = 0;  // the 3D view's resolution (quality and the asked height)
    int view_height = 0;
    double ms = 0;  // time in render(), the buffer swap excluded
    // Of which (with precise timing, else what the CPU spent issuing them):
    double view_ms = 0;     // the 3D view, shadow pass and upscaling included
    double shadow_ms = 0;   // the shadow pass (only with precise timing)
    double ui_ms = 0;       // the UI pass and overlays
    double present_ms = 0;  // copying the frame to the window
};

class RenderSystem : public System {
  public:
    // Opens the window; throws std::runtime_error with the reason when it cannot.
    explicit RenderSystem(WindowSettings settings = {});
    ~RenderSystem() override;
    RenderSystem(const RenderSystem&) = delete;
    RenderSystem& operator=(const RenderSystem&) = delete;

    // Why no window can be opened on this machine (no display, no video driver), or empty.
    static std::string display_unavailable_reason();

    int order() const override { return -200; }  // events in before Input reads them
    void frame_begin() override;
    void render() override;

    // The quality to draw at, asked every frame (the game's stored choice).
    void set_quality_source(std::function<RenderQuality()> source);
    RenderQuality quality() const;

    int width() const;  // drawable pixels
    int height() const;
    bool fullscreen() const;
    void set_fullscreen(bool on);
    // The display's refresh rate in Hz (0 when unknown).
    int refresh_rate() const;
    // A measured frame time snapped to the display's refresh interval when it is within 10 %
    // of it (vsync jitter), so fixed steps fall on the same frames every time.
    double paced_dt(double measured) const;
    bool vsync() const;
    std::string gl_description() const;
    // Whether the context draws on the CPU (Mesa's llvmpipe or softpipe, SwiftShader).
    bool software_rasteriser() const;
    // The quality a first start on this machine picks: low with a software rasteriser and
    // two cores or fewer, else high.
    RenderQuality suggested_quality() const;
    static RenderQuality suggested_quality(bool software, unsigned cores);
    static bool is_software_renderer(std::string_view gl_renderer);

    // The last presented frame, RGBA (its `bottom_up` says which way the rows run).
    bool grab_frame(FrameImage& out) const;
    const FrameStats& last_stats() const;
    // Waits for the GPU after the 3D and UI passes so FrameStats times them (benchmarks);
    // off by default, as it stalls the pipeline.
    void set_precise_timing(bool on);
    // Waits until everything drawn so far is on screen (benchmarks time whole frames so).
    void finish();

    GamepadMapper& gamepads();
    // Puts a controller event into the window's event queue, as a device would (tests).
    void push_controller_axis(int pad, GamepadAxis axis, float value);
    void push_controller_button(int pad, GamepadButton button, bool down);
    void push_controller_removed(int pad);
    // A window event as the desktop would send it: focus lost (or minimised) and back.
    void push_focus(bool focused);
    void push_minimised();

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace sr
