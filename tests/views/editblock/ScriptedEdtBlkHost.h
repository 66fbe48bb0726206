// A whole stand-in for the block dialog's host: the editor's answer is
// scripted, the other calls are recorded; installed for the object's
// lifetime, the previous host restored after.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "views/Editblock/EdtBlkHooks.h"

class ScriptedEdtBlkHost : public EdtBlkHost {
 public:
  ScriptedEdtBlkHost() : previous_(GetEdtBlkHost()) { SetEdtBlkHost(this); }
  ~ScriptedEdtBlkHost() override { SetEdtBlkHost(previous_); }
  ScriptedEdtBlkHost(const ScriptedEdtBlkHost &) = delete;
  ScriptedEdtBlkHost &operator=(const ScriptedEdtBlkHost &) = delete;

  bool EditBlock(TComponent *owner, int32_t n, EditedUserBlock &result) override {
    return editBlock && editBlock(owner, n, result);
  }
  void BuildUserBlockMenu() override { ++menuBuilds; }
  void BlockChanged(int32_t blockId) override { changed.push_back(blockId); }
  HWND MainWindow() override { return mainWindow; }

  // Unscripted: the editor is cancelled.
  std::function<bool(TComponent *, int32_t, EditedUserBlock &)> editBlock;
  int menuBuilds = 0;
  std::vector<int32_t> changed;
  HWND mainWindow = nullptr;

 private:
  EdtBlkHost *previous_;
};
