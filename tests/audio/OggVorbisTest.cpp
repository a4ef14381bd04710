// The streaming music player, driven through the recording audio layer.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>

#include "OggFixtures.h"
#include "RecordingAudioLayer.h"
#include "editor/audio/OggVorbis.h"
#include "platform/audio/OggAccess.h"

namespace fs = std::filesystem;

namespace {

constexpr int32_t kBuffer = TOggVorbis::STREAM_BUFFER_SIZE;

// Files of the fixtures, made once per test process.
const std::vector<uint8_t>& Fixture(int channels, int rate, int64_t frames) {
  static std::map<std::tuple<int, int, int64_t>, std::vector<uint8_t>> made;
  auto& f = made[{channels, rate, frames}];
  if (f.empty()) f = MakeOggVorbis(channels, rate, frames);
  return f;
}

std::vector<uint8_t> AsBytes(const std::vector<int16_t>& pcm) {
  std::vector<uint8_t> b(pcm.size() * 2);
  std::memcpy(b.data(), pcm.data(), b.size());
  return b;
}

class OggVorbisTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("kelvane-ogg-" + std::to_string(getpid()));
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  std::string File(const std::string& name, const std::vector<uint8_t>& bytes) {
    const fs::path p = dir_ / name;
    EXPECT_TRUE(WriteFileBytes(p.c_str(), bytes));
    return p.string();
  }

  // The data of the buffers queued on the player's source, in queue order.
  std::vector<std::vector<uint8_t>> Queued(const TOggVorbis& p) {
    std::vector<std::vector<uint8_t>> out;
    for (TAudioHandle b : audio.Sources[p.Source].Queue) out.push_back(audio.Buffers[b].Data);
    return out;
  }

  TRecordingAudioLayer audio;
  fs::path dir_;
};

// A stream over bytes that can refuse seeking or fail every read on demand.
class TTestStream final : public TStream {
 public:
  explicit TTestStream(std::vector<uint8_t> bytes, bool seekable = true)
      : bytes_(std::move(bytes)), seekable_(seekable) {}
  size_t Read(void* dst, size_t n) override {
    if (Failing || pos_ >= bytes_.size()) return 0;
    const size_t k = std::min(n, bytes_.size() - pos_);
    std::memcpy(dst, bytes_.data() + pos_, k);
    pos_ += k;
    return k;
  }
  size_t Write(const void*, size_t) override { return 0; }
  int64_t Size() override { return static_cast<int64_t>(bytes_.size()); }
  int64_t Pos() override { return static_cast<int64_t>(pos_); }
  bool Seek(int64_t pos) override {
    if (!seekable_ || Failing || pos < 0 || pos > Size()) return false;
    pos_ = static_cast<size_t>(pos);
    return true;
  }
  void Close() override { ++Closed; }
  bool Failing = false;
  int Closed = 0;

 private:
  std::vector<uint8_t> bytes_;
  size_t pos_ = 0;
  bool seekable_;
};

}  // namespace

