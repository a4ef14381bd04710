/*
 * Turns a text note table into one stereo loop of music. Parser reads the file line by line into a
 * Song made of instruments, patterns of per-instrument step tracks, and an order of pattern names.
 * On any error it throws runtime_error naming the file and line. RenderSongFile lays each
 * instrument's steps end to end along the order, renders notes with RenderVoice or drum hits with
 * RenderHit into a LoopBuffer whose writes wrap, adds ping-pong echoes that also wrap, and scales
 * the mix to a peak of 0.89. Tails running past the end therefore sound at the start, so the loop
 * joins without a gap.
 */
#include "Song.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <map>
#include <sstream>
#include <stdexcept>

#include "Dsp.h"

namespace synth {

namespace {

// Settings from one instrument line; keys not given keep these defaults. Detune is in cents for a
// second oscillator. Echo is the first echo's gain, and delaySteps is the echo spacing in steps.
struct Instrument {
  std::string name;
  bool drums = false;
  Wave wave = Wave::Triangle;
  double duty = 0.5;
  Adsr env{0.01, 0.2, 0.6, 0.15};
  double volume = 0.3, pan = 0.0, cutoff = 0.0, detune = 0.0;
  int octave = 0;
  double vibrato = 0.0, vibratoRate = 5.0;
  double echo = 0.0, delaySteps = 3.0, feedback = 0.4;
};

// "." gives Rest and "-" gives Hold, which extends the previous note; any other word gives Notes
// with MIDI numbers or drum letters.
struct Step {
  enum Kind { Rest, Hold, Notes } kind = Rest;
  std::vector<int> notes;  // MIDI numbers
  std::string hits;        // drums
};

// Tracks are keyed by instrument name; Parse requires all tracks of one pattern to have the same
// number of steps.
struct Pattern {
  std::map<std::string, std::vector<Step>> tracks;
};

// Each beat of 60/tempo seconds is split into `steps` steps; order lists pattern names, repeats
// allowed.
struct Song {
  std::string title;
  double tempo = 120.0;
  int steps = 4;
  std::vector<Instrument> instruments;
  std::map<std::string, Pattern> patterns;
  std::vector<std::string> order;
};

// line_ counts lines read so Fail can report them; it is reset to 0 for checks made after the
// whole file is read, and those messages carry no line number.
class Parser {
 public:
  explicit Parser(std::string file) : file_(std::move(file)) {}

  Song Parse(std::istream& in) {
    std::string text;
    // Track lines join the pattern named by the latest pattern line; an order line clears this, so
    // track lines after it fail until the next pattern line.
    Pattern* pattern = nullptr;
    while (std::getline(in, text)) {
      ++line_;
      // A comment starts with a "#" that begins a word (a "#" inside a note is a sharp).
      for (size_t i = 0; i < text.size(); ++i)
        if (text[i] == '#' && (i == 0 || text[i - 1] == ' ' || text[i - 1] == '\t')) {
          text.erase(i);
          break;
        }
      std::istringstream words(text);
      std::string key;
      // Blank lines and lines holding only a comment are skipped.
      if (!(words >> key)) continue;
      std::vector<std::string> rest;
      for (std::string w; words >> w;) rest.push_back(w);

      if (key == "title") {
        // A repeated title line replaces the earlier one; words are rejoined with single spaces.
        song_.title.clear();
        for (const auto& w : rest) song_.title += (song_.title.empty() ? "" : " ") + w;
      } else if (key == "tempo") {
        song_.tempo = Number(One(rest));
        if (song_.tempo < 20 || song_.tempo > 400) Fail("tempo out of range");
      } else if (key == "steps") {
        // The cast truncates, so a value of 4.7 becomes 4 before the range check.
        song_.steps = static_cast<int>(Number(One(rest)));
        if (song_.steps < 1 || song_.steps > 16) Fail("steps out of range");
      } else if (key == "instrument") {
        ParseInstrument(rest);
      } else if (key == "pattern") {
        const std::string& name = One(rest);
        if (song_.patterns.count(name)) Fail("pattern " + name + " defined twice");
        // operator[] creates the empty pattern; the pointer stays valid as later patterns are
        // added because std::map nodes never move.
        pattern = &song_.patterns[name];
      } else if (key == "order") {
        for (const auto& w : rest) {
          if (!song_.patterns.count(w)) Fail("unknown pattern " + w);
          song_.order.push_back(w);
        }
        pattern = nullptr;
      } else if (const Instrument* inst = Find(key)) {
        if (!pattern) Fail("a track outside a pattern");
        auto& track = pattern->tracks[key];
        for (const auto& w : rest) {
          if (w == "|") continue;
          track.push_back(ParseStep(w, *inst));
        }
      } else {
        Fail("unknown word \"" + key + "\"");
      }
    }
    // Lengths are compared only within a pattern; different patterns may have different lengths.
    for (const auto& [name, p] : song_.patterns) {
      size_t n = 0;
      for (const auto& [inst, steps] : p.tracks) {
        if (n && steps.size() != n) {
          line_ = 0;
          Fail("the tracks of pattern " + name + " differ in length");
        }
        n = steps.size();
      }
    }
    line_ = 0;
    if (song_.order.empty()) Fail("no order line");
    return song_;
  }

