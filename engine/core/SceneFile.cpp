/*
 * Turns scene and template JSON into a tree of objects, writes field values back in JSON form, and
 * lists the pictures a scene names. The builder walks the object lists, expands templates in place
 * and reads component fields through the class registry. References to other objects wait in
 * LoadContext as paths until the whole tree is built, since they may point at something further
 * on. Problems are collected, not thrown, and loading goes on past them where it can. Each error
 * is labelled with the context's current object path and field, so those must be set before a
 * value is read.
 */
#include "engine/core/SceneFile.h"

#include "engine/core/AssetStore.h"
#include "engine/core/Scene.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <set>

namespace mb {

using nlohmann::json;

namespace {
// A root object's path is its bare name and each level below adds a slash: "Heading" under
// "Canvas/Page1" gives "Canvas/Page1/Heading".
std::string JoinPath(const Object* parent, const std::string& name) {
    return parent ? parent->Path() + "/" + name : name;
}

// The entry's "name" for messages; a name that is not text is reported where it is read.
std::string NameOr(const json& node, const std::string& fallback) {
    auto it = node.find("name");
    return it != node.end() && it->is_string() ? it->get<std::string>() : fallback;
}
// Where the text opens a value deeper than kMaxSceneDepth, counting brackets outside strings;
// npos when it never does. Brackets that do not match are left for the parser to report.
size_t TooDeepAt(std::string_view text) {
    // The outermost bracket counts as level 1, so the first one to reach kMaxSceneDepth + 1 is
    // reported. The scan is a flat loop and uses no more stack for deep text than for shallow.
    int depth = 0;
    bool inString = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            // The character after a backslash is skipped as well: in "a\"[" the inner quote must
            // not end the string, or the bracket after it would be counted.
            if (c == '\\')
                ++i;
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > kMaxSceneDepth) return i;
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return std::string_view::npos;
}
} // namespace

// Returns null with the reason in error, or the document with error left as it was, so callers
// should test the pointer. The depth check comes first, so text nested too deeply is never parsed.
std::shared_ptr<json> ParseSceneText(std::string_view text, std::string& error) {
    if (size_t at = TooDeepAt(text); at != std::string_view::npos) {
        const auto line = 1 + std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(at), '\n');
        error = "nested more than " + std::to_string(kMaxSceneDepth) + " levels deep (line " +
                std::to_string(line) + ")";
        return nullptr;
    }
    try {
        return std::make_shared<json>(json::parse(text));
    } catch (const std::exception& e) {
        error = std::string("not valid JSON: ") + e.what();
        return nullptr;
    }
}

// Empty parts are left out with their colon, so a whole-file problem reads "file: message" and a
// field's reads "file: Canvas/Title: transform.scale: message".
std::string SceneError::ToString() const {
    std::string s = file;
    if (!objectPath.empty()) s += ": " + objectPath;
    if (!field.empty()) s += ": " + field;
    return s + ": " + message;
}

// Only records the problem; the caller decides whether to skip the value, the entry or the whole
// document.
void LoadContext::Error(std::string message) {
    errors_.push_back({file_, objectPath_, field_, std::move(message)});
}

// Opens the reading of one component field; DeferRef uses what is kept here until EndField. The
// component must already be held by a shared_ptr, as SharedFromThis needs one.
void LoadContext::BeginField(Component& owner, const std::string& field,
                             std::function<void*(Component&)> member) {
    owner_ = owner.SharedFromThis();
    ownerField_ = field;
    member_ = std::move(member);
    steps_.clear();
    // Numbers the reads of this field on this component. If a template's value is read as 1 and an
    // instance's override as 2, the reference deferred by read 1 no longer matches in ResolveRefs
    // and is dropped.
    ++generations_[{&owner, field}];
}

void LoadContext::EndField() {
    owner_.reset();
    ownerField_.clear();
    member_ = nullptr;
    steps_.clear();
}

