/*
 * Runs the game's SDL window: the constructor opens it with an OpenGL context, frame_begin() turns
 * the queued SDL events into input, pause and size changes for the world, and render() draws one
 * frame. A frame goes from the cameras through an optional multisample resolve or upscale to the
 * UI on top, and then to the window. Impl holds the state these steps share and owns the GL
 * objects, which need its context current. The quality setting and the height asked through the
 * Display decide how large the 3D view is drawn; the UI keeps the window's resolution.
 */
#include "platform/render/RenderSystem.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <map>
#include <stdexcept>
#include <string_view>
#include <thread>
#include <vector>

#include "platform/camera/Camera.h"
#include "platform/camera/CameraRegistry.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/device/Display.h"
#include "platform/device/ScreenshotWriter.h"
#include "platform/input/DrivingAxes.h"
#include "platform/input/Input.h"
#include "platform/render/GlApi.h"
#include "platform/render/SceneRenderer.h"
#include "platform/render/UiRenderer.h"
#include "platform/render/ViewScaler.h"
#include "platform/sdk/AdMediation.h"
#include "platform/sdk/ToastBridge.h"
#include "platform/ui/Button.h"
#include "platform/ui/FocusNavigator.h"
#include "platform/ui/UiSystem.h"

#ifndef SKYRAMP_FONT_DIR
// Used when the build defines no font directory; the constructor hands it to the UI renderer.
#define SKYRAMP_FONT_DIR "/usr/share/fonts/truetype/dejavu"
#endif

namespace sr {

namespace {

constexpr int kRenderTextureSize = 512;  // a camera's named render target, square
// Samples per pixel of the 3D view in high quality.
constexpr int kViewSamples = 4;

// Scancodes name key positions, not the letters of the user's layout. The three ranges are mapped
// by offset, so Key must keep its letters, Alpha1 to Alpha9 and F1 to F12 consecutive:
// SDL_SCANCODE_C is 2 past A and gives Key::A + 2. SDL places 0 after 9, hence its own case. Both
// Enter keys become Return and the Android back key becomes Escape; a key without a match gives
// Key::None, which frame_begin() drops.
Key key_of(SDL_Scancode sc) {
    if (sc >= SDL_SCANCODE_A && sc <= SDL_SCANCODE_Z)
        return static_cast<Key>(static_cast<int>(Key::A) + (sc - SDL_SCANCODE_A));
    if (sc >= SDL_SCANCODE_1 && sc <= SDL_SCANCODE_9)
        return static_cast<Key>(static_cast<int>(Key::Alpha1) + (sc - SDL_SCANCODE_1));
    if (sc >= SDL_SCANCODE_F1 && sc <= SDL_SCANCODE_F12)
        return static_cast<Key>(static_cast<int>(Key::F1) + (sc - SDL_SCANCODE_F1));
    switch (sc) {
        case SDL_SCANCODE_0:
            return Key::Alpha0;
        case SDL_SCANCODE_SPACE:
            return Key::Space;
        case SDL_SCANCODE_RETURN:
        case SDL_SCANCODE_KP_ENTER:
            return Key::Return;
        case SDL_SCANCODE_ESCAPE:
        case SDL_SCANCODE_AC_BACK:
            return Key::Escape;
        case SDL_SCANCODE_BACKSPACE:
            return Key::Backspace;
        case SDL_SCANCODE_TAB:
            return Key::Tab;
        case SDL_SCANCODE_DELETE:
            return Key::Delete;
        case SDL_SCANCODE_INSERT:
            return Key::Insert;
        case SDL_SCANCODE_HOME:
            return Key::Home;
        case SDL_SCANCODE_END:
            return Key::End;
        case SDL_SCANCODE_PAGEUP:
            return Key::PageUp;
        case SDL_SCANCODE_PAGEDOWN:
            return Key::PageDown;
        case SDL_SCANCODE_UP:
            return Key::UpArrow;
        case SDL_SCANCODE_DOWN:
            return Key::DownArrow;
        case SDL_SCANCODE_LEFT:
            return Key::LeftArrow;
        case SDL_SCANCODE_RIGHT:
            return Key::RightArrow;
        case SDL_SCANCODE_LSHIFT:
            return Key::LeftShift;
        case SDL_SCANCODE_RSHIFT:
            return Key::RightShift;
        case SDL_SCANCODE_LCTRL:
            return Key::LeftControl;
        case SDL_SCANCODE_RCTRL:
            return Key::RightControl;
        case SDL_SCANCODE_LALT:
            return Key::LeftAlt;
        case SDL_SCANCODE_RALT:
            return Key::RightAlt;
        default:
            return Key::None;
    }
}

// A colour-and-depth framebuffer; the colour is a texture when it is drawn again (a camera's
// named render target the UI shows, the low-resolution view, the window's frame).
struct Target {
    // Names are 0 while nothing is allocated. `color` is a texture when `texture` is set and a
    // renderbuffer otherwise, and release() chooses the delete call by that flag, so the flag must
    // not change while storage is held.
    GLuint fbo = 0, color = 0, depth = 0;
    // The colour texture alone: what draws no depth goes here, as Mesa's fast path for
    // plain textured quads skips a framebuffer with a depth buffer.
    GLuint color_fbo = 0;
    int width = 0, height = 0;
    bool texture = false;
    int samples = 0;  // a multisampled target (renderbuffers only), resolved by a blit
    // Stored in BGRA order, the layout of Mesa's software windows: a copy between such
    // surfaces takes its plain-copy path rather than a full-screen draw.
    bool bgra = false;

