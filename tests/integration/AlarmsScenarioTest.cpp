// The price alarms for real, through the harness: the terminal against the
// quote-server simulator (quotes moving from 10:00 market time) on the
// virtual screen, logged in through its login panel, on a run tree of its
// own, its sounds going to SDL's disk audio driver, whose file is kept as an
// artifact.
//
// One run: 加入预警(&A) of the quote table's menu on a copper row opens the
// editor 修改预警条件; 价格上限 ticked and a price a few ticks above the
// last one typed, 确定 adds the alarm armed; the simulator's control port
// moves the contract above it: the window 预警系统 lists it with 超过价格上限,
// and the audio device is fed the beep's 597 Hz and the samples of the run
// tree's alarm.wav; 中止声音, then 设置: 预警设置 shows the row with the fired
// icon; after a quit ALARM.SET holds the alarm, and after a restart (the
// contract below the limit again) the tool bar's 预警列表 and its 设置 show
// 预警设置 listing it armed.
//
// Each step waits on the state dump or the screen; the pictures are kept as
// artifacts (al-*.png).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "platform/gdi/PixelBuffer.h"
#include "settings/Alarmodi/AlarmFile.h"
#include "tests/integration/harness/HarnessPaths.h"
#include "tests/integration/harness/Login.h"
#include "tests/integration/harness/Poll.h"
#include "tests/integration/harness/Session.h"
#include "tests/integration/harness/StartPageScreen.h"
#include "tests/support/MissingPeer.h"
#include "tests/support/TempFolder.h"
#include "views/records/ViewKinds.h"

namespace alarms_scenario {

namespace fs = std::filesystem;

using harness::DumpWindow;
using harness::StateDump;

constexpr char kMarketTime[] = "100000";
constexpr char kMenuClass[] = "#32768";
constexpr char kFutures[] = "商品期货";
constexpr char kCopperPrefix[] = "SHFE cu";
const std::string kShfe = "SHFE ";
constexpr char kEditor[] = "修改预警条件";
constexpr char kFiredWindow[] = "预警系统";
constexpr char kListForm[] = "预警设置";
constexpr char kUpperReason[] = "超过价格上限";
constexpr char kConfirm[] = "确认";
// The copper price tick, and how far above the last price the alarm's
// upper price lies and the contract is moved.
constexpr long kTick = 10;
constexpr long kAlarmTicks = 10;
constexpr long kMoveTicks = 15;
// How far below the upper price the contract is moved before a restart: the
// price walks on by a few ticks a second.
constexpr long kCalmTicks = 100;
// The beep of the sound player and the tolerance of its measure.
constexpr double kBeepHertz = 597;
// A data row of the table: this far below the view's top.
constexpr int kRowOffset = 50;
// The most rows walked looking for a copper contract.
constexpr int kMostRows = 200;
// The audio device's format: the beep's and alarm.wav's, 16-bit mono.
constexpr int kRate = 44100;
// The fired icon: a red disc in the status cell.
constexpr COLORREF kFiredColour = RGB(255, 0, 0);
constexpr COLORREF kArmedColour = RGB(0, 128, 0);

// ------------------------------------------------------------ the dump

bool ParseRect(const std::string &text, RECT *r) {
  long v[4];
  if (std::sscanf(text.c_str(), "%ld,%ld,%ld,%ld", &v[0], &v[1], &v[2], &v[3]) != 4) return false;
  *r = RECT{static_cast<LONG>(v[0]), static_cast<LONG>(v[1]), static_cast<LONG>(v[2]), static_cast<LONG>(v[3])};
  return true;
}

// The quote table's records: its block, rows, selected row, and where its
// data rows lie on the screen.
struct TableRecord {
  std::string blockName;
  long rows = 0;
  long selectedRow = 0;
  long left = 0;
  long firstRowTop = 0;
  long rowHeight = 0;
  long topRow = 0;