// Keeps a reference for ResolveRefs together with the path and field current now, so a later error
// still names the right place. Inside BeginField and EndField it stores how to reach the target
// from its component; otherwise it stores the raw address, which must stay valid until the
// references are resolved.
void LoadContext::DeferRef(std::string path, void* target, Assign assign) {
    Pending p;
    p.path = std::move(path);
    p.objectPath = objectPath_;
    p.field = field_;
    p.assign = std::move(assign);
    if (owner_ && member_) {
        p.owner = owner_;
        p.member = member_;
        p.steps = steps_;
        p.ownerField = ownerField_;
        p.generation = generations_[{owner_.get(), ownerField_}];
    } else {
        p.rawTarget = target;
    }
    pending_.push_back(std::move(p));
}

// Fills in the deferred references once the objects exist. A path without an object is an error,
// but the rest are still tried; the result is false if any lookup or assignment failed. References
// whose component is gone are skipped without an error.
bool LoadContext::ResolveRefs(const std::function<Object*(std::string_view)>& lookup) {
    bool ok = true;
    // Taken out first, so an assign that defers another reference adds to a fresh list instead of
    // growing the one being walked. Such a reference is still pending when this call returns.
    auto pending = std::move(pending_);
    pending_.clear();
    for (auto& p : pending) {
        objectPath_ = p.objectPath;
        field_ = p.field;
        void* target = p.rawTarget;
        if (!target) {
            auto owner = p.owner.lock();
            // A field read again later (an override) replaces what this read gave it.
            if (!owner || generations_[{owner.get(), p.ownerField}] != p.generation) continue;
            // The address is worked out afresh here: the member first, then each recorded step
            // inwards from it. A step may return null when its place no longer exists, and the
            // reference is then dropped.
            target = p.member(*owner);
            for (auto& step : p.steps)
                if (target) target = step(target);
            if (!target) continue;
        }
        Object* o = lookup(p.path);
        if (!o) {
            Error("dangling reference: no object at '" + p.path + "'");
            ok = false;
            continue;
        }
        // The assignment stands before "&& ok" so that it still runs after an earlier failure.
        ok = p.assign(*o, target, *this) && ok;
    }
    objectPath_.clear();
    field_.clear();
    return ok;
}

std::string JsonKind(const json& j) {
    switch (j.type()) {
    case json::value_t::null:
        return "null";
    case json::value_t::boolean:
        return "a boolean";
    case json::value_t::string:
        return "text";
    case json::value_t::array:
        return "a list";
    case json::value_t::object:
        return "an object";
    default:
        return j.is_number_integer() ? "an integer" : "a number";
    }
}

bool FieldCodec<bool>::Read(const json& j, bool& v, LoadContext& ctx) {
    if (!j.is_boolean()) {
        ctx.Error("expected a boolean, got " + JsonKind(j));
        return false;
    }
    v = j.get<bool>();
    return true;
}

bool FieldCodec<int>::Read(const json& j, int& v, LoadContext& ctx) {
    // A number written with a fraction is refused even when it is whole: 3.0 is held as a float,
    // not an integer.
    if (!j.is_number_integer()) {
        ctx.Error("expected an integer, got " + JsonKind(j));
        return false;
    }
    // 18446744073709551615 would come out here as -1 and pass the signed range test, which is why
    // the unsigned value is compared as well.
    auto n = j.get<long long>();
    // Beyond the signed 64-bit range the number is held unsigned, and read as signed it would wrap.
    if ((j.is_number_unsigned() && j.get<unsigned long long>() > INT32_MAX) || n < INT32_MIN ||
        n > INT32_MAX) {
        ctx.Error("integer " + j.dump() + " is out of range");
        return false;
    }
    v = static_cast<int>(n);
    return true;
}

bool FieldCodec<float>::Read(const json& j, float& v, LoadContext& ctx) {
    // Integers are accepted too, so a file may hold 2 where 2.0 is meant.
    if (!j.is_number()) {
        ctx.Error("expected a number, got " + JsonKind(j));
        return false;
    }
    v = j.get<float>();
    return true;
}

