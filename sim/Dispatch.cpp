#include "sim/Dispatch.h"

#include <algorithm>
#include <array>

#include "protocol/Frame.h"
#include "protocol/RegisterMap.h"

namespace vidava::sim {

namespace {

// Both functions carry a register and one word: four bytes.
constexpr size_t BodySize = 4;

int Word(const Request& r, size_t at) {
  return r.body[at] << 8 | r.body[at + 1];
}

// The factory commands as controllers in the field also take them: a fixed text in place of
// the function, register and data of a write to 4724 or 4725.
struct FactoryText {
  int function;
  std::array<uint8_t, BodySize> body;
  int reg;
};
constexpr std::array<FactoryText, 2> FactoryTexts{{
    {0x73, {0x61, 0x42, 0x5D, 0x8E}, reg::LoadDefaults},
    {0x15, {0x21, 0x69, 0x1A, 0x6A}, reg::ClearCalibration},
}};

const FactoryText* FindFactoryText(const Request& r) {
  for (const FactoryText& f : FactoryTexts) {
    if (r.function == f.function && r.body.size() == BodySize &&
        std::equal(f.body.begin(), f.body.end(), r.body.begin()))
      return &f;
  }
  return nullptr;
}

}  // namespace

std::string Answer(Station& station, const Request& request) {
  const int fn = request.function;
  if (const FactoryText* factory = FindFactoryText(request)) {
    // Echoed like a write; refused like one, so the program reports a refused write.
    const int code = station.Write(factory->reg, ServiceWord());
    return code != 0 ? ExceptionReply(request.address, FunctionWrite, code) : request.text;
  }
  if (fn != FunctionRead && fn != FunctionWrite) {
    return ExceptionReply(request.address, fn, exception::IllegalFunction);
  }
  if (request.body.size() != BodySize) {
    const int code =
        request.body.size() < BodySize ? exception::TooFewData : exception::TooManyData;
    return ExceptionReply(request.address, fn, code);
  }
  const int reg = Word(request, 0);
  if (fn == FunctionRead) {
    const ReadResult result = station.Read(reg, Word(request, 2));
    if (result.exception != 0) return ExceptionReply(request.address, fn, result.exception);
    return ReadReply(request.address, result.words);
  }
  const int code = station.Write(reg, static_cast<uint16_t>(Word(request, 2)));
  return code != 0 ? ExceptionReply(request.address, fn, code) : request.text;
}

}  // namespace vidava::sim