    // Allocates storage of w by h, or does nothing when it already has that size. Only the size is
    // compared: `texture`, `samples` and `bgra` must be set before the first call, and a later
    // change takes effect only after release(). A rebuild loses the old pixels and leaves other
    // framebuffer, texture and renderbuffer bindings behind, so callers bind what they need
    // afterwards.
    bool ensure(const gl::Api& gl, int w, int h) {
        if (fbo && w == width && h == height) return true;
        // Used for colour and depth alike, because the attachments of one framebuffer must have
        // the same number of samples. A textured target stays single-sampled, its depth included.
        auto storage = [&](GLenum format) {
            if (samples > 0 && !texture)
                gl.RenderbufferStorageMultisample(GL_RENDERBUFFER, samples, format, w, h);
            else
                gl.RenderbufferStorage(GL_RENDERBUFFER, format, w, h);
        };
        release(gl);
        width = w;
        height = h;
        gl.GenFramebuffers(1, &fbo);
        gl.BindFramebuffer(GL_FRAMEBUFFER, fbo);
        if (texture) {
            gl.GenTextures(1, &color);
            gl.BindTexture(GL_TEXTURE_2D, color);
            // An unsized RGBA format given BGRA bytes lets the driver store BGRA; ES only
            // takes RGBA bytes.
            const bool as_bgra = bgra && !gl.es;
            gl.TexImage2D(GL_TEXTURE_2D, 0, as_bgra ? GL_RGBA : GL_RGBA8, w, h, 0,
                          as_bgra ? GL_BGRA : GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
            // There are no mipmaps, and GL's default minifying filter would need them for the
            // texture to be complete. Clamping keeps linear filtering from blending in the
            // opposite edge at the border.
            gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
            gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
            gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
            gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
            gl.FramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, color, 0);
        } else {
            gl.GenRenderbuffers(1, &color);
            gl.BindRenderbuffer(GL_RENDERBUFFER, color);
            storage(GL_RGBA8);
            gl.FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER,
                                       color);
        }
        gl.GenRenderbuffers(1, &depth);
        gl.BindRenderbuffer(GL_RENDERBUFFER, depth);
        storage(GL_DEPTH_COMPONENT24);
        gl.FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth);
        bool ok = gl.CheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
        if (texture) {
            gl.GenFramebuffers(1, &color_fbo);
            gl.BindFramebuffer(GL_FRAMEBUFFER, color_fbo);
            gl.FramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, color, 0);
            ok = ok && gl.CheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
        } else {
            // One framebuffer under two names; release() compares them so that it is not deleted
            // twice.
            color_fbo = fbo;
        }
        return ok;
    }
    // Needs the GL context current. On an empty target it makes no GL call, so render() can call
    // it every frame for targets it does not use.
    void release(const gl::Api& gl) {
        if (color_fbo && color_fbo != fbo) gl.DeleteFramebuffers(1, &color_fbo);
        if (fbo) gl.DeleteFramebuffers(1, &fbo);
        if (color && texture) gl.DeleteTextures(1, &color);
        if (color && !texture) gl.DeleteRenderbuffers(1, &color);
        if (depth) gl.DeleteRenderbuffers(1, &depth);
        fbo = color = depth = color_fbo = 0;
        width = height = 0;
    }
};

}  // namespace

// Everything behind the public class. It is a member built before the constructor's body runs, so
// its destructor also cleans up when opening the window throws halfway.
struct RenderSystem::Impl {
    WindowSettings settings;
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    bool controllers_ok = false;
    gl::Api gl;
    render::SceneRenderer scene;
    render::UiRenderer ui;
    render::ViewScaler scaler;
    // `frame` has the window's size and holds the finished picture, UI included, unless that is
    // finished in the window itself. `view` holds the 3D view alone, and only while it is drawn at
    // another size than the window.
    Target frame, view;
    Target msaa;  // high quality's multisampled view, resolved into `frame` or `view`
    // At least 1 once the constructor has set it; 1 turns multisampling off.
    int view_samples = 1;
    // Entries are made by render() on first use and stay until the destructor, so the UI can go on
    // showing a texture after its camera has gone.
    std::map<std::string, Target> textures;  // cameras' named render targets
    bool have_frame = false;
    std::function<RenderQuality()> quality_source;
    RenderQuality quality = RenderQuality::High;
    FrameStats stats;
    GamepadMapper gamepads;
    std::map<SDL_JoystickID, SDL_GameController*> controllers;
    // SDL's finger ids mapped to the small touch indices the game sees.
    std::map<SDL_FingerID, int> fingers;
    int next_finger = 0;
    bool paused = false;
    bool attached = false;
    // The Display change last seen here; render() reads a different serial as a new request for a
    // view height.
    std::uint64_t display_serial = 0;
    int requested_height = 0;  // the 3D view's height asked through the Display; 0: full
    bool vsync = false;
    bool precise_timing = false;
    // The window's own buffer keeps its pixels after a swap (SDL's offscreen driver: an EGL
    // pbuffer, whose swap shows and copies nothing), so a frame may be finished in it and
    // read back from it later. Elsewhere each swap may hand out a fresh buffer: the frame is
    // finished in a framebuffer of ours and copied.
    bool window_keeps_frame = false;
    bool frame_in_window = false;                 // where the last frame was finished
    std::vector<render::PixelRect> camera_rects;  // this frame's, in view pixels

    // GL objects go first, while their context still exists, then the context, then its window.
    // Controllers are closed before their subsystem is shut down. The video subsystem is left
    // running on purpose; see the constructor.
    ~Impl() {
        for (auto& [id, c] : controllers) SDL_GameControllerClose(c);
        if (context) {
            SDL_GL_MakeCurrent(window, context);
            frame.release(gl);
            view.release(gl);
            msaa.release(gl);
            for (auto& [name, t] : textures) t.release(gl);
            scene.destroy();
            ui.destroy();
            scaler.destroy();
            SDL_GL_DeleteContext(context);
        }
        if (window) SDL_DestroyWindow(window);
        if (controllers_ok) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    }

    // The size in pixels, which on a high-density screen is larger than the window size in points.
    // It is at least 1 by 1, so callers may divide by it and allocate targets of it.
    void drawable(int& w, int& h) const {
        SDL_GL_GetDrawableSize(window, &w, &h);
        w = std::max(1, w);
        h = std::max(1, h);
    }

    // Copies the last finished frame to memory; false before the first render(). The rows come in
    // the order they are stored, so `bottom_up` tells the caller whether to flip them. ReadPixels
    // waits for the drawing to complete, so this stalls the frame it is called in.
    bool grab(FrameImage& out) const {
        if (!have_frame || (!frame_in_window && !frame.fbo)) return false;
        SDL_GL_MakeCurrent(window, context);
        int w = frame.width, h = frame.height;
        if (frame_in_window) drawable(w, h);
        out.width = w;
        out.height = h;
        out.bottom_up = frame_in_window;  // our own frame is stored top row first
        out.rgba.resize(static_cast<std::size_t>(w) * h * 4);
        gl.BindFramebuffer(GL_READ_FRAMEBUFFER, frame_in_window ? 0 : frame.color_fbo);
        // No padding between rows, to match the w * h * 4 bytes reserved above.
        gl.PixelStorei(GL_PACK_ALIGNMENT, 1);
        gl.ReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, out.rgba.data());
        gl.BindFramebuffer(GL_READ_FRAMEBUFFER, 0);
        return true;
    }
};

