#pragma once

namespace mb {
class Behaviour;
}
class MusicManager;

// The level objects' way to the run's audio manager, on the kept object "MusicManager". A level
// opened without the start-up scene (the solver, tests, the driver's --scene) has none, and then
// its sounds are simply not played.
class LevelServices {
public:
    static MusicManager* Music(const mb::Behaviour& from);
};
