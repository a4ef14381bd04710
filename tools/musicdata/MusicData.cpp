// kelvane_musicdata: writes the four files of the game's music catalogue from
// the catalogue table (assets/Data/MusicCatalogue.tsv) and checks them.
//
// Usage: kelvane_musicdata CATALOGUE.tsv OUTDIR
// Writes OUTDIR/Data/MusicID.dat, MusicCat.dat, MusicSet.dat and MusicName.dat:
//   MusicID.dat    one little-endian 16-bit music identifier per song, no header;
//   MusicCat.dat   one byte per category 1..20: the category's first song index;
//   MusicSet.dat   the category names, ISO 8859-1, CR LF between them, none after the last;
//   MusicName.dat  the song titles, ISO 8859-1, each ended by CR LF.
// The table is UTF-8; every character of a name must exist in ISO 8859-1.
// Any mistake in the table (order, counts, duplicate identifiers, sizes)
// stops the build with a message naming the line.
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr size_t kSongs = 265;
constexpr size_t kCategories = 21;
constexpr size_t kIdBytes = 530, kCatBytes = 20, kSetBytes = 290, kNameBytes = 5530;

struct Failure {
  std::string text;
};

// Throws instead of exiting so that main reports every failure the same way; a line of 0 leaves
// out the "line N: " prefix, which the checks of the whole table and of the output files use.
[[noreturn]] void Fail(int line, const std::string& text) {
  std::ostringstream s;
  if (line > 0) s << "line " << line << ": ";
  s << text;
  throw Failure{s.str()};
}

// UTF-8 to ISO 8859-1; characters above U+00FF are refused.
std::string ToLatin1(const std::string& utf8, int line) {
  std::string out;
  // Each lead byte sets the sequence length and its payload bits, and each continuation byte adds
  // six more bits. For example, "é" is C3 A9: cp starts at 3, then (3 << 6) | 0x29 gives 0xE9, a
  // single output byte.
  for (size_t i = 0; i < utf8.size();) {
    const unsigned char c = utf8[i];
    uint32_t cp;
    size_t len;
    if (c < 0x80)
      cp = c, len = 1;
    else if ((c & 0xe0) == 0xc0)
      cp = c & 0x1f, len = 2;
    else if ((c & 0xf0) == 0xe0)
      cp = c & 0x0f, len = 3;
    else if ((c & 0xf8) == 0xf0)
      cp = c & 0x07, len = 4;
    else
      Fail(line, "invalid UTF-8");
    if (i + len > utf8.size()) Fail(line, "invalid UTF-8");
    for (size_t k = 1; k < len; ++k) {
      const unsigned char d = utf8[i + k];
      if ((d & 0xc0) != 0x80) Fail(line, "invalid UTF-8");
      cp = (cp << 6) | (d & 0x3f);
    }
    if (cp > 0xff) Fail(line, "a character outside ISO 8859-1");
    // This also refuses tab, CR and LF, so no name can break the CR LF layout of MusicSet.dat or
    // MusicName.dat.
    if (cp < 0x20) Fail(line, "a control character");
    out += static_cast<char>(cp);
    i += len;
  }
  return out;
}

std::vector<std::string> SplitTabs(const std::string& s) {
  std::vector<std::string> cells;
  size_t start = 0;
  // Every tab starts a new cell, even a trailing one, so "a\tb\t" gives three cells, the last one
  // empty, and an empty line would give one empty cell.
  for (;;) {
    const size_t tab = s.find('\t', start);
    cells.push_back(s.substr(start, tab == std::string::npos ? std::string::npos : tab - start));
    if (tab == std::string::npos) break;
    start = tab + 1;
  }
  return cells;
}

long ToNumber(const std::string& s, int line) {
  // Only plain digits are accepted, so signs, spaces and hex are refused. A digit string too long
  // for a long makes std::stol throw, and main's std::exception handler reports that.
  if (s.empty() || s.find_first_not_of("0123456789") != std::string::npos)
    Fail(line, "not a number: \"" + s + "\"");
  return std::stol(s);
}

struct Catalogue {
  std::vector<uint16_t> ids;
  std::vector<std::string> titles;
  std::vector<std::string> sets;
  // There are no starts for category 0, which implicitly begins at song 0, so 21 categories give
  // the 20 bytes of MusicCat.dat.
  std::vector<uint8_t> starts;  // first song of categories 1..20
};

