// The seam between the socket layer and the message loop. Sockets registered
// with WSAAsyncSelect are watched on one descriptor; the message loop waits on
// it beside its queue and its timers, and when it is readable asks the socket
// layer to turn what happened into window messages through `post`.
#pragma once

#include "platform/kernel/WinTypes.h"

using SocketNoticePoster = BOOL (*)(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// A descriptor that is readable while a registered socket has a notice due;
// -1 before the socket layer is started.
int WSAAsyncSelectWaitFd();

// Posts every notice that is due (window, message, socket, event | error << 16).
void WSAAsyncSelectDispatch(SocketNoticePoster post);
