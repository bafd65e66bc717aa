#pragma once
#include <string>
#include <string_view>

#include "game/state/GameSave.h"

// Writes a save container as an MS-NRBF stream, byte for byte as the platform's BinaryFormatter
// writes the same graph for the same code library name: object ids in the order objects are first
// met, the list with its capacity and change counter, one member reference per record followed by
// the empty slots as null runs, the first record with its class description and every further one
// pointing back to it. Each record owns its language text, so no text is shared between records.
class NrbfWriter {
public:
    // The code library of the game's earlier releases.
    static constexpr std::string_view DefaultLibraryName = "Assembly-CSharp";

    // Replaces out's content with the stream; out's storage is reused between calls.
    static void Write(const GameSave& container, std::string& out,
                      std::string_view libraryName = DefaultLibraryName);

    static std::string Write(const GameSave& container, std::string_view libraryName = DefaultLibraryName);

    // The number of bytes Write gives for container under the default library name.
    static std::size_t Size(const GameSave& container);

    // Write, for a stream that goes to a file: throws std::length_error, saying why, when the
    // reader would not take it back (larger than a save file may be, or more language text between
    // the records than the reader copies), so whatever the game writes it reads again.
    static std::string WriteWithinLimits(const GameSave& container);
};
