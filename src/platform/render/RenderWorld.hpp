#pragma once
#include <vector>

#include "platform/core/Engine.hpp"

namespace platform {

class Camera;
class Light;
class MeshRenderer;
class LineRenderer;
class ParticleSystem;
class RenderSettings;
class Registry;

// Everything a renderer needs to draw a frame: the live render components of the engine.
// The desktop backend reads this; headless runs keep it up to date all the same, so tests can
// check what would be drawn.
class RenderWorld : public System {
public:
    explicit RenderWorld(Engine& engine);
    ~RenderWorld() override;

    static RenderWorld* current();

    std::vector<Camera*> cameras;  // unsorted; Camera::allCameras sorts by depth
    std::vector<Light*> lights;
    std::vector<MeshRenderer*> meshes;
    std::vector<LineRenderer*> lines;
    std::vector<ParticleSystem*> particles;
    std::vector<RenderSettings*> settings;

    // Screen size in pixels; set by the backend (and by the UI's Screen). 1920x1080 headless.
    int screenWidth = 1920;
    int screenHeight = 1080;
    // Quality level 0..2: render scale and anti-aliasing in the backend.
    int qualityLevel = 2;

    template <class T>
    static void add(std::vector<T*>& list, T* item) {
        for (T* e : list)
            if (e == item) return;
        list.push_back(item);
    }
    template <class T>
    static void remove(std::vector<T*>& list, T* item) {
        std::erase(list, item);
    }

private:
    Engine& engine_;
    Engine::HookId particleHook_;
};

void registerRenderComponents(Registry& registry);

}  // namespace platform
