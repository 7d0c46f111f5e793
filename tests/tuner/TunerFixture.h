#pragma once

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <functional>
#include <optional>

#include "protocol/RegisterMap.h"
#include "sim/Bus.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/ScriptedLink.h"
#include "tests/tuner/LoopStation.h"
#include "tuner/VQRTUNE.h"

namespace vidava::testing {

using namespace vidava::tuner;

// A shown Tuning window on a scripted line. Behind it a simulated station holds its process
// steady at 65.0 degrees with 20 % output in PID; each PV reading moves the model one second
// on, while the window's engines sample every millisecond.
class TunerFixture : public ::testing::Test {
 protected:
  using Override = std::function<std::optional<std::string>(const std::string& frame)>;
  static constexpr int KP = LoopKP, KI = LoopKI, KD = LoopKD;

  TunerFixture() {
    bus.Add(LoopStation());
    bus.With(1, [](sim::Station& s) { return s.Step(3000), 0; });
    auto owned = std::make_unique<ScriptedLink>();
    link = owned.get();
    window = std::make_unique<TVQR5>(settings, std::move(owned));
    window->SetSampleSeconds(0.001);
    window->show();
  }

  bool Running() const { return window->TuneStopBt->isEnabled(); }
  // Answers the window's frames as the station would (or as instead says; an empty answer lets
  // the time-out come) until done() or ten seconds have passed.
  void RunUntil(const std::function<bool()>& done, const Override& instead = {}) {
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < 10000) {
      QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
      for (std::string frame = link->TakeWritten(); !frame.empty(); frame = link->TakeWritten()) {
        if (frame.substr(3, 6) == "034700") bus.Step(1);
        std::optional<std::string> reply = instead ? instead(frame) : std::nullopt;
        if (!reply) {
          reply = "";
          for (const sim::Chunk& chunk : bus.Handle(frame)) *reply += chunk.bytes;
        }
        // No answer: the reply time-out comes.
        reply->empty() ? link->FireActiveTimer() : link->Deliver(*reply);
      }
    }
  }
  bool Busy() const { return !window->TuneStartBt->isEnabled(); }
  // A whole step test from 20 to 60 %.
  void StepTest() {
    window->TuneStartBt->click();
    RunUntil([this] { return !Busy(); });
  }
  int Word(int reg) {
    return bus.With(1, [reg](sim::Station& s) { return int(s.Peek(reg)); });
  }
  QString Cell(QTableWidget* table, int row, int column) const {
    auto* item = table->item(row, column);
    return item ? item->text() : QString();
  }

  sim::Bus bus;
  ScriptedDialogs dialogs;
  FixedLineSettings settings;
  ScriptedLink* link = nullptr;
  std::unique_ptr<TVQR5> window;
};

}  // namespace vidava::testing
