// The sampling engine's receiving side: checking a reply, storing its process value and
// completing the cycle.
#include <QLabel>
#include <QTime>

#include "protocol/Frame.h"
#include "recorder/TimeOfDay.h"
#include "recorder/VQRREC.h"

namespace vidava {
namespace {

constexpr int SampleBytes = 4;  // PV and SV

int SignedWord(uint16_t word) {
  return static_cast<int16_t>(word);
}

}  // namespace

void TVQR3::HandleReply() {
  TRecorderState& s = state_;
  if (!s.RecRunning) return;
  const Reply reply = ParseReply(s.RecRxBuffer);
  // Noise or another station's line: the next tick asks again.
  if (!reply.hasColon || reply.address != s.TraceAddress[s.RecSlot]) return CountFailure(false);
  // A wrong function (an exception reply among them), a bad checksum, or a reply shorter than
  // its count or with another count than PV and SV need: asked again at once.
  if (reply.function != FunctionRead || !reply.valid || reply.byteCount != SampleBytes)
    return CountFailure(true);

  s.SlotTimeouts[s.RecSlot] = 0;
  const int pv = SignedWord(reply.Word(0));
  AppendSampleFields(s.RecSlot, pv, SignedWord(reply.Word(1)));
  s.TraceBuffer[s.RecSlot][s.PointCount] = pv;
  const int next = NextUsedSlot(s.RecSlot);
  if (next != 0) {
    s.RecSlot = next;
    if (!s.RecAwaitingReply) SendSampleRequest();
    return;
  }
  CompleteCycle();
}

// Every used slot has answered: the cycle's values are drawn and written. The next tick
// starts the next cycle.
void TVQR3::CompleteCycle() {
  TRecorderState& s = state_;
  s.RecSlot = FirstUsedSlot();
  GetLabel->setText("Refresh Data Time : " + TimeOfDayText(QTime::currentTime()));
  WriteRecordLine();
  if (++s.PointCount > PagePoints) StartNewPage();
  if (s.PointCount == 1) {
    chart_.RangeMax = chart_.RangeMin = s.TraceBuffer[s.RecSlot][0];
    for (int n = s.RecSlot; n != 0; n = NextUsedSlot(n)) {
      chart_.RangeMax = std::max(chart_.RangeMax, s.TraceBuffer[n][0]);
      chart_.RangeMin = std::min(chart_.RangeMin, s.TraceBuffer[n][0]);
    }
    ComputeScale(0);
  } else {
    PlotNewest();
  }
}

// A full page (indices 0..600) starts again from its last cycle.
void TVQR3::StartNewPage() {
  TRecorderState& s = state_;
  s.PointCount = 1;
  for (int n = 1; n <= TraceSlots; ++n) {
    auto& trace = s.TraceBuffer[n];
    if (s.TraceAddress[n] != 0) trace[0] = trace[PagePoints];
    std::fill(trace.begin() + 1, trace.begin() + PagePoints + 1, 0);
  }
  ClearChart();
}

}  // namespace vidava
