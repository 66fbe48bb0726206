// Starting other programs. A program is always named by its file: never
// found through the search path or the current folder, never run through a
// shell. Its arguments go to it as one vector, as given.
//
// Names in the Windows form: a relative name (".\X.exe", "X.exe",
// "tools\X.exe") lies in the program folder (the folder of the running
// executable), an absolute one where it says; a final ".exe" (any case)
// names the Linux program without it. Only a regular file that the user may
// execute is started; anything else fails with ERROR_ACCESS_DENIED (a
// folder, a device) or ERROR_FILE_NOT_FOUND.
#pragma once

#include <string>
#include <vector>

#include "platform/kernel/Handles.h"
#include "platform/kernel/ThreadApi.h"  // STILL_ACTIVE
#include "platform/kernel/WinTypes.h"

constexpr DWORD ERROR_BAD_EXE_FORMAT = 193;

struct STARTUPINFOA {
  DWORD cb;
};
using LPSTARTUPINFOA = STARTUPINFOA *;

struct PROCESS_INFORMATION {
  HANDLE hProcess;    // waitable; GetExitCodeProcess
  HANDLE hThread;     // always null: no thread handle is given
  DWORD dwProcessId;
  DWORD dwThreadId;
};
using LPPROCESS_INFORMATION = PROCESS_INFORMATION *;

// The host path of the program a Windows-form name stands for, by the rules
// above; empty (GetLastError set) when it is not a regular executable file.
std::string ResolveProgramFile(LPCSTR lpApplicationName);

// Starts the program lpApplicationName (required: nothing is searched for)
// with the arguments of lpCommandLine, split at blanks outside double quotes
// (a quote inside an argument is written \"); the first of them is the
// program's own name. Without a command line the program gets its name
// alone. Without bInheritHandles the new program gets no open file but the
// standard three. Creation flags, environment, start-up information and
// security attributes are ignored; lpCurrentDirectory, when given, is the
// new program's folder. lpProcessInformation (when given) receives a
// process handle the caller closes.
BOOL CreateProcessA(LPCSTR lpApplicationName, LPSTR lpCommandLine, LPSECURITY_ATTRIBUTES lpProcessAttributes,
                    LPSECURITY_ATTRIBUTES lpThreadAttributes, BOOL bInheritHandles, DWORD dwCreationFlags,
                    LPVOID lpEnvironment, LPCSTR lpCurrentDirectory, LPSTARTUPINFOA lpStartupInfo,
                    LPPROCESS_INFORMATION lpProcessInformation);

// The same with the arguments as a vector (argv[0] first; empty: the
// program's name alone), no handles inherited, the caller's folder.
BOOL CreateProcessArgv(LPCSTR lpApplicationName, const std::vector<std::string> &argv,
                       LPPROCESS_INFORMATION lpProcessInformation);

// The same with `folder` (Windows form) as the new program's folder.
BOOL CreateProcessArgvIn(LPCSTR lpApplicationName, const std::vector<std::string> &argv, LPCSTR folder,
                         LPPROCESS_INFORMATION lpProcessInformation);

// The same, and `input` written once to the program's standard input
// through a pipe (closed after it): a way to hand a program a secret that
// must not show in its arguments. At most what a pipe holds (64 KiB) is
// sure to arrive when the program reads only after it started.
BOOL CreateProcessArgvWithInput(LPCSTR lpApplicationName, const std::vector<std::string> &argv,
                                const std::string &input, LPPROCESS_INFORMATION lpProcessInformation);

// STILL_ACTIVE while the program runs; then its exit status, or 128 plus
// the number of the signal that ended it.
BOOL GetExitCodeProcess(HANDLE hProcess, LPDWORD lpExitCode);

// The command line split as CreateProcessA splits it.
std::vector<std::string> SplitCommandLine(const char *commandLine);
