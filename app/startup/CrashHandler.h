// The crash report. When Setting.ini Debug/SaveCrashDump is set, a handler
// for SIGSEGV, SIGBUS, SIGFPE, SIGILL and SIGABRT runs on an alternate stack
// and, with async-signal-safe calls only:
//  1. writes dump/<exe>_<YYYYMMDDhhmmss>.dmp (mode 0600) beside the
//     executable: the signal, the fault address, a backtrace and the module
//     list (the process's mappings); never memory contents;
//  2. starts the report viewer ("<viewer> --crash-report <path>", the path
//     empty when the file could not be written) by its absolute path;
//  3. ends the process by the same signal with its default action.
// No core file is written.
#pragma once

#include <ctime>
#include <string>

struct CrashReportSetup {
  std::string dumpFolder;  // host path of the dump folder
  std::string exeName;     // the executable's file name without extension
  std::string viewer;      // host path of the program that shows the report
};

// The dump folder beside the executable, its name, and the executable
// itself as the viewer.
CrashReportSetup DefaultCrashReportSetup();

// Installs the handler; false when the setup does not fit its fixed
// buffers or the alternate stack cannot be set.
bool InstallCrashHandler(const CrashReportSetup &setup);

// The 14 digits of a time stamp: the UTC time plus the zone's offset in
// seconds, as YYYYMMDDhhmmss, NUL-terminated; formatted by hand, as in the
// signal handler.
void FormatCrashStamp(time_t utc, long offset, char out[15]);
