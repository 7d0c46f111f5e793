// The polling engine's receiving side: checking a reply, handing its words on, and moving
// through the poll schedule.
#include <QLabel>
#include <QProgressBar>

#include "monitor/VQRMON.h"
#include "protocol/Frame.h"
#include "protocol/RegisterMap.h"

namespace vidava {

void TVQR2::HandleReply() {
  TMonitorState& s = state_;
  const Reply reply = ParseReply(s.RxBuffer);
  // Noise before the colon or another station's answer: drop it; Timer1 restarts the chain.
  if (!reply.hasColon || reply.address != s.RequestAddress) {
    s.AwaitingReply = false;
    return;
  }
  switch (reply.function) {
    case FunctionRead:
      // A reply with a wrong LRC, or one holding fewer words than were asked, is asked again;
      // only the first three words are ever used.
      if (!reply.valid || reply.WordCount() < static_cast<size_t>(s.RequestWords))
        return AskAgain();
      HandleReadReply(reply.Word(0), reply.Word(1), reply.Word(2));
      break;
    case FunctionWrite:
      HandleWriteEcho();
      break;
    case FunctionWriteRefused:
      s.ErrorCode = WriteRefused;
      break;
    case FunctionReadRefused:
      s.ErrorCode = reply.exceptionCode;
      break;
    default:
      // The factory commands carry a function code of their own; their echo is the frame
      // itself. Not taking it as an echo would send the command again and again.
      if (s.RequestWords != 0) return AskAgain();
      HandleWriteEcho();
      break;
  }
  ReportResult();
  SendNextRequest();
}

void TVQR2::HandleReadReply(uint16_t w1, uint16_t w2, uint16_t w3) {
  if (state_.Uploading) {
    StoreUploadWord(w1);
  } else if (state_.PollPhase >= FirstParameterPhase) {
    hooks_->ShowParameters(state_.PollPhase, w1, w2, w3);
    EndOfParameterPhase();
  } else {
    DecodeSlotReply(w1, w2, w3);
    AdvancePollPosition();
  }
}

void TVQR2::StoreUploadWord(uint16_t w1) {
  TMonitorState& s = state_;
  // The memory read-out answers with the cell's address in the high byte, its value in the low.
  s.ParamBuffer[w1 >> 8] = w1 & 0xFF;
  s.UploadSeen.set(w1 >> 8);
  ++s.UploadCount;
  if (s.UploadCount < static_cast<int>(s.ParamBuffer.size())) {
    UpLoadBar->setValue(s.UploadCount * 100 / static_cast<int>(s.ParamBuffer.size()));
    return;
  }
  s.Uploading = false;
  s.LayoutMarker = IsNewFirmware(s.FirmwareWord[s.SelectedSlot]) ? 0 : 255;
  HideUploadProgress();
  // A partial image must never be written back to a controller.
  s.BufferValid = s.UploadSeen.all();
  hooks_->UploadComplete();
}

void TVQR2::HandleWriteEcho() {
  TMonitorState& s = state_;
  if (s.RxBuffer != s.TxFrame) {
    s.ErrorCode = EchoMismatch;
  } else if (s.UnlockPending) {
    s.UnlockPending = false;
    if (s.LoadRequested) {
      s.LoadRequested = false;
      s.Uploading = true;
    }
  } else if (s.WritePending) {
    if (s.Downloading && s.DownloadStep != 0) {
      ++s.DownloadEchoes;
      UpLoadBar->setValue(s.DownloadStep * 100 / DownloadSteps);
      if (s.DownloadStep >= DownloadSteps) {
        s.Downloading = false;
        HideUploadProgress();
        s.TimeoutTicks = ReplyTimeoutTicks;
        hooks_->DownloadEnded(false);
      }
    }
    if (!s.Downloading) {
      // Show what the controller holds now.
      StartCycle();
      s.ReloadRequested = true;
    }
    s.WritePending = false;
  }
}

void TVQR2::AdvancePollPosition() {
  TMonitorState& s = state_;
  ++s.PollSlot;
  while (s.ConnectedCount != 0 && !(s.PollSlot <= SlotCount && s.SlotActive[s.PollSlot])) {
    if (s.PollSlot < SlotCount) {
      ++s.PollSlot;
      continue;
    }
    // The sweep is over.
    if (s.PollPhase == 0 && s.IdentStep == 0)
      s.IdentStep = 1;
    else
      ++s.PollPhase;
    s.PollSlot = 1;
    if (s.PollPhase > FirstParameterPhase) {
      // No slot is active at all (the only active one was cancelled while another waits for
      // its rescan): start over with whatever is connected.
      s.PollPhase = s.IdentStep = s.ConnectedCount = 0;
    }
  }
  if (s.ConnectedCount == 0) {
    // A late reply after the last Cancel: the result is still charged to PollSlot, which must
    // stay a slot.
    if (s.PollSlot > SlotCount) s.PollSlot = 1;
    for (int n = 1; n <= SlotCount; ++n) s.ConnectedCount += s.SlotConnected[n] ? 1 : 0;
    if (s.ConnectedCount != 0) StartCycle();
    return;
  }
  if (s.PollPhase == FirstParameterPhase) EndOfSweep();
}

void TVQR2::EndOfSweep() {
  TMonitorState& s = state_;
  if (s.RescanRequested) {
    StartCycle();  // copies SlotConnected into SlotActive and starts with identification
    s.RescanRequested = false;
  } else if (s.ReloadRequested) {
    s.ReloadRequested = false;  // the parameter phases of the selected slot follow
  } else {
    StartCycle();
  }
}

void TVQR2::EndOfParameterPhase() {
  TMonitorState& s = state_;
  ++s.PollPhase;
  if (s.PollPhase == FirstFactoryPhase) {
    if (!s.EditorShown) {
      if (s.ShowEditorOnLoad) hooks_->ShowEditor();
      s.ShowEditorOnLoad = false;
      StartCycle();
    } else if (s.CodeAccepted) {
      s.UnlockPending = true;  // the unlock goes out first, then phases 12 to 14
    } else {
      StartCycle();
    }
  } else if (s.PollPhase >= PhaseCount) {
    if (!s.FactoryShown) hooks_->ShowFactory(true);
    StartCycle();
  }
}

void TVQR2::HideUploadProgress() {
  UpLoadBar->setValue(0);
  UpLoadBar->hide();
  UpLoadLabel->hide();
}

}  // namespace vidava
