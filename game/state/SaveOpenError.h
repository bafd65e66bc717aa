#pragma once
#include <stdexcept>
#include <string>

// A save file that is there but could not be opened (too many open files, no permission, a link
// that leads nowhere or round in a loop). Nothing of it was read, so nothing says it is damaged: it
// is left as it is. `error` is the errno of the failure.
class SaveOpenError : public std::runtime_error {
public:
    SaveOpenError(const std::string& message, int error) : std::runtime_error(message), error(error) {}
    int error;
};
