// The pop-up of the real-time messages: the record reader, paging, the
// page addresses, the strip fills, the check mark and its white refill,
// the silence of the slow-network notice, the hit test and the placement.
#include "info/QQMsgDlg.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "core/config/Configure.h"
#include "platform/kernel/TimeApi.h"
#include "platform/user/Window.h"
#include "tests/info/InfoMessagesSupport.h"

namespace qqmsgdlg_test {

using infomsg_test::InfoWindowTest;
using infomsg_test::MessageRecordBytes;
using infomsg_test::PixelAt;
using infomsg_test::Pump;

constexpr COLORREF kWhite = RGB(255, 255, 255);

// Records are 234 bytes each. One record plus a byte (235) and one record less a byte (233) both
// read as zero records. So do 351 bytes, a record and a half, rather than giving one. Only a
// length that is a whole multiple of the record size yields records.
TEST(RtMsgFileTest, WholeRecordsOnly) {
  const std::string two = MessageRecordBytes(5, "msg/5.htm") + MessageRecordBytes(9, "msg/9.htm");
  const struct {
    const char *name;
    std::string bytes;
    size_t count;
  } cases[] = {
      {"empty", "", 0},
      {"one record", MessageRecordBytes(1, "a"), 1},
      {"two records", two, 2},
      {"235 bytes", MessageRecordBytes(1, "a") + "x", 0},
      {"233 bytes", MessageRecordBytes(1, "a").substr(1), 0},
      {"a record and a half", two.substr(0, 351), 0},
  };
  for (const auto &c : cases) {
    const auto records = ReadRtMsgRecords(reinterpret_cast<const uint8_t *>(c.bytes.data()), c.bytes.size());
    EXPECT_EQ(records.size(), c.count) << c.name;
  }
  const auto records = ReadRtMsgRecords(reinterpret_cast<const uint8_t *>(two.data()), two.size());
  ASSERT_EQ(records.size(), 2u);
  // EXPECT_EQ takes its arguments by const reference, which a member of a packed struct cannot
  // bind to reliably, so the field is copied to a local first.
  const uint32_t id = records[1].id;  // packed: read by value
  EXPECT_EQ(id, 9u);
  EXPECT_EQ(RtMsgPagePath(records[1]), "msg/9.htm");
}

// The page field here holds 200 bytes with no terminating NUL, and the path read back is cut to
// 127 bytes.
TEST(RtMsgFileTest, APagePathWithoutItsNulKeeps127Bytes) {
  const std::string full(200, 'p');  // more than the field holds: no NUL in it
  const std::string bytes = MessageRecordBytes(1, full);
  const auto records = ReadRtMsgRecords(reinterpret_cast<const uint8_t *>(bytes.data()), bytes.size());
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(RtMsgPagePath(records[0]), std::string(127, 'p'));
}

class QQMsgDlgTest : public InfoWindowTest {
 protected:
  // Pins the local clock to one fixed morning, because the silence setting is kept as a day in
  // yyyymmdd form and compared with it. Also writes a news setting so page addresses have a host.
  void SetUp() override {
    InfoWindowTest::SetUp();
    SYSTEMTIME day{};
    day.wYear = 2026;
    day.wMonth = 3;
    day.wDay = 18;
    day.wHour = 10;
    SetLocalTimeTestClock(&day);
    tree.Write("Zenk/cfg/Setting.ini", infomsg_test::NewsSetting("w.example"));
  }
  void TearDown() override {
    // Clears the pinned clock so later tests see real time again.
    SetLocalTimeTestClock(nullptr);
    InfoWindowTest::TearDown();
  }

