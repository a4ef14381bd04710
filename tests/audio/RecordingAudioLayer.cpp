/*
 * Implements the recording audio layer: each overridden call appends a text line to Calls, naming
 * handles through NameOf, then updates the Sources, Buffers or Sounds map so that later queries
 * answer from that model. Channels, sounds, sources and buffers all draw handles from the single
 * counter next_, so no two objects share a number. Source state moves between initial, playing,
 * paused and stopped through SourcePlay, SourcePause, SourceStop, SourceRewind and Consume, and
 * Processed counts the finished entries at the front of the queue. The constructor installs the
 * object as the current layer and the destructor reinstalls the layer it replaced, so nested
 * instances must end in reverse order of creation.
 */
#include "RecordingAudioLayer.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

// Three decimals make recorded lines compare as exact strings, e.g. 128/255 = 0.50196 is written
// "0.502".
std::string Vol(float v) {
  char b[32];
  std::snprintf(b, sizeof b, "%.3f", static_cast<double>(v));
  return b;
}

// Whatever SetAudioLayer hands back is kept in previous_ and put back by the destructor.
TRecordingAudioLayer::TRecordingAudioLayer() : previous_(SetAudioLayer(this)) {}

TRecordingAudioLayer::~TRecordingAudioLayer() {
  SetAudioLayer(previous_);
}

// An unnamed handle prints as "#" and its number, e.g. "#7"; the 0 that UnqueueBuffer returns when
// nothing is processed prints as "#0" unless it has been named.
std::string TRecordingAudioLayer::NameOf(TAudioHandle h) const {
  const auto it = names_.find(h);
  return it != names_.end() ? it->second : "#" + std::to_string(h);
}

std::vector<std::string> TRecordingAudioLayer::CallsWithout(
    const std::vector<std::string>& prefixes) const {
  std::vector<std::string> out;
  for (const auto& c : Calls) {
    bool skip = false;
    // rfind(p, 0) == 0 is a prefix test, so "Queue" drops "Queue ..." lines but not "Unqueue ..."
    // lines; an empty prefix matches every line and leaves nothing.
    for (const auto& p : prefixes) skip = skip || c.rfind(p, 0) == 0;
    if (!skip) out.push_back(c);
  }
  return out;
}

void TRecordingAudioLayer::Consume(TAudioHandle source, int n) {
  auto it = Sources.find(source);
  if (it == Sources.end()) return;
  TSource& s = it->second;
  // Processed is capped at the queue length, e.g. 3 queued and 2 processed, Consume 5 gives 3.
  s.Processed = std::min<int32_t>(s.Processed + n, static_cast<int32_t>(s.Queue.size()));
  // Only a playing source stops when it runs out; a paused or initial source keeps its state even
  // with every buffer finished.
  if (s.State == SOURCE_PLAYING && s.Processed == static_cast<int32_t>(s.Queue.size()))
    s.State = SOURCE_STOPPED;
}

TAudioHandle TRecordingAudioLayer::CreateChannel() {
  const TAudioHandle h = ++next_;
  // operator[] default-constructs a TSource, so a channel lives in the same map as sources, and
  // PlaySound and SetChannelVolume look it up there.
  Sources[h];
  Record("CreateChannel " + NameOf(h));
  return h;
}

TAudioHandle TRecordingAudioLayer::CreateSound(const TPcmSound& pcm, bool looping) {
  const TAudioHandle h = ++next_;
  Sounds[h] = pcm;
  // The last number is Samples.size(), i.e. frames times channels, e.g. "1ch 22050Hz 500". The
  // looping flag appears only in this line and is not stored with the sound.
  Record("CreateSound " + NameOf(h) + " " + std::to_string(pcm.Channels) + "ch " +
         std::to_string(pcm.Frequency) + "Hz " + std::to_string(pcm.Samples.size()) +
         (looping ? " looping" : ""));
  return h;
}

void TRecordingAudioLayer::PlaySound(TAudioHandle channel, TAudioHandle sound) {
  // The call is recorded before the lookup, so calls on unknown channels or with sound 0 still
  // show in Calls but change nothing.
  Record("PlaySound " + NameOf(channel) + " " + NameOf(sound));
  auto it = Sources.find(channel);
  if (it == Sources.end() || !sound) return;
  it->second.Sound = sound;
  it->second.State = SOURCE_PLAYING;
}

void TRecordingAudioLayer::SetChannelVolume(TAudioHandle channel, float volume) {
  Record("Volume " + NameOf(channel) + " " + Vol(volume));
  auto it = Sources.find(channel);
  if (it != Sources.end()) it->second.Gain = volume;
}

TAudioHandle TRecordingAudioLayer::CreateSource() {
  const TAudioHandle h = ++next_;
  Sources[h];
  Record("CreateSource " + NameOf(h));
  return h;
}

void TRecordingAudioLayer::DeleteSource(TAudioHandle source) {
  Record("DeleteSource " + NameOf(source));
  // Erasing an unknown handle does nothing; buffers the source had queued stay in Buffers.
  Sources.erase(source);
}

void TRecordingAudioLayer::CreateBuffers(int n, TAudioHandle* out) {
  std::string line = "CreateBuffers";
  for (int i = 0; i < n; ++i) {
    // out must have room for n handles; the handles are consecutive numbers, and n <= 0 records a
    // bare "CreateBuffers".
    out[i] = ++next_;
    Buffers[out[i]];
    line += " " + NameOf(out[i]);
  }
  Record(line);
}

