// The bars around the pages for real, through the harness: the terminal
// with a quote strip of its own block, the test menu switched on and a web
// item of its own, started with a recorder as the desktop's browser.
//
// One run walks the periphery: (1) the status bar's index figures, clock
// and connection indicator and the strip's bands and frames after the login;
// (2) live quotes changing the strip and the index figures while the
// indicator's red letter moves on; (3) a page-bar click, 另存页面 under a
// typed name, 我的页面 bringing that page back, and a quit and restart that
// returns to it; (4) 缩小, 报价 and 显示风格 on the tool bar; (5) 全屏显示
// and back; (6) 屏幕截图 over the tool bar, saved under a typed name, whose
// pixels are the screen's; (7) the web item reaching the recorder with the
// address as its one argument, and 计算器 telling that it cannot start.
//
// Each step waits on the state dump or the screen; the pictures are kept as
// artifacts (fp-*.png). The run tree's files the run changes are put back.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "frame/statusbar/StatusBarPaint.h"
#include "platform/gdi/Bitmaps.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/Draw.h"
#include "platform/gdi/PngFile.h"
#include "platform/user/SysColors.h"
#include "tests/integration/StartPageModel.h"
#include "tests/integration/harness/HarnessPaths.h"
#include "tests/integration/harness/Login.h"
#include "tests/integration/harness/Poll.h"
#include "tests/integration/harness/ScreenColours.h"
#include "tests/integration/harness/BrowserRecorder.h"
#include "tests/integration/harness/Session.h"
#include "tests/integration/harness/TreeFiles.h"
#include "tests/integration/harness/StartPageScreen.h"
#include "tests/support/MissingPeer.h"
#include "tests/support/TempFolder.h"
#include "views/records/ViewKinds.h"

namespace frameperiphery_scenario {

namespace fs = std::filesystem;

using harness::ActiveKind;
using harness::DumpCheck;
using harness::DumpWindow;
using harness::SetIni;
using harness::StateDump;
using harness::TreeFilesKept;

constexpr long kScreenWidth = 1280;
constexpr long kScreenHeight = 800;

// What the run sets up (code page 936 where the program reads it).
constexpr char kStripBlock[] = "报价排测试";
const char *const kStripMembers[] = {"SHSE 000001", "SZSE 399001", "SHSE 000300", "SHSE 000016"};
constexpr char kWebMenu[] = "站点(&W)";
constexpr char kWebItem[] = "测试(&T)";
constexpr char kWebAddress[] = "http://127.0.0.1:9/fp-web?item=1&x=2";
constexpr char kUserPage[] = "fptest";
constexpr char kCaptureName[] = "fpcap";
// The columns of the capture frame: right of the capture form's
// instructions (590 pixels wide at first), left of the menu bar's buttons.
constexpr LONG kCaptureLeft = 610;
constexpr LONG kCaptureRight = 1010;

// ------------------------------------------------------------------ dump

struct Place {
  std::string text;
  bool shown = false;
  RECT rect{0, 0, 0, 0};
  long CentreX() const { return (rect.left + rect.right) / 2; }
  long CentreY() const { return (rect.top + rect.bottom) / 2; }
};

bool ParseRect(const std::string &text, RECT *r) {
  LONG v[4];
  if (std::sscanf(text.c_str(), "%d,%d,%d,%d", &v[0], &v[1], &v[2], &v[3]) != 4) return false;
  *r = RECT{v[0], v[1], v[2], v[3]};
  return true;
}

// A control of the bars by its name ("ToolButton7", "Panel5", "DrawGrid1").
std::optional<Place> Control(const StateDump &d, const std::string &name) {
  for (const std::vector<std::string> &f : d.Records("framectl")) {
    Place p;
    if (f.size() != 5 || f[1] != name || !ParseRect(f[3], &p.rect)) continue;
    p.shown = f[2] == "1";
    p.text = f[4];
    return p;
  }
  return std::nullopt;
}

// The page button with the caption.
std::optional<Place> PageButton(const StateDump &d, const std::string &caption) {
  for (const std::vector<std::string> &f : d.Records("framectl")) {
    Place p;
    if (f.size() != 5 || f[4] != caption || f[1].rfind("Page", 0) != 0 || f[2] != "1" || !ParseRect(f[3], &p.rect))
      continue;
    p.shown = true;
    p.text = f[4];
    return p;
  }
  return std::nullopt;
}

std::optional<Place> MenuBarItem(const StateDump &d, const std::string &caption) {
  for (const std::vector<std::string> &f : d.Records("menubar")) {
    Place p;
    if (f.size() != 4 || f[2] != caption || !ParseRect(f[3], &p.rect)) continue;
    p.shown = true;
    p.text = f[2];
    return p;
  }
  return std::nullopt;
}

std::string PageOf(const StateDump &d) {
  const auto records = d.Records("page");
  return records.empty() || records[0].size() < 2 ? std::string() : records[0][1];
}

std::string TitleOf(const StateDump &d) {
  const auto records = d.Records("page");
  return records.empty() || records[0].size() < 3 ? std::string() : records[0][2];
}

// The strip cells' prices and the index entries' figures, one text.
std::string MovingFigures(const StateDump &d) {
  std::string out;
  for (const auto &f : d.Records("strip_cell"))
    if (f.size() >= 5) out += f[2] + "=" + f[4] + ";";
  for (const auto &f : d.Records("status_index"))
    if (f.size() >= 6) out += f[2] + "=" + f[3] + "/" + f[5] + ";";
  return out;
}

std::string StripPrices(const StateDump &d) {
  std::string out;
  for (const auto &f : d.Records("strip_cell"))
    if (f.size() >= 5) out += f[4] + ";";
  return out;
}

std::string IndexFigures(const StateDump &d) {
  std::string out;
  for (const auto &f : d.Records("status_index"))
    if (f.size() >= 6) out += f[3] + "/" + f[5] + ";";
  return out;
}

bool EndsWithNoCase(const std::string &text, const std::string &end) {
  if (text.size() < end.size()) return false;
  for (size_t i = 0; i < end.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(text[text.size() - end.size() + i])) !=
        std::tolower(static_cast<unsigned char>(end[i])))
      return false;
  return true;
}

