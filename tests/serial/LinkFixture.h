#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "serial/TSerialLink.h"
#include "tests/serial/SerialTestSupport.h"

namespace vidava::testing {

// A real link on COM7, wired to a pseudo-terminal, that records every event it delivers.
// By default the handler reads every announced character, as the windows do.
class LinkFixture : public ::testing::Test {
 public:
  static constexpr int kCom = 7;

 protected:
  struct Event {
    uint16_t msg;
    uint16_t handle;
    uint16_t data;
    std::chrono::steady_clock::time_point at;
  };

  LinkFixture() {
    link.SetComNumber(kCom);
    link.SetOnTrigger([this](ISerialLink*, uint16_t msg, uint16_t handle, uint16_t data) {
      events.push_back({msg, handle, data, std::chrono::steady_clock::now()});
      if (msg == MsgTriggerAvail && readAnnounced) {
        for (uint16_t i = 0; i < data; ++i) received += link.ReadChar();
      }
      if (onEvent) onEvent(events.back());
    });
  }

  int Count(uint16_t msg) const {
    int n = 0;
    for (const Event& e : events) n += e.msg == msg ? 1 : 0;
    return n;
  }

  PtyPair pty{kCom};
  TSerialLink link;
  std::vector<Event> events;
  std::string received;
  bool readAnnounced = true;
  std::function<void(const Event&)> onEvent;
};

}  // namespace vidava::testing
