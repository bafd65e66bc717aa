/*
 * Calls handlers in the order they were added, working from a snapshot of their tokens so that the
 * list may change during a raise.
 */
#include "game/services/AdEvent.h"

#include <algorithm>

AdEvent::Token AdEvent::Add(Handler handler) {
    Token t = next_++;
    handlers_.emplace_back(t, std::move(handler));
    return t;
}

void AdEvent::Remove(Token token) {
    std::erase_if(handlers_, [&](const auto& h) { return h.first == token; });
}

void AdEvent::Raise() {
    // A handler may detach others (or itself) while it runs.
    std::vector<Token> tokens;
    for (auto& h : handlers_)
        tokens.push_back(h.first);
    for (Token t : tokens) {
        auto it =
            std::find_if(handlers_.begin(), handlers_.end(), [&](const auto& h) { return h.first == t; });
        if (it == handlers_.end()) continue;
        // Called through a copy, since a handler that removes itself destroys the stored function.
        Handler copy = it->second;
        copy();
    }
}
