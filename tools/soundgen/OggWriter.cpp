/*
 * Encodes interleaved float samples into an Ogg Vorbis file using libvorbis and libogg. The three
 * header packets go in first and are flushed onto pages of their own. The samples then reach the
 * encoder in chunks of at most 1024 frames. Each finished block passes through the bitrate manager
 * into packets, and those into pages that are written as soon as they appear. The unique_ptr
 * deleter closes the file on every return, and the codec state is cleared once the loop ends.
 */
#include "OggWriter.h"

#include <ogg/ogg.h>
#include <vorbis/codec.h>
#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cstdio>
#include <memory>

namespace synth {

namespace {

// Deleter for the unique_ptr, so the file is closed on early failure returns as well as at the
// end.
struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};

// A page is its header followed by its body; the result is true only if both fwrite calls wrote
// every byte.
bool WritePage(std::FILE* f, const ogg_page& page) {
  return std::fwrite(page.header, 1, static_cast<size_t>(page.header_len), f) ==
             static_cast<size_t>(page.header_len) &&
         std::fwrite(page.body, 1, static_cast<size_t>(page.body_len), f) ==
             static_cast<size_t>(page.body_len);
}

}  // namespace

bool WriteOggVorbis(const std::string& path, const std::vector<float>& samples, int channels,
                    int rate, float quality, int serial, const std::string& title,
                    std::string& error) {
  std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "wb"));
  if (!file) {
    error = "cannot create " + path;
    return false;
  }

  vorbis_info vi;
  vorbis_info_init(&vi);
  // Only vi has been initialised at this point, so it alone needs clearing.
  if (vorbis_encode_init_vbr(&vi, channels, rate, quality) != 0) {
    vorbis_info_clear(&vi);
    error = "the encoder refuses this format";
    return false;
  }
  vorbis_comment vc;
  vorbis_comment_init(&vc);
  if (!title.empty()) vorbis_comment_add_tag(&vc, "TITLE", title.c_str());

  vorbis_dsp_state vd;
  vorbis_block vb;
  vorbis_analysis_init(&vd, &vi);
  vorbis_block_init(&vd, &vb);
  ogg_stream_state os;
  ogg_stream_init(&os, serial);

  bool ok = true;
  ogg_page page;
  ogg_packet header, comments, codebooks;
  vorbis_analysis_headerout(&vd, &vc, &header, &comments, &codebooks);
  ogg_stream_packetin(&os, &header);
  ogg_stream_packetin(&os, &comments);
  // The flush that follows forces the headers onto their own pages, so no audio packet shares a
  // page with them.
  ogg_stream_packetin(&os, &codebooks);
  while (ok && ogg_stream_flush(&os, &page) != 0) ok = WritePage(file.get(), page);

  // Integer division drops any trailing samples that do not fill a whole frame; for example, 11
  // samples at 2 channels give 5 frames.
  const size_t frames = samples.size() / static_cast<size_t>(channels);
  const size_t chunk = 1024;
  size_t done = 0;
  bool ended = false, eos = false;
  while (ok && !eos) {
    if (done < frames) {
      const size_t n = std::min(chunk, frames - done);
      // The encoder's buffer is planar (buf[c][i] is channel c of frame i), so the interleaved
      // input is split by channel here.
      float** buf = vorbis_analysis_buffer(&vd, static_cast<int>(n));
      for (size_t i = 0; i < n; ++i)
        for (int c = 0; c < channels; ++c)
          buf[c][i] = samples[(done + i) * static_cast<size_t>(channels) + static_cast<size_t>(c)];
      vorbis_analysis_wrote(&vd, static_cast<int>(n));
      done += n;
    } else if (!ended) {
      // Submitting zero frames marks the end of input, so later blockout calls drain the blocks
      // still held by the encoder.
      vorbis_analysis_wrote(&vd, 0);  // end of stream
      ended = true;
    }
    // Once input has ended, each pass only drains, and the loop stops once a page flagged
    // end-of-stream has been written.
    while (ok && vorbis_analysis_blockout(&vd, &vb) == 1) {
      vorbis_analysis(&vb, nullptr);
      vorbis_bitrate_addblock(&vb);
      ogg_packet packet;
      while (ok && vorbis_bitrate_flushpacket(&vd, &packet) == 1) {
        ogg_stream_packetin(&os, &packet);
        while (ok && ogg_stream_pageout(&os, &page) != 0) {
          ok = WritePage(file.get(), page);
          if (ogg_page_eos(&page)) eos = true;
        }
      }
    }
    // If no page flagged end-of-stream has come out of pageout, the forced flush writes whatever
    // packets remain.
    if (ended && !eos) {  // every block is out: write what is left
      while (ok && ogg_stream_flush(&os, &page) != 0) ok = WritePage(file.get(), page);
      eos = true;
    }
  }

  ogg_stream_clear(&os);
  vorbis_block_clear(&vb);
  vorbis_dsp_clear(&vd);
  vorbis_comment_clear(&vc);
  vorbis_info_clear(&vi);
  // Buffered bytes may fail only when pushed to disk, so fflush is checked before success is
  // reported.
  if (ok && std::fflush(file.get()) != 0) ok = false;
  if (!ok) error = "cannot write " + path;
  return ok;
}

}  // namespace synth
