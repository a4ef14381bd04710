// The part every test server on loopback shares: a listening socket on
// 127.0.0.1 at a port of its own, the thread that serves it, and a stop that
// every wait of that thread watches. A server keeps one as its last member,
// so that the thread has ended before the rest of the server goes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <thread>

class LoopbackServer {
 public:
  LoopbackServer();
  // Stops the thread and waits for it.
  ~LoopbackServer();
  LoopbackServer(const LoopbackServer&) = delete;
  LoopbackServer& operator=(const LoopbackServer&) = delete;
  uint16_t Port() const { return port_; }

  // Runs `serve` on the server's thread.
  void Start(std::function<void()> serve);

  // The calls below are made on the server's thread.

  // The next connection, after at most `timeoutMs` (-1: no time limit): its
  // socket; -1 when none came (the time ran out, the wait was interrupted or
  // the accept failed); -2 when the server is stopping (or can't wait).
  int Accept(int timeoutMs);
  // Waits at most `timeoutMs` for `events` on `conn`; false when the time ran
  // out or the server is stopping.
  bool WaitFor(int conn, short events, int timeoutMs = 30000);
  // Reads from `conn` until the request's empty line has arrived, or 64 KiB
  // of it; `request` holds what arrived. False when the connection ended,
  // stayed silent for 30 s or the server stopped before that.
  bool ReadRequestHead(int conn, std::string* request);
  // Sends `data` whole; false when the client has gone, 30 s passed without
  // room or the server is stopping.
  bool SendWhole(int conn, std::string_view data);
  // Waits `ms`; false when the server is stopping.
  bool Pause(int ms);

  // The threads of these servers now running, across the process.
  static int Threads();

 private:
  int listen_ = -1;
  uint16_t port_ = 0;
  int stop_[2] = {-1, -1};
  std::thread thread_;
};
