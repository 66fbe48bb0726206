// Message boxes, routed to a replaceable sink.
//
// Without a display nobody can answer a box, so MessageBoxA hands text,
// caption and type to a sink. The default sink writes "caption: text" (as
// UTF-8) to stderr and answers as if the box were dismissed without consent:
// IDOK for MB_OK, IDABORT for MB_ABORTRETRYIGNORE, IDNO for MB_YESNO and
// IDCANCEL for every other box that has a cancel button. Tests install a sink
// that scripts the answers; an interactive program installs the sink of
// MessageBoxWindow.h, which shows each box as a window.
#pragma once

#include <functional>

#include "platform/user/UserTypes.h"

constexpr UINT MB_OK = 0x00000000;
constexpr UINT MB_OKCANCEL = 0x00000001;
constexpr UINT MB_ABORTRETRYIGNORE = 0x00000002;
constexpr UINT MB_YESNOCANCEL = 0x00000003;
constexpr UINT MB_YESNO = 0x00000004;
constexpr UINT MB_RETRYCANCEL = 0x00000005;
constexpr UINT MB_CANCELTRYCONTINUE = 0x00000006;
constexpr UINT MB_ICONHAND = 0x00000010;
constexpr UINT MB_ICONERROR = 0x00000010;
constexpr UINT MB_ICONSTOP = 0x00000010;
constexpr UINT MB_ICONQUESTION = 0x00000020;
constexpr UINT MB_ICONEXCLAMATION = 0x00000030;
constexpr UINT MB_ICONWARNING = 0x00000030;
constexpr UINT MB_ICONASTERISK = 0x00000040;
constexpr UINT MB_ICONINFORMATION = 0x00000040;
constexpr UINT MB_DEFBUTTON1 = 0x00000000;
constexpr UINT MB_DEFBUTTON2 = 0x00000100;
constexpr UINT MB_DEFBUTTON3 = 0x00000200;
constexpr UINT MB_DEFBUTTON4 = 0x00000300;
constexpr UINT MB_APPLMODAL = 0x00000000;
constexpr UINT MB_SYSTEMMODAL = 0x00001000;
constexpr UINT MB_TASKMODAL = 0x00002000;
constexpr UINT MB_SETFOREGROUND = 0x00010000;
constexpr UINT MB_TOPMOST = 0x00040000;
constexpr UINT MB_TYPEMASK = 0x0000000F;
constexpr UINT MB_ICONMASK = 0x000000F0;
constexpr UINT MB_DEFMASK = 0x00000F00;

constexpr int IDOK = 1;
constexpr int IDCANCEL = 2;
constexpr int IDABORT = 3;
constexpr int IDRETRY = 4;
constexpr int IDIGNORE = 5;
constexpr int IDYES = 6;
constexpr int IDNO = 7;
constexpr int IDTRYAGAIN = 10;
constexpr int IDCONTINUE = 11;

using MessageBoxSink = std::function<int(HWND owner, const char *text, const char *caption, UINT type)>;

// Shows a box through the current sink and returns its answer. A null text
// reaches the sink as an empty string, a null caption as "错误" (error), the
// caption Windows shows then.
int MessageBoxA(HWND hWnd, LPCSTR lpText, LPCSTR lpCaption, UINT uType);

// Installs a sink for every thread and returns the previous one; an empty
// function restores the default sink.
MessageBoxSink SetMessageBoxSink(MessageBoxSink sink);

// The default sink's answer for a box type.
int DefaultMessageBoxAnswer(UINT type);

// Writes "caption: text" (as UTF-8) and a line break to stderr.
void LogMessageBox(const char *text, const char *caption);
