#pragma once

// An ad request with no targeting, keywords or extras (the game never sets any).
struct AdRequest {};

// The network's standard banner size, in density-independent pixels.
struct AdSize {
    int width = 320;
    int height = 50;
    static AdSize Banner() { return {320, 50}; }
};

enum class AdPosition { Top };
