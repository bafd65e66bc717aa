#pragma once
#include "engine/core/AssetStore.h"
#include "engine/core/Behaviour.h"
#include "engine/core/FrameStats.h"
#include "engine/core/MainThreadQueue.h"
#include "engine/core/Random.h"
#include "engine/core/Registry.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneFile.h"
#include "engine/core/Time.h"

#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

namespace mb {

// A part of the engine with work of its own at fixed points of the frame (physics, audio,
// drawing, input). Engine::Add installs it; components reach it with Engine::Get<T>().
class Subsystem {
public:
    virtual ~Subsystem() = default;
    virtual void BeginFrame() {}
    // After every component's FixedUpdate in a physics step.
    virtual void FixedStep(double /*dt*/) {}
    // After Update and the timed sequences.
    virtual void EndFrame() {}
    virtual void SceneActivated(Scene& /*scene*/) {}
};

// A scene being loaded: parsed in the background, activated only once allowed.
class SceneLoad {
public:
    const std::string& Name() const { return name_; }
    bool allowSceneActivation = false;
    bool IsDone() const { return done_; }
    bool Cancelled() const { return cancelled_; }

private:
    friend class Engine;
    std::string name_;
    std::string file_;
    long long requestedInScene_ = 0;
    bool done_ = false;
    bool cancelled_ = false;
    bool ready_ = false; // parsed, and the result taken over from the work
    struct Parsed {
        std::shared_ptr<nlohmann::json> doc;
        std::string error;
    };
    // Written by the parse alone until its future is ready.
    std::shared_ptr<Parsed> parsed_;
    std::shared_ptr<nlohmann::json> doc_;
    std::string parseError_;
    std::future<void> future_;
};

// Runs a piece of background work (a scene file's parsing) and hands back its future; the
// engine polls the future between frames and waits for it before it goes.
using Executor = std::function<std::future<void>(std::function<void()> work)>;
// On a worker thread of its own: the game's.
Executor ThreadExecutor();
// At once, on the calling thread: a load is then parsed before LoadSceneAsync returns and
// activates on the following frame, the same in every run.
Executor InlineExecutor();

struct EngineOptions {
    std::string assetRoot; // empty: AssetStore's default
    bool headless = true;
    uint64_t seed = 5489u;
    // Where scene files are parsed; empty: inline when headless, on a worker thread otherwise.
    Executor executor;
};

class Engine {
public:
    explicit Engine(EngineOptions options = {});
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    static Engine& Current();
    static Engine* CurrentOrNull();

    Time time;
    AssetStore assets;
    MainThreadQueue mainThread;
    Random random;
    ClassRegistry registry;
    bool headless() const { return options_.headless; }

    // ---- scenes --------------------------------------------------------------------------
    // The scene names of the build, in order (assets/scenes/build.json); index 0 starts the game.
    const std::vector<std::string>& BuildList() const { return buildList_; }
    void SetBuildList(std::vector<std::string> names) { buildList_ = std::move(names); }
    bool LoadBuildList(std::string* error = nullptr);
    int BuildIndexOf(std::string_view name) const;

    Scene& ActiveScene() { return *active_; }
    const std::string& ActiveSceneName() const { return active_->Name(); }
    Scene& KeptObjects() { return kept_; }
    long long SceneSerial() const { return sceneSerial_; }
    // Frames the active scene has run. A scene activated by a load inside a frame has that frame
    // as its first; one opened between frames (LoadSceneNow, the first scene) has run none yet.
    long long ActiveSceneFrames() const { return activeSceneFrames_; }

    // Starts a background load with activation held back; nullptr when the build has no such scene.
    std::shared_ptr<SceneLoad> LoadSceneAsync(std::string_view name);
    std::shared_ptr<SceneLoad> LoadSceneAsync(int buildIndex);
    // Loads and activates at once (start of the game, tools, tests). False with messages logged
    // when the file is missing or has errors; the current scene then stays.
    bool LoadSceneNow(std::string_view name);
    // Starts parsing scene `name`'s file on the executor now, for the next LoadSceneNow of that
    // name to take instead of reading it again: the first scene is parsed while the window opens.
    // The function returned waits for the parse and gives the document (null when it cannot be
    // parsed), on any thread, so the window's worker can look through it too.
    std::function<std::shared_ptr<const nlohmann::json>()> ParseAhead(std::string_view name);
    // Builds a scene from JSON in memory and activates it (tests).
    bool ActivateSceneFromJson(std::string name, const nlohmann::json& doc,
                               std::vector<SceneError>* errors = nullptr);
    // Called (after the messages are logged) when a scene cannot be opened, with its file and
    // the fault, so the game can say so on screen instead of staying on what it showed before.
    std::function<void(const std::string& file, const std::string& fault)> onSceneFailed;

    void KeepAcrossLoads(Object& object);

