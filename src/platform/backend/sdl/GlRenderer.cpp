/*
 * Draws a world of meshes, lights, sky, lines and particles with OpenGL ES 3.0, and batches of
 * textured quads in 2D. init() builds the shader programs and one vertex array per primitive, and
 * has to succeed before anything is drawn. render() then goes camera by camera: mesh parts are
 * gathered into instance lists by primitive and transparency, and drawn as opaque, sky,
 * transparent, then lines and particles. At a reduced scale this lands in an offscreen texture,
 * which the 2D path stretches over the window. These steps share GL state such as the bound
 * program, blending and the depth mask, so their order matters.
 */
#include "platform/backend/sdl/GlRenderer.hpp"

#include <GLES3/gl3.h>

#include <algorithm>
#include <cmath>
#include <glm/gtc/type_ptr.hpp>

#include "platform/backend/sdl/PrimitiveMeshes.hpp"
#include "platform/core/Engine.hpp"
#include "platform/core/Log.hpp"
#include "platform/render/Camera.hpp"
#include "platform/render/Light.hpp"
#include "platform/render/LineRenderer.hpp"
#include "platform/render/ParticleSystem.hpp"
#include "platform/render/RenderSettings.hpp"
#include "platform/render/RenderWorld.hpp"

namespace platform::gl {

namespace {

// Must equal the array sizes and the loop bound of 8 written into kLitFs, since drawCamera uploads
// this many vec4s to each of those arrays.
constexpr int kMaxLocalLights = 8;

// Locations 2 to 7 are per instance and have to match both the attribute loop in init() and the
// layout of Instance. The normal goes through the inverse transpose of the model matrix, because
// under an uneven scale such as (4, 1, 1) the plain matrix would tilt it off the surface.
const char* kLitVs = R"(#version 300 es
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 iM0;
layout(location = 3) in vec4 iM1;
layout(location = 4) in vec4 iM2;
layout(location = 5) in vec4 iM3;
layout(location = 6) in vec4 iColor;
layout(location = 7) in vec4 iEmission;
uniform mat4 uViewProj;
out vec3 vWorld;
out vec3 vNormal;
out vec4 vColor;
out vec4 vEmission;
void main() {
    mat4 m = mat4(iM0, iM1, iM2, iM3);
    vec4 w = m * vec4(aPos, 1.0);
    vWorld = w.xyz;
    vNormal = normalize(transpose(inverse(mat3(m))) * aNormal);
    vColor = iColor;
    vEmission = iEmission;
    gl_Position = uViewProj * w;
}
)";

// An emission alpha above 0.5 marks an unlit surface, which skips both light and fog. Local light
// fades as (1 - dist / range) squared, so at half the range a quarter is left. A spot fades in
// over 0.05 of cosine inside its cone: with a 90 degree cone it is dark at 0.707 and full at
// 0.757. The fog factor is the share of surface colour kept: with linear fog from 10 to 50, a
// distance of 30 gives 0.5.
const char* kLitFs = R"(#version 300 es
precision highp float;
in vec3 vWorld;
in vec3 vNormal;
in vec4 vColor;
in vec4 vEmission;
uniform vec3 uSunDir;
uniform vec3 uSunColor;
uniform vec3 uAmbient;
uniform int uLocalCount;
uniform vec4 uLocalPos[8];    // xyz, range
uniform vec4 uLocalColor[8];  // rgb * intensity, cos of the half cone (-2: point light)
uniform vec4 uLocalDir[8];
uniform vec3 uCameraPos;
uniform int uFogMode;
uniform vec3 uFogColor;
uniform vec3 uFogParams;      // density, start, end
out vec4 fragColor;
void main() {
    vec3 base = vColor.rgb;
    vec3 color;
    if (vEmission.a > 0.5) {
        color = base + vEmission.rgb;
    } else {
        vec3 n = normalize(vNormal);
        float hemi = 0.8 + 0.2 * n.y;
        vec3 light = uAmbient * hemi + uSunColor * max(dot(n, -uSunDir), 0.0);
        for (int i = 0; i < 8; ++i) {
            if (i >= uLocalCount) break;
            vec3 d = uLocalPos[i].xyz - vWorld;
            float dist = length(d);
            float range = uLocalPos[i].w;
            if (dist > range) continue;
            vec3 l = d / max(dist, 1e-4);
            float att = 1.0 - dist / range;
            att *= att;
            if (uLocalColor[i].w > -1.5) {
                float c = dot(-l, normalize(uLocalDir[i].xyz));
                att *= smoothstep(uLocalColor[i].w, uLocalColor[i].w + 0.05, c);
            }
            light += uLocalColor[i].rgb * max(dot(n, l), 0.0) * att;
        }
        color = base * light + vEmission.rgb;
        if (uFogMode != 0) {
            float dist = length(vWorld - uCameraPos);
            float f = uFogMode == 1 ? clamp((uFogParams.z - dist) / max(uFogParams.z - uFogParams.y, 1e-3), 0.0, 1.0)
                                    : exp(-uFogParams.x * dist);
            color = mix(uFogColor, color, f);
        }
    }
    fragColor = vec4(color, vColor.a);
}
)";

