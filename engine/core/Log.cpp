/*
 * Sends each message to the installed sink, or to stderr when there is none; one mutex covers both
 * writing and swapping the sink.
 */
#include "engine/core/Log.h"

#include <cstdio>
#include <mutex>

namespace mb {
namespace {
std::mutex logMutex;
LogSink& Sink() {
    static LogSink sink;
    return sink;
}
void Write(bool isError, std::string_view message) {
    // Held while the sink runs, so a sink must not log or call SetLogSink itself.
    std::lock_guard lock(logMutex);
    if (Sink()) {
        Sink()(isError, message);
        return;
    }
    std::fprintf(stderr, "%s%.*s\n", isError ? "error: " : "", static_cast<int>(message.size()),
                 message.data());
}
} // namespace

void LogError(std::string_view message) {
    Write(true, message);
}
void LogInfo(std::string_view message) {
    Write(false, message);
}

LogSink SetLogSink(LogSink sink) {
    std::lock_guard lock(logMutex);
    LogSink previous = std::move(Sink());
    Sink() = std::move(sink);
    return previous;
}

} // namespace mb
