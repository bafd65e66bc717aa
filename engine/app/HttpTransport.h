#pragma once
#include <atomic>
#include <string>

namespace mb {

// What the HTTP module offers: libcurl and the two dozen libraries it stands on (TLS, Kerberos,
// LDAP, SSH, ...) live in a library of their own (libmossbrew-http.so), loaded by the first
// request's worker thread, so a game start never waits for them.
class HttpTransport {
public:
    virtual ~HttpTransport() = default;
    // One GET whose body is thrown away: true when a response came, its status in `status`.
    // Addresses were checked by the caller. Gives up after `timeoutSeconds`, and soon after
    // `stopping` turns true.
    virtual bool Get(const std::string& url, long timeoutSeconds, const std::atomic<bool>& stopping,
                     long& status) = 0;

    // The module, loaded once (from lib/mossbrew/ beside the executable's bin/ folder), on any
    // thread; nullptr with the reason in `error` when it cannot be loaded.
    static HttpTransport* Load(std::string& error);
};

} // namespace mb

// The module's one entry point.
extern "C" mb::HttpTransport* MossbrewHttpTransport();