// One triangle covers the screen without a vertex buffer: IDs 0, 1 and 2 give the corners (-1,
// -1), (3, -1) and (-1, 3), and clipping cuts off the rest.
const char* kSkyVs = R"(#version 300 es
out vec2 vNdc;
void main() {
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
    vNdc = p;
    // On the far plane: drawn after the opaque geometry, it shades only the pixels left empty.
    gl_Position = vec4(p, 1.0, 1.0);
}
)";

// The view ray comes from unprojecting the pixel on the far plane and subtracting the camera
// position. Below the horizon the ground colour is reached in full at y = -0.25. uSunDir is the
// way the light travels, hence the minus when the ray is compared with it. Stars are cells of the
// direction whose hash exceeds 0.996; the factor 250 stretches that last 0.004 to 0..1.
const char* kSkyFs = R"(#version 300 es
precision highp float;
in vec2 vNdc;
uniform mat4 uInvViewProj;
uniform vec3 uCameraPos;
uniform vec3 uTop;
uniform vec3 uHorizon;
uniform vec3 uGround;
uniform vec3 uSun;
uniform vec3 uSunDir;
uniform float uSunSize;
uniform int uStars;
out vec4 fragColor;
float hash(vec3 p) { return fract(sin(dot(p, vec3(12.9898, 78.233, 37.719))) * 43758.5453); }
void main() {
    vec4 far = uInvViewProj * vec4(vNdc, 1.0, 1.0);
    vec3 dir = normalize(far.xyz / far.w - uCameraPos);
    float y = dir.y;
    vec3 c = y > 0.0 ? mix(uHorizon, uTop, pow(clamp(y, 0.0, 1.0), 0.6)) : mix(uHorizon, uGround, clamp(-y * 4.0, 0.0, 1.0));
    float s = dot(dir, -normalize(uSunDir));
    float disc = smoothstep(1.0 - uSunSize, 1.0 - uSunSize * 0.6, s);
    c = mix(c, uSun, disc) + uSun * pow(max(s, 0.0), 64.0) * 0.25;
    if (uStars == 1 && y > 0.05) {
        vec3 cell = floor(dir * 300.0);
        float h = hash(cell);
        if (h > 0.996) c += vec3(0.8) * (h - 0.996) * 250.0 * y;
    }
    fragColor = vec4(c, 1.0);
}
)";

// Positions arrive in world space, already widened into ribbons and billboards by
// drawLinesAndParticles, so there is no model matrix.
const char* kColorVs = R"(#version 300 es
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec4 aColor;
uniform mat4 uViewProj;
out vec4 vColor;
void main() {
    vColor = aColor;
    gl_Position = uViewProj * vec4(aPos, 1.0);
}
)";

const char* kColorFs = R"(#version 300 es
precision mediump float;
in vec4 vColor;
out vec4 fragColor;
void main() { fragColor = vColor; }
)";

// Maps pixels to clip space with y upwards: on a screen 800 wide, x = 0, 400 and 800 become -1, 0
// and 1.
const char* kUiVs = R"(#version 300 es
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform vec2 uScreen;
out vec2 vUv;
out vec4 vColor;
void main() {
    vUv = aUv;
    vColor = aColor;
    gl_Position = vec4(aPos / uScreen * 2.0 - 1.0, 0.0, 1.0);
}
)";

// The texture is multiplied by the vertex colour, so a white texel leaves that colour unchanged;
// plain quads rely on this to share the shader with textured ones.
const char* kUiFs = R"(#version 300 es
precision mediump float;
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTex;
out vec4 fragColor;
void main() { fragColor = texture(uTex, vUv) * vColor; }
)";

// Returns 0 on failure, with the driver's log in error cut to the buffer's size. On success the
// caller owns the shader.
GLuint compile(GLenum type, const char* src, std::string& error) {
    GLuint s = glCreateShader(type);
    glShaderSource(s, 1, &src, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[2048];
        glGetShaderInfoLog(s, sizeof log, nullptr, log);
        error = std::string("shader compile failed: ") + log;
        glDeleteShader(s);
        return 0;
    }
    return s;
}

