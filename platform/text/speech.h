#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace text {

// Text to speech on the platform's engine. Speech goes to the speakers, or into a WAV file when one is set.
class TSpeech {
 public:
  // The number of sound output devices; the default looks for playback devices and a sound server.
  std::function<int()> WaveOutDeviceCount;
  int WaveOutputDevices() const;
  static int ProbeWaveOutputDevices();

  // When set, Speak writes the speech into this file in place of playing it.
  std::string WavOutputFile;
  std::string Voice = "en-us";

  // False (with the reason) when the engine could not speak the text.
  bool Speak(const std::string& text, std::string* error = nullptr);

  // 16-bit mono samples of the spoken text, at the rate given back.
  static bool Synthesize(const std::string& text, const std::string& voice, std::vector<int16_t>& samples,
                         int& sampleRate, std::string* error = nullptr);
  static bool SynthesizeToWav(const std::string& text, const std::string& path, const std::string& voice = "en-us",
                              std::string* error = nullptr);
};

}  // namespace text
