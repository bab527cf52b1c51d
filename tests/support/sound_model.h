// A small model of the sound queue's player, written from the rules rather
// than from the interpreter's code: which pitch each timer tick sounds.
#pragma once

#include <algorithm>
#include <cmath>
#include <vector>

namespace kvo::test {

constexpr int kSilent = -1;

struct ModelNote {
  int duration, pitch, amplitude;
};

struct ModelEnvelope {
  int length;  // sub-steps per step; bit 7: runs once
  int change[3];
  int count[3];
};

// The pitch sounding in each tick (kSilent for none), the first tick being
// the one after the notes were queued; `ticks` entries.
inline std::vector<int> model_ticks(const std::vector<ModelNote>& notes, const std::vector<ModelEnvelope>& envelopes,
                                    int ticks) {
  std::vector<int> heard;
  for (const ModelNote& note : notes) {
    const int a = note.amplitude & 31;
    const bool rest = a == 0;
    const ModelEnvelope* env = (a >= 1 && a <= int(envelopes.size()) && a <= 4) ? &envelopes[size_t(a - 1)] : nullptr;
    int pitch = note.pitch & 0xFF, phase = 0, since_step = 0, steps = 0;
    bool ended = false;
    for (int t = 0; t < (note.duration & 0xFF); ++t) {
      heard.push_back(rest ? kSilent : pitch);
      for (int sub = 0; env && !ended && sub < 5; ++sub) {  // five sub-steps a tick
        const int every = std::max(env->length & 0x7F, 1);
        if (++since_step < every) continue;
        since_step = 0;
        const int count = env->count[phase] & 0xFF;
        if (count != 0) {
          pitch = (pitch + env->change[phase]) & 0xFF;
          if (++steps < count) continue;
        }
        steps = 0;
        if (++phase == 3) {
          phase = 0;
          ended = (env->length & 0x80) != 0;
        }
      }
    }
  }
  heard.resize(size_t(ticks), kSilent);
  return heard;
}

// The tone of pitch p in Hz: quarter-semitones from 440 Hz at 88, through
// the timer's whole-number divisor.
inline double model_hz(int p) {
  const double divisor = std::round(1193180.0 / (440.0 * std::pow(2.0, (p - 88) / 48.0)));
  return 1193180.0 / divisor;
}

}  // namespace kvo::test