// Returns 0 when a stage does not compile or the program does not link, with the reason in error.
// Attribute locations are fixed in the shader sources, so none are bound here before linking.
GLuint link(const char* vs, const char* fs, std::string& error) {
    GLuint v = compile(GL_VERTEX_SHADER, vs, error);
    if (!v) return 0;
    GLuint f = compile(GL_FRAGMENT_SHADER, fs, error);
    if (!f) return 0;
    GLuint p = glCreateProgram();
    glAttachShader(p, v);
    glAttachShader(p, f);
    glLinkProgram(p);
    // A shader attached to a program is only flagged for deletion here and goes away together with
    // the program.
    glDeleteShader(v);
    glDeleteShader(f);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[2048];
        glGetProgramInfoLog(p, sizeof log, nullptr, log);
        error = std::string("shader link failed: ") + log;
        return 0;
    }
    return p;
}

// Gives -1 for a name the linked program does not use, and glUniform calls ignore that location
// without an error.
GLint loc(GLuint p, const char* name) { return glGetUniformLocation(p, name); }
// glUniform writes to the program in use, not to p, so glUseProgram(p) has to come before this and
// setColor3.
void setVec3(GLuint p, const char* n, const Vec3& v) { glUniform3f(loc(p, n), v.x, v.y, v.z); }
void setColor3(GLuint p, const char* n, const Color& c) { glUniform3f(loc(p, n), c.r, c.g, c.b); }

// Read from right to left: the part is scaled along its own axes, then turned, then moved. Scaling
// after the rotation would skew a turned part.
Mat4 partMatrix(const MeshPart& part) {
    return glm::translate(Mat4(1.0f), part.position) * glm::mat4_cast(math::euler(part.rotation)) *
           glm::scale(Mat4(1.0f), part.size);
}

}  // namespace

GlRenderer::GlRenderer() = default;

// Needs the GL context that created the objects to be still current. An id of 0 means the object
// was never made, so this also works after init() stopped halfway.
GlRenderer::~GlRenderer() {
    for (auto& m : meshes_) {
        if (m.vao) glDeleteVertexArrays(1, &m.vao);
        if (m.vbo) glDeleteBuffers(1, &m.vbo);
        if (m.ebo) glDeleteBuffers(1, &m.ebo);
        if (m.instanceVbo) glDeleteBuffers(1, &m.instanceVbo);
    }
    for (GLuint p : {litProgram_, skyProgram_, colorProgram_, uiProgram_})
        if (p) glDeleteProgram(p);
    if (skyVao_) glDeleteVertexArrays(1, &skyVao_);
    if (colorVao_) glDeleteVertexArrays(1, &colorVao_);
    if (colorVbo_) glDeleteBuffers(1, &colorVbo_);
    if (uiVao_) glDeleteVertexArrays(1, &uiVao_);
    if (uiVbo_) glDeleteBuffers(1, &uiVbo_);
    if (whiteTexture_) glDeleteTextures(1, &whiteTexture_);
    if (fbo_) glDeleteFramebuffers(1, &fbo_);
    if (fboColor_) glDeleteTextures(1, &fboColor_);
    if (fboDepth_) glDeleteRenderbuffers(1, &fboDepth_);
}

