// The user-information dialog: its texts before and after a login, the
// expiry date's format, and the painted band with its line and title.
#include <gtest/gtest.h>

#include <memory>

#include "frame/about/Aboutbox.h"
#include "frame/about/UserInfoTexts.h"
#include "platform/user/WindowCapture.h"
#include "tests/support/ProgramTree.h"

namespace abouttest {
namespace {

// Background colour of the dialog and of the band, as captured pixels.
constexpr COLORREF kWhite = RGB(255, 255, 255);
// Colour of the one-pixel line under the band, checked at row 52.
constexpr COLORREF kLine = RGB(0xAC, 0xA8, 0x99);

class AboutBoxTest : public ::testing::Test {
 protected:
  // Writes the [UserInfo] section with CRLF line ends; it must come before LoadTexts, which reads
  // it.
  void Settings(const std::string &userInfo) { tree.Write("Zenk/cfg/usersetting.ini", "[UserInfo]\r\n" + userInfo); }
  // Replaces any dialog from an earlier case, destroying it first.
  TAboutBox &Open() {
    box_ = std::make_unique<TAboutBox>(nullptr);
    return *box_;
  }
  // The dialog painted, as its window shows it.
  std::shared_ptr<PixelBuffer> Painted() {
    // Show then Update forces the paint before the window is captured.
    box_->Show();
    box_->Update();
    return CaptureWindow(box_->Handle);
  }

  ProgramTree tree;
  std::unique_ptr<TAboutBox> box_;
};

COLORREF At(const PixelBuffer &pixels, int x, int y) { return PixelToColor(ReadPixel(pixels, x, y)); }

// The yyyymmdd integer is split into a four-digit year and two-digit month and day, each
// zero-padded: 991231 gives year 99, padded to 0099, and 0 gives all zeros.
TEST(AboutExpiryTest, DatesAsTheDialogShowsThem) {
  const struct {
    int32_t date;
    const char *text;
  } cases[] = {
      {20281231, "2028年12月31日"}, {20280301, "2028年03月01日"}, {0, "0000年00月00日"}, {991231, "0099年12月31日"},
  };
  for (const auto &c : cases) EXPECT_EQ(std::string(FormatExpiryDate(c.date)), c.text) << c.date;
}

// Without a login, labels 9, 7 and 8 keep their placeholders and are disabled. Label1 holds the
// title but stays hidden; the band test shows the title painted at its place instead.
TEST_F(AboutBoxTest, BeforeLoginThePlaceholdersStayGreyed) {
  Settings("name=测试终端\r\ncompany=测试公司\r\ntelephone=电话: 010-1234\r\n");
  TAboutBox &box = Open();
  EXPECT_EQ(std::string(box.Caption), "用户信息");
  EXPECT_EQ(box.ClientWidth, 325);
  EXPECT_EQ(box.ClientHeight, 184);
  box.LoadTexts();
  EXPECT_EQ(std::string(box.Label1->Caption), "测试终端");
  EXPECT_FALSE(box.Label1->Visible);
  EXPECT_EQ(std::string(box.Label3->Caption), "测试公司");
  EXPECT_EQ(std::string(box.Label5->Caption), "电话: 010-1234");
  const struct {
    TLabel *label;
    const char *text;
  } placeholders[] = {{box.Label9, "未登录"}, {box.Label7, "－"}, {box.Label8, "－"}};
  for (const auto &p : placeholders) {
    EXPECT_EQ(std::string(p.label->Caption), p.text);
    EXPECT_FALSE(p.label->Enabled) << p.text;
  }
}

TEST_F(AboutBoxTest, AfterLoginTheServerTheUserAndTheExpiryDate) {
  Settings("company=测试公司\r\n");
  tree.Write("Zenk/bin/server.ini", "[Server]\r\ndsActual=127.0.0.9\r\n");
  TAboutBox &box = Open();
  box.ClientState = 1;
  // The name fills all 16 bytes with no terminator, so the caption must stop at 16 bytes.
  std::memcpy(box.UserName, "abcdefghijklmnop", 16);  // all 16 bytes, no end mark
  box.ExpiryDate = 20281231;
  box.LoadTexts();
  EXPECT_EQ(std::string(box.Label7->Caption), "abcdefghijklmnop");
  EXPECT_EQ(std::string(box.Label9->Caption), "127.0.0.9");
  EXPECT_EQ(std::string(box.Label8->Caption), "2028年12月31日");
  for (TLabel *label : {box.Label7, box.Label8, box.Label9}) EXPECT_TRUE(label->Enabled);
  // The program's own defaults where the file says nothing.
  EXPECT_EQ(std::string(box.Label1->Caption), userinfo::kDefaultTitle);
  EXPECT_EQ(std::string(box.Label5->Caption), userinfo::kDefaultTelephone);
}

// The line at row 52 runs the full width, with white directly above and below it and a non-white
// row 54 under that. Above the line, any non-white pixel must lie right of and below Label1's
// top-left. Blue title pixels appear only when the name is not empty.
TEST_F(AboutBoxTest, TheBandItsLineAndTheTitle) {
  const struct {
    const char *settings;
    bool title;
  } cases[] = {{"name=测试终端\r\n", true}, {"name=\r\n", false}};
  for (const auto &c : cases) {
    Settings(c.settings);
    TAboutBox &box = Open();
    box.LoadTexts();
    auto pixels = Painted();
    ASSERT_TRUE(pixels);
    const int width = box.ClientWidth;
    for (const int x : {0, width / 2, width - 1}) {
      EXPECT_EQ(At(*pixels, x, 52), kLine) << x;
      EXPECT_EQ(At(*pixels, x, 53), kWhite) << x;
      EXPECT_NE(At(*pixels, x, 54), kWhite) << x;
      EXPECT_EQ(At(*pixels, x, 51), kWhite) << x;
    }
    EXPECT_EQ(At(*pixels, width - 1, 0), kWhite);
    // The title: blue text at Label1's place, only when there is one.
    int blue = 0;
    for (int y = 0; y < 52; ++y)
      for (int x = 0; x < width; ++x) {
        const COLORREF p = At(*pixels, x, y);
        if (GetBValue(p) > 0x80 && GetRValue(p) < 0x40 && GetGValue(p) < 0x40) ++blue;
        if (p != kWhite && (x < box.Label1->Left || y < box.Label1->Top)) ADD_FAILURE() << x << "," << y;
      }
    EXPECT_EQ(blue > 0, c.title) << c.settings;
  }
}

}  // namespace
}  // namespace abouttest
