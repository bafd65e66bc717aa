#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

// The current text table: every label the game sets from code is looked up here by its key. Each
// screen loads its own language file ("Menu_en", "levels_cz", ...) when it is created, replacing
// the whole table. A key the table lacks, or whose text is empty, shows as itself.
//
// The table outlives scenes; the behaviour instance lives on an object of the scene in which it
// was first needed ("Default TextManager") and is made again after a scene change.
class TextManager : public mb::Behaviour {
    struct Key {
        explicit Key() = default;
    };

public:
    // Only the class itself makes instances; the key keeps the constructor out of other hands
    // while still letting the object own it.
    explicit TextManager(Key) {}

    static mb::Ref<TextManager> instance;
    // None until the first successful load.
    static std::optional<std::unordered_map<std::string, std::string>> textTable;

    static TextManager* Instance();
    static TextManager* GetInstance() { return Instance(); }

    // Reads "Languages/" + filename. True when a file was read; a missing file keeps the previous
    // table, a file name of none empties it.
    static bool LoadLanguage(std::optional<std::string> filename);
    static std::string GetText(std::string_view key);

    // The parse on its own: fills `table` from a language file's text. A pair is entered when the
    // separator line after it is reached, so a pair at the very end of the text is not entered.
    static void Parse(std::string_view text, std::unordered_map<std::string, std::string>& table);
};
