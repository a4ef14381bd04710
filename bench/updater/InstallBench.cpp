// The updater's whole installation of a package of about 100 MB (the
// download from a server on loopback that the benchmark starts itself, the
// package's file put in place, the extraction with every file flushed)
// next to curl -o, unzip -o and sync -f doing the same in the same run;
// then both again beside another program writing 2 GB to the same disk,
// which the updater's flushes must not wait for. Prints the times, the
// ratios and the updater's peak memory.
//
//   updater_install_bench [scratch folder] [megabytes of files (default 100)]
#include <signal.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "BenchSupport.h"
#include "FileServer.h"
#include "platform/core/FileSystem.h"
#include "updater/Archive.h"
#include "updater/HTTP.h"
#include "updater/ZipReader.h"

namespace fs = std::filesystem;

namespace {

// The updater: the download into the package's file, then the extraction.
double UpdaterInstall(uint16_t port, const fs::path& package, const fs::path& into) {
  const auto start = Clock::now();
  THTTP http;
  TAtomicFile file;
  if (!StartPackageDownload(port, package.string(), http, file)) return -1;
  for (;;) {
    const uint8_t r = http.Update();
    if (r == 2) break;
    if (r == 255) return -1;
  }
  if (!file.Commit()) return -1;
  try {
    TArchive::OpenArchive(package.string())->ExtractAll(into.string());
  } catch (const std::exception& e) {
    std::fprintf(stderr, "updater: %s\n", e.what());
    return -1;
  }
  return Seconds(start);
}

double ToolsInstall(uint16_t port, const fs::path& package, const fs::path& into) {
  const auto start = Clock::now();
  const std::string url = "http://127.0.0.1:" + std::to_string(port) + "/f";
  if (Run({"curl", "-s", "-o", package.string(), url}, into.parent_path()) != 0 ||
      Run({"unzip", "-q", "-o", package.string(), "-d", into.string()}, into.parent_path()) != 0 ||
      Run({"sync", "-f", into.string()}, into.parent_path()) != 0)
    return -1;
  return Seconds(start);
}

// Another program writing `mb` megabytes to a file in `dir` while it lives.
class Writer {
 public:
  Writer(const fs::path& dir, int mb) : file_(dir / "other-program.bin") {
    pid_ = fork();
    if (pid_ == 0) {
      const std::string of = "of=" + file_.string(), count = "count=" + std::to_string(mb);
      execlp("dd", "dd", "if=/dev/zero", of.c_str(), "bs=1M", count.c_str(), "status=none",
             static_cast<char*>(nullptr));
      _exit(127);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(500));  // under way
  }
  ~Writer() {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
    fs::remove(file_);
  }

 private:
  fs::path file_;
  pid_t pid_ = -1;
};

}  // namespace

int main(int argc, char** argv) {
  TZipReader::ReadLocalTimeOnce();  // as the updater does at its start
  const fs::path base = argc > 1 ? fs::path(argv[1]) : fs::temp_directory_path();
  const int mb = argc > 2 ? std::atoi(argv[2]) : 100;
  std::string tmpl = (base / "kelvane-install-bench-XXXXXX").string();
  if (!mkdtemp(tmpl.data())) {
    std::perror("mkdtemp");
    return 1;
  }
  const fs::path scratch = tmpl;
  // Files of 4 MB of random bytes (a package's pictures and music hardly
  // compress): the package is about as large as they are.
  const fs::path src = scratch / "src";
  fs::create_directories(src / "Data");
  unsigned seed = 29;
  for (int i = 0; i < mb / 4; ++i) {
    std::string data(4u << 20, '\0');
    for (char& c : data) {
      seed = seed * 1103515245u + 12345u;
      c = static_cast<char>(seed >> 23);
    }
    std::ofstream(src / "Data" / ("file" + std::to_string(i) + ".bin"), std::ios::binary) << data;
  }
  if (Run({"zip", "-q", "-r", "-X", (scratch / "package.zip").string(), "Data"}, src) != 0) {
    std::fprintf(stderr, "zip failed\n");
    return 1;
  }
  fs::remove_all(src);
  const size_t size = fs::file_size(scratch / "package.zip");
  FileServer server((scratch / "package.zip").string(), size);
  std::printf("package: %.1f MB from a loopback server\n", static_cast<double>(size) / 1e6);

  bool ok = true;
  for (const bool beside : {false, true}) {
    const fs::path ours = scratch / "ours", theirs = scratch / "theirs";
    for (const auto& d : {ours, theirs}) {
      fs::remove_all(d);
      fs::create_directories(d);
    }
    Run({"sync", "-f", scratch.string()}, scratch);
    double updater = 0, tools = 0, peak = 0;
    {
      std::unique_ptr<Writer> writer;
      if (beside) writer = std::make_unique<Writer>(scratch, 2048);
      ResetPeak();
      updater = UpdaterInstall(server.Port(), scratch / "Update.zip", ours);
      peak = PeakMb();
    }
    Run({"sync", "-f", scratch.string()}, scratch);
    {
      std::unique_ptr<Writer> writer;
      if (beside) writer = std::make_unique<Writer>(scratch, 2048);
      tools = ToolsInstall(server.Port(), scratch / "curl.zip", theirs);
    }
    if (updater < 0 || tools < 0) {
      std::fprintf(stderr, "an installation failed\n");
      ok = false;
      continue;
    }
    std::printf(
        "%-30s updater %7.3f s   curl -o + unzip -o + sync -f %7.3f s   ratio %5.2f   peak "
        "%5.1f MB\n",
        beside ? "beside a 2 GB writer" : "idle disk", updater, tools, updater / tools, peak);
  }
  fs::remove_all(scratch);
  return ok ? 0 : 1;
}
