#pragma once
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Registry.h"

#include <nlohmann/json.hpp>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace mb {

class Scene;
class Engine;
class AssetStore;

// How deep a scene or template file may nest: JSON values inside one another within a file, and
// objects inside one another across the templates they build on (a template that includes itself
// ends here). Every reader of scene files keeps to this one limit, so no file can exhaust the
// stack of a reader on whichever thread it runs. Our deepest files nest 14 levels.
constexpr int kMaxSceneDepth = 64;

// Parses the text of a scene or template file: nullptr with a message in `error` when it is not
// JSON, or when it nests deeper than kMaxSceneDepth (found before anything is parsed).
std::shared_ptr<nlohmann::json> ParseSceneText(std::string_view text, std::string& error);

// A picture the first frame shows (textures/NAME.png); `inScene` when a sprite of the 3D scene
// draws it (a backdrop), not the UI.
struct FirstPicture {
    std::string name;
    bool inScene = false;
};

// The pictures a scene shows in its first frame, each once, for a window to decode while it opens:
// every "sprite" in the scene file, then those of the templates it builds on that are shown and
// that its overrides do not replace (a level's own backdrops stand in for its template's). None
// when there is no document; nothing below kMaxSceneDepth is looked at.
std::vector<FirstPicture> PicturesNamedIn(AssetStore& assets, const nlohmann::json* scene);

// A problem in a scene or template file, located by file, object path and field.
struct SceneError {
    std::string file;
    std::string objectPath;
    std::string field;
    std::string message;
    std::string ToString() const;
};

// Names a template file under assets/templates/ (without ".json"); Instantiate builds it.
struct TemplateRef {
    std::string name;
    bool empty() const { return name.empty(); }
};

// Where the builder is while it reads a file, so every message names the place it is about.
class LoadContext {
public:
    LoadContext(std::string file, std::vector<SceneError>& errors)
        : file_(std::move(file)), errors_(errors) {}

    void Error(std::string message);
    void SetObjectPath(std::string path) { objectPath_ = std::move(path); }
    void SetField(std::string field) { field_ = std::move(field); }

    // References are resolved once every object of the file exists; `assign` gets the object at
    // the path and the value to set, and returns false (with a message through Error) when the
    // object lacks what is needed. `target` is the value as it is being read.
    using Assign = std::function<bool(Object&, void* target, LoadContext&)>;
    void DeferRef(std::string path, void* target, Assign assign);
    bool ResolveRefs(const std::function<Object*(std::string_view)>& lookup);

    // The component field being read. A reference inside it is found again at resolution by
    // its component, field and the steps below (list index, member of a value), not by the
    // address it had while being read: a template's list overridden by the scene is read again
    // into new storage, and the override's values replace the template's altogether.
    void BeginField(Component& owner, const std::string& field, std::function<void*(Component&)> member);
    void EndField();
    // One step from a value to a part of it, e.g. a list's element i; nullptr when it is gone.
    using Step = std::function<void*(void*)>;
    class StepScope {
    public:
        StepScope(LoadContext& ctx, Step step) : ctx_(ctx) { ctx_.steps_.push_back(std::move(step)); }
        ~StepScope() { ctx_.steps_.pop_back(); }
        StepScope(const StepScope&) = delete;
        StepScope& operator=(const StepScope&) = delete;

    private:
        LoadContext& ctx_;
    };

    AssetStore* assets = nullptr;
    const ClassRegistry* registry = nullptr;

private:
    struct Pending {
        std::string path, objectPath, field;
        Assign assign;
        void* rawTarget = nullptr; // read outside a component field
        std::weak_ptr<Component> owner;
        std::function<void*(Component&)> member;
        std::vector<Step> steps;
        std::string ownerField;
        int generation = 0;
    };
    std::string file_;
    std::string objectPath_;
    std::string field_;
    std::vector<SceneError>& errors_;
    std::vector<Pending> pending_;
    std::shared_ptr<Component> owner_;
    std::string ownerField_;
    std::function<void*(Component&)> member_;
    std::vector<Step> steps_;
    // How often each component's field was read; a reference from an earlier read is dropped.
    std::map<std::pair<const Component*, std::string>, int> generations_;
};

