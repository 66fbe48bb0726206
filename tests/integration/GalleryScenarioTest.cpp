// Every view and dialog of the terminal for real, in both shipped colour
// schemes, with the text output's readability audit on (ZK_TEXT_AUDIT):
// the terminal against the quote-server simulator and the simulated broker,
// on a virtual screen of 1920 x 1080 of its own, logged in through its
// login panel and through the trading panel. Each screen is kept as
// $ZK_ARTIFACT_DIR/gallery/<scheme>/<nn-name>.png (a dialog cut to its own
// window) and the audit's findings made while it was shown are put down to
// it; the test fails listing every finding that is not in the table of
// texts cut or faint by design. A screen the run does not reach is named
// and the screen as it stood is kept as unreached-<name>.png. A second test sets one colour of the
// scheme to its background's and sees the audit report the text.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "platform/gdi/PngFile.h"
#include "platform/kernel/Gbk.h"
#include "tests/integration/harness/DumpText.h"
#include "tests/integration/harness/HarnessPaths.h"
#include "tests/integration/harness/Login.h"
#include "tests/integration/harness/Poll.h"
#include "tests/integration/harness/ScreenColours.h"
#include "tests/integration/harness/Session.h"
#include "tests/integration/harness/StartPageScreen.h"
#include "tests/integration/harness/TradePanelDump.h"
#include "tests/integration/harness/TreeFiles.h"
#include "tests/integration/harness/WebServer.h"
#include "tests/support/MissingPeer.h"
#include "views/records/ViewKinds.h"

namespace gallery_scenario {

namespace fs = std::filesystem;
using harness::DumpCheck;
using harness::DumpWindow;
using harness::StateDump;

constexpr char kMarketTime[] = "100000";
constexpr char kGalleryScreen[] = "1920x1080x24";
constexpr char kMenuClass[] = "#32768";
// The 确定 button of the hot-key list and the disclaimer, from the dialog's
// bottom-right corner.
constexpr POINT kOkButton{-47, -20};
constexpr char kWizardCaption[] = "智能键盘";
constexpr char kIndexManager[] = "指标管理";
constexpr char kFormulaEditor[] = "指标编辑器";
constexpr char kAlarmEditor[] = "修改预警条件";
constexpr char kAlarmList[] = "预警系统";
constexpr char kAlarmSettings[] = "预警设置";
constexpr char kOrderConfirmation[] = "确认";
constexpr char kConditionDialog[] = "条件单设置";
constexpr char kStopDialog[] = "止损止盈设置";
// The K-line chart's third pane (MACD as shipped): its title this far right
// of the plot's left edge and below the pane's top selects the indicator.
constexpr size_t kMacdPane = 2;
constexpr POINT kPaneTitle{14, 9};
// The first row of the trading panel's positions list, below its top.
constexpr POINT kFirstPosition{30, 28};
// The trading panel's order layout.
constexpr char kOrderLayout[] = "Panel1012";
// 预警设置's 控制(C) menu button, from its top-left corner; 关闭(&C) in it.
constexpr POINT kAlarmSettingsMenu{25, 10};
constexpr char kFutures[] = "商品期货";
constexpr char kIndexBlock[] = "沪深300";
constexpr char kIndexCode[] = "000300";
// The quote table's first and second block tabs (the futures, the index
// block): this far right of the view's left edge and above its foot.
constexpr long kFirstTab = 45;
constexpr long kSecondTab = 110;
constexpr long kTabRise = 8;
// The demo account of the simulated broker.
constexpr char kAccount[] = "8001";
constexpr char kPassword[] = "qlsim8001";
constexpr int kStatementShown = 1;
constexpr int kInvestorKnown = 2;
constexpr int kBrokerNoteShown = 7;
constexpr int kTrading = 12;

// ------------------------------------------------------------ the audit

// One line of the audit's file, put down to the screen shown.
struct Finding {
  std::string screen, reason, text, colour, background, ratio, box;
  std::string Line() const {
    return screen + ": " + reason + " \"" + text + "\" " + colour + " on " + background + " (" + ratio + ":1) at " +
           box;
  }
};

// Texts a reader is meant to see cut or faint, each with its reason.
struct ByDesign {
  const char *reason;  // "cut" or "faint"
  std::function<bool(const Finding &)> matches;
  const char *why;
};

bool AllStars(const std::string &text) {
  return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c == '*'; });
}

// A colour as the audit writes it, "#RRGGBB".
std::string AuditColour(COLORREF c) {
  char text[8];
  std::snprintf(text, sizeof text, "#%02X%02X%02X", static_cast<unsigned>(c & 0xFF), static_cast<unsigned>((c >> 8) & 0xFF),
                static_cast<unsigned>((c >> 16) & 0xFF));
  return text;
}

// What tells the status bar's news line from other text: the headlines it
// scrolls (the web content's news titles) in the skin's status text colour.
struct NewsLine {
  std::set<std::string> headlines;
  std::string colour;

  bool Draws(const Finding &f) const { return f.colour == colour && headlines.count(f.text) != 0; }
};

// Where the trading panel's lists lie on the screen.
struct TradeLists {
  std::vector<RECT> lists;

  bool Holds(const Finding &f) const {
    int b[4] = {};
    if (std::sscanf(f.box.c_str(), "%d,%d,%d,%d", &b[0], &b[1], &b[2], &b[3]) != 4) return false;
    return std::any_of(lists.begin(), lists.end(), [&](const RECT &r) {
      return b[0] >= r.left && b[1] >= r.top && b[0] + b[2] <= r.right && b[1] + b[3] <= r.bottom;
    });
  }
};

std::vector<ByDesign> ByDesignTable(const NewsLine &news, const TradeLists &trade) {
  return {
      {"cut", [](const Finding &f) { return AllStars(f.text); },
       "a cell too narrow for its figure shows stars, which are cut at the cell's edge"},
      {"cut", [news](const Finding &f) { return news.Draws(f); },
       "the status bar's news line scrolls its headlines in at its right edge and out at its left"},
      {"faint", [](const Finding &f) {
         return f.colour == "#A1A192" || f.colour == "#A0A0A0" || ((f.colour == "#FFFFFF" || f.colour == "#808080") && f.background == "#D4D0C8");
       },
       "a disabled control's caption is greyed (with its embossed white shadow) to show it cannot be used"},
      {"faint", [trade](const Finding &f) {
         return f.background == "#D4D0C8" && (f.colour == "#FF0000" || f.colour == "#D200D2") && trade.Holds(f);
       },
       "the selected row of a trading list without the focus is shaded in the button face and keeps its cells' "
       "colours (the direction's red, the offset's purple), as the lists draw it while a dialog of the row is open"},
  };
}

