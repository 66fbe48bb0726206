// What the capture program shows that its test checks again.
#pragma once

#include "platform/user/MessageBox.h"

// The message box that ends a login, as the program words it.
inline constexpr char kFarewellText[] =
    "已登录行情服务器，市场 3 个，合约 120 个。\n主窗口尚在开发中，程序现在退出。";
inline constexpr char kFarewellCaption[] = "提示";
inline constexpr UINT kFarewellType = MB_OK | MB_ICONINFORMATION;
