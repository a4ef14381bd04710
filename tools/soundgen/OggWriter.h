// Encoding of synthesised sound as an Ogg Vorbis file.
#pragma once

#include <string>
#include <vector>

namespace synth {

// Writes `samples` (interleaved, `channels` per frame, -1..1) as an Ogg
// Vorbis file at the given variable-bit-rate quality (-0.1 .. 1.0). The
// stream serial number is fixed, so the same input always gives the same
// bytes. Returns false and fills `error` on failure.
bool WriteOggVorbis(const std::string& path, const std::vector<float>& samples, int channels,
                    int rate, float quality, int serial, const std::string& title,
                    std::string& error);

}  // namespace synth
