// The F10 view for real, through the harness: the terminal against the
// quote-server simulator with the run tree's web peer (nginx serving the
// web tree zk_webcontent writes), on the virtual screen, logged in through
// its login panel.
//
// One run opens F10 on a copper contract of the start page's quote table:
// the header's frames, the line under them and the selected title, the page
// text on the text pane's colours, and the title index and first page
// requested from nginx; a click on the third title shows its page, and the
// first and the third again come from the files of the day without a new
// request; PageDown steps to the next instrument of the table; 另存为 with a
// typed name writes its page in code page 936 to a ".txt" file.
//
// Each step waits on the state dump or the screen; the pictures are kept as
// artifacts (f10-*.png).
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "info/F10Layout.h"
#include "tests/integration/harness/DumpText.h"
#include "tests/integration/harness/HarnessPaths.h"
#include "tests/integration/harness/Login.h"
#include "tests/integration/harness/Poll.h"
#include "tests/integration/harness/ScreenColours.h"
#include "tests/integration/harness/Session.h"
#include "tests/support/MissingPeer.h"
#include "tests/support/TempFolder.h"
#include "views/records/ViewKinds.h"

namespace info_f10_scenario {

using harness::ColourAt;
using harness::Hex;
using harness::StateDump;

// Scheme colours of the view.
constexpr int kTextBackground = 27;
constexpr int kTextColour = 46;
constexpr int kFrameColour = 59;
constexpr int kSelectedColour = 60;

constexpr char kMenuClass[] = "#32768";
constexpr char kSaveCaption[] = "另存为";
constexpr char kCopper[] = "cu";
// Lines of the copper contracts' first page (tools/webcontent/content.txt),
// in code page 936 as the sources are compiled, and the first in UTF-8.
constexpr char kFirstPageLine[] = "沪铜期货合约最新提示";
constexpr char kFirstPageRule[] = "交易单位：5吨/手";
const std::string kFirstPageLineUtf8 = reinterpret_cast<const char *>(u8"沪铜期货合约最新提示");
constexpr char kSavedName[] = "f10page";

// ------------------------------------------------------------ the dump

struct Rect {
  long left = 0, top = 0, right = 0, bottom = 0;
  long Width() const { return right - left; }
};

// The f10 record of a snapshot (frame/main/MainformF10.h).
struct F10State {
  std::string code;
  int selected = 0;
  std::vector<std::string> titles;
  unsigned long textBytes = 0;
  std::string textHash;
  long textTop = 0;
  int indent = 0;
  Rect screen;
};

using harness::Split;

std::optional<F10State> F10Of(const StateDump &dump) {
  const std::vector<std::vector<std::string>> records = dump.Records("f10");
  if (records.size() != 1 || records[0].size() != 9) return std::nullopt;
  const std::vector<std::string> &f = records[0];
  F10State s;
  s.code = f[1];
  s.selected = std::atoi(f[2].c_str());
  s.titles = Split(f[3], ',');
  s.textBytes = std::strtoul(f[4].c_str(), nullptr, 10);
  s.textHash = f[5];
  s.textTop = std::atol(f[6].c_str());
  s.indent = std::atoi(f[7].c_str());
  const std::vector<std::string> n = Split(f[8], ',');
  if (n.size() != 4) return std::nullopt;
  s.screen = Rect{std::atol(n[0].c_str()), std::atol(n[1].c_str()), std::atol(n[2].c_str()), std::atol(n[3].c_str())};
  return s;
}

bool StartsWithNoCase(const std::string &text, const std::string &head) {
  if (text.size() < head.size()) return false;
  for (size_t i = 0; i < head.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(text[i])) != std::tolower(static_cast<unsigned char>(head[i])))
      return false;
  return true;
}

std::string CodeOf(const std::string &instrument) {
  const size_t space = instrument.find(' ');
  return space == std::string::npos ? std::string() : instrument.substr(space + 1);
}

std::string TableInstrument(const StateDump &dump) {
  for (const harness::DumpPane &p : dump.panes)
    if (p.kind == kViewQuoteTable) return p.instrument;
  return {};
}

bool MenuShown(const StateDump &dump) {
  const harness::DumpWindow *menu = dump.FindWindow(kMenuClass);
  return menu != nullptr && menu->visible;
}

// The F10 requests nginx logged.
std::vector<std::string> F10Requests(const harness::WebServer &web) {
  std::vector<std::string> out;
  for (const std::string &line : web.Requests())
    if (line.find("MsgWebClient.aspx") != std::string::npos) out.push_back(line);
  return out;
}

