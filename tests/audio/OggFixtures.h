// Small Ogg Vorbis files made at test time with libvorbisenc.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

// Sample value (-1.0 .. 1.0) of channel `ch` at frame `i`.
using TSignal = std::function<float(int ch, int64_t i)>;

// A sine of 440 Hz * (ch + 1) at half level on every channel.
float DefaultSignal(int ch, int64_t i, int rate);

// An Ogg Vorbis file of `frames` frames. Any channel count libvorbisenc takes.
std::vector<uint8_t> MakeOggVorbis(int channels, int rate, int64_t frames,
                                   const TSignal& signal = nullptr);

// Decodes a whole file with vorbisfile: 16-bit little-endian interleaved PCM.
std::vector<int16_t> DecodeAll(const std::vector<uint8_t>& file);

// Writes bytes to a file; true on success.
bool WriteFileBytes(const char* path, const std::vector<uint8_t>& bytes);