// Builds objects from the JSON of a scene or template file. Unknown types, unknown fields,
// values of the wrong type and dangling references are reported; the caller decides whether to
// use a tree that had errors (the game does not, the checker lists them all).
class SceneBuilder {
public:
    SceneBuilder(const ClassRegistry& registry, AssetStore& assets) : registry_(registry), assets_(assets) {}

    // Scene file: {"objects": [...]}; objects go to the roots of `scene`.
    std::vector<SceneError> BuildScene(const nlohmann::json& doc, const std::string& file, Scene& scene);
    // Template file: {"objects": [...]}, built under `parent` (or at the root of `scene`); the
    // created top-level objects are returned through `created`.
    std::vector<SceneError> BuildTemplate(const std::string& templateName, Scene& scene, Object* parent,
                                          std::vector<Object*>* created = nullptr);

private:
    void BuildObjects(const nlohmann::json& list, Scene& scene, Object* parent, LoadContext& ctx,
                      std::vector<Object*>* created, int depth);
    Object* BuildObject(const nlohmann::json& node, Scene& scene, Object* parent, LoadContext& ctx,
                        int depth);
    void ApplyTransform(const nlohmann::json& t, Object& o, LoadContext& ctx);
    void ApplyComponentFields(const nlohmann::json& fields, Component& c, const ClassInfo& info,
                              LoadContext& ctx, bool skipType);
    void ApplyOverrides(const nlohmann::json& overrides, Scene& scene, Object* parent, LoadContext& ctx);
    void ExpandTemplate(const nlohmann::json& node, Scene& scene, Object* parent, LoadContext& ctx,
                        int depth);

    const ClassRegistry& registry_;
    AssetStore& assets_;
};

// ---- field codecs ---------------------------------------------------------------------------

std::string JsonKind(const nlohmann::json& j);

template <> struct FieldCodec<bool> {
    static const char* Name() { return "boolean"; }
    static bool Read(const nlohmann::json& j, bool& v, LoadContext& ctx);
    static void Write(const bool& v, nlohmann::json& j);
};
template <> struct FieldCodec<int> {
    static const char* Name() { return "integer"; }
    static bool Read(const nlohmann::json& j, int& v, LoadContext& ctx);
    static void Write(const int& v, nlohmann::json& j);
};
template <> struct FieldCodec<float> {
    static const char* Name() { return "number"; }
    static bool Read(const nlohmann::json& j, float& v, LoadContext& ctx);
    static void Write(const float& v, nlohmann::json& j);
};
template <> struct FieldCodec<std::string> {
    static const char* Name() { return "text"; }
    static bool Read(const nlohmann::json& j, std::string& v, LoadContext& ctx);
    static void Write(const std::string& v, nlohmann::json& j);
};
template <> struct FieldCodec<Vec2> {
    static const char* Name() { return "vector2"; }
    static bool Read(const nlohmann::json& j, Vec2& v, LoadContext& ctx);
    static void Write(const Vec2& v, nlohmann::json& j);
};
template <> struct FieldCodec<Vec3> {
    static const char* Name() { return "vector3"; }
    static bool Read(const nlohmann::json& j, Vec3& v, LoadContext& ctx);
    static void Write(const Vec3& v, nlohmann::json& j);
};
template <> struct FieldCodec<Quat> {
    static const char* Name() { return "rotation (euler degrees)"; }
    static bool Read(const nlohmann::json& j, Quat& v, LoadContext& ctx);
};
template <> struct FieldCodec<Color> {
    static const char* Name() { return "colour"; }
    static bool Read(const nlohmann::json& j, Color& v, LoadContext& ctx);
    static void Write(const Color& v, nlohmann::json& j);
};
template <> struct FieldCodec<TemplateRef> {
    static const char* Name() { return "template"; }
    static bool Read(const nlohmann::json& j, TemplateRef& v, LoadContext& ctx);
    static void Write(const TemplateRef& v, nlohmann::json& j);
};

