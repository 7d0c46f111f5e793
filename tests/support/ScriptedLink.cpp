/*
 * Plays the serial link in memory. Deliver queues characters that ReadChar later pops, WriteText
 * records frames for TakeWritten, and timers are a map from handle to ticks and an active flag.
 * Each port operation goes through EnsureOpen, which opens the link on demand only while auto-open
 * is set, and closing drops every timer.
 */
#include "tests/support/ScriptedLink.h"

#include <gtest/gtest.h>

namespace vidava::testing {

void ScriptedLink::Deliver(const std::string& chars) {
  input_.insert(input_.end(), chars.begin(), chars.end());
  // The event reports everything still queued, not just the new characters, cast to 16 bits; e.g.
  // 3 unread plus 5 delivered gives 8. An empty delivery onto an empty queue raises nothing.
  const auto n = static_cast<uint16_t>(input_.size());
  if (onTrigger_ && n > 0) onTrigger_(this, MsgTriggerAvail, n, n);
}

void ScriptedLink::FireTimer(uint16_t handle) {
  // The flag is cleared before the handler runs, so a handler that rearms the timer leaves it
  // active.
  timers[handle].active = false;
  if (onTrigger_) onTrigger_(this, MsgTriggerTimer, handle, 0);
}

void ScriptedLink::FireActiveTimer() {
  for (auto& [handle, timer] : timers) {
    if (timer.active) {
      FireTimer(handle);
      return;
    }
  }
  ADD_FAILURE() << "no timer is armed";
}

bool ScriptedLink::TimerActive(uint16_t handle) const {
  auto it = timers.find(handle);
  return it != timers.end() && it->second.active;
}

uint32_t ScriptedLink::TimerTicks(uint16_t handle) const {
  auto it = timers.find(handle);
  return it == timers.end() ? 0 : it->second.ticks;
}

std::string ScriptedLink::TakeWritten() {
  std::string text;
  // writtenTaken_ counts the entries already handed out, so written keeps the full history while
  // each call returns only what came since.
  for (; writtenTaken_ < written.size(); ++writtenTaken_) text += written[writtenTaken_];
  return text;
}

void ScriptedLink::SetOpen(bool value) {
  if (value == open_) return;
  if (value && failOpen) throw SerialError(SerialError::Kind::BadPort, "no such port");
  open_ = value;
  if (open_) ++openings;
  // Handles keep counting up across a close, so a reopened link never hands out a handle it used
  // before; old handles are then unknown to SetTimerState.
  if (!open_) timers.clear();
}

void ScriptedLink::EnsureOpen() {
  if (open_) return;
  if (!autoOpen_) throw SerialError(SerialError::Kind::NotOpen, "port not open");
  SetOpen(true);
}

uint16_t ScriptedLink::AddTimer() {
  EnsureOpen();
  const uint16_t handle = nextHandle_++;
  timers[handle] = Timer{};
  return handle;
}

void ScriptedLink::SetTimerState(uint16_t handle, uint32_t ticks, bool activate) {
  EnsureOpen();
  auto it = timers.find(handle);
  if (it == timers.end()) throw SerialError(SerialError::Kind::BadHandle, "unknown timer");
  // Activating with zero ticks keeps the previous period, and deactivating never changes it.
  if (activate && ticks != 0) it->second.ticks = ticks;
  it->second.active = activate;
}

void ScriptedLink::WriteText(const std::string& text) {
  EnsureOpen();
  if (failWrite) throw SerialError(SerialError::Kind::System, "write failed");
  written.push_back(text);
}

char ScriptedLink::ReadChar() {
  EnsureOpen();
  if (input_.empty()) throw SerialError(SerialError::Kind::NoData, "no character waiting");
  const char c = input_.front();
  input_.pop_front();
  return c;
}

void ScriptedLink::DiscardOutput() {
  EnsureOpen();
  ++discardOutputCount;
}

void ScriptedLink::DiscardInput() {
  EnsureOpen();
  ++discardInputCount;
  input_.clear();
}

}  // namespace vidava::testing
