#pragma once
#include "game/state/SaveList.h"

// The object the save file stores: a list of records of which the game only uses the first.
class GameSave {
public:
    SaveList saves;
};
