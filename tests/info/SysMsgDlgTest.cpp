// The system message window: its modes and their files, the link line of
// the notices, the system message's address, the update notice giving way
// to the system message, and links clicked in the text.
#include "info/Sysmsgdlg.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "info/RtMsgFile.h"
#include "tests/info/InfoMessagesSupport.h"

namespace sysmsgdlg_test {

using infomsg_test::InfoWindowTest;
using infomsg_test::MessageRecordBytes;
using infomsg_test::Pump;

// Only a first line starting with exactly URL: is split off; upper case and the colon are both
// required, so url:, URL followed by a space, and URL alone stay text. The rest of that line is
// the link, cut to 511 characters, and the text after its CR LF or LF is returned. Empty input
// gives empty text and link.
TEST(SysMsgDlgTest, LinkLine) {
  const std::string long600 = "http://a.example/" + std::string(583, 'x');
  const struct {
    const char *name;
    std::string text;
    std::string link;
    std::string shown;
  } cases[] = {
      {"URL: alone", "URL:\r\nfirst line\r\nsecond", "", "first line\r\nsecond"},
      {"a link", "URL:http://a.example/n.htm\r\nbody", "http://a.example/n.htm", "body"},
      {"LF line ends", "URL:http://a.example\nbody", "http://a.example", "body"},
      {"the link line only", "URL:http://a.example", "http://a.example", ""},
      {"lower case is text", "url:http://a.example\r\nbody", "", "url:http://a.example\r\nbody"},
      {"no colon is text", "URL http://a.example\r\nbody", "", "URL http://a.example\r\nbody"},
      {"three characters are text", "URL\r\nbody", "", "URL\r\nbody"},
      {"600 characters keep 511", "URL:" + long600 + "\r\nbody", long600.substr(0, 511), "body"},
      {"empty", "", "", ""},
  };
  for (const auto &c : cases) {
    // Starts as stale so each case also checks that the link is overwritten, and emptied when
    // there is none.
    std::string link = "stale";
    EXPECT_EQ(SplitLinkLine(c.text, &link), c.shown) << c.name;
    EXPECT_EQ(link, c.link) << c.name;
  }
}

class SysMsgDlgWindowTest : public InfoWindowTest {
 protected:
  // As used here: 'd' reads tradead.txt, 'u' update.txt, 'c' notice.txt and 'a' the system message
  // from SYSMSG.TMP.
  std::unique_ptr<TSysMsgDlg> Make(char mode) {
    auto dialog = std::make_unique<TSysMsgDlg>(nullptr, mode);
    dialog->Show();
    Pump();
    return dialog;
  }
  static std::string TextOf(const TSysMsgDlg &d) { return AnsiString(d.RichEdit1->Text); }
  // The browser view is shown by moving the browser to x 8 and the text box away to x 800.
  static bool ShowsBrowser(const TSysMsgDlg &d) { return d.CppWebBrowser1->Left == 8 && d.RichEdit1->Left == 800; }
  static std::string Address(const TSysMsgDlg &d) { return d.CppWebBrowser1->LocationURL(); }
};

// The disclaimer, mode 'c', shows its first line as text and has no link, while the other notices
// split off a URL: line. XPButton2 is visible only with a link and opens exactly that link.
TEST_F(SysMsgDlgWindowTest, NoticesAndTheirLinks) {
  const struct {
    const char *name;
    char mode;
    const char *file;
    std::string content;
    std::string text;
    std::string link;
  } cases[] = {
      {"advertisement with a link", 'd', "tradead.txt", "URL:http://ad.example/\r\n开户有礼", "开户有礼",
       "http://ad.example/"},
      {"advertisement with URL: alone", 'd', "tradead.txt", "URL:\r\n开户有礼", "开户有礼", ""},
      {"advertisement, lower case", 'd', "tradead.txt", "url:x\r\n开户有礼", "url:x\r\n开户有礼", ""},
      {"update notice", 'u', "update.txt", "URL:http://up.example/\r\n欢迎", "欢迎", "http://up.example/"},
      {"disclaimer keeps its first line", 'c', "notice.txt", "URL:http://n.example/\r\n免责",
       "URL:http://n.example/\r\n免责", ""},
      {"a missing file", 'd', nullptr, "", "", ""},
  };
  for (const auto &c : cases) {
    // All three files are removed each round, so a case reads only the file it writes, or none.
    for (const char *f : {"tradead.txt", "update.txt", "notice.txt"})
      std::filesystem::remove(tree.Path(std::string("Zenk/bin/") + f));
    if (c.file != nullptr) tree.Write(std::string("Zenk/bin/") + c.file, c.content);
    auto d = Make(c.mode);
    EXPECT_EQ(TextOf(*d), c.text) << c.name;
    EXPECT_STREQ(d->LinkAddress(), c.link.c_str()) << c.name;
    EXPECT_EQ(bool(d->XPButton2->Visible), !c.link.empty()) << c.name;
    EXPECT_FALSE(ShowsBrowser(*d)) << c.name;
    opened.clear();
    d->XPButton2Click(nullptr);
    if (c.link.empty()) {
      EXPECT_TRUE(opened.empty()) << c.name;
    } else {
      EXPECT_EQ(opened, std::vector<std::string>{c.link}) << c.name;
    }
  }
  EXPECT_TRUE(boxes.boxes.empty());
}

// The disclaimer's button is not the Cancel button and the window has no border icons, so Escape
// and the title-bar buttons do not close it. In the other modes the button is Cancel.
TEST_F(SysMsgDlgWindowTest, TheDisclaimerClosesWithOkOnly) {
  tree.Write("Zenk/bin/notice.txt", "免责条款正文");
  auto d = Make('c');
  EXPECT_EQ(AnsiString(d->Button1->Caption), "确定");
  EXPECT_FALSE(d->Button1->Cancel);
  EXPECT_TRUE(d->BorderIcons == TBorderIcons{});
  auto other = Make('d');
  EXPECT_EQ(AnsiString(other->Button1->Caption), "关闭");
  EXPECT_TRUE(other->Button1->Cancel);
}

TEST_F(SysMsgDlgWindowTest, TheSystemMessageAddress) {
  const struct {
    const char *name;
    bool file;
    std::string records;
    std::string url;
    char mode;
    const char *prefix;  // of the address shown; null: none
  } cases[] = {
      {"no SYSMSG.TMP", false, "", "127.0.0.1:13794", '0', nullptr},
      {"an empty page path", true, MessageRecordBytes(1, ""), "127.0.0.1:13794", '0', nullptr},
      {"a short file", true, MessageRecordBytes(1, "msg/1.htm").substr(0, 200), "127.0.0.1:13794", '0', nullptr},
      {"no web news address", true, MessageRecordBytes(1, "msg/1.htm"), "", '0', nullptr},
      {"the first record's page", true, MessageRecordBytes(1, "msg/1.htm") + MessageRecordBytes(2, "msg/2.htm"),
       "127.0.0.1:13794", 'a', "http://127.0.0.1:13794/msg/1.htm?temp="},
      {"an http address as it is", true, MessageRecordBytes(1, "m.htm"), "HTTP://w.example", 'a',
       "HTTP://w.example/m.htm?temp="},
      {"a full page field keeps 127 bytes", true, MessageRecordBytes(1, std::string(128, 'p')), "w.example", 'a',
       nullptr},
  };
  for (const auto &c : cases) {
    std::filesystem::remove(tree.Path("Zenk/bin/SYSMSG.TMP"));
    if (c.file) tree.Write("Zenk/bin/SYSMSG.TMP", c.records);
    tree.Write("Zenk/cfg/Setting.ini", infomsg_test::NewsSetting(c.url));
    auto d = Make('a');
    EXPECT_EQ(d->Mode(), c.mode) << c.name;
    if (c.prefix != nullptr) {
      EXPECT_EQ(Address(*d).rfind(c.prefix, 0), 0u) << c.name << ": " << Address(*d);
    }
    // In mode '0' with a file present, the browser is left without an address.
    if (c.mode == '0' && c.file) {
      EXPECT_TRUE(Address(*d).empty()) << c.name;
    }
  }
  // The full field: the page path stops at 127 bytes.
  const std::string address = Address(*Make('a'));
  EXPECT_EQ(address.rfind("http://w.example/" + std::string(127, 'p') + "?temp=", 0), 0u) << address;
  EXPECT_TRUE(opened.empty());  // nothing is fetched or opened by itself
}

// The value after ?temp= differs between two showings, so each showing requests a different
// address.
TEST_F(SysMsgDlgWindowTest, EveryShowingAsksForThePageAnew) {
  tree.Write("Zenk/bin/SYSMSG.TMP", MessageRecordBytes(1, "msg/1.htm"));
  tree.Write("Zenk/cfg/Setting.ini", infomsg_test::NewsSetting("w.example"));
  const std::string first = Address(*Make('a'));
  const std::string second = Address(*Make('a'));
  EXPECT_NE(first, second);
  EXPECT_EQ(first.rfind("http://w.example/msg/1.htm?temp=", 0), 0u);
  EXPECT_EQ(second.rfind("http://w.example/msg/1.htm?temp=", 0), 0u);
}

TEST_F(SysMsgDlgWindowTest, TheUpdateNoticeGivesWayToTheSystemMessage) {
  tree.Write("Zenk/bin/update.txt", "URL:http://up.example/\r\n新版本");
  tree.Write("Zenk/bin/SYSMSG.TMP", MessageRecordBytes(1, "msg/1.htm"));
  tree.Write("Zenk/cfg/Setting.ini", infomsg_test::NewsSetting("w.example"));
  auto d = Make('u');
  // The caption is set by hand so the check below proves Button1Click replaces it.
  d->Caption = "软件更新提示";
  EXPECT_TRUE(d->XPButton2->Visible);
  // In update mode with a system message present, the first close switches the same window to the
  // system message. The link button is hidden, the link cleared and the browser shown; the second
  // close hides the window.
  d->Button1Click(nullptr);
  Pump();
  EXPECT_TRUE(d->Visible);
  EXPECT_EQ(AnsiString(d->Caption), "系统消息");
  EXPECT_FALSE(d->XPButton2->Visible);
  EXPECT_STREQ(d->LinkAddress(), "");
  EXPECT_TRUE(ShowsBrowser(*d));
  EXPECT_EQ(Address(*d).rfind("http://w.example/msg/1.htm?temp=", 0), 0u);
  d->Button1Click(nullptr);
  Pump();
  EXPECT_FALSE(d->Visible);
}

// The notice holds an address without a scheme, a line over 500 characters and a file address.
// Clicks land on the second character of the first two.
TEST_F(SysMsgDlgWindowTest, LinksClickedInTheText) {
  const std::string tooLong = "http://a.example/" + std::string(500, 'x');
  tree.Write("Zenk/bin/notice.txt", "see www.news.example/a.htm now\r\n" + tooLong + "\r\nfile:///etc/passwd");
  auto d = Make('c');
  const HWND edit = d->RichEdit1->Handle;
  auto pressAt = [&](const std::string &needle) {
    const std::string text = TextOf(*d);
    const size_t at = text.find(needle);
    ASSERT_NE(at, std::string::npos);
    // EM_POSFROMCHAR returns the character's client x and y in the low and high words; the +1 and
    // +2 move the click inside the glyph.
    const auto pos = static_cast<DWORD>(SendMessageA(edit, EM_POSFROMCHAR, at + 1, 0));
    SimulateMouseButton(edit, WM_LBUTTONDOWN, LOWORD(pos) + 1, HIWORD(pos) + 2);
    SimulateMouseButton(edit, WM_LBUTTONUP, LOWORD(pos) + 1, HIWORD(pos) + 2);
    Pump();
  };
  pressAt("www.news");
  EXPECT_EQ(opened, std::vector<std::string>{"http://www.news.example/a.htm"});
  EXPECT_TRUE(boxes.boxes.empty());
  opened.clear();
  pressAt("http://a.example");
  EXPECT_TRUE(opened.empty());
  ASSERT_EQ(boxes.boxes.size(), 1u);
  // The 517-character link is not opened; a top-most warning box with only OK reports it.
  EXPECT_EQ(boxes.boxes[0].text, "链接地址太长。  ");
  EXPECT_EQ(boxes.boxes[0].caption, "错误");
  EXPECT_EQ(boxes.boxes[0].type, static_cast<UINT>(MB_OK | MB_ICONWARNING | MB_TOPMOST));
}

}  // namespace sysmsgdlg_test