// Stops at the first program that fails; those already linked stay in their members for the
// destructor to delete.
bool GlRenderer::init(std::string& error) {
    litProgram_ = link(kLitVs, kLitFs, error);
    if (!litProgram_) return false;
    skyProgram_ = link(kSkyVs, kSkyFs, error);
    if (!skyProgram_) return false;
    colorProgram_ = link(kColorVs, kColorFs, error);
    if (!colorProgram_) return false;
    uiProgram_ = link(kUiVs, kUiFs, error);
    if (!uiProgram_) return false;

    // The index is the numeric value of PrimitiveMesh, and drawCamera picks instance lists by the
    // same number. A new kind needs this bound and the array sizes in the header raised together.
    for (int k = 0; k < 7; ++k) {
        const MeshData data = buildPrimitive(static_cast<PrimitiveMesh>(k));
        MeshBuffers& m = meshes_[static_cast<size_t>(k)];
        glGenVertexArrays(1, &m.vao);
        glBindVertexArray(m.vao);
        glGenBuffers(1, &m.vbo);
        glBindBuffer(GL_ARRAY_BUFFER, m.vbo);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.vertices.size() * sizeof(Vertex)),
                     data.vertices.data(), GL_STATIC_DRAW);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(0));
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(sizeof(Vec3)));
        glGenBuffers(1, &m.ebo);
        // The index buffer binding is stored in the bound vertex array, so binding m.vao is enough
        // to have it at draw time.
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.ebo);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.indices.size() * sizeof(uint32_t)),
                     data.indices.data(), GL_STATIC_DRAW);
        m.indexCount = static_cast<int>(data.indices.size());
        glGenBuffers(1, &m.instanceVbo);
        // glVertexAttribPointer records whichever array buffer is bound at the call, so this has
        // to come after the vertex pointers and before the instance ones.
        glBindBuffer(GL_ARRAY_BUFFER, m.instanceVbo);
        // Six vec4s of 16 bytes each: four matrix columns at offsets 0 to 48, colour at 64 and
        // emission at 80, in the order of Instance's fields.
        for (int a = 0; a < 6; ++a) {
            glEnableVertexAttribArray(static_cast<GLuint>(2 + a));
            glVertexAttribPointer(static_cast<GLuint>(2 + a), 4, GL_FLOAT, GL_FALSE, sizeof(Instance),
                                  reinterpret_cast<void*>(static_cast<uintptr_t>(a * 16)));
            // Steps once per instance instead of once per vertex.
            glVertexAttribDivisor(static_cast<GLuint>(2 + a), 1);
        }
    }
    glBindVertexArray(0);

    // Stays without attributes, as the sky shader works from gl_VertexID alone.
    glGenVertexArrays(1, &skyVao_);
    glGenVertexArrays(1, &colorVao_);
    glBindVertexArray(colorVao_);
    glGenBuffers(1, &colorVbo_);
    glBindBuffer(GL_ARRAY_BUFFER, colorVbo_);
    glEnableVertexAttribArray(0);
    // Seven floats a vertex: position, then RGBA at float 3. The vert lambda and the division by 7
    // in drawLinesAndParticles depend on it.
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 7 * sizeof(float), reinterpret_cast<void*>(0));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, 7 * sizeof(float), reinterpret_cast<void*>(3 * sizeof(float)));

    glGenVertexArrays(1, &uiVao_);
    glBindVertexArray(uiVao_);
    glGenBuffers(1, &uiVbo_);
    glBindBuffer(GL_ARRAY_BUFFER, uiVbo_);
    glEnableVertexAttribArray(0);
    // Eight floats a vertex: pixel position, uv at float 2, RGBA at float 4. quad2D writes this
    // order and flush2D divides by 8.
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 8 * sizeof(float), reinterpret_cast<void*>(0));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, 8 * sizeof(float), reinterpret_cast<void*>(2 * sizeof(float)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, 8 * sizeof(float), reinterpret_cast<void*>(4 * sizeof(float)));
    glBindVertexArray(0);

    const uint8_t white[4] = {255, 255, 255, 255};
    whiteTexture_ = createTexture(1, 1, white, false);
    return true;
}

// The first row of rgba ends up at v = 0. The caller owns the returned id and gives it back
// through destroyTexture.
uint32_t GlRenderer::createTexture(int width, int height, const uint8_t* rgba, bool linear) {
    GLuint t = 0;
    glGenTextures(1, &t);
    glBindTexture(GL_TEXTURE_2D, t);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // A null rgba only reserves storage with undefined content, which ensureTarget uses for its
    // colour target. There is a single level, so the minifying filter must be one without mipmaps
    // or the texture would count as incomplete.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, linear ? GL_LINEAR : GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, linear ? GL_LINEAR : GL_NEAREST);
    // Clamping keeps linear filtering at one edge from mixing in texels of the opposite edge,
    // which would show as a seam when the low-resolution view is stretched.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    return t;
}

// Quads queued by quad2D hold only the texture's id, so a texture must not be destroyed until
// end2D has drawn them.
void GlRenderer::destroyTexture(uint32_t texture) {
    if (texture) glDeleteTextures(1, &texture);
}

// Makes the offscreen target fit w x h and does nothing when it already does. Framebuffer and
// depth buffer ids are kept over a resize; the colour texture is replaced. The default framebuffer
// is bound afterwards, so the caller has to bind fbo_ itself.
void GlRenderer::ensureTarget(int w, int h) {
    if (fbo_ && w == fboW_ && h == fboH_) return;
    // A texture, not a renderbuffer: a multisampled window cannot be the target of a blit, so
    // the low-resolution view is drawn onto it as one textured quad.
    if (!fbo_) {
        glGenFramebuffers(1, &fbo_);
        glGenRenderbuffers(1, &fboDepth_);
    }
    if (fboColor_) glDeleteTextures(1, &fboColor_);
    fboColor_ = createTexture(w, h, nullptr, true);
    glBindRenderbuffer(GL_RENDERBUFFER, fboDepth_);
    // Colour and depth must have the same samples and a supported size to form a complete
    // framebuffer, so the depth storage is renewed along with the texture.
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, w, h);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, fboColor_, 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, fboDepth_);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    fboW_ = w;
    fboH_ = h;
}