  // The Networkblocked key is written only when the value is nonzero, so zero means the key is
  // absent and the read default of 0 applies. The pop-up is then shown and messages pumped, so
  // painting and page loading finish before the test looks.
  std::unique_ptr<TQQMsgDlg> Make(int kind, int32_t blocked = 0) {
    if (blocked != 0) {
      tree.Write("Zenk/cfg/Setting.ini", infomsg_test::NewsSetting("w.example") + "[Parameter]\r\nNetworkblocked=" +
                                             std::to_string(blocked) + "\r\n");
    }
    auto popup = std::make_unique<TQQMsgDlg>(nullptr);
    popup->SetMsgKind(kind);
    popup->Show();
    Pump();
    return popup;
  }
  static std::string Paging(const TQQMsgDlg &p) { return AnsiString(p.Label1->Caption); }
  static std::string Address(const TQQMsgDlg &p) { return p.CppWebBrowser1->LocationURL(); }
  static int32_t Blocked() {
    // Reads through the configuration manager, 0 when the key is missing, so the tests see what
    // closing the pop-up wrote.
    return ConfigureMgr::Instance()->GetInt(4, "Parameter", "Networkblocked", 0);
  }
  // True only when every pixel in kNoticeTickPixels has the tick colour; one differing pixel
  // counts as not ticked.
  static bool Ticked(const TQQMsgDlg &p) {
    for (const POINT &t : kNoticeTickPixels)
      if (PixelAt(p.Handle, t.x, t.y) != kNoticeTickColour) return false;
    return true;
  }
  // The rectangle is half-open: right and bottom are excluded, as with RECT elsewhere in Win32.
  static bool AllPixels(HWND h, const RECT &r, COLORREF c) {
    for (int y = r.top; y < r.bottom; ++y)
      for (int x = r.left; x < r.right; ++x)
        if (PixelAt(h, x, y) != c) return false;
    return true;
  }
};

TEST_F(QQMsgDlgTest, PagingThroughThreeMessages) {
  tree.Write("Zenk/bin/RTMSG.TMP", MessageRecordBytes(7, "msg/7.htm") + MessageRecordBytes(8, "msg/8.htm") +
                                       MessageRecordBytes(9, "msg/9.htm"));
  auto p = Make(2);
  EXPECT_EQ(Paging(*p), "1/3");
  EXPECT_FALSE(p->XPButton2->Enabled);
  EXPECT_TRUE(p->XPButton1->Enabled);
  EXPECT_EQ(Address(*p), "http://w.example/msg/7.htm");
  p->XPButton1Click(nullptr);
  EXPECT_EQ(Paging(*p), "2/3");
  EXPECT_TRUE(p->XPButton2->Enabled);
  EXPECT_EQ(Address(*p), "http://w.example/msg/8.htm");
  p->XPButton1Click(nullptr);
  EXPECT_EQ(Paging(*p), "3/3");
  EXPECT_FALSE(p->XPButton1->Enabled);
  EXPECT_TRUE(p->XPButton2->Enabled);
  EXPECT_EQ(Address(*p), "http://w.example/msg/9.htm");
  p->XPButton2Click(nullptr);
  EXPECT_EQ(Paging(*p), "2/3");
  EXPECT_TRUE(opened.empty());  // shown, never opened by itself
}

TEST_F(QQMsgDlgTest, NoMessages) {
  const struct {
    const char *name;
    bool file;
    std::string bytes;
  } cases[] = {
      {"no file", false, ""},
      {"an empty file", true, ""},
      {"235 bytes", true, MessageRecordBytes(1, "a") + "x"},
  };
  for (const auto &c : cases) {
    // The file is removed each round so a case without a file does not see the bytes the previous
    // case wrote.
    std::filesystem::remove(tree.Path("Zenk/bin/RTMSG.TMP"));
    if (c.file) tree.Write("Zenk/bin/RTMSG.TMP", c.bytes);
    auto p = Make(2);
    EXPECT_EQ(Paging(*p), "0/0") << c.name;
    // With no records the index is -1, not 0, and the label reads 0/0.
    EXPECT_EQ(p->CurrentIndex(), -1) << c.name;
    EXPECT_FALSE(p->XPButton1->Enabled) << c.name;
    EXPECT_FALSE(p->XPButton2->Enabled) << c.name;
    EXPECT_EQ(Address(*p), "") << c.name;
  }
}

TEST_F(QQMsgDlgTest, WithoutAWebNewsAddressPagingStillWorks) {
  // An empty URL in the News section leaves every address empty, while the count and the buttons
  // still follow the records.
  tree.Write("Zenk/cfg/Setting.ini", "[News]\r\nURL=\r\n");
  tree.Write("Zenk/bin/RTMSG.TMP", MessageRecordBytes(1, "a.htm") + MessageRecordBytes(2, "b.htm"));
  auto p = Make(2);
  EXPECT_EQ(Address(*p), "");
  p->XPButton1Click(nullptr);
  EXPECT_EQ(Paging(*p), "2/2");
  EXPECT_EQ(Address(*p), "");
}

TEST_F(QQMsgDlgTest, AFullPageFieldGives127Bytes) {
  tree.Write("Zenk/bin/RTMSG.TMP", MessageRecordBytes(1, std::string(200, 'q')));
  auto p = Make(2);
  EXPECT_EQ(Address(*p), "http://w.example/" + std::string(127, 'q'));
}

// Kind 3 paints over the strip areas it does not use, partly on the window and partly on the
// picture behind it.
TEST_F(QQMsgDlgTest, TheUnusedRegionsAreFilledWithTheStripColour) {
  tree.Write("Zenk/bin/RTMSG.TMP", MessageRecordBytes(1, "a.htm"));
  auto p = Make(3);
  p->Repaint();
  Pump();
  // The check box and its label, on the window.
  EXPECT_TRUE(AllPixels(p->Handle, RECT{7, 261, 95, 274}, kNoticeStripColour));
  // The link text lies partly under "下一条": on the picture.
  TCanvas *picture = p->Image1->Picture->Bitmap->Canvas;
  // ASSERT stops at the first wrong pixel, so a failure prints one coordinate instead of
  // thousands.
  for (int y = 262; y < 274; ++y)
    for (int x = 312; x < 383; ++x)
      ASSERT_EQ(static_cast<COLORREF>(picture->Pixels[x][y]), kNoticeStripColour) << x << "," << y;
  // The picture outside them is left as it was.
  EXPECT_NE(static_cast<COLORREF>(picture->Pixels[100][100]), kNoticeStripColour);
}

TEST_F(QQMsgDlgTest, TheCheckMarkAndItsWhiteRefill) {
  auto p = Make(3);
  EXPECT_FALSE(p->Silenced());
  p->ClickAt(POINT{10, 265});
  EXPECT_TRUE(p->Silenced());
  Pump();
  EXPECT_TRUE(Ticked(*p));
  // Only the 21 pixels are drawn: their neighbours keep the strip colour.
  EXPECT_EQ(PixelAt(p->Handle, 17, 264), kNoticeStripColour);
  EXPECT_EQ(PixelAt(p->Handle, 9, 266), kNoticeStripColour);
  p->ClickAt(POINT{94, 273});  // the region's last pixel
  EXPECT_FALSE(p->Silenced());
  Pump();
  EXPECT_TRUE(AllPixels(p->Handle, RECT{8, 262, 19, 273}, kWhite));
  EXPECT_EQ(PixelAt(p->Handle, 7, 261), kNoticeStripColour);
  EXPECT_EQ(PixelAt(p->Handle, 19, 273), kNoticeStripColour);
  // One pixel right of the region and one below it; neither toggles, so the state stays unticked.
  p->ClickAt(POINT{95, 265});  // outside
  p->ClickAt(POINT{50, 274});
  EXPECT_FALSE(p->Silenced());
}

// An after of zero means the stored value must stay unchanged. Ticking once on kind 3 stores the
// clock's day as yyyymmdd, while ticking twice leaves it unticked and writes nothing. A stored day
// equal to or later than the clock's day opens already ticked, and a later day is kept as it is.
TEST_F(QQMsgDlgTest, SilencingTheSlowNetworkNotice) {
  const struct {
    const char *name;
    int kind;
    int32_t blocked;   // stored before
    int clicks;        // on the check box
    bool silenced;     // after the clicks
    int32_t after;     // stored after closing
  } cases[] = {
      {"kind 2 ignores the check box", 2, 0, 1, false, 0},
      {"kind 3, ticked", 3, 0, 1, true, 20260318},
      {"kind 3, ticked twice", 3, 0, 2, false, 0},
      {"kind 3, not ticked", 3, 0, 0, false, 0},
      {"kind 3, silenced yesterday, ticked", 3, 20260317, 1, true, 20260318},
      {"kind 3, silenced today starts ticked", 3, 20260318, 0, true, 20260318},
      {"kind 3, silenced until tomorrow", 3, 20260319, 0, true, 20260319},
  };
  for (const auto &c : cases) {
    // Both setting files are reset each round so a day stored by the previous case cannot carry
    // into this one.
    tree.Write("Zenk/cfg/Setting.ini", infomsg_test::NewsSetting("w.example"));
    std::filesystem::remove(tree.Path("ZenkUser/Setting.ini"));
    auto p = Make(c.kind, c.blocked);
    for (int i = 0; i < c.clicks; ++i) p->ClickAt(POINT{12, 266});
    EXPECT_EQ(p->Silenced(), c.silenced) << c.name;
    p->Close();
    Pump();
    EXPECT_EQ(Blocked(), c.after == 0 ? c.blocked : c.after) << c.name;
  }
}

// Already silenced for today: closing leaves the main settings byte for byte as they were and does
// not create or delete the user file.
TEST_F(QQMsgDlgTest, SilencedTodayWritesNothingOnClosing) {
  auto p = Make(3, 20260318);
  const std::string before = tree.Read("Zenk/cfg/Setting.ini");
  const bool userFile = tree.Exists("ZenkUser/Setting.ini");
  p->Close();
  Pump();
  EXPECT_EQ(tree.Read("Zenk/cfg/Setting.ini"), before);
  EXPECT_EQ(tree.Exists("ZenkUser/Setting.ini"), userFile);
}

TEST_F(QQMsgDlgTest, TheCloseMarkClosesAndTheTitleStripDrags) {
  auto p = Make(2);
  // WM_NCHITTEST takes screen coordinates, hence the conversion from client points.
  auto hit = [&](int x, int y) {
    POINT s{x, y};
    ClientToScreen(p->Handle, &s);
    return SendMessageA(p->Handle, WM_NCHITTEST, 0, MAKELPARAM(s.x, s.y));
  };
  // The title strip answers HTCAPTION, so Windows drags the window, up to x 366 and y 21
  // inclusive. One pixel past either edge, and the area near the right end, is client area so
  // clicks reach the pop-up.
  EXPECT_EQ(hit(0, 0), HTCAPTION);
  EXPECT_EQ(hit(366, 21), HTCAPTION);
  EXPECT_EQ(hit(367, 21), HTCLIENT);
  EXPECT_EQ(hit(366, 22), HTCLIENT);
  EXPECT_EQ(hit(380, 5), HTCLIENT);
  // This point leaves the pop-up open; the next one hides it once messages are pumped.
  p->ClickAt(POINT{368, 10});
  EXPECT_TRUE(p->Visible);
  p->ClickAt(POINT{369, 19});
  Pump();
  EXPECT_FALSE(p->Visible);
}

// The pop-up is 393 by 283 and becomes visible on construction without Show. Its left edge is the
// owner's right less the width and 1: 100+800-393-1 = 506. Its top is the owner's bottom less the
// height and 16: 50+600-283-16 = 351.
TEST_F(QQMsgDlgTest, ItSitsAtTheMainWindowsBottomRight) {
  TForm owner(nullptr);
  owner.SetBounds(100, 50, 800, 600);
  owner.Show();
  Pump();
  auto *p = new TQQMsgDlg(&owner);
  Pump();
  RECT r{};
  GetWindowRect(p->Handle, &r);
  EXPECT_EQ(r.right - r.left, 393);
  EXPECT_EQ(r.bottom - r.top, 283);
  EXPECT_EQ(r.left, 100 + 800 - 393 - 1);
  EXPECT_EQ(r.top, 50 + 600 - 283 - 16);
  EXPECT_TRUE(IsWindowVisible(p->Handle));
}

TEST_F(QQMsgDlgTest, AClickOnTheAddressLineOpensItOnce) {
  tree.Write("Zenk/bin/RTMSG.TMP", MessageRecordBytes(1, "msg/1.htm"));
  auto p = Make(2);
  const RECT line = p->CppWebBrowser1->OpenLineRect();
  const HWND browser = p->CppWebBrowser1->Handle;
  // Press and release both land 4 pixels inside the address line's rectangle; exactly one open
  // follows and no message box.
  SimulateMouseButton(browser, WM_LBUTTONDOWN, line.left + 4, line.top + 4);
  SimulateMouseButton(browser, WM_LBUTTONUP, line.left + 4, line.top + 4);
  Pump();
  EXPECT_EQ(opened, std::vector<std::string>{"http://w.example/msg/1.htm"});
  EXPECT_TRUE(boxes.boxes.empty());
}

TEST_F(QQMsgDlgTest, AnAddressTheOpenerRefusesIsTold) {
  // The space in this page path makes the opener refuse the address; the pop-up then shows one
  // message box and opens nothing.
  tree.Write("Zenk/bin/RTMSG.TMP", MessageRecordBytes(1, "msg/a b.htm"));
  auto p = Make(2);
  const RECT line = p->CppWebBrowser1->OpenLineRect();
  SimulateMouseButton(p->CppWebBrowser1->Handle, WM_LBUTTONDOWN, line.left + 4, line.top + 4);
  SimulateMouseButton(p->CppWebBrowser1->Handle, WM_LBUTTONUP, line.left + 4, line.top + 4);
  Pump();
  EXPECT_TRUE(opened.empty());
  ASSERT_EQ(boxes.boxes.size(), 1u);
  EXPECT_EQ(boxes.boxes[0].text, "无法启动浏览器。  ");
}

}  // namespace qqmsgdlg_test