bool FieldCodec<std::string>::Read(const json& j, std::string& v, LoadContext& ctx) {
    if (!j.is_string()) {
        ctx.Error("expected text, got " + JsonKind(j));
        return false;
    }
    v = j.get<std::string>();
    return true;
}

namespace {
// Reads a list of minCount to maxCount numbers into out, which needs room for maxCount. Entries
// past the list's end keep what the caller put there. A failure may leave out partly written, so
// the codecs read into a local array and copy it to the field only on success.
bool ReadNumbers(const json& j, float* out, size_t minCount, size_t maxCount, LoadContext& ctx,
                 const char* what) {
    if (!j.is_array() || j.size() < minCount || j.size() > maxCount) {
        ctx.Error(std::string("expected ") + what + ", got " + j.dump());
        return false;
    }
    for (size_t i = 0; i < j.size(); ++i) {
        if (!j[i].is_number()) {
            ctx.Error(std::string("expected ") + what + ", got " + j.dump());
            return false;
        }
        out[i] = j[i].get<float>();
    }
    return true;
}
} // namespace

bool FieldCodec<Vec2>::Read(const json& j, Vec2& v, LoadContext& ctx) {
    float n[2];
    if (!ReadNumbers(j, n, 2, 2, ctx, "[x, y]")) return false;
    v = {n[0], n[1]};
    return true;
}

bool FieldCodec<Vec3>::Read(const json& j, Vec3& v, LoadContext& ctx) {
    float n[3];
    if (!ReadNumbers(j, n, 3, 3, ctx, "[x, y, z]")) return false;
    v = {n[0], n[1], n[2]};
    return true;
}

bool FieldCodec<Quat>::Read(const json& j, Quat& v, LoadContext& ctx) {
    float n[3];
    if (!ReadNumbers(j, n, 3, 3, ctx, "[x, y, z] euler degrees")) return false;
    // Scene files hold angles, not quaternions: the three numbers are degrees about x, y and z,
    // and Euler sets the order in which they are applied.
    v = Quat::Euler({n[0], n[1], n[2]});
    return true;
}

bool FieldCodec<Color>::Read(const json& j, Color& v, LoadContext& ctx) {
    if (j.is_string()) {
        // "#rrggbb" or "#rrggbbaa"
        std::string s = j.get<std::string>();
        // Length and digits are checked before converting, because std::stoi would throw on text
        // that is not hexadecimal.
        if ((s.size() == 7 || s.size() == 9) && s[0] == '#' &&
            s.find_first_not_of("0123456789abcdefABCDEF", 1) == std::string::npos) {
            // Two hex digits become 0 to 1: "#ff8000" gives 1, 128/255 (about 0.502) and 0, with
            // alpha 1 because the last pair is absent.
            auto byte = [&](size_t at) { return std::stoi(s.substr(at, 2), nullptr, 16) / 255.0f; };
            v = {byte(1), byte(3), byte(5), s.size() == 9 ? byte(7) : 1.0f};
            return true;
        }
        ctx.Error("expected a colour \"#rrggbb\" or [r, g, b, a], got " + j.dump());
        return false;
    }
    // The ones stand in for a missing alpha: a list of three numbers leaves n[3] at 1, which is
    // opaque.
    float n[4] = {1, 1, 1, 1};
    if (!ReadNumbers(j, n, 3, 4, ctx, "a colour [r, g, b] or [r, g, b, a]")) return false;
    v = {n[0], n[1], n[2], n[3]};
    return true;
}

bool FieldCodec<TemplateRef>::Read(const json& j, TemplateRef& v, LoadContext& ctx) {
    if (!j.is_string()) {
        ctx.Error("expected a template name, got " + JsonKind(j));
        return false;
    }
    v.name = j.get<std::string>();
    // The name is checked only when the context has an asset store, so a context without one
    // accepts any text. An empty name means no template and passes.
    if (ctx.assets && !v.name.empty() && !ctx.assets->TemplateExists(v.name)) {
        ctx.Error("no template '" + v.name + "'");
        return false;
    }
    return true;
}

