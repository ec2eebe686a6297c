/*
 * Runs TSpeech against the real engine, so espeak-ng and its en-us voice must be installed. No
 * sound device is needed: the speech goes into a temporary file or stays in memory.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/text/speech.h"

namespace {

TEST(SpeechTest, SpeakingIntoAFileWritesAWav) {
  const auto path = std::filesystem::temp_directory_path() / ("brul-speech-test-" + std::to_string(getpid()) + ".wav");
  text::TSpeech speech;
  speech.WavOutputFile = path.string();
  EXPECT_EQ(speech.WaveOutputDevices(), 1);
  std::string error;
  ASSERT_TRUE(speech.Speak("The order has shipped.", &error)) << error;
  std::ifstream in(path, std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // More than the 44-byte header and 500 samples, so a file with a header but hardly any speech
  // fails.
  ASSERT_GT(bytes.size(), 44u + 1000u);
  EXPECT_EQ(bytes.substr(0, 4), "RIFF");
  EXPECT_EQ(bytes.substr(8, 4), "WAVE");
  // The data size, lowest byte first. The casts through unsigned char keep bytes from 0x80 up from
  // being sign-extended.
  const auto data = static_cast<uint32_t>(static_cast<unsigned char>(bytes[40])) |
                    static_cast<uint32_t>(static_cast<unsigned char>(bytes[41])) << 8 |
                    static_cast<uint32_t>(static_cast<unsigned char>(bytes[42])) << 16 |
                    static_cast<uint32_t>(static_cast<unsigned char>(bytes[43])) << 24;
  EXPECT_EQ(data, bytes.size() - 44);
  std::filesystem::remove(path);
}

TEST(SpeechTest, UnknownVoiceIsAFailureNotACrash) {
  std::vector<int16_t> samples;
  int rate = 0;
  std::string error;
  EXPECT_FALSE(text::TSpeech::Synthesize("hello", "no-such-voice-xx", samples, rate, &error));
  EXPECT_FALSE(error.empty());
  // The same process must still be able to speak after the refused voice.
  ASSERT_TRUE(text::TSpeech::Synthesize("hello", "en-us", samples, rate, &error)) << error;
  EXPECT_GT(rate, 0);
  EXPECT_FALSE(samples.empty());
}

TEST(SpeechTest, DeviceCountCanBeToldByThePlatform) {
  text::TSpeech speech;
  speech.WaveOutDeviceCount = [] { return 0; };
  EXPECT_EQ(speech.WaveOutputDevices(), 0);
  // The real count depends on the machine, so just its lower bound is tested.
  EXPECT_GE(text::TSpeech::ProbeWaveOutputDevices(), 0);
}

}  // namespace
