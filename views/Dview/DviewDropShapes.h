// The drag-and-drop shapes the chart views' drop target is written
// against: the platform's drag and drop with its data objects and global
// memory.
#pragma once

#include "platform/kernel/GlobalMemory.h"
#include "platform/user/DataObject.h"
#include "platform/user/DragDrop.h"
