// The step-test engine on a scripted line whose frames a simulated station answers, so a test
// can refuse one request or stop the engine between two exchanges.
#include <gtest/gtest.h>

#include <functional>
#include <optional>

#include "protocol/RegisterMap.h"
#include "sim/Bus.h"
#include "sim/RequestFrame.h"
#include "tests/support/ScriptedLink.h"
#include "tuning/StepTestEngine.h"

namespace vidava::tuning {
namespace {

using Override = std::function<std::optional<std::string>(const std::string& frame)>;

class EngineOnScriptedLine : public ::testing::Test, public StepTestEngine::Listener {
 protected:
  void SetUp() override {
    // ON-OFF far below SV: the output is 100 %.
    bus_.Add({1, NewFirmware, 250, {{reg::ControlMethod, 1}, {reg::SV, 1000}}});
    link_.SetOpen(true);
    engine_.Exchange().PortOpened();
    link_.SetOnTrigger([this](ISerialLink*, uint16_t msg, uint16_t handle, uint16_t data) {
      engine_.SerialLink1Trigger(msg, handle, data);
    });
  }

  void Sampled(StepTestEngine::Phase, double, double) override {}
  void Ended(const StepTestEngine::Outcome& outcome) override { ended_ = outcome; }

  // Answers the frames the engine writes, one at a time, until it writes none; returns them.
  std::vector<std::string> Serve(const Override& instead = {}) {
    std::vector<std::string> frames;
    for (std::string frame = link_.TakeWritten(); !frame.empty(); frame = link_.TakeWritten()) {
      frames.push_back(frame);
      std::optional<std::string> reply = instead ? instead(frame) : std::nullopt;
      if (!reply) {
        reply = "";
        for (const sim::Chunk& chunk : bus_.Handle(frame)) *reply += chunk.bytes;
      }
      link_.Deliver(*reply);
    }
    return frames;
  }

  int Word(int reg) {
    return bus_.With(1, [reg](sim::Station& s) { return int(s.Peek(reg)); });
  }

  sim::Bus bus_;
  testing::ScriptedLink link_;
  StepTestEngine engine_{link_, *this};
  std::optional<StepTestEngine::Outcome> ended_;
};

// The manual output is already written when the switch to MANUAL is refused: it is put back.
TEST_F(EngineOnScriptedLine, RefusedSwitchToManualPutsTheOutputBack) {
  engine_.Start({1, 20, 60, std::nullopt, 60, 1});
  const std::string toManual = WriteRequest(1, reg::ControlMethod, 2);
  Serve([&](const std::string& frame) -> std::optional<std::string> {
    if (frame != toManual) return std::nullopt;
    return sim::ExceptionReply(1, FunctionWriteRefused, 3);
  });
  ASSERT_TRUE(ended_);
  EXPECT_EQ(ended_->end, StepTestEngine::End::Refused);
  EXPECT_TRUE(ended_->restored);
  EXPECT_EQ(Word(reg::ManualOutput), 100);
  EXPECT_EQ(Word(reg::ControlMethod), 1);
}

TEST_F(EngineOnScriptedLine, StopBeforeAnyWriteWritesNothing) {
  engine_.Start({1, 20, 60, std::nullopt, 60, 1});
  engine_.Stop();  // while the first read is on the line
  for (const std::string& frame : Serve()) EXPECT_EQ(frame.substr(3, 2), "03") << frame;
  ASSERT_TRUE(ended_);
  EXPECT_EQ(ended_->end, StepTestEngine::End::Interrupted);
  EXPECT_TRUE(ended_->restored);
}

}  // namespace
}  // namespace vidava::tuning