TEST_F(OggVorbisTest, LoadAcceptsOneTwoFourAndSixChannelsOnly) {
  const auto stereo = Fixture(2, 44100, 44100);
  std::vector<uint8_t> garbage(6000);
  std::mt19937 rng(7);
  for (auto& b : garbage) b = static_cast<uint8_t>(rng());
  std::memcpy(garbage.data(), "OggS", 4);

  struct Case {
    const char* what;
    std::string path;
    int32_t channels;  // 0 = no player
    int32_t format;
  } cases[] = {
      {"mono", File("mono.dat", Fixture(1, 22050, 22050)), 1, PCM_FORMAT_MONO16},
      {"stereo", File("stereo.dat", stereo), 2, PCM_FORMAT_STEREO16},
      {"quad", File("quad.dat", Fixture(4, 44100, 20000)), 4, 0x1205},
      {"5.1", File("six.dat", Fixture(6, 48000, 20000)), 6, 0x120B},
      {"three channels", File("three.dat", Fixture(3, 44100, 20000)), 0, 0},
      {"eight channels", File("eight.dat", Fixture(8, 44100, 5000)), 0, 0},
      {"not Ogg Vorbis", File("garbage.dat", garbage), 0, 0},
      {"cut inside the headers",
       File("headers.dat", std::vector<uint8_t>(stereo.begin(), stereo.begin() + 300)), 0, 0},
      {"empty", File("empty.dat", {}), 0, 0},
      {"missing", (dir_ / "nothing.dat").string(), 0, 0},
      {"a directory", dir_.string(), 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto p = TOggVorbis::Load(c.path);
    if (c.channels == 0) {
      EXPECT_EQ(p, nullptr);
      continue;
    }
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->Channels, c.channels);
    EXPECT_EQ(p->Format, c.format);
    EXPECT_EQ(p->BufferSize, kBuffer);
    EXPECT_EQ(p->Looped, 1);
    EXPECT_EQ(p->Seekable, 1);
    EXPECT_EQ(p->State(), SOURCE_INITIAL);
    // Three full buffers of whole frames, queued and waiting for Play.
    const auto q = Queued(*p);
    ASSERT_EQ(q.size(), 3u);
    const size_t frame = static_cast<size_t>(c.channels) * 2;
    for (const auto& data : q) EXPECT_EQ(data.size(), kBuffer / frame * frame);
  }
  // No source is made for a file that is refused.
  EXPECT_EQ(std::count_if(audio.Calls.begin(), audio.Calls.end(),
                          [](const std::string& c) { return c.rfind("CreateSource", 0) == 0; }),
            4);
}

TEST_F(OggVorbisTest, SurroundNeedsTheLayerToKnowItsFormat) {
  audio.FormatNames.clear();
  EXPECT_EQ(TOggVorbis::Load(File("six.dat", Fixture(6, 48000, 20000))), nullptr);
  EXPECT_EQ(TOggVorbis::Load(File("quad.dat", Fixture(4, 44100, 20000))), nullptr);
  EXPECT_NE(TOggVorbis::Load(File("stereo.dat", Fixture(2, 44100, 20000))), nullptr);
}

TEST_F(OggVorbisTest, ReorderTouchesWholeSurroundFramesOnly) {
  // 10666 whole frames and 4 samples of a frame that does not fit.
  const size_t bytes = 127992;
  std::vector<int16_t> s(bytes / 2 + 4);
  for (size_t i = 0; i < s.size(); ++i) s[i] = static_cast<int16_t>(i % 6 + 10 * (i / 6 % 1000));
  const std::vector<int16_t> before = s;
  TOggVorbis::ReorderSurround(reinterpret_cast<uint8_t*>(s.data()), bytes + 8);
  // Vorbis order FL C FR RL RR LFE becomes FL FR C LFE RL RR.
  const int from[6] = {0, 2, 1, 5, 3, 4};
  for (size_t f = 0; f < bytes / 12; ++f)
    for (int k = 0; k < 6; ++k) ASSERT_EQ(s[f * 6 + k], before[f * 6 + from[k]]) << f << " " << k;
  for (size_t i = bytes / 2; i < s.size(); ++i) EXPECT_EQ(s[i], before[i]);
}

TEST_F(OggVorbisTest, SurroundTrackPlaysInTheLayersChannelOrder) {
  // Vorbis channel k carries a tone of level (k + 1) / 8, low enough for the
  // band-limited LFE channel.
  const auto file = MakeOggVorbis(6, 48000, 12000, [](int ch, int64_t i) {
    return (ch + 1) / 8.0f * static_cast<float>(std::sin(2.0 * M_PI * 75.0 * i / 48000.0));
  });
  auto p = TOggVorbis::Load(File("six.dat", file));
  ASSERT_NE(p, nullptr);
  const auto first = Queued(*p)[0];
  ASSERT_EQ(first.size(), 127992u);
  double rms[6] = {};
  const auto* s = reinterpret_cast<const int16_t*>(first.data());
  for (size_t i = 0; i < first.size() / 2; ++i) rms[i % 6] += double(s[i]) * s[i];
  for (double& r : rms) r = std::sqrt(r / (first.size() / 12)) / 32768.0 * std::sqrt(2.0) * 8.0;
  // Layer order FL FR C LFE RL RR holds Vorbis channels 0 2 1 5 3 4: the
  // levels rank in that order (the coded LFE level is less exact than the
  // others, so ranks are compared, not levels).
  const int vorbis[6] = {0, 2, 1, 5, 3, 4};
  for (int k = 0; k < 6; ++k) {
    int rank = 0;
    for (double r : rms) rank += r < rms[k];
    EXPECT_EQ(rank, vorbis[k]) << "slot " << k << ": level " << rms[k];
  }
}

