// A small HTTP server on 127.0.0.1 for the version check: it answers every
// GET with the body set for its path (404 for other paths) and ends by
// itself after `lifetimeMs` at the latest.
#pragma once
#include <winsock2.h>

#include <atomic>
#include <map>
#include <mutex>
#include <string>
#include <thread>

class LocalHttp {
public:
    explicit LocalHttp(DWORD lifetimeMs = 120000);
    ~LocalHttp();
    LocalHttp(const LocalHttp&) = delete;
    LocalHttp& operator=(const LocalHttp&) = delete;

    bool Listening() const { return listener_ != INVALID_SOCKET; }
    int Port() const { return port_; }
    // "http://127.0.0.1:PORT" + path.
    std::wstring Url(const std::string& path) const;

    void Serve(const std::string& path, const std::string& body);
    // Stops listening: further connections are refused.
    void Stop();
    // Requests answered so far (404s included).
    int Answered() const { return answered_; }

private:
    void Run(DWORD lifetimeMs);
    void Answer(SOCKET s);

    SOCKET listener_ = INVALID_SOCKET;
    int port_ = 0;
    std::atomic<bool> stop_{false};
    std::atomic<int> answered_{0};
    std::mutex mutex_;
    std::map<std::string, std::string> bodies_;
    std::thread thread_;
};
