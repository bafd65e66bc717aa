/*
 * Runs the game one frame at a time and owns what lives in it: the active scene, a second scene
 * for objects kept across loads, the list of active components and the queues of deferred work.
 * Scene files are parsed through an executor, and every way of opening a scene ends in
 * ActivateParsed, which builds the new scene in full before tearing down the old one. Activating a
 * component enables it at once but queues its OnCreate for RunPendingCreates, while destroys sent
 * to QueueDestroy wait for FlushDestroyed, the last step of Frame that touches objects.
 */
#include "engine/core/Engine.h"

#include "engine/core/FileRead.h"
#include "engine/core/Log.h"

#include <algorithm>
#include <chrono>
#include <fstream>
#include <sstream>

namespace mb {

namespace {
// Engines nest: a new one saves this pointer in previous_ and its destructor puts it back, so they
// must be destroyed in the reverse order of their creation.
Engine* currentEngine = nullptr;

std::shared_ptr<nlohmann::json> ParseFile(const std::string& path, std::string& error) {
    std::string text, why;
    if (!ReadRegularFile(path, text, why, kMaxAssetFileBytes)) {
        error = why.empty() ? "no such scene file" : "cannot read the scene file: " + why;
        return nullptr;
    }
    return ParseSceneText(text, error);
}
} // namespace

Executor ThreadExecutor() {
    // The future from std::async blocks in its destructor until the work ends, so a dropped load
    // cannot leave its parse running behind it.
    return [](std::function<void()> work) { return std::async(std::launch::async, std::move(work)); };
}

Executor InlineExecutor() {
    // An exception goes into the promise and surfaces at the future's get(), just as it does from
    // a worker thread, so callers handle both executors alike.
    return [](std::function<void()> work) {
        std::promise<void> done;
        try {
            work();
            done.set_value();
        } catch (...) {
            done.set_exception(std::current_exception());
        }
        return done.get_future();
    };
}

// assets and random are declared before options_ in the class, so they are initialised from
// options before it is moved away. Declaring options_ earlier would break this.
Engine::Engine(EngineOptions options)
    : assets(options.assetRoot), random(options.seed), options_(std::move(options)) {
    if (!options_.executor) options_.executor = options_.headless ? InlineExecutor() : ThreadExecutor();
    previous_ = currentEngine;
    currentEngine = this;
    active_ = std::make_unique<Scene>("");
    active_->live_ = true;
    kept_.live_ = true;
}

// Scenes are torn down first, while Current() still returns this engine and the subsystems still
// exist, because OnDisable and OnDestroy run here.
Engine::~Engine() {
    TearDown(*active_);
    TearDown(kept_);
    for (auto& l : loads_)
        if (l->future_.valid()) l->future_.wait();
    if (ahead_ && ahead_->done.valid()) ahead_->done.wait();
    // Subsystems go before the current pointer is restored, so they may still reach the engine.
    subsystems_.clear();
    byType_.clear();
    currentEngine = previous_;
}

Engine& Engine::Current() {
    if (!currentEngine) {
        LogError("no engine is running");
        std::abort();
    }
    return *currentEngine;
}
Engine* Engine::CurrentOrNull() {
    return currentEngine;
}

// ---- scenes ------------------------------------------------------------------------------------

bool Engine::LoadBuildList(std::string* error) {
    auto text = assets.ReadFile("scenes/build.json");
    auto fail = [&](std::string msg) {
        if (error) *error = "scenes/build.json: " + msg;
        return false;
    };
    if (!text) return fail("missing");
    auto doc = nlohmann::json::parse(*text, nullptr, false);
    if (doc.is_discarded() || !doc.is_object() || !doc.contains("scenes") || !doc["scenes"].is_array())
        return fail("expected {\"scenes\": [names...]}");
    std::vector<std::string> names;
    for (auto& n : doc["scenes"]) {
        if (!n.is_string()) return fail("every scene name must be text");
        names.push_back(n.get<std::string>());
    }
    // Replaced only after every name has passed, so a faulty file leaves the previous list whole.
    buildList_ = std::move(names);
    return true;
}

int Engine::BuildIndexOf(std::string_view name) const {
    for (size_t i = 0; i < buildList_.size(); ++i)
        if (buildList_[i] == name) return static_cast<int>(i);
    return -1;
}

std::shared_ptr<SceneLoad> Engine::LoadSceneAsync(std::string_view name) {
    if (BuildIndexOf(name) < 0) return nullptr;
    auto load = std::make_shared<SceneLoad>();
    load->name_ = std::string(name);
    load->file_ = "scenes/" + load->name_ + ".json";
    // ActivateParsed compares this with the serial of the scene being replaced, to cancel loads
    // that were still held back when it went away.
    load->requestedInScene_ = sceneSerial_;
    StartParse(*load);
    loads_.push_back(load);
    return load;
}

std::shared_ptr<SceneLoad> Engine::LoadSceneAsync(int buildIndex) {
    if (buildIndex < 0 || buildIndex >= static_cast<int>(buildList_.size())) return nullptr;
    return LoadSceneAsync(buildList_[static_cast<size_t>(buildIndex)]);
}

void Engine::StartParse(SceneLoad& load) {
    // Worked out on the calling thread, so the work needs neither assets nor load. In ParseAhead,
    // load is a local that may be gone before the parse ends.
    std::string path = assets.PathOf(load.file_);
    // The work owns what it writes; the load reads it only once the future is ready (a dropped
    // load's future waits for the work as it goes).
    auto result = std::make_shared<SceneLoad::Parsed>();
    load.parsed_ = result;
    load.future_ = options_.executor([result, path] { result->doc = ParseFile(path, result->error); });
}

std::function<std::shared_ptr<const nlohmann::json>()> Engine::ParseAhead(std::string_view name) {
    if (ahead_ && ahead_->done.valid()) ahead_->done.wait();
    SceneLoad load;
    load.file_ = "scenes/" + std::string(name) + ".json";
    StartParse(load);
    // share() empties load.future_, so the local load goes out of scope without waiting. The
    // shared future lets LoadSceneNow and the returned function both call get().
    ahead_ = Ahead{std::string(name), load.parsed_, load.future_.share()};
    return [parsed = ahead_->parsed, done = ahead_->done]() -> std::shared_ptr<const nlohmann::json> {
        try {
            done.get();
        } catch (const std::exception&) {
            return nullptr;
        }
        return parsed->doc;
    };
}

bool Engine::LoadSceneNow(std::string_view name) {
    SceneLoad load;
    load.name_ = std::string(name);
    load.file_ = "scenes/" + load.name_ + ".json";
    const std::string& file = load.file_;
    std::string error;
    std::shared_ptr<nlohmann::json> doc;
    if (ahead_ && ahead_->name == name) {
        // Parsed already (or being parsed): copied, not moved, as another thread may be reading
        // the same result.
        Ahead ahead = std::move(*ahead_);
        ahead_.reset();
        try {
            ahead.done.get();
            doc = ahead.parsed->doc;
            error = ahead.parsed->error;
        } catch (const std::exception& e) {
            error = std::string("cannot parse: ") + e.what();
        }
    } else {
        ahead_.reset(); // another scene's, not wanted any more
        StartParse(load);
        try {
            load.future_.get();
            doc = std::move(load.parsed_->doc);
            error = std::move(load.parsed_->error);
        } catch (const std::exception& e) {
            error = std::string("cannot parse: ") + e.what();
        }
    }
    if (!doc) {
        lastErrors_ = {{file, "", "", error}};
        LogError(file + ": " + error);
        if (onSceneFailed) onSceneFailed(file, error);
        return false;
    }
    return ActivateParsed(std::string(name), file, *doc);
}

bool Engine::ActivateSceneFromJson(std::string name, const nlohmann::json& doc,
                                   std::vector<SceneError>* errors) {
    bool ok = ActivateParsed(name, "scenes/" + name + ".json", doc);
    if (errors) *errors = lastErrors_;
    return ok;
}

// An error in the build returns before anything is torn down, so the old scene and the waiting
// loads stay as they were. On success, all roots are activated before the queued OnCreate calls
// run, and subsystems hear of the scene last.
bool Engine::ActivateParsed(const std::string& name, const std::string& file, const nlohmann::json& doc) {
    auto next = std::make_unique<Scene>(name);
    SceneBuilder builder(registry, assets);
    lastErrors_ = builder.BuildScene(doc, file, *next);
    if (!lastErrors_.empty()) {
        for (auto& e : lastErrors_)
            LogError(e.ToString());
        LogError("scene '" + name + "' was not opened because of the errors above");
        if (onSceneFailed) {
            const SceneError& e = lastErrors_.front();
            std::string fault = (e.objectPath.empty() ? "" : e.objectPath + ": ") +
                                (e.field.empty() ? "" : e.field + ": ") + e.message;
            if (lastErrors_.size() > 1) fault += " (and " + std::to_string(lastErrors_.size() - 1) + " more)";
            onSceneFailed(file, fault);
        }
        return false;
    }
    // The old scene stays the active one while it is torn down, so its last moments can still
    // look things up (the kept objects, above all).
    TearDown(*active_);
    active_ = std::move(next);
    // Loads still held back by the scene that just went away (however the new one was opened) can
    // never be allowed any more; a held-back one that failed to parse would block the rest.
    const long long replaced = sceneSerial_;
    // If the replaced scene has serial 4, held-back loads requested in scene 4 or earlier are
    // cancelled. Allowed ones stay queued and can still open in a later frame.
    std::erase_if(loads_, [&](const std::shared_ptr<SceneLoad>& l) {
        bool orphan = !l->allowSceneActivation && l->requestedInScene_ <= replaced;
        if (orphan) l->cancelled_ = true;
        return orphan;
    });
    // Raised before any object of the new scene wakes, so a load requested from its OnEnable or
    // OnCreate counts as the new scene's own.
    ++sceneSerial_;
    // A new scene starts its physics clock afresh: the steps of its first frames do not depend on
    // how much of a step the previous scene left over, so a level plays the same frame for frame
    // however it was opened.
    accumulator_ = 0;
    activeSceneFrames_ = 0;
    active_->live_ = true;
    // Uses an index and a copied pointer because OnEnable may add roots, which could invalidate an
    // iterator. Roots appended meanwhile are reached too.
    for (size_t i = 0; i < active_->roots_.size(); ++i) {
        auto root = active_->roots_[i];
        root->UpdateActivation(true);
    }
    RunPendingCreates();
    for (auto& s : subsystems_)
        s->SceneActivated(*active_);
    return true;
}

// Takes over every finished parse without blocking, then opens at most one load, the front one. If
// A is first and held back, B behind it waits even when it is parsed and allowed.
void Engine::ProcessLoads() {
    for (auto& l : loads_) {
        if (l->ready_ || !l->future_.valid()) continue;
        if (l->future_.wait_for(std::chrono::seconds(0)) != std::future_status::ready) continue;
        try {
            l->future_.get();
            l->doc_ = std::move(l->parsed_->doc);
            l->parseError_ = std::move(l->parsed_->error);
        } catch (const std::exception& e) {
            l->parseError_ = std::string("cannot parse: ") + e.what();
        }
        // Set for failures as well; a null doc_ is what marks one. The fault is logged now, but
        // onSceneFailed waits until the load is let go.
        l->ready_ = true;
        if (!l->doc_) LogError(l->file_ + ": " + l->parseError_);
    }
    if (loads_.empty()) return;
    auto front = loads_.front();
    if (!front->ready_) return;
    if (!front->doc_) {
        // Held until it is let go, so that the moment the player should see the next screen is
        // the moment the game says it cannot open it (and a held-back load is never silently gone).
        if (!front->allowSceneActivation) return;
        front->cancelled_ = true;
        loads_.erase(loads_.begin());
        if (onSceneFailed) onSceneFailed(front->file_, front->parseError_);
        return;
    }
    if (!front->allowSceneActivation) return;
    // Removed before activation, because ActivateParsed edits loads_ itself and the callbacks it
    // runs may add new loads. The local front keeps this one alive meanwhile.
    loads_.erase(loads_.begin());
    if (ActivateParsed(front->name_, front->file_, *front->doc_))
        front->done_ = true;
    else
        front->cancelled_ = true;
}

void Engine::KeepAcrossLoads(Object& object) {
    if (object.Parent()) object.SetParent(nullptr);
    if (object.GetScene() == &kept_) return;
    Scene* from = object.GetScene();
    // This shared pointer carries ownership between the two root lists; without it the object
    // could die as it is detached.
    std::shared_ptr<Object> keep = from ? from->DetachRoot(object) : object.shared_from_this();
    if (keep) kept_.AddRoot(keep);
}

void Engine::TearDown(Scene& scene) {
    // Three passes over the whole scene: flag every object, deactivate, then call OnDestroy, so
    // callbacks already see all of it as destroyed. The copy keeps the roots alive until the
    // function ends.
    auto roots = scene.roots_;
    for (auto& r : roots)
        r->ForEach([](Object& o) { o.destroyed_ = true; });
    for (auto& r : roots)
        r->UpdateActivation(false);
    for (auto& r : roots)
        r->ForEach([](Object& o) {
            for (auto& c : o.components_) {
                // A component already given to QueueDestroy gets its OnDestroy from
                // FlushDestroyed; calling it here too would run it twice.
                if (c->destroyed_) continue;
                c->destroyed_ = true;
                c->OnDestroy();
            }
        });
    scene.roots_.clear();
    scene.live_ = false;
}

// ---- objects -----------------------------------------------------------------------------------

Object* Engine::Find(std::string_view path) const {
    if (Object* o = active_->FindPath(path)) return o;
    return kept_.FindPath(path);
}

Object* Engine::FindByName(std::string_view name) const {
    if (Object* o = active_->FindByName(name)) return o;
    return kept_.FindByName(name);
}

Object& Engine::CreateObject(std::string name) {
    return active_->CreateObject(std::move(name));
}

Object& Engine::Instantiate(const TemplateRef& templ, Vec3 position, Quat rotation) {
    // Built apart from the live scene, so no moment runs before every field is set.
    Scene staging("staging");
    SceneBuilder builder(registry, assets);
    std::vector<Object*> created;
    auto errors = builder.BuildTemplate(templ.name, staging, nullptr, &created);
    for (auto& e : errors)
        LogError(e.ToString());
    if (staging.roots_.empty()) return CreateObject(templ.name);
    Object* first = staging.roots_.front().get();
    first->transform.localPosition = position;
    first->transform.localRotation = rotation;
    // Copied out and cleared so the roots pass to the active scene and outlive staging. Their
    // OnCreate is not run here but by the next RunPendingCreates.
    auto roots = staging.roots_;
    staging.roots_.clear();
    for (auto& r : roots) {
        active_->AddRoot(r);
        r->UpdateActivation(true);
    }
    return *first;
}

// ---- components ----------------------------------------------------------------------------------

void Engine::ComponentActivated(Component& c) {
    c.activeIndex_ = activeComponents_.size();
    activeComponents_.push_back(&c);
    c.OnEnable();
    // The flag stops a component that is switched off and on again before its OnCreate from being
    // queued twice.
    if (!c.created_ && !c.queuedForCreate_) {
        c.queuedForCreate_ = true;
        pendingCreate_.push_back(c.weak_from_this());
    }
}

void Engine::ComponentDeactivated(Component& c) {
    // Moves the last entry into the gap: taking B from [A, B, C, D] leaves [A, D, C], and D's
    // index becomes 1. Update order can therefore change when a component is switched off.
    if (c.activeIndex_ < activeComponents_.size() && activeComponents_[c.activeIndex_] == &c) {
        Component* last = activeComponents_.back();
        activeComponents_[c.activeIndex_] = last;
        last->activeIndex_ = c.activeIndex_;
        activeComponents_.pop_back();
    }
    c.activeIndex_ = static_cast<size_t>(-1);
    c.OnDisable();
    if (auto* b = dynamic_cast<Behaviour*>(&c)) b->StopAllSequences();
}

void Engine::RunPendingCreates() {
    // Repeats until nothing is queued, as an OnCreate may activate more components; those get
    // theirs within the same call.
    while (!pendingCreate_.empty()) {
        auto batch = std::move(pendingCreate_);
        pendingCreate_.clear();
        for (auto& w : batch) {
            auto c = w.lock();
            if (!c) continue;
            // Cleared before the checks, so a component skipped for being inactive can be queued
            // again when it is next activated.
            c->queuedForCreate_ = false;
            if (c->created_ || c->IsDestroyed() || !c->IsActive()) continue;
            // Set before the call, so that being re-enabled inside OnCreate does not queue it
            // again.
            c->created_ = true;
            c->OnCreate();
        }
    }
}

void Engine::BehaviourHasSequences(Behaviour& b) {
    for (auto& r : sequenceOwners_)
        if (r.get() == &b) return;
    sequenceOwners_.push_back(Ref<Behaviour>(&b));
}

void Engine::ResumeSequences() {
    // Resuming a sequence may register new owners, so a copy is walked; an owner added meanwhile
    // waits for the next frame.
    auto owners = sequenceOwners_;
    for (auto& r : owners) {
        Behaviour* b = r.get();
        if (b && b->IsActive()) b->ResumeReady(time.time, time.frameCount);
    }
    std::erase_if(sequenceOwners_, [](const Ref<Behaviour>& r) {
        Behaviour* b = r.get();
        return !b || b->sequences_.empty();
    });
}

void Engine::QueueDestroy(Object& o) {
    destroyQueue_.push_back(o.shared_from_this());
}

void Engine::QueueDestroy(Component& c) {
    if (c.destroyed_) return;
    c.destroyed_ = true;
    destroyComponentQueue_.push_back(c.shared_from_this());
}

void Engine::DestroyObjectNow(Object& o) {
    auto keep = o.shared_from_this();
    o.UpdateActivation(false);
    o.ForEach([](Object& x) {
        for (auto& c : x.components_) {
            if (c->destroyed_) continue;
            c->destroyed_ = true;
            c->OnDestroy();
        }
    });
    if (Object* p = o.parent_) {
        std::erase(p->children_, keep);
    } else if (o.scene_) {
        o.scene_->DetachRoot(o);
    }
    o.parent_ = nullptr;
}

void Engine::FlushDestroyed() {
    // Goes round again because OnDisable or OnDestroy may queue further destroys.
    while (!destroyQueue_.empty() || !destroyComponentQueue_.empty()) {
        auto comps = std::move(destroyComponentQueue_);
        destroyComponentQueue_.clear();
        for (auto& c : comps) {
            c->SetActive(false);
            c->OnDestroy();
            if (c->owner_) std::erase(c->owner_->components_, c);
        }
        auto objects = std::move(destroyQueue_);
        destroyQueue_.clear();
        for (auto& o : objects)
            DestroyObjectNow(*o);
    }
}

// ---- the frame ----------------------------------------------------------------------------------------

void Engine::Frame(double realDelta) {
    auto started = std::chrono::steady_clock::now();
    framesStarted_ = true;
    time.frameCount++;
    time.unscaledDeltaTime = realDelta;
    time.unscaledTime += realDelta;
    time.deltaTime = realDelta * time.timeScale;
    time.time += time.deltaTime;

    for (auto& s : subsystems_)
        s->BeginFrame();
    mainThread.Drain();
    ProcessLoads();
    RunPendingCreates();

    if (time.timeScale > 0) {
        accumulator_ += time.deltaTime;
        int steps = 0;
        // With a fixedDeltaTime of 0.02, a deltaTime of 0.05 and an empty accumulator, two steps
        // run and 0.01 carries over. The 1e-9 keeps rounding from pushing a due step into the next
        // frame.
        while (accumulator_ + 1e-9 >= time.fixedDeltaTime && steps < time.maxStepsPerFrame) {
            accumulator_ -= time.fixedDeltaTime;
            time.fixedTime += time.fixedDeltaTime;
            time.fixedStepCount++;
            // A copy, as FixedUpdate may activate or deactivate components and so reorder the
            // list. It holds plain pointers, so nothing in it may be freed before the loop ends;
            // QueueDestroy keeps its components alive until FlushDestroyed.
            auto snapshot = activeComponents_;
            for (Component* c : snapshot)
                if (c->IsActive()) c->FixedUpdate();
            for (auto& s : subsystems_)
                s->FixedStep(time.fixedDeltaTime);
            ++steps;
        }
        // A frame too long to catch up on drops the rest instead of spiralling.
        if (steps == time.maxStepsPerFrame && accumulator_ > time.fixedDeltaTime) accumulator_ = 0;
    }

    // Gives components activated during the physics steps their OnCreate before their first
    // Update.
    RunPendingCreates();
    auto snapshot = activeComponents_;
    for (Component* c : snapshot)
        if (c->IsActive()) c->Update();
    ResumeSequences();
    for (auto& s : subsystems_)
        s->EndFrame();
    // Comes after EndFrame, so objects queued for destruction this frame are still there when the
    // subsystems finish it.
    FlushDestroyed();
    ++activeSceneFrames_;

    stats.update.Add(
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count());
}

} // namespace mb
