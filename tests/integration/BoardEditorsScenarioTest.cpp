// The option board, the block-member editor, the quote table's text zoom
// and the alarm list form's menus for real, through the harness: the
// terminal against the quote-server simulator (quotes standing at 10:00
// market time) on the virtual screen, logged in through its login panel,
// on a run tree of its own (the run changes a user block).
//
// One run: the quote table on its commodity futures tab, a copper row
// selected; the tool bar's 放大 and 缩小 pressed a hundred times, the
// table's zoom step swept up and down its range: the process holds as many
// fonts as before. 板块设置, 修改 on 我的板块: in the member editor the
// tree's first exchange chosen, the copper contract's whole code typed into
// the code field and Enter: the field is emptied and the editor stays
// open; its 确定 and the block dialog's 确定 keep the contract as the
// block's one member. The trend pane shows 000300 and turns into its option
// board: each side shows the default columns and no other; a click on the
// second row in sight and Down: the strike cell of the third row is in the
// selected row's colour, that of the second in the strike column's. The
// tool bar's 预警设置, then 设置 of 预警系统: the list form 预警设置 opens
// its 控制 and 显示 menus from the bar at its top.
//
// Each step waits on the state dump or the screen; the pictures are kept as
// artifacts (be-*.png).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "platform/gdi/PixelBuffer.h"
#include "platform/gdi/PngFile.h"
#include "tests/integration/harness/DumpText.h"
#include "tests/integration/harness/HarnessPaths.h"
#include "tests/integration/harness/Login.h"
#include "tests/integration/harness/Poll.h"
#include "tests/integration/harness/ScreenColours.h"
#include "tests/integration/harness/Session.h"
#include "tests/integration/harness/StartPageScreen.h"
#include "tests/support/MissingPeer.h"
#include "tests/support/TempFolder.h"
#include "views/records/ViewKinds.h"

