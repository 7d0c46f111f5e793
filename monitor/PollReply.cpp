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
  if (!reply.hasColon || reply.address != s_.RequestAddress) return;
  NoteReplyTime();
  switch (reply.function) {
    case FunctionRead:
      // A reply with a wrong LRC, or one shorter than its count, is asked again.
      if (!reply.valid) return AskAgain();
      // Only the answer to the read in flight holds the words it asked: another count is a
      // reply to another request (one that came after its time-out), never decoded.
      if (reply.byteCount != 2 * s_.RequestWords) {
        s_.ErrorCode = EchoMismatch;
        break;
      }
      HandleReadReply(reply.Word(0), reply.Word(1), reply.Word(2));
      break;
    case FunctionWrite:
      HandleWriteEcho();
      break;
    case FunctionWriteRefused:
      s_.ErrorCode = WriteRefused;
      break;
    case FunctionReadRefused:
      s_.ErrorCode = reply.exceptionCode;
      // Asking again would be refused again for ever: the upload ends incomplete.
      if (s_.Uploading) {
        ReportResult();
        EndUpload();
        return SendNextRequest();
      }
      break;
    default:
      // The factory commands carry a function code of their own; their echo is the frame
      // itself. Not taking it as an echo would send the command again and again.
      if (s_.RequestWords != 0) return AskAgain();
      HandleWriteEcho();
      break;
  }
  ReportResult();
  SendNextRequest();
}

void PollEngine::NoteReplyTime() {
  using std::chrono::milliseconds;
  const auto took = std::chrono::duration_cast<milliseconds>(clock_() - sentAt_).count();
  int& slowest = s_.ReplyMs[s_.RequestSlot];
  slowest = std::max(static_cast<int>(std::min<int64_t>(took, 60000)), slowest - slowest / 8);
}

void PollEngine::HandleReadReply(uint16_t w1, uint16_t w2, uint16_t w3) {
  if (s_.Uploading) {
    StoreUploadWord(w1);
  } else if (s_.PollPhase >= FirstParameterPhase) {
    if (s_.PollPhase == ControlBitsPhase)
      s_.WriteAllowed[s_.SelectedSlot] = (w2 & bits::WriteAllowed) != 0;
    listener_.ParametersRead(s_.PollPhase, w1, w2, w3);
    EndOfParameterPhase();
  } else {
    DecodeSlotReply(w1, w2, w3);
    AdvancePollPosition();
  }
}

void PollEngine::DecodeSlotReply(uint16_t w1, uint16_t w2, uint16_t w3) {
  const int slot = s_.PollSlot;
  // The slot was cancelled while its request was in flight.
  if (!s_.SlotActive[slot]) return;
  switch (s_.PollPhase) {
    case 0:
      if (s_.IdentStep == 0) {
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
  listener_.SlotRead(slot, s_.PollPhase, w1, w2, w3);
}

void PollEngine::StoreUploadWord(uint16_t w1) {
  // The memory read-out answers with the cell's address in the high byte, its value in the low.
  s_.UploadImage[w1 >> 8] = w1 & 0xFF;
  s_.UploadSeen.set(w1 >> 8);
  ++s_.UploadCount;
  const int cells = static_cast<int>(s_.UploadImage.size());
  if (s_.UploadCount < cells) {
    listener_.TransferProgress(s_.UploadCount * 100 / cells);
    return;
  }
  EndUpload();
}

void PollEngine::HandleWriteEcho() {
  if (ReplyStart(exchange_.RxBuffer()) != exchange_.TxFrame()) {
    s_.ErrorCode = EchoMismatch;
  } else if (s_.UnlockPending) {
    s_.UnlockPending = false;
    if (s_.LoadRequested) {
      s_.LoadRequested = false;
      s_.Uploading = true;
    }
  } else if (s_.WritePending) {
    if (s_.Downloading && s_.DownloadStep != 0) {
      ++s_.DownloadEchoes;
      listener_.TransferProgress(s_.DownloadStep * 100 / DownloadSteps);
      if (s_.DownloadStep >= DownloadSteps) return EndDownload(false);
    }
    if (!s_.Downloading) {
      // Show what the controller holds now; a new input type changes its decimals.
      if (s_.IdentifyAfterWrite) s_.RescanRequested = true;
      StartCycle();
      s_.ReloadRequested = true;
    }
    s_.WritePending = s_.IdentifyAfterWrite = false;
  }
}

void PollEngine::AdvancePollPosition() {
  ++s_.PollSlot;
  while (s_.ConnectedCount != 0 && !(s_.PollSlot <= SlotCount && s_.SlotActive[s_.PollSlot])) {
    if (s_.PollSlot < SlotCount) {
      ++s_.PollSlot;
      continue;
    }
    // The sweep is over.
    if (s_.PollPhase == 0 && s_.IdentStep == 0)
      s_.IdentStep = 1;
    else
      ++s_.PollPhase;
    s_.PollSlot = 1;
    if (s_.PollPhase > FirstParameterPhase) {
      // No slot is active at all (the only active one was cancelled while another waits for
      // its rescan): start over with whatever is connected.
      s_.PollPhase = s_.IdentStep = s_.ConnectedCount = 0;
    }
  }
  if (s_.ConnectedCount == 0) {
    if (s_.PollSlot > SlotCount) s_.PollSlot = 1;
    for (int n = 1; n <= SlotCount; ++n) s_.ConnectedCount += s_.SlotConnected[n] ? 1 : 0;
    if (s_.ConnectedCount != 0) StartCycle();
    return;
  }
  if (s_.PollPhase == FirstParameterPhase) EndOfSweep();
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
  ++s_.PollPhase;
  if (s_.PollPhase == FirstFactoryPhase) {
    listener_.ParameterPassRead();
    if (s_.FactoryReads) {
      // The unlock goes out first, then phases 12 to 14.
      s_.TargetSlot = s_.SelectedSlot;
      s_.UnlockPending = true;
    } else {
      StartCycle();
    }
  } else if (s_.PollPhase >= PhaseCount) {
    listener_.FactoryPassRead();
    StartCycle();
  }
}

}  // namespace vidava::monitor