    // ---- objects ---------------------------------------------------------------------------
    Object* Find(std::string_view path) const;
    Object* FindByName(std::string_view name) const;
    template <class T> T* FindObjectOfType() const {
        T* found = nullptr;
        auto visit = [&](Object& o) {
            if (found || o.IsDestroyed()) return;
            for (auto& c : o.Components())
                if (auto* t = dynamic_cast<T*>(c.get()); t && !c->IsDestroyed()) {
                    found = t;
                    return;
                }
        };
        active_->ForEachObject(visit);
        if (!found) kept_.ForEachObject(visit);
        return found;
    }
    template <class T> std::vector<T*> FindObjectsOfType() const {
        std::vector<T*> out;
        auto visit = [&](Object& o) {
            if (o.IsDestroyed()) return;
            for (auto& c : o.Components())
                if (auto* t = dynamic_cast<T*>(c.get()); t && !c->IsDestroyed()) out.push_back(t);
        };
        active_->ForEachObject(visit);
        kept_.ForEachObject(visit);
        return out;
    }
    // Creates a new empty object at the root of the active scene.
    Object& CreateObject(std::string name);
    // Builds a template's objects at the root of the active scene; the first one is returned and
    // placed at `position` with `rotation`. A missing template logs its message and yields an
    // empty object of the template's name.
    Object& Instantiate(const TemplateRef& templ, Vec3 position = {}, Quat rotation = {});

    // ---- the frame ---------------------------------------------------------------------------
    // One frame of `realDelta` seconds: main-thread tasks, scene activation, creations, physics
    // steps, Update, timed sequences, then the deferred destroys.
    void Frame(double realDelta);
    // Frame() fills in the update; the game loop adds the whole frame and the process's CPU time.
    FrameStats stats;

    // ---- subsystems ------------------------------------------------------------------------
    // Subsystems are installed before the first frame (InstallEngine does it in one fixed order),
    // so their steps run in the same order whatever scene asks for them first. A second one of a
    // type, or one added once frames run, is a mistake in the set-up: std::logic_error.
    template <class T, class... Args> T& Add(Args&&... args) {
        auto key = std::type_index(typeid(T));
        if (byType_.contains(key))
            throw std::logic_error(std::string("subsystem installed twice: ") + typeid(T).name());
        if (framesStarted_)
            throw std::logic_error(std::string("subsystem added after the first frame: ") + typeid(T).name());
        auto s = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *s;
        subsystems_.push_back(std::move(s));
        byType_[key] = &ref;
        return ref;
    }
    // In the order their steps run.
    std::vector<const Subsystem*> Subsystems() const {
        std::vector<const Subsystem*> out;
        for (auto& s : subsystems_)
            out.push_back(s.get());
        return out;
    }
    template <class T> T* Get() const {
        auto it = byType_.find(std::type_index(typeid(T)));
        return it == byType_.end() ? nullptr : static_cast<T*>(it->second);
    }
    // Registers an already-owned subsystem under an interface type as well.
    template <class I> void Provide(I* impl) { byType_[std::type_index(typeid(I))] = impl; }

    // ---- used by objects and components -------------------------------------------------------
    void ComponentActivated(Component& c);
    void ComponentDeactivated(Component& c);
    void QueueDestroy(Object& o);
    void QueueDestroy(Component& c);
    void BehaviourHasSequences(Behaviour& b);

private:
    void ProcessLoads();
    void RunPendingCreates();
    void ResumeSequences();
    void FlushDestroyed();
    bool ActivateParsed(const std::string& name, const std::string& file, const nlohmann::json& doc);
    void TearDown(Scene& scene);
    void DestroyObjectNow(Object& o);
    void StartParse(SceneLoad& load);

    EngineOptions options_;
    std::vector<std::string> buildList_;
    std::unique_ptr<Scene> active_;
    Scene kept_{"DontDestroyOnLoad"};
    long long sceneSerial_ = 0;
    std::vector<std::shared_ptr<SceneLoad>> loads_;
    struct Ahead {
        std::string name;
        std::shared_ptr<SceneLoad::Parsed> parsed; // read only, by every side, once `done`
        std::shared_future<void> done;
    };
    std::optional<Ahead> ahead_;
    std::vector<SceneError> lastErrors_;

    std::vector<Component*> activeComponents_;
    std::vector<std::weak_ptr<Component>> pendingCreate_;
    std::vector<Ref<Behaviour>> sequenceOwners_;
    std::vector<std::shared_ptr<Object>> destroyQueue_;
    std::vector<std::shared_ptr<Component>> destroyComponentQueue_;
    double accumulator_ = 0;
    bool framesStarted_ = false;
    long long activeSceneFrames_ = 0;

    std::vector<std::unique_ptr<Subsystem>> subsystems_;
    std::unordered_map<std::type_index, void*> byType_;
    Engine* previous_ = nullptr;
};

template <class T> T* Behaviour::FindObjectOfType() const {
    return engine().FindObjectOfType<T>();
}

} // namespace mb
