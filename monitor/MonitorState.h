#pragma once

#include <array>
#include <bitset>
#include <cstdint>
#include <string>

namespace vidava {

// Per-slot values, indexed by slot number 1..4 (index 0 is unused).
template <class T>
using PerSlot = std::array<T, 5>;

inline constexpr int SlotCount = 4;
inline constexpr int FirstParameterPhase = 4;
inline constexpr int FirstFactoryPhase = 12;
inline constexpr int PhaseCount = 15;
inline constexpr uint16_t ReplyTimeoutTicks = 18;
// A download answers quickly or not at all (a broadcast never): its writes wait less.
inline constexpr uint16_t DownloadTimeoutTicks = 5;
inline constexpr int DownloadSteps = 22;
inline constexpr int MaxReplyWords = 3;

// Result codes of an exchange besides the controllers' own exception codes.
inline constexpr int TimeoutError = 15;
inline constexpr int EchoMismatch = 30;
inline constexpr int WriteRefused = 31;
// Codes above this one come only from writes.
inline constexpr int LastReadCode = 20;

// The Monitor's working state, shared by the window, the engine, the display and the editor.
struct TMonitorState {
  PerSlot<bool> SlotConnected{};
  PerSlot<bool> SlotActive{};
  PerSlot<int> SlotAddress{0, 1, 1, 1, 1};
  int ConnectedCount = 0;
  int SelectedSlot = 1;
  int PollSlot = 1;
  int PollPhase = 0;
  int IdentStep = 0;
  bool AwaitingReply = false;
  bool RescanRequested = false;
  bool ReloadRequested = false;
  bool ShowEditorOnLoad = false;

  int RequestAddress = 0;
  int RequestWords = 0;  // words asked by the read in flight (0 for a write)
  std::string TxFrame;
  std::string RxBuffer;
  char LastRxChar = 0;
  uint16_t TimeoutTicks = ReplyTimeoutTicks;
  uint16_t TimeoutTrigger = 0;
  int ErrorCode = 0;

  PerSlot<int> RequestCount{};
  PerSlot<int> ErrorCount{};
  PerSlot<int> TimeoutRun{};
  PerSlot<int> UnusableRun{};  // replies in a row asked again without counting an error
  PerSlot<int> FirmwareWord{};
  PerSlot<int> AutoTuneState{};
  PerSlot<int> OutputDivisor{};
  PerSlot<int> SlotPV{};
  PerSlot<int> SlotSV{};
  PerSlot<bool> WriteAllowed{};
  PerSlot<bool> HasDecimal{};

  // Hand-over from the parameter editor, the parameter file and the download.
  bool WritePending = false;
  std::string PendingWrite;  // complete frame, LRC and CR LF included
  bool UnlockPending = false;
  bool LoadRequested = false;
  bool Uploading = false;
  int UploadCount = 0;
  bool Downloading = false;
  bool Broadcasting = false;
  int DownloadStep = 0;
  bool SaveRequested = false;
  bool OpenRequested = false;
  std::string ParamFileName;  // last file chosen in either dialog, without its folder
  bool BufferValid = false;
  bool EditorShown = false;
  bool TenthsEntry = false;
  bool ShowDecimal = false;
  bool FactoryShown = false;
  bool CodeAccepted = false;
  std::array<uint8_t, 256> ParamBuffer{};
  int LayoutMarker = 0;
  std::bitset<256> UploadSeen;  // memory indexes the running upload has received
  int DownloadEchoes = 0;       // download writes the selected controller echoed

  // The trend chart.
  bool ChartShown = false;
  int ChartSlot = 0;
  PerSlot<int> TrendIndex{};
  PerSlot<bool> TrendWrapped{};

  // Set while SendNextRequest runs its file and download work, so that a Timer1 tick arriving
  // while a file dialog is open cannot start a second save or open.
  bool InRequestStep = false;
};

}  // namespace vidava