// The K-line record of the instrument: its zoom level, -1 without one.
long ZoomOf(const StateDump &d, const std::string &instrument) {
  for (const auto &f : d.Records("kline"))
    if (f.size() > 10 && f[1] == instrument) return std::atol(f[10].c_str());
  return -1;
}

// A window without the main window's caption, and no menu, covers the
// screen: the capture form.
bool CaptureFormShown(const StateDump &d, const std::string &mainCaption) {
  for (const DumpWindow &w : d.windows)
    if (w.visible && w.caption != mainCaption && w.className != "#32768" && w.left <= 0 && w.top <= 0 &&
        w.right >= kScreenWidth && w.bottom >= kScreenHeight)
      return true;
  return false;
}

// ------------------------------------------------------------------ pixels

COLORREF At(const PixelBuffer &shot, long x, long y) { return harness::ColourAt(shot, x, y); }

// What a painter puts down in its own colours, compared with the screen:
// the pixels the painter inks wholly in one of `inks` (the blended edges
// of text depend on what lies below) must show that colour on the screen
// at `origin`.
struct InkMatch {
  long inked = 0;
  long misses = 0;
};

InkMatch MatchInk(const PixelBuffer &shot, POINT origin, int width, int height,
                  const std::function<void(HDC)> &paint, const std::vector<COLORREF> &inks) {
  InkMatch match;
  if (width <= 0 || height <= 0) return match;
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = -height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void *bits = nullptr;
  HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, HGDI(bitmap));
  const RECT all{0, 0, width, height};
  HBRUSH brush = CreateSolidBrush(RGB(1, 2, 3));
  FillRect(dc, &all, brush);
  DeleteObject(HGDI(brush));
  paint(dc);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const COLORREF c = GetPixel(dc, x, y);
      if (std::find(inks.begin(), inks.end(), c) == inks.end()) continue;
      ++match.inked;
      if (At(shot, origin.x + x, origin.y + y) != c) ++match.misses;
    }
  SelectObject(dc, old);
  DeleteDC(dc);
  DeleteObject(HGDI(bitmap));
  return match;
}

// Pixels of the colour in a rectangle of the screen.
long CountColour(const PixelBuffer &shot, const RECT &r, COLORREF colour) {
  long n = 0;
  for (long y = r.top; y < r.bottom; ++y)
    for (long x = r.left; x < r.right; ++x) n += At(shot, x, y) == colour;
  return n;
}

std::vector<uint32_t> Patch(const PixelBuffer &shot, const RECT &r) {
  std::vector<uint32_t> out;
  for (long y = r.top; y < r.bottom; ++y)
    for (long x = r.left; x < r.right; ++x) out.push_back(static_cast<uint32_t>(At(shot, x, y)));
  return out;
}

// The skin's status colours (skin.ini [Color] of the skin shown first).
StatusColors ReadStatusColours(const harness::RunTree &tree) {
  const std::string ini = ReadHostFile(tree.Bin() / "skin" / "1" / "1" / "skin.ini");
  const auto colour = [&](const char *key) {
    return static_cast<COLORREF>(std::atol(harness::IniValue(ini, "Color", key).c_str()));
  };
  return StatusColors{colour("StatusCol"), colour("StatusText"), colour("StatusTextRed"), colour("StatusTextGreen"),
                      colour("StatusTextYellow")};
}

// The hour and minute at the exchanges (UTC+8, the terminal's zone) now
// and a minute ago.
std::vector<std::pair<int, int>> ClockCandidates() {
  std::vector<std::pair<int, int>> out;
  const time_t now = time(nullptr) + 8 * 3600;
  for (time_t t : {now, now - 60}) {
    tm parts{};
    gmtime_r(&t, &parts);
    out.emplace_back(parts.tm_hour, parts.tm_min);
  }
  return out;
}