// ---- values written back, as a scene file would hold them -----------------------------------

void FieldCodec<bool>::Write(const bool& v, json& j) {
    j = v;
}

void FieldCodec<int>::Write(const int& v, json& j) {
    j = v;
}

namespace {
// The shortest decimal that reads back as the same float, so 0.2 prints as 0.2 and not as the
// double nearest to the float nearest to 0.2.
double ShortestDouble(float v) {
    if (!std::isfinite(v)) return v;
    char buf[32];
    // Without a precision, to_chars writes the fewest digits that still give back this float;
    // widening 0.2f directly would print as 0.20000000298.
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
    if (ec != std::errc()) return v;
    return std::strtod(std::string(buf, end).c_str(), nullptr);
}
} // namespace

void FieldCodec<float>::Write(const float& v, json& j) {
    // JSON has no infinities or NaN; null says the value is not a number.
    if (std::isfinite(v))
        j = ShortestDouble(v);
    else
        j = nullptr;
}

void FieldCodec<std::string>::Write(const std::string& v, json& j) {
    j = v;
}

void FieldCodec<Vec2>::Write(const Vec2& v, json& j) {
    // emplace_back appends a null and returns a reference to it, which the float codec then fills.
    // An infinite or NaN component therefore stays null in its place and the list keeps its
    // length.
    j = json::array();
    for (float f : {v.x, v.y})
        FieldCodec<float>::Write(f, j.emplace_back());
}

void FieldCodec<Vec3>::Write(const Vec3& v, json& j) {
    j = json::array();
    for (float f : {v.x, v.y, v.z})
        FieldCodec<float>::Write(f, j.emplace_back());
}

// Writes all four numbers, alpha included, even when the colour was read from "#rrggbb" or a list
// of three.
void FieldCodec<Color>::Write(const Color& v, json& j) {
    j = json::array();
    for (float f : {v.r, v.g, v.b, v.a})
        FieldCodec<float>::Write(f, j.emplace_back());
}

void FieldCodec<TemplateRef>::Write(const TemplateRef& v, json& j) {
    if (v.empty())
        j = nullptr;
    else
        j = v.name;
}

// ---- builder -------------------------------------------------------------------------------

std::vector<SceneError> SceneBuilder::BuildScene(const json& doc, const std::string& file, Scene& scene) {
    std::vector<SceneError> errors;
    LoadContext ctx(file, errors);
    ctx.assets = &assets_;
    ctx.registry = &registry_;
    if (!doc.is_object() || !doc.contains("objects") || !doc["objects"].is_array()) {
        ctx.Error("a scene file is an object with an \"objects\" list");
        return errors;
    }
    // An unknown key is reported so that a misspelling shows up, but the objects are still built.
    for (auto& [key, value] : doc.items())
        if (key != "objects" && key != "name" && key != "comment")
            ctx.Error("unknown scene key '" + key + "'");
    BuildObjects(doc["objects"], scene, nullptr, ctx, nullptr, 0);
    // Comes after all objects are built, so a field may name an object that stands later in the
    // file. Paths start at the scene's root.
    ctx.ResolveRefs([&](std::string_view p) { return scene.FindPath(p); });
    return errors;
}

