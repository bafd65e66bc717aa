/*
 * Drives the running game from a text script: RunScript takes a line at a time, strips its
 * comment, splits it into words and hands them to a registered command or, when none matches, to
 * the built-in ones in RunBuiltin. Commands act through the DriverContext, and game time passes
 * while a command such as wait, frames or await calls its runFrame. Answers go to ctx.out; a
 * failing line is reported on stderr with its number and ends the script with status 1. A command
 * has to be registered before a line uses it, because the table is looked up afresh for each line.
 */
#include "app/Driver.h"

#include "engine/app/Platform.h"
#include "engine/core/Engine.h"
#include "engine/core/FrameStats.h"
#include "engine/core/Registry.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneFile.h"
#include "engine/input/Input.h"
#include "engine/ui/Image.h"
#include "engine/ui/UISystem.h"

#include <cmath>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>

namespace {

// The table is built on the first call, so registration works however early it happens. Keys are
// whole command names, two-word ones joined by one space.
std::map<std::string, DriverCommand>& Commands() {
    static std::map<std::string, DriverCommand> commands;
    return commands;
}

// Runs of blanks count as one gap, and the carriage return of a Windows line end disappears with
// them. Spaces inside an object path are lost here, which is why commands that take a path go back
// to the line through Rest.
std::vector<std::string> Words(const std::string& line) {
    std::istringstream in(line);
    std::vector<std::string> out;
    for (std::string w; in >> w;)
        out.push_back(w);
    return out;
}

// Everything after the first `skip` words, trimmed: object paths may hold spaces.
std::string Rest(const std::string& line, size_t skip) {
    size_t pos = 0;
    // With "print text  Menu/Play Button" and skip 2, pos moves to 5 and then 10, the blank after
    // each skipped word; start becomes 12 and "Menu/Play Button" comes back with its inner space.
    // A line that ends within the skipped words gives an empty string.
    for (size_t i = 0; i < skip; ++i) {
        pos = line.find_first_not_of(" \t", pos);
        pos = line.find_first_of(" \t", pos);
        if (pos == std::string::npos) return "";
    }
    size_t start = line.find_first_not_of(" \t", pos);
    if (start == std::string::npos) return "";
    size_t end = line.find_last_not_of(" \t\r");
    return line.substr(start, end - start + 1);
}

// The whole word has to be a number: "1e3" passes as 1000, while "5s" fails because parsing stops
// before the end. The finite test turns away "inf" and "nan", which strtod accepts. v is
// overwritten even when the result is false.
bool ParseNumber(const std::string& s, double& v) {
    char* end = nullptr;
    v = std::strtod(s.c_str(), &end);
    return end && *end == '\0' && !s.empty() && std::isfinite(v) && v >= 0;
}

double ResidentMB() {
    return static_cast<double>(mb::ResidentBytes()) / (1024.0 * 1024.0);
}

// "print field CLASS.FIELD [PATH]": the value of one described field of the one component of that
// class in the active scene, or on the object at PATH, as one JSON value.
bool PrintField(DriverContext& ctx, const std::vector<std::string>& w, const std::string& path,
                std::string& error) {
    if (w.size() < 3) {
        error = "print field takes CLASS.FIELD and an optional object path";
        return false;
    }
    const std::string& wanted = w[2];
    auto dot = wanted.find('.');
    if (dot == std::string::npos || dot == 0 || dot + 1 == wanted.size()) {
        error = "print field takes CLASS.FIELD, got '" + wanted + "'";
        return false;
    }
    std::string className = wanted.substr(0, dot), fieldName = wanted.substr(dot + 1);
    const mb::ClassInfo* info = ctx.engine.registry.Find(className);
    if (!info) {
        error = "no class '" + className + "'";
        return false;
    }
    const mb::FieldInfo* field = info->FindField(fieldName);
    if (!field) {
        error = "class " + className + " has no field '" + fieldName + "'";
        return false;
    }
    if (!field->write) {
        error = "field " + wanted + " (" + field->typeName + ") has no printable value";
        return false;
    }
    std::vector<const mb::Component*> found;
    // Looks at one object's own components and not at its children, so a PATH answers for that
    // object alone. Destroyed objects and components can still be listed and are passed over.
    auto collect = [&](mb::Object& o) {
        if (o.IsDestroyed()) return;
        for (auto& c : o.Components())
            if (!c->IsDestroyed() && info->isInstance(*c)) found.push_back(c.get());
    };
    std::string where = "scene '" + ctx.engine.ActiveSceneName() + "'";
    if (!path.empty()) {
        mb::Object* o = ctx.engine.Find(path);
        if (!o) {
            error = "no object at '" + path + "'";
            return false;
        }
        collect(*o);
        where = "'" + path + "'";
    } else {
        ctx.engine.ActiveScene().ForEachObject(collect);
    }
    // Several matches are as much an error as none, since printing one of them would be an
    // arbitrary choice. Three buttons in a scene named Menu give "scene 'Menu' has 3 of Button,
    // not one".
    if (found.size() != 1) {
        error = where + " has " +
                (found.empty() ? std::string("no ") : std::to_string(found.size()) + " of ") + className +
                (found.empty() ? "" : ", not one");
        return false;
    }
    nlohmann::json value;
    field->write(*found[0], value);
    ctx.out << value.dump() << "\n";
    return true;
}

// Linux keeps the process's highest resident size in the VmHWM line, in kilobytes: "VmHWM:   20480
// kB" gives 20. The offset 6 steps over the label, and strtod skips the blanks and stops at the
// unit. Without that file or line the result is 0.
double PeakResidentMB() {
    std::ifstream in("/proc/self/status");
    for (std::string line; std::getline(in, line);)
        if (line.rfind("VmHWM:", 0) == 0) return std::strtod(line.c_str() + 6, nullptr) / 1024.0;
    return 0;
}

// Seconds are at most kMaxScriptSeconds and the rate in use at most a display's, so the count
// fits an int whatever frame rate the save record holds.
int FramesFor(DriverContext& ctx, double seconds) {
    // Rounds up so that a wait is not shorter than asked: 0.51 s at 30 frames a second is 15.3, so
    // 16 frames. The small subtraction keeps a product that rounding left just above a whole
    // number, such as 3.0000000000000004, from costing an extra frame.
    return static_cast<int>(std::ceil(seconds * ctx.platform.App().FrameRateInUse() - 1e-9));
}

bool RunBuiltin(DriverContext& ctx, const std::string& line, const std::vector<std::string>& w,
                std::string& error, bool& quit) {
    mb::Engine& e = ctx.engine;
    const std::string& cmd = w[0];
    if (cmd == "wait" || cmd == "frames") {
        double n = 0;
        if (w.size() != 2 || !ParseNumber(w[1], n)) {
            error = cmd + " takes one non-negative number";
            return false;
        }
        // The bound is tested on the double before the conversion to int below, because converting
        // a value outside int's range is undefined.
        const double most = cmd == "wait" ? kMaxScriptSeconds : kMaxScriptFrames;
        if (n > most) {
            error = cmd + " takes at most " + std::to_string(static_cast<long long>(most)) +
                    (cmd == "wait" ? " seconds" : " frames") + ", got " + w[1];
            return false;
        }
        if (cmd == "frames" && std::floor(n) != n) {
            error = "frames takes a whole number";
            return false;
        }
        int frames = cmd == "wait" ? FramesFor(ctx, n) : static_cast<int>(n);
        for (int i = 0; i < frames && !quit; ++i)
            ctx.runFrame();
        return true;
    }
    if (cmd == "tap") {
        std::string path = Rest(line, 1);
        if (path.empty()) {
            error = "tap takes an object path";
            return false;
        }
        return mb::UISystem::Of(e).Tap(path, error);
    }
    if (cmd == "key") {
        if (w.size() != 2) {
            error = "key takes back, jump, shoot or pause";
            return false;
        }
        // Back is handed to Input and succeeds whatever is on screen; the other keys need a
        // control that takes them and fail without one.
        if (w[1] == "back") {
            mb::Input::Of(e).PressBack();
            return true;
        }
        if (w[1] == "jump" || w[1] == "shoot" || w[1] == "pause") {
            if (mb::UISystem::Of(e).PressShortcut(w[1])) return true;
            error = "no shown control takes the " + w[1] + " key";
            return false;
        }
        error = "unknown key '" + w[1] + "' (back, jump, shoot or pause)";
        return false;
    }
    if (cmd == "await") {
        double limit = 10;
        if (w.size() < 2 || w.size() > 3 || (w.size() == 3 && !ParseNumber(w[2], limit))) {
            error = "await takes a scene name and optionally seconds";
            return false;
        }
        if (limit > kMaxScriptSeconds) {
            error = "await waits at most " + std::to_string(static_cast<long long>(kMaxScriptSeconds)) +
                    " seconds, got " + w[2];
            return false;
        }
        int maxFrames = FramesFor(ctx, limit);
        // The moment is the end of the scene's first frame, however the scene was opened: a load
        // activates it inside a frame that is then its first, the start scene has run none yet.
        for (int i = 0; i <= maxFrames; ++i) {
            if (e.ActiveSceneName() == w[1] && e.ActiveSceneFrames() >= 1) return true;
            // The scene is checked once more than frames are run, so one that completes its first
            // frame in the last of them still counts: 300 frames mean up to 301 checks. A limit of
            // 0 checks the present state and runs nothing.
            if (i < maxFrames) ctx.runFrame();
        }
        error = "scene '" + w[1] + "' not active after " + w[w.size() == 3 ? 2 : 1] +
                (w.size() == 3 ? " s" : " (10 s)") + "; active: '" + e.ActiveSceneName() + "'";
        return false;
    }
    if (cmd == "screenshot") {
        std::string file = Rest(line, 1);
        if (file.empty()) {
            error = "screenshot takes a file name";
            return false;
        }
        return ctx.platform.Screenshot(e, file, error);
    }
    if (cmd == "quit") {
        quit = true;
        return true;
    }
    if (cmd == "print" && w.size() >= 2) {
        const std::string& what = w[1];
        if (what == "scene") {
            ctx.out << e.ActiveSceneName() << "\n";
            return true;
        }
        if (what == "text" || what == "shown") {
            std::string path = Rest(line, 2);
            mb::Object* o = path.empty() ? nullptr : e.Find(path);
            if (!o) {
                error = "no object at '" + path + "'";
                return false;
            }
            // Answered before the label is looked up, so it works for objects that have no text.
            if (what == "shown") {
                ctx.out << (o->ShownInTree() ? "true" : "false") << "\n";
                return true;
            }
            mb::Text* t = mb::UISystem::LabelOf(*o);
            if (!t) {
                error = "no label on or below '" + path + "'";
                return false;
            }
            ctx.out << t->text << "\n";
            return true;
        }
        if (what == "controls") {
            for (auto& [path, label] : mb::UISystem::Of(e).Controls())
                ctx.out << path << "\t" << label << "\n";
            return true;
        }
        if (what == "bindings") {
            for (mb::Object* o : mb::UISystem::Of(e).DrawOrder()) {
                auto* b = o->GetComponent<mb::Button>();
                if (!b || !b->IsActive()) continue;
                ctx.out << o->Path() << "\t" << b->onClick.CallText() << "\n";
            }
            return true;
        }
        // Skipping three words leaves the path; an empty one makes PrintField search the whole
        // scene.
        if (what == "field") return PrintField(ctx, w, Rest(line, 3), error);
        if (what == "picture") {
            std::string path = Rest(line, 2);
            mb::Object* o = path.empty() ? nullptr : e.Find(path);
            if (!o) {
                error = "no object at '" + path + "'";
                return false;
            }
            auto* image = o->GetComponent<mb::Image>();
            if (!image) {
                error = "no image on '" + path + "'";
                return false;
            }
            ctx.out << (image->sprite.empty() ? "none" : image->sprite) << "\n";
            return true;
        }
        if (what == "stats") {
            char buf[640];
            const mb::FrameStats& st = e.stats;
            float renderScale = 0;
            int shadowStep = 0;
            ctx.platform.PictureQuality(renderScale, shadowStep); // both stay 0 without a window
            // snprintf pairs keys and values by position, so a new key needs its argument at the
            // same place and of the matching type.
            std::snprintf(buf, sizeof buf,
                          "{\"frames\":%lld,\"update_ms_median\":%.4f,\"update_ms_p99\":%.4f,"
                          "\"frame_ms_median\":%.4f,\"frame_ms_p99\":%.4f,\"process_cpu_ms_per_frame\":%.4f,"
                          "\"frames_late\":%lld,\"frames_late_settled\":%lld,"
                          "\"rss_mb\":%.1f,\"rss_peak_mb\":%.1f,\"window_open_ms\":%.0f,"
                          "\"first_frame_ms\":%.0f,\"fps\":%.2f,\"render_scale\":%.2f,\"shadow_step\":%d}",
                          e.time.frameCount, st.update.Percentile(50), st.update.Percentile(99),
                          st.frame.Percentile(50), st.frame.Percentile(99), st.processCpu.Mean(), st.late,
                          st.lateSettled, ResidentMB(), PeakResidentMB(), st.windowOpenMs, st.firstFrameMs,
                          st.presents.PerSecond(), static_cast<double>(renderScale), shadowStep);
            ctx.out << buf << "\n";
            return true;
        }
    }
    error = "unknown command '" + Rest(line, 0) + "'";
    return false;
}

} // namespace

