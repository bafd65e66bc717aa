#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Registry.h"

// The heroine's projectile. It lives 2.5 s at most; whenever it goes, she may shoot again.
class Bullet : public mb::Behaviour {
public:
    static constexpr double kLifetime = 2.5;

    void OnCreate() override;
    void OnDestroy() override;
    static void Describe(mb::ClassBuilder<Bullet>& c);

private:
    mb::Sequence Lifetime();
};
