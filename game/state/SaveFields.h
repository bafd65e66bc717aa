#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "game/state/Save.h"

enum class SaveFieldKind : uint8_t { Int32, Boolean, Single, Text };

// One stored member of Save: its name in the file, its kind and where it lives. The reader, the writer,
// the JSON rendering and the save-file tool all walk this one table, so they cannot disagree on the
// members or their order.
struct SaveField {
    std::string_view name;
    SaveFieldKind kind;
    int32_t Save::*asInt32 = nullptr;
    bool Save::*asBoolean = nullptr;
    float Save::*asSingle = nullptr;
    std::optional<std::string> Save::*asText = nullptr;

    void Clear(Save& save) const;
    // Gives save this member's value in from.
    void CopyFrom(Save& save, const Save& from) const;
};

inline constexpr std::size_t SaveFieldCount = 47;

// The members in declared order.
const std::array<SaveField, SaveFieldCount>& SaveFields();

// Index in SaveFields() of the member called name, or -1.
int FindSaveField(std::string_view name);
