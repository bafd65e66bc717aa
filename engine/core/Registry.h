#pragma once
#include "engine/core/Component.h"

#include <nlohmann/json_fwd.hpp>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <type_traits>
#include <variant>
#include <vector>

namespace mb {

class LoadContext;

// The one argument a control binding may pass to its handler.
using HandlerArg = std::variant<std::monostate, std::string, int, float, bool>;
enum class ArgKind { None, Text, Integer, Float, Boolean };
const char* ArgKindName(ArgKind kind);

// How a field's value is read from a scene file. Specialise for each field type; Read reports
// problems through the context and returns false.
template <class T, class Enable = void> struct FieldCodec;

struct FieldInfo {
    std::string name;
    std::string typeName;
    std::string doc;
    std::function<bool(Component&, const nlohmann::json&, LoadContext&)> read;
    // The field's current value as the scene file would hold it; empty for kinds that have no
    // such form (the driver and tools report those as not printable).
    std::function<void(const Component&, nlohmann::json&)> write;
    // Where the field lives in a component; references read into it are written through this
    // when they are resolved.
    std::function<void*(Component&)> member;
};

struct HandlerInfo {
    std::string name;
    ArgKind arg = ArgKind::None;
    std::function<void(Component&, const HandlerArg&)> invoke;
};

// What a class finds in its scene by itself rather than through a field: an object at a fixed
// path (with a component of a type, when named), or exactly one component of a class in the
// scene. The scene checker proves each scene holding the class has them, so a renamed object
// fails the check instead of silently doing nothing.
struct LookupInfo {
    enum class Kind { Path, OneOf };
    Kind kind = Kind::Path;
    std::string what;      // the path, or the class for OneOf
    std::string component; // Path: the component type the object must carry; empty for any
    std::string doc;
};

struct ClassInfo {
    std::string name;
    std::string doc;
    std::vector<LookupInfo> lookups;
    std::function<std::shared_ptr<Component>()> make;
    std::function<bool(const Component&)> isInstance;
    std::vector<FieldInfo> fields;
    std::vector<HandlerInfo> handlers;

    const FieldInfo* FindField(std::string_view field) const;
    const HandlerInfo* FindHandler(std::string_view handler) const;
};

// What a class's static Describe(ClassBuilder<T>&) fills in: its editor-set fields (with their
// defaults taken from the member initialisers) and the handlers that controls may bind to.
template <class T> class ClassBuilder {
public:
    explicit ClassBuilder(ClassInfo& info) : info_(info) {}

    ClassBuilder& Doc(std::string doc) {
        info_.doc = std::move(doc);
        return *this;
    }

    template <class F> ClassBuilder& Field(const char* name, F T::*member, const char* doc = "") {
        FieldInfo f;
        f.name = name;
        f.typeName = FieldCodec<F>::Name();
        f.doc = doc;
        f.read = [member](Component& c, const nlohmann::json& j, LoadContext& ctx) {
            return FieldCodec<F>::Read(j, static_cast<T&>(c).*member, ctx);
        };
        if constexpr (requires(const F& v, nlohmann::json& j) { FieldCodec<F>::Write(v, j); }) {
            f.write = [member](const Component& c, nlohmann::json& j) {
                FieldCodec<F>::Write(static_cast<const T&>(c).*member, j);
            };
        }
        f.member = [member](Component& c) -> void* { return &(static_cast<T&>(c).*member); };
        info_.fields.push_back(std::move(f));
        return *this;
    }

    // The class finds the object at `path` in its scene (with a component of type `component`).
    ClassBuilder& LooksUp(const char* path, const char* component = "", const char* doc = "") {
        info_.lookups.push_back({LookupInfo::Kind::Path, path, component, doc});
        return *this;
    }
    // The class finds the one component of class `className` in its scene.
    ClassBuilder& NeedsOne(const char* className, const char* doc = "") {
        info_.lookups.push_back({LookupInfo::Kind::OneOf, className, "", doc});
        return *this;
    }

    ClassBuilder& Handler(const char* name, void (T::*fn)()) {
        return AddHandler(name, ArgKind::None, [fn](T& t, const HandlerArg&) { (t.*fn)(); });
    }
    ClassBuilder& Handler(const char* name, void (T::*fn)(std::string)) {
        return AddHandler(name, ArgKind::Text,
                          [fn](T& t, const HandlerArg& a) { (t.*fn)(std::get<std::string>(a)); });
    }
    ClassBuilder& Handler(const char* name, void (T::*fn)(const std::string&)) {
        return AddHandler(name, ArgKind::Text,
                          [fn](T& t, const HandlerArg& a) { (t.*fn)(std::get<std::string>(a)); });
    }
    ClassBuilder& Handler(const char* name, void (T::*fn)(int)) {
        return AddHandler(name, ArgKind::Integer,
                          [fn](T& t, const HandlerArg& a) { (t.*fn)(std::get<int>(a)); });
    }
    ClassBuilder& Handler(const char* name, void (T::*fn)(float)) {
        return AddHandler(name, ArgKind::Float,
                          [fn](T& t, const HandlerArg& a) { (t.*fn)(std::get<float>(a)); });
    }
    ClassBuilder& Handler(const char* name, void (T::*fn)(bool)) {
        return AddHandler(name, ArgKind::Boolean,
                          [fn](T& t, const HandlerArg& a) { (t.*fn)(std::get<bool>(a)); });
    }

private:
    template <class Fn> ClassBuilder& AddHandler(const char* name, ArgKind kind, Fn fn) {
        HandlerInfo h;
        h.name = name;
        h.arg = kind;
        h.invoke = [fn](Component& c, const HandlerArg& a) { fn(static_cast<T&>(c), a); };
        info_.handlers.push_back(std::move(h));
        return *this;
    }
    ClassInfo& info_;
};

template <class T>
concept Describable = requires(ClassBuilder<T>& b) {
    T::Describe(b);
};

// Every class that scene files can name. One explicit list registers them (engine classes, then
// the game's), with aliases kept for renamed types so older scene files still load. Each engine
// owns its registry, so two names for one class, or one name for two, is a mistake in the list:
// Register throws std::logic_error instead of silently keeping the first.
class ClassRegistry {
public:
    template <class T> ClassInfo& Register(std::string name) {
        auto info = std::make_unique<ClassInfo>();
        info->name = name;
        info->make = [name] {
            auto c = std::make_shared<T>();
            c->typeName_ = name;
            return std::static_pointer_cast<Component>(c);
        };
        info->isInstance = [](const Component& c) { return dynamic_cast<const T*>(&c) != nullptr; };
        if constexpr (Describable<T>) {
            ClassBuilder<T> b(*info);
            T::Describe(b);
        }
        return Add(std::move(info));
    }
    void Alias(std::string oldName, std::string newName);

    const ClassInfo* Find(std::string_view name) const;
    std::vector<const ClassInfo*> All() const;
    // Names the component with its registered class, for components made in code.
    void Tag(Component& c, std::string_view name) const;

private:
    ClassInfo& Add(std::unique_ptr<ClassInfo> info);
    std::map<std::string, std::unique_ptr<ClassInfo>, std::less<>> classes_;
    std::map<std::string, std::string, std::less<>> aliases_;
};

} // namespace mb
