// HTTP in the page: the browser's own fetch (a synchronous request, which a browser allows on
// a worker thread, and the request's worker is one). A request the network, the browser's
// cross-origin rules or a blocker stops ends with no response, as a failed one on the desktop.
#include "engine/app/HttpTransport.h"

#include <emscripten/fetch.h>

#include <cstring>

namespace {

class FetchTransport : public mb::HttpTransport {
public:
    bool Get(const std::string& url, long timeoutSeconds, const std::atomic<bool>& stopping,
             long& status) override {
        if (stopping.load()) return false;
        emscripten_fetch_attr_t attr;
        emscripten_fetch_attr_init(&attr);
        std::strcpy(attr.requestMethod, "GET");
        attr.attributes =
            EMSCRIPTEN_FETCH_LOAD_TO_MEMORY | EMSCRIPTEN_FETCH_SYNCHRONOUS | EMSCRIPTEN_FETCH_REPLACE;
        attr.timeoutMSecs = static_cast<unsigned long>(timeoutSeconds > 0 ? timeoutSeconds : 1) * 1000;
        emscripten_fetch_t* fetch = emscripten_fetch(&attr, url.c_str());
        if (!fetch) return false;
        const bool answered = fetch->status != 0;
        status = fetch->status;
        emscripten_fetch_close(fetch);
        return answered;
    }
};

} // namespace

extern "C" mb::HttpTransport* MossbrewHttpTransport() {
    static FetchTransport transport;
    return &transport;
}
