// A tiny HTTP server on loopback for tests of what uploads: each connection reads one request and then
// behaves as told (answer, wait, hang up, send bytes that are not HTTP, never answer). It keeps the
// bodies of the requests it read. Stops, and unblocks everything it holds, when it goes.
#pragma once

#include <arpa/inet.h>
#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <netinet/in.h>
#include <poll.h>
#include <stdexcept>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

class FakeHttpServer {
public:
    enum class Behaviour { Answer, HangUp, Garbage, Silent };

    struct Reply {
        Behaviour behaviour = Behaviour::Answer;
        // Only Answer uses the status and the body; the delay comes before any behaviour.
        int status = 200;
        std::string body;
        std::chrono::milliseconds delay{0};
    };

    /// Every request gets `reply(n)`, n counting requests from 0.
    explicit FakeHttpServer(std::function<Reply(int)> reply) : reply_(std::move(reply))
    {
        // The port stays 0 in the address, so bind takes a free one and getsockname must read it
        // back before Url can name it.
        listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (listener_ < 0 || ::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
            ::listen(listener_, 64) != 0 ||
            ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
            throw std::runtime_error("FakeHttpServer: no socket");
        }
        port_ = ntohs(address.sin_port);
        thread_ = std::thread([this] { Serve(); });
    }

    ~FakeHttpServer()
    {
        // The thread has to end before the listener is closed, or Serve could poll a descriptor
        // that is gone.
        stop_ = true;
        thread_.join();
        ::close(listener_);
    }

    std::string Url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/"; }

    std::vector<std::string> Bodies() const
    {
        std::lock_guard lock(mutex_);
        return bodies_;
    }
    // Goes up before the reply is chosen and the body stored, so it can be ahead of Bodies for a
    // moment.
    int Requests() const { return requests_; }

private:
    void Serve()
    {
        while (!stop_) {
            pollfd ready{listener_, POLLIN, 0};
            if (::poll(&ready, 1, 20) <= 0) {
                continue;
            }
            const int connection = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
            if (connection < 0) {
                continue;
            }
            Handle(connection);
            ::close(connection);
        }
    }

    void Handle(int connection)
    {
        std::string request;
        std::size_t needed = std::string::npos;
        char chunk[4096];
        while (!stop_ && (needed == std::string::npos || request.size() < needed)) {
            pollfd ready{connection, POLLIN, 0};
            if (::poll(&ready, 1, 20) <= 0) {
                continue;
            }
            const ssize_t got = ::read(connection, chunk, sizeof chunk);
            if (got <= 0) {
                // A client that leaves before its request is complete is neither counted nor
                // answered.
                return;
            }
            request.append(chunk, static_cast<std::size_t>(got));
            if (const auto end = request.find("\r\n\r\n");
                end != std::string::npos && needed == std::string::npos) {
                std::size_t length = 0;
                if (const auto field = request.find("Content-Length: "); field != std::string::npos) {
                    // The field name with its colon and space takes 16 characters, and stoul stops
                    // at the line break after the digits.
                    length = std::stoul(request.substr(field + 16));
                }
                // With the blank line found at 80 and a length of 20, the request is whole at 80 +
                // 4 + 20 = 104 bytes.
                needed = end + 4 + length;
            }
        }
        const int number = requests_++;
        const Reply reply = reply_(number);
        {
            std::lock_guard lock(mutex_);
            bodies_.push_back(request.substr(request.find("\r\n\r\n") + 4));
        }
        const auto until = std::chrono::steady_clock::now() + reply.delay;
        // Sleeps in short steps so that stop_ cuts a long delay short; for Silent it is the only
        // way out.
        while (!stop_ && (std::chrono::steady_clock::now() < until || reply.behaviour == Behaviour::Silent)) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        std::string answer;
        switch (reply.behaviour) {
        case Behaviour::Answer:
            answer = "HTTP/1.1 " + std::to_string(reply.status) +
                     " X\r\nContent-Length: " + std::to_string(reply.body.size()) +
                     "\r\nConnection: close\r\n\r\n" + reply.body;
            break;
        case Behaviour::Garbage:
            answer = "\x01\x02 this is not HTTP \xff\r\n\r\n";
            break;
        case Behaviour::HangUp:
        case Behaviour::Silent:
            return;
        }
        // MSG_NOSIGNAL turns a client that already hung up into an error result; SIGPIPE would end
        // the test process.
        [[maybe_unused]] const ssize_t sent = ::send(connection, answer.data(), answer.size(), MSG_NOSIGNAL);
    }

    std::function<Reply(int)> reply_;
    int listener_ = -1;
    int port_ = 0;
    std::atomic<bool> stop_{false};
    std::atomic<int> requests_{0};
    mutable std::mutex mutex_;
    std::vector<std::string> bodies_;
    std::thread thread_;
};
