/*
 * Turns SubRip text into cues sorted by start time and looks up the one due at a moment. Parse
 * gathers trimmed lines into a block until a blank line, then reads the block's timing with Stamp
 * and keeps or counts it as a whole. At depends on the sorting, since it stops at the first cue
 * that has not started.
 */
#include "engine/video/Subtitles.h"

#include <algorithm>
#include <cctype>
#include <optional>

namespace mb {

namespace {

std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.back() == '\r' || s.back() == ' ' || s.back() == '\t'))
        s.remove_suffix(1);
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    return s;
}

// "HH:MM:SS,mmm" (a dot is taken for the comma, as some tools write it).
std::optional<double> Stamp(std::string_view s) {
    s = Trim(s);
    int parts[4] = {0, 0, 0, 0};
    int digits[4] = {0, 0, 0, 0};
    int k = 0;
    for (char ch : s) {
        if (std::isdigit(static_cast<unsigned char>(ch))) {
            // At most three digits per part, which also keeps the sums far from overflowing an
            // int.
            if (digits[k] >= 3) return std::nullopt;
            parts[k] = parts[k] * 10 + (ch - '0');
            // Separators are accepted only in their place, two colons and then one comma or dot,
            // so `k` never passes 3 and stays inside both arrays.
            ++digits[k];
        } else if ((ch == ':' && k < 2) || ((ch == ',' || ch == '.') && k == 2)) {
            ++k;
        } else {
            return std::nullopt;
        }
    }
    if (k != 3 || digits[0] == 0 || digits[1] != 2 || digits[2] != 2 || digits[3] == 0) return std::nullopt;
    if (parts[1] > 59 || parts[2] > 59) return std::nullopt;
    double ms = parts[3];
    // Short fractions are read as decimals: "00:01:02,5" has ms 5, then 50, then 500, giving 62.5
    // seconds.
    for (int d = digits[3]; d < 3; ++d)
        ms *= 10;
    return parts[0] * 3600.0 + parts[1] * 60.0 + parts[2] + ms / 1000.0;
}

} // namespace

Subtitles Subtitles::Parse(std::string_view srt, int* skipped) {
    Subtitles out;
    int bad = 0;
    if (srt.substr(0, 3) == "\xEF\xBB\xBF") srt.remove_prefix(3);
    std::vector<std::string_view> block;
    auto finish = [&] {
        // Several blank lines in a row end up here with nothing gathered and must not count as bad
        // blocks.
        if (block.empty()) return;
        // The number line is optional in practice; the timing line is the one with the arrow.
        size_t timing = block[0].find("-->") != std::string_view::npos ? 0 : 1;
        std::optional<double> start, end;
        if (timing < block.size()) {
            std::string_view line = block[timing];
            size_t arrow = line.find("-->");
            if (arrow != std::string_view::npos) {
                start = Stamp(line.substr(0, arrow));
                std::string_view rest = Trim(line.substr(arrow + 3));
                // Position hints after the end stamp ("X1:... Y1:...") are not ours to follow.
                size_t space = rest.find(' ');
                end = Stamp(space == std::string_view::npos ? rest : rest.substr(0, space));
            }
        }
        std::string text;
        for (size_t i = timing + 1; i < block.size(); ++i) {
            if (!text.empty()) text += '\n';
            text += block[i];
        }
        // A cue must last longer than zero and have text; anything else counts as one skipped
        // block.
        if (start && end && *end > *start && !text.empty())
            out.cues_.push_back({*start, *end, std::move(text)});
        else
            ++bad;
        block.clear();
    };
    while (!srt.empty()) {
        size_t nl = srt.find('\n');
        std::string_view line = Trim(srt.substr(0, nl));
        srt.remove_prefix(nl == std::string_view::npos ? srt.size() : nl + 1);
        if (line.empty())
            finish();
        else
            block.push_back(line);
    }
    // The last block may end with the file instead of a blank line.
    finish();
    std::stable_sort(out.cues_.begin(), out.cues_.end(),
                     [](const Cue& a, const Cue& b) { return a.start < b.start; });
    if (skipped) *skipped = bad;
    return out;
}

// A cue covers its start but not its end. When cues overlap, the latest started wins: with 1 to 5
// and 3 to 4, the second shows at 3.5 and the first again at 4.5. The reference points into this
// object, or to a static empty string.
const std::string& Subtitles::At(double seconds) const {
    static const std::string none;
    // The last line that has started; cues are few, so a walk is enough.
    const Cue* due = nullptr;
    for (const Cue& c : cues_) {
        if (c.start > seconds) break;
        if (seconds < c.end) due = &c;
    }
    return due ? due->text : none;
}

} // namespace mb
