#pragma once
#include "engine/core/Object.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace mb {

// One tree of objects: the active scene, or the set of objects kept across scene loads.
class Scene {
public:
    explicit Scene(std::string name) : name_(std::move(name)) {}
    ~Scene();

    const std::string& Name() const { return name_; }

    Object& CreateObject(std::string name, Object* parent = nullptr);
    void AddRoot(std::shared_ptr<Object> object);
    std::shared_ptr<Object> DetachRoot(Object& object);

    // "Canvas/Page1/Heading": the first name is a root object's, then children's.
    Object* FindPath(std::string_view path) const;
    Object* FindByName(std::string_view name) const;
    template <class Fn> void ForEachObject(Fn&& fn) const {
        for (size_t i = 0; i < roots_.size(); ++i)
            Walk(*roots_[i], fn);
    }

    // A live scene activates what is added to it; a scene still being built does not.
    bool Live() const { return live_; }

private:
    friend class Object;
    friend class Engine;
    friend class Component;
    template <class Fn> static void Walk(Object& o, Fn& fn) {
        fn(o);
        for (size_t i = 0; i < o.Children().size(); ++i)
            Walk(*o.Children()[i], fn);
    }
    std::string name_;
    std::vector<std::shared_ptr<Object>> roots_;
    bool live_ = false;
};

} // namespace mb