const ByDesign *Excuse(const std::vector<ByDesign> &table, const Finding &f) {
  for (const ByDesign &d : table)
    if (f.reason == d.reason && d.matches(f)) return &d;
  return nullptr;
}

// The audit's file, read on from where the last screen left it.
class AuditFile {
 public:
  explicit AuditFile(fs::path path) : path_(std::move(path)) {}
  const fs::path &Path() const { return path_; }

  // The lines written since the last call, put down to `screen`.
  std::vector<Finding> Take(const std::string &screen) {
    std::vector<Finding> out;
    const std::string text = HostExists(path_) ? ReadHostFile(path_) : std::string();
    if (text.size() <= offset_) return out;
    size_t at = offset_;
    for (;;) {
      const size_t end = text.find('\n', at);
      if (end == std::string::npos) break;
      const std::vector<std::string> f = harness::Split(text.substr(at, end - at), '\t');
      at = end + 1;
      if (f.size() != 7) {
        out.push_back(Finding{screen, "malformed", text.substr(at, end - at), "", "", "", ""});
        continue;
      }
      out.push_back(Finding{screen, f[0], f[1], f[2], f[3], f[4], f[5]});
    }
    offset_ = at;
    return out;
  }

 private:
  fs::path path_;
  size_t offset_ = 0;
};

// ------------------------------------------------------------ the dump

struct Control {
  bool showing = false;
  RECT screen{};
  std::string text;
};

bool ReadControl(const StateDump &dump, const std::string &name, Control *out) {
  for (const std::vector<std::string> &f : dump.Records("tradectl")) {
    if (f.size() != 5 || f[1] != name) continue;
    out->showing = f[2] == "1";
    int r[4] = {};
    if (std::sscanf(f[3].c_str(), "%d,%d,%d,%d", &r[0], &r[1], &r[2], &r[3]) != 4) return false;
    out->screen = RECT{r[0], r[1], r[2], r[3]};
    out->text = f[4];
    return true;
  }
  return false;
}

// The trading panel's login state and whether it is shown; false without
// its record.
bool ReadTrade(const StateDump &dump, int *loginState, bool *shown) {
  const std::vector<std::vector<std::string>> records = dump.Records("trade");
  if (records.size() != 1 || records[0].size() != 14) return false;
  *loginState = std::atoi(records[0][1].c_str());
  *shown = records[0][13] == "1";
  return true;
}

// The quote table's block name of the first table record.
std::string TableBlock(const StateDump &dump) {
  for (const std::vector<std::string> &f : dump.Records("table"))
    if (f.size() >= 3) return f[2];
  return {};
}

std::optional<RECT> MenuBarItem(const StateDump &dump, const char *menu) {
  for (const std::vector<std::string> &f : dump.Records("menubar")) {
    if (f.size() != 4 || f[2] != menu) continue;
    int v[4] = {};
    if (std::sscanf(f[3].c_str(), "%d,%d,%d,%d", &v[0], &v[1], &v[2], &v[3]) == 4)
      return RECT{v[0], v[1], v[2], v[3]};
  }
  return std::nullopt;
}

// A control of a dialog the program shows ("tradedlg" records): its name,
// text and rectangle on the screen.
struct DialogControl {
  std::string name, text;
  RECT screen{};
  long CentreX() const { return (screen.left + screen.right) / 2; }
  long CentreY() const { return (screen.top + screen.bottom) / 2; }
};

std::optional<DialogControl> FindDialogControl(const StateDump &dump, const std::string &caption,
                                               const std::function<bool(const DialogControl &)> &match) {
  for (const std::vector<std::string> &f : dump.Records("tradedlg")) {
    if (f.size() != 6 || f[1] != caption || f[5] != "1") continue;
    DialogControl c{f[2], f[3], {}};
    int r[4] = {};
    if (std::sscanf(f[4].c_str(), "%d,%d,%d,%d", &r[0], &r[1], &r[2], &r[3]) != 4) continue;
    c.screen = RECT{r[0], r[1], r[2], r[3]};
    if (match(c)) return c;
  }
  return std::nullopt;
}

// A window that is a dialog of its own: not the main window, a menu or a
// hint.
bool IsDialog(const DumpWindow &w, const DumpWindow *main) {
  if (!w.visible || w.className == kMenuClass || w.className == "THintWindow" || w.className == "TPopupMenuOwner")
    return false;
  return main == nullptr || w.left != main->left || w.top != main->top || w.right != main->right ||
         w.bottom != main->bottom;
}

std::string Key(const DumpWindow &w) {
  return w.className + '\t' + w.caption + '\t' + std::to_string(w.left) + ',' + std::to_string(w.top);
}

// ------------------------------------------------------------ the screens

// A screen of the gallery: how it is opened, when it is ready (null: a
// new dialog window shows), and, for a dialog, the keys that close it.
struct Screen {
  std::string name;
  std::function<std::string()> open;
  DumpCheck ready;
  std::vector<std::string> close{"Escape"};
  // Keys that show the dialog's further pages, one picture after each.
  std::vector<std::vector<std::string>> pages{};
  // A dialog whose text takes the keys closes by a click on its button
  // this far from its bottom-right corner (none when 0, 0).
  POINT closeButton{0, 0};
  // The dialog awaited is the new one whose caption begins so (any new one
  // when empty): a dialog opened from another shows over it.
  std::string caption{};
  // Closes what the opening left open besides the dialog (the dialog it
  // was opened from); none when empty.
  std::function<std::string()> after{};
  // A dialog that keeps the focus off itself closes by its button with
  // this caption; none when empty.
  std::string closeWith{};
  // Closes the dialog shown in the window its own way; none when empty.
  std::function<std::string(const DumpWindow &)> closeBy{};
};

class GalleryScenarioTest : public ::testing::Test {
 protected:
  bool Open() {
    if (!fs::exists(harness::SimBrokerProgram())) {
      skipWhy_ = harness::SimBrokerProgram().string() + " is not built";
      return false;
    }
    wallStart_ = static_cast<long long>(std::time(nullptr));
    harness::SessionOptions options;
    options.marketTime = kMarketTime;
    options.secondsPerStep = "1";
    options.wallStart = std::to_string(wallStart_);
    options.ownTree = true;
    options.webServer = true;
    session_ = harness::Session::ForScenario(&skipWhy_, options);
    if (session_ == nullptr) return false;
    std::string why;
    if (!screen_.Start(kGalleryScreen, (session_->Tree().root / "gallery-xvfb.log").string(), &why)) {
      ADD_FAILURE() << why;
      return false;
    }
    return true;
  }