// Adds a template's objects to the scene, under parent or as roots when parent is null. Its
// references are looked up from the scene's root, not from the template's own top object, so they
// can reach objects that were there before.
std::vector<SceneError> SceneBuilder::BuildTemplate(const std::string& templateName, Scene& scene,
                                                    Object* parent, std::vector<Object*>* created) {
    std::vector<SceneError> errors;
    LoadContext ctx("templates/" + templateName + ".json", errors);
    ctx.assets = &assets_;
    ctx.registry = &registry_;
    std::string err;
    auto doc = assets_.Template(templateName, &err);
    if (!doc) {
        ctx.Error(err);
        return errors;
    }
    if (!doc->is_object() || !doc->contains("objects") || !(*doc)["objects"].is_array()) {
        ctx.Error("a template file is an object with an \"objects\" list");
        return errors;
    }
    BuildObjects((*doc)["objects"], scene, parent, ctx, created, 0);
    ctx.ResolveRefs([&](std::string_view p) { return scene.FindPath(p); });
    return errors;
}

// Builds the entries in file order: one with a "template" key becomes an instance, any other a
// plain object. A bad entry is reported and left out while its siblings are still built.
void SceneBuilder::BuildObjects(const json& list, Scene& scene, Object* parent, LoadContext& ctx,
                                std::vector<Object*>* created, int depth) {
    for (auto& node : list) {
        if (node.is_object() && node.contains("template")) {
            ExpandTemplate(node, scene, parent, ctx, depth);
            continue;
        }
        Object* o = BuildObject(node, scene, parent, ctx, depth);
        if (o && created) created->push_back(o);
    }
}

void SceneBuilder::ExpandTemplate(const json& node, Scene& scene, Object* parent, LoadContext& ctx,
                                  int depth) {
    ctx.SetObjectPath(JoinPath(parent, NameOr(node, "(template)")));
    ctx.SetField("template");
    // The depth limit on the text cannot catch a template that includes itself, since each file
    // may be shallow. Every expansion builds its objects at depth + 1, so such a loop ends here
    // with an error.
    if (depth >= kMaxSceneDepth) {
        ctx.Error("templates nested too deeply (a template that includes itself?)");
        return;
    }
    if (!node["template"].is_string()) {
        ctx.Error("expected a template name, got " + JsonKind(node["template"]));
        return;
    }
    std::string name = node["template"].get<std::string>();
    std::string err;
    auto doc = assets_.Template(name, &err);
    if (!doc) {
        ctx.Error(err);
        return;
    }
    if (!doc->is_object() || !doc->contains("objects") || !(*doc)["objects"].is_array()) {
        ctx.Error("template '" + name + "' is not an object with an \"objects\" list");
        return;
    }
    std::vector<Object*> made;
    // The template's objects must exist before the instance's keys are read, because those keys
    // change or extend what was just built.
    BuildObjects((*doc)["objects"], scene, parent, ctx, &made, depth + 1);
    // json keeps its keys sorted, so whatever the file's order, "children" comes first, then
    // "name", "overrides", "shown" and "transform". By the time overrides are applied, the
    // instance already has its new name and its extra children, and override paths must use that
    // name.
    for (auto& [key, value] : node.items()) {
        // Set again for each key, because building children and applying overrides move the
        // context to other objects.
        ctx.SetObjectPath(JoinPath(parent, NameOr(node, name)));
        ctx.SetField(key);
        if (key == "template" || key == "comment") continue;
        if (key == "name" || key == "transform" || key == "shown") {
            // These keys change a single object; with none or several there is no telling which is
            // meant.
            if (made.size() != 1) {
                ctx.Error("'" + key +
                          "' on a template instance needs a template with exactly one top-level object");
                continue;
            }
            if (key == "name") {
                if (value.is_string())
                    made[0]->SetName(value.get<std::string>());
                else
                    ctx.Error("expected text, got " + JsonKind(value));
            } else if (key == "shown") {
                bool b = true;
                if (FieldCodec<bool>::Read(value, b, ctx)) made[0]->SetShown(b);
            } else {
                ApplyTransform(value, *made[0], ctx);
            }
        } else if (key == "overrides") {
            ApplyOverrides(value, scene, parent, ctx);
        } else if (key == "children") {
            if (made.size() != 1) {
                ctx.Error(
                    "'children' on a template instance needs a template with exactly one top-level object");
            } else if (value.is_array()) {
                BuildObjects(value, scene, made[0], ctx, nullptr, depth + 1);
            } else {
                ctx.Error("expected a list of objects");
            }
        } else {
            ctx.Error("unknown key '" + key + "' on a template instance");
        }
    }
}