bool Holds(const std::vector<std::string> &lines, const std::vector<std::string> &parts) {
  return std::any_of(lines.begin(), lines.end(), [&](const std::string &line) {
    return std::all_of(parts.begin(), parts.end(),
                       [&](const std::string &part) { return line.find(part) != std::string::npos; });
  });
}

// ------------------------------------------------------------ the screen

long CountColour(const PixelBuffer &shot, long left, long top, long right, long bottom, COLORREF colour) {
  long n = 0;
  for (long y = top; y < bottom; ++y)
    for (long x = left; x < right; ++x) n += ColourAt(shot, x, y) == colour;
  return n;
}

// The header of the view at s: the frames of the name, title and stepping
// cells in the frame colour, the line at 56 (80 on a narrow form) in the
// text colour, the selected title's text in COLOR60 and no other title's.
std::string CheckHeader(const PixelBuffer &shot, const harness::SchemeColours &scheme, const F10State &s) {
  const long x0 = s.screen.left;
  const long y0 = s.screen.top;
  const int width = static_cast<int>(s.screen.Width());
  const int columns = f10layout::TitleColumns(width);
  std::vector<RECT> frames = {f10layout::NameFrame(0), f10layout::NameFrame(1), f10layout::StepFrame(0, columns),
                              f10layout::StepFrame(1, columns)};
  for (int k = 0; k < columns; ++k) frames.push_back(f10layout::TitleFrame(0, k));
  for (const RECT &r : frames) {
    for (const POINT p : {POINT{r.left, r.top}, POINT{r.right - 1, r.bottom - 1}})
      if (ColourAt(shot, x0 + p.x, y0 + p.y) != scheme[kFrameColour])
        return "no frame at (" + std::to_string(p.x) + ", " + std::to_string(p.y) + "): " +
               Hex(ColourAt(shot, x0 + p.x, y0 + p.y));
  }
  const long line = y0 + f10layout::HeaderLineY(width);
  const long onLine = CountColour(shot, x0, line, x0 + width, line + 1, scheme[kTextColour]);
  if (onLine != width) return "the header line holds " + std::to_string(onLine) + " of " + std::to_string(width);
  for (int i = 0; i < static_cast<int>(s.titles.size()) && i < 2 * columns; ++i) {
    const RECT t = f10layout::TitleTextRect(i / columns, i % columns);
    const long ink = CountColour(shot, x0 + t.left + 1, y0 + t.top + 1, x0 + t.right - 1, y0 + t.bottom - 1,
                                 scheme[kSelectedColour]);
    if ((i == s.selected) != (ink > 0))
      return "title " + std::to_string(i) + " holds " + std::to_string(ink) + " pixels of COLOR60";
  }
  return {};
}

// The text pane: its background COLOR27 with text in COLOR46.
std::string CheckText(const PixelBuffer &shot, const harness::SchemeColours &scheme, const F10State &s) {
  const long left = s.screen.left + 12;
  const long top = s.screen.top + s.textTop;
  const long right = s.screen.right - 20;  // off the scroll bar
  const long bottom = std::min(s.screen.bottom, top + 200);
  const long area = (right - left) * (bottom - top);
  const long back = CountColour(shot, left, top, right, bottom, scheme[kTextBackground]);
  const long text = CountColour(shot, left, top, right, bottom, scheme[kTextColour]);
  if (back * 2 < area) return "the text pane's background holds " + std::to_string(back) + " of " + std::to_string(area);
  if (text < 50) return "the text pane holds " + std::to_string(text) + " pixels of COLOR46";
  return {};
}

// ------------------------------------------------------------ the scenario

class InfoF10ScenarioTest : public ::testing::Test {
 protected:
  bool Open() {
    harness::SessionOptions options;
    options.webServer = true;
    session_ = harness::Session::ForScenario(&skipWhy_, options);
    return session_ != nullptr;
  }

  // Waits until the view shows a title index of `code...` that passes
  // `check`; its record in *out.
  std::string AwaitF10(const std::function<std::string(const F10State &)> &check, F10State *out = nullptr) {
    return terminal_->AwaitDump(20000, [&](const StateDump &d) -> std::string {
      const std::optional<F10State> s = F10Of(d);
      if (!s) return "no F10 view";
      if (!d.active || d.active->kind != kViewF10) return "the F10 view is not the active pane";
      if (std::string failed = check(*s); !failed.empty()) return failed;
      if (out != nullptr) *out = *s;
      return {};
    });
  }

