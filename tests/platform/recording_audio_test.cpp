// The headless sound device remembers what each channel would play, so tests can hear a run.
#include "platform/audio/recording_audio.h"

#include <gtest/gtest.h>

namespace tl {
namespace {

TEST(RecordingAudio, ALoopIsReplacedAndStoppedPerChannel) {
  RecordingAudio audio;
  const ClipId whirr = audio.LoadClip("fx/06.wav"), hum = audio.LoadClip("fx/07.wav");
  EXPECT_EQ(audio.LoadClip("fx/06.wav"), whirr);  // one id per clip
  audio.PlayLoop(2, whirr);
  audio.PlayLoop(3, whirr);
  audio.PlayLoop(2, hum);
  EXPECT_EQ(audio.LoopingOn(2), "fx/07.wav");
  EXPECT_EQ(audio.LoopingOn(3), "fx/06.wav");
  audio.StopChannel(2);
  EXPECT_EQ(audio.LoopingOn(2), "");
  EXPECT_EQ(audio.LoopingOn(3), "fx/06.wav");
  ASSERT_EQ(audio.Events().size(), 4u);
  EXPECT_EQ(audio.Events()[3].kind, RecordingAudio::Event::Kind::Stop);
}

TEST(RecordingAudio, OneShotsInOneFrameAreAllRecorded) {
  RecordingAudio audio;
  const ClipId pop = audio.LoadClip("fx/05.wav");
  audio.PlayOneShot(0, pop);
  audio.PlayOneShot(0, pop);
  ASSERT_EQ(audio.Events().size(), 2u);
  EXPECT_EQ(audio.Events()[1].clip, "fx/05.wav");
  EXPECT_EQ(audio.LoopingOn(0), "");  // one-shots do not loop
}

}  // namespace
}  // namespace tl
