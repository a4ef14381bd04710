#include "Effects.h"

#include <algorithm>
#include <cmath>

#include "Dsp.h"

namespace synth {

namespace {

// A tone: an oscillator gliding exponentially from f0 to f1, shaped by a
// short attack and an exponential decay, optionally frequency-modulated
// (bell-like partials) and low-pass filtered.
struct Tone {
  double start = 0.0;   // seconds
  double length = 0.1;  // seconds, faded out over the last few milliseconds
  double f0 = 440.0;
  double f1 = 0.0;     // 0: no glide
  double glide = 0.0;  // seconds from f0 to f1; 0: the whole length
  Wave wave = Wave::Sine;
  double duty = 0.5;
  double amp = 0.5;
  double attack = 0.003;
  double tau = 0.05;  // decay time constant; 0: no decay
  double fmRatio = 0.0, fmIndex = 0.0, fmTau = 0.0;
  double cutoff = 0.0;  // low-pass in Hz; 0: none
};

// Noise shaped like a tone, low-pass filtered with a gliding cut-off and
// optionally high-pass filtered.
struct Hiss {
  double start = 0.0, length = 0.1;
  double amp = 0.3, attack = 0.002, tau = 0.03;
  double lp0 = 8000.0, lp1 = 0.0;  // low-pass glide; lp1 0: fixed
  double hp = 0.0;
  uint32_t seed = 1;
};

class Buffer {
 public:
  explicit Buffer(int rate) : rate_(rate) {}

  void Add(const Tone& t) {
    const size_t first = Index(t.start), count = Index(t.length);
    Reserve(first + count);
    Oscillator osc, mod;
    LowPass lp;
    const double f1 = t.f1 > 0.0 ? t.f1 : t.f0;
    const double glide = t.glide > 0.0 ? t.glide : t.length;
    for (size_t i = 0; i < count; ++i) {
      const double time = static_cast<double>(i) / rate_;
      const double g = std::min(time / glide, 1.0);
      double freq = t.f0 * std::pow(f1 / t.f0, g);
      if (t.fmIndex > 0.0) {
        const double index = t.fmIndex * (t.fmTau > 0.0 ? std::exp(-time / t.fmTau) : 1.0);
        freq *= 1.0 + index * mod.Step(Wave::Sine, freq * t.fmRatio, rate_) * 0.1;
      }
      double v = osc.Step(t.wave, freq, rate_, t.duty);
      if (t.cutoff > 0.0) v = lp.Step(v, t.cutoff, rate_);
      samples_[first + i] += v * t.amp * Shape(time, t.length, t.attack, t.tau);
    }
  }

  void Add(const Hiss& h) {
    const size_t first = Index(h.start), count = Index(h.length);
    Reserve(first + count);
    Noise noise(h.seed * 2654435761u + 17u);
    LowPass lp, lp2;
    HighPass hp;
    const double lp1 = h.lp1 > 0.0 ? h.lp1 : h.lp0;
    for (size_t i = 0; i < count; ++i) {
      const double time = static_cast<double>(i) / rate_;
      const double cutoff = h.lp0 * std::pow(lp1 / h.lp0, time / h.length);
      double v = lp2.Step(lp.Step(noise.Next(), cutoff, rate_), cutoff, rate_);
      if (h.hp > 0.0) v = hp.Step(v, h.hp, rate_);
      samples_[first + i] += v * h.amp * Shape(time, h.length, h.attack, h.tau);
    }
  }

  // Scales the sound to the given peak level and returns it.
  std::vector<float> Finish(double peak) const {
    double max = 0.0;
    for (double s : samples_) max = std::max(max, std::fabs(s));
    const double gain = max > 0.0 ? peak / max : 0.0;
    std::vector<float> out(samples_.size());
    for (size_t i = 0; i < out.size(); ++i) out[i] = static_cast<float>(samples_[i] * gain);
    return out;
  }

 private:
  size_t Index(double seconds) const { return static_cast<size_t>(std::lround(seconds * rate_)); }
  void Reserve(size_t n) {
    if (samples_.size() < n) samples_.resize(n, 0.0);
  }
  static double Shape(double time, double length, double attack, double tau) {
    double e = attack > 0.0 ? std::min(time / attack, 1.0) : 1.0;
    if (tau > 0.0) e *= std::exp(-time / tau);
    const double fade = 0.004;  // no click at the end
    if (time > length - fade) e *= std::max(0.0, (length - time) / fade);
    return e;
  }

