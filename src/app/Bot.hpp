#pragma once
// Plays levels headless the way a player's fingers would: it taps the objective's start button,
// drags the look pad to turn towards a target, drags the zoom slider up, waits until the shot's
// ray lies on the target's head or body and taps the fire button. Every action is a pointer
// event fed to the UI's event system; the bot only reads the scene to decide where to point.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/CommandLine.hpp"
#include "platform/backend/headless/Backend.hpp"
#include "platform/core/Math.hpp"
#include "platform/core/Ref.hpp"

namespace platform {
class Collider;
class Engine;
class GameObject;
}  // namespace platform
class WeaponBehavior;
struct LevelData;
namespace TaviCustomeSlider {
class SliderController;
}

namespace longshot {

struct BotResult {
    bool finished = false;  // a result screen opened
    bool won = false;
    std::string failText;  // the failure screen's hint
    double seconds = 0.0;  // game time from the start button to the result
    int shots = 0;
    int kills = 0;
    int setPieceShots = 0;    // shots the level asked for that kill nobody (a car's tyre)
    int revives = 0;          // revive videos taken
    int revivesDeclined = 0;  // revive offers turned down (the bot plays without videos)
    std::string stalled;      // what the bot gave up waiting for when a wait ran out of real time
};

// One line for a played level: "level 0:3 won in 21.4 s, shots 2, kills 2".
std::string describeResult(int chapter, int level, const BotResult& result);

// Chooses the level the next gameplay scene opens, as the --level launch option does: in memory
// for this run only, never written to the save. Nothing else of the save is touched.
void prepareSelection(int chapter, int level);

class LevelBot {
public:
    enum class Part { Head, Body };
    // Runs one frame of the game; false when the game can go on no more (its window closed).
    // Without one the bot steps the engine itself by 1/60 s of virtual time.
    using Stepper = std::function<bool()>;

    explicit LevelBot(platform::Engine& engine, Stepper step = {});
    ~LevelBot();

    // Taps the objective screen's start button; true once the HUD is up (at most 3 s).
    bool pressStart();
    // Turns, zooms and fires one shot at `character` once the ray lies on the part; false when
    // no shot went within `timeout` seconds of game time.
    // Mid-mission, on the training level: walks the tutorial's steps and lifts the fire lock, so
    // that the next shot can leave the rifle (Bot_Tutorial.cpp).
    void readyToFire();
    bool shootAt(platform::GameObject* character, Part part, double timeout = 20.0);
    // When the player is down and the revive is offered, presses REVIVE and waits for the game
    // to go on; false when no revive was on screen.
    bool takeRevive();
    // From now on the revive offer is turned down instead: the mission is then lost.
    void declineRevives(bool decline) { declineRevives_ = decline; }
    // Fires one shot wherever the view points (after the weapon is ready).
    bool fireNow(double timeout = 5.0);
    // Turns the view (unzoomed) towards a world point until it is within `degrees`.
    bool lookAt(const platform::Vec3& point, double timeout = 10.0, float degrees = 0.5f);
    // Shoots a tyre of the level's moving enemy car once one is in sight; false when there is
    // none or no shot went within `timeout` seconds (Bot_SetPieces.cpp).
    bool shootTyre(double timeout = 20.0);
    // Lets the game run until a result screen opens or `timeout` passes.
    bool waitForResult(double timeout);
    // One shot at a set piece the level is won through (a drone, a tyre, a hanging load, a fuel
    // barrel, a pane in front of a target), when one calls for it (Bot_SetPieces.cpp). True when
    // the bot acted, or the mission is already decided and there is nothing left to shoot.
    bool playSetPiece();
    // The whole level: start, then shoot every enemy that must die until a result shows.
    BotResult play(double timeout = 240.0);

    // The enemies of the current level still standing, nearest first.
    std::vector<platform::GameObject*> requiredTargets() const;
    // The AI-driven enemies of the current level still standing (any order).
    std::vector<platform::GameObject*> aiTargets() const;
    // Where to put the shot: the head of a head-shot-only target or an AI enemy (one head shot
    // drops him before he closes in), the body of anyone else.
    Part partFor(platform::GameObject* target) const;
    // A character of the current level by name.
    platform::GameObject* character(const std::string& name) const;
    BotResult result() const;
    int shots() const { return shots_; }
    // Shots the bot put into set pieces (tyres, drones, loads, barrels, panes), and whether its
    // last shot was one: a level won that way may end with fewer kills and no bullet camera.
    int setPieceShots() const { return pieceShots_; }
    bool lastShotAtASetPiece() const { return lastShotAtPiece_; }
    // What the last wait that ran out of real time was waiting for ("" when none did).
    const std::string& stalled() const { return stalled_; }
    // The game can go on no more (the window was closed).
    bool stopped() const { return stopped_; }

