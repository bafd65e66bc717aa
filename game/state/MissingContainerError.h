#pragma once
#include <stdexcept>

// SaveLoad::save is none, so there is no list to take a record from or add one to.
class MissingContainerError : public std::logic_error {
public:
    MissingContainerError() : std::logic_error("there is no save container") {}
};
