#include "game/flow/TextManager.h"

#include "engine/core/Engine.h"

mb::Ref<TextManager> TextManager::instance;
std::optional<std::unordered_map<std::string, std::string>> TextManager::textTable;

namespace {
constexpr std::string_view kKeyPrefix = "msgid \"";
constexpr std::string_view kValuePrefix = "msgstr \"";

// The rest of a line after its prefix, without its closing character. A line that is only the
// prefix has no closing character and gives an empty text.
std::string AfterPrefix(std::string_view line, std::string_view prefix) {
    std::string_view rest = line.substr(prefix.size());
    if (!rest.empty()) rest.remove_suffix(1);
    return std::string(rest);
}
} // namespace

TextManager* TextManager::Instance() {
    if (TextManager* live = instance.get()) return live;
    mb::Engine* engine = mb::Engine::CurrentOrNull();
    if (!engine) return nullptr;
    mb::Object& holder = engine->CreateObject("Default TextManager");
    instance = mb::Ref<TextManager>(&holder.AddComponent<TextManager>(Key{}));
    return instance.get();
}

void TextManager::Parse(std::string_view text, std::unordered_map<std::string, std::string>& table) {
    std::optional<std::string> pendingKey;
    std::optional<std::string> pendingValue;
    size_t pos = 0;
    while (pos < text.size()) {
        // A line ends at a line feed, a carriage return, or both together.
        size_t end = text.find_first_of("\r\n", pos);
        std::string_view line =
            text.substr(pos, end == std::string_view::npos ? std::string_view::npos : end - pos);
        if (end == std::string_view::npos) {
            pos = text.size();
        } else {
            pos = end + 1;
            if (text[end] == '\r' && pos < text.size() && text[pos] == '\n') ++pos;
        }

        if (line.starts_with(kKeyPrefix)) {
            pendingKey = AfterPrefix(line, kKeyPrefix);
        } else if (line.starts_with(kValuePrefix)) {
            pendingValue = AfterPrefix(line, kValuePrefix);
        } else if (pendingKey && pendingValue) {
            // A key repeated in one file takes its later text.
            table[*pendingKey] = *pendingValue;
            pendingKey.reset();
            pendingValue.reset();
        }
    }
}

bool TextManager::LoadLanguage(std::optional<std::string> filename) {
    Instance();
    if (!filename) {
        textTable.reset();
        return false;
    }
    mb::Engine* engine = mb::Engine::CurrentOrNull();
    if (!engine) return false;
    auto text = engine->assets.ReadTextResource("Languages/" + *filename);
    if (!text) return false;
    if (!textTable) textTable.emplace();
    textTable->clear();
    Parse(*text, *textTable);
    return true;
}

std::string TextManager::GetText(std::string_view key) {
    if (!textTable) return std::string(key);
    auto it = textTable->find(std::string(key));
    if (it == textTable->end() || it->second.empty()) return std::string(key);
    return it->second;
}
