#pragma once

namespace vidava::monitor {

// One read of the poll schedule: first register (full number) and word count.
struct ScheduledRead {
  int reg;
  int words;
};

// The request of poll phase 0..14 (identification step 0 or 1 in phase 0). Phase 2 reads the
// auto-tuning state on newer firmware and the output divisor on older firmware.
ScheduledRead PhaseRequest(int phase, int identStep, int firmwareWord);

}  // namespace vidava::monitor
