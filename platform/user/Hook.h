// Thread hooks: procedures that see the messages of one thread before its
// windows do. Hooks of one kind form a chain, the newest first; a hook passes
// the message on with CallNextHookEx.
//
// WH_CALLWNDPROC: called on the receiving thread before a sent message
//   reaches the window procedure; wParam is nonzero when the current thread
//   sent it, lParam points to a CWPSTRUCT. The result is ignored.
// WH_GETMESSAGE: called with every message GetMessage or PeekMessage is about
//   to return; wParam is PM_REMOVE or PM_NOREMOVE, lParam points to the MSG,
//   which the hook may change.
// WH_MSGFILTER: called by CallMsgFilterA; a nonzero result means the hook
//   handled the message.
#pragma once

#include "platform/user/UserTypes.h"

constexpr int WH_MSGFILTER = -1;
constexpr int WH_GETMESSAGE = 3;
constexpr int WH_CALLWNDPROC = 4;

constexpr int HC_ACTION = 0;

constexpr int MSGF_DIALOGBOX = 0;
constexpr int MSGF_MESSAGEBOX = 1;
constexpr int MSGF_MENU = 2;
constexpr int MSGF_USER = 4096;

struct CWPSTRUCT {
  LPARAM lParam;
  WPARAM wParam;
  UINT message;
  HWND hwnd;
};
using PCWPSTRUCT = CWPSTRUCT *;

// Installs a hook for the thread dwThreadId, which must have a message queue
// (the calling thread always has one). Only thread hooks exist: dwThreadId 0
// (a global hook) fails with ERROR_NOT_SUPPORTED, an unknown kind with
// ERROR_INVALID_HOOK_FILTER, a null procedure with ERROR_INVALID_FILTER_PROC,
// a thread without a queue with ERROR_INVALID_THREAD_ID. hmod is ignored.
HHOOK SetWindowsHookExA(int idHook, HOOKPROC lpfn, HINSTANCE hmod, DWORD dwThreadId);

// Removes a hook; a call of it in progress finishes. FALSE with
// ERROR_INVALID_HOOK_HANDLE for an unknown handle.
BOOL UnhookWindowsHookEx(HHOOK hhk);

// Passes the hook information to the next hook of the chain that is running
// and returns its result (0 at the end of the chain). As on Windows, the hook
// is found from the call in progress on this thread; hhk is used only outside
// a hook call.
LRESULT CallNextHookEx(HHOOK hhk, int nCode, WPARAM wParam, LPARAM lParam);

// Runs the WH_MSGFILTER hooks of the calling thread with lpMsg and nCode;
// TRUE when one of them returned nonzero.
BOOL CallMsgFilterA(LPMSG lpMsg, int nCode);