// An object path, or an object path naming a component of type T on that object.
template <class T> struct FieldCodec<Ref<T>> {
    static const char* Name() { return std::is_same_v<T, Object> ? "object path" : "component path"; }
    static bool Read(const nlohmann::json& j, Ref<T>& v, LoadContext& ctx) {
        if (j.is_null()) {
            v.reset();
            return true;
        }
        if (!j.is_string()) {
            ctx.Error("expected an object path (text), got " + JsonKind(j));
            return false;
        }
        std::string path = j.get<std::string>();
        if (path.empty()) {
            v.reset();
            return true;
        }
        v.reset();
        ctx.DeferRef(path, &v, [path](Object& o, void* where, LoadContext& c) {
            auto& target = *static_cast<Ref<T>*>(where);
            if constexpr (std::is_same_v<T, Object>) {
                target = Ref<Object>(&o);
                return true;
            } else {
                T* comp = o.GetComponent<T>();
                if (!comp) {
                    c.Error("object '" + path + "' has no component of the referenced type");
                    return false;
                }
                target = Ref<T>(comp);
                return true;
            }
        });
        return true;
    }
    // The path of the object referred to (the component's object), or null.
    static void Write(const Ref<T>& v, nlohmann::json& j) {
        if (T* t = v.get()) {
            if constexpr (std::is_same_v<T, Object>)
                j = t->Path();
            else
                j = t->object().Path();
        } else {
            j = nullptr;
        }
    }
};

// Kinds whose values can be written back as JSON (for the driver and tools).
template <class T>
concept WritableField = requires(const T& v, nlohmann::json& j) {
    FieldCodec<T>::Write(v, j);
};

template <class T> struct FieldCodec<std::vector<T>> {
    static std::string& NameStore() {
        static std::string n = std::string("list of ") + FieldCodec<T>::Name();
        return n;
    }
    static const char* Name() { return NameStore().c_str(); }
    static bool Read(const nlohmann::json& j, std::vector<T>& v, LoadContext& ctx) {
        if (!j.is_array()) {
            ctx.Error(std::string("expected a list, got ") + JsonKind(j));
            return false;
        }
        v.clear();
        v.resize(j.size());
        bool ok = true;
        for (size_t i = 0; i < j.size(); ++i) {
            LoadContext::StepScope element(ctx, [i](void* list) -> void* {
                auto& items = *static_cast<std::vector<T>*>(list);
                return i < items.size() ? &items[i] : nullptr;
            });
            ok = FieldCodec<T>::Read(j[i], v[i], ctx) && ok;
        }
        return ok;
    }
    static void Write(const std::vector<T>& v, nlohmann::json& j) requires WritableField<T> {
        j = nlohmann::json::array();
        for (const T& e : v) {
            nlohmann::json item;
            FieldCodec<T>::Write(e, item);
            j.push_back(std::move(item));
        }
    }
};

// Enumerations name their values in scene files: specialise EnumNames<E> with a static
// `values` array of {name, value} pairs.
template <class E> struct EnumNames;
template <class E> struct FieldCodec<E, std::enable_if_t<std::is_enum_v<E>>> {
    static const char* Name() { return "choice"; }
    static bool Read(const nlohmann::json& j, E& v, LoadContext& ctx) {
        if (j.is_string()) {
            for (auto& [name, value] : EnumNames<E>::values)
                if (j.get<std::string>() == name) {
                    v = value;
                    return true;
                }
        }
        std::string choices;
        for (auto& [name, value] : EnumNames<E>::values)
            choices += std::string(choices.empty() ? "" : ", ") + name;
        ctx.Error("expected one of " + choices + ", got " + j.dump());
        return false;
    }
    static void Write(const E& v, nlohmann::json& j) {
        j = nullptr;
        for (auto& [name, value] : EnumNames<E>::values)
            if (v == value) {
                j = name;
                return;
            }
    }
};

} // namespace mb
