/*
 * A single-thread HTTP server on a loopback port that the system chooses. The constructor binds
 * the socket and starts Run, which waits on the listener in 50 ms steps and answers connections
 * one at a time until Stop is called or the lifetime ends. Serve fills the path-to-body map under
 * a mutex, so tests can change bodies while the thread is answering.
 */
#include "LocalHttp.h"

#include <ws2tcpip.h>

LocalHttp::LocalHttp(DWORD lifetimeMs) {
    WSADATA wsa;
    WSAStartup(MAKEWORD(2, 2), &wsa);
    listener_ = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    sockaddr_in addr = {};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the system pick a free port, which getsockname reads back below.
    addr.sin_port = 0;
    if (listener_ == INVALID_SOCKET || bind(listener_, (sockaddr*)&addr, sizeof addr) != 0 ||
        listen(listener_, 8) != 0) {
        // On failure no thread starts, Listening() is false and port_ stays 0.
        if (listener_ != INVALID_SOCKET) closesocket(listener_);
        listener_ = INVALID_SOCKET;
        return;
    }
    int len = sizeof addr;
    getsockname(listener_, (sockaddr*)&addr, &len);
    port_ = ntohs(addr.sin_port);
    thread_ = std::thread([this, lifetimeMs] { Run(lifetimeMs); });
}

LocalHttp::~LocalHttp() {
    Stop();
    WSACleanup();
}

std::wstring LocalHttp::Url(const std::string& path) const {
    return L"http://127.0.0.1:" + std::to_wstring(port_) + std::wstring(path.begin(), path.end());
}

void LocalHttp::Serve(const std::string& path, const std::string& body) {
    std::lock_guard<std::mutex> lock(mutex_);
    bodies_[path] = body;
}

void LocalHttp::Stop() {
    // Setting stop_ before the join makes Run leave within one 50 ms select wait; the listener is
    // closed only after the join, so Run never uses a closed socket.
    stop_ = true;
    if (thread_.joinable()) thread_.join();
    if (listener_ != INVALID_SOCKET) closesocket(listener_);
    listener_ = INVALID_SOCKET;
}

void LocalHttp::Run(DWORD lifetimeMs) {
    const ULONGLONG end = GetTickCount64() + lifetimeMs;
    while (!stop_ && GetTickCount64() < end) {
        fd_set set;
        FD_ZERO(&set);
        FD_SET(listener_, &set);
        timeval wait = {0, 50000};
        // Only a ready listener (result 1) leads to accept; timeouts and errors loop back to test
        // stop_ and the deadline.
        if (select(0, &set, nullptr, nullptr, &wait) != 1) continue;
        SOCKET s = accept(listener_, nullptr, nullptr);
        if (s == INVALID_SOCKET) continue;
        Answer(s);
        closesocket(s);
    }
}

void LocalHttp::Answer(SOCKET s) {
    DWORD timeout = 5000;
    setsockopt(s, SOL_SOCKET, SO_RCVTIMEO, (const char*)&timeout, sizeof timeout);
    std::string request;
    char buf[2048];
    // Reads until the blank line that ends the headers, giving up after 64 KiB; a request body is
    // never read, and a timeout or closed connection returns without answering or counting.
    while (request.find("\r\n\r\n") == std::string::npos && request.size() < 65536) {
        int n = recv(s, buf, sizeof buf, 0);
        if (n <= 0) return;
        request.append(buf, size_t(n));
    }
    std::string path;
    size_t sp = request.find(' ');
    // Takes the target between the first two spaces, so "GET /MemoryVersion.txt HTTP/1.1" gives
    // "/MemoryVersion.txt"; the method is not checked.
    if (sp != std::string::npos) path = request.substr(sp + 1, request.find(' ', sp + 1) - sp - 1);

    std::string status = "404 Not Found", body = "<html><body>not here</body></html>";
    {
        std::lock_guard<std::mutex> lock(mutex_);
        auto it = bodies_.find(path);
        if (it != bodies_.end()) {
            status = "200 OK";
            body = it->second;
        }
    }
    std::string reply = "HTTP/1.1 " + status +
                        "\r\nContent-Type: text/plain\r\nConnection: close\r\n"
                        "Content-Length: " +
                        std::to_string(body.size()) + "\r\n\r\n" + body;
    send(s, reply.data(), (int)reply.size(), 0);
    shutdown(s, SD_SEND);
    // Let the client read to the end before the socket goes.
    while (recv(s, buf, sizeof buf, 0) > 0) {
    }
    // Counted only after the reply was sent and the client closed or the 5 s receive timeout
    // passed.
    ++answered_;
}
