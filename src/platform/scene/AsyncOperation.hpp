#pragma once
#include <memory>
#include <string>

namespace platform {

class SceneLoader;

// A scene being loaded in the background (SceneManager::loadSceneAsync). Shared between the
// manager and whoever asked: a loading screen polls progress() and may hold the switch back.
class AsyncOperation {
public:
    AsyncOperation();
    ~AsyncOperation();

    // 0..0.9 while the files are read, 0.9 while held back, 1 once the scene is live (or failed).
    float progress() const { return progress_; }
    bool isDone() const { return done_; }
    // The switch happens at the end of the first frame, once the files are read, on which this is true.
    bool allowSceneActivation = true;

    const std::string& sceneName() const { return sceneName_; }
    bool failed() const { return !error_.empty(); }
    const std::string& error() const { return error_; }

private:
    friend class SceneManager;
    std::string sceneName_;
    std::string error_;
    float progress_ = 0.0f;
    bool done_ = false;
    int stage_ = 0;
    int64_t requestedFrame_ = 0;
    std::unique_ptr<SceneLoader> loader_;
};

}  // namespace platform
