#include "app/PortProbe.h"

#include <mutex>
#include <thread>

namespace vidava {

// Where a finished probe hands its answer over. The probe object may be gone by then (the
// window closed): the thread then drops the answer.
struct PortProbe::Mailbox {
  std::mutex mutex;
  PortProbe* receiver = nullptr;
};

PortProbe::PortProbe(QObject* parent) : QObject(parent), mailbox_(std::make_shared<Mailbox>()) {
  mailbox_->receiver = this;
}

PortProbe::~PortProbe() {
  // Under the lock, so that no answer is posted to this object once it is going; one posted
  // before goes with it.
  std::lock_guard lock(mailbox_->mutex);
  mailbox_->receiver = nullptr;
}

void PortProbe::Probe(int comNumber, const ComPortInfo& located) {
  if (busy_) {
    next_.emplace(comNumber, located);
    return;
  }
  Start(comNumber, located);
}

void PortProbe::Start(int comNumber, const ComPortInfo& located) {
  busy_ = true;
  std::thread([mailbox = mailbox_, comNumber, located] {
    const ComPortInfo info = ProbeComPort(located);
    std::lock_guard lock(mailbox->mutex);
    if (PortProbe* receiver = mailbox->receiver) {
      QMetaObject::invokeMethod(
          receiver, [receiver, comNumber, info] { receiver->Finished(comNumber, info); },
          Qt::QueuedConnection);
    }
  }).detach();
}

void PortProbe::Finished(int comNumber, const ComPortInfo& info) {
  busy_ = false;
  if (next_) {
    const auto [number, located] = *next_;
    next_.reset();
    Start(number, located);
  }
  emit Described(comNumber, info);
}

}  // namespace vidava
