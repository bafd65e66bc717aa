#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace mb {

// Timed lines drawn over a video, read from a SubRip (.srt) file: numbered blocks of a
// "HH:MM:SS,mmm --> HH:MM:SS,mmm" line and one or more text lines, separated by blank lines.
class Subtitles {
public:
    struct Cue {
        double start = 0, end = 0;
        std::string text;
    };

    // Reads `srt`. Blocks that cannot be read are left out and counted in `skipped`, so one bad
    // line costs one subtitle, not all of them. A byte-order mark and CRLF line ends are taken.
    static Subtitles Parse(std::string_view srt, int* skipped = nullptr);

    // The text due at `seconds` into the video, or empty between lines.
    const std::string& At(double seconds) const;
    const std::vector<Cue>& Cues() const { return cues_; }
    bool Empty() const { return cues_.empty(); }

private:
    std::vector<Cue> cues_;
};

} // namespace mb
