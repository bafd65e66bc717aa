/*
 * Computes world transforms and keeps activation in step with the scene tree. World values are
 * worked out from the parents on each call, with nothing cached, so a moved parent shows at once
 * in its children. Activation runs downwards: a change to the shown flag, the parent or the
 * enabled flag ends in Component::SetActive, which tells the engine only when the state really
 * changes. This happens only in a live scene; before that the flags are just stored.
 */
#include "engine/core/Object.h"

#include "engine/core/Component.h"
#include "engine/core/Engine.h"
#include "engine/core/Scene.h"

#include <algorithm>

namespace mb {

Vec3 Transform::Position() const {
    Object* p = owner_.Parent();
    return p ? p->transform.TransformPoint(localPosition) : localPosition;
}

// Undoes TransformPoint in reverse order: subtract the parent's position, turn back its rotation,
// divide by its scale. With an unrotated parent at x = 10 and scale 2, world x = 16 gives local x
// = 3. An axis the parent scales to 0 cannot be undone and gets 0.
void Transform::SetPosition(Vec3 world) {
    Object* p = owner_.Parent();
    if (!p) {
        localPosition = world;
        return;
    }
    Vec3 s = p->transform.LossyScale();
    Vec3 local = p->transform.Rotation().Conjugate().Rotate(world - p->transform.Position());
    localPosition = {s.x != 0 ? local.x / s.x : 0, s.y != 0 ? local.y / s.y : 0,
                     s.z != 0 ? local.z / s.z : 0};
}

Quat Transform::Rotation() const {
    Object* p = owner_.Parent();
    return p ? p->transform.Rotation() * localRotation : localRotation;
}

void Transform::SetRotation(Quat world) {
    Object* p = owner_.Parent();
    // The conjugate stands in for the inverse, so the parent's rotation must be of unit length.
    localRotation = p ? p->transform.Rotation().Conjugate() * world : world;
}

// Multiplies scales axis by axis and ignores rotation, so below a rotated object with uneven scale
// the result is only approximate.
Vec3 Transform::LossyScale() const {
    Object* p = owner_.Parent();
    return p ? p->transform.LossyScale().Scaled(localScale) : localScale;
}

Vec3 Transform::TransformPoint(Vec3 local) const {
    return Position() + Rotation().Rotate(local.Scaled(LossyScale()));
}

Object::Object(std::string name) : name_(std::move(name)) {}
Object::~Object() = default;

bool Object::ShownInTree() const {
    for (const Object* o = this; o; o = o->parent_)
        if (!o->shown_) return false;
    return true;
}

void Object::SetShown(bool shown) {
    if (shown_ == shown) return;
    shown_ = shown;
    if (scene_ && scene_->live_ && !destroyed_) UpdateActivation(parent_ ? parent_->activeInTree_ : true);
}

// Visits the whole subtree, since a child's state depends on its parent's. Components of an object
// that was and stays inactive are skipped.
void Object::UpdateActivation(bool parentShownInTree) {
    bool now = parentShownInTree && shown_ && !destroyed_;
    bool changed = now != activeInTree_;
    activeInTree_ = now;
    if (changed || now) {
        for (size_t i = 0; i < components_.size(); ++i) {
            // The index and the shared_ptr copy keep this loop valid if activation adds components
            // and the vector reallocates.
            auto c = components_[i];
            c->SetActive(now && c->Enabled() && !c->destroyed_);
        }
    }
    for (size_t i = 0; i < children_.size(); ++i) {
        auto child = children_[i];
        child->UpdateActivation(now);
    }
}

void Object::SetSceneRecursive(Scene* scene) {
    scene_ = scene;
    for (auto& c : children_)
        c->SetSceneRecursive(scene);
}

void Object::SetParent(Object* parent) {
    if (parent == parent_ || parent == this) return;
    // Children and roots hold the owning pointers, so detaching could free this object before it
    // is attached again.
    std::shared_ptr<Object> self = shared_from_this();
    if (parent_) {
        auto& siblings = parent_->children_;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), self), siblings.end());
    } else if (scene_) {
        scene_->DetachRoot(*this);
    }
    parent_ = parent;
    if (parent) {
        parent->children_.push_back(self);
        SetSceneRecursive(parent->scene_);
    } else if (scene_) {
        scene_->AddRoot(self);
    }
    if (scene_ && scene_->live_) UpdateActivation(parent_ ? parent_->activeInTree_ : true);
}

// An empty path gives this object itself. Each step takes the first child of that name not
// destroyed and never goes back to try a later namesake.
Object* Object::FindChild(std::string_view path) const {
    const Object* cur = this;
    while (!path.empty() && cur) {
        size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
        const Object* next = nullptr;
        for (auto& c : cur->children_)
            if (c->name_ == part && !c->destroyed_) {
                next = c.get();
                break;
            }
        cur = next;
    }
    return const_cast<Object*>(cur);
}

std::string Object::Path() const {
    return parent_ ? parent_->Path() + "/" + name_ : name_;
}

void Object::Attach(std::shared_ptr<Component> component) {
    // The owner must be set before SetActive, which hands the component to the engine.
    component->owner_ = this;
    components_.push_back(component);
    if (scene_ && scene_->live_ && activeInTree_ && component->Enabled()) component->SetActive(true);
}

Engine* Object::GetEngine() const {
    return Engine::CurrentOrNull();
}

void Object::Destroy() {
    if (destroyed_) return;
    auto self = shared_from_this();
    // Marks the whole subtree now, so every Ref into it reads empty at once and a later Destroy on
    // a child returns early instead of queueing it again.
    ForEach([](Object& o) { o.destroyed_ = true; });
    if (auto* e = Engine::CurrentOrNull()) e->QueueDestroy(*this);
}

Engine& Component::engine() const {
    return Engine::Current();
}

void Component::SetEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    if (owner_ && owner_->scene_ && owner_->scene_->live_)
        SetActive(enabled && owner_->activeInTree_ && !destroyed_);
}

void Component::SetActive(bool active) {
    if (active_ == active) return;
    // Set before the engine is told, so a nested call with the same value returns at once. Without
    // an engine the flag still changes.
    active_ = active;
    Engine* e = Engine::CurrentOrNull();
    if (!e) return;
    if (active)
        e->ComponentActivated(*this);
    else
        e->ComponentDeactivated(*this);
}

} // namespace mb
