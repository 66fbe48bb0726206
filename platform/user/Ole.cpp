/*
 * Both OLE calls do nothing; OleInitialize always succeeds.
 */
#include "platform/user/Ole.h"

HRESULT OleInitialize(LPVOID) { return S_OK; }

void OleUninitialize() {}