// An empty result means that opening a window is worth trying, not that it will work: only the
// environment is read. A driver named in SDL_VIDEODRIVER settles it, since one such as "offscreen"
// needs no display. A variable that is set but empty counts as unset.
std::string RenderSystem::display_unavailable_reason() {
    if (const char* d = std::getenv("SDL_VIDEODRIVER"); d && *d) return {};
    const char* x = std::getenv("DISPLAY");
    const char* wl = std::getenv("WAYLAND_DISPLAY");
    if ((x && *x) || (wl && *wl)) return {};
    return "no display (DISPLAY and WAYLAND_DISPLAY are unset)";
}

// Builds up in the order each step needs: SDL video, window and context, GL functions, then the
// renderers that compile and load through them. Whatever drawing cannot do without throws
// std::runtime_error with the cause; missing game controllers or vsync do not stop it.
RenderSystem::RenderSystem(WindowSettings settings) : impl_(std::make_unique<Impl>()) {
    Impl& m = *impl_;
    m.settings = settings;
    // Video stays up for the rest of the process once a window has opened, with the GL driver
    // loaded: reopening is slow, and Mesa keeps allocations for the driver's lifetime that a
    // leak checker would report once the library is unloaded.
    static bool video_up = false;
    // The flag is set only after both calls have succeeded, so a failed start is tried again by
    // the next RenderSystem.
    if (!video_up) {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0)
            throw std::runtime_error(std::string("cannot start SDL video: ") + SDL_GetError());
        if (SDL_GL_LoadLibrary(nullptr) != 0)
            throw std::runtime_error(std::string("cannot load OpenGL: ") + SDL_GetError());
        video_up = true;
    }
    m.controllers_ok = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
    if (!m.controllers_ok) log_warning("window: no game controllers (", SDL_GetError(), ")");

    struct Attempt {
        int profile, major, minor;
        const char* name;
    };
    // In order of preference: ES is tried only when a desktop core context cannot be had.
    const Attempt attempts[] = {{SDL_GL_CONTEXT_PROFILE_CORE, 3, 3, "OpenGL 3.3 core"},
                                {SDL_GL_CONTEXT_PROFILE_ES, 3, 0, "OpenGL ES 3.0"}};
    std::string failures;
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI |
                   (settings.visible ? SDL_WINDOW_SHOWN : SDL_WINDOW_HIDDEN);
    if (settings.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    for (const Attempt& a : attempts) {
        // SDL keeps these attributes globally and reads them when the window is created. Each
        // attempt therefore resets them and makes a window of its own.
        SDL_GL_ResetAttributes();
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, a.profile);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, a.major);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, a.minor);
        SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
        // Everything with depth is drawn into framebuffers of ours. Mesa's software
        // rasteriser takes its fast path for plain textured quads (the low-quality upscale)
        // only into a framebuffer without depth, and the window's buffer is one then.
        SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
        m.window = SDL_CreateWindow(settings.title.c_str(), SDL_WINDOWPOS_CENTERED,
                                    SDL_WINDOWPOS_CENTERED, settings.width, settings.height, flags);
        if (!m.window) {
            failures += std::string(a.name) + ": " + SDL_GetError() + "; ";
            continue;
        }
        m.context = SDL_GL_CreateContext(m.window);
        if (m.context) {
            m.gl.es = a.profile == SDL_GL_CONTEXT_PROFILE_ES;
            break;
        }
        failures += std::string(a.name) + ": " + SDL_GetError() + "; ";
        // The pointer is cleared as well, or Impl's destructor would destroy the window a second
        // time when the last attempt fails.
        SDL_DestroyWindow(m.window);
        m.window = nullptr;
    }
    if (!m.context) throw std::runtime_error("cannot create an OpenGL context (" + failures + ")");
    std::string missing;
    if (!m.gl.load(&SDL_GL_GetProcAddress, &missing))
        throw std::runtime_error("the OpenGL context lacks " + missing);
    if (settings.vsync) {
        // -1 asks for adaptive vsync, which does not wait when a frame is late; where the driver
        // refuses it, plain vsync is tried. `vsync` records what was granted rather than what was
        // asked, and paced_dt() depends on that.
        m.vsync = SDL_GL_SetSwapInterval(-1) == 0 || SDL_GL_SetSwapInterval(1) == 0;
    } else {
        SDL_GL_SetSwapInterval(0);
    }
    const char* driver = SDL_GetCurrentVideoDriver();
    m.window_keeps_frame =
        !settings.copy_frame_to_window && driver && std::string_view(driver) == "offscreen";
    std::string error;
    if (!m.scene.init(m.gl, &error) || !m.ui.init(m.gl, SKYRAMP_FONT_DIR, &error) ||
        !m.scaler.init(m.gl, &error))
        throw std::runtime_error("renderer: " + error);
    // A negative setting means automatic: 1 sample on a software rasteriser, where smoothing costs
    // CPU time, and 4 elsewhere. A setting of 0 becomes 1. This has to follow gl.load(), as
    // software_rasteriser() asks the driver for its name.
    m.view_samples = settings.view_samples >= 0 ? std::max(1, settings.view_samples)
                     : software_rasteriser()      ? 1
                                                  : kViewSamples;
    log_info("window: ", gl_description(), ", ", width(), "x", height(),
             m.vsync ? ", vsync" : ", no vsync");
}

// The grabber set in frame_begin() captures `this`; left in place, the next screenshot would call
// into a destroyed object.
RenderSystem::~RenderSystem() {
    if (World* w = world_if_added())
        if (auto* shots = w->service<ScreenshotWriter>()) shots->set_frame_grabber(nullptr);
}

