// The clipboard: kept by the window layer without a desktop, the desktop's
// (in UTF-8) through a presenter that has one.
#include "platform/user/Clipboard.h"

#include <gtest/gtest.h>

#include "tests/platform/user/PaintTestSupport.h"

namespace {

std::string Utf8(const char8_t *text) { return reinterpret_cast<const char *>(text); }

// A presenter with a desktop clipboard.
class DesktopPresenter : public RecordingPresenter {
 public:
  std::string desktop;
  bool SetClipboardText(const std::string &utf8) override {
    desktop = utf8;
    return true;
  }
  bool GetClipboardText(std::string *utf8) override {
    *utf8 = desktop;
    return true;
  }
};

TEST(ClipboardTest, KeptByTheWindowLayerWithoutADesktop) {
  Presenter *previous = SetPresenter(nullptr);
  EXPECT_TRUE(SetClipboardTextA("", 0));
  EXPECT_FALSE(IsClipboardFormatAvailable(CF_TEXT));
  EXPECT_TRUE(SetClipboardTextA("买入 ab\0cd", 12));  // a NUL ends the text
  EXPECT_EQ(GetClipboardTextA(), "买入 ab");
  EXPECT_TRUE(IsClipboardFormatAvailable(CF_TEXT));
  EXPECT_FALSE(IsClipboardFormatAvailable(2));
  EXPECT_TRUE(SetClipboardTextA(nullptr, 5));
  EXPECT_EQ(GetClipboardTextA(), "");

  // A presenter without a desktop clipboard leaves it to the window layer.
  RecordingPresenter plain;
  SetPresenter(&plain);
  SetClipboardTextA("x", 1);
  EXPECT_EQ(GetClipboardTextA(), "x");
  SetPresenter(previous);
}

TEST(ClipboardTest, TheDesktopsTextIsUtf8) {
  DesktopPresenter desktop;
  Presenter *previous = SetPresenter(&desktop);
  const std::string gbk = "卖出";  // GBK bytes in the program
  SetClipboardTextA(gbk.data(), gbk.size());
  EXPECT_EQ(desktop.desktop, Utf8(u8"卖出"));
  desktop.desktop = Utf8(u8"止损 5");
  EXPECT_EQ(GetClipboardTextA(), std::string("止损 5"));
  desktop.desktop.clear();
  EXPECT_FALSE(IsClipboardFormatAvailable(CF_TEXT));
  SetPresenter(previous);
}

}  // namespace