namespace boardeditors_scenario {

namespace fs = std::filesystem;

using harness::ColourAt;
using harness::DumpCheck;
using harness::DumpWindow;
using harness::Hex;
using harness::StateDump;

constexpr char kMarketTime[] = "100000";
constexpr char kMenuClass[] = "#32768";
constexpr char kFutures[] = "商品期货";
constexpr char kCopperPrefix[] = "SHFE cu";
// A data row of the table: this far below the view's top.
constexpr int kRowOffset = 50;
// The most rows walked looking for a copper contract.
constexpr int kMostRows = 200;
// Text zooms of the quote table, and its zoom steps.
constexpr int kZooms = 100;
constexpr long kSmallestZoom = 1;
constexpr long kLargestZoom = 10;

// The block dialog and the member editor: their client sizes and where
// their controls lie in them.
constexpr char kBlockDialog[] = "编辑板块";
constexpr char kMemberEditor[] = "编辑板块股";
constexpr char kBlockName[] = "我的板块";
struct DialogPoint {
  int x = 0;
  int y = 0;
};
constexpr int kBlockDialogWidth = 485;
constexpr int kBlockDialogHeight = 323;
constexpr DialogPoint kBlockDialogFirst{8 + 40, 8 + 7};
constexpr DialogPoint kBlockDialogModify{91 + 37, 290 + 12};
constexpr DialogPoint kBlockDialogOk{402 + 37, 290 + 12};
constexpr int kMemberEditorWidth = 661;
constexpr int kMemberEditorHeight = 315;
constexpr DialogPoint kMemberEditorTree{329 + 75, 53 + 240};  // below the tree's rows
constexpr DialogPoint kMemberEditorCode{393 + 45, 8 + 10};
constexpr DialogPoint kMemberEditorChosen{8 + 150, 53 + 120};  // the list of members
constexpr DialogPoint kMemberEditorOk{246 + 37, 253 + 12};

// The option board: the index it is opened on, the default column ids of
// each side, the scheme colours of the strike column and the selected row.
constexpr char kIndexCode[] = "000300";
constexpr char kWizardCaption[] = "智能键盘";
constexpr char kDefaultColumns[] = "6,10,11,7,59,30,24,25,28,26,29";
constexpr int kStrikeColour = 34;
constexpr int kSelectedColour = 64;

// The alarm windows and the list form's menu bar (its two buttons side by
// side, this wide, the bar this high, above everything else of the form).
constexpr char kFiredWindow[] = "预警系统";
constexpr char kListForm[] = "预警设置";
constexpr long kMenuButtonWidth = 60;
constexpr long kMenuBarHeight = 20;

// ------------------------------------------------------------ the dump

bool ParseRect(const std::string &text, RECT *r) {
  long v[4];
  if (std::sscanf(text.c_str(), "%ld,%ld,%ld,%ld", &v[0], &v[1], &v[2], &v[3]) != 4) return false;
  *r = RECT{static_cast<LONG>(v[0]), static_cast<LONG>(v[1]), static_cast<LONG>(v[2]), static_cast<LONG>(v[3])};
  return true;
}

// The quote table's record: its block, rows and selected row.
struct TableRecord {
  std::string blockName;
  long rows = 0;
  long selectedRow = 0;
};

bool ReadTable(const StateDump &dump, TableRecord *out) {
  const auto tables = dump.Records("table");
  if (tables.empty() || tables[0].size() != 8) return false;
  out->blockName = tables[0][2];
  out->rows = std::atol(tables[0][3].c_str());
  out->selectedRow = std::atol(tables[0][4].c_str());
  return true;
}

// The fonts the process holds.
std::optional<long> Fonts(const StateDump &dump) {
  const auto lines = dump.Records("gdi");
  if (lines.size() != 1 || lines[0].size() != 2) return std::nullopt;
  return std::atol(lines[0][1].c_str());
}

// A control of a shown dialog: its name or class, text and place.
struct Control {
  std::string name;
  std::string text;
  RECT screen{};
  int CentreX() const { return static_cast<int>((screen.left + screen.right) / 2); }
  int CentreY() const { return static_cast<int>((screen.top + screen.bottom) / 2); }
  bool Holds(POINT p) const { return p.x >= screen.left && p.x < screen.right && p.y >= screen.top && p.y < screen.bottom; }
};

std::vector<Control> DialogControls(const StateDump &dump, const char *dialog) {
  std::vector<Control> out;
  for (const auto &f : dump.Records("tradedlg")) {
    Control c;
    if (f.size() != 6 || f[1] != dialog || f[5] != "1" || !ParseRect(f[4], &c.screen)) continue;
    c.name = f[2];
    c.text = f[3];
    out.push_back(c);
  }
  return out;
}

std::optional<Control> ControlWithText(const StateDump &dump, const char *dialog, const char *text) {
  for (const Control &c : DialogControls(dump, dialog))
    if (c.text == text) return c;
  return std::nullopt;
}

// The topmost control of the dialog that spans its whole width.
std::optional<Control> TopStrip(const StateDump &dump, const char *dialog, const DumpWindow &window) {
  std::optional<Control> found;
  for (const Control &c : DialogControls(dump, dialog))
    if (c.screen.left <= window.left + 8 && c.screen.right >= window.right - 8 && (!found || c.screen.top < found->screen.top))
      found = c;
  return found;
}

// The smallest control of the dialog under a point of the screen.
std::optional<Control> ControlAt(const StateDump &dump, const char *dialog, POINT p) {
  std::optional<Control> found;
  for (const Control &c : DialogControls(dump, dialog)) {
    if (!c.Holds(p)) continue;
    const long area = (c.screen.right - c.screen.left) * (c.screen.bottom - c.screen.top);
    if (!found || area < (found->screen.right - found->screen.left) * (found->screen.bottom - found->screen.top))
      found = c;
  }
  return found;
}

// The option board's line: its rows and selection, its three grids and the
// data rows in sight; and its columns line.
struct BoardRecord {
  long selected = 0;
  RECT call{}, strike{}, put{};
  long selectedTop = 0;
  std::vector<std::pair<long, long>> rowsInSight;
  std::string callColumns;
  std::string putColumns;
};

bool ReadBoard(const StateDump &dump, BoardRecord *out) {
  const auto lines = dump.Records("optionboard");
  const auto columns = dump.Records("optionboardcols");
  if (lines.empty() || lines[0].size() != 20 || columns.empty() || columns[0].size() != 3) return false;
  const std::vector<std::string> &f = lines[0];
  BoardRecord b;
  b.selected = std::atol(f[4].c_str());
  if (!ParseRect(f[10], &b.call) || !ParseRect(f[11], &b.strike) || !ParseRect(f[12], &b.put)) return false;
  b.selectedTop = std::atol(f[14].c_str());
  for (const std::string &row : harness::Split(f[16], ';')) {
    const size_t dash = row.find('-');
    if (dash == std::string::npos) return false;
    b.rowsInSight.emplace_back(std::atol(row.substr(0, dash).c_str()), std::atol(row.substr(dash + 1).c_str()));
  }
  b.callColumns = columns[0][1];
  b.putColumns = columns[0][2];
  *out = b;
  return true;
}

// The band in sight whose top the selected row's has; -1 when none.
long SelectedBand(const BoardRecord &b) {
  for (size_t i = 0; i < b.rowsInSight.size(); ++i)
    if (b.rowsInSight[i].first == b.selectedTop) return static_cast<long>(i);
  return -1;
}

// The strike cell's background at the middle of a band, three pixels in
// from the strike grid's left edge (its text is centred).
COLORREF StrikeBackground(const PixelBuffer &shot, const BoardRecord &b, size_t band) {
  const auto &[top, bottom] = b.rowsInSight[band];
  return ColourAt(shot, b.strike.left + 3, (top + bottom) / 2);
}

// The codes of a block of the user block file, in order (members I1, I2 …,
// each "<market folder> <code>").
std::vector<std::string> BlockCodes(const fs::path &file, const std::string &block) {
  const std::string text = ReadHostFile(file);
  std::vector<std::string> codes;
  for (int n = 1;; ++n) {
    const std::string value = harness::IniValue(text, block, "I" + std::to_string(n));
    if (value.empty()) break;
    const size_t blank = value.find_first_of(" \t");
    codes.push_back(blank == std::string::npos ? std::string() : value.substr(blank + 1));
  }
  return codes;
}

// Pixels in the rectangle that are not its most common colour.
long InkIn(const PixelBuffer &shot, const RECT &r) {
  std::map<COLORREF, long> counts;
  long all = 0;
  for (long y = r.top; y < r.bottom; ++y)
    for (long x = r.left; x < r.right; ++x, ++all) ++counts[ColourAt(shot, x, y)];
  long most = 0;
  for (const auto &[colour, n] : counts) most = std::max(most, n);
  return all - most;
}

// ------------------------------------------------------------ the scenario

class BoardEditorsScenarioTest : public ::testing::Test {
 protected:
  bool Open() {
    harness::SessionOptions options;
    options.marketTime = kMarketTime;
    // The quotes stand still: nothing repaints the board but what the
    // scenario does to it.
    options.pushRate = "0";
    options.ownTree = true;
    session_ = harness::Session::ForScenario(&skipWhy_, options);
    return session_ != nullptr;
  }