 private:
  // Messages read "file:line: what", or "file: what" when line_ is 0.
  [[noreturn]] void Fail(const std::string& what) const {
    std::ostringstream s;
    s << file_;
    if (line_) s << ":" << line_;
    s << ": " << what;
    throw std::runtime_error(s.str());
  }

  const std::string& One(const std::vector<std::string>& words) const {
    if (words.size() != 1) Fail("expected one value");
    return words[0];
  }

  // The whole word must be consumed and finite, so "3x", "inf" and "nan" fail. stod's own
  // exceptions are swallowed so that every failure gives this one message.
  double Number(const std::string& s) const {
    try {
      size_t used = 0;
      const double v = std::stod(s, &used);
      if (used == s.size() && std::isfinite(v)) return v;
    } catch (const std::exception&) {
    }
    Fail("not a number: \"" + s + "\"");
  }

  const Instrument* Find(const std::string& name) const {
    for (const auto& i : song_.instruments)
      if (i.name == name) return &i;
    return nullptr;
  }

  void ParseInstrument(const std::vector<std::string>& words) {
    if (words.empty()) Fail("an instrument needs a name");
    // Parse tests these keywords before looking up instruments, so an instrument with one of these
    // names could never receive a track line.
    static const char* reserved[] = {"title", "tempo", "steps", "instrument", "pattern", "order"};
    for (const char* r : reserved)
      if (words[0] == r) Fail("an instrument cannot be called " + words[0]);
    if (Find(words[0])) Fail("instrument " + words[0] + " defined twice");
    Instrument inst;
    inst.name = words[0];
    for (size_t i = 1; i < words.size(); ++i) {
      const size_t eq = words[i].find('=');
      if (eq == std::string::npos) Fail("expected key=value, got \"" + words[i] + "\"");
      const std::string k = words[i].substr(0, eq), v = words[i].substr(eq + 1);
      if (k == "wave") {
        static const std::pair<const char*, Wave> waves[] = {{"sine", Wave::Sine},
                                                             {"triangle", Wave::Triangle},
                                                             {"square", Wave::Square},
                                                             {"pulse", Wave::Pulse},
                                                             {"saw", Wave::Saw}};
        // "drums" is accepted as a wave and sets drums; every wave= key rewrites the flag, so the
        // last one wins.
        bool found = v == "drums";
        inst.drums = found;
        for (const auto& [n, w] : waves)
          if (v == n) inst.wave = w, found = true;
        if (!found) Fail("unknown wave " + v);
        continue;
      }
      // Every key other than wave needs a number, and some are clamped; for example, duty=0.99
      // becomes 0.95 and sustain=1.5 becomes 1.
      const double x = Number(v);
      if (k == "duty")
        inst.duty = std::clamp(x, 0.05, 0.95);
      else if (k == "attack")
        inst.env.attack = std::max(x, 0.001);
      else if (k == "decay")
        inst.env.decay = std::max(x, 0.001);
      else if (k == "sustain")
        inst.env.sustain = std::clamp(x, 0.0, 1.0);
      else if (k == "release")
        inst.env.release = std::max(x, 0.001);
      else if (k == "volume")
        inst.volume = x;
      else if (k == "pan")
        inst.pan = std::clamp(x, -1.0, 1.0);
      else if (k == "cutoff")
        inst.cutoff = x;
      else if (k == "detune")
        inst.detune = x;
      else if (k == "octave")
        inst.octave = static_cast<int>(x);
      else if (k == "vibrato")
        inst.vibrato = x;
      else if (k == "rate")
        inst.vibratoRate = x;
      else if (k == "echo")
        inst.echo = std::clamp(x, 0.0, 1.0);
      else if (k == "delay")
        inst.delaySteps = std::max(x, 0.25);
      else if (k == "feedback")
        inst.feedback = std::clamp(x, 0.0, 0.9);
      else
        Fail("unknown instrument key " + k);
    }
    song_.instruments.push_back(inst);
  }