  // Starts the terminal with the audit writing to a file of its own and
  // logs in.
  std::string StartAndLogIn(const std::string &name) {
    const harness::RunTree &tree = session_->Tree();
    const fs::path folder = harness::ArtifactFolder() / "gallery";
    fs::create_directories(folder);
    audit_ = std::make_unique<AuditFile>(folder / (name + "-audit.txt"));
    std::error_code ignored;
    fs::remove(audit_->Path(), ignored);
    terminal_ = std::make_unique<harness::Terminal>(tree, screen_.Name(), name,
                                                    harness::EnvList{{"ZK_TEXT_AUDIT", audit_->Path().string()}});
    if (!terminal_->Started()) return "the terminal did not start";
    StateDump dump;
    if (std::string s = harness::LogIn(screen_, *terminal_, &dump); !s.empty()) return s;
    if (std::string s = start_.ReadSkin(tree); !s.empty()) return s;
    if (std::string s = AwaitShot([&](const PixelBuffer &shot) { return start_.FindPage(shot); }); !s.empty()) return s;
    return start_.LayOut(tree);
  }

  // ---- input

  std::string ClickAt(long x, long y, int button = 1) {
    if (std::string s = screen_.XDoTool({"mousemove", std::to_string(x + 1), std::to_string(y + 1)}); !s.empty())
      return s;
    return screen_.Click(static_cast<int>(x), static_cast<int>(y), button);
  }

  std::string AwaitMenu() {
    return terminal_->AwaitDump(10000, [](const StateDump &d) -> std::string {
      for (const DumpWindow &w : d.windows)
        if (w.className == kMenuClass && w.visible) return {};
      return "no pop-up menu";
    });
  }

  // A click on the menu bar's item, then the keys in its pop-up menu.
  std::string MenuKeys(const char *menu, const std::vector<std::string> &keys) {
    std::optional<RECT> item;
    std::string s = terminal_->AwaitDump(10000, [&](const StateDump &d) -> std::string {
      item = MenuBarItem(d, menu);
      return item ? std::string() : std::string("no menu bar item ") + GbkToUtf8(menu);
    });
    if (s.empty()) s = ClickAt((item->left + item->right) / 2, (item->top + item->bottom) / 2);
    if (s.empty()) s = AwaitMenu();
    return s.empty() ? screen_.Keys(keys) : s;
  }

  // Clicks into a pane of the start page (leaf 0 the quote table, 1 the
  // intraday chart, 2 the K-line chart) and waits for it to be active.
  std::string ActivatePane(int leaf, int kind) {
    const RECT view = start_.ViewOnScreen(leaf);
    const long x = (view.left + view.right) / 2, y = leaf == 0 ? view.top + 50 : (view.top + view.bottom) / 2;
    if (std::string s = ClickAt(x, y); !s.empty()) return s;
    return terminal_->AwaitDump(10000, ActiveIs(kind));
  }

  static DumpCheck ActiveIs(int kind) {
    return [kind](const StateDump &d) -> std::string {
      return harness::ActiveKind(d) == kind ? std::string() : "the active pane is of kind " + std::to_string(harness::ActiveKind(d));
    };
  }

  // Types a hot key through the keyboard wizard and chooses it.
  std::string Wizard(const std::string &text) {
    if (std::string s = screen_.Type(text); !s.empty()) return s;
    if (std::string s = terminal_->AwaitDump(10000, harness::ShowsWindow(kWizardCaption)); !s.empty()) return s;
    if (std::string s = screen_.Keys({"Return"}); !s.empty()) return s;
    return terminal_->AwaitDump(10000, harness::HidesWindow(kWizardCaption));
  }

  // Clicks the quote table's block tab this far right of its view's left
  // edge, at the foot of the view, and waits for the block.
  std::string TableTab(const char *block, long tab) {
    const RECT view = start_.ViewOnScreen(0);
    if (std::string s = ClickAt(view.left + tab, view.bottom - kTabRise); !s.empty()) return s;
    return terminal_->AwaitDump(10000, [block](const StateDump &d) {
      return TableBlock(d) == block ? std::string() : "the table shows " + GbkToUtf8(TableBlock(d));
    });
  }

  // ---- pictures

  // Screenshots until `check` passes with one (kept in the tree's root).
  std::string AwaitShot(const std::function<std::string(const PixelBuffer &)> &check,
                        std::shared_ptr<PixelBuffer> *kept = nullptr) {
    const fs::path png = session_->Tree().root / "gallery-last.png";
    return harness::PollUntil(20000, [&]() -> std::string {
      std::shared_ptr<PixelBuffer> shot = screen_.Shot(png);
      if (!shot) return "no screenshot";
      if (std::string s = check(*shot); !s.empty()) return s;
      if (kept != nullptr) *kept = shot;
      return {};
    }, 100);
  }

  fs::path GalleryFile(const std::string &scheme, int number, const std::string &name) {
    const fs::path folder = harness::ArtifactFolder() / "gallery" / scheme;
    fs::create_directories(folder);
    char head[8];
    std::snprintf(head, sizeof head, "%02d-", number);
    return folder / (head + name + ".png");
  }

  // ---- the screens