void GlRenderer::render(RenderWorld& world, int fullWidth, int fullHeight, int quality) {
    // Reset here and not in begin2D, so the 2D drawing that follows is added to the same frame's
    // figures.
    stats_ = {};
    const float scale = renderScale(quality);
    int width = fullWidth, height = fullHeight;
    if (scale < 1.0f) {
        // At quality 1, 1280x720 becomes 960x540. The lower limit of 1 keeps a tiny or minimised
        // window from asking for an empty target.
        width = std::max(1, static_cast<int>(static_cast<float>(fullWidth) * scale));
        height = std::max(1, static_cast<int>(static_cast<float>(fullHeight) * scale));
        ensureTarget(width, height);
        glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    }
    glViewport(0, 0, width, height);
    // glClear obeys both the scissor box and the depth mask, so both are reset before the whole
    // target is cleared.
    glDisable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    // Cameras draw in list order onto the same target, so a later one covers or overlays an
    // earlier one where their rectangles meet.
    for (Camera* cam : Camera::allCameras()) {
        if (!cam->isActiveAndEnabled()) continue;
        drawCamera(world, *cam, width, height);
        ++stats_.cameras;
    }
    if (scale < 1.0f) {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        begin2D(fullWidth, fullHeight);
        // The 3D passes leave arbitrary alpha in the texture, so blending would let the black or
        // stale window show through. quad2D only queues the quad; blending must stay off until
        // end2D draws it.
        glDisable(GL_BLEND);
        const float w = static_cast<float>(fullWidth), h = static_cast<float>(fullHeight);
        // Framebuffer textures and the 2D coordinates both start at the bottom left, so the uv
        // corners need no flip.
        quad2D({Vec2(0, 0), Vec2(w, 0), Vec2(w, h), Vec2(0, h)}, {Vec2(0, 0), Vec2(1, 0), Vec2(1, 1), Vec2(0, 1)},
               Color::white(), fboColor_);
        end2D();
    }
}

