// What the information client's reply dispatcher (TNormalClnt::DispatchReply)
// shares with the rest of the program: the reply types it handles, the
// messages it posts, the private folder of the ranking results, and the seams
// to the main window's panes that the ranking reply needs.
//
// Messages (all posted to the client's main window unless said otherwise;
// wParam's high word is the reply type):
//   2624 kMsgInfoReply       a reply was stored (RequestRing.h); type 31 is
//                            sent, with a HistoryTrendDayNotice in lParam
//   2625 kMsgInfoContinue    market index << 16 | step: 1 another code-table
//                            request (lParam a MemAlloc'ed copy of the 14-byte
//                            header, freed by the receiver with MemFree),
//                            2 the name table, 3 the bond values
//   2527 kMsgConnectionLost  wParam 2: kicked out, lParam a MemAlloc'ed
//                            148-byte copy of the notice (receiver frees it)
//   2533 kMsgServerText      a server text is in the client's messageText
//   2529 kMsgRankingReady    to the view that asked: wParam the result file
//                            number n, lParam the request's resultParam
#pragma once

#include <cstdint>
#include <string>

#include "core/base/WindowMessages.h"
#include "net/info/RequestRing.h"
#include "platform/kernel/WinTypes.h"


// Steps of 2625 (low word).
constexpr uint16_t kContinueCodeTable = 1;
constexpr uint16_t kContinueNameTable = 2;
constexpr uint16_t kContinueBondValues = 3;

// wParam of 2527 for a kick-out notice, and the notice's size.
constexpr WPARAM kConnectionKickedOut = 2;
constexpr int kKickOutNoticeSize = 148;

// A kick-out notice (either connection): 0 when its session id is not this
// session's (nothing happens); otherwise -1, the connection ends, after a
// copy of at most 148 bytes (zero-filled, its text always ending with a NUL
// at byte 147) was posted to the main window as 2527 (2, block). The main
// window frees the block.
int PostKickOutNotice(HWND mainWindow, const uint8_t *body, int length);

// Reply types the dispatcher handles; any other type ends the connection.
enum InfoReplyType : uint8_t {
  kReplyServerNotice = 2,
  kReplyTrend = 10,
  kReplyRecentTicks = 11,
  kReplyKLine = 12,
  kReplyWeight = 18,
  kReplyTicks = 20,
  kReplyPassword = 30,
  kReplyHistoryTrend = 31,
  kReplyNameTable = 34,
  kReplyCodeTable = 51,
  kReplyKickOut = 52,
  kReplyRanking = 101,
  kReplyMessages = 120,
  kReplyBondsInfo = 121,
  kReplyBondValues = 123,
};

// Header of a code-table reply (and the lParam block of 2625 step 1).
#pragma pack(push, 1)
struct CodeTableHeader {
  uint32_t version;
  uint16_t version2;
  int16_t marketCode;
  uint16_t first;  // first record of this reply
  uint16_t count;  // records of this reply
  uint16_t total;  // records of the whole table
};
#pragma pack(pop)
static_assert(sizeof(CodeTableHeader) == 14);

// --- The private temporary folder -------------------------------------------
//
// Ranking results are written to sortdata.tmp and then moved to "<n>.tmp"
// (n = 0-32767, carried by 2529) in the process's private temporary folder
// (GetPrivateTempPathA), which no other user may enter, never in the shared
// system temporary folder. Files in it are created
// exclusively (an existing name or a link is never opened for the first
// write).
//
// Clean-up: the view that receives 2529 reads the file and deletes it; a
// result nobody can receive (mode 2 with a closed window, mode 0 without its
// pane, a failed post) is deleted by the dispatcher at once; the whole folder
// is removed at the end of the process.

// Windows form, ending with a backslash, at most 240 characters; empty while
// EnsurePrivateTempFolder has not made the folder.
constexpr size_t kTempFolderPathSize = 241;
extern char TempFolderPath[kTempFolderPathSize];

// Fills TempFolderPath from GetPrivateTempPathA (left empty when the path is longer
// than 240 characters); true when it names the folder. The main window calls
// it at start; the ranking reply calls it when the path is still empty.
bool EnsurePrivateTempFolder();
// Removes the temporary folder with everything in it and empties
// TempFolderPath; the next EnsurePrivateTempFolder makes a new one.
void RemovePrivateTempFolder();

// "<TempFolderPath>sortdata.tmp" and "<TempFolderPath><n>.tmp"; empty while
// there is no folder.
std::string RankingWorkFilePath();
std::string RankingResultPath(int n);

// --- Seams to the main window's panes -------------------------------------
//
// The ranking reply in modes 0 and 1 looks for the pane of the main window's
// current page (TMultiViewMain, panes searched from the last to the first)
// whose viewKey equals the request's window argument. The main window owns
// the panes: it implements these and installs them while it exists.
class InfoReplyPanes {
 public:
  virtual ~InfoReplyPanes() = default;
  // Mode 0: the window of that pane; null when there is none.
  virtual HWND FindRankingPane(HWND viewKey) = 0;
  // Mode 1: has that quote-table pane (view kind 8193) redraw its
  // fast-change column (TReport::RedrawQuickChangeColumn).
  virtual void RedrawQuickChangeColumn(HWND viewKey) = 0;
};

// The process-wide panes and their installation. Null without the main
// window (a client driven alone): a mode-0 result has no receiver and is
// deleted, a mode-1 column is not redrawn.
InfoReplyPanes *GetInfoReplyPanes();
void SetInfoReplyPanes(InfoReplyPanes *panes);