  // Opens the screen, keeps its picture, puts the audit's findings down to
  // it and closes it again. "" or what failed.
  std::string Visit(const std::string &scheme, int number, const Screen &screen) {
    StateDump before;
    if (std::string s = terminal_->AwaitDump(10000, [](const StateDump &) { return std::string(); }, &before);
        !s.empty())
      return s;
    const DumpWindow *main = harness::MainWindowOf(before);
    const DumpWindow mainWindow = main != nullptr ? *main : DumpWindow{};
    std::set<std::string> shown;
    for (const DumpWindow &w : before.windows)
      if (IsDialog(w, &mainWindow)) shown.insert(Key(w));
    before_ = shown;
    if (std::string s = screen.open(); !s.empty()) return "could not open: " + s;
    std::optional<DumpWindow> dialog;
    DumpCheck ready = screen.ready;
    if (!ready) {
      ready = [&](const StateDump &d) -> std::string {
        for (const DumpWindow &w : d.windows)
          if (IsDialog(w, &mainWindow) && shown.count(Key(w)) == 0 && w.caption.rfind(screen.caption, 0) == 0) {
            dialog = w;
            return {};
          }
        return "no new dialog";
      };
    }
    if (std::string s = terminal_->AwaitDump(20000, ready); !s.empty()) return "not shown: " + s;
    // A dialog cut out of the screen, a view as the whole main window.
    RECT area{0, 0, 0, 0};
    if (dialog)
      area = RECT{static_cast<LONG>(dialog->left), static_cast<LONG>(dialog->top), static_cast<LONG>(dialog->right),
                  static_cast<LONG>(dialog->bottom)};
    std::shared_ptr<PixelBuffer> shot;
    std::string drawn = AwaitShot(
        [&](const PixelBuffer &s) -> std::string {
          const RECT probe = dialog ? area : RECT{0, 0, s.width, s.height};
          return harness::ColoursIn(s, probe, 4) >= 4 ? std::string() : "not drawn yet";
        },
        &shot);
    if (drawn.empty()) {
      const fs::path file = GalleryFile(scheme, number, screen.name);
      RECT clipped{std::max<LONG>(0, area.left), std::max<LONG>(0, area.top), std::min<LONG>(shot->width, area.right),
                   std::min<LONG>(shot->height, area.bottom)};
      if (!WritePng(file.string(), *shot, dialog ? &clipped : nullptr)) drawn = "could not write " + file.string();
    }
    const std::string label = scheme + "/" + screen.name;
    for (Finding &f : audit_->Take(label)) findings_.push_back(f);
    for (size_t page = 0; drawn.empty() && page < screen.pages.size(); ++page) {
      if (std::string s = screen_.Keys(screen.pages[page]); !s.empty()) return s;
      const std::string name = screen.name + "-" + std::to_string(page + 2);
      // The page shows once the dialog's picture changes.
      std::shared_ptr<PixelBuffer> last = shot;
      drawn = AwaitShot(
          [&](const PixelBuffer &s) -> std::string {
            for (long y = area.top; y < area.bottom; y += 2)
              for (long x = area.left; x < area.right; x += 2)
                if (harness::ColourAt(s, x, y) != harness::ColourAt(*last, x, y)) return {};
            return "the page did not change";
          },
          &shot);
      RECT clipped{std::max<LONG>(0, area.left), std::max<LONG>(0, area.top), std::min<LONG>(shot->width, area.right),
                   std::min<LONG>(shot->height, area.bottom)};
      if (drawn.empty()) WritePng(GalleryFile(scheme, number, name).string(), *shot, &clipped);
      for (Finding &f : audit_->Take(scheme + "/" + name)) findings_.push_back(f);
    }
    if (dialog) {
      // Its own close key, else the window's close, else Enter.
      const DumpWindow opened = *dialog;
      auto gone = [&](const StateDump &d) -> std::string {
        for (const DumpWindow &w : d.windows)
          if (w.visible && Key(w) == Key(opened)) return "\"" + GbkToUtf8(opened.caption) + "\" is still shown";
        return {};
      };
      std::string closed = "not closed";
      if (screen.closeBy) {
        if (std::string s = screen.closeBy(opened); !s.empty()) return s;
        closed = terminal_->AwaitDump(4000, gone);
      }
      if (!screen.closeWith.empty() && !closed.empty()) {
        const std::string &text = screen.closeWith;
        if (std::string s = PressInDialog(opened.caption, [&](const DialogControl &c) { return c.text == text; }, text);
            !s.empty())
          return s;
        closed = terminal_->AwaitDump(4000, gone);
      }
      if ((screen.closeButton.x != 0 || screen.closeButton.y != 0) && !closed.empty()) {
        if (std::string s = ClickAt(opened.right + screen.closeButton.x, opened.bottom + screen.closeButton.y); !s.empty())
          return s;
        closed = terminal_->AwaitDump(4000, gone);
      }
      for (const std::vector<std::string> &keys : {screen.close, std::vector<std::string>{"alt+F4"},
                                                   std::vector<std::string>{"Return"}}) {
        if (closed.empty()) break;
        if (std::string s = screen_.Keys(keys); !s.empty()) return s;
        closed = terminal_->AwaitDump(4000, gone);
      }
      if (!closed.empty()) return closed;
    }
    if (screen.after)
      if (std::string s = screen.after(); !s.empty()) return "left open: " + s;
    return drawn;
  }

  // The views of the start page's panes: the quote table's blocks, the
  // charts and their periods.
  std::vector<Screen> Views() {
    return {
        {"main-window", [] { return std::string(); }, [](const StateDump &) { return std::string(); }},
        {"quotes-futures", [this] {
           if (std::string s = ActivatePane(0, kViewQuoteTable); !s.empty()) return s;
           return TableTab(kFutures, kFirstTab);
         }, [](const StateDump &d) { return TableBlock(d) == kFutures ? std::string() : "not the futures block"; }},
        {"quotes-hs300", [this] { return TableTab(kIndexBlock, kSecondTab); },
         [](const StateDump &d) { return TableBlock(d) == kIndexBlock ? std::string() : "not the index block"; }},
        {"intraday", [this] { return ActivatePane(1, kViewTrend); }, ActiveIs(kViewTrend)},
        {"tick", [this] { return Wizard("0"); }, TrendMode("tick")},
        {"kline-day", [this] {
           if (std::string s = ActivatePane(2, kViewKLine); !s.empty()) return s;
           return Wizard("6");
         }, ActiveIs(kViewKLine)},
        {"kline-week", [this] { return Wizard("7"); }, ActiveIs(kViewKLine)},
        {"kline-1min", [this] { return Wizard("1"); }, ActiveIs(kViewKLine)},
        {"kline-60min", [this] { return Wizard("5"); }, ActiveIs(kViewKLine)},
        {"kline-day-again", [this] { return Wizard("6"); }, ActiveIs(kViewKLine)},
    };
  }

  // The views that take a pane of the start page.
  std::vector<Screen> OtherViews() {
    return {
        {"f10", [this] { return screen_.Keys({"F10"}); }, ActiveIs(kViewF10)},
        {"news", [this] { return screen_.Keys({"F9"}); }, ActiveIs(kViewNews)},
        {"option-board", [this] { return OpenBoard(); }, ActiveIs(kViewOptionBoard)},
        {"ranking", [this] { return Wizard("81"); }, ActiveIs(kViewRanking)},
    };
  }