// Panel6 shows the clock at the exchanges' local time.
std::string ClockShown(const PixelBuffer &shot, const Place &panel, const StatusColors &colours) {
  const int width = static_cast<int>(panel.rect.right - panel.rect.left);
  const int height = static_cast<int>(panel.rect.bottom - panel.rect.top);
  for (const auto &[hour, minute] : ClockCandidates()) {
    const InkMatch m = MatchInk(shot, POINT{panel.rect.left, panel.rect.top}, width, height,
                                [&](HDC dc) { DrawStatusClock(dc, height, hour, minute, colours.text); },
                                {colours.text});
    if (m.inked > 20 && m.misses == 0) return {};
  }
  return "the clock panel shows neither the time now nor a minute ago";
}

// The connection indicator as drawn for some state: the state (the red
// letter's number, four bars), 0 when none fits.
long IndicatorState(const PixelBuffer &shot, const Place &panel, const std::string &title,
                    const StatusColors &colours) {
  const int width = static_cast<int>(panel.rect.right - panel.rect.left);
  const int height = static_cast<int>(panel.rect.bottom - panel.rect.top);
  for (long tag = 1; tag <= static_cast<long>(title.size()); ++tag) {
    const InkMatch m = MatchInk(shot, POINT{panel.rect.left, panel.rect.top}, width, height,
                                [&](HDC dc) { DrawConnectionIndicator(dc, height, title, tag, colours); },
                                {colours.text, colours.rising});
    if (m.inked > 40 && m.misses == 0) return tag;
  }
  return 0;
}

// Each index entry of Panel2: its name in the text colour, its prices in a
// rising, falling or level colour, its figure in yellow.
std::string IndexColoursShown(const PixelBuffer &shot, const Place &panel, size_t entries,
                              const StatusColors &colours) {
  for (size_t e = 0; e < entries; ++e) {
    const LONG x0 = panel.rect.left + kStatusEntryPitch * static_cast<LONG>(e);
    const LONG top = panel.rect.top, bottom = panel.rect.bottom;
    const std::string which = "index entry " + std::to_string(e) + ": ";
    if (CountColour(shot, RECT{x0 + 9, top, x0 + 40, bottom}, colours.text) < 3)
      return which + "no name in the text colour";
    const RECT prices{x0 + 40, top, x0 + 150, bottom};
    if (CountColour(shot, prices, colours.rising) + CountColour(shot, prices, colours.falling) +
            CountColour(shot, prices, colours.text) <
        6)
      return which + "no prices in a rising, falling or level colour";
    if (CountColour(shot, RECT{x0 + 150, top, x0 + 220, bottom}, colours.figure) < 3)
      return which + "no yellow figure";
  }
  return {};
}

// The strip's first cell: the runs of colour down a column just inside
// its left frame hold the frame, the name band, the time band, the price
// band, the low/high band and the frame again; the left frame runs down
// the cell.
std::string StripBandsShown(const PixelBuffer &shot, const Place &grid, const harness::SchemeColours &scheme) {
  const long x = grid.rect.left + 2;
  std::vector<std::pair<COLORREF, long>> runs;
  for (long y = grid.rect.top; y < grid.rect.bottom && y < grid.rect.top + 200; ++y) {
    const COLORREF c = At(shot, x, y);
    if (!runs.empty() && runs.back().first == c)
      ++runs.back().second;
    else
      runs.emplace_back(c, 1);
  }
  std::vector<COLORREF> wanted;
  for (int n : {32, 56, 62, 56, 62, 32})
    if (wanted.empty() || wanted.back() != scheme[n]) wanted.push_back(scheme[n]);
  size_t next = 0;
  long cellBottom = -1;
  long y = grid.rect.top;
  for (const auto &[colour, length] : runs) {
    if (next < wanted.size() && colour == wanted[next] && (length >= 2 || next == 0 || next + 1 == wanted.size())) {
      ++next;
      if (next == wanted.size()) cellBottom = y;
    }
    y += length;
  }
  if (next < wanted.size())
    return "the strip's first cell lacks band " + std::to_string(next) + " (" + harness::Hex(wanted[next]) + ")";
  long frame = 0;
  for (long row = grid.rect.top; row <= cellBottom; ++row) frame += At(shot, grid.rect.left, row) == scheme[32];
  if (frame * 10 < (cellBottom - grid.rect.top + 1) * 9) return "the strip's first cell has no left frame";
  return {};
}

