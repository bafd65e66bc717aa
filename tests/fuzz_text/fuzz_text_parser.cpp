// libFuzzer target for the language-file parser. Besides the sanitizers' own checks it fails when
// an entry is not the text of one of the input's own key or value lines (so a text never runs
// over a line break or borrows from a neighbouring line), when there are more entries than
// separator lines to enter them, or when the same text parses to two different tables.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "game/flow/TextManager.h"

namespace {

using Table = std::unordered_map<std::string, std::string>;

constexpr std::string_view KeyPrefix = "msgid \"";
constexpr std::string_view ValuePrefix = "msgstr \"";

// The input's lines, split one character at a time: a line feed, a carriage return, or the two
// together end a line.
std::vector<std::string_view> Lines(std::string_view text) {
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\r' && text[i] != '\n') continue;
        lines.push_back(text.substr(start, i - start));
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
        start = i + 1;
    }
    if (start < text.size()) lines.push_back(text.substr(start));
    return lines;
}

// What a line beginning with `prefix` may contribute: everything after the prefix but its
// closing character (nothing when there is none).
std::string_view TextOf(std::string_view line, std::string_view prefix) {
    std::string_view rest = line.substr(prefix.size());
    return rest.empty() ? rest : rest.substr(0, rest.size() - 1);
}

[[noreturn]] void Fail(const char* what, const std::string& text) {
    std::fprintf(stderr, "%s: \"%s\"\n", what, text.c_str());
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);

    Table table;
    TextManager::Parse(text, table);

    std::set<std::string_view> keys;
    std::set<std::string_view> values;
    std::size_t separators = 0;
    for (std::string_view line : Lines(text)) {
        if (line.starts_with(KeyPrefix))
            keys.insert(TextOf(line, KeyPrefix));
        else if (line.starts_with(ValuePrefix))
            values.insert(TextOf(line, ValuePrefix));
        else
            ++separators;
    }

    if (table.size() > separators) Fail("more entries than separator lines", std::to_string(table.size()));
    for (const auto& [key, value] : table) {
        if (key.find_first_of("\r\n") != std::string::npos) Fail("key holds a line break", key);
        if (value.find_first_of("\r\n") != std::string::npos) Fail("value holds a line break", value);
        if (!keys.contains(key)) Fail("key is not the text of any key line", key);
        if (!values.contains(value)) Fail("value is not the text of any value line", value);
    }

    Table again;
    TextManager::Parse(text, again);
    if (again != table) Fail("a second parse gave another table", std::to_string(again.size()));
    return 0;
}
