/*
 * Builds, frees and runs the music spectrum analyser. spectrum_create precomputes the window and
 * band edges and allocates the FFT plan. spectrum_analyse mixes the samples already placed in the
 * analyser to mono, windows them, transforms them and folds the bins into 31 band values. Those
 * values live in the SpectrumState beside the analyser. The deleter frees the plan together with
 * the analyser.
 */
#include "text/sound/spectrum.h"

#include <algorithm>
#include <cmath>

namespace engine {

void SpectrumAnalyzerFree::operator()(SpectrumAnalyzer* a) const {
  if (!a) return;
  kiss_fftr_free(a->fft);
  delete a;
}

SpectrumState& spectrum_state(VmContext& vm) {
  return sound_work(vm).spectrum;
}

void spectrum_delete(SpectrumState& s) {
  s.analyzer.reset();
}

void spectrum_create(SpectrumState& s) {
  spectrum_delete(s);
  auto* a = new SpectrumAnalyzer{};
  a->fft = kiss_fftr_alloc(kSpectrumSize, 0, nullptr, nullptr);
  for (int i = 0; i < kSpectrumSize; ++i) {
    // t runs from 0 to 2π over the 4096 points, dividing by 4095 so the last point reaches 2π. The
    // four-term window is about 0.00006 at both ends and 1.0 in the middle.
    const float t = static_cast<float>(i) * 6.2831855f / 4095.0f;
    a->window[i] = 0.35875f - 0.48829f * std::cos(t) + 0.14128f * std::cos(2.0f * t) -
                   0.01168f * std::cos(3.0f * t);
  }
  for (int i = 0; i <= kSpectrumBands; ++i) {
    // The 32 edges run from 20 Hz (i = 0) to 20 × 1000 = 20000 Hz (i = 31). Each band is about
    // 1.25 times as wide as the one below it.
    a->edges[i] = 20.0f * std::pow(1000.0f, static_cast<float>(i) / 31.0f);
  }
  a->bandCount = kSpectrumBands;
  a->channels = 2;
  s.analyzer.reset(a);
}

float spectrum_band_value(float level_db) {
  const float value = (std::clamp(level_db, -60.0f, 0.0f) + 60.0f) / 60.0f * 100.0f;
  // Worked values: -45 dB gives 25 and stays 25; -30 dB gives 50, lifted to 78; -10 dB gives 83.3,
  // lifted and capped at 100.
  return value >= 30.0f ? std::min(value + 28.0f, 100.0f) : value;
}

void spectrum_analyse(SpectrumState& s) {
  SpectrumAnalyzer& a = *s.analyzer;
  constexpr float kScale = 3.0517578e-5f;  // 1 / 32768
  const size_t stride = static_cast<size_t>(std::max(a.channels, 1));
  // For mono, `right` is 0, so the frame is averaged with itself.
  const size_t right = a.channels > 1 ? 1 : 0;
  a.samples.resize(kSpectrumSize * stride);  // never read past what the sound gave
  for (size_t i = 0; i < kSpectrumSize; ++i) {
    const int16_t* frame = &a.samples[i * stride];
    // Each 16-bit sample is scaled into -1..1, the two channels are averaged, and the result is
    // windowed.
    a.input[i] = (frame[right] * kScale + frame[0] * kScale) * 0.5f * a.window[i];
  }
  // Without an FFT plan the input is prepared but the band values keep their last results.
  if (!a.fft) return;
  kiss_fftr(a.fft, a.input, a.spectrum);
  static constexpr int kLastBin = kSpectrumSize / 2;
  auto bin = [](float hz) {
    // bin = hz / 44100 × 4096, truncated. 20 Hz gives bin 1 and 20 kHz gives bin 1857; the clamp
    // keeps indices within 0..2048.
    const int k = static_cast<int>(hz / static_cast<float>(kSpectrumRate) * kSpectrumSize);
    return std::clamp(k, 0, kLastBin);
  };
  for (int b = 0; b < kSpectrumBands; ++b) {
    const int lo = bin(a.edges[b]);
    const int hi = bin(a.edges[b + 1]);
    // The bins lo..hi are taken inclusively, so neighbouring bands share their boundary bin.
    const int n = hi < lo ? 1 : hi - lo + 1;
    float sum = 0.0f;
    for (int k = lo; k <= hi; ++k) {
      const float m =
          std::sqrt(a.spectrum[k].r * a.spectrum[k].r + a.spectrum[k].i * a.spectrum[k].i) /
          static_cast<float>(kSpectrumSize);
      sum += m * m;
    }
    // This is the band's RMS magnitude in dB. The 1e-12 keeps log10 away from zero: silence gives
    // about -240 dB, which spectrum_band_value turns into 0.
    const float level = 20.0f * std::log10(std::sqrt(sum / static_cast<float>(n)) + 1e-12f);
    s.bandValues[b] = spectrum_band_value(level);
  }
}

}  // namespace engine
