// What the tests of the information views' windows share: a program tree
// as the current folder, every address handed to the desktop recorded
// (the desktop never sees one), every message box recorded, a message
// pump and pixel reads of a window's surface.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "info/RtMsgFile.h"
#include "platform/gdi/Draw.h"
#include "platform/kernel/SafeOpener.h"
#include "platform/user/Input.h"
#include "platform/vcl/Forms.h"
#include "tests/support/DialogTestSupport.h"
#include "tests/support/ProgramTree.h"

namespace infomsg_test {

inline void Pump() { Application->ProcessMessages(); }

inline COLORREF PixelAt(HWND h, int x, int y) {
  HDC dc = GetDC(h);
  const COLORREF c = GetPixel(dc, x, y);
  ReleaseDC(h, dc);
  return c;
}

// A message record's bytes: its id, the carried bytes and the page path
// (cut to the 128-byte field, NUL-terminated only when shorter).
inline std::string MessageRecordBytes(uint32_t id, const std::string &page) {
  RtMsgRecord record{};
  record.id = id;
  std::memset(record.extra, 'e', sizeof record.extra);
  std::memcpy(record.page, page.data(), std::min(page.size(), sizeof record.page));
  return std::string(reinterpret_cast<const char *>(&record), sizeof record);
}

// Setting.ini with the web news address.
inline std::string NewsSetting(const std::string &url) { return "[News]\r\nURL=" + url + "\r\n"; }

class InfoWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetSimulatedInput();
    SetShellOpenSink([this](const std::string &target) {
      opened.push_back(target);
      return opens;
    });
  }
  void TearDown() override {
    SetShellOpenSink(nullptr);
    Pump();
  }

  ProgramTree tree;
  dialogtest::MessageBoxRecorder boxes;
  std::vector<std::string> opened;
  bool opens = true;  // whether the desktop "started"
};

}  // namespace infomsg_test
