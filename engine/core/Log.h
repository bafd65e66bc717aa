#pragma once
#include <functional>
#include <string>
#include <string_view>

namespace mb {

// The engine's error log. Messages go to stderr and to any sink a test or tool installs.
void LogError(std::string_view message);
void LogInfo(std::string_view message);

// Replaces where messages go; returns the previous sink. An empty sink restores stderr.
using LogSink = std::function<void(bool isError, std::string_view message)>;
LogSink SetLogSink(LogSink sink);

} // namespace mb