// Finds a known name anywhere in the driver's renderer string, as it usually carries more:
// "llvmpipe (LLVM, 256 bits)" matches. Case matters.
bool RenderSystem::is_software_renderer(std::string_view r) {
    for (std::string_view name : {"llvmpipe", "softpipe", "SwiftShader", "Software Rasterizer"})
        if (r.find(name) != std::string_view::npos) return true;
    return false;
}

// A driver that gives no name is taken for hardware.
bool RenderSystem::software_rasteriser() const {
    const GLubyte* v = impl_->gl.GetString(GL_RENDERER);
    return v && is_software_renderer(reinterpret_cast<const char*>(v));
}

// Low needs both a software renderer and at most two cores; software on four cores still gets
// High. hardware_concurrency() returns 0 when the count is unknown, which counts as few cores
// here.
RenderQuality RenderSystem::suggested_quality(bool software, unsigned cores) {
    return software && cores <= 2 ? RenderQuality::Low : RenderQuality::High;
}

RenderQuality RenderSystem::suggested_quality() const {
    return suggested_quality(software_rasteriser(), std::thread::hardware_concurrency());
}

std::string RenderSystem::gl_description() const {
    auto s = [&](GLenum e) {
        const GLubyte* v = impl_->gl.GetString(e);
        return v ? std::string(reinterpret_cast<const char*>(v)) : std::string("?");
    };
    return s(GL_VERSION) + " on " + s(GL_RENDERER);
}

int RenderSystem::width() const {
    int w, h;
    impl_->drawable(w, h);
    return w;
}

int RenderSystem::height() const {
    int w, h;
    impl_->drawable(w, h);
    return h;
}

// SDL's desktop full-screen flag contains the plain full-screen bit, so this one test covers both
// modes.
bool RenderSystem::fullscreen() const {
    return (SDL_GetWindowFlags(impl_->window) & SDL_WINDOW_FULLSCREEN) != 0;
}

// Uses the desktop's own mode, so the monitor does not switch resolution. The new size reaches the
// Display through the size event in frame_begin(), or at the latest in render(). A failure is
// logged and the window stays as it is.
void RenderSystem::set_fullscreen(bool on) {
    if (SDL_SetWindowFullscreen(impl_->window, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0)
        log_warning("window: cannot change to ", on ? "full screen" : "a window", ": ",
                    SDL_GetError());
}

// The rate of the display the window is on now, so it can change as the window is moved; 0 when it
// is not known.
int RenderSystem::refresh_rate() const {
    SDL_DisplayMode mode;
    int index = SDL_GetWindowDisplayIndex(impl_->window);
    if (index < 0 || SDL_GetCurrentDisplayMode(index, &mode) != 0) return 0;
    return mode.refresh_rate;
}

// Under vsync frames last whole refresh intervals, and the rest of a measured time is timer jitter
// that would show as uneven motion. At 60 Hz the interval is 16.67 ms: 17.5 ms is within a tenth
// of it and becomes 16.67, and 34 ms becomes two intervals, 33.33. 20 ms is 3.33 off and stays as
// measured. The lower limit of one interval keeps a very short frame from snapping to zero.
double RenderSystem::paced_dt(double measured) const {
    int hz = refresh_rate();
    if (hz <= 0 || !impl_->vsync) return measured;
    const double interval = 1.0 / hz;
    const double frames = std::max(1.0, std::round(measured / interval));
    const double snapped = frames * interval;
    return std::fabs(measured - snapped) <= 0.1 * interval ? snapped : measured;
}

bool RenderSystem::vsync() const {
    return impl_->vsync;
}

// The source is kept and asked at every render(), so a changed setting shows in the next frame and
// whatever it captures must live as long. Without one the quality is High.
void RenderSystem::set_quality_source(std::function<RenderQuality()> source) {
    impl_->quality_source = std::move(source);
}

RenderQuality RenderSystem::quality() const {
    return impl_->quality;
}

bool RenderSystem::grab_frame(FrameImage& out) const {
    return impl_->grab(out);
}

// Makes render() wait for the GPU after each stage, so that the times in FrameStats include its
// work. The waiting itself slows the frame down.
void RenderSystem::set_precise_timing(bool on) {
    impl_->precise_timing = on;
}

void RenderSystem::finish() {
    SDL_GL_MakeCurrent(impl_->window, impl_->context);
    impl_->gl.Finish();
}

const FrameStats& RenderSystem::last_stats() const {
    return impl_->stats;
}

GamepadMapper& RenderSystem::gamepads() {
    return impl_->gamepads;
}

// The event takes the same path as a real pad's and acts at the next frame_begin(). The pad need
// not be connected, as axis events are not looked up among the open controllers. 1 becomes 32767
// and 0.5 becomes 16383; frame_begin() divides by 32767 again.
void RenderSystem::push_controller_axis(int pad, GamepadAxis axis, float value) {
    SDL_Event e{};
    e.type = SDL_CONTROLLERAXISMOTION;
    e.caxis.which = pad;
    e.caxis.axis = static_cast<Uint8>(axis);
    e.caxis.value = static_cast<Sint16>(std::clamp(value, -1.0f, 1.0f) * 32767);
    SDL_PushEvent(&e);
}

void RenderSystem::push_controller_button(int pad, GamepadButton button, bool down) {
    SDL_Event e{};
    e.type = down ? SDL_CONTROLLERBUTTONDOWN : SDL_CONTROLLERBUTTONUP;
    e.cbutton.which = pad;
    e.cbutton.button = static_cast<Uint8>(button);
    e.cbutton.state = down ? SDL_PRESSED : SDL_RELEASED;
    SDL_PushEvent(&e);
}

// For a pad that was never opened there is no controller to close, and only the GamepadMapper is
// told.
void RenderSystem::push_controller_removed(int pad) {
    SDL_Event e{};
    e.type = SDL_CONTROLLERDEVICEREMOVED;
    e.cdevice.which = pad;
    SDL_PushEvent(&e);
}

// Goes through the event queue like the real thing: frame_begin() pauses the application on a loss
// and resumes it on a gain.
void RenderSystem::push_focus(bool focused) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.windowID = SDL_GetWindowID(impl_->window);
    e.window.event = focused ? SDL_WINDOWEVENT_FOCUS_GAINED : SDL_WINDOWEVENT_FOCUS_LOST;
    SDL_PushEvent(&e);
}

