// kelvane_embed: collects the editor's embedded files and writes
//   - an assembler file that pulls each file's bytes in with .incbin, and
//   - a C++ file whose RegisterAllEmbeddedFiles() registers every file under
//     its name (the relative path with "\" separators, e.g. "GFX\Cursor.png").
//
// Usage: kelvane_embed --asm OUT.S --table OUT.cpp {--override DIR | --root DIR}...
//
// Folders are searched in the order given; the first folder that holds a
// name provides it, so hand-made files in an --override folder take the
// place of generated ones. A --root folder contributes its GFX, SFX, Fonts and
// Data subfolders, an --override folder only GFX, SFX and Fonts (the music
// catalogue is always the generated one). Only .png, .ogg, .ttf and .dat
// files are embedded. Both outputs are rewritten only when their text
// changes; the assembler file carries each file's size and a hash of its
// bytes, so a changed picture always reassembles it.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

struct Folder {
  fs::path dir;
  bool override;
};

struct Entry {
  std::string name;  // with "\" separators
  fs::path path;
  uint64_t size = 0;
  uint64_t hash = 0;
};

bool EmbeddableExtension(const fs::path& p) {
  std::string ext = p.extension().string();
  std::transform(ext.begin(), ext.end(), ext.begin(),
                 [](unsigned char c) { return std::tolower(c); });
  return ext == ".png" || ext == ".ogg" || ext == ".ttf" || ext == ".dat";
}

bool ReadFile(const fs::path& p, std::string& out) {
  std::ifstream in(p, std::ios::binary);
  if (!in) return false;
  out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return !in.bad();
}

uint64_t Fnv1a(const std::string& bytes) {
  uint64_t h = 0xcbf29ce484222325ull;
  for (unsigned char c : bytes) h = (h ^ c) * 0x100000001b3ull;
  return h;
}

// Escapes a text for a double-quoted string of the assembler or of C++.
std::string Quoted(const std::string& s) {
  std::string out = "\"";
  for (unsigned char c : s) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c < 0x20 || c >= 0x7f) {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\%03o", c);
      out += buf;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out + "\"";
}

bool WriteIfChanged(const fs::path& p, const std::string& text) {
  std::string old;
  if (ReadFile(p, old) && old == text) return true;
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out << text;
  return static_cast<bool>(out);
}

std::string Symbol(size_t i) {
  return "kelvane_embedded_" + std::to_string(i);
}

}  // namespace

int main(int argc, char** argv) {
  fs::path asmOut, tableOut;
  std::vector<Folder> folders;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (i + 1 >= argc) {
      std::cerr << "kelvane_embed: " << a << " needs a value\n";
      return 2;
    }
    const std::string v = argv[++i];
    if (a == "--asm")
      asmOut = v;
    else if (a == "--table")
      tableOut = v;
    else if (a == "--root")
      folders.push_back({v, false});
    else if (a == "--override")
      folders.push_back({v, true});
    else {
      std::cerr << "kelvane_embed: unknown option " << a << "\n";
      return 2;
    }
  }
  if (asmOut.empty() || tableOut.empty()) {
    std::cerr
        << "usage: kelvane_embed --asm OUT.S --table OUT.cpp {--override DIR | --root DIR}...\n";
    return 2;
  }

  std::map<std::string, Entry> entries;  // sorted by name: stable output
  for (const Folder& f : folders) {
    std::vector<std::string> tops = {"GFX", "SFX", "Fonts"};
    if (!f.override) tops.push_back("Data");
    for (const std::string& top : tops) {
      const fs::path base = f.dir / top;
      std::error_code ec;
      if (!fs::is_directory(base, ec)) continue;
      for (auto it = fs::recursive_directory_iterator(base, ec); !ec && it != fs::end(it);
           it.increment(ec)) {
        if (!it->is_regular_file() || !EmbeddableExtension(it->path())) continue;
        std::string name;
        for (const auto& part : fs::relative(it->path(), f.dir)) {
          if (!name.empty()) name += '\\';
          name += part.string();
        }
        if (entries.count(name)) continue;  // an earlier folder provides it
        entries[name] = {name, fs::absolute(it->path()), 0, 0};
      }
      if (ec) {
        std::cerr << "kelvane_embed: cannot list " << base << ": " << ec.message() << "\n";
        return 1;
      }
    }
  }

  std::vector<Entry> list;
  for (auto& [name, e] : entries) {
    std::string bytes;
    if (!ReadFile(e.path, bytes)) {
      std::cerr << "kelvane_embed: cannot read " << e.path << "\n";
      return 1;
    }
    if (bytes.size() > 0xffffffffull) {
      std::cerr << "kelvane_embed: " << e.path << " is too large\n";
      return 1;
    }
    e.size = bytes.size();
    e.hash = Fnv1a(bytes);
    list.push_back(e);
  }

  std::ostringstream as;
  as << "/* Generated by kelvane_embed: the bytes of the editor's embedded files. */\n"
     << "  .section .rodata.kelvane_embedded,\"a\",@progbits\n";
  for (size_t i = 0; i < list.size(); ++i) {
    const Entry& e = list[i];
    char hash[24];
    std::snprintf(hash, sizeof hash, "%016llx", static_cast<unsigned long long>(e.hash));
    as << "/* " << e.name << ", " << e.size << " bytes, " << hash << " */\n"
       << "  .balign 16\n"
       << "  .globl " << Symbol(i) << "\n"
       << "  .hidden " << Symbol(i) << "\n"
       << Symbol(i) << ":\n"
       << "  .incbin " << Quoted(e.path.string()) << "\n"
       << "  .byte 0\n";
  }
  as << "  .section .note.GNU-stack,\"\",@progbits\n";

  std::ostringstream cc;
  cc << "// Generated by kelvane_embed: registers every embedded file under its name.\n"
     << "#include <cstdint>\n\n"
     << "#include \"assets/AllEmbeddedFiles.h\"\n"
     << "#include \"platform/core/EmbeddedFiles.h\"\n\n";
  for (size_t i = 0; i < list.size(); ++i)
    cc << "extern \"C\" const uint8_t " << Symbol(i) << "[];\n";
  cc << "\nnamespace {\n\n"
     << "struct EmbeddedEntry {\n  const char* name;\n  const uint8_t* data;\n  uint32_t "
        "length;\n};\n\n"
     << "const EmbeddedEntry kEmbedded[] = {\n";
  for (size_t i = 0; i < list.size(); ++i)
    cc << "    {" << Quoted(list[i].name) << ", " << Symbol(i) << ", " << list[i].size << "u},\n";
  if (list.empty()) cc << "    {nullptr, nullptr, 0u},\n";
  cc << "};\n\n}  // namespace\n\n"
     << "int RegisterAllEmbeddedFiles() {\n  int added = 0;\n"
     << "  for (const EmbeddedEntry& e : kEmbedded)\n"
     << "    if (e.name) added += RegisterEmbeddedFile(e.name, e.data, e.length);\n"
     << "  return added;\n}\n\n"
     << "int EmbeddedFileCount() { return " << list.size() << "; }\n";

  if (!WriteIfChanged(asmOut, as.str()) || !WriteIfChanged(tableOut, cc.str())) {
    std::cerr << "kelvane_embed: cannot write the outputs\n";
    return 1;
  }
  return 0;
}
