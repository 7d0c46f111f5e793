// The polling engine's receiving side: checking a reply, decoding its words, and moving through
// the poll schedule.
#include "monitor/PollEngine.h"

#include <algorithm>

#include "protocol/Frame.h"
#include "protocol/RegisterMap.h"

namespace vidava::monitor {
namespace {

constexpr int ControlBitsPhase = 8;  // its second word holds the write permission

}  // namespace

void PollEngine::HandleReply() {
  const Reply reply = ParseReply(ReplyStart(exchange_.RxBuffer()));
  // A line without a colon or another station's answer: drop it; Timer1 restarts the chain.
  if (!reply.hasColon || reply.address != s_.Request.address) return;
  NoteReplyTime();
  int code = 0;
  switch (reply.function) {
    case FunctionRead:
      // A reply with a wrong LRC, or one shorter than its count, is asked again.
      if (!reply.valid) return AskAgain();
      // Only the answer to the read in flight holds the words it asked: another count is a
      // reply to another request (one that came after its time-out), never decoded.
      if (reply.byteCount != 2 * s_.Request.words) {
        code = EchoMismatch;
        break;
      }
      HandleReadReply(reply.Word(0), reply.Word(1), reply.Word(2));
      break;
    case FunctionWrite:
      code = HandleWriteEcho();
      break;
    case FunctionWriteRefused:
      code = WriteRefused;
      break;
    case FunctionReadRefused:
      code = reply.exceptionCode;
      // Asking again would be refused again for ever: the upload ends incomplete.
      if (transfer_.Kind == Transfer::Uploading) {
        ReportResult(code);
        EndUpload();
        return SendNextRequest();
      }
      break;
    default:
      // The factory commands carry a function code of their own; their echo is the frame
      // itself. Not taking it as an echo would send the command again and again.
      if (s_.Request.words != 0) return AskAgain();
      code = HandleWriteEcho();
      break;
  }
  ReportResult(code);
  SendNextRequest();
}

void PollEngine::NoteReplyTime() {
  using std::chrono::milliseconds;
  const auto took = std::chrono::duration_cast<milliseconds>(clock_() - sentAt_).count();
  int& slowest = s_.ReplyMs[s_.Request.slot];
  slowest = std::max(static_cast<int>(std::min<int64_t>(took, 60000)), slowest - slowest / 8);
}

void PollEngine::HandleReadReply(uint16_t w1, uint16_t w2, uint16_t w3) {
  if (transfer_.Kind == Transfer::Uploading) {
    StoreUploadWord(w1);
  } else if (s_.Poll.phase >= FirstParameterPhase) {
    if (s_.Poll.phase == ControlBitsPhase)
      s_.WriteAllowed[s_.SelectedSlot] = (w2 & bits::WriteAllowed) != 0;
    const int phase = s_.Poll.phase;
    Tell([&](Listener& l) { l.ParametersRead(phase, w1, w2, w3); });
    EndOfParameterPhase();
  } else {
    DecodeSlotReply(w1, w2, w3);
    AdvancePollPosition();
  }
}

void PollEngine::DecodeSlotReply(uint16_t w1, uint16_t w2, uint16_t w3) {
  const int slot = s_.Poll.slot;
  // The slot was cancelled while its request was in flight.
  if (!s_.SlotActive[slot]) return;
  switch (s_.Poll.phase) {
    case 0:
      if (s_.Poll.identStep == 0) {
        s_.WriteAllowed[slot] = w1 != 0;
        s_.FirmwareWord[slot] = w2;
      } else {
        s_.HasDecimal[slot] = IsDecimalInputType(w1);
      }
      break;
    case 1:
      s_.SlotPV[slot] = SignedTenths(w1);
      s_.SlotSV[slot] = SignedTenths(w2);
      break;
    case 2:
      if (IsNewFirmware(s_.FirmwareWord[slot]))
        s_.AutoTuneState[slot] = w1;
      else
        s_.OutputDivisor[slot] = w1;
      break;
    case 3:
      // The controller clears this bit when its settings changed at the front panel.
      if (!(w2 & bits::ParametersCurrent) && slot == s_.SelectedSlot) s_.ReloadRequested = true;
      break;
    default:
      break;
  }
  const int phase = s_.Poll.phase;
  Tell([&](Listener& l) { l.SlotRead(slot, phase, w1, w2, w3); });
}

void PollEngine::StoreUploadWord(uint16_t w1) {
  // The memory read-out answers with the cell's address in the high byte, its value in the low.
  transfer_.UploadImage[w1 >> 8] = w1 & 0xFF;
  transfer_.UploadSeen.set(w1 >> 8);
  const int count = ++transfer_.UploadCount;
  const int cells = static_cast<int>(transfer_.UploadImage.size());
  if (count < cells) return Tell([&](Listener& l) { l.TransferProgress(count * 100 / cells); });
  EndUpload();
}

// Returns the exchange's result code: an echo must repeat the frame sent.
int PollEngine::HandleWriteEcho() {
  if (ReplyStart(exchange_.RxBuffer()) != exchange_.TxFrame()) return EchoMismatch;
  switch (sent_) {
    case Sent::Unlock:
      writes_.Unlock = false;
      break;
    case Sent::Write:
      QueuedWriteDone();
      break;
    case Sent::TransferUnlock:
      UnlockEchoed();
      break;
    case Sent::TransferWrite:
      DownloadEchoed();
      break;
    case Sent::Read:
      break;
  }
  return 0;
}

// Show what the controller holds now; a new input type changes its decimals.
void PollEngine::QueuedWriteDone() {
  if (writes_.IdentifyAfter) s_.RescanRequested = true;
  writes_.Frame.clear();
  writes_.IdentifyAfter = false;
  StartCycle();
  s_.ReloadRequested = true;
}

void PollEngine::AdvancePollPosition() {
  ++s_.Poll.slot;
  while (s_.ConnectedCount != 0 && !(s_.Poll.slot <= SlotCount && s_.SlotActive[s_.Poll.slot])) {
    if (s_.Poll.slot < SlotCount) {
      ++s_.Poll.slot;
      continue;
    }
    // The sweep is over.
    if (s_.Poll.phase == 0 && s_.Poll.identStep == 0)
      s_.Poll.identStep = 1;
    else
      ++s_.Poll.phase;
    s_.Poll.slot = 1;
    if (s_.Poll.phase > FirstParameterPhase) {
      // No slot is active at all (the only active one was cancelled while another waits for
      // its rescan): start over with whatever is connected.
      s_.Poll.phase = s_.Poll.identStep = s_.ConnectedCount = 0;
    }
  }
  if (s_.ConnectedCount == 0) {
    if (s_.Poll.slot > SlotCount) s_.Poll.slot = 1;
    for (int n = 1; n <= SlotCount; ++n) s_.ConnectedCount += s_.SlotConnected[n] ? 1 : 0;
    if (s_.ConnectedCount != 0) StartCycle();
    return;
  }
  if (s_.Poll.phase == FirstParameterPhase) EndOfSweep();
}

void PollEngine::EndOfSweep() {
  if (s_.RescanRequested) {
    StartCycle();  // copies SlotConnected into SlotActive and starts with identification
    s_.RescanRequested = false;
  } else if (s_.ReloadRequested) {
    s_.ReloadRequested = false;  // the parameter phases of the selected slot follow
  } else {
    StartCycle();
  }
}

void PollEngine::EndOfParameterPhase() {
  ++s_.Poll.phase;
  if (s_.Poll.phase == FirstFactoryPhase) {
    Tell([](Listener& l) { l.ParameterPassRead(); });
    if (s_.FactoryReads) {
      // The unlock goes out first, then phases 12 to 14.
      RequestUnlock(true);
    } else {
      StartCycle();
    }
  } else if (s_.Poll.phase >= PhaseCount) {
    Tell([](Listener& l) { l.FactoryPassRead(); });
    StartCycle();
  }
}

}  // namespace vidava::monitor
