#pragma once
#include "engine/core/Object.h"

#include <memory>
#include <string>

namespace mb {

class Engine;

// A piece of an object that the engine calls at fixed moments. Engine components (colliders,
// renderers, UI) and the game's behaviours share these moments:
//   OnEnable / OnDisable  - the component becomes active (enabled, object shown in the tree) or stops
//   OnCreate              - once, when first active, before its first frame; for a newly
//                           activated scene all creations run before the scene's first frame
//   FixedUpdate           - every physics step (never while the time scale is 0)
//   Update                - every frame
//   OnTriggerEnter        - another object entered a trigger volume of this object, or this object
//                           entered another's
//   OnDestroy             - the object or component is being destroyed (end of frame, or scene end)
class Component : public std::enable_shared_from_this<Component> {
public:
    Component() = default;
    virtual ~Component() = default;
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;

    Object& object() const { return *owner_; }
    Transform& transform() const { return owner_->transform; }
    Engine& engine() const;

    bool Enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    // Enabled and on an object shown in the tree.
    bool IsActive() const { return active_; }
    bool IsDestroyed() const { return destroyed_ || (owner_ && owner_->IsDestroyed()); }

    // The class name under which the registry knows this component ("" when unregistered).
    const std::string& TypeName() const { return typeName_; }

    virtual void OnEnable() {}
    virtual void OnDisable() {}
    virtual void OnCreate() {}
    virtual void FixedUpdate() {}
    virtual void Update() {}
    virtual void OnTriggerEnter(Object& /*other*/) {}
    virtual void OnDestroy() {}

    std::shared_ptr<Component> SharedFromThis() { return shared_from_this(); }

private:
    friend class Object;
    friend class Engine;
    friend class ClassRegistry;
    void SetActive(bool active);

    Object* owner_ = nullptr;
    std::string typeName_;
    bool enabled_ = true;
    bool active_ = false;
    bool created_ = false;
    bool destroyed_ = false;
    bool queuedForCreate_ = false;
    size_t activeIndex_ = static_cast<size_t>(-1);
};

} // namespace mb