Catalogue ReadCatalogue(std::istream& in) {
  Catalogue cat;
  std::set<uint16_t> seen;
  std::string text;
  int line = 0;
  bool header = false;
  // The first line that is neither empty nor a '#' comment must be the header. Every later line is
  // a set or a song, in file order.
  while (std::getline(in, text)) {
    ++line;
    // The table may have Windows line endings, and a stray CR would otherwise end up in the last
    // cell.
    if (!text.empty() && text.back() == '\r') text.pop_back();
    if (text.empty() || text[0] == '#') continue;
    const auto cells = SplitTabs(text);
    if (cells.size() != 4) Fail(line, "expected 4 columns separated by tabs");
    if (!header) {
      if (cells[0] != "kind") Fail(line, "expected the header line \"kind index id name\"");
      header = true;
      continue;
    }
    // The index is checked against a running count, not stored. Song indexes count across the
    // whole table and do not restart in each category.
    const long index = ToNumber(cells[1], line);
    const std::string name = ToLatin1(cells[3], line);
    if (name.empty()) Fail(line, "empty name");
    if (cells[0] == "set") {
      if (index != static_cast<long>(cat.sets.size())) Fail(line, "categories out of order");
      if (!cells[2].empty()) Fail(line, "a category has no identifier");
      // A category records the song count at the moment its line appears. For example, if category
      // 0 holds songs 0..9, the line of category 1 pushes 10. The start must fit in a byte, so 255
      // is the last allowed value.
      if (!cat.sets.empty()) {
        if (cat.titles.size() > 255) Fail(line, "a category starts beyond song 255");
        if (cat.titles.size() == (cat.starts.empty() ? 0 : cat.starts.back()))
          Fail(line, "the previous category has no song");
        cat.starts.push_back(static_cast<uint8_t>(cat.titles.size()));
      }
      cat.sets.push_back(name);
    } else if (cells[0] == "song") {
      if (cat.sets.empty()) Fail(line, "a song before the first category");
      if (index != static_cast<long>(cat.titles.size())) Fail(line, "songs out of order");
      const long id = ToNumber(cells[2], line);
      if (id > 0xffff) Fail(line, "identifier above 65535");
      // ToNumber already excludes negatives, so after the 65535 check the cast is exact. The set
      // makes each identifier appear only once in the whole table.
      if (!seen.insert(static_cast<uint16_t>(id)).second) Fail(line, "duplicate identifier");
      cat.ids.push_back(static_cast<uint16_t>(id));
      cat.titles.push_back(name);
    } else {
      Fail(line, "unknown kind \"" + cells[0] + "\"");
    }
  }
  if (cat.titles.size() != kSongs)
    Fail(0, "expected " + std::to_string(kSongs) + " songs, found " +
                std::to_string(cat.titles.size()));
  if (cat.sets.size() != kCategories)
    Fail(0, "expected " + std::to_string(kCategories) + " categories, found " +
                std::to_string(cat.sets.size()));
  return cat;
}

void WriteChecked(const fs::path& p, const std::string& bytes, size_t expected) {
  // The size is checked before the file is opened, so a wrong table leaves any earlier file
  // untouched.
  if (bytes.size() != expected)
    Fail(0, p.filename().string() + " would have " + std::to_string(bytes.size()) +
                " bytes instead of " + std::to_string(expected));
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out << bytes;
  out.close();
  // Closing flushes the stream, so a failed write shows up here. The size read back from disk
  // confirms what actually landed.
  if (!out) Fail(0, "cannot write " + p.string());
  if (fs::file_size(p) != expected) Fail(0, p.string() + " has the wrong size");
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: kelvane_musicdata CATALOGUE.tsv OUTDIR\n";
    return 2;
  }
  try {
    std::ifstream in(argv[1], std::ios::binary);
    if (!in) Fail(0, std::string("cannot open ") + argv[1]);
    const Catalogue cat = ReadCatalogue(in);

    std::string ids, starts, sets, names;
    // Low byte first: identifier 0x1234 becomes the bytes 34 12.
    for (uint16_t id : cat.ids) {
      ids += static_cast<char>(id & 0xff);
      ids += static_cast<char>(id >> 8);
    }
    for (uint8_t s : cat.starts) starts += static_cast<char>(s);
    // Category names are only separated by CR LF, while each song title is ended by one.
    for (size_t i = 0; i < cat.sets.size(); ++i) sets += (i ? "\r\n" : "") + cat.sets[i];
    for (const std::string& t : cat.titles) names += t + "\r\n";

    const fs::path dir = fs::path(argv[2]) / "Data";
    fs::create_directories(dir);
    WriteChecked(dir / "MusicID.dat", ids, kIdBytes);
    WriteChecked(dir / "MusicCat.dat", starts, kCatBytes);
    WriteChecked(dir / "MusicSet.dat", sets, kSetBytes);
    WriteChecked(dir / "MusicName.dat", names, kNameBytes);
  } catch (const Failure& f) {
    // A Failure is blamed on the table file. Other exceptions, such as filesystem errors or
    // std::stol overflow, carry the tool's own name.
    std::cerr << argv[1] << ": " << f.text << "\n";
    return 1;
  } catch (const std::exception& e) {
    std::cerr << "kelvane_musicdata: " << e.what() << "\n";
    return 1;
  }
  return 0;
}
