// The sound effects and the two music tracks decode as Ogg Vorbis, and the
// tracks are long enough and join their end to their start without a jump.
#include <gtest/gtest.h>
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "Inventory.h"
#include "MemoryOggFile.h"
#include "assets/AllEmbeddedFiles.h"
#include "platform/core/EmbeddedFiles.h"

namespace {

// Result of one decode: ok stays false when the file does not open, and it turns false again if a
// read fails after the format fields were filled in.
struct Decoded {
  bool ok = false;
  int channels = 0;
  long rate = 0;
  double seconds = 0.0;
  std::vector<float> left;  // the first channel, -1..1
};

// Decodes the bytes through vorbisfile into 16-bit samples and keeps only the first sample of each
// interleaved frame, scaled to -1..1 by dividing by 32768.
Decoded Decode(const uint8_t* data, size_t size) {
  Decoded d;
  TMemoryOggFile m{data, size};
  OggVorbis_File vf;
  if (OpenMemoryOgg(m, vf) != 0) return d;
  const vorbis_info* info = ov_info(&vf, -1);
  d.channels = info->channels;
  d.rate = info->rate;
  d.seconds = ov_time_total(&vf, -1);
  d.ok = true;
  char buf[8192];
  int section = 0;
  for (;;) {
    // The arguments ask for little-endian (0), 2-byte (2), signed (1) samples; the result is a
    // byte count, 0 at the end of the stream and negative on an error.
    const long n = ov_read(&vf, buf, sizeof buf, 0, 2, 1, &section);
    if (n == 0) break;
    if (n < 0) {
      d.ok = false;
      break;
    }
    const auto* s = reinterpret_cast<const int16_t*>(buf);
    // Steps through the frames one at a time: for stereo with n = 8 bytes there are 4 samples, and
    // i = 0 and i = 2 push two left samples.
    for (long i = 0; i < n / 2; i += d.channels) d.left.push_back(s[i] / 32768.0f);
  }
  ov_clear(&vf);
  return d;
}

// Largest absolute sample value; an empty vector gives 0.
float Peak(const std::vector<float>& s) {
  float p = 0.0f;
  for (float v : s) p = std::max(p, std::fabs(v));
  return p;
}

TEST(SoundEffects, DecodeAsShortAudibleSounds) {
  RegisterAllEmbeddedFiles();
  for (const std::string& name : SoundNames()) {
    SCOPED_TRACE(name);
    const TEmbeddedFile* f = FindEmbeddedFile(name);
    ASSERT_NE(f, nullptr);
    const Decoded d = Decode(f->Data, f->Length);
    ASSERT_TRUE(d.ok) << "does not decode";
    EXPECT_TRUE(d.channels == 1 || d.channels == 2) << d.channels << " channels";
    EXPECT_GE(d.rate, 22050);
    EXPECT_GT(d.seconds, 0.0);
    EXPECT_LT(d.seconds, 2.0) << "too long for an effect";
    // The number of decoded frames must match the reported duration, for example 0.5 s at 44100 Hz
    // gives 22050 samples.
    EXPECT_EQ(d.left.size(), static_cast<size_t>(std::lround(d.seconds * d.rate)));
    EXPECT_GT(Peak(d.left), 0.1f) << "silent";
  }
}

// Sorting the raw file contents puts identical ones next to each other, so unique returns end only
// when no two effects share the same bytes.
TEST(SoundEffects, AreAllDifferent) {
  RegisterAllEmbeddedFiles();
  std::vector<std::string> contents;
  for (const std::string& name : SoundNames()) {
    const TEmbeddedFile* f = FindEmbeddedFile(name);
    ASSERT_NE(f, nullptr) << name;
    contents.emplace_back(reinterpret_cast<const char*>(f->Data), f->Length);
  }
  std::sort(contents.begin(), contents.end());
  EXPECT_EQ(std::unique(contents.begin(), contents.end()), contents.end());
}

TEST(MusicTracks, LoopForAtLeastThirtySecondsWithoutASeam) {
  for (const char* file : {"BGMData01.dat", "BGMData02.dat"}) {
    SCOPED_TRACE(file);
    // The whole file is read as bytes from the directory named by the KELVANE_BGM_DIR macro.
    std::ifstream in(std::string(KELVANE_BGM_DIR) + "/" + file, std::ios::binary);
    ASSERT_TRUE(in) << "missing beside the editor";
    const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in),
                                     std::istreambuf_iterator<char>()};
    const Decoded d = Decode(bytes.data(), bytes.size());
    ASSERT_TRUE(d.ok) << "does not decode";
    EXPECT_TRUE(d.channels == 1 || d.channels == 2);
    EXPECT_GE(d.rate, 22050);
    EXPECT_GE(d.seconds, 30.0);
    // More than two samples give at least two steps, so the percentile index below stays inside
    // the vector.
    ASSERT_GT(d.left.size(), 2u);
    EXPECT_GT(Peak(d.left), 0.3f);
    // The player goes on from the first sample after the last one: that step
    // must look like any step inside the music (below its 99th percentile).
    std::vector<float> steps;
    for (size_t i = 1; i < d.left.size(); ++i)
      steps.push_back(std::fabs(d.left[i] - d.left[i - 1]));
    // nth_element places the 99th-percentile step at index size * 99 / 100; with 1000 steps that
    // is index 990, and the seam from the last sample back to the first may not exceed it.
    std::nth_element(steps.begin(), steps.begin() + steps.size() * 99 / 100, steps.end());
    EXPECT_LE(std::fabs(d.left.front() - d.left.back()), steps[steps.size() * 99 / 100]);
  }
}

}  // namespace