// Applies an instance's changes to objects that are already built. Paths start below the
// instance's parent, or at the scene's root without one, so the first name is that of the
// template's top object: "Card/Icon", not "Icon".
void SceneBuilder::ApplyOverrides(const json& overrides, Scene& scene, Object* parent, LoadContext& ctx) {
    if (!overrides.is_object()) {
        ctx.Error("overrides are an object from object path to changes");
        return;
    }
    for (auto& [path, changes] : overrides.items()) {
        // Each path is looked up when its turn comes, in sorted order. If the changes for "Card"
        // rename it, "Card/Icon" is no longer found and the path must use the new name.
        Object* target = parent ? parent->FindChild(path) : scene.FindPath(path);
        ctx.SetObjectPath(JoinPath(parent, path));
        ctx.SetField("overrides");
        if (!target) {
            ctx.Error("override for an object the template does not have");
            continue;
        }
        if (!changes.is_object()) {
            ctx.Error("expected an object of changes");
            continue;
        }
        for (auto& [key, value] : changes.items()) {
            ctx.SetField(key);
            if (key == "shown") {
                bool b = true;
                if (FieldCodec<bool>::Read(value, b, ctx)) target->SetShown(b);
            } else if (key == "name") {
                if (value.is_string())
                    target->SetName(value.get<std::string>());
                else
                    ctx.Error("expected text");
            } else if (key == "transform") {
                ApplyTransform(value, *target, ctx);
            } else {
                const ClassInfo* info = registry_.Find(key);
                Component* comp = nullptr;
                // isInstance also accepts derived classes, so a base class's name can select a
                // component. The loop does not stop at the first match: with several, the last one
                // attached is changed. comp is set only when info is, which the use of *info below
                // depends on.
                if (info)
                    for (auto& c : target->Components())
                        if (info->isInstance(*c)) comp = c.get();
                if (!comp) {
                    ctx.Error("the object has no component '" + key + "' to override");
                    continue;
                }
                // Only the fields named here are read again; the others keep the template's
                // values.
                ApplyComponentFields(value, *comp, *info, ctx, false);
            }
        }
    }
}

// Returns null when the entry cannot become an object. Once the object is created, problems with
// its keys are only reported and the object stays in the scene with whatever could be read.
Object* SceneBuilder::BuildObject(const json& node, Scene& scene, Object* parent, LoadContext& ctx,
                                  int depth) {
    ctx.SetObjectPath(JoinPath(parent, node.is_object() ? NameOr(node, "?") : "?"));
    ctx.SetField("");
    if (depth >= kMaxSceneDepth) {
        ctx.Error("objects nested too deeply");
        return nullptr;
    }
    if (!node.is_object()) {
        ctx.Error("an object entry must be a JSON object, got " + JsonKind(node));
        return nullptr;
    }
    if (!node.contains("name") || !node["name"].is_string() || node["name"].get<std::string>().empty()) {
        ctx.SetField("name");
        ctx.Error("every object needs a non-empty \"name\"");
        return nullptr;
    }
    std::string name = node["name"].get<std::string>();
    // A slash separates names in object paths, so an object with one in its name could not be
    // addressed.
    if (name.find('/') != std::string::npos) {
        ctx.SetField("name");
        ctx.Error("object names cannot contain '/'");
        return nullptr;
    }
    Object& o = scene.CreateObject(name, parent);
    std::string path = o.Path();
    // Keys come in sorted order, so the children are built before this object's components are
    // attached, whatever the file's order. The path and field are set again each time because
    // building children changes them.
    for (auto& [key, value] : node.items()) {
        ctx.SetObjectPath(path);
        ctx.SetField(key);
        if (key == "name" || key == "comment") continue;
        if (key == "shown") {
            bool b = true;
            if (FieldCodec<bool>::Read(value, b, ctx)) o.SetShown(b);
        } else if (key == "transform") {
            ApplyTransform(value, o, ctx);
        } else if (key == "components") {
            if (!value.is_array()) {
                ctx.Error("expected a list of components");
                continue;
            }
            for (auto& cnode : value) {
                ctx.SetObjectPath(path);
                ctx.SetField("components");
                if (!cnode.is_object() || !cnode.contains("type") || !cnode["type"].is_string()) {
                    ctx.Error("every component needs a \"type\"");
                    continue;
                }
                std::string type = cnode["type"].get<std::string>();
                const ClassInfo* info = registry_.Find(type);
                if (!info) {
                    ctx.SetField(type);
                    ctx.Error("unknown component type '" + type + "'");
                    continue;
                }
                auto comp = info->make();
                // The fields are read before the component is attached, so it joins the object
                // with its values in place; only its references are still to come. A field that
                // fails to read does not keep the component from being attached.
                ApplyComponentFields(cnode, *comp, *info, ctx, true);
                o.Attach(std::move(comp));
            }
        } else if (key == "children") {
            if (!value.is_array()) {
                ctx.Error("expected a list of objects");
                continue;
            }
            BuildObjects(value, scene, &o, ctx, nullptr, depth + 1);
        } else {
            ctx.Error("unknown object key '" + key + "'");
        }
    }
    return &o;
}

