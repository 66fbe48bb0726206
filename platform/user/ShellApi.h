// ShellExecuteA: the program opens web addresses and documents through the
// platform's one safe opener (SafeOpener.h); it starts no programs.
#pragma once

#include "platform/kernel/SafeOpener.h"
#include "platform/user/UserTypes.h"

// Results of 32 or less are failures.
constexpr int SE_ERR_FNF = 2;
constexpr int SE_ERR_ACCESSDENIED = 5;

// Opens `lpFile` with the verb "open" (any case; null means the same):
// an http:// or https:// address, or a document (.htm, .html, .pdf, .txt)
// inside the program folder or the cfg folder beside it, as
// CheckSafeOpenTarget decides, is handed to StartSafeOpener; the result is
// then 42. Refused, with one line on stderr: another verb, parameters (a
// document or an address takes none), executables, scripts and every other
// target; the result is ERROR_FILE_NOT_FOUND (2) for a document that is not
// there or when the opener cannot be started, SE_ERR_ACCESSDENIED (5)
// otherwise. hwnd, lpDirectory and nShowCmd do not matter; a relative name
// is taken from the current folder.
HINSTANCE ShellExecuteA(HWND hwnd, LPCSTR lpOperation, LPCSTR lpFile, LPCSTR lpParameters,
                        LPCSTR lpDirectory, INT nShowCmd);
