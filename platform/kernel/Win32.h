// Everything of the kernel layer in one include.
#pragma once

#include "platform/kernel/WinTypes.h"
#include "platform/kernel/Gbk.h"
#include "platform/kernel/PathMap.h"
#include "platform/kernel/Handles.h"
#include "platform/kernel/FileApi.h"
#include "platform/kernel/Module.h"
#include "platform/kernel/ModuleApi.h"
#include "platform/kernel/TimeApi.h"
#include "platform/kernel/ThreadApi.h"
#include "platform/kernel/SyncApi.h"
#include "platform/kernel/Profile.h"
#include "platform/kernel/VirtualMemory.h"
