#pragma once
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace mb {

class Component;
class Object;
class Scene;
class Engine;

// Position, rotation and scale relative to the parent object.
class Transform {
public:
    explicit Transform(Object& owner) : owner_(owner) {}

    Vec3 localPosition{};
    Quat localRotation{};
    Vec3 localScale{1, 1, 1};

    Vec3 Position() const;
    void SetPosition(Vec3 world);
    Quat Rotation() const;
    void SetRotation(Quat world);
    Vec3 LossyScale() const;
    Vec3 TransformPoint(Vec3 local) const;
    Vec3 Right() const { return Rotation().Rotate({1, 0, 0}); }

private:
    Object& owner_;
};

// A named node of the scene tree: shown or hidden, with a transform, components and children.
class Object : public std::enable_shared_from_this<Object> {
public:
    explicit Object(std::string name);
    ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    const std::string& Name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }

    // Shown as set on this object; ShownInTree also needs every parent shown.
    bool Shown() const { return shown_; }
    bool ShownInTree() const;
    void SetShown(bool shown);

    Transform transform{*this};

    Object* Parent() const { return parent_; }
    const std::vector<std::shared_ptr<Object>>& Children() const { return children_; }
    // Moves this object under another parent (nullptr: to the root of its scene), keeping its
    // local transform.
    void SetParent(Object* parent);
    Object* FindChild(std::string_view relativePath) const;
    std::string Path() const;

    template <class T, class... Args> T& AddComponent(Args&&... args) {
        auto c = std::make_shared<T>(std::forward<Args>(args)...);
        T& ref = *c;
        Attach(std::move(c));
        return ref;
    }
    void Attach(std::shared_ptr<Component> component);
    template <class T> T* GetComponent() const {
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get())) return t;
        return nullptr;
    }
    template <class T> T* GetComponentInChildren() const;
    const std::vector<std::shared_ptr<Component>>& Components() const { return components_; }

    Scene* GetScene() const { return scene_; }
    Engine* GetEngine() const;

    // Destruction happens at the end of the frame; until then the object still exists but reads
    // as destroyed through every Ref.
    void Destroy();
    bool IsDestroyed() const { return destroyed_; }

    std::shared_ptr<Object> SharedFromThis() { return shared_from_this(); }

private:
    friend class Scene;
    friend class Engine;
    friend class Component;
    void SetSceneRecursive(Scene* scene);
    void UpdateActivation(bool parentShownInTree);
    void ForEach(const auto& fn) {
        fn(*this);
        for (auto& c : children_)
            c->ForEach(fn);
    }

    std::string name_;
    bool shown_ = true;
    bool activeInTree_ = false;
    bool destroyed_ = false;
    Object* parent_ = nullptr;
    Scene* scene_ = nullptr;
    std::vector<std::shared_ptr<Object>> children_;
    std::vector<std::shared_ptr<Component>> components_;
};

template <class T> T* Object::GetComponentInChildren() const {
    if (auto* t = GetComponent<T>()) return t;
    for (auto& c : children_)
        if (auto* t = c->GetComponentInChildren<T>()) return t;
    return nullptr;
}

} // namespace mb
