// OLE start and end. Nothing of OLE is needed to start (drag and drop works
// between the program's own windows without it): both calls only succeed.
#pragma once

#include "platform/kernel/WinTypes.h"

constexpr HRESULT S_OK = 0;

HRESULT OleInitialize(LPVOID pvReserved);
void OleUninitialize();
