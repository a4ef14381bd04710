// The glue between a stream and the vorbisfile decoder: the record that opens
// the decoder on a TStream through four stream callbacks, and the few decoder
// calls a streaming player makes on it. vorbisfile stays behind this header.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/core/Stream.h"

struct OggVorbis_File;
struct OggAccess;

// The record holds the decoder state (the library's own struct) and the four
// stream callbacks.
using TOggReadFunc = size_t (*)(void* dst, size_t size, size_t count, void* stream);
using TOggSeekFunc = int (*)(void* stream, int64_t offset, int origin);
using TOggCloseFunc = int (*)(void* stream);
using TOggTellFunc = long (*)(void* stream);

// Opens the decoder on the stream; null when it is no Ogg Vorbis stream. The
// stream stays the caller's, also on failure.
OggAccess* CreateOggAccess(TStream* stream, TOggReadFunc read, TOggSeekFunc seek,
                           TOggCloseFunc close, TOggTellFunc tell);
// Clears the decoder (which closes the stream through the close callback)
// and frees the record. Null is allowed.
void FreeOggAccess(OggAccess* access);
OggVorbis_File* GetOggFile(OggAccess* access);
void GetOggInfo(OggAccess* access, int32_t& channels, int32_t& rate, double& seconds,
                int32_t& seekable);

// The decoder calls on the handle GetOggFile gives (vorbisfile's ov_read,
// ov_info, ov_pcm_seek, ov_time_seek and ov_time_tell, with their results).
// OggRead decodes at most `length` bytes of PCM into `dst`: bytes decoded, 0
// at the end of the stream, negative for a hole or a damaged packet; `link`
// becomes the logical stream the bytes came from. OggChannels is the channel
// count of a logical stream (-1: the current one), 0 when there is none.
long OggRead(OggVorbis_File* file, char* dst, int length, int bigEndian, int wordSize,
             int signedSamples, int* link);
int OggChannels(OggVorbis_File* file, int link);
int OggPcmSeek(OggVorbis_File* file, int64_t sample);   // 0 on success
int OggTimeSeek(OggVorbis_File* file, double seconds);  // 0 on success
// Seconds of the decoder's position; negative when a damaged stream has none.
double OggTimeTell(OggVorbis_File* file);
