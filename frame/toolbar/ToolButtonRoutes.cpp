/*
 * Maps each tool bar button's name to what pressing it does, through one fixed table in bar order.
 * A lookup scans the table for an exact name match and hands back a pointer into it, so the entry
 * lives as long as the program.
 */
#include "frame/toolbar/ToolButtonRoutes.h"

#include <cstring>

namespace toolbuttonroutes {

// Command codes the executor receives as the `value` of kCommand entries.
constexpr int kNewsCommand = 44;
constexpr int kF10Command = 46;
constexpr int kPageCycleCommand = 61;

using R = ToolRoute;

// The buttons in bar order.
constexpr ToolButtonRoute kRoutes[] = {
    {"ToolButton1", R::kBack, 0, nullptr},
    {"ToolButton2", R::kTrendChart, 0, nullptr},
    {"ToolButton3", R::kKLineChart, 0, nullptr},
    {"ToolButton4", R::kStartPage, 0, nullptr},
    {"ToolButton5", R::kCommand, kNewsCommand, nullptr},
    {"ToolButton14", R::kCommand, kF10Command, nullptr},
    {"ToolButton9", R::kMenuItem, 0, "N22"},  // 数据刷新
    {"ToolButton6", R::kZoom, 1, nullptr},
    {"ToolButton7", R::kZoom, -1, nullptr},
    {"ToolButton15", R::kNextColorScheme, 0, nullptr},
    {"ToolButton23", R::kCommand, kPageCycleCommand, nullptr},
    {"LineBtn", R::kLineToolBox, 0, nullptr},
    {"ToolButton19", R::kMenuItem, 0, "L1"},     // 预警列表
    {"ToolButton18", R::kMenuItem, 0, "N64"},    // online support
    {"ToolButton17", R::kMenuItem, 0, "N37"},    // trading panel
    {"ToolButton8", R::kMenuItem, 0, "OptionFilt"},
    {"CycleReport", R::kQuoteTable, 0, nullptr},
    {"CycleTrend", R::kTrendChart, 0, nullptr},
    {"CycleTick", R::kPeriod, 0, nullptr},
    {"Cycle1", R::kPeriod, 0, nullptr},
    {"Cycle2", R::kPeriod, 0, nullptr},
    {"Cycle3", R::kPeriod, 0, nullptr},
    {"Cycle4", R::kPeriod, 0, nullptr},
    {"Cycle5", R::kPeriod, 0, nullptr},
    {"Cycle6", R::kPeriod, 0, nullptr},
    {"Cycle7", R::kPeriod, 0, nullptr},
    {"Cycle8", R::kPeriod, 0, nullptr},
    {"Cycle9", R::kPeriod, 0, nullptr},
    {"Cycle10", R::kPeriod, 0, nullptr},
    {"Cycle11", R::kPeriod, 0, nullptr},
    {"Cycle13", R::kPeriod, 0, nullptr},
    {"Cycle14", R::kPeriod, 0, nullptr},
    {"Cycle12", R::kPeriod, 0, nullptr},
};

}  // namespace toolbuttonroutes

// Compares case-sensitively and in full, so "ToolButton1" does not match "ToolButton14". The first
// entry in table order wins.
const ToolButtonRoute *FindToolButtonRoute(const char *buttonName) {
  // Guards strcmp, which needs a non-null text.
  if (buttonName == nullptr) return nullptr;
  for (const ToolButtonRoute &route : toolbuttonroutes::kRoutes)
    if (std::strcmp(route.button, buttonName) == 0) return &route;
  // Any name not in the table, such as the separator's, gets null.
  return nullptr;
}
