#pragma once
#include <memory>

namespace mb {

// A reference that reads as empty once its target is destroyed, so a behaviour holding a link
// to another object never follows a dangling pointer (a defeated enemy's trigger, a finished
// projectile). Scene files fill these in by object path.
template <class T> class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    template <class U> Ref(const std::shared_ptr<U>& p) : ptr_(p) {}
    explicit Ref(T* raw) {
        if (raw) ptr_ = std::static_pointer_cast<T>(raw->SharedFromThis());
    }

    T* get() const {
        if (auto s = ptr_.lock(); s && !s->IsDestroyed()) return s.get();
        return nullptr;
    }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(const Ref& o) const { return get() == o.get(); }
    bool operator==(const T* o) const { return get() == o; }
    void reset() { ptr_.reset(); }

private:
    std::weak_ptr<T> ptr_;
};

} // namespace mb
