// The updater's package extraction next to unzip in the same run, over
// packages the benchmark makes itself with the zip tool: 300 nested folders
// (a file of 8 KB in each), and 70,000 small entries in 70 folders. The
// updater flushes what it wrote to disk, so unzip is timed with a flush of
// the file system after it (`sync -f`). Each package is extracted by both in
// either order; prints both times and their ratio for each order, the mean
// ratio and the peak memory of each; how long a stop asked in the middle of
// the large package takes to end (what it leaves, the next start removes:
// timed too); and the recovery of a kill half-way.
//
//   updater_extract_bench [scratch folder] [many]
//     (default: the system's temporary folder; "many": the 70,000 entries only)
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "BenchSupport.h"
#include "updater/Archive.h"
#include "updater/ZipReader.h"

namespace fs = std::filesystem;

namespace {

// The peak memory of unzip, in MB, as time(1) measures it (a child of this
// program would count this program's pages until it starts unzip); 0 when
// time(1) is not installed.
double UnzipPeakMb(const fs::path& zip, const fs::path& into, const fs::path& scratch) {
  const fs::path out = scratch / "unzip-peak.txt";
  if (Run({"/usr/bin/time", "-f", "%M", "-o", out.string(), "unzip", "-q", "-o", zip.string(), "-d",
           into.string()},
          scratch) != 0)
    return 0;
  std::ifstream in(out);
  double kb = 0;
  in >> kb;
  fs::remove(out);
  return kb / 1024.0;
}

void WriteFile(const fs::path& p, size_t size, unsigned seed) {
  std::string data(size, '\0');
  for (size_t i = 0; i < size; ++i) {
    seed = seed * 1103515245u + 12345u;
    data[i] = static_cast<char>('a' + (seed >> 16) % 16);
  }
  std::ofstream(p, std::ios::binary) << data;
}

// The updater's extraction of `zip` into the empty folder `into`, in
// seconds; negative when it failed. `longestWait`: the longest time in
// which it did not ask its owner whether to go on (the updater serves its
// window then), in seconds.
double TimeUpdater(const char* what, const fs::path& zip, const fs::path& into,
                   double* longestWait) {
  const auto start = Clock::now();
  try {
    auto archive = TArchive::OpenArchive(zip.string());
    Clock::time_point last = Clock::now();
    *longestWait = 0;
    archive->KeepGoing = [&] {
      *longestWait = std::max(*longestWait, Seconds(last));
      last = Clock::now();
      return true;
    };
    archive->ExtractAll(into.string());
    *longestWait = std::max(*longestWait, Seconds(last));
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s: %s\n", what, e.what());
    return -1;
  }
  return Seconds(start);
}

// unzip's extraction of `zip` into the empty folder `into` with the flush
// after it, in seconds; negative when it failed.
double TimeUnzip(const char* what, const fs::path& zip, const fs::path& into,
                 const fs::path& scratch) {
  const auto start = Clock::now();
  if (Run({"unzip", "-q", "-o", zip.string(), "-d", into.string()}, scratch) != 0 ||
      Run({"sync", "-f", into.string()}, scratch) != 0) {
    std::fprintf(stderr, "%s: unzip failed\n", what);
    return -1;
  }
  return Seconds(start);
}

// Times the updater and unzip (with the flush after it) extracting `zip`
// into fresh folders, in both orders: the one that goes first right after
// many files were deleted pays the file system's search past their freed
// inodes, and the second one meets a disk that may still be writing the
// first one's data. Prints each order's ratio and their mean; true when
// both extracted it.
bool Compare(const char* what, const fs::path& zip, const fs::path& scratch) {
  const fs::path ours = scratch / "ours", theirs = scratch / "theirs";
  double ratios[2] = {0, 0};
  double updaterPeak = 0, longestWait = 0;
  for (int order = 0; order < 2; ++order) {
    fs::remove_all(ours);
    fs::remove_all(theirs);
    fs::create_directories(ours);
    fs::create_directories(theirs);
    Run({"sync", "-f", scratch.string()}, scratch);  // both start from a clean disk
    double updater = 0, unzip = 0;
    if (order == 1) unzip = TimeUnzip(what, zip, theirs, scratch);
    ResetPeak();
    double wait = 0;
    updater = TimeUpdater(what, zip, ours, &wait);
    longestWait = std::max(longestWait, wait);
    updaterPeak = std::max(updaterPeak, PeakMb());
    if (order == 0) unzip = TimeUnzip(what, zip, theirs, scratch);
    if (updater < 0 || unzip < 0) return false;
    ratios[order] = updater / unzip;
    std::printf("%-24s %-14s updater %7.3f s   unzip -o + sync -f %7.3f s   ratio %5.2f\n", what,
                order == 0 ? "updater first" : "unzip first", updater, unzip, ratios[order]);
  }
  fs::remove_all(theirs);
  fs::create_directories(theirs);
  const double unzipPeak = UnzipPeakMb(zip, theirs, scratch);
  std::printf(
      "%-24s mean ratio %5.2f   peak: updater %5.1f MB, unzip %5.1f MB; the updater's window "
      "waited %.3f s at most\n",
      what, std::sqrt(ratios[0] * ratios[1]), updaterPeak, unzipPeak, longestWait);
  fs::remove_all(ours);
  fs::remove_all(theirs);
  return true;
}

// 300 nested folders with a file of 8 KB in each, packed by the zip tool
// into deep.zip; false when zip failed.
bool MakeNestedPackage(const fs::path& scratch) {
  const fs::path src = scratch / "deep";
  fs::path at = src;
  std::string rel;
  for (int i = 0; i < 300; ++i) {
    rel += "level" + std::to_string(i) + "/";
    at /= "level" + std::to_string(i);
    fs::create_directories(at);
    WriteFile(at / "data.bin", 8000, static_cast<unsigned>(i));
  }
  const bool made =
      Run({"zip", "-q", "-r", "-X", (scratch / "deep.zip").string(), "level0"}, src) == 0;
  fs::remove_all(src);
  return made;
}

// 70 folders of 1,000 small files, packed by the zip tool into many.zip
// (70,071 entries); false when zip failed.
bool MakeManyPackage(const fs::path& scratch) {
  const fs::path src = scratch / "many";
  for (int d = 0; d < 70; ++d) {
    const fs::path folder = src / "files" / ("folder" + std::to_string(d));
    fs::create_directories(folder);
    for (int f = 0; f < 1000; ++f) {
      std::ofstream(folder / ("f" + std::to_string(f) + ".txt")) << d << ' ' << f << '\n';
    }
  }
  const bool made =
      Run({"zip", "-q", "-r", "-X", (scratch / "many.zip").string(), "files"}, src) == 0;
  fs::remove_all(src);
  return made;
}

// An update of all 70,071 entries over an installed copy, killed half-way
// through its moves; then the next start's recovery, once stopped 0.2 s in
// (the time from the stop to its end), and once run whole.
void KilledAndRecovered(const fs::path& scratch) {
  const fs::path target = scratch / "killed";
  fs::create_directories(target);
  TArchive::OpenArchive((scratch / "many.zip").string())->ExtractAll(target.string());
  const pid_t child = fork();
  if (child == 0) {
    static int moved = 0;
    TArchive::StepHook = [](const char* step) {
      if (std::string(step) == "moved" && ++moved == 35000) kill(getpid(), SIGKILL);
    };
    TArchive::OpenArchive((scratch / "many.zip").string())->ExtractAll(target.string());
    _exit(0);
  }
  int status = 0;
  waitpid(child, &status, 0);
  const auto start = Clock::now();
  Clock::time_point stopAt{};
  RemoveLeftOvers(target.string(), [&] {
    if (stopAt == Clock::time_point{} && Seconds(start) > 0.2) stopAt = Clock::now();
    return stopAt == Clock::time_point{};
  });
  const double afterStop = stopAt == Clock::time_point{} ? -1 : Seconds(stopAt);
  const auto whole = Clock::now();
  RemoveLeftOvers(target.string());
  std::printf(
      "%-24s %s; stopped 0.2 s in, it ended %.3f s after the stop; the next start "
      "finished it in %.3f s\n",
      "recovery of 70,071", WIFSIGNALED(status) ? "killed half-way" : "NOT killed", afterStop,
      Seconds(whole));
  fs::remove_all(target);
}

// A stop in the middle of the large package: the time from the stop to the
// end of the installation, which leaves the folder as it was but for the
// staging folder it had no time to remove, and the time the next start
// takes to remove that; false when the extraction failed otherwise.
bool StoppedHalfWay(const fs::path& scratch) {
  const fs::path target = scratch / "stopped";
  fs::create_directories(target);
  auto archive = TArchive::OpenArchive((scratch / "many.zip").string());
  const auto start = Clock::now();
  Clock::time_point stopAt{};
  archive->KeepGoing = [&] {
    if (stopAt == Clock::time_point{} && Seconds(start) > 2.0) stopAt = Clock::now();
    return stopAt == Clock::time_point{};
  };
  try {
    archive->ExtractAll(target.string());
    std::printf("the stop came after the end\n");
  } catch (const ArchiveCancelled&) {
    const double after = Seconds(stopAt), stoppedAt = Seconds(start) - after;
    bool onlyStaging = true;
    for (const auto& e : fs::directory_iterator(target))
      onlyStaging = onlyStaging && e.path().filename().string().rfind(StagingFolderPrefix, 0) == 0;
    const auto next = Clock::now();
    RemoveLeftOvers(target.string());
    std::printf(
        "%-24s stop at %.2f s, ended %.3f s after it%s; the next start removed the rest in "
        "%.3f s%s\n",
        "stop during 70,071", stoppedAt, after, onlyStaging ? "" : " (folder NOT as it was)",
        Seconds(next), fs::is_empty(target) ? "" : " (folder NOT empty)");
  } catch (const std::exception& e) {
    std::fprintf(stderr, "stop: %s\n", e.what());
    return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  TZipReader::ReadLocalTimeOnce();  // as the updater does at its start
  const fs::path base = argc > 1 ? fs::path(argv[1]) : fs::temp_directory_path();
  std::string tmpl = (base / "kelvane-extract-bench-XXXXXX").string();
  if (!mkdtemp(tmpl.data())) {
    std::perror("mkdtemp");
    return 1;
  }
  const fs::path scratch = tmpl;
  const bool manyOnly = argc > 2 && std::string(argv[2]) == "many";
  bool ok = true;

  if (!manyOnly) {
    if (!MakeNestedPackage(scratch)) ok = false;
    std::printf("300 nested folders: %.1f MB package\n",
                static_cast<double>(fs::file_size(scratch / "deep.zip")) / 1e6);
    ok = ok && Compare("300 nested folders", scratch / "deep.zip", scratch);
  }

  if (!MakeManyPackage(scratch)) ok = false;
  ok = ok && Compare("70,071 entries", scratch / "many.zip", scratch);
  if (!manyOnly) {
    KilledAndRecovered(scratch);
    if (!StoppedHalfWay(scratch)) ok = false;
  }
  fs::remove_all(scratch);
  return ok ? 0 : 1;
}
