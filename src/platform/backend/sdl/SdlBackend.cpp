#include "platform/backend/sdl/SdlBackend.hpp"

#include <GLES3/gl3.h>
#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <dlfcn.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <thread>
#include <vector>

#include "platform/audio/AudioMixer.hpp"
#include "platform/backend/sdl/FramePacer.hpp"
#include "platform/backend/sdl/GlRenderer.hpp"
#include "platform/backend/sdl/SdlInput.hpp"
#include "platform/core/Engine.hpp"
#include "platform/core/Log.hpp"
#include "platform/render/RenderWorld.hpp"
#include "platform/services/Device.hpp"

namespace platform {

namespace {

// ALSA's library prints its own errors to the console (eight lines when there is no sound card,
// before SDL even reports the failure). They are dropped, and so is SDL's own report: the player
// gets one line from us. SDL loads the same library by the same name, so the
// handler set here is the one its calls use. Without the library there is nothing to quieten.
void alsaMessage(const char*, int, const char*, int, const char*, ...) {}

void quietenAlsa() {
    static bool done = false;
    if (done) return;
    done = true;
    void* alsa = dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);
    if (!alsa) return;
    using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
    using SetHandler = int (*)(Handler);
    if (auto set = reinterpret_cast<SetHandler>(dlsym(alsa, "snd_lib_error_set_handler"))) set(&alsaMessage);
    // The library stays loaded: SDL uses it, and the handler must outlive every call.
}

// Mesa's CPU rasterizers and the other common software implementations of GL.
bool softwareRenderer(const std::string& name) {
    for (const char* sw : {"llvmpipe", "softpipe", "swrast", "SwiftShader", "Software Rasterizer"})
        if (name.find(sw) != std::string::npos) return true;
    return false;
}

}  // namespace

struct SdlBackend::Impl {
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    std::unique_ptr<gl::GlRenderer> renderer;
    Engine* engine = nullptr;
    Engine::HookId renderHook;
    Uint64 lastCounter = 0;
    int framesDrawn = 0;
    bool captureThisFrame = false;
    std::vector<uint8_t> captured;
    int capturedW = 0, capturedH = 0;
    bool fullscreen = false;
    SdlInput input;
    std::string pendingF12;
    SDL_Haptic* haptic = nullptr;
    SDL_AudioDeviceID audio = 0;
    AudioMixer* mixer = nullptr;
    std::unique_ptr<FramePacer> pacer;
    bool pacingLogged = false;
    // Frames shown since the last rate line of the debug log.
    int rateFrames = 0;
    double rateSince = -1.0;

    double seconds() const {
        return static_cast<double>(SDL_GetPerformanceCounter()) / static_cast<double>(SDL_GetPerformanceFrequency());
    }
    void pace() {
        if (!pacer) return;
        const double now = seconds();
        const double wait = pacer->frameShown(now);
        if (pacer->capping() && !pacingLogged) {
            pacingLogged = true;
            Log::info("no vsync from the display driver: frames are held to " +
                      std::to_string(static_cast<int>(std::lround(1.0 / pacer->period()))) +
                      " a second (--no-vsync lifts this)");
        }
        if (wait > 0.0) std::this_thread::sleep_for(std::chrono::duration<double>(wait));
        ++rateFrames;
        if (rateSince < 0.0) rateSince = now;
        if (now - rateSince >= 10.0) {
            const gl::FrameStats st = renderer ? renderer->stats() : gl::FrameStats{};
            Log::debug(std::to_string(rateFrames) + " frames in " + std::to_string(static_cast<int>(now - rateSince)) +
                       " s; the last drew " + std::to_string(st.instances) + " instances in " +
                       std::to_string(st.drawCalls) + " draws for " + std::to_string(st.cameras) + " cameras");
            rateFrames = 0;
            rateSince = now;
        }
    }

    // Runs on SDL's audio thread: it only mixes (the mixer guards its voice list).
    static void audioCallback(void* user, Uint8* stream, int len) {
        auto* self = static_cast<Impl*>(user);
        const int frames = len / static_cast<int>(2 * sizeof(float));
        self->mixer->mix(reinterpret_cast<float*>(stream), frames);
    }
    void openAudio() {
        quietenAlsa();
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            Log::info("no sound device; playing silent");
            return;
        }
        mixer = &engine->system<AudioMixer>();
        SDL_AudioSpec want{}, have{};
        want.freq = 48000;
        want.format = AUDIO_F32SYS;
        want.channels = 2;
        want.samples = 1024;
        want.callback = &Impl::audioCallback;
        want.userdata = this;
        audio = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
        if (audio == 0) {
            Log::info("no sound device; playing silent");
            return;
        }
        mixer->setSampleRate(have.freq);
        mixer->setDeviceAttached(true);
        SDL_PauseAudioDevice(audio, 0);
    }
    void closeAudio() {
        if (audio == 0) return;
        SDL_CloseAudioDevice(audio);  // waits for a running callback to finish
        audio = 0;
        if (mixer) mixer->setDeviceAttached(false);
    }
};