// Writes only the parts that are given, so an override with just a position keeps the template's
// rotation and scale. A value of the wrong form leaves its part unchanged.
void SceneBuilder::ApplyTransform(const json& t, Object& o, LoadContext& ctx) {
    if (!t.is_object()) {
        ctx.Error("a transform is an object with position, rotation and scale");
        return;
    }
    std::string base = "transform";
    for (auto& [key, value] : t.items()) {
        ctx.SetField(base + "." + key);
        if (key == "position")
            FieldCodec<Vec3>::Read(value, o.transform.localPosition, ctx);
        else if (key == "rotation")
            FieldCodec<Quat>::Read(value, o.transform.localRotation, ctx);
        else if (key == "scale")
            FieldCodec<Vec3>::Read(value, o.transform.localScale, ctx);
        else
            ctx.Error("unknown transform key '" + key + "'");
    }
}

// Reads each key into the component through the class's field table. The results of the reads are
// not used, because a failing read has already reported its problem to ctx.
void SceneBuilder::ApplyComponentFields(const json& fields, Component& c, const ClassInfo& info,
                                        LoadContext& ctx, bool skipType) {
    if (!fields.is_object()) {
        ctx.Error("expected an object of field values");
        return;
    }
    for (auto& [key, value] : fields.items()) {
        if ((skipType && key == "type") || key == "comment") continue;
        ctx.SetField(info.name + "." + key);
        const FieldInfo* f = info.FindField(key);
        if (!f) {
            ctx.Error("unknown field '" + key + "' of " + info.name);
            continue;
        }
        // Must surround the read: it lets DeferRef tie a reference to this component and field.
        // EndField then clears that, so the next read cannot pick up the wrong owner.
        if (f->member) ctx.BeginField(c, key, f->member);
        f->read(c, value, ctx);
        ctx.EndField();
    }
}