// Every K-line chart of the snapshot is painted: a third of the inside of
// its main pane at least in the scheme's background.
std::string ChartsInBackground(const PixelBuffer &shot, const StateDump &d, COLORREF background) {
  const auto charts = d.Records("kline");
  if (charts.empty()) return "no K-line chart";
  for (const auto &f : charts) {
    RECT pane{};
    if (f.size() <= 8 || !ParseRect(f[8].substr(0, f[8].find(';')), &pane)) return "a K-line chart without panes";
    const RECT inner{pane.left + 10, pane.top + 10, pane.right - 10, pane.bottom - 10};
    if (inner.right - inner.left < 20 || inner.bottom - inner.top < 20) return "a K-line chart not laid out";
    const long area = static_cast<long>(inner.right - inner.left) * (inner.bottom - inner.top);
    if (CountColour(shot, inner, background) * 3 <= area)
      return "the chart of " + GbkToUtf8(f[1]) + " (" + f[8] + ") is not painted in the background " +
             harness::Hex(background) + ": " + std::to_string(CountColour(shot, inner, background)) + " of " +
             std::to_string(area) + " pixels";
  }
  return {};
}

// Four K-line charts, each with its main pane laid out.
std::string FourChartsLaidOut(const StateDump &d) {
  const auto charts = d.Records("kline");
  if (charts.size() != 4) return std::to_string(charts.size()) + " K-line charts";
  for (const auto &f : charts) {
    RECT pane{};
    if (f.size() <= 8 || !ParseRect(f[8].substr(0, f[8].find(';')), &pane) || pane.right - pane.left < 40 ||
        pane.bottom - pane.top < 40)
      return "the chart of " + GbkToUtf8(f[1]) + " is not laid out";
  }
  return {};
}

// A dialog's face shows near its bottom-left corner.
std::string FaceShown(const PixelBuffer &shot, const DumpWindow &w) {
  const COLORREF face = GetSysColor(COLOR_BTNFACE);
  const COLORREF seen = At(shot, w.left + 4, w.bottom - 4);
  return seen == face ? std::string() : "the window's face is " + harness::Hex(seen) + ", not " + harness::Hex(face);
}

// ------------------------------------------------------------------ the test

class FramePeripheryScenarioTest : public ::testing::Test {
 protected:
  bool Open() {
    session_ = harness::Session::ForScenario(&skipWhy_);
    return session_ != nullptr;
  }

  // The settings read at start-up, the strip's block and the browser
  // recorder; the environment the terminal gets.
  harness::EnvList Prepare() {
    const harness::RunTree &tree = session_->Tree();
    const fs::path setting = tree.Cfg() / "Setting.ini";
    SetIni(setting, "Parameter", "QuoteBoard", "1");
    SetIni(setting, "Parameter", "QuoteCol", "2");
    SetIni(setting, "Parameter", "QuoteBlock", kStripBlock);
    SetIni(setting, "Debug", "EnableTestTools", "1");
    const fs::path blocks = tree.User() / "blocks.ini";
    SetIni(blocks, "FileInfo", "Version", "1");
    for (size_t i = 0; i < std::size(kStripMembers); ++i)
      SetIni(blocks, kStripBlock, "I" + std::to_string(i + 1), kStripMembers[i]);
    const fs::path user = tree.Cfg() / "usersetting.ini";
    SetIni(user, "Web", "MenuName1", kWebMenu);
    SetIni(user, "WEB", "Web11", std::string(kWebItem) + ":" + kWebAddress);
    title_ = harness::IniValue(ReadHostFile(user), "AppTitle", "Title1");
    if (title_.empty()) title_ = "zenk";

    return recorder_.Env();
  }

  // A click on the menu bar's item, then the keys in its pop-up.
  std::string MenuKeys(harness::Terminal &terminal, const char *menu, const std::vector<std::string> &keys) {
    StateDump d;
    std::optional<Place> item;
    std::string s = terminal.AwaitDump(10000, [&](const StateDump &dump) -> std::string {
      item = MenuBarItem(dump, menu);
      return item ? std::string() : std::string("no menu bar item ") + GbkToUtf8(menu);
    });
    if (!s.empty()) return s;
    const harness::XDisplay &screen = session_->Display();
    if (s = screen.Click(static_cast<int>(item->CentreX()), static_cast<int>(item->CentreY())); !s.empty()) return s;
    s = terminal.AwaitDump(10000, [](const StateDump &dump) -> std::string {
      for (const DumpWindow &w : dump.windows)
        if (w.className == "#32768" && w.visible) return {};
      return "no pop-up menu";
    });
    return s.empty() ? screen.Keys(keys) : s;
  }

  std::string ClickAt(const Place &p) const {
    return session_->Display().Click(static_cast<int>(p.CentreX()), static_cast<int>(p.CentreY()));
  }

  harness::Session *session_ = nullptr;
  std::string skipWhy_;
  harness::BrowserRecorder recorder_{"zkfpbrowser"};
  std::string title_;
};

