// The HTTP module: libcurl behind HttpTransport, built as libmossbrew-http.so and loaded by the
// first request.
#include "engine/app/HttpTransport.h"

#include <curl/curl.h>

namespace {

// Returning the full byte count tells libcurl the chunk was consumed; a smaller number would end
// the transfer with a write error. With no callback set, libcurl would print the body to stdout.
size_t DiscardBody(char*, size_t size, size_t count, void*) {
    return size * count;
}

// libcurl calls this repeatedly during a transfer. A nonzero result aborts it, so
// curl_easy_perform fails and Get returns false.
int AbortWhenStopping(void* stopping, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    return static_cast<const std::atomic<bool>*>(stopping)->load() ? 1 : 0;
}

class CurlTransport : public mb::HttpTransport {
public:
    // Once, before any handle exists: the loader calls the entry point only once.
    CurlTransport() { curl_global_init(CURL_GLOBAL_DEFAULT); }

    bool Get(const std::string& url, long timeoutSeconds, const std::atomic<bool>& stopping,
             long& status) override {
        CURL* curl = curl_easy_init();
        if (!curl) return false;
        curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
        curl_easy_setopt(curl, CURLOPT_HTTPGET, 1L);
        curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
        // A redirect is an answer in itself: a 302 comes back as true with status 302.
        curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);
        curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
        curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
        curl_easy_setopt(curl, CURLOPT_TIMEOUT, timeoutSeconds);
        curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, timeoutSeconds);
        curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, DiscardBody);
        // Progress callbacks are off by default; without this line AbortWhenStopping would not
        // run.
        curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
        curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, AbortWhenStopping);
        curl_easy_setopt(curl, CURLOPT_XFERINFODATA, const_cast<std::atomic<bool>*>(&stopping));
        // True means an answer arrived, not that it was a good one: a 404 also counts. On failure
        // status keeps the caller's value.
        bool responded = curl_easy_perform(curl) == CURLE_OK;
        if (responded) curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
        curl_easy_cleanup(curl);
        return responded;
    }
};

} // namespace

extern "C" __attribute__((visibility("default"))) mb::HttpTransport* MossbrewHttpTransport() {
    static CurlTransport transport;
    return &transport;
}
