#pragma once
// Draws the engine's render world (and UI, through a UI drawer) with OpenGL ES 3.0.
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/core/Math.hpp"
#include "platform/render/MeshRenderer.hpp"

namespace platform {
class Engine;
class Camera;
class RenderWorld;
}  // namespace platform

namespace platform::gl {

struct FrameStats {
    int drawCalls = 0;
    int instances = 0;
    int cameras = 0;
};

class GlRenderer {
public:
    GlRenderer();
    ~GlRenderer();
    GlRenderer(const GlRenderer&) = delete;
    GlRenderer& operator=(const GlRenderer&) = delete;

    // Needs a current GL ES 3 context. False with a message when shaders do not build.
    bool init(std::string& error);
    // Draws every camera of the world into the default framebuffer of size width x height.
    // Quality 0 and 1 draw the 3D view at a lower resolution and scale it up (the UI stays
    // sharp); quality 2 draws at full size with the window's multisampling.
    void render(RenderWorld& world, int width, int height, int quality = 2);
    static float renderScale(int quality) { return quality <= 0 ? 0.5f : quality == 1 ? 0.75f : 1.0f; }
    const FrameStats& stats() const { return stats_; }

    // 2D drawing in pixels, origin bottom-left (the UI drawer uses these after render()).
    void begin2D(int width, int height);
    // Draws a quad with a texture (0 = plain colour); corners in pixels, counter-clockwise from
    // bottom-left; uv per corner.
    void quad2D(const std::array<Vec2, 4>& corners, const std::array<Vec2, 4>& uv, const Color& color,
                uint32_t texture);
    void end2D();
    uint32_t createTexture(int width, int height, const uint8_t* rgba, bool linear = true);
    void destroyTexture(uint32_t texture);
    void countDrawCall() { ++stats_.drawCalls; }

private:
    struct MeshBuffers {
        uint32_t vao = 0, vbo = 0, ebo = 0, instanceVbo = 0;
        int indexCount = 0;
    };
    struct Instance {
        float model[16];
        float color[4];
        float emission[4];  // a = 1 for unlit
    };
    void drawCamera(RenderWorld& world, Camera& cam, int width, int height);
    void drawSky(const Mat4& viewProj, const Vec3& cameraPos);
    void drawLinesAndParticles(RenderWorld& world, Camera& cam, const Mat4& viewProj);
    void flush2D();

    uint32_t litProgram_ = 0, skyProgram_ = 0, colorProgram_ = 0, uiProgram_ = 0;
    std::array<MeshBuffers, 7> meshes_{};
    std::array<std::vector<Instance>, 7> batches_{};
    std::array<std::vector<Instance>, 7> transparentBatches_{};
    uint32_t skyVao_ = 0;
    uint32_t colorVao_ = 0, colorVbo_ = 0;
    uint32_t uiVao_ = 0, uiVbo_ = 0, whiteTexture_ = 0;
    std::vector<float> uiVerts_;
    uint32_t uiTexture_ = 0;
    uint32_t fbo_ = 0, fboColor_ = 0, fboDepth_ = 0;
    int fboW_ = 0, fboH_ = 0;
    void ensureTarget(int w, int h);
    int uiWidth_ = 1, uiHeight_ = 1;
    FrameStats stats_;
};

}  // namespace platform::gl
