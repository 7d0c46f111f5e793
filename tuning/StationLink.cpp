#include "tuning/StationLink.h"

#include "serial/ISerialLink.h"

namespace vidava::tuning {

namespace {

// A reply time-out of about one second, as the Monitor's.
constexpr uint16_t ReplyTimeoutTicks = 18;

}  // namespace

StationLink::StationLink(ISerialLink& link, const QElapsedTimer& clock, FailureHandler onFailure,
                         DifferingEcho differing)
    : exchange_(link, ReplyTimeoutTicks),
      clock_(clock),
      onFailure_(std::move(onFailure)),
      differing_(differing) {}

void StationLink::Ask(const std::string& frame, ReplyHandler onReply) {
  frame_ = frame;
  onReply_ = std::move(onReply);
  failures_ = 0;
  Send();
}

void StationLink::Send() {
  sentAt_ = static_cast<double>(clock_.nsecsElapsed()) / 1e9;
  try {
    exchange_.Send(frame_);
  } catch (const SerialError& error) {
    onFailure_(Failure::LinkFailed, std::string("the serial link failed: ") + error.what());
  }
}

void StationLink::OnTrigger(uint16_t Msg, uint16_t TriggerHandle, uint16_t Data) {
  const LineExchange::Event event = exchange_.OnTrigger(Msg, TriggerHandle, Data);
  if (event == LineExchange::Event::TimedOut) return Failed();
  if (event != LineExchange::Event::Line) return;
  const std::string_view text = ReplyStart(exchange_.RxBuffer());
  const Reply reply = ParseReply(text);
  // Noise or another station's line is not the answer; the time-out decides.
  if (!reply.hasColon || reply.address != address_) return exchange_.WaitOn();
  exchange_.Finish();
  const bool write = reply.function == FunctionWrite;
  const bool echo = write && text == exchange_.TxFrame();
  const bool read = reply.function == FunctionRead && reply.valid;
  const bool refused =
      reply.function == FunctionReadRefused || reply.function == FunctionWriteRefused;
  // A write's reply is its echo: a whole line with a good checksum that differs in its data
  // only. A garbled one is asked again.
  const bool differs = write && !echo && differing_ == DifferingEcho::Report &&
                       text.size() == frame_.size() && text.substr(0, 9) == frame_.substr(0, 9) &&
                       text.substr(13, 2) == FrameLRC(text);
  if (refused)
    return onFailure_(Failure::Refused, "station " + std::to_string(address_) +
                                            " refused the request " + frame_.substr(0, 13));
  if (differs)
    return onFailure_(Failure::Differs, "station " + std::to_string(address_) +
                                            " answered the write of register " +
                                            frame_.substr(5, 4) + " = " + frame_.substr(9, 4) +
                                            " (hex) with " + std::string(text.substr(9, 4)));
  if (!echo && !read) return Failed();
  failures_ = 0;
  // The handler may ask the next request, which replaces onReply_.
  const ReplyHandler handler = onReply_;
  handler(reply);
}

std::string WritesOffReason(int address) {
  return "station " + std::to_string(address) +
         " does not allow writes (its communication write permission is off): nothing was "
         "written";
}

// Time-outs and bad replies count together.
void StationLink::Failed() {
  if (++failures_ < MaxFailures) return Send();
  onFailure_(Failure::Lost, "station " + std::to_string(address_) + " stopped answering");
}

}  // namespace vidava::tuning