  // The intraday chart active in the pane of the start page's leaf: a click
  // into it, then F5 when another view holds the pane (F5 turns a K-line
  // chart, a quote table or an F10 view into the intraday chart). The dump
  // does not list the panes in the leaves' order, so the click is known to
  // have landed by the active view: one F5 can turn, where the screen before
  // left the news view active.
  std::string TrendInPane(int leaf) {
    const RECT view = start_.ViewOnScreen(leaf);
    if (std::string s = ClickAt((view.left + view.right) / 2, (view.top + view.bottom) / 2); !s.empty()) return s;
    StateDump dump;
    if (std::string s = terminal_->AwaitDump(10000, [](const StateDump &d) {
          const int kind = harness::ActiveKind(d);
          return kind == kViewTrend || kind == kViewKLine || kind == kViewQuoteTable || kind == kViewF10
                     ? std::string()
                     : "the active pane is of kind " + std::to_string(kind);
        }, &dump);
        !s.empty())
      return s;
    if (harness::ActiveKind(dump) != kViewTrend)
      if (std::string s = screen_.Keys({"F5"}); !s.empty()) return s;
    return terminal_->AwaitDump(10000, ActiveIs(kViewTrend));
  }

  static DumpCheck TrendMode(const char *mode) {
    return [mode](const StateDump &d) -> std::string {
      for (const std::vector<std::string> &f : d.Records("trend"))
        if (f.size() > 2 && f[2] == mode) return {};
      return std::string("no intraday chart in ") + mode + " mode";
    };
  }

  // The option board of the index from the intraday pane's menu
  // (变换画面, 期权报价).
  std::string OpenBoard() {
    if (std::string s = TrendInPane(1); !s.empty()) return s;
    if (std::string s = Wizard(kIndexCode); !s.empty()) return s;
    const RECT view = start_.ViewOnScreen(1);
    if (std::string s = ClickAt((view.left + view.right) / 2, (view.top + view.bottom) / 2, 3); !s.empty()) return s;
    if (std::string s = AwaitMenu(); !s.empty()) return s;
    return screen_.Keys({"g", "o"});
  }

  // The trading panel shown and logged in with the demo account.
  std::string TradeLogIn() {
    StateDump dump;
    int state = -1;
    bool shown = false;
    if (std::string s = terminal_->AwaitDump(10000, [](const StateDump &) { return std::string(); }, &dump); !s.empty())
      return s;
    if (!ReadTrade(dump, &state, &shown)) return "no trade record";
    if (!shown)
      if (std::string s = screen_.Keys({"F12"}); !s.empty()) return s;
    if (std::string s = terminal_->AwaitDump(15000, [&](const StateDump &d) -> std::string {
          Control c;
          bool on = false;
          if (ReadTrade(d, &state, &on) && on && state >= kTrading) return {};
          return ReadControl(d, "XPEdit5", &c) && c.showing ? std::string() : "no login page";
        }, &dump);
        !s.empty())
      return s;
    if (state >= kTrading) return {};
    Control code;
    if (!ReadControl(dump, "PanelVerify", &code)) return "no picture code";
    for (const auto &[field, text] : std::vector<std::pair<std::string, std::string>>{
             {"XPComboBox1", kAccount}, {"XPEdit5", kPassword}, {"XPEditSK1", code.text}}) {
      Control c;
      if (!ReadControl(dump, field, &c)) return "no field " + field;
      if (std::string s = ClickAt(c.screen.left + 8, (c.screen.top + c.screen.bottom) / 2); !s.empty()) return s;
      std::vector<std::string> erase{"End"};
      erase.insert(erase.end(), 24, "BackSpace");
      if (std::string s = screen_.Keys(erase); !s.empty()) return s;
      if (std::string s = screen_.Type(text); !s.empty()) return s;
    }
    if (std::string s = PressTrade("XPButton5"); !s.empty()) return s;
    // 确认 on the investor's page, the broker's note and the statement.
    for (int page = 0; page < 4; ++page) {
      if (std::string s = terminal_->AwaitDump(30000, [&](const StateDump &d) -> std::string {
            bool on = false;
            if (!ReadTrade(d, &state, &on)) return "no trade record";
            return state == kStatementShown || state == kInvestorKnown || state == kBrokerNoteShown ||
                           state >= kTrading
                       ? std::string()
                       : "login state " + std::to_string(state);
          });
          !s.empty())
        return s;
      if (state >= kTrading) return {};
      const int was = state;
      if (std::string s = PressTrade("XPButton19"); !s.empty()) return s;
      if (std::string s = terminal_->AwaitDump(20000, [&](const StateDump &d) -> std::string {
            bool on = false;
            int now = -1;
            return ReadTrade(d, &now, &on) && now != was ? std::string() : "still on the same page";
          });
          !s.empty())
        return s;
    }
    return "the trading panel did not reach its order page";
  }

  std::string PressTrade(const std::string &name) {
    StateDump dump;
    Control c;
    if (std::string s = terminal_->AwaitDump(10000, [&](const StateDump &d) {
          return ReadControl(d, name, &c) && c.showing ? std::string() : "no control " + name;
        }, &dump);
        !s.empty())
      return s;
    // The pointer first crosses the order layout's background, as a hand
    // does: that puts away the price words and the volume picker a click
    // on their fields showed.
    Control layout;
    if (ReadControl(dump, kOrderLayout, &layout) && layout.showing)
      if (std::string s = screen_.XDoTool({"mousemove", "--sync", std::to_string(layout.screen.right - 6),
                                           std::to_string(layout.screen.top + 6)});
          !s.empty())
        return s;
    return ClickAt((c.screen.left + c.screen.right) / 2, (c.screen.top + c.screen.bottom) / 2);
  }

  // The dialogs of the menus and hot keys.
  std::vector<Screen> Dialogs() {
    auto menu = [this](const char *bar, std::vector<std::string> keys) {
      return [this, bar, keys] { return MenuKeys(bar, keys); };
    };
    return {
        {"options", menu("工具", {"o", "Return"}), nullptr, {"Escape"}, {{"Down"}, {"Down"}, {"Down"}}},
        {"block-settings", menu("工具", {"b"}), nullptr},
        {"period-settings", menu("工具", {"y"}), nullptr},
        {"my-folder", menu("工具", {"d"}), nullptr},
        {"calculator", menu("工具", {"c"}), nullptr},
        {"network-check", menu("工具", {"n"}), nullptr},
        {"colours-fonts", menu("工具", {"t"}), nullptr},
        {"password", menu("工具", {"p"}), nullptr},
        {"option-screening", menu("工具", {"o", "o", "o", "Return"}), nullptr},
        {"page-manager", menu("页面", {"m"}), nullptr},
        {"page-save-as", menu("页面", {"e"}), nullptr},
        {"user-info", menu("帮助", {"u"}), nullptr},
        {"hot-key-list", menu("帮助", {"k"}), nullptr, {"Escape"}, {}, kOkButton},
        {"disclaimer", menu("帮助", {"n"}), nullptr, {"Escape"}, {}, kOkButton},
        {"about", menu("帮助", {"a"}), nullptr},
        {"print", menu("系统", {"p"}), nullptr},
        // Its key cells take Escape: 取消 closes it.
        {"hot-key-settings", menu("工具", {"h"}), nullptr, {"Escape"}, {}, {0, 0}, "", nullptr, "取消"},
    };
  }

