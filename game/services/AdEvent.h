#pragma once
#include <functional>
#include <utility>
#include <vector>

// One event of an advertisement (loaded, failed to load, closed, user earned reward). Handlers
// can be added and removed; a handler removed while the event is being raised is not called.
class AdEvent {
public:
    using Handler = std::function<void()>;
    using Token = unsigned;

    Token Add(Handler handler);
    void Remove(Token token);
    void Clear() { handlers_.clear(); }
    bool Empty() const { return handlers_.empty(); }
    void Raise();

private:
    std::vector<std::pair<Token, Handler>> handlers_;
    Token next_ = 1;
};