TEST_F(FramePeripheryScenarioTest, BarsPagesCommandsCaptureAndLinks) {
  if (!Open()) {
    if (!skipWhy_.empty()) ZK_SKIP_MISSING() << skipWhy_;
    return;
  }
  const harness::RunTree &tree = session_->Tree();
  const harness::XDisplay &screen = session_->Display();
  TreeFilesKept kept({tree.Cfg(), tree.User(), tree.Bin()});
  const harness::EnvList env = Prepare();
  harness::SchemeColours scheme;
  ASSERT_EQ(scheme.Read(tree), "");
  const StatusColors colours = ReadStatusColours(tree);
  std::unique_ptr<harness::Terminal> terminal = session_->StartTerminal("fp", env);
  ASSERT_TRUE(terminal->Started());
  StateDump dump;
  ASSERT_EQ(harness::LogIn(screen, *terminal, &dump), "");

  // (1) The strip shows its block's instruments with quotes, the status
  // bar its index figures; on the screen the index colours and the yellow
  // figures, the clock at local time, the indicator's four bars and red
  // letter, the strip's bands and frames.
  ASSERT_EQ(terminal->AwaitDump(15000,
                                [](const StateDump &d) -> std::string {
                                  const auto strip = d.Records("strip");
                                  if (strip.empty() || strip[0].size() < 6 || strip[0][1] != "1" ||
                                      strip[0][3] != kStripBlock)
                                    return "the strip does not show its block";
                                  if (d.Records("strip_cell").size() < std::size(kStripMembers))
                                    return "the strip shows " + std::to_string(d.Records("strip_cell").size()) +
                                           " cells";
                                  for (const auto &f : d.Records("strip_cell"))
                                    if (f.size() < 7 || f[4].find_first_not_of("0.") == std::string::npos)
                                      return "a strip cell without a price";
                                  if (d.Records("status_index").empty()) return "no index entries";
                                  for (const auto &f : d.Records("status_index"))
                                    if (f.size() < 6 || f[3].empty()) return "an index entry without figures";
                                  return {};
                                },
                                &dump),
            "") << terminal->Log();
  const std::optional<Place> panel2 = Control(dump, "Panel2"), panel5 = Control(dump, "Panel5"),
                             panel6 = Control(dump, "Panel6"), grid = Control(dump, "DrawGrid1");
  ASSERT_TRUE(panel2 && panel5 && panel6 && grid);
  ASSERT_TRUE(panel2->shown && panel5->shown && panel6->shown && grid->shown);
  EXPECT_EQ(TitleOf(dump), title_);
  const long panel2Width = panel2->rect.right - panel2->rect.left;
  const size_t entries =
      std::min<size_t>(dump.Records("status_index").size(), static_cast<size_t>(panel2Width / kStatusEntryPitch));
  long firstState = 0;
  std::vector<uint32_t> stripBefore, indexBefore;
  EXPECT_EQ(screen.AwaitScreen("fp-bars", 15000,
                               [&](const PixelBuffer &shot) -> std::string {
                                 if (std::string s = IndexColoursShown(shot, *panel2, entries, colours); !s.empty())
                                   return s;
                                 if (std::string s = ClockShown(shot, *panel6, colours); !s.empty()) return s;
                                 firstState = IndicatorState(shot, *panel5, title_, colours);
                                 if (firstState == 0) return "the indicator shows no four bars with a red letter";
                                 if (std::string s = StripBandsShown(shot, *grid, scheme); !s.empty()) return s;
                                 stripBefore = Patch(shot, grid->rect);
                                 indexBefore = Patch(shot, panel2->rect);
                                 return {};
                               }),
            "");

  // (2) New notices: the strip's prices and the index figures move on, and
  // so do the pictures; the red letter stands elsewhere.
  const std::string stripPrices = StripPrices(dump), indexFigures = IndexFigures(dump);
  EXPECT_EQ(terminal->AwaitDump(30000,
                                [&](const StateDump &d) -> std::string {
                                  if (StripPrices(d) == stripPrices) return "the strip's prices stand";
                                  if (IndexFigures(d) == indexFigures) return "the index figures stand";
                                  return {};
                                }),
            "") << MovingFigures(dump);
  EXPECT_EQ(screen.AwaitScreen("fp-moved", 15000,
                               [&](const PixelBuffer &shot) -> std::string {
                                 if (Patch(shot, grid->rect) == stripBefore) return "the strip's picture stands";
                                 if (Patch(shot, panel2->rect) == indexBefore) return "the index picture stands";
                                 const long state = IndicatorState(shot, *panel5, title_, colours);
                                 if (state == 0) return "the indicator shows no four bars with a red letter";
                                 if (state == firstState) return "the red letter stands";
                                 return {};
                               }),
            "");

  // (3) A page-bar button opens its system page; 另存页面 under a typed
  // name makes it a user page; another system page, then 我的页面 brings
  // the user page back; after a quit and a restart it is there again.
  const std::optional<Place> fourCharts = PageButton(dump, "四图组合");
  ASSERT_TRUE(fourCharts) << "no page button 四图组合";
  ASSERT_EQ(ClickAt(*fourCharts), "");
  ASSERT_EQ(terminal->AwaitDump(15000,
                                [](const StateDump &d) -> std::string {
                                  return EndsWithNoCase(PageOf(d), "zkpage1.ppg") ? std::string()
                                                                                  : "the page is " + PageOf(d);
                                },
                                &dump),
            "");
  EXPECT_EQ(terminal->AwaitDump(15000, FourChartsLaidOut, &dump), "");
  EXPECT_EQ(screen.AwaitScreen("fp-system-page", 10000,
                               [&](const PixelBuffer &shot) { return ChartsInBackground(shot, dump, scheme[1]); }),
            "");
  ASSERT_EQ(MenuKeys(*terminal, "页面", {"e"}), "");
  DumpWindow pages;
  ASSERT_EQ(terminal->AwaitDump(10000, harness::ShowsWindow("页面管理", &pages)), "") << terminal->Log();
  {
    // The name field at (66, 10), 233 x 21, of the 307 x 225 client area.
    const long border = (pages.Width() - 307) / 2;
    const long clientLeft = pages.left + border, clientTop = pages.bottom - border - 225;
    ASSERT_EQ(screen.Click(static_cast<int>(clientLeft + 66 + 100), static_cast<int>(clientTop + 10 + 10)), "");
  }
  ASSERT_EQ(screen.Type(kUserPage), "");
  EXPECT_EQ(screen.AwaitScreen("fp-save-as", 5000, [&](const PixelBuffer &shot) { return FaceShown(shot, pages); }),
            "");
  ASSERT_EQ(screen.Keys({"Return"}), "");
  std::string userPage;
  ASSERT_EQ(terminal->AwaitDump(10000,
                                [&](const StateDump &d) -> std::string {
                                  if (harness::HidesWindow("页面管理")(d) != "") return "the page dialog is open";
                                  userPage = PageOf(d);
                                  if (userPage.empty() || EndsWithNoCase(userPage, "zkpage1.ppg"))
                                    return "the page is " + userPage;
                                  return {};
                                },
                                &dump),
            "") << terminal->Log();
  const std::optional<Place> startPage = PageButton(dump, "综合行情");
  std::optional<Place> other = startPage;
  if (!other) {
    for (const auto &f : dump.Records("framectl"))
      if (f.size() == 5 && f[1].rfind("Page", 0) == 0 && f[1] != "PageOther" && f[2] == "1" && f[4] != "四图组合")
        if (other = PageButton(dump, f[4]); other) break;
  }
  ASSERT_TRUE(other) << "no second page button";
  ASSERT_EQ(ClickAt(*other), "");
  ASSERT_EQ(terminal->AwaitDump(15000,
                                [&](const StateDump &d) -> std::string {
                                  return PageOf(d) != userPage ? std::string() : "the user page stays";
                                },
                                &dump),
            "");
  const std::optional<Place> myPages = Control(dump, "PageOther");
  ASSERT_TRUE(myPages && myPages->shown);
  // Clicked away from the drop-down zone (its right or bottom end).
  ASSERT_EQ(screen.Click(static_cast<int>(myPages->rect.left + 4), static_cast<int>(myPages->rect.top + 4)), "");
  ASSERT_EQ(terminal->AwaitDump(15000,
                                [&](const StateDump &d) -> std::string {
                                  return PageOf(d) == userPage ? std::string() : "the page is " + PageOf(d);
                                },
                                &dump),
            "") << terminal->Log();
  EXPECT_EQ(terminal->AwaitDump(15000, FourChartsLaidOut, &dump), "");
  EXPECT_EQ(screen.AwaitScreen("fp-user-page", 10000,
                               [&](const PixelBuffer &shot) { return ChartsInBackground(shot, dump, scheme[1]); }),
            "");
  ASSERT_EQ(screen.Keys({"alt+F4"}), "");
  ASSERT_EQ(terminal->AwaitDump(10000, harness::ShowsWindow("确认")), "") << terminal->Log();
  ASSERT_EQ(screen.Keys({"y"}), "");
  int status = -1;
  ASSERT_EQ(terminal->AwaitExit(30000, &status), "") << terminal->Log();
  terminal = session_->StartTerminal("fp-again", env);
  ASSERT_TRUE(terminal->Started());
  ASSERT_EQ(harness::LogIn(screen, *terminal, &dump,
                           [&](const StateDump &d) -> std::string {
                             if (PageOf(d) != userPage) return "the page is " + PageOf(d);
                             if (d.panes.size() != 4) return std::to_string(d.panes.size()) + " panes";
                             if (ActiveKind(d) != kViewKLine) return "the active pane is no K-line chart";
                             return {};
                           }),
            "");
  EXPECT_EQ(terminal->AwaitDump(15000, FourChartsLaidOut, &dump), "");
  EXPECT_EQ(screen.AwaitScreen("fp-restarted", 15000,
                               [&](const PixelBuffer &shot) { return ChartsInBackground(shot, dump, scheme[1]); }),
            "");

  // (4) 缩小 zooms the active K-line chart out; 报价 makes its pane a quote
  // table; 显示风格 paints the charts in the next scheme's background.
  ASSERT_TRUE(dump.active);
  const std::string active = dump.active->instrument;
  const long zoom = ZoomOf(dump, active);
  ASSERT_GE(zoom, 0);
  const std::optional<Place> zoomOut = Control(dump, "ToolButton7"), quotes = Control(dump, "CycleReport"),
                             style = Control(dump, "ToolButton15");
  ASSERT_TRUE(zoomOut && quotes && style);
  ASSERT_EQ(ClickAt(*zoomOut), "");
  EXPECT_EQ(terminal->AwaitDump(10000,
                                [&](const StateDump &d) -> std::string {
                                  const long now = ZoomOf(d, active);
                                  return now != zoom && now >= 0 ? std::string()
                                                                 : "the zoom level is " + std::to_string(now);
                                }),
            "");
  ASSERT_EQ(ClickAt(*quotes), "");
  ASSERT_EQ(terminal->AwaitDump(10000,
                                [](const StateDump &d) -> std::string {
                                  return ActiveKind(d) == kViewQuoteTable ? std::string() : "no quote table active";
                                },
                                &dump),
            "");
  RECT chartPane{0, 0, 0, 0};
  for (const auto &f : dump.Records("kline"))
    if (f.size() > 8 && ParseRect(f[8].substr(0, f[8].find(';')), &chartPane)) break;
  ASSERT_GT(chartPane.right - chartPane.left, 40) << "no K-line chart left on the page";
  const COLORREF nextBackground = static_cast<COLORREF>(
      std::atol(harness::IniValue(ReadHostFile(tree.Cfg() / "clrfont.ini"), "Color1", "COLOR01").c_str()));
  ASSERT_NE(nextBackground, scheme[1]);
  ASSERT_EQ(ClickAt(*style), "");
  EXPECT_EQ(screen.AwaitScreen("fp-scheme", 10000,
                               [&](const PixelBuffer &shot) -> std::string {
                                 const RECT inner{chartPane.left + 10, chartPane.top + 10, chartPane.right - 10,
                                                  chartPane.bottom - 10};
                                 const long area = (inner.right - inner.left) * (inner.bottom - inner.top);
                                 const long n = CountColour(shot, inner, nextBackground);
                                 return n * 2 > area ? std::string()
                                                     : "the chart has " + std::to_string(n) + " of " +
                                                           std::to_string(area) + " pixels in the new background";
                               }),
            "");

  // (5) 全屏显示 gives the window the screen, again its old place.
  ASSERT_NE(harness::MainWindowOf(dump), nullptr);
  const DumpWindow before = *harness::MainWindowOf(dump);
  ASSERT_EQ(MenuKeys(*terminal, "系统", {"v", "Up", "Return"}), "");
  EXPECT_EQ(terminal->AwaitDump(10000,
                                [](const StateDump &d) -> std::string {
                                  const DumpWindow *w = harness::MainWindowOf(d);
                                  if (w != nullptr && w->left == 0 && w->top == 0 && w->right == kScreenWidth &&
                                      w->bottom == kScreenHeight)
                                    return {};
                                  return "the window does not cover the screen";
                                }),
            "");
  EXPECT_EQ(screen.AwaitScreen("fp-full-screen", 5000, [](const PixelBuffer &) { return std::string(); }), "");
  ASSERT_EQ(MenuKeys(*terminal, "系统", {"v", "Up", "Return"}), "");
  EXPECT_EQ(terminal->AwaitDump(10000,
                                [&](const StateDump &d) -> std::string {
                                  const DumpWindow *w = harness::MainWindowOf(d);
                                  if (w != nullptr && w->left == before.left && w->top == before.top &&
                                      w->right == before.right && w->bottom == before.bottom)
                                    return {};
                                  return "the window is not back in its place";
                                },
                                &dump),
            "");

  // (6) 屏幕截图: a frame dragged over the tool bar's right part (the
  // form's instructions stand at the top left), a double-click in it, a
  // typed name: the file holds the screen's pixels one pixel inside the
  // frame.
  const std::optional<Place> lastPeriod = Control(dump, "Cycle12");
  ASSERT_TRUE(lastPeriod);
  const RECT frame{kCaptureLeft, lastPeriod->rect.top - 4, kCaptureRight, lastPeriod->rect.bottom + 4};
  const RECT inside{frame.left + 1, frame.top + 1, frame.right, frame.bottom};
  std::vector<uint32_t> barBefore;
  ASSERT_EQ(screen.AwaitScreen("fp-before-capture", 5000,
                               [&](const PixelBuffer &shot) {
                                 barBefore = Patch(shot, inside);
                                 return std::string();
                               }),
            "");
  ASSERT_EQ(MenuKeys(*terminal, "系统", {"b"}), "");
  std::vector<uint32_t> barShown, frameRow;
  const RECT frameTop{frame.left, frame.top, frame.right + 1, frame.top + 1};
  EXPECT_EQ(terminal->AwaitDump(10000,
                                [&](const StateDump &d) -> std::string {
                                  return CaptureFormShown(d, before.caption) ? std::string()
                                                                               : "no capture form";
                                }),
            "");
  EXPECT_EQ(screen.AwaitScreen("fp-capture", 10000,
                               [&](const PixelBuffer &shot) -> std::string {
                                 // The form's instructions at the top left, over
                                 // the picture of the screen as it was.
                                 const COLORREF panel = GetSysColor(COLOR_HIGHLIGHT);
                                 if (At(shot, kCaptureLeft - 25, 65) != panel) return "no instructions shown";
                                 barShown = Patch(shot, inside);
                                 frameRow = Patch(shot, frameTop);
                                 return barShown == barBefore ? std::string() : "the tool bar differs";
                               }),
            "");
  const std::string middleX = std::to_string((frame.left + frame.right) / 2),
                    middleY = std::to_string((frame.top + frame.bottom) / 2);
  for (const std::vector<std::string> &step :
       std::vector<std::vector<std::string>>{{"mousemove", std::to_string(frame.left), std::to_string(frame.top)},
                                             {"mousedown", "1"},
                                             {"mousemove", middleX, middleY},
                                             {"mousemove", std::to_string(frame.right), std::to_string(frame.bottom)},
                                             {"mouseup", "1"}})
    ASSERT_EQ(screen.XDoTool(step), "");
  EXPECT_EQ(screen.AwaitScreen("fp-capture-frame", 5000,
                               [&](const PixelBuffer &shot) {
                                 return Patch(shot, frameTop) != frameRow ? std::string() : "no frame drawn";
                               }),
            "");
  ASSERT_EQ(screen.XDoTool({"mousemove", middleX, middleY}), "");
  ASSERT_EQ(screen.XDoTool({"click", "--repeat", "2", "--delay", "60", "1"}), "");
  DumpWindow chooser;
  ASSERT_EQ(terminal->AwaitDump(10000, harness::ShowsWindow("保存图片", &chooser)), "") << terminal->Log();
  ASSERT_EQ(screen.Type(kCaptureName), "");
  EXPECT_EQ(screen.AwaitScreen("fp-capture-save", 5000,
                               [&](const PixelBuffer &shot) { return FaceShown(shot, chooser); }),
            "");
  ASSERT_EQ(screen.Keys({"Return"}), "");
  fs::path saved;
  ASSERT_EQ(harness::PollUntil(10000,
                               [&]() -> std::string {
                                 saved = harness::FindTreeFile(tree, std::string(kCaptureName) + ".png");
                                 return saved.empty() ? "no capture file" : "";
                               }),
            "") << terminal->Log();
  std::shared_ptr<PixelBuffer> picture;
  ASSERT_EQ(harness::PollUntil(5000,
                               [&]() -> std::string {
                                 picture = ReadPng(saved.string());
                                 return picture ? std::string() : "the capture file is no picture yet";
                               }),
            "");
  ASSERT_EQ(picture->width, inside.right - inside.left);
  ASSERT_EQ(picture->height, inside.bottom - inside.top);
  long differ = 0;
  for (int y = 0; y < picture->height; ++y)
    for (int x = 0; x < picture->width; ++x)
      differ += startpage::ColorAt(*picture, x, y) !=
                static_cast<COLORREF>(barShown[static_cast<size_t>(y * picture->width + x)]);
  EXPECT_EQ(differ, 0) << "pixels of the capture unlike the screen";
  ASSERT_EQ(terminal->AwaitDump(10000,
                                [&](const StateDump &d) -> std::string {
                                  return CaptureFormShown(d, before.caption) ? "the capture form stays"
                                                                               : std::string();
                                }),
            "");

  // (7) The web item: the recorder got the address as its one argument.
  // 计算器 is not there: a box says so.
  ASSERT_EQ(MenuKeys(*terminal, kWebMenu, {"t"}), "");
  EXPECT_EQ(harness::PollUntil(10000,
                               [&]() -> std::string {
                                 const std::string got = ReadHostFile(recorder_.Log());
                                 if (got == std::string("1\n") + kWebAddress + "\n") return {};
                                 return "the recorder got \"" + got + "\"";
                               }),
            "") << terminal->Log();
  ASSERT_EQ(MenuKeys(*terminal, "工具", {"c"}), "");
  DumpWindow box;
  EXPECT_EQ(terminal->AwaitDump(10000, harness::ShowsWindow("错误", &box)), "") << terminal->Log();
  EXPECT_EQ(terminal->AwaitLog(5000, U8(u8"错误: 无法启动计算器。")), "") << terminal->Log();
  EXPECT_EQ(screen.AwaitScreen("fp-calculator", 5000, [&](const PixelBuffer &shot) { return FaceShown(shot, box); }),
            "");
  ASSERT_EQ(screen.Keys({"Return"}), "");
  EXPECT_EQ(terminal->AwaitDump(10000, harness::HidesWindow("错误")), "");
}

}  // namespace frameperiphery_scenario
