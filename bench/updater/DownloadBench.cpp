// The updater's package download against a server on loopback that the
// benchmark starts itself, next to bare references in the same run: a plain
// socket read loop into a buffer sized once, and curl writing the same file
// when it is installed. Prints the times, the ratio to the fastest reference
// and the peak memory of each download.
//
//   updater_download_bench [megabytes]   (default 200)
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/sendfile.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "BenchSupport.h"
#include "FileServer.h"
#include "platform/core/FileSystem.h"
#include "updater/HTTP.h"

namespace {

// The reference: one blocking socket, the request, then recv() into a buffer
// sized for the whole response.
size_t BareDownload(uint16_t port, size_t size) {
  const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  a.sin_port = htons(port);
  if (connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) return 0;
  const std::string req = "GET /f HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n";
  send(fd, req.data(), req.size(), MSG_NOSIGNAL);
  std::vector<char> buf(size + 4096);
  size_t got = 0;
  for (;;) {
    const ssize_t n = recv(fd, buf.data() + got, buf.size() - got, 0);
    if (n <= 0) break;
    got += static_cast<size_t>(n);
  }
  close(fd);
  return got;
}

// curl writing the file, when curl is there; a negative time otherwise.
double CurlDownload(uint16_t port, const std::string& out) {
  const auto start = Clock::now();
  const pid_t pid = fork();
  if (pid == 0) {
    const std::string url = "http://127.0.0.1:" + std::to_string(port) + "/f";
    execlp("curl", "curl", "-s", "-o", out.c_str(), url.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1;
  return Seconds(start);
}

// The updater's transfer as it downloads a package: Load, with the body
// streamed to the package's file, then Update polled like timer ticks until
// the body is complete (`tickMs` apart; 0 polls back to back). The time to
// the complete body, the size received, and the time of putting the file in
// place (it is flushed to disk first, which curl does not do).
double UpdaterDownload(uint16_t port, int tickMs, const std::string& out, size_t* received,
                       int* ticks, double* commit) {
  const auto start = Clock::now();
  THTTP http;
  TAtomicFile file;
  if (!StartPackageDownload(port, out, http, file)) return -1;
  auto next = Clock::now();
  *ticks = 0;
  for (;;) {
    const uint8_t r = http.Update();
    ++*ticks;
    if (r == 2) break;
    if (r == 255) return -1;
    if (tickMs > 0) {
      next += std::chrono::milliseconds(tickMs);
      std::this_thread::sleep_until(next);
    }
  }
  *received = http.Stream.RecvSize();
  const double t = Seconds(start);
  const auto committing = Clock::now();
  if (!file.Commit()) return -1;
  *commit = Seconds(committing);
  return t;
}

}  // namespace

int main(int argc, char** argv) {
  const size_t mb = argc > 1 ? static_cast<size_t>(std::atol(argv[1])) : 200;
  const size_t size = mb * 1024 * 1024;
  char dirTemplate[] = "/tmp/kelvane-download-bench-XXXXXX";
  if (!mkdtemp(dirTemplate)) return 1;
  const std::string dir = dirTemplate;
  const std::string source = dir + "/package.zip";
  {
    std::vector<char> block(1 << 20);
    for (size_t i = 0; i < block.size(); ++i) block[i] = static_cast<char>(i * 2654435761u >> 13);
    std::FILE* f = std::fopen(source.c_str(), "wb");
    for (size_t i = 0; i < mb; ++i) std::fwrite(block.data(), 1, block.size(), f);
    std::fclose(f);
  }
  FileServer server(source, size);
  std::printf("package: %zu MB from a loopback server\n", mb);

  ResetPeak();
  auto start = Clock::now();
  const size_t bare = BareDownload(server.Port(), size);
  const double bareTime = Seconds(start);
  std::printf("%-34s %7.3f s  %7.0f MB/s  peak %5.0f MB  (%zu bytes)\n", "bare socket loop",
              bareTime, mb / bareTime, PeakMb(), bare);

  const double curlTime = CurlDownload(server.Port(), dir + "/curl.out");
  if (curlTime > 0)
    std::printf("%-34s %7.3f s  %7.0f MB/s\n", "curl writing the file", curlTime, mb / curlTime);
  else
    std::printf("curl: not installed or failed\n");
  const double reference = curlTime > 0 ? std::min(curlTime, bareTime) : bareTime;

  for (int tickMs : {0, 20}) {
    ResetPeak();
    size_t received = 0;
    int ticks = 0;
    double commit = 0;
    const double t =
        UpdaterDownload(server.Port(), tickMs, dir + "/Update.zip", &received, &ticks, &commit);
    const std::string what =
        tickMs ? "updater, 50 ticks per second" : "updater, polled back to back";
    if (t < 0 || received != size) {
      std::printf("%s: the download failed\n", what.c_str());
      continue;
    }
    std::printf(
        "%-34s %7.3f s  %7.0f MB/s  peak %5.0f MB  %d polls  %.2fx the reference"
        "  (then %.3f s to flush and rename)\n",
        what.c_str(), t, mb / t, PeakMb(), ticks, t / reference, commit);
  }
  for (const char* f : {"/package.zip", "/curl.out", "/Update.zip"}) unlink((dir + f).c_str());
  rmdir(dir.c_str());
  return 0;
}
