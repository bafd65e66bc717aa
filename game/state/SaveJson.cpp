/*
 * Renders a record by walking the field table and appending each name and value to one string.
 * Numbers go through to_chars, which ignores the locale, and text goes through AppendText, which
 * escapes it and asks Utf8Length how many bytes to copy unchanged. Field names are written
 * unescaped, so they must stay free of quotes, backslashes and control characters.
 */
#include "game/state/SaveJson.h"

#include <charconv>
#include <cmath>
#include <cstdio>

#include "game/state/SaveFields.h"

namespace {

// Length of the valid UTF-8 sequence at the start of s, or 0.
std::size_t Utf8Length(std::string_view s) {
    const auto b = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
    // The bounds test comes first, so a sequence cut off by the end of the text gives 0 instead of
    // a read past it.
    const auto cont = [&](std::size_t i) { return i < s.size() && (b(i) & 0xC0) == 0x80; };
    const unsigned char c = b(0);
    if (c < 0x80) return 1;
    // C0 and C1 are left out because they could only encode values below 80 hex, which take one
    // byte.
    if (c >= 0xC2 && c <= 0xDF) return cont(1) ? 2 : 0;
    if (c >= 0xE0 && c <= 0xEF) {
        if (!cont(1) || !cont(2)) return 0;
        if (c == 0xE0 && b(1) < 0xA0) return 0;  // overlong
        if (c == 0xED && b(1) >= 0xA0) return 0; // surrogate
        return 3;
    }
    if (c >= 0xF0 && c <= 0xF4) {
        if (!cont(1) || !cont(2) || !cont(3)) return 0;
        // Below F0 90 the value would fit three bytes; from F4 90 on it would pass U+10FFFF.
        if (c == 0xF0 && b(1) < 0x90) return 0;
        if (c == 0xF4 && b(1) >= 0x90) return 0;
        return 4;
    }
    return 0;
}

void AppendText(std::string& out, std::string_view text) {
    out += '"';
    std::size_t i = 0;
    while (i < text.size()) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
            ++i;
        } else if (c < 0x20) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\u%04x", c);
            out += buf;
            ++i;
        } else if (const std::size_t n = Utf8Length(text.substr(i)); n > 0) {
            out.append(text.substr(i, n));
            i += n;
        } else {
            // Only one byte is skipped, so C3 41 gives one U+FFFD and then the letter A.
            out += "\xEF\xBF\xBD";
            ++i;
        }
    }
    out += '"';
}

} // namespace

std::string SaveToJson(const Save& save) {
    std::string out;
    out.reserve(900);
    out += '{';
    bool first = true;
    for (const SaveField& field : SaveFields()) {
        if (!first) out += ',';
        first = false;
        out += '"';
        out += field.name;
        out += "\":";
        char buf[32];
        switch (field.kind) {
        case SaveFieldKind::Int32: {
            // The longest value, -2147483648, takes 11 characters, so buf cannot run out and ec
            // needs no check.
            auto [end, ec] = std::to_chars(buf, buf + sizeof buf, save.*field.asInt32);
            out.append(buf, end);
            break;
        }
        case SaveFieldKind::Boolean:
            out += save.*field.asBoolean ? "true" : "false";
            break;
        case SaveFieldKind::Single: {
            const float value = save.*field.asSingle;
            if (!std::isfinite(value)) {
                out += "null";
                break;
            }
            // Shortest text that reads back as the same float.
            auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value);
            out.append(buf, end);
            break;
        }
        case SaveFieldKind::Text: {
            const auto& text = save.*field.asText;
            if (text) {
                AppendText(out, *text);
            } else {
                out += "null";
            }
            break;
        }
        }
    }
    out += '}';
    return out;
}
