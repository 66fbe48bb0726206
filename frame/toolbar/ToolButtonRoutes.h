// What each button of the main window's tool bar does, by the button's
// name: its own handler, a command code of the executor, or the handler of
// the menu item that does the same.
#pragma once

#include <cstdint>

enum class ToolRoute : uint8_t {
  kBack,             // Escape to the active pane (后退)
  kTrendChart,       // 走势图
  kKLineChart,       // K线图
  kQuoteTable,       // 报价
  kZoom,             // value: +1 放大, -1 缩小
  kPeriod,           // the period chart of the button's tag
  kCommand,          // value: the command code
  kMenuItem,         // menuItem: the item whose handler runs
  kStartPage,        // 起始页
  kNextColorScheme,  // 显示风格
  kLineToolBox,      // 画线工具
};

struct ToolButtonRoute {
  const char *button;
  ToolRoute route;
  int value;
  const char *menuItem;
};

// The route of a button; null for a name of no button (the separator).
const ToolButtonRoute *FindToolButtonRoute(const char *buttonName);
