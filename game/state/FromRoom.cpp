/*
 * Defines the shared menu return value, initially with nothing pending.
 */
#include "game/state/FromRoom.h"

int32_t FromRoom::fromRoom = 1;