// Pauses just as a lost focus does; if both arrive, the world is told once.
void RenderSystem::push_minimised() {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.windowID = SDL_GetWindowID(impl_->window);
    e.window.event = SDL_WINDOWEVENT_MINIMIZED;
    SDL_PushEvent(&e);
}

// Drains SDL's queue and hands the world its input for the frame. Positions are converted from
// SDL's y-down coordinates to the game view's y-up pixels.
void RenderSystem::frame_begin() {
    Impl& m = *impl_;
    World& w = world();
    Display& display = w.service_or_add<Display>();
    // First call only. The serial is taken here so that render() does not read earlier Display
    // changes as a request for a view height. A ScreenshotWriter has to be in the world by now to
    // be given the grabber.
    if (!m.attached) {
        m.attached = true;
        if (auto* shots = w.service<ScreenshotWriter>())
            shots->set_frame_grabber([this](FrameImage& img) { return grab_frame(img); });
        m.display_serial = display.change_serial();
        display.set_actual_size(width(), height());
        w.service_or_add<UiSystem>();
    }
    Input& input = w.service_or_add<Input>();
    int ww = 1, wh = 1, dw = 1, dh = 1;
    SDL_GetWindowSize(m.window, &ww, &wh);
    m.drawable(dw, dh);
    // Window points to game-view pixels, y up.
    auto view_point = [&](float x, float y) {
        // In an 800 by 600 window with a 1600 by 1200 view both factors are 2, and the mouse at
        // (400, 150) becomes (800, 1200 - 300) = (800, 900).
        float sx = static_cast<float>(display.width()) / std::max(1, ww);
        float sy = static_cast<float>(display.height()) / std::max(1, wh);
        return Vec2{x * sx, static_cast<float>(display.height()) - y * sy};
    };
    // Minimising a window may also take its focus; acting only on a change tells the world once
    // for both.
    auto set_paused = [&](bool paused) {
        if (paused == m.paused) return;
        m.paused = paused;
        log_debug("window: application ", paused ? "paused" : "resumed");
        w.application_pause(paused);
    };

    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
            case SDL_QUIT:
                w.request_quit();
                break;
            case SDL_WINDOWEVENT:
                switch (e.window.event) {
                    case SDL_WINDOWEVENT_FOCUS_LOST:
                    case SDL_WINDOWEVENT_MINIMIZED:
                        set_paused(true);
                        break;
                    case SDL_WINDOWEVENT_FOCUS_GAINED:
                    case SDL_WINDOWEVENT_RESTORED:
                        set_paused(false);
                        break;
                    case SDL_WINDOWEVENT_SIZE_CHANGED:
                        // Refreshed at once because view_point holds ww and wh by reference: mouse
                        // events later in the same queue are scaled by the new size.
                        m.drawable(dw, dh);
                        SDL_GetWindowSize(m.window, &ww, &wh);
                        display.set_actual_size(dw, dh);
                        break;
                    default:
                        break;
                }
                break;
            case SDL_KEYDOWN:
            case SDL_KEYUP: {
                // Only the first press and the release of a held key are passed on.
                if (e.key.repeat) break;
                const bool down = e.type == SDL_KEYDOWN;
                // F11 also goes on to the game as an ordinary key below.
                if (down && e.key.keysym.scancode == SDL_SCANCODE_F11)
                    set_fullscreen(!fullscreen());
                if (Key k = key_of(e.key.keysym.scancode); k != Key::None) input.feed_key(k, down);
                break;
            }
            case SDL_MOUSEMOTION:
                if (e.motion.which == SDL_TOUCH_MOUSEID) break;  // the finger comes on its own
                input.feed_mouse_move(
                    view_point(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)));
                break;
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP: {
                if (e.button.which == SDL_TOUCH_MOUSEID) break;
                // The game counts left, right, middle as 0, 1, 2, which is not SDL's order.
                // Further buttons are dropped.
                int b = e.button.button == SDL_BUTTON_LEFT     ? 0
                        : e.button.button == SDL_BUTTON_RIGHT  ? 1
                        : e.button.button == SDL_BUTTON_MIDDLE ? 2
                                                               : -1;
                if (b < 0) break;
                // The position goes in first, so the click counts where it happened even if no
                // motion event came before it.
                input.feed_mouse_move(
                    view_point(static_cast<float>(e.button.x), static_cast<float>(e.button.y)));
                input.feed_mouse_button(b, e.type == SDL_MOUSEBUTTONDOWN);
                break;
            }
            case SDL_MOUSEWHEEL:
                if (e.wheel.which == SDL_TOUCH_MOUSEID) break;
                input.feed_mouse_wheel(static_cast<float>(e.wheel.y));
                break;
            case SDL_FINGERDOWN:
            case SDL_FINGERMOTION:
            case SDL_FINGERUP: {
                // Fingers are numbered from 0 in the order they land, and numbers are not reused
                // while any finger is down: with 0 and 1 down, lifting 0 and touching again gives
                // 2. Once all are up the count restarts. Movement or release of a finger that was
                // never seen landing is ignored.
                auto it = m.fingers.find(e.tfinger.fingerId);
                if (it == m.fingers.end()) {
                    if (e.type != SDL_FINGERDOWN) break;
                    it = m.fingers.emplace(e.tfinger.fingerId, m.next_finger++).first;
                }
                // SDL gives touches as fractions of the window with y down, so the window's size
                // plays no part: (0.25, 0.25) in a 1600 by 1200 view is (400, 900).
                Vec2 p{e.tfinger.x * static_cast<float>(display.width()),
                       (1 - e.tfinger.y) * static_cast<float>(display.height())};
                TouchPhase phase = e.type == SDL_FINGERDOWN ? TouchPhase::Began
                                   : e.type == SDL_FINGERUP ? TouchPhase::Ended
                                                            : TouchPhase::Moved;
                input.feed_touch(it->second, phase, p);
                // Erased only after feed_touch() has read the index from the entry.
                if (e.type == SDL_FINGERUP) {
                    m.fingers.erase(it);
                    if (m.fingers.empty()) m.next_finger = 0;
                }
                break;
            }
            case SDL_CONTROLLERDEVICEADDED:
                // Here `which` is a device index, while the later events carry the joystick's
                // instance id. The map is keyed by the id so that those events find the
                // controller.
                if (SDL_GameController* c = SDL_GameControllerOpen(e.cdevice.which)) {
                    SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c));
                    m.controllers[id] = c;
                    const char* name = SDL_GameControllerName(c);
                    log_info("gamepad connected: ", name ? name : "unnamed");
                }
                break;
            case SDL_CONTROLLERDEVICEREMOVED: {
                auto it = m.controllers.find(e.cdevice.which);
                if (it != m.controllers.end()) {
                    SDL_GameControllerClose(it->second);
                    m.controllers.erase(it);
                    log_info("gamepad disconnected");
                }
                // Outside the test above, so that pads made by the push functions are removed too.
                m.gamepads.removed(e.cdevice.which, input);
                break;
            }
            case SDL_CONTROLLERAXISMOTION: {
                // SDL's range is lopsided: -32768 would give slightly less than -1, hence the
                // clamp.
                float v = static_cast<float>(e.caxis.value) / 32767.0f;
                m.gamepads.axis(e.caxis.which, static_cast<GamepadAxis>(e.caxis.axis),
                                std::clamp(v, -1.0f, 1.0f));
                break;
            }
            case SDL_CONTROLLERBUTTONDOWN:
            case SDL_CONTROLLERBUTTONUP:
                // SDL can report buttons beyond those the mapper knows; they must not be cast to a
                // GamepadButton.
                if (e.cbutton.button < static_cast<int>(GamepadButton::Count))
                    m.gamepads.button(e.cbutton.which, static_cast<GamepadButton>(e.cbutton.button),
                                      e.type == SDL_CONTROLLERBUTTONDOWN, input);
                break;
            default:
                break;
        }
    }
    // Fed once after the whole queue, so the game sees where the sticks ended up, and fed in
    // frames without gamepad events too, so that a held stick keeps steering.
    w.service_or_add<DrivingAxes>().feed(DrivingFeed::Gamepad, m.gamepads.driving());
}