  void TearDown() override {
    // A pop-up menu left open by a failed step is closed before the
    // terminal ends.
    if (session_ != nullptr && terminal_ != nullptr) Screen().Keys({"Escape", "Escape"});
  }

  const harness::XDisplay &Screen() const { return session_->Display(); }

  std::string Shot(const std::string &name) {
    return Screen().AwaitScreen(name, 5000, [](const PixelBuffer &) { return std::string(); });
  }

  // A click at a point; the pointer first leaves it, as xdotool's wait for
  // the pointer ends only on a move.
  std::string ClickAt(long x, long y, int button = 1) {
    if (std::string failed = Screen().XDoTool({"mousemove", std::to_string(x + 1), std::to_string(y + 1)});
        !failed.empty())
      return failed;
    return Screen().Click(static_cast<int>(x), static_cast<int>(y), button);
  }

  // A point of a dialog's client area on the screen; the client area lies
  // centred at the bottom of the window's frame.
  static POINT InDialog(const DumpWindow &dialog, int clientWidth, int clientHeight, DialogPoint at) {
    const long border = (dialog.Width() - clientWidth) / 2;
    return POINT{static_cast<LONG>(dialog.left + border + at.x),
                 static_cast<LONG>(dialog.bottom - border - clientHeight + at.y)};
  }
  std::string ClickIn(const DumpWindow &dialog, int clientWidth, int clientHeight, DialogPoint at) {
    const POINT p = InDialog(dialog, clientWidth, clientHeight, at);
    return ClickAt(p.x, p.y);
  }