  POINT RowPoint(long row) const {
    const long y = firstRowTop + (row - topRow) * rowHeight + rowHeight / 2;
    return POINT{static_cast<LONG>(left + 40), static_cast<LONG>(y)};
  }
};

bool ReadTable(const StateDump &dump, TableRecord *out) {
  const auto tables = dump.Records("table");
  const auto grids = dump.Records("tablegrid");
  if (tables.empty() || grids.empty() || tables[0].size() != 8 || grids[0].size() != 6) return false;
  out->blockName = tables[0][2];
  out->rows = std::atol(tables[0][3].c_str());
  out->selectedRow = std::atol(tables[0][4].c_str());
  out->left = std::atol(grids[0][1].c_str());
  out->firstRowTop = std::atol(grids[0][3].c_str());
  out->rowHeight = std::atol(grids[0][4].c_str());
  out->topRow = std::atol(grids[0][5].c_str());
  return true;
}

// A control of a shown dialog: its name or class, text and place.
struct Control {
  std::string name;
  std::string text;
  RECT screen{};
  int CentreX() const { return static_cast<int>((screen.left + screen.right) / 2); }
  int CentreY() const { return static_cast<int>((screen.top + screen.bottom) / 2); }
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

// The edit on the row of a check box: the control right of it at its
// height.
std::optional<Control> EditBeside(const StateDump &dump, const char *dialog, const Control &box) {
  for (const Control &c : DialogControls(dump, dialog)) {
    if (c.screen.left >= box.screen.right && std::abs(c.CentreY() - box.CentreY()) <= 4) return c;
  }
  return std::nullopt;
}

// The engine's alarms: position, instrument, bits, reason, upper price.
struct AlarmLine {
  std::string instrument;
  long bits = 0;
  std::string reason;
  std::string upper;
};

std::vector<AlarmLine> Alarms(const StateDump &dump) {
  std::vector<AlarmLine> out;
  for (const auto &f : dump.Records("alarm"))
    if (f.size() == 10) out.push_back({f[2], std::atol(f[3].c_str()), f[4], f[5]});
  return out;
}

// A window's line ("alarmlist", "alarmwin"): shown, caption, rows.
struct FormLine {
  bool shown = false;
  std::string caption;
  long rows = 0;
};

std::optional<FormLine> Form(const StateDump &dump, const char *tag) {
  const auto lines = dump.Records(tag);
  if (lines.empty() || lines[0].size() != 4) return std::nullopt;
  return FormLine{lines[0][1] == "1", lines[0][2], std::atol(lines[0][3].c_str())};
}

// ------------------------------------------------------------ the sound

std::string ReadBytes(const fs::path &file) {
  std::ifstream in(file, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

std::vector<int16_t> Samples(const std::string &bytes) {
  std::vector<int16_t> s(bytes.size() / 2);
  if (!s.empty()) std::memcpy(s.data(), bytes.data(), s.size() * 2);
  return s;
}

// A stretch of at least a fifth of a second whose zero crossings make the
// beep's frequency within 1 %.
bool HoldsBeep(const std::vector<int16_t> &s) {
  const size_t window = kRate / 5;
  for (size_t from = 0; from + window <= s.size(); from += window / 4) {
    int crossings = 0, loud = 0;
    for (size_t i = from + 1; i < from + window; ++i) {
      crossings += (s[i - 1] < 0) != (s[i] < 0) ? 1 : 0;
      loud += std::abs(static_cast<int>(s[i])) > 1000 ? 1 : 0;
    }
    const double hertz = crossings / 2.0 / (static_cast<double>(window) / kRate);
    if (loud > static_cast<int>(window / 4) && std::fabs(hertz - kBeepHertz) <= kBeepHertz / 100) return true;
  }
  return false;
}

// The first fifth of a second of alarm.wav's samples, as fed to the device.
std::string AlarmWavHead(const fs::path &wav) {
  const std::string bytes = ReadBytes(wav);
  constexpr size_t kHeader = 44;
  const size_t head = kRate / 5 * 2;
  return bytes.size() >= kHeader + head ? bytes.substr(kHeader, head) : std::string();
}

// ------------------------------------------------------------ the scenario

class AlarmsScenarioTest : public ::testing::Test {
 protected:
  bool Open() {
    harness::SessionOptions options;
    options.marketTime = kMarketTime;
    options.ownTree = true;
    session_ = harness::Session::ForScenario(&skipWhy_, options);
    return session_ != nullptr;
  }

  void TearDown() override {
    if (session_ != nullptr && terminal_ != nullptr) session_->Display().Keys({"Escape", "Escape"});
  }

  const harness::XDisplay &Screen() const { return session_->Display(); }

  std::string Shot(const std::string &name) {
    return Screen().AwaitScreen(name, 5000, [](const PixelBuffer &) { return std::string(); });
  }

  void StartTerminal(const std::string &name) {
    terminal_ = session_->StartTerminal(name, {{"SDL_AUDIODRIVER", "disk"}, {"SDL_DISKAUDIOFILE", audio_.string()}});
    ASSERT_TRUE(terminal_->Started());
    StateDump dump;
    ASSERT_EQ(harness::LogIn(Screen(), *terminal_, &dump), "");
  }

  std::string AwaitTable(const std::function<std::string(const TableRecord &)> &check, TableRecord *out) {
    return terminal_->AwaitDump(10000, [&](const StateDump &d) -> std::string {
      TableRecord t;
      if (!ReadTable(d, &t)) return "no quote table";
      *out = t;
      return check(t);
    });
  }

  // The quote table active on its commodity futures tab, its selected row
  // on a copper contract; the contract's code in *code.
  void SelectCopperRow(TableRecord *table, std::string *code) {
    ASSERT_EQ(Screen().AwaitScreen("al-page", 20000, [&](const PixelBuffer &shot) { return start_.FindPage(shot); }),
              "");
    ASSERT_EQ(start_.LayOut(session_->Tree()), "");
    const RECT view = start_.ViewOnScreen(0);
    ASSERT_EQ(Screen().Click(static_cast<int>(view.left + 40), static_cast<int>(view.top + kRowOffset)), "");
    ASSERT_EQ(AwaitTable([](const TableRecord &) { return std::string(); }, table), "");
    for (int i = 0; i < 6 && table->blockName != kFutures; ++i) {
      ASSERT_EQ(Screen().Keys({"Left", "Return"}), "");
      ASSERT_EQ(AwaitTable([](const TableRecord &) { return std::string(); }, table), "");
    }
    ASSERT_EQ(table->blockName, kFutures);
    std::string instrument;
    for (int i = 0; i < kMostRows; ++i) {
      StateDump dump;
      ASSERT_EQ(terminal_->AwaitDump(5000, [](const StateDump &d) { return d.active ? std::string() : "no pane"; },
                                     &dump),
                "");
      instrument = dump.active->instrument;
      if (instrument.rfind(kCopperPrefix, 0) == 0) break;
      const long row = table->selectedRow;
      ASSERT_LT(row, table->rows) << "no copper contract in " << kFutures;
      ASSERT_EQ(Screen().Keys({"Down"}), "");
      ASSERT_EQ(AwaitTable([row](const TableRecord &t) { return t.selectedRow > row ? std::string() : "not moved"; },
                           table),
                "");
    }
    ASSERT_EQ(instrument.rfind(kCopperPrefix, 0), 0u) << instrument;
    *code = instrument.substr(instrument.find(' ') + 1);
  }

  // The middle of the contract's price limits, on the tick, and the
  // contract moved there.
  std::string MoveToMiddle(const std::string &code, long *price) {
    const std::string reply = session_->Simulator().Control("price " + code + " 1");
    double floor = 0, ceiling = 0;
    const size_t within = reply.find("within ");
    if (within == std::string::npos ||
        std::sscanf(reply.c_str() + within, "within %lf and %lf", &floor, &ceiling) != 2)
      return "no price limits in: " + reply;
    *price = static_cast<long>((floor + ceiling) / 2) / kTick * kTick;
    return MovePrice(code, *price);
  }

  std::string MovePrice(const std::string &code, long price) {
    const std::string reply = session_->Simulator().Control("price " + code + " " + std::to_string(price));
    return reply == "ok" ? std::string() : reply;
  }

  // The contract's cached intraday file (<code>.tr4) removed from the tree.
  void ForgetIntradayFile(const std::string &code) {
    std::error_code ec;
    for (fs::recursive_directory_iterator it(session_->Tree().root, ec), end; !ec && it != end; it.increment(ec))
      if (it->path().filename() == code + ".tr4") fs::remove(it->path(), ec);
  }

  std::string AwaitMenu() {
    return terminal_->AwaitDump(10000, [](const StateDump &d) -> std::string {
      const DumpWindow *menu = d.FindWindow(kMenuClass);
      return menu != nullptr && menu->visible ? std::string() : "no menu shown";
    });
  }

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
    return Screen().Click(static_cast<int>((r.left + r.right) / 2), static_cast<int>((r.top + r.bottom) / 2));
  }

  // The fired and armed marks of the list form's rows for the code.
  std::string ListRow(const StateDump &d, const std::string &code, const char *mark, RECT *status) {
    const std::optional<FormLine> form = Form(d, "alarmlist");
    if (!form || !form->shown) return "预警设置 is not shown";
    if (form->caption != kListForm) return "the list form's caption is " + GbkToUtf8(form->caption);
    for (const auto &f : d.Records("alarmlistrow")) {
      if (f.size() != 11 || f[2] != code) continue;
      if (f[9] != mark) return "the row is " + f[9];
      return ParseRect(f[10], status) ? std::string() : "no status cell";
    }
    return "no row of " + code;
  }

  harness::Session *session_ = nullptr;
  std::unique_ptr<harness::Terminal> terminal_;
  std::string skipWhy_;
  harness::StartPageScreen start_;
  fs::path audio_ = harness::ArtifactFolder() / "al-audio.raw";
};

// Pixels of the colour in the rectangle of the shot.
long CountColour(const PixelBuffer &shot, const RECT &r, COLORREF colour) {
  long n = 0;
  for (long y = r.top; y < r.bottom; ++y)
    for (long x = r.left; x < r.right; ++x)
      n += PixelToColor(ReadPixel(shot, static_cast<int>(x), static_cast<int>(y))) == colour ? 1 : 0;
  return n;
}

TEST_F(AlarmsScenarioTest, AlarmFromTheQuoteTableFiresRingsAndStays) {
  if (!Open()) {
    if (!skipWhy_.empty()) ZK_SKIP_MISSING() << skipWhy_;
    return;
  }
  ASSERT_EQ(start_.ReadSkin(session_->Tree()), "");
  std::error_code ignored;
  fs::remove(audio_, ignored);
  StartTerminal("alarms");
  TableRecord table;
  std::string code;
  SelectCopperRow(&table, &code);
  if (HasFatalFailure()) return;
  long last = 0;
  ASSERT_EQ(MoveToMiddle(code, &last), "");

  // (1) 加入预警(&A) on the copper row: 修改预警条件; 价格上限 ticked, a price a
  // few ticks above the last, 确定: the alarm armed in the engine.
  const POINT row = table.RowPoint(table.selectedRow);
  ASSERT_EQ(Screen().Click(static_cast<int>(row.x), static_cast<int>(row.y), 3), "");
  ASSERT_EQ(AwaitMenu(), "");
  ASSERT_EQ(Screen().Keys({"a"}), "");
  ASSERT_EQ(terminal_->AwaitDump(10000, harness::ShowsWindow(kEditor)), "") << terminal_->Log();
  std::optional<Control> box, edit;
  ASSERT_EQ(terminal_->AwaitDump(10000,
                                 [&](const StateDump &d) -> std::string {
                                   box = ControlWithText(d, kEditor, "价格上限");
                                   if (box) edit = EditBeside(d, kEditor, *box);
                                   return box && edit ? std::string() : "no 价格上限 row";
                                 }),
            "");
  ASSERT_EQ(Screen().Click(static_cast<int>(box->screen.left) + 6, box->CentreY()), "");
  ASSERT_EQ(Screen().Click(edit->CentreX(), edit->CentreY()), "");
  const long upper = last + kAlarmTicks * kTick;
  ASSERT_EQ(Screen().Type(std::to_string(upper)), "");
  EXPECT_EQ(Shot("al-editor"), "");
  // The contract back at the last price before 确定, whatever the quotes
  // did meanwhile.
  ASSERT_EQ(MovePrice(code, last), "");
  ASSERT_EQ(ClickControl(kEditor, "确定"), "");
  ASSERT_EQ(terminal_->AwaitDump(10000, harness::HidesWindow(kEditor)), "");
  ASSERT_EQ(MovePrice(code, last), "");
  ASSERT_EQ(terminal_->AwaitDump(10000,
                                 [&](const StateDump &d) -> std::string {
                                   const std::vector<AlarmLine> alarms = Alarms(d);
                                   if (alarms.size() != 1) return std::to_string(alarms.size()) + " alarms";
                                   if (alarms[0].instrument != kShfe + code)
                                     return "the alarm is on " + alarms[0].instrument;
                                   if (std::atol(alarms[0].upper.c_str()) != upper) return "its upper price is " + alarms[0].upper;
                                   return alarms[0].bits == 0 ? std::string() : "it fired already";
                                 }),
            "");
  EXPECT_EQ(Shot("al-armed"), "");

  // (2) The contract above the upper price: 预警系统 lists it with
  // 超过价格上限; the device is fed the beep and alarm.wav.
  const std::string wavHead = AlarmWavHead(session_->Tree().Bin() / "alarm.wav");
  ASSERT_FALSE(wavHead.empty()) << "no alarm.wav in the run tree";
  ASSERT_EQ(MovePrice(code, last + kMoveTicks * kTick), "");
  bool beep = false, chime = false;
  const std::string heard = harness::PollUntil(20000, [&]() -> std::string {
    const std::string bytes = ReadBytes(audio_);
    if (!beep && HoldsBeep(Samples(bytes))) {
      beep = true;
      std::ofstream(harness::ArtifactFolder() / "al-audio-beep.raw", std::ios::binary) << bytes;
    }
    if (!chime && bytes.find(wavHead) != std::string::npos) {
      chime = true;
      std::ofstream(harness::ArtifactFolder() / "al-audio-alarm.raw", std::ios::binary) << bytes;
    }
    if (!beep) return "no 597 Hz stretch fed to the audio device";
    return chime ? std::string() : "no samples of alarm.wav fed to the audio device";
  }, 20);
  EXPECT_EQ(heard, "") << terminal_->Log();
  StateDump dump;
  ASSERT_EQ(terminal_->AwaitDump(10000,
                                 [&](const StateDump &d) -> std::string {
                                   const std::optional<FormLine> win = Form(d, "alarmwin");
                                   if (!win || !win->shown) return "预警系统 is not shown";
                                   if (win->caption != kFiredWindow) return "its caption is " + GbkToUtf8(win->caption);
                                   const auto rows = d.Records("alarmwinrow");
                                   if (rows.size() != 1 || rows[0].size() != 6) return "not one row";
                                   if (rows[0][5] != kUpperReason) return "the reason is " + GbkToUtf8(rows[0][5]);
                                   const std::vector<AlarmLine> alarms = Alarms(d);
                                   return alarms.size() == 1 && alarms[0].bits == 1 ? std::string() : "the alarm has not fired";
                                 },
                                 &dump),
            "")
      << terminal_->Log();
  EXPECT_TRUE(std::any_of(dump.windows.begin(), dump.windows.end(),
                          [](const DumpWindow &w) { return w.caption == kFiredWindow && w.visible; }));
  EXPECT_EQ(Shot("al-fired"), "");

  // (3) 中止声音, then 设置: 预警设置 shows the row with the fired icon.
  ASSERT_EQ(ClickControl(kFiredWindow, "中止声音"), "");
  ASSERT_EQ(ClickControl(kFiredWindow, "设置"), "");
  RECT status{};
  ASSERT_EQ(terminal_->AwaitDump(10000, [&](const StateDump &d) { return ListRow(d, code, "fired", &status); }), "");
  EXPECT_EQ(terminal_->AwaitDump(10000, [](const StateDump &d) -> std::string {
              const std::optional<FormLine> win = Form(d, "alarmwin");
              return win && !win->shown ? std::string() : "预警系统 still shows";
            }),
            "");
  EXPECT_EQ(Screen().AwaitScreen("al-list", 10000,
                                 [&](const PixelBuffer &shot) {
                                   return CountColour(shot, status, kFiredColour) >= 20 ? std::string()
                                                                                        : "no fired icon";
                                 }),
            "");

  // After a quit ALARM.SET holds the alarm: the main window's Alt+F4 (the
  // list form stays on top meanwhile).
  ASSERT_EQ(Screen().Click(640, 795), "");
  ASSERT_EQ(Screen().Keys({"alt+F4"}), "");
  ASSERT_EQ(terminal_->AwaitDump(10000, harness::ShowsWindow(kConfirm)), "") << terminal_->Log();
  ASSERT_EQ(Screen().Keys({"y"}), "");
  int exitStatus = -1;
  ASSERT_EQ(terminal_->AwaitExit(30000, &exitStatus), "") << terminal_->Log();
  const std::string file = ReadBytes(session_->Tree().User() / "ALARM.SET");
  const AlarmFileContent content = ParseAlarmFile(reinterpret_cast<const uint8_t *>(file.data()), file.size());
  ASSERT_TRUE(content.newLayout);
  ASSERT_EQ(content.records.size(), 1u);
  EXPECT_STREQ(content.records[0].folder, "SHFE");
  EXPECT_EQ(content.records[0].code, code);
  EXPECT_EQ(content.records[0].upper, static_cast<float>(upper));
  EXPECT_TRUE(std::isnan(content.records[0].lower));
  EXPECT_EQ(content.switches, kAlarmSoundOn | kAlarmPopupOn);

  // A restart lists it armed (the contract back below the limit first, so
  // that the first quote does not fire it again): the tool bar's 预警列表
  // shows 预警系统 without rows, its 设置 预警设置.
  const long calm = upper - kCalmTicks * kTick;
  ASSERT_EQ(MovePrice(code, calm), "");
  // A restart gives the quote the last point of the day's cached intraday
  // file until the server's quote comes, and that may be a price the
  // contract had above the upper one, which fires the alarm at once.
  ForgetIntradayFile(code);
  StartTerminal("alarms-again");
  ASSERT_EQ(ClickFrameControl("ToolButton19"), "");
  ASSERT_EQ(terminal_->AwaitDump(10000, harness::ShowsWindow(kFiredWindow)), "");
  ASSERT_EQ(ClickControl(kFiredWindow, "设置"), "");
  ASSERT_EQ(terminal_->AwaitDump(10000, [&](const StateDump &d) { return ListRow(d, code, "armed", &status); }),
            "") << terminal_->Log();
  EXPECT_EQ(Screen().AwaitScreen("al-restarted", 10000,
                                 [&](const PixelBuffer &shot) {
                                   return CountColour(shot, status, kArmedColour) >= 20 ? std::string()
                                                                                        : "no armed icon";
                                 }),
            "");
}

}  // namespace alarms_scenario