    // One frame of the game, with the bot's bookkeeping.
    void frame();

private:
    // One wait of the bot. Its length is game time, the way the mission counts; it also ends
    // after a real-time bound, because a state that stops the game clock (pause, a dialog with the
    // time scale at 0) would otherwise hold the bot for ever.
    struct Deadline {
        std::string what;
        double seconds = 0.0;
        double gameUntil = 0.0;
        double realFrom = 0.0;
        double realUntil = 0.0;
        double gameFrom = 0.0;
        double lastGame = 0.0;  // game clock when last seen moving
        double lastMove = 0.0;  // real clock then
    };
    Deadline deadline(std::string what, double gameSeconds) const;
    // True once either bound has passed or the game stopped; the real-time bound is reported.
    bool over(Deadline& d);

    platform::GameObject* find(const std::string& path) const;
    bool onScreen(const std::string& path, platform::Vec2& centre) const;
    void tapDown(int id, const platform::Vec2& at);
    void tapUp(int id, const platform::Vec2& at);
    WeaponBehavior* weapon() const;
    platform::Vec3 aimPoint(platform::GameObject* character, Part part) const;
    bool rayOn(platform::GameObject* character, Part part) const;
    // The crosshair's ray and the rifle's own line (the shot leaves from the camera along the
    // rifle's forward) both hit something within the rifle's range that `lands` accepts.
    bool shotLinesLand(const std::function<bool(platform::Collider&)>& lands) const;
    bool visible(platform::GameObject* character) const;
    // One look-pad step towards a world point; returns the remaining error in degrees.
    float steer(const platform::Vec3& point);
    void endLook();
    bool zoomIn(double timeout);
    bool zoomed() const;
    bool weaponReady() const;
    // Set pieces (Bot_SetPieces.cpp): the one to shoot now and where, whether it still needs a
    // shot, whether a point of it is in the rifle's sight, and the shot itself.
    platform::GameObject* setPieceTarget(platform::Vec3& aim) const;
    bool pieceWanted(platform::GameObject* piece) const;
    bool pieceInSight(platform::GameObject* piece, const platform::Vec3& point) const;
    bool rayOnPiece(platform::GameObject* piece) const;
    bool shootPiece(platform::GameObject* piece, const platform::Vec3& aim, double timeout);
    // An outcome handler has decided the mission; the result screen is on its way.
    bool outcomeDecided() const;
    // The first level's opening and its tutorial (Bot_Tutorial.cpp).
    bool openingRunning() const;
    void playOpening(double timeout);
    // The cut-scene (skipped through its button) and the first level's fire lock (a zoom in and
    // out, then the wait the lock asks for), so that the mission is ready to play.
    void passOpening();
    bool zoomOut(double timeout);
    // A level's opening camera tour: watched for a moment, then skipped through its button
    // (Bot_SetPieces.cpp). False when there was none or it did not end.
    bool passTour(double timeout);
    platform::GameObject* tyreInSight() const;
    bool rayOnTyre(platform::GameObject* tyre) const;
    void playTutorial(double timeout);

    // The current level's pieces the bot looks for, gathered again when the level or its objects
    // change (Bot_Scan.hpp).
    struct Scan;
    const Scan& scan() const;
    // The HUD's zoom slider, found once per gameplay scene.
    TaviCustomeSlider::SliderController* zoomSlider() const;

    platform::Engine& engine_;
    Stepper step_;
    mutable std::unique_ptr<Scan> scan_;
    mutable platform::Ref<TaviCustomeSlider::SliderController> slider_;
    bool stopped_ = false;
    std::string stalled_;
    bool looking_ = false;
    platform::Vec2 lookStart_{0.0f}, lookAt_{0.0f};
    int shots_ = 0;
    int revives_ = 0;
    int revivesDeclined_ = 0;
    bool declineRevives_ = false;
    int lastBullets_ = -1;
    double startedAt_ = -1.0;
    double lastShotAt_ = -100.0;
    int pieceShots_ = 0;
    bool lastShotAtPiece_ = false;
};

// A game with a scratch data folder (unless --data-dir names one), set up as the application
// does: headless on the virtual clock with --headless, otherwise in a window at real speed.
struct GameSession {
    std::string dir;
    std::unique_ptr<platform::Engine> engine;
    std::unique_ptr<platform::Backend> backend;
    bool windowed = false;
    bool owned = false;

    bool open(const Options& options, std::string& error);
    // One frame as the application runs it; false once the window is closed.
    bool frame();
    // What a LevelBot steps the game with (none headless: it steps the engine itself).
    LevelBot::Stepper stepper();
    ~GameSession();
};

// Opens the gameplay scene on a level as the menus would leave it; "" when the level is up, or
// why it is not (not built, refused by the catalogue, no level object in the scene).
std::string openLevel(GameSession& game, const LevelData& data, int chapter, int level);
// The same on an engine set up elsewhere, stepped by `frame` (by 1/60 s when it is empty).
std::string openLevel(platform::Engine& engine, const LevelData& data, int chapter, int level,
                      const LevelBot::Stepper& frame = {});

// --bot --level C:L and --bot --chapter C: headless on the virtual clock with --headless,
// otherwise in a window at real speed, so that a designer can watch.
int runBot(const Options& options);

}  // namespace longshot