  std::string AwaitTable(const std::function<std::string(const TableRecord &)> &check, TableRecord *out) {
    return terminal_->AwaitDump(10000, [&](const StateDump &d) -> std::string {
      TableRecord t;
      if (!ReadTable(d, &t)) return "no quote table";
      *out = t;
      return check(t);
    });
  }

  std::string AwaitMenu(DumpWindow *menu = nullptr) {
    return terminal_->AwaitDump(10000, [menu](const StateDump &d) -> std::string {
      const DumpWindow *shown = d.FindWindow(kMenuClass);
      if (shown == nullptr || !shown->visible) return "no menu shown";
      if (menu != nullptr) *menu = *shown;
      return {};
    });
  }

  std::string AwaitNoMenu() {
    return terminal_->AwaitDump(10000, [](const StateDump &d) -> std::string {
      const DumpWindow *shown = d.FindWindow(kMenuClass);
      return shown == nullptr || !shown->visible ? std::string() : "a menu is still shown";
    });
  }

  std::string AwaitBoard(const std::function<std::string(const BoardRecord &)> &check, BoardRecord *out) {
    return terminal_->AwaitDump(20000, [&](const StateDump &d) -> std::string {
      BoardRecord b;
      if (!ReadBoard(d, &b)) return "no option board in the snapshot";
      *out = b;
      return check(b);
    });
  }

  // A control of a shown dialog clicked in its middle.
  std::string ClickControl(const char *dialog, const char *text) {
    std::optional<Control> c;
    std::string s = terminal_->AwaitDump(10000, [&](const StateDump &d) -> std::string {
      c = ControlWithText(d, dialog, text);
      return c ? std::string() : "no " + GbkToUtf8(text) + " in " + GbkToUtf8(dialog);
    });
    return s.empty() ? Screen().Click(c->CentreX(), c->CentreY()) : s;
  }

  // A control of the main window ("framectl" records) clicked in its middle.
  std::string ClickFrameControl(const char *name) {
    RECT r{};
    std::string s = terminal_->AwaitDump(10000, [&](const StateDump &d) -> std::string {
      for (const auto &f : d.Records("framectl"))
        if (f.size() == 5 && f[1] == name && f[2] == "1" && ParseRect(f[3], &r)) return {};
      return std::string("no ") + name + " shown";
    });
    if (!s.empty()) return s;
    return ClickAt((r.left + r.right) / 2, (r.top + r.bottom) / 2);
  }

  // Right click on the table's data row, then the item's letter.
  std::string TableMenu(const std::string &letter) {
    std::string failed = ClickAt(view_.left + 40, view_.top + kRowOffset, 3);
    if (failed.empty()) failed = AwaitMenu();
    if (failed.empty()) failed = Screen().Keys({letter});
    return failed;
  }

  // The quote table active on its commodity futures tab, its selected row
  // on a copper contract; the contract's code in *code.
  void SelectCopperRow(std::string *code) {
    ASSERT_EQ(ClickAt(view_.left + 40, view_.top + kRowOffset), "");
    TableRecord table;
    ASSERT_EQ(AwaitTable([](const TableRecord &) { return std::string(); }, &table), "");
    for (int i = 0; i < 6 && table.blockName != kFutures; ++i) {
      ASSERT_EQ(Screen().Keys({"Left", "Return"}), "");
      ASSERT_EQ(AwaitTable([](const TableRecord &) { return std::string(); }, &table), "");
    }
    ASSERT_EQ(table.blockName, kFutures);
    std::string instrument;
    for (int i = 0; i < kMostRows; ++i) {
      StateDump dump;
      ASSERT_EQ(terminal_->AwaitDump(5000, [](const StateDump &d) { return d.active ? std::string() : "no pane"; },
                                     &dump),
                "");
      instrument = dump.active->instrument;
      if (instrument.rfind(kCopperPrefix, 0) == 0) break;
      const long row = table.selectedRow;
      ASSERT_LT(row, table.rows) << "no copper contract in " << kFutures;
      ASSERT_EQ(Screen().Keys({"Down"}), "");
      ASSERT_EQ(AwaitTable([row](const TableRecord &t) { return t.selectedRow > row ? std::string() : "not moved"; },
                           &table),
                "");
    }
    ASSERT_EQ(instrument.rfind(kCopperPrefix, 0), 0u) << instrument;
    *code = instrument.substr(instrument.find(' ') + 1);
  }

