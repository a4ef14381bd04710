#include "platform/audio/OggAccess.h"

#include <vorbis/vorbisfile.h>

#include <climits>
#include <type_traits>

static_assert(std::is_same_v<ogg_int64_t, int64_t>, "the seek callback passes 64-bit offsets");

struct OggAccess {
  OggVorbis_File File;  // first, so the record's address is the decoder handle
  ov_callbacks Callbacks;
};

OggAccess* CreateOggAccess(TStream* stream, TOggReadFunc read, TOggSeekFunc seek,
                           TOggCloseFunc close, TOggTellFunc tell) {
  if (!stream) return nullptr;
  auto* access = new OggAccess{};
  access->Callbacks = ov_callbacks{read, seek, close, tell};
  if (ov_open_callbacks(stream, &access->File, nullptr, 0, access->Callbacks) != 0) {
    delete access;
    return nullptr;
  }
  return access;
}

void FreeOggAccess(OggAccess* access) {
  if (!access) return;
  ov_clear(&access->File);
  delete access;
}

OggVorbis_File* GetOggFile(OggAccess* access) {
  return access ? &access->File : nullptr;
}

void GetOggInfo(OggAccess* access, int32_t& channels, int32_t& rate, double& seconds,
                int32_t& seekable) {
  channels = rate = seekable = 0;
  seconds = 0.0;
  if (!access) return;
  if (const vorbis_info* info = ov_info(&access->File, -1)) {
    channels = info->channels;
    rate = info->rate > 0 && info->rate <= INT32_MAX ? static_cast<int32_t>(info->rate) : 0;
  }
  const double total = ov_time_total(&access->File, -1);
  seconds = total > 0.0 ? total : 0.0;
  seekable = ov_seekable(&access->File) != 0 ? 1 : 0;
}

long OggRead(OggVorbis_File* file, char* dst, int length, int bigEndian, int wordSize,
             int signedSamples, int* link) {
  return ov_read(file, dst, length, bigEndian, wordSize, signedSamples, link);
}

int OggChannels(OggVorbis_File* file, int link) {
  const vorbis_info* info = ov_info(file, link);
  return info ? info->channels : 0;
}

int OggPcmSeek(OggVorbis_File* file, int64_t sample) {
  return ov_pcm_seek(file, sample);
}

int OggTimeSeek(OggVorbis_File* file, double seconds) {
  return ov_time_seek(file, seconds);
}

// ov_time_tell takes the rate of the logical stream that holds the decoder's
// position without checking that one does: on a damaged stream, whose
// position can lie before every stream (a failed seek leaves it at -1), it
// reads outside the decoder's tables. The same sum over the streams, from
// the decoder's public answers, with every step checked.
double OggTimeTell(OggVorbis_File* file) {
  if (!file) return -1.0;
  const ogg_int64_t pcm = ov_pcm_tell(file);
  if (pcm < 0) return -1.0;
  if (!ov_seekable(file)) {
    const vorbis_info* info = ov_info(file, -1);
    return info && info->rate > 0 ? static_cast<double>(pcm) / info->rate : -1.0;
  }
  ogg_int64_t pcmBefore = ov_pcm_total(file, -1);
  double timeBefore = ov_time_total(file, -1);
  if (pcmBefore < 0 || timeBefore < 0.0) return -1.0;
  for (int link = ov_streams(file) - 1; link >= 0; --link) {
    const ogg_int64_t linkPcm = ov_pcm_total(file, link);
    const double linkTime = ov_time_total(file, link);
    if (linkPcm < 0 || linkTime < 0.0) return -1.0;
    pcmBefore -= linkPcm;
    timeBefore -= linkTime;
    if (pcm < pcmBefore) continue;
    const vorbis_info* info = ov_info(file, link);
    if (!info || info->rate <= 0) return -1.0;
    return timeBefore + static_cast<double>(pcm - pcmBefore) / info->rate;
  }
  return -1.0;
}
