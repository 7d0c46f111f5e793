// The transfer with one controller: its start, its steps and its end, each in one place.
#include "monitor/PollEngine.h"

#include "protocol/Frame.h"
#include "protocol/RegisterMap.h"

namespace vidava::monitor {

bool PollEngine::StartTransfer(Transfer kind) {
  if (transfer_.Kind != Transfer::None) return false;
  transfer_ = TransferState{};
  transfer_.Kind = kind;
  transfer_.Slot = s_.SelectedSlot;
  return true;
}

// The memory read-out follows the unlock's echo.
bool PollEngine::Upload() {
  return StartTransfer(Transfer::Unlocking);
}

bool PollEngine::Download(std::vector<std::string> frames, bool broadcast) {
  if (!StartTransfer(broadcast ? Transfer::Broadcasting : Transfer::Downloading)) return false;
  transfer_.DownloadFrames = std::move(frames);
  exchange_.SetTimeoutTicks(TransferTimeoutTicks());
  return true;
}

// The transfer's next request, if it has one: the upload asks its controller whatever the poll
// position. A download sends its next frame whether the last one was echoed or not: a failed
// write is not repeated.
bool PollEngine::SendTransferRequest() {
  const int slot = transfer_.Slot;
  switch (transfer_.Kind) {
    case Transfer::None:
      return false;
    case Transfer::Unlocking:
      SendWrite(slot, Sent::TransferUnlock, UnlockRequest(s_.SlotAddress[slot]));
      return true;
    case Transfer::Uploading:
      ++s_.RequestCount[slot];
      SendRead(slot, reg::MemoryReadOut & 0xFF, 1);
      return true;
    case Transfer::Downloading:
    case Transfer::Broadcasting:
      // The last write was refused or went unanswered, so no echo ended the download.
      if (transfer_.DownloadStep >= DownloadSteps) {
        EndDownload();
        return false;
      }
      SendWrite(slot, Sent::TransferWrite, transfer_.DownloadFrames.at(transfer_.DownloadStep++));
      return true;
  }
  return false;
}

int PollEngine::TransferCount() const {
  return transfer_.Kind == Transfer::Uploading ? transfer_.UploadCount : transfer_.DownloadStep;
}

void PollEngine::UnlockEchoed() {
  transfer_.Kind = Transfer::Uploading;
}

void PollEngine::DownloadEchoed() {
  const int step = transfer_.DownloadStep;
  ++transfer_.DownloadEchoes;
  Tell([step](Listener& l) { l.TransferProgress(step * 100 / DownloadSteps); });
  if (step >= DownloadSteps) EndDownload();
}

// Show what the controllers hold now, identified again: the input type may have changed.
void PollEngine::EndDownload() {
  s_.RescanRequested = true;
  StartCycle();
  s_.ReloadRequested = true;
  CloseDownload();
}

void PollEngine::CloseDownload() {
  const bool broadcast = transfer_.Kind == Transfer::Broadcasting;
  const int echoes = transfer_.DownloadEchoes;
  ClearTransfer();
  Tell([=](Listener& l) { l.DownloadEnded(echoes, broadcast); });
}

void PollEngine::EndUpload() {
  const TransferState ended = transfer_;
  ClearTransfer();
  Tell([&](Listener& l) { l.UploadEnded(ended.Slot, ended.UploadImage, ended.UploadSeen); });
}

// A transfer whose controller is gone ends there: it must not carry on with another one (a
// download would write the rest of the buffer into it).
void PollEngine::AbandonTransfer() {
  switch (transfer_.Kind) {
    case Transfer::None:
      return;
    case Transfer::Unlocking:
    case Transfer::Uploading:
      return EndUpload();
    case Transfer::Downloading:
    case Transfer::Broadcasting:
      return CloseDownload();
  }
}

// Polls wait the normal time-out again.
void PollEngine::ClearTransfer() {
  transfer_.Kind = Transfer::None;
  exchange_.SetTimeoutTicks(ReplyTimeoutTicks);
}

}  // namespace vidava::monitor
