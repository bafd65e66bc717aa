/*
 * Stores class descriptions by name and resolves old names to current ones. Register builds a
 * ClassInfo and passes it to Add, which takes ownership and refuses a name already used as a class
 * or alias. Find tries classes first, then aliases.
 */
#include "engine/core/Registry.h"

#include <stdexcept>

namespace mb {

const char* ArgKindName(ArgKind kind) {
    switch (kind) {
    case ArgKind::None:
        return "no argument";
    case ArgKind::Text:
        return "text";
    case ArgKind::Integer:
        return "integer";
    case ArgKind::Float:
        return "number";
    case ArgKind::Boolean:
        return "boolean";
    }
    return "?";
}

// The result points into the vector, so adding fields later can invalidate it.
const FieldInfo* ClassInfo::FindField(std::string_view field) const {
    for (auto& f : fields)
        if (f.name == field) return &f;
    return nullptr;
}

const HandlerInfo* ClassInfo::FindHandler(std::string_view handler) const {
    for (auto& h : handlers)
        if (h.name == handler) return &h;
    return nullptr;
}

ClassInfo& ClassRegistry::Add(std::unique_ptr<ClassInfo> info) {
    // Copied because info is moved into the map below while the name is still in use.
    auto name = info->name;
    if (aliases_.contains(name))
        throw std::logic_error("class '" + name + "' is registered under a name kept as an alias");
    auto [it, inserted] = classes_.try_emplace(name, nullptr);
    if (!inserted) throw std::logic_error("class '" + name + "' is registered twice");
    it->second = std::move(info);
    return *it->second;
}

// The new name is not checked here, so an alias may be added before its class.
void ClassRegistry::Alias(std::string oldName, std::string newName) {
    if (classes_.contains(oldName) || aliases_.contains(oldName))
        throw std::logic_error("alias '" + oldName + "' is already a registered name");
    aliases_[std::move(oldName)] = std::move(newName);
}

const ClassInfo* ClassRegistry::Find(std::string_view name) const {
    if (auto it = classes_.find(name); it != classes_.end()) return it->second.get();
    // Follows one step only: with A aliased to B and B to C, looking up A finds nothing.
    if (auto a = aliases_.find(name); a != aliases_.end())
        if (auto it = classes_.find(a->second); it != classes_.end()) return it->second.get();
    return nullptr;
}

std::vector<const ClassInfo*> ClassRegistry::All() const {
    std::vector<const ClassInfo*> out;
    for (auto& [name, info] : classes_)
        out.push_back(info.get());
    return out;
}

// Keeps the name as given, even an alias; an unknown name leaves the component unchanged.
void ClassRegistry::Tag(Component& c, std::string_view name) const {
    if (Find(name)) c.typeName_ = std::string(name);
}

} // namespace mb