// Lists the pictures named by the scene and by the templates it uses, each name once in the order
// first met. A null scene gives an empty list.
std::vector<FirstPicture> PicturesNamedIn(AssetStore& assets, const json* scene) {
    std::vector<FirstPicture> names;
    auto add = [&](const json& v, bool inScene) {
        if (!v.is_string()) return;
        auto same = [&](const FirstPicture& p) { return p.name == v.get_ref<const std::string&>(); };
        // A name met again only updates its flag: a picture first named by another component and
        // later by a SpriteRenderer keeps its place in the list and becomes inScene.
        if (auto it = std::find_if(names.begin(), names.end(), same); it != names.end())
            it->inScene = it->inScene || inScene;
        else
            names.push_back({v.get<std::string>(), inScene});
    };
    // Instances of templates, and for each the object and component paths its overrides give a
    // picture of their own.
    struct Use {
        std::string name;
        // Holds entries such as "Card/Icon|SpriteRenderer". The template's own picture is skipped
        // for these, as the instance does not show it; the replacement is found by walk, which
        // also goes through the overrides.
        std::set<std::string> replaced;
    };
    std::vector<Use> uses;
    // `sprites` when j is a sprite's fields (a component of that type, or its override). A
    // document from anywhere but ParseSceneText may nest deeper than the limit: what lies below
    // it is left unread, as the builder leaves it unbuilt.
    std::function<void(const json&, bool, int)> walk = [&](const json& j, bool sprites, int depth) {
        if (depth > kMaxSceneDepth) return;
        if (j.is_array())
            for (const auto& v : j)
                walk(v, false, depth + 1);
        if (!j.is_object()) return;
        // A component says what it is in its "type", while an override has the type as the key
        // above its fields. The second case arrives through the sprites argument.
        if (auto t = j.find("type"); t != j.end() && *t == "SpriteRenderer") sprites = true;
        if (auto t = j.find("template"); t != j.end() && t->is_string()) {
            Use use{t->get<std::string>(), {}};
            if (auto o = j.find("overrides"); o != j.end() && o->is_object())
                for (const auto& [path, components] : o->items())
                    if (components.is_object())
                        for (const auto& [type, fields] : components.items())
                            if (fields.is_object() && fields.contains("sprite"))
                                use.replaced.insert(path + "|" + type);
            uses.push_back(std::move(use));
        }
        // Other keys are followed whatever they are called, so a "sprite" is found in components,
        // children and overrides alike.
        for (const auto& [key, v] : j.items())
            if (key == "sprite")
                add(v, sprites);
            else
                walk(v, key == "SpriteRenderer", depth + 1);
    };
    // A template's objects by their paths below the instance, as its overrides name them.
    std::function<void(const json&, const std::string&, const Use&, int)> walkTemplate =
        [&](const json& objects, const std::string& parent, const Use& use, int depth) {
            if (!objects.is_array() || depth >= kMaxSceneDepth) return;
            for (const auto& o : objects) {
                // Hidden panels (a level's pause, death and finish cards) are not in the first frame:
                // decoding theirs would only take the processor from it.
                if (!o.is_object()) continue;
                // Leaves out the children as well, since nothing below a skipped object is
                // visited.
                if (auto shown = o.find("shown"); shown != o.end() && *shown == false) continue;
                auto name = o.find("name");
                // An object without a text name adds nothing to the path, so its components are
                // matched under its parent's path.
                std::string path = name != o.end() && name->is_string()
                                       ? (parent.empty() ? "" : parent + "/") + name->get<std::string>()
                                       : parent;
                if (auto cs = o.find("components"); cs != o.end() && cs->is_array())
                    for (const auto& c : *cs)
                        if (c.is_object() && c.contains("sprite") && c.contains("type") &&
                            c["type"].is_string() &&
                            !use.replaced.contains(path + "|" + c["type"].get<std::string>()))
                            add(c["sprite"], c["type"] == "SpriteRenderer");
                if (auto children = o.find("children"); children != o.end())
                    walkTemplate(*children, path, use, depth + 1);
            }
        };
    if (!scene) return names;
    // Starts at 1 because the document's own bracket is level 1 in TooDeepAt, so anything
    // ParseSceneText accepts is walked to the bottom.
    walk(*scene, false, 1);
    // One level of templates: a template's own instances are rare and their pictures decode
    // when first drawn all the same.
    for (const Use& use : uses)
        if (auto doc = assets.Template(use.name); doc && doc->is_object() && doc->contains("objects"))
            walkTemplate((*doc)["objects"], "", use, 0);
    return names;
}

} // namespace mb
