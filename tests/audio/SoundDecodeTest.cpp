// Decoding the embedded effect sounds into PCM.
#include <gtest/gtest.h>

#include <string>

#include "OggFixtures.h"
#include "platform/audio/Audio.h"
#include "platform/core/EmbeddedFiles.h"

namespace {

// Embedded files must outlive the registry: keep every fixture for the run.
const std::vector<uint8_t>& Keep(std::vector<uint8_t> bytes) {
  // Each fixture sits behind its own unique_ptr, so growing kept moves only the pointers and the
  // bytes handed to the registry never move or die before the run ends.
  static std::vector<std::unique_ptr<std::vector<uint8_t>>> kept;
  kept.push_back(std::make_unique<std::vector<uint8_t>>(std::move(bytes)));
  return *kept.back();
}

std::string Register(const std::string& name, std::vector<uint8_t> bytes) {
  static std::vector<std::unique_ptr<std::string>> names;
  // The name is held for the whole run the same way, so whatever RegisterEmbeddedFile keeps of it
  // stays valid.
  names.push_back(std::make_unique<std::string>(name));
  const auto& b = Keep(std::move(bytes));
  RegisterEmbeddedFile(*names.back(), b.data(), static_cast<uint32_t>(b.size()));
  // The returned location is what the decoder takes, e.g. "IncBin::SFX\\Decode1.ogg".
  return "IncBin::" + name;
}

}  // namespace

TEST(DecodeOggVorbisSound, DecodesMonoAndStereoToTheSamplesVorbisfileGives) {
  struct Case {
    int channels;
    int rate;
    int64_t frames;
  } cases[] = {{1, 22050, 3000}, {2, 44100, 5000}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.channels);
    const auto file = MakeOggVorbis(c.channels, c.rate, c.frames);
    // The channel count in the name gives each case a file of its own.
    const std::string loc = Register("SFX\\Decode" + std::to_string(c.channels) + ".ogg", file);
    TPcmSound pcm;
    ASSERT_TRUE(DecodeOggVorbisSound(loc, pcm));
    EXPECT_EQ(pcm.Channels, c.channels);
    EXPECT_EQ(pcm.Frequency, c.rate);
    // The stereo case expects 5000 × 2 = 10000 interleaved samples.
    EXPECT_EQ(pcm.Samples.size(), static_cast<size_t>(c.frames * c.channels));
    EXPECT_EQ(pcm.Samples, DecodeAll(file));
  }
}

TEST(DecodeOggVorbisSound, RefusesWhatIsNoEffectSound) {
  const auto stereo = MakeOggVorbis(2, 44100, 4000);
  std::vector<uint8_t> garbage(5000);
  // Filler bytes, then "OggS" written over the first four so the data begins like an Ogg page but
  // is not valid Vorbis.
  for (size_t i = 0; i < garbage.size(); ++i) garbage[i] = static_cast<uint8_t>(i * 131 + 7);
  garbage[0] = 'O', garbage[1] = 'g', garbage[2] = 'g', garbage[3] = 'S';
  // The first 200 bytes of a valid file, which the case below labels as cut inside the headers.
  std::vector<uint8_t> headersOnly(stereo.begin(), stereo.begin() + 200);

  struct Case {
    const char* what;
    std::string location;
    size_t maxFrames;
  } cases[] = {
      {"three channels", Register("SFX\\Three.ogg", MakeOggVorbis(3, 44100, 2000)), 100000},
      {"six channels", Register("SFX\\Six.ogg", MakeOggVorbis(6, 44100, 2000)), 100000},
      {"not Ogg", Register("SFX\\Garbage.ogg", garbage), 100000},
      {"cut inside the headers", Register("SFX\\Headers.ogg", headersOnly), 100000},
      {"empty", Register("SFX\\Empty.ogg", {}), 100000},
      {"longer than allowed", Register("SFX\\Long.ogg", stereo), 3999},
      {"not registered", "IncBin::SFX\\Nowhere.ogg", 100000},
      {"a plain file name", "SFX\\Three.ogg", 100000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TPcmSound pcm;
    // The "longer than allowed" case holds 4000 frames against a limit of 3999, one frame over.
    EXPECT_FALSE(DecodeOggVorbisSound(c.location, pcm, c.maxFrames));
    EXPECT_TRUE(pcm.Samples.empty());
    // LoadSound is called with no frame limit, so only the cases using the 100000 limit are also
    // expected to fail through it, giving handle 0.
    if (c.maxFrames == 100000) {
      EXPECT_EQ(LoadSound(c.location, false), 0u);
    }
  }
}

TEST(DecodeOggVorbisSound, DamagedDataDecodesWithoutCrashing) {
  const auto file = MakeOggVorbis(2, 44100, 44100);
  // Cut in the middle, and bytes overwritten in the middle of the audio.
  std::vector<uint8_t> cut(file.begin(), file.begin() + static_cast<long>(file.size() / 2));
  std::vector<uint8_t> flipped = file;
  // Flips bits in 400 bytes starting a third of the way in, inside the audio rather than the
  // headers.
  for (size_t i = flipped.size() / 3; i < flipped.size() / 3 + 400; ++i) flipped[i] ^= 0x5a;
  for (const auto& [name, bytes] :
       {std::pair{"SFX\\Cut.ogg", cut}, {"SFX\\Flipped.ogg", flipped}}) {
    SCOPED_TRACE(name);
    TPcmSound pcm;
    const bool ok = DecodeOggVorbisSound(Register(name, bytes), pcm);
    // Either result is accepted; on success the output must still be whole stereo frames (an even
    // count) and no more than the 2 × 44100 = 88200 samples the file holds.
    if (ok) {
      EXPECT_EQ(pcm.Channels, 2);
      EXPECT_EQ(pcm.Samples.size() % 2, 0u);
      EXPECT_LE(pcm.Samples.size(), 2u * 44100u);
    }
  }
}

TEST(DecodeOggVorbisSound, PrefixMatchesInAnyLetterCase) {
  Register("SFX\\Case.ogg", MakeOggVorbis(1, 22050, 1000));
  for (const char* loc :
       {"IncBin::SFX\\Case.ogg", "Incbin::SFX\\Case.ogg", "INCBIN::SFX\\Case.ogg"}) {
    TPcmSound pcm;
    EXPECT_TRUE(DecodeOggVorbisSound(loc, pcm)) << loc;
  }
  TPcmSound pcm;
  // The prefix ignores letter case, but the name after it does not: lowercase "sfx\\case.ogg" is
  // not found.
  EXPECT_FALSE(DecodeOggVorbisSound("IncBin::sfx\\case.ogg", pcm));
}
