#pragma once
#include "engine/core/Component.h"
#include "engine/core/Sequence.h"

#include <string_view>
#include <vector>

namespace mb {

struct TemplateRef;

// A game-side component: the moments of Component plus timed sequences and the lookups the
// game's classes use to find other objects.
class Behaviour : public Component {
public:
    ~Behaviour() override;

    // Takes over a sequence that has already run its first step.
    void StartSequence(Sequence sequence);
    void StopAllSequences();
    size_t RunningSequences() const;

    // Lookups in the active scene and the objects kept across loads.
    Object* Find(std::string_view path) const;
    Object* FindByName(std::string_view name) const;
    template <class T> T* FindObjectOfType() const;

    Object& Instantiate(const TemplateRef& templ, Vec3 position, Quat rotation) const;

private:
    friend class Engine;
    void ResumeReady(double gameTime, long long frame);
    std::vector<Sequence> sequences_;
    bool resuming_ = false;
    bool stopRequested_ = false;
};

} // namespace mb