  // A note is a letter A to G, an optional # or b, and one octave digit 0 to 8, giving
  // 12*(octave+1)+offset. For example, "A4" gives 12*5+9 = 69 and "C#5" gives 12*6+0+1 = 73.
  int ParseNote(const std::string& s) const {
    static const int offsets[] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
    if (s.size() < 2 || s[0] < 'A' || s[0] > 'G') Fail("not a note: \"" + s + "\"");
    int semis = offsets[s[0] - 'A'];
    size_t p = 1;
    if (s[p] == '#')
      ++semis, ++p;
    else if (s[p] == 'b')
      --semis, ++p;
    if (p + 1 != s.size() || s[p] < '0' || s[p] > '8') Fail("not a note: \"" + s + "\"");
    return 12 * (s[p] - '0' + 1) + semis;
  }

  // Drum words are any mix of the letters k, s, o, h, c and t, all hit on the same step, as in
  // "kh". Other words are notes joined by '+' into a chord, such as "C4+E4+G4", each moved by the
  // instrument's octave times 12.
  Step ParseStep(const std::string& w, const Instrument& inst) const {
    Step st;
    if (w == ".") return st;
    if (w == "-") {
      st.kind = Step::Hold;
      return st;
    }
    st.kind = Step::Notes;
    if (inst.drums) {
      if (w.find_first_not_of("ksohct") != std::string::npos) Fail("unknown drum \"" + w + "\"");
      st.hits = w;
      return st;
    }
    size_t start = 0;
    for (;;) {
      const size_t plus = w.find('+', start);
      // When no '+' remains, plus is npos and substr takes the rest of the word; an empty piece,
      // as in "C4+", fails in ParseNote.
      st.notes.push_back(ParseNote(w.substr(start, plus - start)) + 12 * inst.octave);
      if (plus == std::string::npos) break;
      start = plus + 1;
    }
    return st;
  }

  std::string file_;
  int line_ = 0;
  Song song_;
};

// A stereo buffer that is one loop long: every write wraps around.
class LoopBuffer {
 public:
  // Add reduces the frame modulo the length, so frame 105 of a 100-frame loop lands on frame 5.
  // The length must not be zero.
  explicit LoopBuffer(size_t frames) : l_(frames, 0.0), r_(frames, 0.0) {}
  size_t Frames() const { return l_.size(); }
  void Add(size_t frame, double left, double right) {
    const size_t i = frame % l_.size();
    l_[i] += left;
    r_[i] += right;
  }
  double L(size_t i) const { return l_[i]; }
  double R(size_t i) const { return r_[i]; }

