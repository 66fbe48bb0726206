// The trade event logger library's entry points: the process-wide table
// LoggerDllApi and its binding. The trade log is written only through this
// table; while the library is not bound every entry is null and nothing is
// logged. Texts are code page 936. A log handle is a 32-bit value the library
// owns; 0 stands for no open log, and the library ignores records for it.
#pragma once

#include <string>

// The interface version the terminal speaks.
inline constexpr int kLoggerDllVersion = 1;

struct LoggerDllTable {
  int (*GetDllVersion)();
  // path of the log file, 1, address of the handle: 0 with the handle
  // stored, or an error code for GetErrorMsg.
  int (*Open)(const char *path, int mode, int *handle);
  void (*Close)(int handle);
  const char *(*GetErrorMsg)(int code);
  // handle, record code, text, 0, 0; the result is not used.
  int (*Log)(int handle, int code, const char *text, int reserved1, int reserved2);
  // handle, record code, texts, number of texts, 0, 0; the result is not used.
  int (*Logs)(int handle, int code, const char *const *texts, int count, int reserved1, int reserved2);
};

extern LoggerDllTable LoggerDllApi;

// The library's full path: the program folder and zudivaze.dll (Windows
// form); empty when the program's own path cannot be had.
std::string LoggerDllPath();

// Binds the library at LoggerDllPath(): 1 when bound, else 0.
int BindLoggerDll();

// Binds the library file at a full path (Windows form, with its folder): 1
// when it reports interface version 1 and has all five other entry points,
// else 0 with the whole table null. A name without an absolute folder is
// refused: libraries are never looked for in the current folder or a search
// path. The file of a library that is loaded already is taken again; one of
// the same name in another folder is not. The previous binding is given up
// either way.
int BindLoggerDllFile(const char *libraryPath);