void TRecordingAudioLayer::DeleteBuffers(int n, const TAudioHandle* buffers) {
  std::string line = "DeleteBuffers";
  for (int i = 0; i < n; ++i) {
    line += " " + NameOf(buffers[i]);
    // The deleted buffers keep their entries in names_, so a later line can still print their
    // names.
    Buffers.erase(buffers[i]);
  }
  Record(line);
}

void TRecordingAudioLayer::BufferData(TAudioHandle buffer, int32_t format, const void* data,
                                      int32_t size, int32_t frequency) {
  Record("BufferData " + NameOf(buffer) + " " + std::to_string(size));
  auto it = Buffers.find(buffer);
  // A non-positive size or unknown buffer is recorded but leaves the buffer's format, frequency
  // and data unchanged.
  if (it == Buffers.end() || size <= 0) return;
  it->second.Format = format;
  it->second.Frequency = frequency;
  const auto* p = static_cast<const uint8_t*>(data);
  it->second.Data.assign(p, p + size);
}

void TRecordingAudioLayer::QueueBuffer(TAudioHandle source, TAudioHandle buffer) {
  Record("Queue " + NameOf(source) + " " + NameOf(buffer));
  auto it = Sources.find(source);
  // Buffer 0 is not queued; other handles are queued without a check against Buffers.
  if (it != Sources.end() && buffer) it->second.Queue.push_back(buffer);
}

TAudioHandle TRecordingAudioLayer::UnqueueBuffer(TAudioHandle source) {
  auto it = Sources.find(source);
  TAudioHandle b = 0;
  // Only processed buffers come off, from the front of the queue; with none processed the result
  // is 0.
  if (it != Sources.end() && it->second.Processed > 0) {
    b = it->second.Queue.front();
    it->second.Queue.pop_front();
    --it->second.Processed;
  }
  // Recorded after the lookup, since the line names the buffer actually removed.
  Record("Unqueue " + NameOf(source) + " " + NameOf(b));
  return b;
}

void TRecordingAudioLayer::DetachBuffers(TAudioHandle source) {
  Record("Detach " + NameOf(source));
  auto it = Sources.find(source);
  if (it == Sources.end()) return;
  // The queue is emptied whatever the state; the state itself is left as it was.
  it->second.Queue.clear();
  it->second.Processed = 0;
}

int32_t TRecordingAudioLayer::BuffersProcessed(TAudioHandle source) {
  // With RecordQueries false, polling queries stay out of Calls, so an expected call list need not
  // include them.
  if (RecordQueries) Record("Processed " + NameOf(source));
  auto it = Sources.find(source);
  return it == Sources.end() ? 0 : it->second.Processed;
}

void TRecordingAudioLayer::SourcePlay(TAudioHandle source) {
  Record("Play " + NameOf(source));
  auto it = Sources.find(source);
  if (it == Sources.end()) return;
  TSource& s = it->second;
  // A paused source resumes where it was, keeping its Processed count.
  if (s.State == SOURCE_PAUSED) {
    s.State = SOURCE_PLAYING;
    return;
  }
  s.Processed = 0;  // from the start of the queue
  // A source with an empty queue goes straight to stopped, so polling its state never reports
  // playing.
  s.State = s.Queue.empty() ? SOURCE_STOPPED : SOURCE_PLAYING;
}

void TRecordingAudioLayer::SourceStop(TAudioHandle source) {
  Record("Stop " + NameOf(source));
  auto it = Sources.find(source);
  if (it == Sources.end()) return;
  it->second.State = SOURCE_STOPPED;
  // Stopping marks every queued buffer processed, e.g. 3 queued gives Processed 3, so all of them
  // can then be unqueued.
  it->second.Processed = static_cast<int32_t>(it->second.Queue.size());
}

void TRecordingAudioLayer::SourceRewind(TAudioHandle source) {
  Record("Rewind " + NameOf(source));
  auto it = Sources.find(source);
  if (it == Sources.end()) return;
  // The queue is kept; only the state and the processed count go back to the start.
  it->second.State = SOURCE_INITIAL;
  it->second.Processed = 0;
}

void TRecordingAudioLayer::SourcePause(TAudioHandle source) {
  Record("Pause " + NameOf(source));
  auto it = Sources.find(source);
  // Pausing takes effect only on a playing source; any other state is left untouched.
  if (it != Sources.end() && it->second.State == SOURCE_PLAYING) it->second.State = SOURCE_PAUSED;
}

void TRecordingAudioLayer::SetSourceGain(TAudioHandle source, float gain) {
  Record("Gain " + NameOf(source) + " " + Vol(gain));
  auto it = Sources.find(source);
  if (it != Sources.end()) it->second.Gain = gain;
}

int32_t TRecordingAudioLayer::SourceState(TAudioHandle source) {
  if (RecordQueries) Record("State " + NameOf(source));
  auto it = Sources.find(source);
  // An unknown handle reports SOURCE_INITIAL rather than an error value.
  return it == Sources.end() ? SOURCE_INITIAL : it->second.State;
}

int32_t TRecordingAudioLayer::FormatByName(const char* name) {
  Record(std::string("FormatByName ") + (name ? name : "(null)"));
  // A null name is recorded as "(null)"; any name missing from FormatNames yields 0.
  const auto it = FormatNames.find(name ? name : "");
  return it == FormatNames.end() ? 0 : it->second;
}