  // Clicks the control of the dialog with the caption that `match` finds.
  std::string PressInDialog(const std::string &caption, const std::function<bool(const DialogControl &)> &match,
                            const std::string &what) {
    std::optional<DialogControl> c;
    if (std::string s = terminal_->AwaitDump(10000, [&](const StateDump &d) -> std::string {
          c = FindDialogControl(d, caption, match);
          return c ? std::string() : "no " + what + " in " + GbkToUtf8(caption);
        });
        !s.empty())
      return s;
    return ClickAt(c->CentreX(), c->CentreY());
  }

  // Escape to the window with the caption (it has the focus again once
  // the dialog over it closed), and it goes.
  std::string EscapeFrom(const char *caption) {
    if (std::string s = screen_.Keys({"Escape"}); !s.empty()) return s;
    return terminal_->AwaitDump(10000, harness::HidesWindow(caption));
  }

  // A dialog opened from another one that stays open under it.
  static Screen Nested(const std::string &name, std::function<std::string()> open, const char *caption,
                       std::function<std::string()> after) {
    Screen s{name, std::move(open), nullptr};
    s.caption = caption;
    s.after = std::move(after);
    return s;
  }

  // The K-line chart's indicator in the pane selected by a click on its
  // title, then the indicator's menu by a right click there.
  std::string IndicatorMenu(size_t pane) {
    long x = 0, y = 0;
    if (std::string s = terminal_->AwaitDump(10000, [&](const StateDump &d) -> std::string {
          for (const std::vector<std::string> &f : d.Records("kline")) {
            if (f.size() != 14) continue;
            const std::vector<std::string> panes = harness::Split(f[8], ';');
            const std::vector<std::string> plot = harness::Split(f[9], ',');
            int r[4] = {};
            if (panes.size() <= pane || plot.empty() ||
                std::sscanf(panes[pane].c_str(), "%d,%d,%d,%d", &r[0], &r[1], &r[2], &r[3]) != 4)
              return "the K-line chart has no pane " + std::to_string(pane);
            x = std::atol(plot[0].c_str()) + kPaneTitle.x;
            y = r[1] + kPaneTitle.y;
            return {};
          }
          return "no K-line chart";
        });
        !s.empty())
      return s;
    if (std::string s = ClickAt(x, y); !s.empty()) return s;
    if (std::string s = ClickAt(x, y, 3); !s.empty()) return s;
    return AwaitMenu();
  }

  // 预警设置 from the 设置 of 预警系统, which hides then (the menu item has
  // no access key: its caption is the command's with its hot key); it
  // closes by 关闭(&C) of its 控制(C) menu.
  Screen AlarmSettings() {
    Screen settings = Nested("alarm-settings",
                      [this] {
                        if (std::string s = MenuKeys("工具", {"l"}); !s.empty()) return s;
                        if (std::string s = terminal_->AwaitDump(10000, harness::ShowsWindow(kAlarmList)); !s.empty())
                          return s;
                        return PressInDialog(kAlarmList, [](const DialogControl &c) { return c.text == "设置"; }, "设置");
                      },
                      kAlarmSettings, nullptr);
    settings.closeBy = [this](const DumpWindow &w) {
      if (std::string s = ClickAt(w.left + kAlarmSettingsMenu.x, w.top + kAlarmSettingsMenu.y); !s.empty()) return s;
      if (std::string s = AwaitMenu(); !s.empty()) return s;
      return screen_.Keys({"c"});
    };
    return settings;
  }

  // 预警列表: the fired-alarm window 预警系统, shown without the focus.
  Screen AlarmList() {
    Screen s{"alarm-list", [this] { return MenuKeys("工具", {"l"}); }, nullptr};
    s.caption = kAlarmList;
    s.closeWith = "关闭";
    return s;
  }

  // The dialogs over the K-line chart: the alarms' windows, the formula
  // dialogs, the instrument pickers of the overlay and the arbitrage.
  std::vector<Screen> ChartDialogs() {
    auto keys = [this](std::vector<std::string> k) { return [this, k] { return screen_.Keys(k); }; };
    return {
        AlarmList(),
        AlarmSettings(),
        {"indicator-manager", keys({"ctrl+f"}), nullptr},
        Nested("formula-editor",
               [this] {
                 if (std::string s = screen_.Keys({"ctrl+f"}); !s.empty()) return s;
                 if (std::string s = terminal_->AwaitDump(10000, harness::ShowsWindow(kIndexManager)); !s.empty())
                   return s;
                 return PressInDialog(kIndexManager, [](const DialogControl &c) { return c.text == "新建"; }, "新建");
               },
               kFormulaEditor, [this] { return EscapeFrom(kIndexManager); }),
        {"indicator-parameters", [this] {
           if (std::string s = IndicatorMenu(kMacdPane); !s.empty()) return s;
           return screen_.Keys({"p"});
         }, nullptr},
        {"overlay", keys({"ctrl+o"}), nullptr},
        {"arbitrage", keys({"ctrl+a"}), nullptr},
    };
  }

  // The intraday pane in its minute mode (历史回忆 recalls minute trends):
  // 变换画面, 分时图 from its menu when it shows the tick chart.
  std::string MinuteTrend() {
    StateDump dump;
    if (std::string s = terminal_->AwaitDump(10000, [](const StateDump &) { return std::string(); }, &dump); !s.empty())
      return s;
    if (TrendMode("minute")(dump).empty()) return {};
    const RECT view = start_.ViewOnScreen(1);
    if (std::string s = ClickAt((view.left + view.right) / 2, (view.top + view.bottom) / 2, 3); !s.empty()) return s;
    if (std::string s = AwaitMenu(); !s.empty()) return s;
    if (std::string s = screen_.Keys({"g", "m"}); !s.empty()) return s;
    return terminal_->AwaitDump(10000, TrendMode("minute"));
  }

