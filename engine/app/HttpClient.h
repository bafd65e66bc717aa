#pragma once
#include "engine/core/Engine.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace mb {

// GET requests on worker threads. The answer is not kept, only whether a response came and
// its status. Completion is posted to the main-thread queue, so a sequence can simply
//     WaitUntil answered([r] { return r->IsDone(); });
//     co_await answered;
// Addresses must be https (with the peer's certificate and host name checked); plain http is
// accepted only for the loopback host, which is where test servers run. Addresses are never
// logged: they may carry access tokens.
class HttpClient : public Subsystem {
public:
    class Request {
    public:
        // Set on the main thread once the request has completed, failed or been refused.
        bool IsDone() const { return done_; }
        // A response arrived (of any status).
        bool Responded() const { return responded_; }
        long Status() const { return status_; }

    private:
        friend class HttpClient;
        bool done_ = false;
        bool responded_ = false;
        long status_ = 0;
    };

    explicit HttpClient(Engine& engine);
    ~HttpClient() override;

    // Starts the request at once; a refused address completes as failed on the next frame.
    std::shared_ptr<Request> Get(const std::string& url);

    static HttpClient& Of(Engine& engine);
    static bool AllowedUrl(std::string_view url);
    // Percent-encodes a URI query component: everything but A-Z a-z 0-9 - _ . ~
    static std::string EncodeQueryComponent(std::string_view text);

    static constexpr long timeoutSeconds = 10;

private:
    struct Worker {
        std::thread thread;
        std::shared_ptr<std::atomic<bool>> finished;
    };
    void Complete(const std::shared_ptr<Request>& request, bool responded, long status);
    void JoinFinished();

    Engine& engine_;
    std::shared_ptr<std::atomic<bool>> stopping_;
    std::vector<Worker> workers_;
};

} // namespace mb
