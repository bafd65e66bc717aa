#pragma once
#include <cstddef>
#include <functional>
#include <iosfwd>
#include <istream>
#include <string>
#include <vector>

namespace mb {
class Engine;
class Platform;
} // namespace mb

// The scripted driver: runs a script of one command a line against the running game, as a player
// would. Game subsystems add their own commands ("print save", "load SCENE", ...) through
// RegisterDriverCommand before the script starts.
struct DriverContext {
    mb::Engine& engine;
    mb::Platform& platform;
    std::ostream& out;
    // Runs one frame at the target frame rate (events, the frame, drawing, pacing).
    std::function<void()> runFrame;
};

// A command gets the words after its name; it prints what it prints to ctx.out and returns
// false with a message in `error` on failure.
using DriverCommand =
    std::function<bool(DriverContext& ctx, const std::vector<std::string>& args, std::string& error)>;

// `name` is the whole command word(s) before the arguments: "print save", "load".
void RegisterDriverCommand(const std::string& name, DriverCommand command);

// Bounds of a script and its numbers: a script is something a person or a tool writes, and
// "frames 1e10" or a gigabyte of text is a mistake to report, not to run.
constexpr size_t kMaxScriptBytes = 4u << 20;
constexpr size_t kMaxScriptLine = 4096;
constexpr double kMaxScriptFrames = 10'000'000; // over three days at 30 frames a second
constexpr double kMaxScriptSeconds = 100'000;

// Runs the script; returns the process exit status (0, or 1 after printing "error: ..." to stderr).
int RunScript(DriverContext& ctx, const std::string& scriptText, const std::string& scriptName);
// The same, one command at a time as lines arrive (standard input, for a test that answers what
// the game prints).
int RunScript(DriverContext& ctx, std::istream& in, const std::string& scriptName);

// Registers the commands that need the game's own classes (defined in GameCommands.cpp).
void RegisterGameDriverCommands();
