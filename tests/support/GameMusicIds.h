// Test support: the game's 265 music identifiers in song-index order, written
// down here independently of the generated "Data\MusicID.dat" so that tests
// can check the generated table against them. Header only; add tests/support
// to a test's include directories.
#pragma once

#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

// Song-index order; "a to b" stands for the run a, a+1, ..., b.
inline constexpr const char* kGameMusicIdRuns =
    "9977 to 9980, 10001, 9981, 9983 to 9987, 9989, 9991 to 9997, 9999, 10002, "
    "10271 to 10274, 10284 to 10285, 10275, 10277 to 10278, 10003, 10222, 10221, 10223, "
    "10239 to 10240, 10264, 10241, 10262, 10265, 10242 to 10246, 10266, 10247 to 10248, "
    "10267, 10249 to 10259, 10268, 10261, 10263, 10269, 10016, 10010 to 10011, "
    "10017 to 10018, 10004, 10019, 10013, 10005 to 10007, 10012, 10009, 10008, "
    "10021 to 10024, 10032, 10025, 10029 to 10031, 10034, 10026, 10028, 10027, 10033, 10036, "
    "10043, 10035, 10038 to 10039, 10042, 10051 to 10053, 10037, 10049 to 10050, 10041, "
    "10044, 10047, 10045 to 10046, 10048, 10054, 10056, 10055, 10058, 10057, 10061, 10060, "
    "10059, 10062 to 10063, 10065, 10064, 10066, 10068 to 10069, 10076, 10071, 10075, 10074, "
    "10072, 10082, 10077 to 10078, 10073, 10080, 10079, 10081, 10092, 10084, 10083, "
    "10085 to 10086, 10093, 10087, 10091, 10089 to 10090, 10094, 10096, 10095, "
    "10097 to 10098, 10100 to 10102, 10099, 10103 to 10104, 10106, 10105, 10107 to 10113, "
    "10133, 10135, 10134, 10136, 10131, 10127, 10115, 10117, 10121, 10119 to 10120, 10116, "
    "10126, 10122 to 10125, 10175, 10177, 10176, 10178, 10145 to 10146, 10152, 10151, 10150, "
    "10149, 10148, 10147, 10142, 10137, 10143, 10138, 10140, 10144, 10141, 10139, "
    "10163 to 10165, 10168, 10167, 10169 to 10171, 10174, 10172 to 10173, 10185, 10184, "
    "10186, 10183, 10020, 10180, 10179, 10191 to 10192, 10196, 10182, 10194, 10202 to 10203, "
    "10205, 10207 to 10209, 10198, 10188 to 10189, 10187, 10190, 10197, 10199 to 10201, "
    "10204, 10206, 10215, 10211 to 10212, 10217, 10213, 10216, 10214, 10219 to 10220, 10226, "
    "10229, 10227 to 10228, 10231 to 10238";

// Expands kGameMusicIdRuns into the list of ids once, on the first call, and keeps it in a
// function-local static; every later call returns a reference to that same vector.
inline const std::vector<uint16_t>& GameMusicIds() {
  static const std::vector<uint16_t> ids = [] {
    std::vector<uint16_t> out;
    std::istringstream in(kGameMusicIdRuns);
    // Splitting on commas leaves each item with its leading space, for example " 10001" or "
    // 9981".
    for (std::string item; std::getline(in, item, ',');) {
      const size_t to = item.find(" to ");
      // stoi skips the leading space and stops at the first character that is not a digit, so
      // "9977 to 9980" gives 9977 and a lone " 10001" gives 10001.
      const int first = std::stoi(item);
      // For "9977 to 9980", `to` is 4 and the text from to + 4 is "9980"; an item without " to "
      // is a run of one value.
      const int last = to == std::string::npos ? first : std::stoi(item.substr(to + 4));
      // The bounds are inclusive, so "9977 to 9980" adds 9977, 9978, 9979 and 9980, four ids, in
      // order.
      for (int v = first; v <= last; ++v) out.push_back(static_cast<uint16_t>(v));
    }
    return out;
  }();
  return ids;
}