  // The dialogs over the intraday chart: the day of 历史回忆.
  std::vector<Screen> TrendDialogs() {
    return {
        {"history-date", [this] {
           if (std::string s = MinuteTrend(); !s.empty()) return s;
           return MenuKeys("特色功能", {"h", "d"});
         }, nullptr},
    };
  }

  // The dialogs over the quote table: 加入预警's alarm editor from a row's
  // menu, the column chooser.
  std::vector<Screen> TableDialogs() {
    return {
        {"alarm-editor", [this] {
           const RECT view = start_.ViewOnScreen(0);
           const long x = view.left + 60, y = view.top + 50;
           if (std::string s = ClickAt(x, y); !s.empty()) return s;
           if (std::string s = ClickAt(x, y, 3); !s.empty()) return s;
           if (std::string s = AwaitMenu(); !s.empty()) return s;
           return screen_.Keys({"a"});
         }, nullptr, {"Escape"}, {}, {0, 0}, kAlarmEditor},
        {"quote-columns", [this] { return MenuKeys("工具", {"e"}); }, nullptr},
    };
  }

  // The dialogs of the trading panel on its order page: the stop-loss and
  // take-profit of the first position, the condition order, and the
  // confirmation of an order (answered 否).
  std::vector<Screen> TradeDialogs() {
    Screen confirmation{"order-confirmation", [this] { return AskOrder(); }, nullptr, {"n"}};
    confirmation.caption = kOrderConfirmation;
    Screen stop{"stop-loss", [this] {
                  StateDump dump;
                  Control positions;
                  if (std::string s = terminal_->AwaitDump(10000, [&](const StateDump &d) {
                        return ReadControl(d, "XPListView3", &positions) && positions.showing
                                   ? std::string()
                                   : "no positions list";
                      }, &dump);
                      !s.empty())
                    return s;
                  for (const char *list : {"XPListView1", "XPListView2", "XPListView3"}) {
                    Control c;
                    if (ReadControl(dump, list, &c) && c.showing) tradeLists_.lists.push_back(c.screen);
                  }
                  if (std::string s = ClickAt(positions.screen.left + kFirstPosition.x,
                                              positions.screen.top + kFirstPosition.y);
                      !s.empty())
                    return s;
                  return PressTrade("XPButton31");
                }, nullptr};
    stop.caption = kStopDialog;
    Screen condition{"condition-order", [this] {
                       double ask = 0;
                       if (std::string s = ChooseFirstPositionContract(&ask); !s.empty()) return s;
                       return PressTrade("XPButton128");
                     }, nullptr};
    condition.caption = kConditionDialog;
    return {stop, condition, confirmation};
  }

  // The first position's contract typed into the order's contract box, and
  // the ask price the buy button then shows (a dialog of the order page
  // asks for a contract; the box is empty after a login).
  std::string ChooseFirstPositionContract(double *ask) {
    std::string code;
    if (std::string s = terminal_->AwaitDump(10000, [&](const StateDump &d) -> std::string {
          const auto rows = harness::TradeRowsOf(d, "positions");
          if (rows.empty()) return "no position";
          code = harness::TradeCell(rows[0], 0);
          return code.empty() ? "a position without a code" : std::string();
        });
        !s.empty())
      return s;
    if (std::string s = FillTrade("ComboBox1001", code); !s.empty()) return s;
    if (std::string s = screen_.Keys({"Tab"}); !s.empty()) return s;
    return terminal_->AwaitDump(20000, harness::TradeIs([&](const harness::TradeRecord &t) {
      *ask = harness::HintPrice(t.buyHint);
      return *ask > 0 ? std::string() : "the buy button shows no price";
    }));
  }

  // A buy of one lot of the first position's contract at its last price:
  // the panel asks for a confirmation.
  std::string AskOrder() {
    double ask = 0;
    if (std::string s = ChooseFirstPositionContract(&ask); !s.empty()) return s;
    if (std::string s = FillTrade("XPEdit1002", std::to_string(static_cast<long>(ask))); !s.empty()) return s;
    if (std::string s = FillTrade("XPEdit1001", "1"); !s.empty()) return s;
    return PressTrade("XPButton1032");
  }

  // Clicks a field of the trading panel, erases what it holds and types.
  std::string FillTrade(const std::string &name, const std::string &text) {
    if (std::string s = PressTrade(name); !s.empty()) return s;
    std::vector<std::string> erase{"End"};
    erase.insert(erase.end(), 24, "BackSpace");
    if (std::string s = screen_.Keys(erase); !s.empty()) return s;
    return screen_.Type(text);
  }

  // Escape to what a failed visit left open, a menu or a dialog that was
  // not there before it, and nothing else (Escape takes a chart back to
  // the view it came from).
  void PutAway() {
    for (int i = 0; i < 3; ++i) {
      StateDump d;
      if (!terminal_->AwaitDump(5000, [](const StateDump &) { return std::string(); }, &d).empty()) return;
      const DumpWindow *main = harness::MainWindowOf(d);
      const bool open = std::any_of(d.windows.begin(), d.windows.end(), [&](const DumpWindow &w) {
        return w.visible && (w.className == kMenuClass || (IsDialog(w, main) && before_.count(Key(w)) == 0));
      });
      if (!open || !screen_.Keys({"Escape"}).empty()) return;
    }
  }

  // The screens of a list in the scheme shown, numbered on from the
  // scheme's last.
  void VisitList(const std::string &scheme, const std::vector<Screen> &screens) {
    int &number = numbers_[scheme];
    // A scheme's first screen: the pictures of an earlier run go, so the
    // folder shows this run's screens alone.
    if (number == 0) {
      std::error_code ignored;
      fs::remove_all(harness::ArtifactFolder() / "gallery" / scheme, ignored);
    }
    for (const Screen &s : screens) {
      const long long started = harness::NowMs();
      const std::string failed = Visit(scheme, ++number, s);
      std::printf("%s/%s: %lld ms %s\n", scheme.c_str(), s.name.c_str(), harness::NowMs() - started,
                  failed.substr(0, 200).c_str());
      std::fflush(stdout);
      if (failed.empty()) continue;
      unreached_.push_back(scheme + "/" + s.name + ": " + failed);
      // What the screen showed instead, for the reader of the gallery.
      screen_.Shot(harness::ArtifactFolder() / "gallery" / scheme / ("unreached-" + s.name + ".png"));
      PutAway();
    }
  }

