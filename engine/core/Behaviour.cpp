#include "engine/core/Behaviour.h"

#include "engine/core/Engine.h"

#include <algorithm>

namespace mb {

Behaviour::~Behaviour() = default;

void Behaviour::StartSequence(Sequence sequence) {
    if (sequence.Done()) return;
    if (IsDestroyed() || !IsActive()) return; // ends with its behaviour, as if it had been stopped
    sequences_.push_back(std::move(sequence));
    engine().BehaviourHasSequences(*this);
}

void Behaviour::StopAllSequences() {
    if (resuming_) {
        // A sequence is running right now; its frame is destroyed once it has suspended.
        stopRequested_ = true;
        return;
    }
    sequences_.clear();
}

size_t Behaviour::RunningSequences() const {
    return static_cast<size_t>(
        std::count_if(sequences_.begin(), sequences_.end(), [](auto& s) { return !s.Done(); }));
}

void Behaviour::ResumeReady(double gameTime, long long frame) {
    resuming_ = true;
    // Sequences started during this pass already ran their first step and wait for the next frame.
    size_t count = sequences_.size();
    for (size_t i = 0; i < count && !stopRequested_; ++i) {
        if (sequences_[i].Ready(gameTime, frame)) sequences_[i].Resume();
    }
    resuming_ = false;
    if (stopRequested_) {
        stopRequested_ = false;
        sequences_.clear();
        return;
    }
    std::erase_if(sequences_, [](const Sequence& s) { return s.Done(); });
}

Object* Behaviour::Find(std::string_view path) const {
    return engine().Find(path);
}
Object* Behaviour::FindByName(std::string_view name) const {
    return engine().FindByName(name);
}

Object& Behaviour::Instantiate(const TemplateRef& templ, Vec3 position, Quat rotation) const {
    return engine().Instantiate(templ, position, rotation);
}

} // namespace mb
