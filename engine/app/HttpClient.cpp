/*
 * Runs each accepted GET on its own thread and hands the outcome back through the main-thread
 * queue, so the fields of a Request are written only there. Two shared atomic flags coordinate the
 * threads: stopping_ tells all workers to give up, and each worker's finished flag says its thread
 * can be joined without a real wait. Ended threads are collected at the next Get or in the
 * destructor.
 */
#include "engine/app/HttpClient.h"

#include "engine/app/HttpTransport.h"

#include <cctype>
#include <chrono>
#include <thread>

namespace mb {

namespace {
// The host part of "scheme://host[:port]/...", lower-cased; "[::1]" keeps its brackets.
std::string HostOf(std::string_view rest) {
    size_t end = rest.find_first_of("/?#");
    std::string_view authority = rest.substr(0, end);
    // Without this, "localhost:x@other" would be cut at the colon and pass as localhost while the
    // connection went to other. The empty result makes AllowedUrl refuse the address.
    if (authority.find('@') != std::string_view::npos) return {}; // no user info in our addresses
    std::string_view host = authority;
    if (!host.empty() && host.front() == '[') {
        // An IPv6 address contains colons itself, so it is cut at its bracket and not at the first
        // colon. A missing bracket gives an empty host.
        size_t close = host.find(']');
        host = close == std::string_view::npos ? std::string_view{} : host.substr(0, close + 1);
    } else {
        host = host.substr(0, host.find(':'));
    }
    std::string out;
    for (char c : host)
        out += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}
} // namespace

HttpClient::HttpClient(Engine& engine)
    : engine_(engine), stopping_(std::make_shared<std::atomic<bool>>(false)) {}

HttpClient::~HttpClient() {
    // A report sent just before the game closes gets a short moment to arrive (a headless run can
    // end a few milliseconds after sending); whatever is still running then is cut short.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(1500);
    // The deadline is shared, so several slow workers together delay closing by about 1.5 seconds,
    // not 1.5 seconds each.
    for (auto& w : workers_)
        while (!w.finished->load() && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
    stopping_->store(true);
    // Destroying a thread that is still joinable would terminate the program.
    for (auto& w : workers_)
        if (w.thread.joinable()) w.thread.join();
}

HttpClient& HttpClient::Of(Engine& engine) {
    if (auto* c = engine.Get<HttpClient>()) return *c;
    return engine.Add<HttpClient>(engine);
}

bool HttpClient::AllowedUrl(std::string_view url) {
    constexpr std::string_view https = "https://", http = "http://";
    if (url.starts_with(https)) return !HostOf(url.substr(https.size())).empty();
    if (url.starts_with(http)) {
        std::string host = HostOf(url.substr(http.size()));
        // Compared as a whole, so "localhost.other" is refused, while "LOCALHOST:8080" has already
        // been reduced to "localhost".
        return host == "127.0.0.1" || host == "localhost" || host == "[::1]";
    }
    return false;
}

std::string HttpClient::EncodeQueryComponent(std::string_view text) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size() * 3);
    for (char ch : text) {
        // Unsigned, so that bytes from 128 up give valid indexes into hex: 0xC3 becomes "%C3", and
        // a space becomes "%20".
        auto c = static_cast<unsigned char>(ch);
        if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~') {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

void HttpClient::Complete(const std::shared_ptr<Request>& request, bool responded, long status) {
    // Posted even though the caller is at hand, so a refused request completes later, like a real
    // one. The captured pointer keeps the request alive if the caller drops it.
    engine_.mainThread.Post([request, responded, status] {
        request->responded_ = responded;
        request->status_ = status;
        request->done_ = true;
    });
}

void HttpClient::JoinFinished() {
    std::erase_if(workers_, [](Worker& w) {
        if (!w.finished->load()) return false;
        w.thread.join();
        return true;
    });
}

std::shared_ptr<HttpClient::Request> HttpClient::Get(const std::string& url) {
    JoinFinished();
    auto request = std::make_shared<Request>();
    if (!AllowedUrl(url)) {
        Complete(request, false, 0);
        return request;
    }
    auto finished = std::make_shared<std::atomic<bool>>(false);
    auto stopping = stopping_;
    MainThreadQueue* queue = &engine_.mainThread;
    // The worker captures shared flags and the queue's address instead of the client itself. The
    // queue must therefore outlive the thread.
    std::thread worker([url, request, finished, stopping, queue] {
        bool responded = false;
        long status = 0;
        // The first request loads the HTTP module, here on its worker rather than at start.
        std::string error;
        if (HttpTransport* transport = HttpTransport::Load(error))
            responded = transport->Get(url, timeoutSeconds, *stopping, status);
        // Once stopping is set nothing is posted, and the request stays not done.
        if (!stopping->load())
            queue->Post([request, responded, status] {
                request->responded_ = responded;
                request->status_ = status;
                request->done_ = true;
            });
        // Must stay last: the destructor takes this flag to mean that the result has already been
        // posted.
        finished->store(true);
    });
    workers_.push_back({std::move(worker), std::move(finished)});
    return request;
}

} // namespace mb