void GlRenderer::drawCamera(RenderWorld& world, Camera& cam, int width, int height) {
    const Vec4 r = cam.rect;
    // The rectangle is in fractions of the target: x = 0.5 on a width of 1280 starts at pixel 640.
    // As it is applied to the scaled size, split views keep their proportions at lower quality.
    const int vx = static_cast<int>(r.x * width), vy = static_cast<int>(r.y * height);
    const int vw = std::max(1, static_cast<int>(r.z * width)), vh = std::max(1, static_cast<int>(r.w * height));
    glViewport(vx, vy, vw, vh);
    // The viewport does not limit glClear, so without the scissor a camera's clear would wipe the
    // views beside it.
    glEnable(GL_SCISSOR_TEST);
    glScissor(vx, vy, vw, vh);

    const RenderSettings& rs = RenderSettings::currentOrDefault();
    const Mat4 viewProj = cam.projectionMatrix() * cam.viewMatrix();
    const Vec3 camPos = cam.transform().position();

    glDepthMask(GL_TRUE);
    switch (cam.clearFlags) {
        case CameraClear::Skybox:
            // The sky is drawn once the opaque geometry is in (below): a software renderer
            // otherwise shades the whole sky under every building first.
            glClear(GL_DEPTH_BUFFER_BIT);
            break;
        case CameraClear::SolidColor:
            glClearColor(cam.backgroundColor.r, cam.backgroundColor.g, cam.backgroundColor.b, 1);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            break;
        case CameraClear::DepthOnly:
            glClear(GL_DEPTH_BUFFER_BIT);
            break;
        // Keeps the colour and depth of earlier cameras, so this camera's geometry is depth-tested
        // against theirs.
        case CameraClear::Nothing:
            break;
    }

    // Gather instances by primitive: one instanced draw per primitive kind and pass.
    for (auto& b : batches_) b.clear();
    // clear() keeps the capacity, so the lists stop allocating once they have grown to the scene's
    // size.
    for (auto& b : transparentBatches_) b.clear();
    for (MeshRenderer* mr : world.meshes) {
        const GameObject& go = mr->gameObject();
        if (!cam.cullingMask.contains(go.layer())) continue;
        // The centre offset is applied before the object's own transform, so it turns and scales
        // with the object.
        const Mat4 model = mr->transform().localToWorldMatrix() * glm::translate(Mat4(1.0f), mr->center);
        const Color tint = mr->tint;
        const Material& mat = mr->material;
        auto push = [&](PrimitiveMesh kind, const Mat4& m, const Color& c) {
            Instance in;
            std::copy_n(glm::value_ptr(m), 16, in.model);
            in.color[0] = c.r * tint.r;
            in.color[1] = c.g * tint.g;
            in.color[2] = c.b * tint.b;
            in.color[3] = c.a * tint.a;
            in.emission[0] = mat.emission.r;
            in.emission[1] = mat.emission.g;
            in.emission[2] = mat.emission.b;
            in.emission[3] = mat.unlit ? 1.0f : 0.0f;
            // Decided per part after tinting: a tint with alpha 0.5 moves an otherwise opaque mesh
            // to the blended pass. The margin below 1 keeps rounding in the product from doing the
            // same.
            const bool transparent = mat.transparent || in.color[3] < 0.999f;
            (transparent ? transparentBatches_ : batches_)[static_cast<size_t>(kind)].push_back(in);
        };
        // Without parts the renderer's single mesh and size are used; with parts those two are
        // ignored and each part brings its own kind, placement and colour.
        if (mr->parts.empty()) {
            push(mr->mesh, model * glm::scale(Mat4(1.0f), mr->size), mat.color);
        } else {
            for (const MeshPart& p : mr->parts)
                push(p.mesh, model * partMatrix(p),
                     Color(p.color.r * mat.color.r, p.color.g * mat.color.g, p.color.b * mat.color.b,
                           p.color.a * mat.color.a));
        }
    }

    glUseProgram(litProgram_);
    glUniformMatrix4fv(loc(litProgram_, "uViewProj"), 1, GL_FALSE, glm::value_ptr(viewProj));
    // The strongest directional light is the sun; the rest are local lights.
    Light* sun = nullptr;
    std::vector<Light*> locals;
    for (Light* l : world.lights) {
        if (l->type == LightType::Directional) {
            // With equal intensity the first in the list stays the sun. Weaker directional lights
            // are left out altogether, since only the other types go into locals.
            if (!sun || l->intensity > sun->intensity) sun = l;
        } else {
            locals.push_back(l);
        }
    }
    if (sun) {
        setVec3(litProgram_, "uSunDir", glm::normalize(sun->transform().forward()));
        setVec3(litProgram_, "uSunColor", Vec3(sun->color.r, sun->color.g, sun->color.b) * sun->intensity);
    } else {
        // A valid unit direction with black light, so the shader needs no case for a world without
        // a sun.
        setVec3(litProgram_, "uSunDir", Vec3(0, -1, 0));
        setVec3(litProgram_, "uSunColor", Vec3(0.0f));
    }
    setColor3(litProgram_, "uAmbient", rs.ambientLight);
    // Nearest local lights first.
    std::sort(locals.begin(), locals.end(), [&](Light* a, Light* b) {
        return glm::length(a->transform().position() - camPos) < glm::length(b->transform().position() - camPos);
    });
    // With 12 local lights the 8 nearest to the camera are used. The choice is per camera and not
    // per object, so a far object can lose a light close to it.
    const int count = std::min<int>(kMaxLocalLights, static_cast<int>(locals.size()));
    float pos[kMaxLocalLights * 4] = {}, col[kMaxLocalLights * 4] = {}, dir[kMaxLocalLights * 4] = {};
    for (int i = 0; i < count; ++i) {
        const Light& l = *locals[static_cast<size_t>(i)];
        const Vec3 p = l.transform().position(), d = l.transform().forward();
        // The minimum range keeps the shader from dividing by zero when a light's range is 0.
        pos[i * 4 + 0] = p.x, pos[i * 4 + 1] = p.y, pos[i * 4 + 2] = p.z, pos[i * 4 + 3] = std::max(0.01f, l.range);
        col[i * 4 + 0] = l.color.r * l.intensity, col[i * 4 + 1] = l.color.g * l.intensity,
                    col[i * 4 + 2] = l.color.b * l.intensity;
        // The shader treats anything above -1.5 as a spot; a cosine cannot go below -1, so -2
        // cannot be mistaken for a cone.
        col[i * 4 + 3] = l.type == LightType::Spot ? std::cos(glm::radians(l.spotAngle * 0.5f)) : -2.0f;
        dir[i * 4 + 0] = d.x, dir[i * 4 + 1] = d.y, dir[i * 4 + 2] = d.z;
    }
    glUniform1i(loc(litProgram_, "uLocalCount"), count);
    glUniform4fv(loc(litProgram_, "uLocalPos"), kMaxLocalLights, pos);
    glUniform4fv(loc(litProgram_, "uLocalColor"), kMaxLocalLights, col);
    glUniform4fv(loc(litProgram_, "uLocalDir"), kMaxLocalLights, dir);
    setVec3(litProgram_, "uCameraPos", camPos);
    // The shader takes 0 as no fog, 1 as linear and other values as exponential, so the order of
    // the fog enum is part of this contract.
    glUniform1i(loc(litProgram_, "uFogMode"), static_cast<int>(rs.fog));
    setColor3(litProgram_, "uFogColor", rs.fogColor);
    glUniform3f(loc(litProgram_, "uFogParams"), rs.fogDensity, rs.fogStartDistance, rs.fogEndDistance);

    glEnable(GL_DEPTH_TEST);
    // The sky lies exactly at the cleared depth of 1, which a strict GL_LESS would reject.
    glDepthFunc(GL_LEQUAL);
    // Primitives are not wound consistently and mirrored transforms turn them around, so culling
    // would open holes in them.
    glDisable(GL_CULL_FACE);
    auto drawBatches = [&](std::array<std::vector<Instance>, 7>& batches) {
        for (size_t k = 0; k < batches.size(); ++k) {
            auto& list = batches[k];
            if (list.empty()) continue;
            MeshBuffers& m = meshes_[k];
            glBindVertexArray(m.vao);
            glBindBuffer(GL_ARRAY_BUFFER, m.instanceVbo);
            // Specifying the whole buffer anew lets the driver hand out fresh storage while draws
            // for an earlier camera may still be reading the old data.
            glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(list.size() * sizeof(Instance)), list.data(),
                         GL_STREAM_DRAW);
            glDrawElementsInstanced(GL_TRIANGLES, m.indexCount, GL_UNSIGNED_INT, nullptr,
                                    static_cast<GLsizei>(list.size()));
            ++stats_.drawCalls;
            stats_.instances += static_cast<int>(list.size());
        }
    };
    glDisable(GL_BLEND);
    drawBatches(batches_);
    if (cam.clearFlags == CameraClear::Skybox) {
        drawSky(viewProj, camPos);
        // drawSky leaves its own program bound. The lit program's uniforms are kept by the program
        // and need no second upload.
        glUseProgram(litProgram_);
    }
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    // Transparent surfaces are still hidden by opaque ones but leave no depth themselves, so one
    // does not cut away another drawn after it.
    glDepthMask(GL_FALSE);
    drawBatches(transparentBatches_);
    // Has to be on again before the next camera, or its depth clear would have no effect.
    glDepthMask(GL_TRUE);
    glBindVertexArray(0);

    // Comes last so that these blend over everything else, while the opaque depth still hides what
    // lies behind it.
    drawLinesAndParticles(world, cam, viewProj);
    glDisable(GL_SCISSOR_TEST);
}

