#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "tests/support/ScriptedLink.h"

namespace vidava::testing {

// Controllers on a scripted line: answers the tools' frames from a table of register values,
// so a test can run whole poll cycles in a few lines.
class FakeController {
 public:
  explicit FakeController(ScriptedLink& link) : link_(link) {}

  // A station with plausible values: PV 25.3, SV 30.0, C unit and output on, 50 % output.
  void AddStation(int address, int firmwareWord);

  // Answers the one frame written since the last call and returns what it asked, e.g.
  // "01:4700/2" for a read or "01:W471B" for a write; "" when nothing was written.
  std::string AnswerNext();
  // Answers a frame taken with TakeRequest, as AnswerNext would have.
  std::string Answer(const std::string& frame);
  // Answers up to n frames; stops early when nothing more is written.
  std::vector<std::string> Run(int n);
  // Takes the frame written since the last call without answering it.
  std::string TakeRequest();

  // A well-formed read reply, LRC and CR LF included.
  static std::string ReadReply(int address, const std::vector<uint16_t>& words);
  // A reply whose byte count announces `bytes` data bytes, with a correct LRC.
  static std::string RawReadReply(int address, const std::vector<uint8_t>& bytes);
  static std::string Describe(const std::string& frame);

  std::map<int, std::map<int, uint16_t>> registers;  // station -> register -> word
  std::set<int> silent;                              // stations that never answer
  std::set<int> badChecksum;                         // stations whose read replies fail the LRC

 private:
  ScriptedLink& link_;
};

}  // namespace vidava::testing
