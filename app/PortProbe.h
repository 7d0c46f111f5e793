#pragma once

#include <QObject>
#include <memory>
#include <optional>
#include <utility>

#include "serial/PortMap.h"

namespace vidava {

// Finds out why a port cannot be used on a thread of its own: opening a port, above all
// connecting to a device server, can take seconds, which the window must not wait for. The
// answer comes back on the window's thread. One port at a time, since two probes of one
// device would find each other holding it.
class PortProbe : public QObject {
  Q_OBJECT
 public:
  explicit PortProbe(QObject* parent = nullptr);
  ~PortProbe() override;

  // Probes the located port; while another probe runs, after it (only the latest request).
  void Probe(int comNumber, const ComPortInfo& located);

 signals:
  void Described(int comNumber, const vidava::ComPortInfo& info);

 private:
  struct Mailbox;

  void Start(int comNumber, const ComPortInfo& located);
  void Finished(int comNumber, const ComPortInfo& info);

  std::shared_ptr<Mailbox> mailbox_;
  bool busy_ = false;
  std::optional<std::pair<int, ComPortInfo>> next_;
};

}  // namespace vidava
