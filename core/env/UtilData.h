// The user environment: the start-up sequence that runs before the main
// window exists (TUtilData), the process-wide settings it loads, and the
// small services over them (price colour, bar scratch buffer).
//
// Start-up order of TUtilData's constructor:
//  1. the program folder becomes the current folder;
//  2. WinSock 2.2 is started (its result is ignored);
//  3. the clock-check thread is started detached (when a routine is set);
//  4. UserFolder is resolved from ..\CFG\UserPath.INI;
//  5. the configuration store creates its folders and reconciles its files;
//  6. the user's blocks.ini and LP3.DAT are seeded;
//  7. the current stamp is set from the UTC clock (hook);
//  8. LoadUserSettings;
//  9. the holiday tables are loaded (hook);
// 10. OnlineSrvMode, GrapPriceMode, ResortTrade and BeginMinute are read.
// Everything runs on the start-up thread before any other thread of the
// program uses these globals; later only the GUI thread reloads them.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/kernel/ThreadApi.h"
#include "platform/kernel/WinTypes.h"

// Setting.ini "Parameter" "LastTheme", default 0.
extern int32_t ThemeIndex;
// Setting.ini "Parameter" "MaxDataRecords", default 15000: most bars a
// series holds.
extern int32_t MaxDataRecords;
// usersetting.ini "Parameter" "OnlineSrvMode", default 3.
extern int32_t OnlineSrvMode;
// ..\cfg\Trading.ini "Option" "GrapPriceMode", default 0 (read directly).
extern int32_t GrapPriceMode;
// ..\cfg\NightTrade.ini "Option" "ResortTrade", default 1; 0 or 1.
extern uint8_t ResortTrade;
// ..\cfg\NightTrade.ini "Option" "BeginMinute", default 1200: minutes after
// midnight from which a trade is a night trade.
extern int32_t BeginMinute;

// What the start-up calls in subsystems above this one. Null members are
// skipped.
struct UtilDataHooks {
  // Routine of the start-up clock check, run in a detached thread.
  LPTHREAD_START_ROUTINE clockCheckThread = nullptr;
  // Sets the process-wide current stamp from the system time in UTC.
  void (*resetCurrentStamp)() = nullptr;
  // Loads the trading calendars' holiday tables.
  void (*loadHolidayTables)() = nullptr;
  // Source of the executable's path; null: GetModuleFileNameA. Tests point
  // it at a throw-away program tree.
  DWORD (*programPath)(HMODULE module, LPSTR buffer, DWORD size) = nullptr;
};
UtilDataHooks &GetUtilDataHooks();

class TUtilData {
 public:
  // Runs the start-up sequence above.
  TUtilData();
  // Frees the bar scratch buffer.
  ~TUtilData();
  TUtilData(const TUtilData &) = delete;
  TUtilData &operator=(const TUtilData &) = delete;
};

// Step 1: makes the folder of the executable (path of at most 1024
// characters, cut at its last backslash) the current folder. False, with the
// current folder unchanged, when the path cannot be had or set.
bool EnterProgramFolder();
// Whether step 1 of the last start-up succeeded.
bool IsProgramFolderEntered();

// Step 4. An empty "UserPath" selects ..\..\ZenkUser\; any other value gets
// a closing backslash. The folder is created; a configured folder in which
// the probe file ___wt___.dat cannot be created is replaced by ..\..\<its
// last folder name>\ (..\..\ when it has none), which is created but not
// probed. The default and the replacement are written back to
// ..\cfg\UserPath.ini.
void ResolveUserFolder();

// Step 6, the last-page file: LP3.DAT naming no file, or damaged (its
// reader sets it aside with a notice), is written anew naming the start page
// ..\cfg\derare0.diz; a missing start page is reported.
void CheckLastPageFile();

// ThemeIndex, MaxDataRecords, the colour and font schemes of the theme, the
// period cycle and the hot keys, in this order.
void LoadUserSettings();
void LoadMaxDataRecords();

// The shared bar buffer of the history file reader: MaxDataRecords x 48 +
// 100 zero-filled bytes. Allocated on the first call; when MaxDataRecords
// has grown since, a larger buffer replaces it (so earlier pointers are
// valid only until the next call). When the larger one cannot be had the
// old buffer stays. *capacity (when given) receives the buffer's real size,
// which bounds every read into it. Null, capacity 0, when nothing could be
// allocated.
void *GetKLineScratchBuffer(size_t *capacity = nullptr);
// Frees the buffer; the next call allocates again.
void FreeKLineScratchBuffer();

// Colour index of a price against its reference: 19 (level) for a price of
// 0 or equal to the reference, 20 (rise) above it, 18 (fall) below. The
// no-number marker 0x80000000 counts as 0 in either argument.
int32_t GetPriceColorIndex(int32_t price, int32_t reference);
