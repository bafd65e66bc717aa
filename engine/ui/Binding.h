#pragma once
#include "engine/core/Object.h"
#include "engine/core/Registry.h"
#include "engine/core/SceneFile.h"

#include <string>

namespace mb {

// A control's action as a scene file names it: {"call": "Menu.ButtonLoadScene", "arg": "MenuPlay"}
// with an optional "target" object path. Without a target the handler runs on the first component
// of that class in the active scene (each screen has one behaviour of its kind).
struct Binding {
    std::string className;
    std::string handler;
    HandlerArg arg;
    Ref<Object> target;

    bool empty() const { return className.empty(); }
    // Runs the handler; false (with a message logged) when no such component is alive.
    bool Invoke() const;
    std::string Describe() const { return className + "." + handler; }
    // "Class.Handler", or "Class.Handler(argument)" with the argument as the file gives it
    // (text without quotes): what a control calls, for the driver and for messages.
    std::string CallText() const;
};

template <> struct FieldCodec<Binding> {
    static const char* Name() { return "binding"; }
    static bool Read(const nlohmann::json& j, Binding& v, LoadContext& ctx);
    // The call as CallText gives it, or null when unbound.
    static void Write(const Binding& v, nlohmann::json& j);
};

} // namespace mb
