// OLE start and end. Nothing of OLE is needed to start (drag and drop works
// between the program's own windows without it): both calls only succeed.
#pragma once

#include "platform/user/ComBase.h"
#include "platform/user/DataObject.h"
#include "platform/user/DragDrop.h"

HRESULT OleInitialize(LPVOID pvReserved);
void OleUninitialize();
