// Helpers of the updater's benchmarks: the clock, the peak memory, and a
// file server on loopback.
#pragma once

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/sendfile.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point since) {
  return std::chrono::duration<double>(Clock::now() - since).count();
}

// The peak resident memory since the last reset, in MB (Linux).
void ResetPeak() {
  std::ofstream("/proc/self/clear_refs") << "5";
}
double PeakMb() {
  std::ifstream in("/proc/self/status");
  std::string line;
  while (std::getline(in, line))
    if (line.rfind("VmHWM:", 0) == 0) return std::atof(line.c_str() + 6) / 1024.0;
  return 0;
}

// Answers every GET with the file, with its length, then closes; until stopped.
class FileServer {
 public:
  FileServer(const std::string& path, size_t size) : path_(path), size_(size) {
    listen_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (bind(listen_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || listen(listen_, 8) != 0) {
      std::perror("listen");
      std::exit(1);
    }
    socklen_t len = sizeof a;
    getsockname(listen_, reinterpret_cast<sockaddr*>(&a), &len);
    port_ = ntohs(a.sin_port);
    thread_ = std::thread([this] { Serve(); });
  }
  ~FileServer() {
    stop_ = true;
    thread_.join();
    close(listen_);
  }
  uint16_t Port() const { return port_; }

 private:
  void Serve() {
    while (!stop_) {
      pollfd p{listen_, POLLIN, 0};
      if (poll(&p, 1, 100) <= 0) continue;
      const int conn = accept(listen_, nullptr, nullptr);
      if (conn < 0) continue;
      char buf[4096];
      std::string request;
      while (request.find("\r\n\r\n") == std::string::npos) {
        const ssize_t n = recv(conn, buf, sizeof buf, 0);
        if (n <= 0) break;
        request.append(buf, static_cast<size_t>(n));
      }
      const std::string head = "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(size_) +
                               "\r\nContent-Type: application/zip\r\n\r\n";
      send(conn, head.data(), head.size(), MSG_NOSIGNAL);
      const int file = open(path_.c_str(), O_RDONLY | O_CLOEXEC);
      off_t offset = 0;
      while (file >= 0 && static_cast<size_t>(offset) < size_) {
        if (sendfile(conn, file, &offset, size_ - static_cast<size_t>(offset)) <= 0) break;
      }
      if (file >= 0) close(file);
      close(conn);
    }
  }

  std::string path_;
  size_t size_;
  int listen_ = -1;
  uint16_t port_ = 0;
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

}  // namespace