// A name registered twice keeps the later command. Registered names are tried before the built-in
// ones, so registering "print scene" would replace the answer given in RunBuiltin.
void RegisterDriverCommand(const std::string& name, DriverCommand command) {
    Commands()[name] = std::move(command);
}

int RunScript(DriverContext& ctx, const std::string& scriptText, const std::string& scriptName) {
    // This bound needs the whole text at hand; the stream form called below limits each line but
    // not the total.
    if (scriptText.size() > kMaxScriptBytes) {
        std::cerr << "error: " << scriptName << " is " << scriptText.size() << " bytes, more than the "
                  << kMaxScriptBytes << " a script may be" << std::endl;
        return 1;
    }
    std::istringstream in(scriptText);
    return RunScript(ctx, in, scriptName);
}

// One line without its end, of at most `most` characters: false at the end of the input, and
// `tooLong` once more than that came before the line ended. The rest of such a line is never
// read, so a line without an end (a stream of a gigabyte, or endless) takes no more memory and
// is reported while it still arrives.
bool ReadLine(std::istream& in, std::string& line, size_t most, bool& tooLong) {
    line.clear();
    tooLong = false;
    std::streambuf* buf = in.rdbuf();
    for (;;) {
        const int c = buf->sbumpc();
        if (c == std::char_traits<char>::eof()) {
            in.setstate(std::ios::eofbit);
            // A last line without a newline is still delivered; the next call finds nothing and
            // returns false.
            return !line.empty();
        }
        if (c == '\n') return true;
        // Tested after the newline, so with a limit of 4096 a line of exactly that length passes
        // and the 4097th character is what trips it.
        if (line.size() == most) {
            tooLong = true;
            return true;
        }
        line.push_back(static_cast<char>(c));
    }
}