// Expects the opaque depth to be in place, and returns with the sky program bound, blending off
// and depth writes on.
void GlRenderer::drawSky(const Mat4& viewProj, const Vec3& cameraPos) {
    const SkyMaterial& sky = RenderSettings::currentOrDefault().skybox;
    glUseProgram(skyProgram_);
    const Mat4 inv = glm::inverse(viewProj);
    glUniformMatrix4fv(loc(skyProgram_, "uInvViewProj"), 1, GL_FALSE, glm::value_ptr(inv));
    setVec3(skyProgram_, "uCameraPos", cameraPos);
    setColor3(skyProgram_, "uTop", sky.top);
    setColor3(skyProgram_, "uHorizon", sky.horizon);
    setColor3(skyProgram_, "uGround", sky.ground);
    setColor3(skyProgram_, "uSun", sky.sun);
    // Normalising a zero vector would give NaN and spoil the whole sky, so a missing direction
    // counts as straight down, which puts the sun overhead.
    setVec3(skyProgram_, "uSunDir",
            glm::length(sky.sunDirection) > 1e-6f ? glm::normalize(sky.sunDirection) : Vec3(0, -1, 0));
    glUniform1f(loc(skyProgram_, "uSunSize"), sky.sunSize);
    glUniform1i(loc(skyProgram_, "uStars"), sky.stars ? 1 : 0);
    // Only where nothing was drawn: the depth there is still the cleared far plane.
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDisable(GL_BLEND);
    glDepthMask(GL_FALSE);
    glBindVertexArray(skyVao_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    ++stats_.drawCalls;
    glDepthMask(GL_TRUE);
}

// Builds world-space triangles on the CPU for the lines and particles this camera can see and
// draws them in one call. Relies on the depth function drawCamera has set.
void GlRenderer::drawLinesAndParticles(RenderWorld& world, Camera& cam, const Mat4& viewProj) {
    std::vector<float> v;
    const Vec3 camPos = cam.transform().position();
    const Vec3 camRight = cam.transform().right(), camUp = cam.transform().up();
    auto vert = [&](const Vec3& p, const Color& c) { v.insert(v.end(), {p.x, p.y, p.z, c.r, c.g, c.b, c.a}); };
    for (LineRenderer* lr : world.lines) {
        if (!cam.cullingMask.contains(lr->gameObject().layer())) continue;
        const size_t n = lr->positionCount();
        // Written as i + 1 < n because n is unsigned and n - 1 would wrap at 0. It also means n is
        // at least 2 wherever n - 1 divides: with 3 points the first segment runs from 0 to 0.5.
        for (size_t i = 0; i + 1 < n; ++i) {
            const Vec3 a = lr->worldPosition(i), b = lr->worldPosition(i + 1);
            const float ta = static_cast<float>(i) / static_cast<float>(n - 1),
                        tb = static_cast<float>(i + 1) / static_cast<float>(n - 1);
            const float wa = lr->startWidth + (lr->endWidth - lr->startWidth) * ta;
            const float wb = lr->startWidth + (lr->endWidth - lr->startWidth) * tb;
            const Color ca = Color::lerp(lr->startColor, lr->endColor, ta),
                        cb = Color::lerp(lr->startColor, lr->endColor, tb);
            // Perpendicular to both the segment and the line to the camera, so the ribbon shows
            // its width to the viewer.
            Vec3 side = glm::cross(b - a, camPos - a);
            // The product vanishes for a segment of no length or one pointing straight at the
            // camera; there is no side to widen it to, and normalising would give NaN.
            if (glm::length(side) < 1e-9f) continue;
            side = glm::normalize(side);
            const Vec3 a0 = a - side * wa * 0.5f, a1 = a + side * wa * 0.5f, b0 = b - side * wb * 0.5f,
                       b1 = b + side * wb * 0.5f;
            vert(a0, ca), vert(a1, ca), vert(b1, cb);
            vert(a0, ca), vert(b1, cb), vert(b0, cb);
        }
    }
    for (ParticleSystem* ps : world.particles) {
        if (!cam.cullingMask.contains(ps->gameObject().layer())) continue;
        const bool local = !ps->simulateInWorldSpace;
        for (const Particle& p : ps->particles()) {
            const Vec3 c = local ? ps->transform().transformPoint(p.position) : p.position;
            // Half the size, since the corners lie on both sides of the centre: size 2 spans from
            // -1 to +1 along the camera's right and up.
            const float s = ps->sizeAt(p) * 0.5f;
            const Color col = ps->colorAt(p);
            const Vec3 r = camRight * s, u = camUp * s;
            vert(c - r - u, col), vert(c + r - u, col), vert(c + r + u, col);
            vert(c - r - u, col), vert(c + r + u, col), vert(c - r + u, col);
        }
    }
    if (v.empty()) return;
    glUseProgram(colorProgram_);
    glUniformMatrix4fv(loc(colorProgram_, "uViewProj"), 1, GL_FALSE, glm::value_ptr(viewProj));
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glEnable(GL_DEPTH_TEST);
    // Tested against the opaque depth but not written, so overlapping particles blend instead of
    // cutting squares out of each other.
    glDepthMask(GL_FALSE);
    glBindVertexArray(colorVao_);
    glBindBuffer(GL_ARRAY_BUFFER, colorVbo_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(v.size() * sizeof(float)), v.data(), GL_STREAM_DRAW);
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(v.size() / 7));
    ++stats_.drawCalls;
    glDepthMask(GL_TRUE);
    glBindVertexArray(0);
}