TEST_F(OggVorbisTest, TrackShorterThanOneBufferFillsEveryBufferByRepeating) {
  const auto file = Fixture(2, 44100, 4410);  // 0.1 s: 17640 bytes
  const std::vector<uint8_t> once = AsBytes(DecodeAll(file));
  ASSERT_EQ(once.size(), 17640u);
  auto p = TOggVorbis::Load(File("short.dat", file));
  ASSERT_NE(p, nullptr);
  // The three buffers hold the track over and over, without a gap.
  std::vector<uint8_t> expected;
  while (expected.size() < 3u * kBuffer) expected.insert(expected.end(), once.begin(), once.end());
  size_t at = 0;
  for (const auto& data : Queued(*p)) {
    ASSERT_EQ(data.size(), static_cast<size_t>(kBuffer));
    EXPECT_TRUE(std::equal(data.begin(), data.end(), expected.begin() + at)) << "at " << at;
    at += data.size();
  }
  EXPECT_EQ(p->Length(), 100);
}

TEST_F(OggVorbisTest, StopThenPlayRestartsFromTheBeginning) {
  const auto file = Fixture(2, 44100, 3 * 44100);  // 529200 bytes, more than four buffers
  const std::vector<uint8_t> all = AsBytes(DecodeAll(file));
  auto p = TOggVorbis::Load(File("long.dat", file));
  ASSERT_NE(p, nullptr);
  const auto initial = Queued(*p);
  for (int i = 0; i < 3; ++i)
    EXPECT_TRUE(std::equal(initial[i].begin(), initial[i].end(), all.begin() + i * kBuffer));

  p->Play();
  EXPECT_EQ(p->State(), SOURCE_PLAYING);
  audio.Consume(p->Source, 2);
  p->Update();  // refills the two finished buffers with what follows
  auto q = Queued(*p);
  ASSERT_EQ(q.size(), 3u);
  EXPECT_TRUE(std::equal(q[1].begin(), q[1].end(), all.begin() + 3 * kBuffer));
  // The end of the track, then its start again in the same buffer.
  std::vector<uint8_t> wrap(all.begin() + 4 * kBuffer, all.end());
  wrap.insert(wrap.end(), all.begin(), all.begin() + (5 * kBuffer - all.size()));
  EXPECT_EQ(q[2], wrap);

  p->Stop();
  EXPECT_EQ(p->State(), SOURCE_STOPPED);
  EXPECT_EQ(Queued(*p), initial);
  p->Play();
  EXPECT_EQ(p->State(), SOURCE_PLAYING);
  audio.Consume(p->Source, 1);
  p->Update();
  q = Queued(*p);
  ASSERT_EQ(q.size(), 3u);
  EXPECT_TRUE(std::equal(q[2].begin(), q[2].end(), all.begin() + 3 * kBuffer));
}

TEST_F(OggVorbisTest, UpdateRefillsOnlyWhilePlaying) {
  auto p = TOggVorbis::Load(File("long.dat", Fixture(2, 44100, 3 * 44100)));
  ASSERT_NE(p, nullptr);
  p->Play();
  audio.Consume(p->Source, 1);
  for (auto pause : {&TOggVorbis::Pause, &TOggVorbis::Rewind}) {
    (p.get()->*pause)();
    audio.Calls.clear();
    p->Update();
    EXPECT_EQ(audio.CallsWithout({"State"}), std::vector<std::string>{});
  }
  // A source that ran dry is stopped: Update leaves it for the caller to restart.
  p->Play();
  audio.Consume(p->Source, 3);
  EXPECT_EQ(p->State(), SOURCE_STOPPED);
  audio.Calls.clear();
  p->Update();
  EXPECT_EQ(audio.CallsWithout({"State"}), std::vector<std::string>{});
}