int RunScript(DriverContext& ctx, std::istream& in, const std::string& scriptName) {
    std::string line;
    int lineNo = 0;
    bool quit = false;
    bool tooLong = false;
    // quit is tested first: after a quit command no further read is made, which on standard input
    // could block waiting for a line.
    while (!quit && ReadLine(in, line, kMaxScriptLine, tooLong)) {
        ++lineNo;
        if (tooLong) {
            std::cerr << "error: " << scriptName << ":" << lineNo << ": the line is longer than the "
                      << kMaxScriptLine << " characters a line may be" << std::endl;
            return 1;
        }
        // A # starts a comment wherever it stands, so it cannot be part of an object path or a
        // file name.
        if (auto hash = line.find('#'); hash != std::string::npos) line.erase(hash);
        auto w = Words(line);
        if (w.empty()) continue;
        std::string error;
        bool ok;
        auto& cmds = Commands();
        // The two-word name is tried first, so "print view" is found under its own key and not as
        // print with an argument. For "print bounds A B" the key is "print bounds" and the command
        // gets A and B.
        if (w.size() >= 2 && cmds.count(w[0] + " " + w[1])) {
            ok = cmds[w[0] + " " + w[1]](ctx, std::vector<std::string>(w.begin() + 2, w.end()), error);
        } else if (cmds.count(w[0])) {
            ok = cmds[w[0]](ctx, std::vector<std::string>(w.begin() + 1, w.end()), error);
        } else {
            ok = RunBuiltin(ctx, line, w, error, quit);
        }
        // A program that answers what the game prints has to see the result before it sends the
        // next line, so output cannot wait in the buffer.
        ctx.out.flush();
        if (!ok) {
            std::cerr << "error: " << scriptName << ":" << lineNo << ": " << error << std::endl;
            return 1;
        }
        // The app can be asked to quit while frames run; that ends the script after the current
        // command, with status 0.
        if (ctx.platform.App().QuitRequested()) break;
    }
    return 0;
}