  // A click on title i of the view.
  std::string ClickTitle(const F10State &s, int i) {
    const int columns = f10layout::TitleColumns(static_cast<int>(s.screen.Width()));
    const RECT t = f10layout::TitleTextRect(i / columns, i % columns);
    return session_->Display().Click(static_cast<int>(s.screen.left + (t.left + t.right) / 2),
                                     static_cast<int>(s.screen.top + (t.top + t.bottom) / 2));
  }

  // The start page's quote table on a copper row: the commodity tab (the
  // one left of the shown tab), then Down until the row is a copper
  // contract.
  std::string ToCopperRow(StateDump *dump) {
    const harness::XDisplay &screen = session_->Display();
    const std::string firstRow = TableInstrument(*dump);
    if (std::string s = screen.Keys({"Left", "Return"}); !s.empty()) return s;
    if (std::string s = terminal_->AwaitDump(
            10000, [&](const StateDump &d) { return TableInstrument(d) != firstRow ? "" : "the tab has not changed"; },
            dump);
        !s.empty())
      return s;
    for (int row = 0; row < 80; ++row) {
      const std::string shown = TableInstrument(*dump);
      if (StartsWithNoCase(CodeOf(shown), kCopper)) return {};
      if (std::string s = screen.Keys({"Down"}); !s.empty()) return s;
      if (std::string s = terminal_->AwaitDump(
              5000, [&](const StateDump &d) { return TableInstrument(d) != shown ? "" : "the row has not moved"; },
              dump);
          !s.empty())
        return s;
    }
    return "no copper row in the table";
  }

  harness::Session *session_ = nullptr;
  std::unique_ptr<harness::Terminal> terminal_;
  std::string skipWhy_;
  harness::SchemeColours scheme_;
};

