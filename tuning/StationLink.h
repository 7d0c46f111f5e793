#pragma once

#include <QElapsedTimer>
#include <cstdint>
#include <functional>
#include <string>

#include "protocol/Frame.h"
#include "serial/LineExchange.h"

namespace vidava {
class ISerialLink;
}  // namespace vidava

namespace vidava::tuning {

// One controller's requests on a tool's line, for the engines that write to it: a request goes
// out again after a time-out or a reply that is no answer, and the controller counts as lost
// after MaxFailures in a row. A read's words or a write's echo go to the request's handler; a
// refusal, an echo that differs, a lost controller and a failed link go to the owner's failure
// handler, with the reason for the user.
class StationLink {
 public:
  enum class Failure { Refused, Differs, Lost, LinkFailed };
  // How a write answered with other data than was sent counts: as a bad reply, asked again
  // (a line that garbles), or as the controller's answer (it took another value).
  enum class DifferingEcho { Retry, Report };
  using ReplyHandler = std::function<void(const Reply&)>;
  using FailureHandler = std::function<void(Failure, const std::string& reason)>;

  static constexpr int MaxFailures = 3;

  // clock: the owner's, for SentAt.
  StationLink(ISerialLink& link, const QElapsedTimer& clock, FailureHandler onFailure,
              DifferingEcho differing = DifferingEcho::Retry);

  void SetAddress(int address) { address_ = address; }
  int Address() const { return address_; }
  void Ask(const std::string& frame, ReplyHandler onReply);
  void OnTrigger(uint16_t Msg, uint16_t TriggerHandle, uint16_t Data);
  // No reply is awaited any more.
  void Abandon() { exchange_.Abandon(); }
  bool AwaitingReply() const { return exchange_.AwaitingReply(); }
  // Seconds on the owner's clock when the request last went out: a controller reads its PV
  // when the request arrives, not when its reply has crossed back.
  double SentAt() const { return sentAt_; }
  LineExchange& Exchange() { return exchange_; }

 private:
  void Send();
  void Failed();

  LineExchange exchange_;
  const QElapsedTimer& clock_;
  FailureHandler onFailure_;
  DifferingEcho differing_;
  int address_ = 1;
  std::string frame_;
  ReplyHandler onReply_;
  double sentAt_ = 0;
  int failures_ = 0;
};

// Why an engine that writes stops before it wrote anything: the controller's communication
// write permission (471A) is off.
std::string WritesOffReason(int address);

// The end a failure gives an engine whose End names Refused, Lost and LinkFailed (a differing
// echo counts as a lost controller: it is asked again until then).
template <class End>
End EndOf(StationLink::Failure failure) {
  switch (failure) {
    case StationLink::Failure::Refused:
      return End::Refused;
    case StationLink::Failure::LinkFailed:
      return End::LinkFailed;
    default:
      return End::Lost;
  }
}

}  // namespace vidava::tuning
