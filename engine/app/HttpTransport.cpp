/*
 * Resolves the HTTP module's entry point on the first call and keeps the outcome, transport or
 * reason, in function statics. A failed load is not retried, so later callers get the same reason.
 */
#include "engine/app/HttpTransport.h"

#include "engine/core/Log.h"
#include "engine/core/RuntimeModule.h"

#include <mutex>

namespace mb {

HttpTransport* HttpTransport::Load(std::string& error) {
    static std::once_flag once;
    static HttpTransport* transport = nullptr;
    static std::string why;
    std::call_once(once, [] {
        std::string failure;
        auto entry = reinterpret_cast<HttpTransport* (*)()>(
            RuntimeModuleEntry("libmossbrew-http.so", "MossbrewHttpTransport", failure));
        transport = entry ? entry() : nullptr;
        if (transport) return;
        why = "no requests can be sent: " + (failure.empty() ? "the HTTP module offers none" : failure);
        // Said once; every request then fails as if the network were down.
        LogError(why);
    });
    // Both statics are read without a lock: call_once returns only after the first call's writes
    // are finished and visible to this thread.
    if (!transport) error = why;
    return transport;
}

} // namespace mb
