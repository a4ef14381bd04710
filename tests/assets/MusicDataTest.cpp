// The four music catalogue files hold exactly the game's catalogue.
#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "AllEmbeddedFiles.h"
#include "EmbeddedFiles.h"

namespace {

std::string Bytes(const char* name) {
  RegisterAllEmbeddedFiles();
  const TEmbeddedFile* f = FindEmbeddedFile(name);
  if (!f) return {};
  return std::string(reinterpret_cast<const char*>(f->Data), f->Length);
}

// The identifiers in song order, runs of consecutive values written "a to b".
const char kIdRuns[] =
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

std::vector<uint16_t> ExpectedIds() {
  std::vector<uint16_t> ids;
  std::istringstream in(kIdRuns);
  for (std::string item; std::getline(in, item, ',');) {
    const size_t to = item.find(" to ");
    const int first = std::stoi(item);
    const int last = to == std::string::npos ? first : std::stoi(item.substr(to + 4));
    for (int v = first; v <= last; ++v) ids.push_back(static_cast<uint16_t>(v));
  }
  return ids;
}

// Category names in ISO 8859-1.
const char* const kSetNames[21] = {
    "Super Smash Bros. Brawl",
    "Super Smash Bros.",
    "Super Mario Bros.",
    "Mario Kart",
    "Donkey Kong",
    "The Legend of Zelda",
    "Metroid",
    "Yoshi's Island",
    "Kirby",
    "Star Fox",
    "Pok\xE9mon",
    "F-Zero",
    "EarthBound (Mother)",
    "Fire Emblem",
    "Kid Icarus",
    "WarioWare",
    "Pikmin",
    "Animal Crossing",
    "Nintendo",
    "Metal Gear",
    "Sonic The Hedgehog",
};

const uint8_t kCategoryStarts[20] = {31,  64,  78,  82,  92,  110, 120, 125, 137, 147,
                                     157, 167, 173, 184, 188, 196, 204, 215, 244, 253};
const int kSongsPerCategory[21] = {31, 33, 14, 4, 10, 18, 10, 5,  12, 10, 10,
                                   10, 6,  11, 4, 8,  8,  11, 29, 9,  12};

// Splits at CR LF; every line feed must follow a carriage return and the
// other way round.
std::vector<std::string> CrLfLines(const std::string& text, bool& strayBreak) {
  std::vector<std::string> lines;
  std::string cur;
  strayBreak = false;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
      lines.push_back(cur);
      cur.clear();
      ++i;
    } else {
      if (text[i] == '\r' || text[i] == '\n') strayBreak = true;
      cur += text[i];
    }
  }
  if (!cur.empty()) lines.push_back(cur);
  return lines;
}

TEST(MusicCatalogue, IdentifiersAreTheGamesInSongOrder) {
  const std::string id = Bytes("Data\\MusicID.dat");
  ASSERT_EQ(id.size(), 530u);
  const std::vector<uint16_t> expected = ExpectedIds();
  ASSERT_EQ(expected.size(), 265u);
  std::vector<uint16_t> ids;
  for (size_t i = 0; i < id.size(); i += 2)
    ids.push_back(
        static_cast<uint16_t>(static_cast<uint8_t>(id[i]) | static_cast<uint8_t>(id[i + 1]) << 8));
  EXPECT_EQ(ids, expected);
  EXPECT_EQ(ids.front(), 9977);
  EXPECT_EQ(ids.back(), 10238);
  // Little-endian: 9977 = 0x26F9.
  EXPECT_EQ(static_cast<uint8_t>(id[0]), 0xF9);
  EXPECT_EQ(static_cast<uint8_t>(id[1]), 0x26);
  EXPECT_EQ(std::set<uint16_t>(ids.begin(), ids.end()).size(), 265u) << "identifiers repeat";
  for (uint16_t v : ids) {
    EXPECT_GE(v, 9977);
    EXPECT_LE(v, 10285);
  }
}

TEST(MusicCatalogue, CategoryStartsAscend) {
  const std::string cat = Bytes("Data\\MusicCat.dat");
  ASSERT_EQ(cat.size(), 20u);
  EXPECT_EQ(cat, std::string(reinterpret_cast<const char*>(kCategoryStarts), 20));
  // The starts give every category its number of songs.
  for (int c = 0; c <= 20; ++c) {
    const int first = c == 0 ? 0 : static_cast<uint8_t>(cat[c - 1]);
    const int end = c == 20 ? 265 : static_cast<uint8_t>(cat[c]);
    EXPECT_EQ(end - first, kSongsPerCategory[c]) << "category " << c;
  }
}

TEST(MusicCatalogue, CategoryNamesAreLatin1LinesWithoutAFinalBreak) {
  const std::string set = Bytes("Data\\MusicSet.dat");
  ASSERT_EQ(set.size(), 290u);
  EXPECT_NE(set.substr(set.size() - 2), "\r\n");
  bool stray = false;
  const std::vector<std::string> names = CrLfLines(set, stray);
  EXPECT_FALSE(stray);
  ASSERT_EQ(names.size(), 21u);
  for (int i = 0; i < 21; ++i) EXPECT_EQ(names[i], kSetNames[i]) << "category " << i;
}

TEST(MusicCatalogue, TitlesAreLatin1LinesEachEndedByCrLf) {
  const std::string text = Bytes("Data\\MusicName.dat");
  ASSERT_EQ(text.size(), 5530u);
  EXPECT_EQ(text.substr(text.size() - 2), "\r\n");
  bool stray = false;
  const std::vector<std::string> titles = CrLfLines(text, stray);
  EXPECT_FALSE(stray);
  ASSERT_EQ(titles.size(), 265u);
  EXPECT_EQ(titles[0], "Super Smash Bros. Brawl Main Theme");
  EXPECT_EQ(titles[30], "Credits");
  EXPECT_EQ(titles[31], "Menu (Super Smash Bros. Melee)");
  EXPECT_EQ(titles[46], "Pok\xE9mon Stadium (Melee)");
  EXPECT_EQ(titles[132], "0\xB2 Battle");
  EXPECT_EQ(titles[241], "Golden Forest (1080\xB0: TenEighty Snowboarding)");
  EXPECT_EQ(titles[248], "Yell \"Dead Cell\"");
  EXPECT_EQ(titles[253], "Green Hill Zone");
  EXPECT_EQ(titles[264], "Seven Rings In Hand");
  for (const std::string& t : titles) EXPECT_FALSE(t.empty());
}

}  // namespace
