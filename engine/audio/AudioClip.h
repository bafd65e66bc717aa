#pragma once
#include <memory>
#include <optional>
#include <string>

namespace mb {

class AssetStore;

// What the engine knows of a sound without decoding it: where it is and how long it plays.
// Clips are named after their file under audio/ ("Coin" is audio/Coin.ogg or audio/Coin.wav).
class AudioClip {
public:
    std::string name;
    std::string path;    // full file path
    double duration = 0; // seconds
    int sampleRate = 0;
    int channels = 0;

    // The clip of that name, cached; nullptr with the reason in `error` when it is missing or
    // not an Ogg Vorbis, Ogg Opus or WAV file.
    static std::shared_ptr<const AudioClip> Load(const AssetStore& assets, const std::string& name,
                                                 std::string* error = nullptr);
    // Reads the length of a file from its headers alone.
    static std::optional<AudioClip> Probe(const std::string& path, std::string& error);
};

} // namespace mb