// Starts a new batch and drops vertices not yet drawn. The program and blending set here stay in
// force until end2D, so other GL drawing in between has to restore them.
void GlRenderer::begin2D(int width, int height) {
    // The shader divides by these, so an empty window must not make them 0.
    uiWidth_ = std::max(1, width);
    uiHeight_ = std::max(1, height);
    uiVerts_.clear();
    uiTexture_ = 0;
    glViewport(0, 0, uiWidth_, uiHeight_);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_SCISSOR_TEST);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glUseProgram(uiProgram_);
    glUniform2f(loc(uiProgram_, "uScreen"), static_cast<float>(uiWidth_), static_cast<float>(uiHeight_));
    glUniform1i(loc(uiProgram_, "uTex"), 0);
}

void GlRenderer::quad2D(const std::array<Vec2, 4>& p, const std::array<Vec2, 4>& uv, const Color& c, uint32_t texture) {
    if (texture == 0) texture = whiteTexture_;
    // Quads keep their order, so later ones cover earlier ones. Textures A, A, B cost two draws
    // and A, B, A three; grouping by texture saves calls.
    if (texture != uiTexture_ && !uiVerts_.empty()) flush2D();
    uiTexture_ = texture;
    auto vert = [&](int i) { uiVerts_.insert(uiVerts_.end(), {p[i].x, p[i].y, uv[i].x, uv[i].y, c.r, c.g, c.b, c.a}); };
    // Both triangles share the diagonal from corner 0 to corner 2, so corners must follow the
    // outline.
    vert(0), vert(1), vert(2);
    vert(0), vert(2), vert(3);
}

// Draws the queued quads with the one texture they share and empties the list. Relies on begin2D
// having bound the program.
void GlRenderer::flush2D() {
    if (uiVerts_.empty()) return;
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, uiTexture_);
    glBindVertexArray(uiVao_);
    glBindBuffer(GL_ARRAY_BUFFER, uiVbo_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(uiVerts_.size() * sizeof(float)), uiVerts_.data(),
                 GL_STREAM_DRAW);
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(uiVerts_.size() / 8));
    ++stats_.drawCalls;
    uiVerts_.clear();
    glBindVertexArray(0);
}

// The last batch has no texture change to trigger it, so without this call it would not be drawn.
void GlRenderer::end2D() {
    flush2D();
    glEnable(GL_DEPTH_TEST);
}

}  // namespace platform::gl
