// Libraries loaded at run time: LoadLibraryA, GetModuleHandleA,
// GetProcAddress and FreeLibrary over the dynamic loader.
//
// A library name in the Windows form "X.dll" (any case, ".dll" optional)
// stands for the shared object "libX.so" or "X.so". A bare name is looked for
// in the program folder (the folder of the executable); a name with a folder
// part is looked for in that folder (Windows form, mapped like every path).
// A module that is loaded already is found by its name, the folder aside, as
// Windows finds a module by its base name; loading it again counts one more
// reference.
#pragma once

#include "platform/kernel/WinTypes.h"

using FARPROC = INT_PTR (*)();

constexpr DWORD ERROR_PROC_NOT_FOUND = 127;

// The module, or null with ERROR_MOD_NOT_FOUND when no file of the name can
// be loaded (ERROR_INVALID_PARAMETER for a null or empty name).
HMODULE LoadLibraryA(LPCSTR lpLibFileName);

// The module of a library loaded by LoadLibraryA whose name matches without
// regard to case and folder; null (ERROR_MOD_NOT_FOUND) when none is loaded.
// A null name gives the executable's own module. No reference is counted.
HMODULE GetModuleHandleA(LPCSTR lpModuleName);

// The address of an export of the module itself (never one of the libraries
// it depends on); null with ERROR_PROC_NOT_FOUND. Ordinals are not
// supported.
FARPROC GetProcAddress(HMODULE hModule, LPCSTR lpProcName);

// Drops one reference; the library is unloaded when the last one goes.
// FALSE with ERROR_INVALID_HANDLE for a handle LoadLibraryA did not give.
BOOL FreeLibrary(HMODULE hLibModule);
