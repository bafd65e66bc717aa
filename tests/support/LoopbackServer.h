/*
 * Runs a small server thread beside the test thread, which asks Base() for the address and later
 * reads what arrived through Targets(). The socket is bound and listening before the thread
 * starts, so a client may connect as soon as the constructor returns. The two threads share the
 * target list under a mutex and an atomic stop flag. Query then splits a recorded target into
 * pairs and uses Decode on the values.
 */
#pragma once
// A one-thread HTTP server on 127.0.0.1 for tests of the usage report, and the helpers that take
// a request's query apart.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace testing_support {

// A one-thread HTTP server on 127.0.0.1 and a free port: answers every request with 200 and an
// empty body, and keeps the request targets it saw.
class LoopbackServer {
public:
    LoopbackServer() {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // Port 0 lets the kernel choose a free port; getsockname below reads back which one it
        // was.
        addr.sin_port = 0;
        ::bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        ::listen(fd_, 8);
        socklen_t len = sizeof addr;
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &len);
        port_ = ntohs(addr.sin_port);
        thread_ = std::thread([this] { Serve(); });
    }
    ~LoopbackServer() {
        stop_ = true;
        // Join before closing, or Serve could still be polling the descriptor.
        thread_.join();
        ::close(fd_);
    }
    std::string Base() const { return "http://127.0.0.1:" + std::to_string(port_); }
    std::vector<std::string> Targets() {
        std::lock_guard lock(mutex_);
        return targets_;
    }

private:
    void Serve() {
        while (!stop_) {
            pollfd p{fd_, POLLIN, 0};
            // The 50 ms limit brings an idle loop back to check stop_, which lets the destructor's
            // join finish.
            if (::poll(&p, 1, 50) <= 0) continue;
            int client = ::accept(fd_, nullptr, nullptr);
            if (client < 0) continue;
            std::string request;
            char buf[4096];
            while (request.find("\r\n\r\n") == std::string::npos) {
                ssize_t n = ::recv(client, buf, sizeof buf, 0);
                if (n <= 0) break;
                request.append(buf, static_cast<size_t>(n));
            }
            // For "GET /a?b=1 HTTP/1.1" the spaces are at 3 and 10, so the target is the 6
            // characters from 4. The target is stored before the reply goes out, so a client that
            // has its answer will find it in Targets().
            auto sp1 = request.find(' ');
            auto sp2 = request.find(' ', sp1 + 1);
            if (sp1 != std::string::npos && sp2 != std::string::npos) {
                std::lock_guard lock(mutex_);
                targets_.push_back(request.substr(sp1 + 1, sp2 - sp1 - 1));
            }
            const char* reply = "HTTP/1.1 200 OK\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
            ::send(client, reply, std::strlen(reply), 0);
            ::close(client);
        }
    }
    int fd_ = -1;
    int port_ = 0;
    std::atomic<bool> stop_{false};
    std::thread thread_;
    std::mutex mutex_;
    std::vector<std::string> targets_;
};

inline std::string Decode(const std::string& s) {
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        // In "a%20b" the '%' at 1 passes the test 3 < 5, and "20" becomes character 32, a space. A
        // '%' without two characters after it is copied as it stands.
        if (s[i] == '%' && i + 2 < s.size()) {
            out += static_cast<char>(std::stoi(s.substr(i + 1, 2), nullptr, 16));
            i += 2;
        } else {
            out += s[i];
        }
    }
    return out;
}

inline std::vector<std::pair<std::string, std::string>> Query(const std::string& target) {
    std::vector<std::pair<std::string, std::string>> out;
    std::string q = target.substr(target.find('?') + 1);
    size_t start = 0;
    while (start <= q.size()) {
        size_t amp = q.find('&', start);
        std::string part = q.substr(start, amp == std::string::npos ? std::string::npos : amp - start);
        size_t eq = part.find('=');
        // Splitting comes before decoding, so an encoded "%26" in a value becomes '&' without
        // starting a new pair.
        out.emplace_back(part.substr(0, eq), Decode(part.substr(eq + 1)));
        if (amp == std::string::npos) break;
        start = amp + 1;
    }
    return out;
}

} // namespace testing_support