  // The table's text zoom step; -1 without a table.
  static long ZoomStep(const StateDump &d) {
    const auto lines = d.Records("tablezoom");
    return lines.empty() || lines[0].size() != 2 ? -1 : std::atol(lines[0][1].c_str());
  }

  // One press of the tool bar's 放大 (up) or 缩小, waited for until the
  // table's zoom step is `expected`.
  std::string Zoom(bool up, long expected) {
    if (std::string s = ClickFrameControl(up ? "ToolButton6" : "ToolButton7"); !s.empty()) return s;
    return terminal_->AwaitDump(10000, [expected](const StateDump &d) {
      const long step = ZoomStep(d);
      return step == expected ? std::string() : "the zoom step is " + std::to_string(step);
    });
  }

  // The tool bar's 放大 and 缩小, a hundred presses sweeping the zoom step
  // up to its largest and down to its smallest in turn, each making the
  // fonts anew; the fonts counted before and after. A table that starts
  // below the smallest step (a new view's zeroed attributes) is brought
  // to it first, as that press makes the same fonts again.
  void ZoomToAndFro() {
    StateDump now;
    ASSERT_EQ(terminal_->AwaitDump(5000, [](const StateDump &d) { return ZoomStep(d) >= 0 ? std::string() : "no table"; },
                                   &now),
              "");
    long step = ZoomStep(now);
    bool up = step < kLargestZoom;
    step += up ? 1 : -1;
    ASSERT_EQ(Zoom(up, step), "");
    ASSERT_EQ(terminal_->AwaitDump(5000, [](const StateDump &d) { return Fonts(d) ? std::string() : "no gdi line"; },
                                   &now),
              "");
    const long fontsBefore = *Fonts(now);
    bool largestSeen = false;
    for (int zoom = 0; zoom < kZooms; ++zoom) {
      if (step == kLargestZoom) up = false;
      if (step == kSmallestZoom) up = true;
      step += up ? 1 : -1;
      ASSERT_EQ(Zoom(up, step), "") << "zoom " << zoom + 1;
      if (step == kLargestZoom && !largestSeen) {
        largestSeen = true;
        EXPECT_EQ(Shot("be-zoom-largest"), "");
      }
    }
    EXPECT_TRUE(largestSeen);
    EXPECT_EQ(Shot("be-zoomed"), "");
    ASSERT_EQ(terminal_->AwaitDump(5000, [](const StateDump &d) { return Fonts(d) ? std::string() : "no gdi line"; },
                                   &now),
              "");
    EXPECT_EQ(*Fonts(now), fontsBefore) << kZooms << " text zooms changed the process's font count";
  }

  // Starts the terminal on the tree's start page and logs in; the quote
  // table's view in view_.
  void StartAndLogIn() {
    ASSERT_EQ(start_.ReadSkin(session_->Tree()), "");
    ASSERT_EQ(scheme_.Read(session_->Tree()), "");
    terminal_ = session_->StartTerminal("boardeditors");
    ASSERT_TRUE(terminal_->Started());
    StateDump dump;
    ASSERT_EQ(harness::LogIn(Screen(), *terminal_, &dump), "");
    ASSERT_EQ(Screen().AwaitScreen("be-page", 20000, [&](const PixelBuffer &shot) { return start_.FindPage(shot); }),
              "");
    ASSERT_EQ(start_.LayOut(session_->Tree()), "");
    view_ = start_.ViewOnScreen(0);
  }

