#pragma once

namespace mb {
class Behaviour;
}
class MusicManager;
class Player;

// How level objects reach what they talk to.
class LevelServices {
public:
    // The run's audio manager on the kept object "MusicManager". A level opened without the
    // start-up scene (the solver, tests, the driver's --scene) has none; its sounds are then not
    // played.
    static MusicManager* Music(const mb::Behaviour& from);
    // The heroine of the caller's own scene, or nullptr when she is gone. It looks in the
    // caller's scene rather than the engine's active one, so that it also answers while that
    // scene is being closed (a projectile's end, her own disabling), when nobody is left.
    static Player* ScenePlayer(const mb::Behaviour& from);
};
