// kelvane_soundgen: the editor's sounds, synthesised at build time.
//
//   kelvane_soundgen sfx OUTDIR          writes OUTDIR/SFX/SFX_*.ogg, the 16 effects
//   kelvane_soundgen song SONG OUTFILE   renders a note table (BGM/*.song) as a
//                                        seamlessly looping Ogg Vorbis track
//
// The output depends only on the inputs: the same sources give the same bytes.
#include <exception>
#include <filesystem>
#include <iostream>
#include <string>

#include "Effects.h"
#include "OggWriter.h"
#include "Song.h"

namespace fs = std::filesystem;

namespace {

constexpr int kRate = 44100;

int Usage() {
  std::cerr << "usage: kelvane_soundgen sfx OUTDIR\n"
               "       kelvane_soundgen song SONG OUTFILE\n";
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return Usage();
  const std::string mode = argv[1];
  std::string error;
  try {
    if (mode == "sfx" && argc == 3) {
      const fs::path dir = fs::path(argv[2]) / "SFX";
      fs::create_directories(dir);
      int serial = 0x4b4c0001;
      for (const auto& fx : synth::MakeSoundEffects(kRate)) {
        if (!synth::WriteOggVorbis((dir / fx.file).string(), fx.samples, 1, kRate, 0.5f, serial++,
                                   "", error)) {
          std::cerr << "kelvane_soundgen: " << error << "\n";
          return 1;
        }
      }
      return 0;
    }
    if (mode == "song" && argc == 4) {
      const synth::RenderedSong song = synth::RenderSongFile(argv[2], kRate);
      const fs::path out = argv[3];
      if (out.has_parent_path()) fs::create_directories(out.parent_path());
      if (!synth::WriteOggVorbis(out.string(), song.samples, 2, kRate, 0.3f, 0x4b4c0100, song.title,
                                 error)) {
        std::cerr << "kelvane_soundgen: " << error << "\n";
        return 1;
      }
      return 0;
    }
  } catch (const std::exception& e) {
    std::cerr << "kelvane_soundgen: " << e.what() << "\n";
    return 1;
  }
  return Usage();
}
