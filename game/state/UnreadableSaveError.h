#pragma once
#include <stdexcept>
#include <string>

// A save file that cannot be read: missing bytes, records the format does not allow, objects the game
// does not store, or a root object that is not a save container. The message says what and where.
class UnreadableSaveError : public std::runtime_error {
public:
    explicit UnreadableSaveError(const std::string& message) : std::runtime_error(message) {}
};
