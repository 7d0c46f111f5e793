#include "sim/Dispatch.h"

#include "protocol/Frame.h"
#include "protocol/RegisterMap.h"

namespace vidava::sim {

namespace {

// Both functions carry a register and one word: four bytes.
constexpr size_t BodySize = 4;

int Word(const Request& r, size_t at) {
  return r.body[at] << 8 | r.body[at + 1];
}

}  // namespace

std::string Answer(Station& station, const Request& request) {
  const int fn = request.function;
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
