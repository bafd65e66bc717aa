/*
 * Loads, runs and prints the actions bound to controls. Read splits a call into class and handler
 * and checks both, with the argument's kind, against the registry, so a bad name is reported at
 * load rather than at a press. Invoke looks the names up again, finds a live component of the
 * class and hands it the argument. CallText gives the readable form, which Write also stores.
 */
#include "engine/ui/Binding.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"

#include <charconv>

namespace mb {

namespace {
// Picks the component a handler runs on, or null when none is alive.
Component* FindInstance(const ClassInfo& info, const Binding& b) {
    auto pick = [&](Object& o) -> Component* {
        for (auto& c : o.Components())
            if (!c->IsDestroyed() && info.isInstance(*c)) return c.get();
        return nullptr;
    };
    // A target that resolves settles the search: if it has no matching component the result is
    // null, and the scene is not tried.
    if (Object* t = b.target.get()) return pick(*t);
    Engine& e = Engine::Current();
    Component* found = nullptr;
    auto visit = [&](Object& o) {
        // The visit goes on after a match, so the check on found keeps the first one.
        if (!found && !o.IsDestroyed()) found = pick(o);
    };
    e.ActiveScene().ForEachObject(visit);
    // Kept objects come second, so a component in the active scene wins over one of the same class
    // there.
    if (!found) e.KeptObjects().ForEachObject(visit);
    return found;
}
} // namespace

bool Binding::Invoke() const {
    // An unbound control is normal, so this returns false without logging.
    if (empty()) return false;
    const ClassInfo* info = Engine::Current().registry.Find(className);
    const HandlerInfo* h = info ? info->FindHandler(handler) : nullptr;
    if (!h) {
        LogError("control bound to unknown handler " + Describe());
        return false;
    }
    Component* c = FindInstance(*info, *this);
    if (!c) {
        LogError("control bound to " + Describe() + " but no " + className + " is in the scene");
        return false;
    }
    // Converted in a copy, so the binding keeps its whole number: a stored 3 reaches a float
    // handler as 3.0.
    HandlerArg a = arg;
    // Whole numbers in a file may feed a handler that takes a float.
    if (h->arg == ArgKind::Float && std::holds_alternative<int>(a)) a = static_cast<float>(std::get<int>(a));
    h->invoke(*c, a);
    return true;
}

std::string Binding::CallText() const {
    struct ArgText {
        std::string operator()(std::monostate) const { return ""; }
        std::string operator()(const std::string& s) const { return s; }
        std::string operator()(int i) const { return std::to_string(i); }
        std::string operator()(float f) const {
            char buf[32];
            // Gives the shortest text that reads back as the same float: 0.1 stays "0.1", where
            // to_string would give "0.100000".
            auto [end, ec] = std::to_chars(buf, buf + sizeof buf, f);
            return ec == std::errc() ? std::string(buf, end) : std::to_string(f);
        }
        std::string operator()(bool b) const { return b ? "true" : "false"; }
    };
    if (empty()) return "";
    std::string text = Describe();
    // An empty text argument still counts as one and prints as "Class.Handler()"; a binding
    // without an argument has no brackets.
    if (!std::holds_alternative<std::monostate>(arg)) text += "(" + std::visit(ArgText{}, arg) + ")";
    return text;
}

void FieldCodec<Binding>::Write(const Binding& v, nlohmann::json& j) {
    if (v.empty())
        j = nullptr;
    else
        j = v.CallText();
}

// Fills v as the checks pass, so after false it may hold part of a binding.
bool FieldCodec<Binding>::Read(const nlohmann::json& j, Binding& v, LoadContext& ctx) {
    if (j.is_null()) {
        v = {};
        return true;
    }
    if (!j.is_object() || !j.contains("call") || !j["call"].is_string()) {
        ctx.Error("a binding is {\"call\": \"Class.Handler\", \"arg\": value}");
        return false;
    }
    for (auto& [key, value] : j.items())
        if (key != "call" && key != "arg" && key != "target") {
            ctx.Error("unknown binding key '" + key + "'");
            return false;
        }
    std::string call = j["call"].get<std::string>();
    auto dot = call.find('.');
    // The first dot splits the name, and neither side may be empty: ".Go" and "Menu." are both
    // refused.
    if (dot == std::string::npos || dot == 0 || dot + 1 == call.size()) {
        ctx.Error("binding '" + call + "' must name Class.Handler");
        return false;
    }
    v.className = call.substr(0, dot);
    v.handler = call.substr(dot + 1);
    const ClassInfo* info = ctx.registry ? ctx.registry->Find(v.className) : nullptr;
    if (!info) {
        ctx.Error("binding to unknown class '" + v.className + "'");
        return false;
    }
    const HandlerInfo* h = info->FindHandler(v.handler);
    if (!h) {
        ctx.Error("binding to missing handler '" + call + "'");
        return false;
    }
    ArgKind given = ArgKind::None;
    v.arg = std::monostate{};
    if (j.contains("arg")) {
        const auto& a = j["arg"];
        if (a.is_string()) {
            given = ArgKind::Text;
            v.arg = a.get<std::string>();
        } else if (a.is_boolean()) {
            given = ArgKind::Boolean;
            v.arg = a.get<bool>();
        } else if (a.is_number_integer()) {
            given = ArgKind::Integer;
            v.arg = a.get<int>();
        } else if (a.is_number()) {
            // Must come after the integer test, since is_number is true for integers too: 3 is
            // kept as an int, 3.5 as a float.
            given = ArgKind::Float;
            v.arg = a.get<float>();
        } else {
            ctx.Error("a binding's argument is text, a number or a boolean");
            return false;
        }
    }
    // Only widening is allowed: 3 fits a float handler and is converted in Invoke, but 3.5 does
    // not fit an integer one. A missing argument fits just a handler that takes none.
    bool fits = given == h->arg || (h->arg == ArgKind::Float && given == ArgKind::Integer);
    if (!fits) {
        ctx.Error("handler " + call + " takes " + ArgKindName(h->arg) + ", the binding gives " +
                  ArgKindName(given));
        return false;
    }
    if (j.contains("target")) {
        // While the reference is read, ctx holds a step that leads from a Binding to its target
        // member.
        LoadContext::StepScope target(ctx,
                                      [](void* b) -> void* { return &static_cast<Binding*>(b)->target; });
        return FieldCodec<Ref<Object>>::Read(j["target"], v.target, ctx);
    }
    // Clears a target left from an earlier read into the same binding.
    v.target.reset();
    return true;
}

} // namespace mb