 private:
  std::vector<double> l_, r_;
};

// p from -1 to 1 maps to an angle from 0 to pi/2, and the gains are its cosine and sine times
// sqrt(2). Centre gives 1 on each side, hard left gives about 1.41 on the left and 0 on the right,
// and l*l+r*r is always 2.
struct Pan {
  double l, r;
  explicit Pan(double p) {
    const double a = (p + 1.0) * kPi / 4.0;  // equal power, centre = 1 on each side
    l = std::cos(a) * std::sqrt(2.0);
    r = std::sin(a) * std::sqrt(2.0);
  }
};

// Renders one note for gate+release seconds. When detune is non-zero, a second oscillator, detuned
// by that many cents and starting at a different phase, is averaged in; 10 cents multiplies the
// frequency by about 1.0058. Two one-pole low-passes in series filter more steeply than one.
void RenderVoice(LoopBuffer& out, const Instrument& inst, size_t start, double gate, int midi,
                 int rate) {
  const double freq = NoteFrequency(midi);
  const double detuned = freq * std::pow(2.0, inst.detune / 1200.0);
  const size_t count = static_cast<size_t>(inst.env.Length(gate) * rate);
  const Pan pan(inst.pan);
  Oscillator a, b;
  b.phase = 0.37;
  LowPass lp1, lp2;
  for (size_t n = 0; n < count; ++n) {
    const double t = static_cast<double>(n) / rate;
    double bend = 1.0;
    if (inst.vibrato > 0.0 && t > 0.12) {
      // Vibrato starts at 0.12 s and its depth ramps up to full at 0.42 s. Depth is in semitones,
      // so vibrato=0.5 swings pitch by half a semitone either way.
      const double depth = inst.vibrato * std::min((t - 0.12) / 0.3, 1.0);
      bend = std::pow(2.0, depth * std::sin(kTwoPi * inst.vibratoRate * t) / 12.0);
    }
    double v = a.Step(inst.wave, freq * bend, rate, inst.duty);
    if (inst.detune != 0.0) v = 0.5 * (v + b.Step(inst.wave, detuned * bend, rate, inst.duty));
    if (inst.cutoff > 0.0) v = lp2.Step(lp1.Step(v, inst.cutoff, rate), inst.cutoff, rate);
    v *= inst.env.At(t, gate) * inst.volume;
    out.Add(start + n, v * pan.l, v * pan.r);
  }
}

// Each letter picks a length and a pan offset from the instrument's pan, and the last 10 ms fade
// linearly to zero. The caller's noise is shared by all hits of one instrument, so every hit draws
// fresh noise while the render as a whole repeats exactly.
void RenderHit(LoopBuffer& out, const Instrument& inst, size_t start, char hit, Noise& noise,
               int rate) {
  double length = 0.3, panPos = inst.pan;
  switch (hit) {
    case 'k':
      length = 0.35;
      break;
    case 's':
      length = 0.25;
      break;
    case 'h':
      length = 0.06, panPos = std::clamp(inst.pan + 0.25, -1.0, 1.0);
      break;
    case 'o':
      length = 0.3, panPos = std::clamp(inst.pan + 0.25, -1.0, 1.0);
      break;
    case 'c':
      length = 0.2, panPos = std::clamp(inst.pan - 0.15, -1.0, 1.0);
      break;
    case 't':
      length = 0.3, panPos = std::clamp(inst.pan - 0.3, -1.0, 1.0);
      break;
  }
  const Pan pan(panPos);
  const size_t count = static_cast<size_t>(length * rate);
  Oscillator osc;
  LowPass lp;
  HighPass hp, hp2;
  for (size_t n = 0; n < count; ++n) {
    const double t = static_cast<double>(n) / rate;
    const double fade = std::min(1.0, (length - t) / 0.01);
    double v = 0.0;
    switch (hit) {
      case 'k': {  // a sine falling from 150 to 48 Hz with a soft click
        const double f = 48.0 + 102.0 * std::exp(-t / 0.035);
        v = osc.Step(Wave::Sine, f, rate) * std::exp(-t / 0.16) * std::min(1.0, t / 0.001);
        v += 0.15 * lp.Step(noise.Next(), 3000.0, rate) * std::exp(-t / 0.004);
        v *= 1.0;
        break;
      }
      case 's': {  // a short tone and a burst of bright noise
        const double tone = osc.Step(Wave::Triangle, 185.0, rate) * std::exp(-t / 0.04);
        const double n = hp.Step(lp.Step(noise.Next(), 7000.0, rate), 1200.0, rate);
        v = 0.45 * tone + 0.8 * n * std::exp(-t / 0.06);
        v *= std::min(1.0, t / 0.001) * 0.7;
        break;
      }
      case 'h':
      case 'o': {
        // Two high-passes at 6500 Hz leave only the top of the noise; 'h' and 'o' differ only in
        // length, pan and decay time.
        const double n = hp2.Step(hp.Step(noise.Next(), 6500.0, rate), 6500.0, rate);
        v = 0.5 * n * std::exp(-t / (hit == 'h' ? 0.018 : 0.09));
        break;
      }
      case 'c': {  // three quick noise bursts and a tail
        const double n = hp.Step(lp.Step(noise.Next(), 2800.0, rate), 900.0, rate);
        // For the first 33 ms the envelope restarts every 11 ms with a 3 ms decay, giving three
        // bursts; after that a 50 ms decay takes over.
        const double phase = std::fmod(t, 0.011);
        const double bursts = t < 0.033 ? std::exp(-phase / 0.003) : std::exp(-(t - 0.033) / 0.05);
        v = 0.9 * n * bursts;
        break;
      }
      case 't': {
        const double f = 110.0 + 70.0 * std::exp(-t / 0.05);
        v = 0.8 * osc.Step(Wave::Sine, f, rate) * std::exp(-t / 0.12) * std::min(1.0, t / 0.002);
        break;
      }
    }
    v *= fade * inst.volume;
    out.Add(start + n, v * pan.l, v * pan.r);
  }
}

}  // namespace

RenderedSong RenderSongFile(const std::string& path, int rate) {
  std::ifstream in(path);
  if (!in) throw std::runtime_error("cannot open " + path);
  const Song song = Parser(path).Parse(in);

  // For example, 44100 Hz at tempo 120 with 4 steps per beat gives 44100*60/480 = 5512.5 frames
  // per step.
  const double stepFrames = rate * 60.0 / (song.tempo * song.steps);
  size_t totalSteps = 0;
  for (const auto& name : song.order) {
    const auto& tracks = song.patterns.at(name).tracks;
    // The first track's length is the pattern's length, since Parse made all its tracks equal; a
    // pattern with no tracks adds nothing.
    totalSteps += tracks.empty() ? 0 : tracks.begin()->second.size();
  }
  if (totalSteps == 0) throw std::runtime_error(path + ": the song has no steps");
  // Each step's start is rounded on its own so errors do not accumulate; with 5512.5 frames per
  // step, step 1 starts at 5513 and step 2 at 11025.
  auto frameOf = [&](size_t step) { return static_cast<size_t>(std::lround(step * stepFrames)); };
  const size_t frames = frameOf(totalSteps);

  LoopBuffer mix(frames);
  for (const Instrument& inst : song.instruments) {
    // The instrument's whole part over the loop; patterns without its track rest.
    std::vector<Step> part;
    for (const auto& name : song.order) {
      const auto& tracks = song.patterns.at(name).tracks;
      const size_t n = tracks.empty() ? 0 : tracks.begin()->second.size();
      const auto it = tracks.find(inst.name);
      // A pattern without this instrument's track adds that many rest steps, keeping every part
      // aligned with the others.
      if (it == tracks.end())
        part.insert(part.end(), n, Step{});
      else
        part.insert(part.end(), it->second.begin(), it->second.end());
    }

    LoopBuffer dry(frames);
    // The seed depends only on the length of the name, so instruments whose names have the same
    // length draw the same noise.
    Noise noise(0x1234567u + static_cast<uint32_t>(inst.name.size()));
    for (size_t i = 0; i < part.size(); ++i) {
      if (part[i].kind != Step::Notes) continue;
      if (inst.drums) {
        for (char h : part[i].hits) RenderHit(dry, inst, frameOf(i), h, noise, rate);
        continue;
      }
      // The gate covers the note's step and every Hold step after it; Holds after a rest add
      // nothing. For example, "C4 - - ." at 5512.5 frames per step gives end 3 and a gate of
      // 16538/44100 ≈ 0.375 s, and the release sounds on after that.
      size_t end = i + 1;
      while (end < part.size() && part[end].kind == Step::Hold) ++end;
      const double gate = static_cast<double>(frameOf(end) - frameOf(i)) / rate;
      for (int midi : part[i].notes) RenderVoice(dry, inst, frameOf(i), gate, midi, rate);
    }

    // Dry signal plus ping-pong echoes, all wrapping around the loop.
    const size_t delay = static_cast<size_t>(std::lround(inst.delaySteps * stepFrames));
    for (size_t f = 0; f < frames; ++f) mix.Add(f, dry.L(f), dry.R(f));
    // The gain starts at echo and is multiplied by feedback after each echo, stopping once it is
    // at or below 0.01 or after 12 echoes. With echo 0.5 and feedback 0.4 that makes five echoes:
    // 0.5, 0.2, 0.08, 0.032 and 0.0128.
    double gain = inst.echo;
    for (int k = 1; gain > 0.01 && k <= 12; ++k, gain *= inst.feedback) {
      // Odd echoes swap left and right, so successive echoes alternate sides.
      const bool swap = k % 2 == 1;
      for (size_t f = 0; f < frames; ++f) {
        const double l = swap ? dry.R(f) : dry.L(f), r = swap ? dry.L(f) : dry.R(f);
        // A slightly darker echo: mix each side with a little of the other.
        mix.Add(f + k * delay, gain * (0.8 * l + 0.2 * r), gain * (0.8 * r + 0.2 * l));
      }
    }
  }

  double peak = 0.0;
  for (size_t f = 0; f < frames; ++f)
    peak = std::max({peak, std::fabs(mix.L(f)), std::fabs(mix.R(f))});
  // A silent mix gets a gain of 0 and yields all-zero samples.
  const double gain = peak > 0.0 ? 0.89 / peak : 0.0;
  RenderedSong out;
  out.title = song.title;
  out.seconds = static_cast<double>(frames) / rate;
  // The output is interleaved as left, right for each frame.
  out.samples.resize(frames * 2);
  for (size_t f = 0; f < frames; ++f) {
    out.samples[2 * f] = static_cast<float>(mix.L(f) * gain);
    out.samples[2 * f + 1] = static_cast<float>(mix.R(f) * gain);
  }
  return out;
}

}  // namespace synth