TEST_F(OggVorbisTest, StreamsThatNeverEndABufferDoNotHang) {
  // No samples at all: the looping fill gives up instead of reading forever.
  auto silent = TOggVorbis::Load(File("nothing.dat", Fixture(2, 44100, 0)));
  ASSERT_NE(silent, nullptr);
  EXPECT_TRUE(Queued(*silent).empty());
  EXPECT_EQ(silent->DecodeVorbis(), 0);
  silent->Play();
  silent->Update();

  // A track of a single frame is repeated a bounded number of times per buffer.
  auto tiny = TOggVorbis::Load(File("tiny.dat", Fixture(2, 44100, 1)));
  ASSERT_NE(tiny, nullptr);
  for (const auto& data : Queued(*tiny)) {
    EXPECT_GT(data.size(), 0u);
    EXPECT_LT(data.size(), static_cast<size_t>(kBuffer));
  }

  // A stream that cannot seek: the track plays once, then its buffers run empty.
  const auto file = Fixture(2, 44100, 4410);
  auto unseekable = TOggVorbis::Load(std::make_unique<TTestStream>(file, false));
  ASSERT_NE(unseekable, nullptr);
  EXPECT_EQ(unseekable->Seekable, 0);
  const auto q = Queued(*unseekable);
  ASSERT_EQ(q.size(), 1u);
  EXPECT_EQ(q[0].size(), 17640u);
  EXPECT_EQ(unseekable->DecodeVorbis(), 0);
}

TEST_F(OggVorbisTest, BufferThatDecodedNothingIsFilledAgainLater) {
  auto stream = std::make_unique<TTestStream>(Fixture(2, 44100, 3 * 44100));
  TTestStream* raw = stream.get();
  auto p = TOggVorbis::Load(std::move(stream));
  ASSERT_NE(p, nullptr);
  p->Play();
  // The file becomes unreadable for a while: the refills give nothing.
  raw->Failing = true;
  for (int i = 0; i < 3 && p->State() == SOURCE_PLAYING; ++i) {
    audio.Consume(p->Source, 1);
    p->Update();
  }
  EXPECT_LT(Queued(*p).size(), 3u);
  EXPECT_FALSE(p->SpareBuffers.empty());
  // Readable again: the buffers that were left out are queued again.
  raw->Failing = false;
  if (p->State() != SOURCE_PLAYING) {
    p->Rewind();
    p->Play();
  }
  p->Update();
  EXPECT_EQ(Queued(*p).size(), 3u);
  EXPECT_TRUE(p->SpareBuffers.empty());
}

TEST_F(OggVorbisTest, DamagedFilesPlayWithoutCrashing) {
  const auto file = Fixture(2, 44100, 44100);
  std::vector<std::vector<uint8_t>> damaged;
  damaged.emplace_back(file.begin(), file.begin() + static_cast<long>(file.size() / 2));
  std::mt19937 rng(1234);
  for (int i = 0; i < 40; ++i) {
    std::vector<uint8_t> d = file;
    const int hits = 1 + static_cast<int>(rng() % 20);
    for (int k = 0; k < hits; ++k) d[rng() % d.size()] = static_cast<uint8_t>(rng());
    if (i % 4 == 0) d.resize(rng() % d.size());
    damaged.push_back(std::move(d));
  }
  for (size_t i = 0; i < damaged.size(); ++i) {
    SCOPED_TRACE(i);
    auto p = TOggVorbis::Load(std::make_unique<TTestStream>(damaged[i]));
    if (!p) continue;
    p->Play();
    for (int tick = 0; tick < 8; ++tick) {
      audio.Consume(p->Source, 1 + tick % 3);
      if (p->State() == SOURCE_STOPPED) {
        p->Rewind();
        p->Play();
      }
      p->Update();
    }
    const size_t frame = static_cast<size_t>(p->Channels) * 2;
    for (const auto& [h, b] : audio.Buffers) EXPECT_EQ(b.Data.size() % frame, 0u);
  }
}

TEST_F(OggVorbisTest, LengthIsTheTrackTimeInMilliseconds) {
  auto p = TOggVorbis::Load(File("len.dat", Fixture(1, 8000, 18000)));
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->Length(), 2250);
  EXPECT_EQ(p->Frequency, 8000);
  p->Seek(1000);
  EXPECT_EQ(p->Position(), 1000);
}

