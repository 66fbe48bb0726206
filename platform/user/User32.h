// Everything of the window layer in one include.
#pragma once

#include "platform/user/UserTypes.h"
#include "platform/user/Message.h"
#include "platform/user/MessageLoop.h"
#include "platform/user/Window.h"
#include "platform/user/Timer.h"
#include "platform/user/Hook.h"
#include "platform/user/Input.h"
#include "platform/user/MessageBox.h"
#include "platform/user/Paint.h"
#include "platform/user/Caret.h"
#include "platform/user/Cursor.h"
#include "platform/user/SysColors.h"
#include "platform/user/Presenter.h"
#include "platform/user/WindowCapture.h"
#include "platform/user/Clipboard.h"
#include "platform/user/Menu.h"
