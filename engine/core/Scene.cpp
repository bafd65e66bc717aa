/*
 * Owns the root objects, while each parent owns its children, and finds objects by path or name.
 * The pointers returned by the searches do not own anything.
 */
#include "engine/core/Scene.h"

#include <algorithm>

namespace mb {

Scene::~Scene() = default;

Object& Scene::CreateObject(std::string name, Object* parent) {
    auto o = std::make_shared<Object>(std::move(name));
    if (parent) {
        o->scene_ = this;
        o->parent_ = parent;
        parent->children_.push_back(o);
    } else {
        AddRoot(o);
    }
    // Runs after the links are set, because activation depends on the parent's state.
    if (live_) o->UpdateActivation(parent ? parent->activeInTree_ : true);
    return *o;
}

void Scene::AddRoot(std::shared_ptr<Object> object) {
    object->parent_ = nullptr;
    object->SetSceneRecursive(this);
    roots_.push_back(std::move(object));
}

// Returns the owning pointer so the caller can keep the object alive; nullptr if it is not a root
// here.
std::shared_ptr<Object> Scene::DetachRoot(Object& object) {
    auto it = std::find_if(roots_.begin(), roots_.end(), [&](auto& r) { return r.get() == &object; });
    if (it == roots_.end()) return nullptr;
    auto keep = *it;
    roots_.erase(it);
    return keep;
}

Object* Scene::FindPath(std::string_view path) const {
    size_t slash = path.find('/');
    std::string_view first = path.substr(0, slash);
    for (auto& r : roots_) {
        if (r->Name() != first || r->IsDestroyed()) continue;
        if (slash == std::string_view::npos) return r.get();
        // If the rest of the path fails, later roots of the same name are still tried.
        if (Object* o = r->FindChild(path.substr(slash + 1))) return o;
    }
    return nullptr;
}

Object* Scene::FindByName(std::string_view name) const {
    Object* found = nullptr;
    ForEachObject([&](Object& o) {
        // The walk cannot stop early, so `found` keeps the first match, parents before children.
        if (!found && !o.IsDestroyed() && o.Name() == name) found = &o;
    });
    return found;
}

} // namespace mb