// Offset of the n-th page ("OggS") of an Ogg file, counted from 0.
size_t PageOffset(const std::vector<uint8_t>& file, int n) {
  for (size_t at = 0; at + 27 <= file.size(); ++at)
    if (std::memcmp(&file[at], "OggS", 4) == 0 && n-- == 0) return at;
  ADD_FAILURE() << "no such page";
  return 0;
}

TEST_F(OggVorbisTest, DamagedTrackHasNoPositionAndItsSeeksFailCleanly) {
  // A music track of three seconds whose first audio page (the third page,
  // after the two of the headers) has its segment count changed: its total
  // length reads as 0 and rewinding it fails, which leaves the decoder at
  // no position at all.
  std::vector<uint8_t> damaged = Fixture(2, 44100, 3 * 44100);
  damaged[PageOffset(damaged, 2) + 26] = 0xFF;
  auto p = TOggVorbis::Load(std::make_unique<TTestStream>(damaged));
  ASSERT_NE(p, nullptr);
  EXPECT_LT(OggTimeTell(p->OVFile), 0.0);
  EXPECT_EQ(p->Position(), 0);
  p->Play();
  for (const int64_t ms : {int64_t{1000}, int64_t{-5}, int64_t{1} << 50, int64_t{0}}) {
    SCOPED_TRACE(ms);
    p->Seek(ms);
    EXPECT_GE(p->Position(), 0);
    EXPECT_LE(p->Position(), std::max<int64_t>(p->Length(), 3000));
    audio.Consume(p->Source, 1);
    p->Update();
  }
}

TEST_F(OggVorbisTest, SeekPastTheEndGoesBackToTheStart) {
  auto p = TOggVorbis::Load(File("end.dat", Fixture(1, 8000, 18000)));
  ASSERT_NE(p, nullptr);
  p->Seek(1000);
  ASSERT_EQ(p->Position(), 1000);
  p->Seek(60000);
  EXPECT_EQ(p->Position(), 0);
}

TEST(OggStreamCallbacks, ReadSeekTellAndClose) {
  TTestStream s(std::vector<uint8_t>(10, 7));
  char buf[16];
  EXPECT_EQ(TOggVorbis::StreamRead(buf, 3, 2, &s), 2u);
  EXPECT_EQ(TOggVorbis::StreamRead(buf, 0, 4, &s), 0u);  // no division by a zero size
  EXPECT_EQ(TOggVorbis::StreamRead(buf, 3, 5, &s), 1u);  // 4 bytes left: one whole item
  struct Case {
    int64_t offset;
    int origin;
    int result;
    long pos;
  } seeks[] = {{4, 0, 0, 4},   {2, 1, 0, 6},  {-3, 2, 0, 7},        {0, 3, -1, 7},
               {-1, 0, -1, 7}, {1, 2, -1, 7}, {INT64_MAX, 1, -1, 7}};
  for (const Case& c : seeks) {
    EXPECT_EQ(TOggVorbis::StreamSeek(&s, c.offset, c.origin), c.result) << c.origin;
    EXPECT_EQ(TOggVorbis::StreamTell(&s), c.pos);
  }
  EXPECT_EQ(TOggVorbis::StreamClose(&s), 0);
  EXPECT_EQ(TOggVorbis::StreamClose(&s), 0);
}

TEST_F(OggVorbisTest, FailedOpenReleasesItsStreamAndPlayerClosesItOnce) {
  {
    auto stream = std::make_unique<TTestStream>(std::vector<uint8_t>(100, 1));
    EXPECT_EQ(TOggVorbis::Load(std::move(stream)), nullptr);  // ASan reports a leak otherwise
  }
  auto stream = std::make_unique<TTestStream>(Fixture(1, 22050, 22050));
  TTestStream* raw = stream.get();
  auto p = TOggVorbis::Load(std::move(stream));
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(raw->Closed, 0);
  const TAudioHandle source = p->Source;
  p.reset();
  EXPECT_EQ(audio.Sources.count(source), 0u);
  EXPECT_TRUE(audio.Buffers.empty());
}
