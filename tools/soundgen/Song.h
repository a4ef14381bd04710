// Music tracks written as note tables (BGM/*.song) and rendered as seamless loops.
//
// A song file is plain text; a word that starts with "#" begins a comment. Its lines:
//
//   title  TEXT                 the track's title (stored in the Ogg file)
//   tempo  BPM                  beats per minute
//   steps  N                    steps per beat: 2 for eighth notes, 4 for sixteenths
//   instrument NAME key=value...
//                               an instrument; the tracks of the patterns are named after
//                               it. Keys: wave (sine, triangle, square, pulse, saw, drums),
//                               duty, attack, decay, sustain, release (seconds), volume,
//                               pan (-1 left .. 1 right), cutoff (low-pass, Hz), detune
//                               (cents of a second oscillator), octave (shift), vibrato
//                               (depth in semitones), rate (vibrato Hz), echo (level of
//                               the echoes), delay (echo distance in steps), feedback
//                               (how much each echo keeps of the one before)
//   pattern NAME                starts a pattern; the lines after it, up to the next
//                               pattern or order line, are its tracks:
//   NAME tokens...              one token per step: a note (C4, F#3, Bb5), a chord
//                               (C4+E4+G4), "-" holds the note before, "." is a rest;
//                               "|" marks bars and is ignored. In a drums track a token
//                               is a set of hits: k kick, s snare, h closed hat, o open
//                               hat, c clap, t tom, or ".". A track may continue over
//                               several lines with the same name; every track of a
//                               pattern must have the same number of steps.
//   order  NAME...              the patterns in playing order; the song loops after the last.
//
// Rendering wraps everything that sounds past the end of the loop (releases,
// echoes) around to its start, so the last sample joins the first without a seam.
#pragma once

#include <string>
#include <vector>

namespace synth {

struct RenderedSong {
  std::string title;
  std::vector<float> samples;  // interleaved stereo
  double seconds = 0.0;
};

// Parses and renders a song file; throws std::runtime_error with the file
// name and line on a mistake.
RenderedSong RenderSongFile(const std::string& path, int rate);

}  // namespace synth