  // 板块设置, 修改 on 我的板块 (the first block listed): the member editor
  // open; its window in *editor, the block dialog's in *blocks.
  void OpenMemberEditor(DumpWindow *blocks, DumpWindow *editor) {
    ASSERT_EQ(TableMenu("b"), "");
    ASSERT_EQ(terminal_->AwaitDump(10000, harness::ShowsWindow(kBlockDialog, blocks)), "") << terminal_->Log();
    ASSERT_EQ(ClickIn(*blocks, kBlockDialogWidth, kBlockDialogHeight, kBlockDialogFirst), "");
    ASSERT_EQ(ClickIn(*blocks, kBlockDialogWidth, kBlockDialogHeight, kBlockDialogModify), "");
    ASSERT_EQ(terminal_->AwaitDump(10000, harness::ShowsWindow(kMemberEditor, editor)), "") << terminal_->Log();
  }

  // The member editor's code field as the snapshot shows it.
  DumpCheck CodeField(const DumpWindow &editor, const std::function<std::string(const Control &)> &check) {
    const POINT field = InDialog(editor, kMemberEditorWidth, kMemberEditorHeight, kMemberEditorCode);
    return [field, check](const StateDump &d) -> std::string {
      const std::optional<Control> c = ControlAt(d, kMemberEditor, field);
      if (!c) return "no code field in the member editor";
      return check(*c);
    };
  }

  // The code typed into the member editor's emptied code field, typed
  // again when a character went missing on the way (xdotool drops one now
  // and then); "" once the field holds it.
  std::string TypeCode(const DumpWindow &editor, const std::string &code) {
    std::string last;
    for (int attempt = 0; attempt < 3; ++attempt) {
      if (std::string s = ClickIn(editor, kMemberEditorWidth, kMemberEditorHeight, kMemberEditorCode); !s.empty())
        return s;
      std::vector<std::string> erase{"End"};
      erase.insert(erase.end(), code.size() + 2, "BackSpace");
      if (std::string s = Screen().Keys(erase); !s.empty()) return s;
      if (std::string s = Screen().Type(code); !s.empty()) return s;
      last = terminal_->AwaitDump(10000, CodeField(editor, [&](const Control &c) {
                                    return c.text == code ? std::string() : "the code field holds " + c.text;
                                  }));
      if (last.empty()) return {};
    }
    return last;
  }

  // Opens the trend pane's option board of 000300 (the pane's menu's
  // 变换画面(&G), then 期权报价(&O)).
  void OpenBoard(BoardRecord *board) {
    const RECT trend = start_.ViewOnScreen(1);
    const long trendX = (trend.left + trend.right) / 2;
    const long trendY = (trend.top + trend.bottom) / 2;
    ASSERT_EQ(ClickAt(trendX, trendY), "");
    ASSERT_EQ(terminal_->AwaitDump(10000, [](const StateDump &d) -> std::string {
                return harness::ActiveKind(d) == kViewTrend ? std::string() : "the trend chart is not active";
              }),
              "");
    ASSERT_EQ(Screen().Type(kIndexCode), "");
    ASSERT_EQ(terminal_->AwaitDump(10000, harness::ShowsWindow(kWizardCaption)), "");
    ASSERT_EQ(Screen().Keys({"Return"}), "");
    ASSERT_EQ(terminal_->AwaitDump(10000, [](const StateDump &d) -> std::string {
                if (!d.active) return "no active pane";
                return d.active->instrument.find(kIndexCode) != std::string::npos
                           ? std::string()
                           : "the pane shows " + d.active->instrument;
              }),
              "");
    ASSERT_EQ(ClickAt(trendX, trendY, 3), "");
    ASSERT_EQ(AwaitMenu(), "");
    ASSERT_EQ(Screen().Keys({"g"}), "");
    ASSERT_EQ(Screen().Keys({"o"}), "");
    ASSERT_EQ(AwaitBoard([](const BoardRecord &b) -> std::string {
                return b.rowsInSight.size() >= 4 ? std::string()
                                                 : std::to_string(b.rowsInSight.size()) + " rows in sight";
              },
                         board),
              "")
        << terminal_->Log();
  }