SdlBackend::SdlBackend(WindowOptions options) : impl_(std::make_unique<Impl>()), options_(std::move(options)) {}

SdlBackend::~SdlBackend() {
    impl_->closeAudio();
    if (impl_->engine) impl_->engine->removeHook(impl_->renderHook);
    impl_->input.shutdown();
    Device::setUrlOpener(nullptr);
    Device::setVibrator(nullptr);
    if (impl_->haptic) SDL_HapticClose(impl_->haptic);
    impl_->renderer.reset();  // GL objects go before their context
    if (impl_->context) SDL_GL_DeleteContext(impl_->context);
    if (impl_->window) SDL_DestroyWindow(impl_->window);
    SDL_Quit();
}

bool SdlBackend::start(Engine& engine, std::string& error) {
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        error = std::string("cannot start the video system: ") + SDL_GetError();
        return false;
    }
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0)
        Log::info(std::string("no game controller support: ") + SDL_GetError());
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, 1);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, 4);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (options_.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    impl_->fullscreen = options_.fullscreen;
    impl_->window = SDL_CreateWindow(options_.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                     options_.width, options_.height, flags);
    if (!impl_->window) {
        // Some drivers have no multisampling: try again without.
        SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, 0);
        SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, 0);
        impl_->window = SDL_CreateWindow(options_.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                         options_.width, options_.height, flags);
    }
    if (!impl_->window) {
        error = std::string("cannot open a window: ") + SDL_GetError();
        return false;
    }
    impl_->context = SDL_GL_CreateContext(impl_->window);
    if (!impl_->context) {
        error = std::string("cannot create an OpenGL ES 3 context: ") + SDL_GetError();
        return false;
    }
    const bool screenshotRun = !options_.screenshotPath.empty();
    int samples = 0;
    SDL_GL_GetAttribute(SDL_GL_MULTISAMPLESAMPLES, &samples);
    const char* rendererName = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    if (!screenshotRun && !options_.fixedStep && samples > 0 && softwareRenderer(rendererName ? rendererName : "")) {
        // A software renderer spends most of a frame on the four samples of each pixel: about
        // a third of the frame time without them, which is the difference between a playable
        // rate and a slide show. Screenshots and render tests keep them (their look matters
        // more than their speed).
        Log::info(std::string("software renderer (") + rendererName + "): multisampling off for speed");
        SDL_GL_DeleteContext(impl_->context);
        SDL_DestroyWindow(impl_->window);
        SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, 0);
        SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, 0);
        impl_->window = SDL_CreateWindow(options_.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                         options_.width, options_.height, flags);
        impl_->context = impl_->window ? SDL_GL_CreateContext(impl_->window) : nullptr;
        if (!impl_->context) {
            error = std::string("cannot create an OpenGL ES 3 context: ") + SDL_GetError();
            return false;
        }
    }
    const bool swapInterval = SDL_GL_SetSwapInterval(options_.vsync && !screenshotRun ? 1 : 0) == 0;
    // Screenshot runs and render tests draw as fast as they can; so does --no-vsync.
    if (options_.vsync && !screenshotRun && !options_.fixedStep) {
        SDL_DisplayMode mode{};
        const int display = SDL_GetWindowDisplayIndex(impl_->window);
        const double hz = display >= 0 && SDL_GetCurrentDisplayMode(display, &mode) == 0 ? mode.refresh_rate : 0.0;
        impl_->pacer = std::make_unique<FramePacer>(FramePacer::Mode::CapWithoutVsync, hz);
        impl_->pacer->setVsyncReported(swapInterval && SDL_GL_GetSwapInterval() == 1);
    }
    impl_->renderer = std::make_unique<gl::GlRenderer>();
    if (!impl_->renderer->init(error)) return false;
    if (!impl_->input.initDrawing(*impl_->renderer, error)) return false;

    impl_->engine = &engine;
    Device::setUrlOpener([](const std::string& url) { return SDL_OpenURL(url.c_str()) == 0; });
    if (SDL_InitSubSystem(SDL_INIT_HAPTIC) == 0 && SDL_NumHaptics() > 0) {
        impl_->haptic = SDL_HapticOpen(0);
        if (impl_->haptic && SDL_HapticRumbleInit(impl_->haptic) == 0) {
            SDL_Haptic* h = impl_->haptic;
            Device::setVibrator([h] { SDL_HapticRumblePlay(h, 0.6f, 200); });
        }
    }
    int dw = 0, dh = 0;
    SDL_GL_GetDrawableSize(impl_->window, &dw, &dh);
    impl_->input.start(engine, impl_->window);
    impl_->input.screenResized(dw, dh);
    impl_->renderHook = engine.addHook(Phase::Render, 100, [this] {
        // A screenshot run keeps only its last frame: the frames before it run the game but are
        // not drawn (nothing the game does depends on the pixels), which makes a long run cost
        // little more than a headless one.
        if (!options_.screenshotPath.empty() && !impl_->captureThisFrame) return;
        int w = 0, h = 0;
        SDL_GL_GetDrawableSize(impl_->window, &w, &h);
        RenderWorld& world = impl_->engine->system<RenderWorld>();
        world.qualityLevel = Device::qualityLevel();
        impl_->renderer->render(world, w, h, world.qualityLevel);
        impl_->input.drawOverlay(*impl_->renderer, w, h);
        if (impl_->captureThisFrame) {
            impl_->capturedW = w;
            impl_->capturedH = h;
            impl_->captured.assign(static_cast<size_t>(w) * h * 4, 0);
            glPixelStorei(GL_PACK_ALIGNMENT, 1);
            glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, impl_->captured.data());
            impl_->captureThisFrame = false;
        }
    });
    impl_->openAudio();
    impl_->lastCounter = SDL_GetPerformanceCounter();
    Log::info(std::string("window ") + std::to_string(dw) + "x" + std::to_string(dh) + ", " +
              reinterpret_cast<const char*>(glGetString(GL_VERSION)));
    return true;
}

