/*
 * Builds Ogg Vorbis files in memory with libvorbisenc, decodes them back to interleaved 16-bit
 * PCM, and writes byte vectors to disk for the audio tests. MakeOggVorbis pushes frames in chunks
 * through Vorbis analysis and bitrate management into one Ogg stream, appending each finished page
 * to the output. DecodeAll reads such a file back through TMemoryOggFile and vorbisfile.
 */
#include "OggFixtures.h"

#include <vorbis/vorbisenc.h>
#include <vorbis/vorbisfile.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <stdexcept>

#include "MemoryOggFile.h"

// Channel ch is a sine at 440 * (ch + 1) Hz, so channel 1 plays 880 Hz; frame 0 is always 0.
float DefaultSignal(int ch, int64_t i, int rate) {
  return 0.5f * static_cast<float>(std::sin(2.0 * M_PI * 440.0 * (ch + 1) * i / rate));
}

namespace {

// An Ogg page on disk is its header bytes followed by its body bytes.
void Append(std::vector<uint8_t>& out, const ogg_page& page) {
  out.insert(out.end(), page.header, page.header + page.header_len);
  out.insert(out.end(), page.body, page.body + page.body_len);
}

}  // namespace

std::vector<uint8_t> MakeOggVorbis(int channels, int rate, int64_t frames, const TSignal& signal) {
  vorbis_info vi;
  vorbis_info_init(&vi);
  // Variable bitrate at quality 0.3; a channel count or rate the encoder refuses throws before any
  // other state is set up.
  if (vorbis_encode_init_vbr(&vi, channels, rate, 0.3f) != 0)
    throw std::runtime_error("vorbis_encode_init_vbr failed");
  vorbis_comment vc;
  vorbis_comment_init(&vc);
  vorbis_dsp_state vd;
  vorbis_analysis_init(&vd, &vi);
  vorbis_block vb;
  vorbis_block_init(&vd, &vb);
  ogg_stream_state os;
  ogg_stream_init(&os, 1234);

  std::vector<uint8_t> out;
  ogg_packet h1, h2, h3;
  vorbis_analysis_headerout(&vd, &vc, &h1, &h2, &h3);
  ogg_stream_packetin(&os, &h1);
  ogg_stream_packetin(&os, &h2);
  ogg_stream_packetin(&os, &h3);
  ogg_page page;
  while (ogg_stream_flush(&os, &page)) Append(out, page);

  const int64_t chunk = 1024;
  int64_t done = 0;
  bool eos = false;
  while (!eos) {
    // With 2500 frames the chunks are 1024, 1024 and 452, then n = 0 marks the end with
    // vorbis_analysis_wrote(0); with 0 frames the end is marked straight away.
    const int64_t n = std::min(chunk, frames - done);
    if (n > 0) {
      float** buf = vorbis_analysis_buffer(&vd, static_cast<int>(n));
      for (int64_t i = 0; i < n; ++i)
        for (int c = 0; c < channels; ++c)
          buf[c][i] = signal ? signal(c, done + i) : DefaultSignal(c, done + i, rate);
      vorbis_analysis_wrote(&vd, static_cast<int>(n));
      done += n;
    } else {
      vorbis_analysis_wrote(&vd, 0);
    }
    // After each write, every complete block is analysed and its packets paged out.
    while (vorbis_analysis_blockout(&vd, &vb) == 1) {
      vorbis_analysis(&vb, nullptr);
      vorbis_bitrate_addblock(&vb);
      ogg_packet op;
      while (vorbis_bitrate_flushpacket(&vd, &op)) {
        ogg_stream_packetin(&os, &op);
        while (ogg_stream_pageout(&os, &page)) {
          Append(out, page);
          if (ogg_page_eos(&page)) eos = true;
        }
      }
    }
    // If the end was marked but no page flagged end-of-stream came out, the rest is flushed and
    // the loop ends anyway.
    if (n <= 0 && !eos) {
      while (ogg_stream_flush(&os, &page)) {
        Append(out, page);
        if (ogg_page_eos(&page)) eos = true;
      }
      eos = true;
    }
  }
  ogg_stream_clear(&os);
  vorbis_block_clear(&vb);
  vorbis_dsp_clear(&vd);
  vorbis_comment_clear(&vc);
  vorbis_info_clear(&vi);
  return out;
}

std::vector<int16_t> DecodeAll(const std::vector<uint8_t>& file) {
  TMemoryOggFile reader{file.data(), file.size()};
  OggVorbis_File vf;
  std::vector<int16_t> pcm;
  // Opened without seeking; reading stops when ov_read returns 0, and negative results are skipped
  // so reading goes on.
  if (OpenMemoryOgg(reader, vf, /*seekable=*/false) != 0) return pcm;
  char buf[8192];
  int link = 0;
  for (;;) {
    const long r = ov_read(&vf, buf, sizeof buf, 0, 2, 1, &link);
    if (r == 0) break;
    if (r < 0) continue;
    const size_t at = pcm.size();
    // r bytes are r / 2 samples, so an odd trailing byte is dropped.
    pcm.resize(at + static_cast<size_t>(r) / 2);
    std::memcpy(pcm.data() + at, buf, static_cast<size_t>(r) / 2 * 2);
  }
  ov_clear(&vf);
  return pcm;
}

bool WriteFileBytes(const char* path, const std::vector<uint8_t>& bytes) {
  std::FILE* f = std::fopen(path, "wb");
  if (!f) return false;
  // An empty vector writes nothing; success also needs fclose to return 0.
  const bool ok = bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  return std::fclose(f) == 0 && ok;
}