  harness::Session *session_ = nullptr;
  std::unique_ptr<harness::Terminal> terminal_;
  std::string skipWhy_;
  harness::StartPageScreen start_;
  harness::SchemeColours scheme_;
  RECT view_{};
};

TEST_F(BoardEditorsScenarioTest, ZoomBlockEditorBoardColumnsAndAlarmMenus) {
  if (!Open()) {
    if (!skipWhy_.empty()) ZK_SKIP_MISSING() << skipWhy_;
    return;
  }
  ASSERT_NO_FATAL_FAILURE(StartAndLogIn());
  std::string copper;
  ASSERT_NO_FATAL_FAILURE(SelectCopperRow(&copper));

  // (1) A hundred text zooms of the quote table leave the fonts as many as
  // they were.
  ASSERT_NO_FATAL_FAILURE(ZoomToAndFro());

  // (2) Enter in the member editor's code field with the copper contract's
  // code: the field is emptied (the contract taken) and the editor stays;
  // its 确定 and the block dialog's keep the contract as the block's member.
  DumpWindow blocks, editor;
  ASSERT_NO_FATAL_FAILURE(OpenMemberEditor(&blocks, &editor));
  ASSERT_EQ(ClickIn(editor, kMemberEditorWidth, kMemberEditorHeight, kMemberEditorTree), "");
  ASSERT_EQ(Screen().Keys({"Home", "Right", "Right"}), "");
  ASSERT_EQ(TypeCode(editor, copper), "");
  const POINT chosenAt = InDialog(editor, kMemberEditorWidth, kMemberEditorHeight, kMemberEditorChosen);
  RECT chosen{};
  ASSERT_EQ(terminal_->AwaitDump(10000,
                                 [&](const StateDump &d) -> std::string {
                                   const std::optional<Control> c = ControlAt(d, kMemberEditor, chosenAt);
                                   if (!c) return "no member list";
                                   chosen = c->screen;
                                   return {};
                                 }),
            "");
  EXPECT_EQ(Shot("be-code-typed"), "");
  const std::shared_ptr<PixelBuffer> typed = ReadPng((harness::ArtifactFolder() / "be-code-typed.png").string());
  ASSERT_TRUE(typed);
  const long inkBefore = InkIn(*typed, chosen);
  ASSERT_EQ(Screen().Keys({"Return"}), "");
  EXPECT_EQ(terminal_->AwaitDump(10000,
                                 [&](const StateDump &d) -> std::string {
                                   if (std::string s = harness::ShowsWindow(kMemberEditor)(d); !s.empty())
                                     return "Enter closed the member editor: " + s;
                                   return CodeField(editor, [](const Control &c) {
                                     return c.text.empty() ? std::string() : "the code field holds " + c.text;
                                   })(d);
                                 }),
            "")
      << terminal_->Log();
  EXPECT_EQ(Screen().AwaitScreen("be-code-entered", 5000,
                                 [&](const PixelBuffer &shot) {
                                   return InkIn(shot, chosen) > inkBefore ? std::string()
                                                                          : "the member list is as before";
                                 }),
            "");
  ASSERT_EQ(terminal_->AwaitDump(5000, harness::ShowsWindow(kMemberEditor)), "") << "the member editor is gone";
  ASSERT_EQ(ClickIn(editor, kMemberEditorWidth, kMemberEditorHeight, kMemberEditorOk), "");
  ASSERT_EQ(terminal_->AwaitDump(10000, harness::HidesWindow(kMemberEditor)), "") << terminal_->Log();
  ASSERT_EQ(ClickIn(blocks, kBlockDialogWidth, kBlockDialogHeight, kBlockDialogOk), "");
  ASSERT_EQ(terminal_->AwaitDump(10000, harness::HidesWindow(kBlockDialog)), "") << terminal_->Log();
  const fs::path blockFile = session_->Tree().User() / "blocks.ini";
  EXPECT_EQ(harness::PollUntil(10000,
                               [&]() -> std::string {
                                 const std::vector<std::string> members = BlockCodes(blockFile, kBlockName);
                                 if (members.size() == 1 && members[0] == copper) return {};
                                 std::string held;
                                 for (const std::string &m : members) held += " " + m;
                                 return "the block holds" + (held.empty() ? std::string(" nothing") : held);
                               }),
            "");

  // (3) The option board: the default columns on each side, nothing more;
  // a click on the second row in sight and Down: the strike cell of the
  // third row shows the selection, that of the second no longer does.
  BoardRecord board;
  ASSERT_NO_FATAL_FAILURE(OpenBoard(&board));
  EXPECT_EQ(board.callColumns, kDefaultColumns);
  EXPECT_EQ(board.putColumns, kDefaultColumns);
  EXPECT_EQ(Shot("be-board"), "");
  const auto &[secondTop, secondBottom] = board.rowsInSight[1];
  ASSERT_EQ(ClickAt(board.call.left + 20, (secondTop + secondBottom) / 2), "");
  ASSERT_EQ(AwaitBoard([](const BoardRecord &b) { return SelectedBand(b) == 1 ? std::string() : "row 2 is not selected"; },
                       &board),
            "");
  const long clicked = board.selected;
  ASSERT_EQ(Screen().XDoTool({"mousemove", "640", "795"}), "");
  ASSERT_EQ(Screen().Keys({"Down"}), "");
  ASSERT_EQ(AwaitBoard([clicked](const BoardRecord &b) {
              return b.selected == clicked + 1 ? std::string() : "the selected row is " + std::to_string(b.selected);
            },
                       &board),
            "");
  ASSERT_EQ(SelectedBand(board), 2) << "the selected row is not the third in sight";
  EXPECT_EQ(Screen().AwaitScreen("be-board-down", 10000,
                                 [&](const PixelBuffer &shot) -> std::string {
                                   const COLORREF now = StrikeBackground(shot, board, 2);
                                   const COLORREF old = StrikeBackground(shot, board, 1);
                                   if (now != scheme_[kSelectedColour])
                                     return "the new row's strike cell is " + Hex(now);
                                   if (old != scheme_[kStrikeColour]) return "the old row's strike cell is " + Hex(old);
                                   return {};
                                 }),
            "");

  // (4) The alarm list form: its 控制 and 显示 menus open below their
  // buttons on the bar at the form's top.
  ASSERT_EQ(ClickFrameControl("ToolButton19"), "");
  ASSERT_EQ(terminal_->AwaitDump(10000, harness::ShowsWindow(kFiredWindow)), "") << terminal_->Log();
  ASSERT_EQ(ClickControl(kFiredWindow, "设置"), "");
  DumpWindow form;
  ASSERT_EQ(terminal_->AwaitDump(10000, harness::ShowsWindow(kListForm, &form)), "") << terminal_->Log();
  std::optional<Control> bar;
  ASSERT_EQ(terminal_->AwaitDump(10000,
                                 [&](const StateDump &d) -> std::string {
                                   bar = TopStrip(d, kListForm, form);
                                   if (!bar) return "no control in the list form";
                                   return bar->screen.bottom - bar->screen.top == kMenuBarHeight
                                              ? std::string()
                                              : "the list form's top strip is no menu bar";
                                 }),
            "");
  for (const long slot : {0L, 1L}) {
    const long left = bar->screen.left + slot * kMenuButtonWidth;
    ASSERT_EQ(ClickAt(left + kMenuButtonWidth / 2, bar->CentreY()), "");
    DumpWindow menu;
    ASSERT_EQ(AwaitMenu(&menu), "") << "menu " << slot + 1;
    EXPECT_NEAR(menu.left, left, 2) << "menu " << slot + 1;
    EXPECT_NEAR(menu.top, bar->screen.bottom, 2) << "menu " << slot + 1;
    const RECT inside{static_cast<LONG>(menu.left + 2), static_cast<LONG>(menu.top + 2),
                      static_cast<LONG>(menu.right - 2), static_cast<LONG>(menu.bottom - 2)};
    EXPECT_EQ(Screen().AwaitScreen(slot == 0 ? "be-alarm-control" : "be-alarm-show", 5000,
                                   [&](const PixelBuffer &shot) {
                                     return InkIn(shot, inside) > 50 ? std::string() : "the menu holds no text";
                                   }),
              "");
    ASSERT_EQ(Screen().Keys({"Escape"}), "");
    ASSERT_EQ(AwaitNoMenu(), "");
  }
  EXPECT_EQ(terminal_->AwaitDump(5000, harness::ShowsWindow(kListForm)), "");
}

}  // namespace boardeditors_scenario