TEST_F(InfoF10ScenarioTest, CopperPagesTitlesSaveAsAndStepping) {
  if (!Open()) {
    if (!skipWhy_.empty()) ZK_SKIP_MISSING() << skipWhy_;
    return;
  }
  const harness::XDisplay &screen = session_->Display();
  const harness::RunTree &tree = session_->Tree();
  ASSERT_EQ(scheme_.Read(tree), "");
  std::filesystem::remove(tree.Bin() / (std::string(kSavedName) + ".txt"));
  terminal_ = session_->StartTerminal("f10");
  ASSERT_TRUE(terminal_->Started());
  StateDump dump;
  ASSERT_EQ(harness::LogIn(screen, *terminal_, &dump), "");
  ASSERT_EQ(ToCopperRow(&dump), "");
  const std::string copper = CodeOf(TableInstrument(dump));

  // (1) F10: the copper contract's titles and first page, fetched from
  // nginx, under the header.
  const size_t requestsBefore = F10Requests(session_->Web()).size();
  ASSERT_EQ(screen.Keys({"F10"}), "");
  F10State first;
  ASSERT_EQ(AwaitF10(
                [&](const F10State &s) -> std::string {
                  if (s.code != copper) return "the view shows " + s.code;
                  if (s.titles.size() < 3) return std::to_string(s.titles.size()) + " titles";
                  return s.textBytes > 0 ? std::string() : "no text";
                },
                &first),
            "");
  EXPECT_EQ(first.titles.size(), 16u);  // 18 titles served, the first 16 kept
  EXPECT_EQ(first.selected, 0);
  const std::vector<std::string> fetched = F10Requests(session_->Web());
  EXPECT_EQ(fetched.size(), requestsBefore + 2);
  EXPECT_TRUE(Holds(fetched, {"type=idx", "code=" + copper})) << fetched.back();
  EXPECT_TRUE(Holds(fetched, {"type=txt", "code=" + copper, "no=101"})) << fetched.back();
  ASSERT_EQ(screen.AwaitScreen("f10-a-page", 10000,
                               [&](const PixelBuffer &shot) -> std::string {
                                 if (std::string s = CheckHeader(shot, scheme_, first); !s.empty()) return s;
                                 return CheckText(shot, scheme_, first);
                               }),
            "");

  // (2) The third title: its page, fetched once; the first and the third
  // again come from the day's files.
  ASSERT_EQ(ClickTitle(first, 2), "");
  F10State third;
  ASSERT_EQ(AwaitF10(
                [&](const F10State &s) -> std::string {
                  if (s.selected != 2) return "title " + std::to_string(s.selected) + " is selected";
                  return s.textHash != first.textHash ? std::string() : "the text has not changed";
                },
                &third),
            "");
  const size_t afterThird = F10Requests(session_->Web()).size();
  EXPECT_EQ(afterThird, requestsBefore + 3);
  EXPECT_TRUE(Holds(F10Requests(session_->Web()), {"type=txt", "no=103"}));
  ASSERT_EQ(screen.AwaitScreen("f10-b-third", 10000,
                               [&](const PixelBuffer &shot) { return CheckHeader(shot, scheme_, third); }),
            "");
  ASSERT_EQ(ClickTitle(third, 0), "");
  ASSERT_EQ(AwaitF10([&](const F10State &s) -> std::string {
              return s.selected == 0 && s.textHash == first.textHash ? "" : "not back on the first page";
            }),
            "");
  ASSERT_EQ(ClickTitle(third, 2), "");
  ASSERT_EQ(AwaitF10([&](const F10State &s) -> std::string {
              return s.selected == 2 && s.textHash == third.textHash ? "" : "not back on the third page";
            }),
            "");
  EXPECT_EQ(F10Requests(session_->Web()).size(), afterThird);
  ASSERT_EQ(ClickTitle(third, 0), "");
  ASSERT_EQ(AwaitF10([&](const F10State &s) { return s.selected == 0 ? "" : "the first title is not selected"; }),
            "");

  // (3) PageDown with the header focused (a click on its name cell): the
  // next instrument of the table's rows in the name cell.
  ASSERT_EQ(screen.Click(static_cast<int>(first.screen.left + 40), static_cast<int>(first.screen.top + 14)), "");
  std::shared_ptr<PixelBuffer> before = screen.Shot(harness::ArtifactFolder() / "f10-c-before.png");
  ASSERT_TRUE(before);
  ASSERT_EQ(screen.Keys({"Next"}), "");
  F10State next;
  ASSERT_EQ(AwaitF10([&](const F10State &s) { return s.code != copper ? "" : "the view still shows " + copper; },
                     &next),
            "");
  const RECT name = f10layout::NameFrame(1);
  ASSERT_EQ(screen.AwaitScreen("f10-c-next", 10000,
                               [&](const PixelBuffer &shot) -> std::string {
                                 const long x0 = next.screen.left;
                                 const long y0 = next.screen.top;
                                 for (long y = y0 + name.top + 1; y < y0 + name.bottom - 1; ++y)
                                   for (long x = x0 + name.left + 1; x < x0 + name.right - 1; ++x)
                                     if (ColourAt(shot, x, y) != ColourAt(*before, x, y)) return {};
                                 return "the code cell has not changed";
                               }),
            "");

  // (4) 另存为 from the text's menu with a typed name: the page in code page
  // 936 in "<name>.txt", each line ending in CR LF.
  const long textX = first.screen.left + 200;
  const long textY = first.screen.top + first.textTop + 60;
  ASSERT_EQ(screen.Click(static_cast<int>(textX), static_cast<int>(textY), 3), "");
  ASSERT_EQ(terminal_->AwaitDump(10000, [](const StateDump &d) { return MenuShown(d) ? "" : "no menu shown"; }), "");
  ASSERT_EQ(screen.Keys({"a"}), "");
  ASSERT_EQ(terminal_->AwaitDump(10000, harness::ShowsWindow(kSaveCaption)), "");
  ASSERT_EQ(screen.Type(kSavedName), "");
  ASSERT_EQ(screen.Keys({"Return"}), "");
  ASSERT_EQ(terminal_->AwaitDump(10000, harness::HidesWindow(kSaveCaption)), "");
  const std::filesystem::path saved = tree.Bin() / (std::string(kSavedName) + ".txt");
  ASSERT_EQ(harness::PollUntil(10000, [&] { return std::filesystem::exists(saved) ? "" : "no file saved"; }), "");
  EXPECT_FALSE(std::filesystem::exists(tree.Bin() / kSavedName));
  const std::string file = ReadHostFile(saved);
  EXPECT_NE(file.find(std::string(kFirstPageLine) + "\r\n"), std::string::npos);
  EXPECT_NE(file.find(kFirstPageRule), std::string::npos);
  EXPECT_EQ(file.find(kFirstPageLineUtf8), std::string::npos);  // no UTF-8 left
  EXPECT_EQ(file.substr(file.size() - 2), "\r\n");

  std::filesystem::remove(saved);
}

}  // namespace info_f10_scenario
