/*
 * Turns text into 16-bit mono samples with espeak-ng, wraps them in a WAV header and leaves the
 * file where it was asked for or hands it to a desktop sound player. Speak goes through
 * SynthesizeToWav, which calls Synthesize and then WriteFile. The engine does not return samples:
 * it passes blocks to Collect, which finds the caller's vector through the user pointer given to
 * espeak_Synth.
 */
#include "platform/text/speech.h"

#include <espeak-ng/speak_lib.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <mutex>

#include "platform/os/launch.h"

namespace text {

namespace {

// The engine keeps process-wide state: one synthesis at a time.
std::mutex& EngineMutex() {
  static std::mutex m;
  return m;
}

// Call with EngineMutex held, since rate is shared without a lock of its own. A failed start
// leaves rate at zero or below, so the next call tries again; a good one is kept for the life of
// the process.
int EngineRate(std::string* error) {
  static int rate = 0;
  if (rate <= 0) {
    rate = espeak_Initialize(AUDIO_OUTPUT_SYNCHRONOUS, 0, nullptr, 0);
    if (rate <= 0 && error != nullptr) *error = "The speech engine cannot start.";
  }
  return rate;
}

// The engine ends a synthesis with a null wav, hence the test. Returning 0 tells it to go on; 1
// would stop the speech.
int Collect(short* wav, int count, espeak_EVENT* events) {
  if (wav != nullptr && count > 0 && events != nullptr && events->user_data != nullptr) {
    auto* out = static_cast<std::vector<int16_t>*>(events->user_data);
    out->insert(out->end(), wav, wav + count);
  }
  return 0;
}

// Lowest byte first, as RIFF demands: 0x1234 in two bytes becomes 34 12, whatever the byte order
// of the machine.
void PutLe(std::string& s, uint32_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) s += static_cast<char>((v >> (8 * i)) & 0xFF);
}

std::string WavBytes(const std::vector<int16_t>& samples, int rate) {
  const uint32_t dataSize = static_cast<uint32_t>(samples.size() * 2);
  std::string out = "RIFF";
  // The size field leaves out itself and "RIFF": 1000 samples give 2000 data bytes, 2036 here and
  // a file of 2044.
  PutLe(out, 36 + dataSize, 4);
  out += "WAVEfmt ";
  PutLe(out, 16, 4);
  PutLe(out, 1, 2);  // PCM
  PutLe(out, 1, 2);  // mono
  PutLe(out, static_cast<uint32_t>(rate), 4);
  PutLe(out, static_cast<uint32_t>(rate) * 2, 4);
  PutLe(out, 2, 2);
  PutLe(out, 16, 2);
  out += "data";
  PutLe(out, dataSize, 4);
  for (int16_t s : samples) PutLe(out, static_cast<uint16_t>(s), 2);
  return out;
}

bool WriteFile(const std::string& path, const std::string& bytes, std::string* error) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // A failed open also ends here, because write does nothing on a failed stream.
  if (!out) {
    if (error != nullptr) *error = "Cannot write \"" + path + "\".";
    return false;
  }
  return true;
}

}  // namespace

int TSpeech::ProbeWaveOutputDevices() {
  int count = 0;
  std::error_code ec;
  // With ec, a missing /dev/snd gives an empty loop in place of an exception.
  for (const auto& entry : std::filesystem::directory_iterator("/dev/snd", ec)) {
    const std::string name = entry.path().filename().string();
    // Playback nodes end in 'p' and capture nodes in 'c': pcmC0D0p counts, pcmC0D0c does not.
    if (name.rfind("pcm", 0) == 0 && !name.empty() && name.back() == 'p') ++count;
  }
  if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); count == 0 && runtime != nullptr) {
    for (const char* socket : {"/pulse/native", "/pipewire-0"})
      if (std::filesystem::exists(std::string(runtime) + socket, ec)) ++count;
  }
  return count;
}

int TSpeech::WaveOutputDevices() const {
  if (!WavOutputFile.empty()) return 1;
  return WaveOutDeviceCount ? WaveOutDeviceCount() : ProbeWaveOutputDevices();
}

bool TSpeech::Synthesize(const std::string& text, const std::string& voice, std::vector<int16_t>& samples,
                         int& sampleRate, std::string* error) {
  std::lock_guard<std::mutex> lock(EngineMutex());
  samples.clear();
  sampleRate = EngineRate(error);
  if (sampleRate <= 0) return false;
  espeak_SetSynthCallback(Collect);
  if (espeak_SetVoiceByName(voice.c_str()) != EE_OK) {
    if (error != nullptr) *error = "The voice \"" + voice + "\" is not installed.";
    return false;
  }
  const espeak_ERROR rc =
      espeak_Synth(text.c_str(), text.size() + 1, 0, POS_CHARACTER, 0, espeakCHARS_UTF8, nullptr, &samples);
  // Waits before rc is looked at, so no callback can still be writing into samples on return.
  espeak_Synchronize();
  if (rc != EE_OK) {
    if (error != nullptr) *error = "The speech engine refused the text.";
    return false;
  }
  return true;
}

bool TSpeech::SynthesizeToWav(const std::string& text, const std::string& path, const std::string& voice,
                              std::string* error) {
  std::vector<int16_t> samples;
  int rate = 0;
  if (!Synthesize(text, voice, samples, rate, error)) return false;
  return WriteFile(path, WavBytes(samples, rate), error);
}

bool TSpeech::Speak(const std::string& text, std::string* error) {
  if (!WavOutputFile.empty()) return SynthesizeToWav(text, WavOutputFile, Voice, error);
  // Played by the desktop's sound player from a file of this process, so the window does not wait.
  const std::string file =
      (std::filesystem::temp_directory_path() / ("brul-speech-" + std::to_string(getpid()) + ".wav")).string();
  if (!SynthesizeToWav(text, file, Voice, error)) return false;
  for (const char* player : {"paplay", "pw-play", "aplay"}) {
    if (os::StartProgram(player, {file}).Started) return true;
  }
  if (error != nullptr) *error = "No sound player is installed.";
  return false;
}

}  // namespace text