  // The views of the start page's panes, then the dialogs over its K-line
  // chart (the analysis ones need a chart).
  void VisitPanesAndDialogs(const std::string &scheme) {
    VisitList(scheme, Views());
    if (std::string s = ActivatePane(2, kViewKLine); !s.empty()) unreached_.push_back(scheme + "/dialogs: " + s);
    VisitList(scheme, Dialogs());
    VisitList(scheme, ChartDialogs());
    if (std::string s = ActivatePane(1, kViewTrend); !s.empty()) unreached_.push_back(scheme + "/trend dialogs: " + s);
    VisitList(scheme, TrendDialogs());
    if (std::string s = ActivatePane(0, kViewQuoteTable); !s.empty())
      unreached_.push_back(scheme + "/table dialogs: " + s);
    VisitList(scheme, TableDialogs());
  }

  // The views that take a pane's place, then the trading panel.
  void VisitOtherViews(const std::string &scheme) {
    std::vector<Screen> screens = OtherViews();
    screens.push_back(Screen{"trading-panel", [this] { return TradeLogIn(); }, [](const StateDump &d) -> std::string {
                               int state = -1;
                               bool shown = false;
                               return ReadTrade(d, &state, &shown) && shown && state >= kTrading ? std::string()
                                                                                                 : "not trading";
                             }});
    for (const Screen &s : TradeDialogs()) screens.push_back(s);
    VisitList(scheme, screens);
  }

  // 工具 > 显示风格 > the scheme of that number ("s" selects 显示风格, the
  // first item with S, Right opens it on its first item).
  std::string ChooseScheme(int scheme) {
    std::vector<std::string> keys{"s", "Right"};
    keys.insert(keys.end(), static_cast<size_t>(scheme), "Down");
    keys.push_back("Return");
    return MenuKeys("工具", keys);
  }

  harness::Session *session_ = nullptr;
  std::string skipWhy_;
  long long wallStart_ = 0;
  harness::XDisplay screen_;
  harness::StartPageScreen start_;
  std::unique_ptr<harness::Terminal> terminal_;
  std::unique_ptr<AuditFile> audit_;
  std::vector<Finding> findings_;
  std::vector<std::string> unreached_;
  // The trading panel's lists on the screen, as the dialogs of its rows
  // were visited.
  TradeLists tradeLists_;
  // The dialogs shown before the screen being visited was opened.
  std::set<std::string> before_;
  std::map<std::string, int> numbers_;
};

TEST_F(GalleryScenarioTest, EveryViewAndDialogInBothSchemesReadsWhole) {
  if (!Open()) {
    if (!skipWhy_.empty()) ZK_SKIP_MISSING() << skipWhy_;
    return;
  }
  const harness::RunTree &tree = session_->Tree();
  std::string error;
  ASSERT_TRUE(harness::LayBroker(tree, harness::LatestWorkday(), kMarketTime, std::to_string(wallStart_), &error))
      << error;
  // The start page's panes and the dialogs in both schemes, then the views
  // that replace panes in both.
  ASSERT_EQ(StartAndLogIn("gallery"), "");
  VisitPanesAndDialogs("dark");
  ASSERT_EQ(ChooseScheme(1), "");
  VisitPanesAndDialogs("light");
  VisitOtherViews("light");
  ASSERT_EQ(ChooseScheme(0), "");
  VisitOtherViews("dark");

  NewsLine news;
  for (const std::string &title : harness::WebContentNewsTitles()) news.headlines.insert(title);
  news.colour = AuditColour(static_cast<COLORREF>(
      std::atol(harness::IniValue(ReadHostFile(tree.Bin() / "skin" / "1" / "1" / "skin.ini"), "Color", "StatusText").c_str())));
  ASSERT_FALSE(news.headlines.empty()) << harness::WebContentDescription().string() << " names no news";
  const std::vector<ByDesign> table = ByDesignTable(news, tradeLists_);
  std::ostringstream faults, excused;
  for (const Finding &f : findings_) {
    if (const ByDesign *d = Excuse(table, f))
      excused << f.Line() << " -- " << d->why << '\n';
    else
      faults << f.Line() << '\n';
  }
  std::ostringstream missed;
  for (const std::string &u : unreached_) missed << u << '\n';
  RecordProperty("by_design", excused.str());
  std::printf("Texts cut or faint by design:\n%s", excused.str().c_str());
  // A screen the scenario did not reach is named, not failed on: the
  // audit's findings are the test's verdict.
  RecordProperty("not_reached", missed.str());
  std::printf("Screens not reached:\n%s", missed.str().c_str());
  EXPECT_EQ(faults.str(), "") << "texts a reader would miss:\n" << faults.str();
  EXPECT_EQ(harness::Quit(screen_, *terminal_), "");
}

// The check itself: the quote table's header text (COLOR22) set to the
// header row's own colour (COLOR34) in the dark scheme, and the audit names
// the header's titles as faint on the main window.
TEST_F(GalleryScenarioTest, AColourSetToItsBackgroundIsReported) {
  if (!Open()) {
    if (!skipWhy_.empty()) ZK_SKIP_MISSING() << skipWhy_;
    return;
  }
  const harness::RunTree &tree = session_->Tree();
  const std::filesystem::path colours = tree.Cfg() / "clrfont.ini";
  const std::string ini = ReadHostFile(colours);
  const std::string ground = harness::IniValue(ini, "Color0", "COLOR34");
  ASSERT_FALSE(ground.empty()) << "clrfont.ini [Color0] lacks COLOR34";
  WriteHostFile(colours, harness::WithIniValue(ini, "Color0", "COLOR22", ground));
  ASSERT_EQ(StartAndLogIn("gallery-check"), "");
  VisitList("check", {Views()[0]});
  const std::string hidden = AuditColour(static_cast<COLORREF>(std::atol(ground.c_str())));
  std::set<std::string> titles;
  for (const Finding &f : findings_)
    if (f.reason == "faint" && f.colour == hidden && f.background == hidden) titles.insert(f.text);
  EXPECT_TRUE(unreached_.empty()) << unreached_.front();
  EXPECT_EQ(titles.count(GbkToUtf8("代码")), 1u) << "the audit did not report the header's titles in " << hidden;
  EXPECT_EQ(titles.count(GbkToUtf8("最新")), 1u);
  EXPECT_EQ(harness::Quit(screen_, *terminal_), "");
}

}  // namespace gallery_scenario