// Draws and shows one frame. Each stage leaves its result where the next one reads it: cameras,
// resolve, upscale, UI, copy to the window, then the swap.
void RenderSystem::render() {
    Impl& m = *impl_;
    World& w = world();
    const auto t0 = std::chrono::steady_clock::now();
    SDL_GL_MakeCurrent(m.window, m.context);
    const gl::Api& gl = m.gl;
    int fw = 1, fh = 1;
    m.drawable(fw, fh);

    // A resolution the game asked for sets the 3D view's height; the UI keeps the window's.
    Display& display = w.service_or_add<Display>();
    // This must come before set_actual_size() below, which puts the window's size back into the
    // same Display. The height read here then holds until the Display changes again.
    if (display.change_serial() != m.display_serial) {
        m.display_serial = display.change_serial();
        m.requested_height = display.height();
    }
    if (display.width() != fw || display.height() != fh) display.set_actual_size(fw, fh);

    m.quality = m.quality_source ? m.quality_source() : RenderQuality::High;
    const bool high = m.quality == RenderQuality::High;
    // The two reductions multiply. In a 1280 by 720 window, low quality with 360 lines asked for
    // gives 0.5 * 0.5 = 0.25, a view of 320 by 180. A request at or above the window's height
    // changes nothing.
    float scale = high ? 1.0f : 0.5f;
    if (m.requested_height > 0 && m.requested_height < fh)
        scale *= static_cast<float>(m.requested_height) / static_cast<float>(fh);
    const int vw = std::max(1, static_cast<int>(std::lround(fw * scale)));
    const int vh = std::max(1, static_cast<int>(std::lround(fh * scale)));
    const bool scaled = vw != fw || vh != fh;

    // A view drawn at full resolution goes into our frame, kept the way the window keeps its
    // pixels, top row first in BGRA order (Mesa's software driver), so presenting it is a
    // copy rather than a full-screen draw: everything is drawn into it upside down. On other
    // drivers the flip costs nothing. A view drawn smaller is scaled up straight into the
    // window where the window keeps it, with the UI over it there: no copy at all.
    const bool in_window = scaled && m.window_keeps_frame;
    // Set before ensure(), which allocates by them.
    m.frame.texture = m.frame.bgra = true;
    m.view.texture = m.view.bgra = true;
    if (in_window)
        m.frame.release(gl);
    else
        m.frame.ensure(gl, fw, fh);
    // Framebuffer 0 is the window's own.
    const GLuint frame_fbo = in_window ? 0 : m.frame.color_fbo;
    if (scaled)
        m.view.ensure(gl, vw, vh);
    else
        m.view.release(gl);
    const Target& target = scaled ? m.view : m.frame;
    // High quality smooths edges: the view is drawn into a multisampled buffer and resolved
    // into its target by a blit before the UI goes on.
    bool msaa = false;
    if (high && m.view_samples > 1) {
        // The multisampled buffer has the view's size, not the window's, so smoothing a reduced
        // view costs less.
        m.msaa.samples = m.view_samples;
        msaa = m.msaa.ensure(gl, vw, vh);
    } else {
        m.msaa.release(gl);
    }
    const GLuint scene_fbo = msaa ? m.msaa.fbo : target.fbo;

    render::RenderStats rs;
    render::SceneSettings ss;
    ss.shadows = high;
    ss.coarse = !high;
    ss.draw_distance = high ? 1000.0f : 300.0f;
    ss.lights_per_mesh = high ? 3 : 1;
    ss.precise_timing = m.precise_timing;
    gl.BindFramebuffer(GL_FRAMEBUFFER, scene_fbo);
    // A scissor rectangle left over from earlier drawing would limit the clear below to a part of
    // the buffer.
    gl.Disable(GL_SCISSOR_TEST);
    // A copy, so sorting does not disturb the registry's list. Cameras with a higher depth are
    // drawn later and end up on top; the stable sort keeps equal ones in registry order.
    std::vector<Camera*> cameras = CameraRegistry::of(w).cameras();
    std::stable_sort(cameras.begin(), cameras.end(),
                     [](Camera* a, Camera* b) { return a->depth < b->depth; });
    // A full-view camera paints every pixel with its sky; otherwise start from black.
    gl.ClearColor(0.05f, 0.06f, 0.08f, 1);
    // GL clears depth only while depth writes are on.
    gl.DepthMask(GL_TRUE);
    gl.Clear(cameras.empty() ? GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT : GL_DEPTH_BUFFER_BIT);
    // Camera rectangles are in Display pixels. With a Display 1280 wide and a view of 640 the
    // factor is 0.5, so a camera on the right half, x 640 and width 640, lands at x 320 with width
    // 320.
    const float to_view_x = static_cast<float>(vw) / static_cast<float>(display.width());
    const float to_view_y = static_cast<float>(vh) / static_cast<float>(display.height());
    auto view_rect = [&](const Camera& cam) {
        const ViewportRect pr = cam.pixel_rect();
        return render::PixelRect{static_cast<int>(std::lround(pr.x * to_view_x)),
                                 static_cast<int>(std::lround(pr.y * to_view_y)),
                                 static_cast<int>(std::lround(pr.width * to_view_x)),
                                 static_cast<int>(std::lround(pr.height * to_view_y))};
    };
    // rects[i] belongs to cameras[i]. All of them are filled before any drawing, because hidden()
    // looks ahead at the cameras still to come.
    std::vector<render::PixelRect>& rects = m.camera_rects;
    rects.clear();
    for (Camera* cam : cameras) rects.push_back(view_rect(*cam));
    // A camera that paints every pixel of its viewport (sky or colour first) hides whatever
    // the cameras before it drew there: those are not drawn at all.
    auto hidden = [&](std::size_t i) {
        // One later camera has to cover the whole rectangle; two that cover it only together do
        // not count. Cameras with a target texture are passed over as coverers, since they paint
        // elsewhere. A full-view sky camera at depth 1 thus spares drawing any window camera at
        // depth 0, while an inset hides only those lying wholly inside it.
        const render::PixelRect& a = rects[i];
        for (std::size_t j = i + 1; j < cameras.size(); ++j) {
            const Camera& top = *cameras[j];
            if (!top.target_texture.empty()) continue;
            if (top.clear_flags != CameraClearFlags::Skybox &&
                top.clear_flags != CameraClearFlags::SolidColor)
                continue;
            const render::PixelRect& b = rects[j];
            if (b.x <= a.x && b.y <= a.y && b.x + b.width >= a.x + a.width &&
                b.y + b.height >= a.y + a.height)
                return true;
        }
        return false;
    };
    m.scene.begin_frame(w);
    for (std::size_t i = 0; i < cameras.size(); ++i) {
        Camera* cam = cameras[i];
        if (!cam->target_texture.empty()) {
            // Creates the entry when the name is new. Cameras that share a name share the texture.
            Target& t = m.textures[cam->target_texture];
            t.texture = true;
            // 512 pixels square, or 256 in low quality; a change of quality makes ensure() rebuild
            // it.
            const int side = high ? kRenderTextureSize : kRenderTextureSize / 2;
            t.ensure(gl, side, side);
            m.scene.set_target(t.fbo);
            gl.BindFramebuffer(GL_FRAMEBUFFER, t.fbo);
            m.scene.draw(w, *cam, {0, 0, side, side}, ss, rs);
            continue;
        }
        render::PixelRect vp = rects[i];
        if (vp.width <= 0 || vp.height <= 0 || hidden(i)) continue;
        // Rows are counted from the other end in the flipped frame: with vh = 720, a strip 240
        // high at the bottom, y = 0, moves to y = 480.
        if (!scaled) vp.y = vh - vp.y - vp.height;  // into the upside-down frame
        m.scene.set_target(scene_fbo, !scaled);
        gl.BindFramebuffer(GL_FRAMEBUFFER, scene_fbo);
        m.scene.draw(w, *cam, vp, ss, rs);
    }
    m.scene.end_frame();
    if (msaa) {
        gl.BindFramebuffer(GL_READ_FRAMEBUFFER, m.msaa.fbo);
        gl.BindFramebuffer(GL_DRAW_FRAMEBUFFER, target.fbo);
        // A multisampled source can only be resolved between rectangles of equal size, so
        // enlarging the view is left to the scaler.
        gl.BlitFramebuffer(0, 0, vw, vh, 0, 0, vw, vh, GL_COLOR_BUFFER_BIT, GL_NEAREST);
        gl.BindFramebuffer(GL_FRAMEBUFFER, target.fbo);
    }
    if (scaled) {
        gl.BindFramebuffer(GL_FRAMEBUFFER, frame_fbo);
        // The last argument asks for a flip when the result goes into our frame, which is stored
        // top row first; the window takes it upright.
        m.scaler.draw(m.view.color, fw, fh, !in_window);
    }

    // Without waiting here, the view's GPU work would be counted as the UI's.
    if (m.precise_timing) gl.Finish();
    // The UI over the view, then what the window itself shows on top.
    const auto t_ui = std::chrono::steady_clock::now();
    // Over a view drawn at full size the UI goes on in the view's own framebuffer (depth
    // untested): a change of framebuffer would make the rasteriser start on the view alone
    // and then once more for the UI.
    gl.BindFramebuffer(GL_FRAMEBUFFER, scaled ? frame_fbo : m.frame.fbo);
    UiSystem& ui = w.service_or_add<UiSystem>();
    const Button* hovered = nullptr;
    // No button lights up under a pointer that is only simulated.
    if (Input* in = w.service<Input>(); in && !Input::mouse_simulated())
        hovered = ui.hit_test(Input::mouse_position());
    const float px = static_cast<float>(fw) / static_cast<float>(std::max(1, display.width()));
    // Lets a sprite named like a camera's target show what that camera drew. The cameras have been
    // drawn by now, so it shows this frame's picture. 0 tells the UI that there is no such
    // texture.
    m.ui.set_sprite_textures([&m](const std::string& name) -> GLuint {
        auto it = m.textures.find(name);
        return it == m.textures.end() ? 0 : it->second.color;
    });
    m.ui.begin(fw, fh, px, !in_window);
    const float vw_ui = static_cast<float>(display.width()),
                vh_ui = static_cast<float>(display.height());
    // Sizes of the window's own overlays are given for a view 720 high: at 1080 the unit is 1.5
    // and the 96-unit title is 144 pixels.
    const float unit = vh_ui / 720.0f;
    if (cameras.empty()) {
        // Nothing looks at the world (a loading scene): a title card, not a black void. The
        // bar under the title goes first, so the canvas's plain quads can share its draw.
        m.ui.fill_rect({vw_ui * 0.38f, vh_ui * 0.43f, vw_ui * 0.24f, 4 * unit},
                       {1, 0.75f, 0.15f, 1});
        m.ui.text(m.settings.title, {0, vh_ui * 0.45f, vw_ui, vh_ui * 0.2f}, 96 * unit,
                  TextAnchor::MiddleCenter, {0.95f, 0.95f, 0.95f, 1});
    }
    const FocusNavigator* nav = w.service<FocusNavigator>();
    m.ui.draw_items(ui.draw_list(), hovered, nav ? nav->focused() : nullptr);
    // Drawn after the canvas, so advertisements cover the game's UI. Banners sit centred on the
    // bottom edge, as y runs upwards: one 320 wide in a 1280 by 720 view starts at x = 480.
    if (auto* ads = w.service<AdMediation>()) {
        for (const BannerView& b : ads->visible_banners()) {
            Rect r{(vw_ui - b.width * unit) * 0.5f, 0, b.width * unit, b.height * unit};
            m.ui.fill_rect(r, {0.12f, 0.12f, 0.14f, 0.95f});
            m.ui.fill_rect({r.x, r.y_max() - 2 * unit, r.width, 2 * unit}, {1, 0.8f, 0.2f, 1});
            m.ui.text("Advertisement", r, 18 * unit, TextAnchor::MiddleCenter,
                      {0.9f, 0.9f, 0.9f, 1});
        }
        // The overlay follows the banners and dims the whole view, banners included.
        if (const auto& o = ads->overlay()) {
            m.ui.fill_rect({0, 0, vw_ui, vh_ui}, {0.03f, 0.03f, 0.05f, 0.94f});
            const bool video = o->format == AdFormat::RewardedVideo;
            m.ui.text(video ? "Rewarded video" : "Advertisement",
                      {0, vh_ui * 0.5f, vw_ui, vh_ui * 0.2f}, 56 * unit, TextAnchor::MiddleCenter,
                      {1, 1, 1, 1});
            // Rounded up, so that the count reaches 0, and the corner changes to "X", only when
            // the time is really up: 4.2 s left shows 5, and 0.3 s shows 1.
            const int left = static_cast<int>(std::ceil(std::max(0.0, o->remaining)));
            std::string line = video ? "Reward in " + std::to_string(left) + " s"
                                     : "Closes in " + std::to_string(left) + " s";
            m.ui.text(line, {0, vh_ui * 0.38f, vw_ui, vh_ui * 0.1f}, 28 * unit,
                      TextAnchor::MiddleCenter, {0.85f, 0.85f, 0.85f, 1});
            // With 12 s left of 30 the bar is 0.6 full. A length of 0 counts as done and avoids
            // the division.
            const float done = o->length > 0 ? static_cast<float>(1 - o->remaining / o->length) : 1;
            Rect bar{vw_ui * 0.25f, vh_ui * 0.3f, vw_ui * 0.5f, 8 * unit};
            m.ui.fill_rect(bar, {0.3f, 0.3f, 0.35f, 1});
            m.ui.fill_rect({bar.x, bar.y, bar.width * clamp01(done), bar.height},
                           {1, 0.8f, 0.2f, 1});
            m.ui.text(left > 0 ? std::to_string(left) : "X",
                      {vw_ui - 90 * unit, vh_ui - 90 * unit, 70 * unit, 70 * unit}, 32 * unit,
                      TextAnchor::MiddleCenter, {1, 1, 1, 0.9f});
        }
    }
    if (auto* toast = w.service<ToastBridge>()) {
        if (const auto& t = toast->current()) {
            // Opaque until the last 0.3 s, then fading: 0.15 s left gives half.
            float a = static_cast<float>(std::min(1.0, t->remaining / 0.3));
            float size = 24 * unit;
            // Leaves 24 units on each side of the text, but takes at most 90% of the view's width.
            float tw = m.ui.measure(t->message, size) + 48 * unit;
            tw = std::min(tw, vw_ui * 0.9f);
            Rect r{(vw_ui - tw) * 0.5f, vh_ui * 0.12f, tw, size * 2.2f};
            m.ui.fill_rect(r, {0.1f, 0.1f, 0.1f, 0.85f * a});
            m.ui.text(t->message, r, size, TextAnchor::MiddleCenter, {1, 1, 1, a});
        }
    }
    // UI drawing ends here, before the frame is copied to the window below.
    const int ui_calls = m.ui.end();
    if (m.precise_timing) gl.Finish();
    const auto t_ui_end = std::chrono::steady_clock::now();

    if (!in_window) {
        gl.BindFramebuffer(GL_READ_FRAMEBUFFER, m.frame.color_fbo);
        gl.BindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
        // The source rectangle runs from fh down to 0, which turns the upside-down frame upright
        // as it is copied.
        gl.BlitFramebuffer(0, fh, fw, 0, 0, 0, fw, fh, GL_COLOR_BUFFER_BIT, GL_NEAREST);
        gl.BindFramebuffer(GL_FRAMEBUFFER, 0);
        if (m.precise_timing) gl.Finish();
    }
    m.have_frame = true;
    // Tells grab() which framebuffer holds the picture and which way up its rows are.
    m.frame_in_window = in_window;

    FrameStats& st = m.stats;
    st.draw_calls = rs.draw_calls + ui_calls;
    st.ui_draw_calls = ui_calls;
    st.meshes = rs.meshes;
    st.culled = rs.culled;
    st.particles = rs.particles;
    st.shadow_casters = rs.shadow_casters;
    st.view_width = vw;
    st.view_height = vh;
    const auto t1 = std::chrono::steady_clock::now();
    auto ms = [](auto a, auto b) {
        return std::chrono::duration<double, std::milli>(b - a).count();
    };
    // Taken before the swap, so waiting for vsync is not included. Unless precise timing is on,
    // these are the times for issuing the commands, and GPU work may still be running. View, UI
    // and present times add up to the total.
    st.ms = ms(t0, t1);
    st.view_ms = ms(t0, t_ui);
    st.shadow_ms = rs.shadow_ms;
    st.ui_ms = ms(t_ui, t_ui_end);
    st.present_ms = ms(t_ui_end, t1);
    SDL_GL_SwapWindow(m.window);
}

}  // namespace sr
