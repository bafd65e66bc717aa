// The web build links the video and HTTP code into the game itself (a page has no shared
// libraries to open): the run-time module lookup hands out those entry points by name.
#include "engine/app/HttpTransport.h"
#include "engine/core/RuntimeModule.h"
#include "engine/video/VideoCodecs.h"

#include <cstring>

namespace mb {

void* RuntimeModuleEntry(const char* fileName, const char* symbol, std::string& error) {
    if (std::strcmp(symbol, "MossbrewVideoCodecs") == 0) return reinterpret_cast<void*>(&MossbrewVideoCodecs);
    if (std::strcmp(symbol, "MossbrewHttpTransport") == 0)
        return reinterpret_cast<void*>(&MossbrewHttpTransport);
    error = std::string(fileName) + " is not part of the web build";
    return nullptr;
}

} // namespace mb