  int rate_;
  std::vector<double> samples_;
};

double Note(const char* name) {
  // "C6", "F#5", "Bb4"
  static const int offsets[] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
  int semis = offsets[name[0] - 'A'];
  const char* p = name + 1;
  if (*p == '#') semis += 1, ++p;
  if (*p == 'b') semis -= 1, ++p;
  const int octave = *p - '0';
  return NoteFrequency(12 * (octave + 1) + semis);
}

// A bell-like note: a sine with a decaying inharmonic modulator.
Tone Bell(double start, const char* note, double amp, double tau) {
  Tone t;
  t.start = start;
  t.length = std::min(tau * 5.0, 1.2);
  t.f0 = Note(note);
  t.amp = amp;
  t.attack = 0.002;
  t.tau = tau;
  t.fmRatio = 3.5;
  t.fmIndex = 0.6;
  t.fmTau = tau * 0.4;
  return t;
}

// Finishes a sound at its peak level and keeps it under its file name.
void Keep(std::vector<SoundEffect>& fx, const char* file, const Buffer& b, double peak) {
  fx.push_back({file, b.Finish(peak)});
}

// The menus' buttons and boxes: hover ticks, confirmations, cancel and the
// message chime.
void ButtonAndBoxSounds(int rate, std::vector<SoundEffect>& fx) {
  {  // Hover over a button: a light, high tick.
    Buffer b(rate);
    Tone t;
    t.length = 0.07, t.f0 = Note("A6"), t.f1 = Note("C#7"), t.glide = 0.02;
    t.tau = 0.016, t.fmRatio = 2.0, t.fmIndex = 0.3, t.fmTau = 0.01;
    b.Add(t);
    Keep(fx, "SFX_Select01.ogg", b, 0.45);
  }
  {  // Hover in the editor: a softer, rounder tick.
    Buffer b(rate);
    Tone t;
    t.length = 0.06, t.f0 = Note("E6"), t.f1 = Note("G6"), t.glide = 0.015;
    t.wave = Wave::Triangle, t.tau = 0.014;
    b.Add(t);
    Keep(fx, "SFX_Select02.ogg", b, 0.4);
  }
  {  // Confirm: two rising bell notes.
    Buffer b(rate);
    b.Add(Bell(0.0, "C6", 0.5, 0.09));
    b.Add(Bell(0.07, "G6", 0.6, 0.13));
    Keep(fx, "SFX_Decision01.ogg", b, 0.8);
  }
  {  // A lighter confirm: a soft fifth.
    Buffer b(rate);
    b.Add(Bell(0.0, "A5", 0.5, 0.12));
    b.Add(Bell(0.0, "E6", 0.35, 0.1));
    Keep(fx, "SFX_Decision02.ogg", b, 0.75);
  }
  {  // A bigger confirm: a quick major arpeggio.
    Buffer b(rate);
    const char* notes[] = {"C6", "E6", "G6", "C7"};
    for (int i = 0; i < 4; ++i) {
      Tone t = Bell(0.05 * i, notes[i], 0.45 + 0.05 * i, 0.08 + 0.03 * i);
      t.wave = i == 3 ? Wave::Sine : Wave::Triangle;
      b.Add(t);
    }
    Keep(fx, "SFX_Decision03.ogg", b, 0.8);
  }
  {  // Cancel: two soft falling notes.
    Buffer b(rate);
    Tone t;
    t.wave = Wave::Square, t.cutoff = 1800.0, t.attack = 0.004;
    t.start = 0.0, t.length = 0.12, t.f0 = Note("E5"), t.tau = 0.05;
    b.Add(t);
    t.start = 0.08, t.length = 0.22, t.f0 = Note("A4"), t.tau = 0.07;
    b.Add(t);
    Keep(fx, "SFX_Cancel.ogg", b, 0.7);
  }
  {  // A message box opens: a three-note chime.
    Buffer b(rate);
    b.Add(Bell(0.0, "D6", 0.45, 0.12));
    b.Add(Bell(0.09, "F#6", 0.45, 0.12));
    b.Add(Bell(0.18, "A6", 0.55, 0.2));
    Tone shimmer = Bell(0.18, "D7", 0.15, 0.15);
    b.Add(shimmer);
    Keep(fx, "SFX_Message.ogg", b, 0.8);
  }
}

// The zoom buttons and the size of the held block: sweeps and whooshes.
void ZoomSounds(int rate, std::vector<SoundEffect>& fx) {
  {  // Zoom in: a quick rising sweep.
    Buffer b(rate);
    Tone t;
    t.length = 0.16, t.f0 = 420.0, t.f1 = 1400.0, t.glide = 0.13;
    t.wave = Wave::Triangle, t.attack = 0.01, t.tau = 0.07;
    b.Add(t);
    t.f0 *= 2.0, t.f1 *= 2.0, t.amp = 0.12, t.wave = Wave::Sine;
    b.Add(t);
    Keep(fx, "SFX_ZoomIn.ogg", b, 0.6);
  }
  {  // Zoom out: the same sweep falling.
    Buffer b(rate);
    Tone t;
    t.length = 0.16, t.f0 = 1400.0, t.f1 = 420.0, t.glide = 0.13;
    t.wave = Wave::Triangle, t.attack = 0.01, t.tau = 0.07;
    b.Add(t);
    t.f0 *= 2.0, t.f1 *= 2.0, t.amp = 0.12, t.wave = Wave::Sine;
    b.Add(t);
    Keep(fx, "SFX_ZoomOut.ogg", b, 0.6);
  }
  {  // Magnify in: a rising whoosh with a faint tone inside.
    Buffer b(rate);
    Hiss h;
    h.length = 0.24, h.amp = 0.6, h.attack = 0.05, h.tau = 0.09, h.lp0 = 700.0, h.lp1 = 5200.0;
    h.seed = 3;
    b.Add(h);
    Tone t;
    t.length = 0.22, t.f0 = 330.0, t.f1 = 990.0, t.amp = 0.18, t.attack = 0.04, t.tau = 0.08;
    b.Add(t);
    Keep(fx, "SFX_MagnifyIn.ogg", b, 0.6);
  }
  {  // Magnify out: the whoosh falling.
    Buffer b(rate);
    Hiss h;
    h.length = 0.24, h.amp = 0.6, h.attack = 0.02, h.tau = 0.09, h.lp0 = 5200.0, h.lp1 = 700.0;
    h.seed = 4;
    b.Add(h);
    Tone t;
    t.length = 0.22, t.f0 = 990.0, t.f1 = 330.0, t.amp = 0.18, t.attack = 0.02, t.tau = 0.08;
    b.Add(t);
    Keep(fx, "SFX_MagnifyOut.ogg", b, 0.6);
  }
}

// The shelf and the blocks: slide, page turn, pick up, place and delete.
void ShelfAndBlockSounds(int rate, std::vector<SoundEffect>& fx) {
  {  // The shelf slides: a short brushed noise over a soft wooden knock.
    Buffer b(rate);
    Hiss h;
    h.length = 0.09, h.amp = 0.5, h.attack = 0.01, h.tau = 0.03, h.lp0 = 3500.0, h.lp1 = 1800.0;
    h.hp = 600.0, h.seed = 5;
    b.Add(h);
    Tone t;
    t.length = 0.1, t.f0 = 520.0, t.f1 = 380.0, t.amp = 0.5, t.attack = 0.001, t.tau = 0.025;
    b.Add(t);
    Keep(fx, "SFX_Shelf.ogg", b, 0.65);
  }
  {  // A page of the shelf turns: a crisp little click.
    Buffer b(rate);
    Hiss h;
    h.length = 0.04, h.amp = 0.5, h.attack = 0.001, h.tau = 0.008, h.lp0 = 9000.0, h.hp = 2000.0;
    h.seed = 6;
    b.Add(h);
    Tone t;
    t.length = 0.04, t.f0 = 2600.0, t.amp = 0.35, t.attack = 0.001, t.tau = 0.007;
    b.Add(t);
    Keep(fx, "SFX_Turn.ogg", b, 0.6);
  }
  {  // A block is picked up: an upward pluck.
    Buffer b(rate);
    Tone t;
    t.length = 0.16, t.f0 = Note("G5"), t.f1 = Note("D6"), t.glide = 0.05;
    t.wave = Wave::Pulse, t.duty = 0.3, t.cutoff = 3000.0, t.attack = 0.002, t.tau = 0.05;
    b.Add(t);
    b.Add(Bell(0.04, "G6", 0.25, 0.05));
    Keep(fx, "SFX_Get.ogg", b, 0.7);
  }
  {  // A block is placed: a low thump with a click on top.
    Buffer b(rate);
    Tone t;
    t.length = 0.2, t.f0 = 190.0, t.f1 = 95.0, t.glide = 0.06, t.amp = 0.8;
    t.attack = 0.001, t.tau = 0.05;
    b.Add(t);
    Hiss h;
    h.length = 0.03, h.amp = 0.35, h.attack = 0.0005, h.tau = 0.006, h.lp0 = 6000.0, h.hp = 1200.0;
    h.seed = 7;
    b.Add(h);
    Tone k;
    k.length = 0.05, k.f0 = Note("C6"), k.amp = 0.15, k.tau = 0.012;
    b.Add(k);
    Keep(fx, "SFX_Place.ogg", b, 0.8);
  }
  {  // A block is deleted: a soft falling puff.
    Buffer b(rate);
    Hiss h;
    h.length = 0.34, h.amp = 0.6, h.attack = 0.004, h.tau = 0.1, h.lp0 = 3500.0, h.lp1 = 300.0;
    h.seed = 8;
    b.Add(h);
    Tone t;
    t.length = 0.28, t.f0 = 420.0, t.f1 = 110.0, t.wave = Wave::Square, t.cutoff = 1200.0;
    t.amp = 0.3, t.attack = 0.003, t.tau = 0.08;
    b.Add(t);
    Keep(fx, "SFX_Delete.ogg", b, 0.75);
  }
}

}  // namespace

std::vector<SoundEffect> MakeSoundEffects(int rate) {
  std::vector<SoundEffect> fx;
  ButtonAndBoxSounds(rate, fx);
  ZoomSounds(rate, fx);
  ShelfAndBlockSounds(rate, fx);
  return fx;
}

}  // namespace synth
