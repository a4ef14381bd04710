// The updater's reading of a response header block that arrives in small
// parts: one header line as long as the block may be (64 KiB), fed to the
// header reader in parts of 1, 16 and 1460 bytes and in one part, as
// Load hands it what each receive brought. Prints the CPU time of each and
// the ratio to the one-part reading; the reading is linear in the bytes
// received when the ratio stays small whatever the part size.
//
//   updater_header_bench [repeats]   (default 5, the best of them is shown)
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>

#include "updater/HTTP.h"

namespace {

double CpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// The answer: a status line, one long line that fills the block to its last
// byte, a length, the empty line and the body.
std::string LongLineAnswer() {
  const std::string head = "HTTP/1.1 200 OK\r\n";
  const std::string tail = "\r\nContent-Length: 2\r\n\r\n";
  const std::string name = "X-Long: ";
  const size_t fill = THttpHeader::kMaxHeaderBytes - head.size() - name.size() - tail.size();
  return head + name + std::string(fill, 'a') + tail + "PK";
}

// Reads the answer in parts of `part` bytes; the best CPU time of `repeats`
// readings, and the bytes the line search looked at.
double Read(const std::string& answer, size_t part, int repeats, size_t* searched) {
  double best = 1e9;
  for (int r = 0; r < repeats; ++r) {
    THttpHeader header(1);
    ByteBuffer buffer;
    const double start = CpuSeconds();
    int32_t result = 0;
    for (size_t at = 0; result == 0 && at < answer.size(); at += part) {
      const size_t n = std::min(part, answer.size() - at);
      buffer.insert(buffer.end(), answer.begin() + static_cast<ptrdiff_t>(at),
                    answer.begin() + static_cast<ptrdiff_t>(at + n));
      result = header.Take(buffer);
    }
    const double t = CpuSeconds() - start;
    if (result != HTTP_LOADED || header.FSize != 2) {
      std::printf("the answer was not read: %d\n", result);
      std::exit(1);
    }
    *searched = header.Searched;
    if (t < best) best = t;
  }
  return best;
}

}  // namespace

int main(int argc, char** argv) {
  const int repeats = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
  const std::string answer = LongLineAnswer();
  std::printf("header block: %zu bytes, one line of %zu\n", answer.size() - 2,
              answer.size() - 2 - 17 - 22);
  size_t searched = 0;
  const double whole = Read(answer, answer.size(), repeats, &searched);
  std::printf("%-22s %9.6f s  %9zu bytes searched\n", "in one part", whole, searched);
  for (size_t part : {1460, 16, 1}) {
    const double t = Read(answer, part, repeats, &searched);
    const std::string what = "in parts of " + std::to_string(part);
    std::printf("%-22s %9.6f s  %9zu bytes searched  %8.1fx one part\n", what.c_str(), t, searched,
                t / std::max(whole, 1e-6));
  }
  return 0;
}
