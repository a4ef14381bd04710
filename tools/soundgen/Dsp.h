// Small building blocks of the synthesiser: a deterministic noise source,
// band-limited oscillators, envelopes and one-pole filters.
#pragma once

#include <cmath>
#include <cstdint>

namespace synth {

constexpr double kPi = 3.14159265358979323846;
constexpr double kTwoPi = 2.0 * kPi;

// xorshift32: the same noise on every run and every machine.
class Noise {
 public:
  explicit Noise(uint32_t seed = 0x9e3779b9u) : state_(seed ? seed : 1u) {}
  double Next() {  // -1 .. 1
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    return static_cast<double>(state_) / 2147483647.5 - 1.0;
  }

 private:
  uint32_t state_;
};

// Correction of a naive step at phase t (0..1) for an oscillator advancing
// dt per sample (polyBLEP); removes most of the aliasing of saw and pulse waves.
inline double PolyBlep(double t, double dt) {
  if (t < dt) {
    t /= dt;
    return t + t - t * t - 1.0;
  }
  if (t > 1.0 - dt) {
    t = (t - 1.0) / dt;
    return t * t + t + t + 1.0;
  }
  return 0.0;
}

enum class Wave { Sine, Triangle, Square, Pulse, Saw };

// One oscillator with its own phase (0..1).
struct Oscillator {
  double phase = 0.0;

  // Advances by freq/rate and returns the wave's value at the old phase.
  double Step(Wave wave, double freq, double rate, double duty = 0.5) {
    const double dt = std::fmin(freq / rate, 0.5);
    const double t = phase;
    phase += dt;
    if (phase >= 1.0) phase -= std::floor(phase);
    switch (wave) {
      case Wave::Sine:
        return std::sin(kTwoPi * t);
      case Wave::Triangle:
        return t < 0.5 ? 4.0 * t - 1.0 : 3.0 - 4.0 * t;
      case Wave::Saw:
        return 2.0 * t - 1.0 - PolyBlep(t, dt);
      case Wave::Square:
        duty = 0.5;
        [[fallthrough]];
      case Wave::Pulse: {
        double v = t < duty ? 1.0 : -1.0;
        v += PolyBlep(t, dt);
        double t2 = t - duty;
        if (t2 < 0.0) t2 += 1.0;
        v -= PolyBlep(t2, dt);
        return v;
      }
    }
    return 0.0;
  }
};

// One-pole low-pass filter; cutoff in Hz.
struct LowPass {
  double y = 0.0;
  double Step(double x, double cutoff, double rate) {
    const double a = 1.0 - std::exp(-kTwoPi * cutoff / rate);
    y += a * (x - y);
    return y;
  }
};

// One-pole high-pass filter; cutoff in Hz.
struct HighPass {
  LowPass lp;
  double Step(double x, double cutoff, double rate) { return x - lp.Step(x, cutoff, rate); }
};

// Attack-decay-sustain-release envelope of a note held for `gate` seconds.
struct Adsr {
  double attack = 0.005, decay = 0.1, sustain = 0.7, release = 0.1;

  double At(double t, double gate) const {
    auto held = [&](double u) {
      if (u < attack) return u / attack;
      u -= attack;
      if (u < decay) return 1.0 - (1.0 - sustain) * (u / decay);
      return sustain;
    };
    if (t < gate) return held(t);
    const double r = t - gate;
    if (r >= release) return 0.0;
    return held(gate) * (1.0 - r / release);
  }
  double Length(double gate) const { return gate + release; }
};

// Frequency of a MIDI note number (69 = A4 = 440 Hz).
inline double NoteFrequency(double midi) {
  return 440.0 * std::pow(2.0, (midi - 69.0) / 12.0);
}

}  // namespace synth
