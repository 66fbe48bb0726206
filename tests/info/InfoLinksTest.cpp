// The addresses of the information views: the scheme put in front of the
// web news address, the composed message address and its cut, and links
// going to the desktop only as http or https addresses, once.
#include "info/InfoLinks.h"

#include <gtest/gtest.h>

#include "tests/info/InfoMessagesSupport.h"

namespace infolinks_test {

using infomsg_test::InfoWindowTest;

TEST(InfoLinksTest, SchemeInFront) {
  const struct {
    const char *address;
    const char *expected;
  } cases[] = {
      {"", ""},
      {"127.0.0.1:13794", "http://127.0.0.1:13794"},
      {"news.example/x", "http://news.example/x"},
      {"HTTP://news.example", "HTTP://news.example"},
      {"https://news.example", "https://news.example"},
      {"httpnews.example", "http://httpnews.example"},
  };
  // Streaming the input after the check names the failing row, since every case shares this one
  // assertion.
  for (const auto &c : cases) EXPECT_EQ(WithWebScheme(c.address), c.expected) << c.address;
}

// ComposeMessageAddress puts the scheme on the base, joins base and page with a single "/" (a
// leading slash on the page is not doubled) and appends the optional query; an empty base or an
// empty page yields an empty address.
TEST(InfoLinksTest, ComposedAddressesAreCutAt255Bytes) {
  EXPECT_EQ(ComposeMessageAddress("127.0.0.1:13794", "msg/1.htm"), "http://127.0.0.1:13794/msg/1.htm");
  EXPECT_EQ(ComposeMessageAddress("http://a.example", "p.htm", "?temp=7"), "http://a.example/p.htm?temp=7");
  EXPECT_EQ(ComposeMessageAddress("127.0.0.1:13794", "/msg/rt101.html"), "http://127.0.0.1:13794/msg/rt101.html");
  EXPECT_EQ(ComposeMessageAddress("", "p.htm"), "");
  EXPECT_EQ(ComposeMessageAddress("a.example", ""), "");
  // Worked length: base is 7 + 200 = 207 bytes, the slash 1 and the page 127, so 335 bytes come
  // before the query; the cut to kComposedAddressMax drops the whole query and the tail of the
  // page.
  const std::string page(127, 'p');
  const std::string base = "http://" + std::string(200, 'h');
  const std::string address = ComposeMessageAddress(base, page, "?temp=12345");
  ASSERT_EQ(address.size(), kComposedAddressMax);
  EXPECT_EQ(address, (base + "/" + page).substr(0, kComposedAddressMax));
}

TEST(InfoLinksTest, WwwGetsTheHttpScheme) {
  EXPECT_EQ(LinkTarget("www.example.com/a"), "http://www.example.com/a");
  EXPECT_EQ(LinkTarget("WWW.example.com"), "http://WWW.example.com");
  EXPECT_EQ(LinkTarget("https://example.com"), "https://example.com");
  EXPECT_EQ(LinkTarget("ftp://example.com"), "ftp://example.com");
}

class OpenInfoLinkTest : public InfoWindowTest {};

// OpenInfoLink returns true only when the rewritten link is an http or https address without a
// space and the recording sink reports a start; every other link, including ftp, a backslash share
// path or an empty string, never reaches the sink.
TEST_F(OpenInfoLinkTest, OnlyWebAddressesReachTheDesktopOnce) {
  const struct {
    const char *link;
    const char *opened;  // null: refused
  } cases[] = {
      {"http://news.example/a.htm", "http://news.example/a.htm"},
      {"https://news.example/a.htm?x=1", "https://news.example/a.htm?x=1"},
      {"www.news.example", "http://www.news.example"},
      {"file:///etc/passwd", nullptr},
      {"javascript:alert(1)", nullptr},
      {"mailto:a@news.example", nullptr},
      {"ftp://news.example/x", nullptr},
      {"\\\\server\\share\\x.exe", nullptr},
      {"http://news.example/a b", nullptr},
      {"", nullptr},
  };
  for (const auto &c : cases) {
    // The fixture's records live for the whole test, so each loop pass clears them to judge its
    // case alone.
    opened.clear();
    boxes.boxes.clear();
    // A null window is passed as the owner; the result must match whether the row expects an
    // opened address.
    EXPECT_EQ(OpenInfoLink(nullptr, c.link), c.opened != nullptr) << c.link;
    if (c.opened != nullptr) {
      EXPECT_EQ(opened, std::vector<std::string>{c.opened}) << c.link;
      EXPECT_TRUE(boxes.boxes.empty()) << c.link;
    } else {
      EXPECT_TRUE(opened.empty()) << c.link;
      // A refused link shows exactly one error box with the fixed text and caption below.
      ASSERT_EQ(boxes.boxes.size(), 1u) << c.link;
      EXPECT_EQ(boxes.boxes[0].text, "无法启动浏览器。  ");
      EXPECT_EQ(boxes.boxes[0].caption, "错误");
      EXPECT_EQ(boxes.boxes[0].type, static_cast<UINT>(MB_OK | MB_ICONERROR | MB_TOPMOST));
    }
  }
}

// With opens false the sink records the address but reports failure, so the address reaches the
// desktop once and the same error box follows.
TEST_F(OpenInfoLinkTest, ADesktopThatDoesNotStartIsReported) {
  opens = false;
  EXPECT_FALSE(OpenInfoLink(nullptr, "http://news.example/"));
  EXPECT_EQ(opened.size(), 1u);
  ASSERT_EQ(boxes.boxes.size(), 1u);
  EXPECT_EQ(boxes.boxes[0].text, "无法启动浏览器。  ");
}

// The URL value of [News] is 10 + 300 = 310 bytes; ReadWebNewsAddress returns it without adding a
// scheme, cut to its first 255 bytes.
TEST_F(OpenInfoLinkTest, TheWebNewsAddressIsCutAt255Bytes) {
  tree.Write("Zenk/cfg/Setting.ini", infomsg_test::NewsSetting("a.example/" + std::string(300, 'x')));
  EXPECT_EQ(ReadWebNewsAddress(), ("a.example/" + std::string(300, 'x')).substr(0, 255));
}

}  // namespace infolinks_test