bool SdlBackend::beginFrame(double& frameSeconds) {
    SDL_Event ev;
    bool keepGoing = true;
    while (SDL_PollEvent(&ev)) {
        if (ev.type == SDL_QUIT) keepGoing = false;
        if (ev.type == SDL_WINDOWEVENT && (ev.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)) {
            int w = 0, h = 0;
            SDL_GL_GetDrawableSize(impl_->window, &w, &h);
            impl_->input.screenResized(w, h);
        }
        if (ev.type == SDL_KEYDOWN && !ev.key.repeat) {
            if (ev.key.keysym.sym == SDLK_F11) {
                impl_->fullscreen = !impl_->fullscreen;
                SDL_SetWindowFullscreen(impl_->window, impl_->fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
                continue;
            }
            if (ev.key.keysym.sym == SDLK_F12) {
                char name[64];
                std::time_t now = std::time(nullptr);
                std::strftime(name, sizeof name, "longshot-%Y%m%d-%H%M%S.png", std::localtime(&now));
                impl_->pendingF12 = name;
                impl_->captureThisFrame = true;
                continue;
            }
        }
        impl_->input.handle(ev);
    }
    if (options_.fixedStep || !options_.screenshotPath.empty()) {
        frameSeconds = 1.0 / 60.0;
    } else {
        const Uint64 now = SDL_GetPerformanceCounter();
        frameSeconds =
            static_cast<double>(now - impl_->lastCounter) / static_cast<double>(SDL_GetPerformanceFrequency());
        impl_->lastCounter = now;
    }
    if (!options_.screenshotPath.empty() && impl_->framesDrawn + 1 >= options_.screenshotFrames)
        impl_->captureThisFrame = true;
    impl_->input.beginFrame();
    return keepGoing;
}

void SdlBackend::endFrame() {
    SDL_GL_SwapWindow(impl_->window);
    // Swapping an offscreen (pbuffer) surface does not hand the frame to the driver: without a
    // flush a software driver keeps every frame's commands and buffers queued, and the memory
    // and the time per frame grow with the length of the run.
    glFlush();
    impl_->pace();
    ++impl_->framesDrawn;
    if (!impl_->pendingF12.empty() && !impl_->captured.empty()) {
        std::string error;
        if (saveScreenshot(impl_->pendingF12, error))
            Log::info("screenshot saved to " + impl_->pendingF12);
        else
            Log::warning(error);
        impl_->pendingF12.clear();
    }
    if (!options_.screenshotPath.empty() && impl_->framesDrawn >= options_.screenshotFrames && !finished_) {
        std::string error;
        if (!saveScreenshot(options_.screenshotPath, error)) {
            Log::error(error);
            screenshotFailed_ = true;
        } else {
            Log::info("screenshot saved to " + options_.screenshotPath);
        }
        finished_ = true;
    }
}

bool SdlBackend::saveScreenshot(const std::string& path, std::string& error) {
    if (impl_->captured.empty()) {
        error = "no frame has been captured yet";
        return false;
    }
    const int w = impl_->capturedW, h = impl_->capturedH;
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ABGR8888);
    if (!s) {
        error = std::string("cannot make an image: ") + SDL_GetError();
        return false;
    }
    // GL rows start at the bottom; image rows start at the top.
    for (int y = 0; y < h; ++y) {
        const uint8_t* src = impl_->captured.data() + static_cast<size_t>(h - 1 - y) * w * 4;
        uint8_t* dst = static_cast<uint8_t*>(s->pixels) + static_cast<size_t>(y) * s->pitch;
        std::copy(src, src + static_cast<size_t>(w) * 4, dst);
        for (int x = 0; x < w; ++x) dst[x * 4 + 3] = 255;
    }
    const int rc = IMG_SavePNG(s, path.c_str());
    SDL_FreeSurface(s);
    if (rc != 0) {
        error = "cannot write " + path + ": " + IMG_GetError();
        return false;
    }
    return true;
}

void SdlBackend::captureNextFrame() { impl_->captureThisFrame = true; }

int SdlBackend::drawCallsLastFrame() const { return impl_->renderer ? impl_->renderer->stats().drawCalls : 0; }

}  // namespace platform
