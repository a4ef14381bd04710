// A file server on loopback for the updater's benchmarks.
#pragma once

#include <fcntl.h>
#include <sys/sendfile.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "LoopbackServer.h"
#include "platform/core/FileSystem.h"
#include "updater/HTTP.h"

// Answers every GET with the file, with its length, then closes; until it
// goes. The file goes from the disk to the socket without passing through
// the benchmark's memory, which the benchmarks measure.
class FileServer {
 public:
  FileServer(const std::string& path, size_t size) : path_(path), size_(size) {
    server_.Start([this] { Serve(); });
  }
  uint16_t Port() const { return server_.Port(); }

 private:
  void Serve() {
    for (;;) {
      const int conn = server_.Accept(-1);
      if (conn == -2) return;
      if (conn < 0) continue;
      std::string request;
      server_.ReadRequestHead(conn, &request);
      const std::string head = "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(size_) +
                               "\r\nContent-Type: application/zip\r\n\r\n";
      server_.SendWhole(conn, head);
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
  LoopbackServer server_;
};

// The updater's request for the package to the server on `port`, its body
// streamed into `file` opened at `path`, as the updater downloads it; false
// when the file cannot be opened or the request fails. The caller polls
// `http.Update()` for the body.
inline bool StartPackageDownload(uint16_t port, const std::string& path, THTTP& http,
                                 TAtomicFile& file) {
  THTTP::Port = port;
  http.Typ = 1;
  http.URL = "http://127.0.0.1/Priv/update.php";
  if (!file.Open(path)) return false;
  http.BodySink = [&file](const uint8_t* p, size_t n) { return file.Write(p, n); };
  return http.Load() == HTTP_LOADED;
}
