// The editor's sixteen sound effects, synthesised.
#pragma once

#include <string>
#include <vector>

namespace synth {

struct SoundEffect {
  std::string file;            // e.g. "SFX_Select01.ogg"
  std::vector<float> samples;  // mono
};

// Every effect of the editor, rendered at `rate` samples per second.
std::vector<SoundEffect> MakeSoundEffects(int rate);

}  // namespace synth
