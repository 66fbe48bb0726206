// The world the network targets run in (net_world.cpp): a program tree in
// a temporary folder with a few markets of each model and their
// instruments, loaded by the market store's own code, and a main window
// that only counts what it is told.
#pragma once

#include <cstdint>

#include "platform/kernel/WinTypes.h"

namespace netfuzz {

// The main window the clients are given: messages posted or sent to it are
// counted and dropped.
HWND MainWindow();
// Messages the main window was given since the start.
uint64_t MessagesToMain();
// For one input: makes the program tree once and loads the markets, or
// lays the data folders and the markets' names and quotes back to their
// first state; the tree's bin folder is the current folder until the scope
// ends (the fuzzer's own paths may be relative).
class WorldScope {
 public:
  WorldScope();
  ~WorldScope();
  WorldScope(const WorldScope &) = delete;
  WorldScope &operator=(const WorldScope &) = delete;

 private:
  int outside_;
};
// The world's market codes and, per market, its instrument codes (the
// seed writers use the same).
inline constexpr int kWorldMarkets = 3;
inline constexpr int16_t kWorldMarketCodes[kWorldMarkets] = {1000, 2200, 3000};
inline constexpr const char *kWorldCodes[kWorldMarkets][3] = {
    {"000001", "600000", "600519"}, {"cu1509", "AB1509", "cu1509C50000"}, {"HSI1509", "HSI", "HSIU5"}};

}  // namespace netfuzz
