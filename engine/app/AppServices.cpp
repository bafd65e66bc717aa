/*
 * Answers the game's questions about its device from the environment, the host name and
 * /proc/cpuinfo. Each lookup ends in a fixed fallback text, so a missing source is not reported as
 * an error. Opening an address is split in two: the check and the record are made here, the launch
 * is left to an overridable step.
 */
#include "engine/app/AppServices.h"

#include <cctype>
#include <cstdlib>
#include <fstream>
#include <unistd.h>

namespace mb {

std::string AppServices::LanguageNameFromLocale(const std::string& locale) {
    static const struct {
        const char* code;
        const char* name;
    } names[] = {{"cs", "Czech"},      {"it", "Italian"},  {"en", "English"},  {"de", "German"},
                 {"fr", "French"},     {"es", "Spanish"},  {"pl", "Polish"},   {"sk", "Slovak"},
                 {"pt", "Portuguese"}, {"nl", "Dutch"},    {"ru", "Russian"},  {"uk", "Ukrainian"},
                 {"hu", "Hungarian"},  {"ja", "Japanese"}, {"zh", "Chinese"},  {"ko", "Korean"},
                 {"sv", "Swedish"},    {"da", "Danish"},   {"fi", "Finnish"},  {"nb", "Norwegian"},
                 {"tr", "Turkish"},    {"el", "Greek"},    {"ro", "Romanian"}, {"bg", "Bulgarian"}};
    std::string code;
    for (char c : locale) {
        // Only the leading letters count: "cs_CZ.UTF-8" stops at the underscore and gives "cs",
        // hence Czech. The cast is needed because isalpha is undefined for negative char values.
        if (!std::isalpha(static_cast<unsigned char>(c))) break;
        code += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    for (auto& n : names)
        if (code == n.code) return n.name;
    return "Unknown";
}

std::string AppServices::SystemLanguage() const {
    // The usual POSIX precedence: LC_ALL, then LC_MESSAGES, then LANG.
    for (const char* var : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* v = std::getenv(var);
        // The first usable variable decides even if its language is not in the table; the later
        // ones are then not consulted. With LC_ALL=C and LANG=de_DE.UTF-8 the result is German.
        if (v && *v && std::string(v) != "C" && std::string(v) != "POSIX") return LanguageNameFromLocale(v);
    }
    return "English";
}

bool AppServices::OpenURL(const std::string& url) {
    if (url.rfind("https://", 0) != 0) return false;
    // Recorded before the launch, so LastOpenedURL() also holds an address whose launch failed; a
    // refused one leaves it unchanged.
    lastOpenedURL_ = url;
    return LaunchBrowser(url);
}

std::string AppServices::DeviceName() const {
    if (const char* v = std::getenv("MOSSBREW_DEVICE_NAME")) return v;
    char host[256] = {};
    // The buffer starts zeroed and its last byte is never offered to gethostname, so even a
    // truncated name is terminated.
    if (gethostname(host, sizeof host - 1) == 0 && host[0]) return host;
    return "Desktop";
}

std::string AppServices::ProcessorType() const {
    std::ifstream in("/proc/cpuinfo");
    std::string line;
    while (std::getline(in, line)) {
        // The first match is enough, as the file repeats this line for each logical processor.
        if (line.rfind("model name", 0) == 0) {
            auto colon = line.find(':');
            if (colon != std::string::npos) {
                auto start = line.find_first_not_of(' ', colon + 1);
                return start == std::string::npos ? "" : line.substr(start);
            }
        }
    }
    return "unknown processor";
}

} // namespace mb
