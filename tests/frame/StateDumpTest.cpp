// The state dump: what the snapshot holds (the GUI thread's top-level
// windows, then the sources' records, fields escaped and in UTF-8), the
// whole-file replacement, and the request by SIGUSR1, written on the GUI
// thread and not in the handler.
#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>

#include "frame/StateDump.h"
#include "platform/gdi/DeviceContext.h"
#include "market/calendar/PackedTime.h"
#include "platform/kernel/ThreadApi.h"
#include "platform/user/MessageLoop.h"
#include "platform/user/Window.h"
#include "tests/integration/harness/StateDumpReader.h"
#include "tests/support/EnvVar.h"
#include "tests/support/TempFolder.h"

namespace {

namespace fs = std::filesystem;

// Window class shared by every window these tests create, so dump records can be counted by class
// name whichever thread made the window.
constexpr char kDumpTestClass[] = "ZkStateDumpTestWindow";

// Registers the class once per process and creates an unowned WS_POPUP window. The dump later
// reports it as left, top, right, bottom, so x=10, width=110 reads back as right=120. If
// registration failed, every call returns nullptr, which the callers' ASSERT_NE checks catch.
HWND MakeTopLevel(const char *caption, int x, int y, int width, int height, bool visible) {
  // A function-local static is initialised once even when two threads reach it, as the test thread
  // and OtherThreadWindow's thread both do.
  static const bool registered = [] {
    WNDCLASSEXA wc{};
    wc.cbSize = sizeof wc;
    // DefWindowProcA gives the windows no behaviour of their own; only their class, caption,
    // rectangle and visibility matter to the dump.
    wc.lpfnWndProc = DefWindowProcA;
    wc.lpszClassName = kDumpTestClass;
    return RegisterClassExA(&wc) != 0;
  }();
  if (!registered) return nullptr;
  return CreateWindowExA(0, kDumpTestClass, caption, WS_POPUP | (visible ? WS_VISIBLE : 0), x, y, width, height,
                         nullptr, nullptr, nullptr, nullptr);
}

// A source with fixed records, remembering the thread it was asked on.
class RecordingSource : public StateDumpSource {
 public:
  // Takes the record-writing function so each test states its records inline; the function runs on
  // whatever thread builds the snapshot.
  explicit RecordingSource(std::function<void(std::string &)> write) : write_(std::move(write)) {}
  // Notes the calling thread before writing, so the SIGUSR1 test can prove the snapshot was built
  // on the GUI thread and not in the signal handler.
  void AppendStateLines(std::string &out) override {
    thread = GetCurrentThreadId();
    ++calls;
    write_(out);
  }
  // Atomic because it is stored by the thread that builds the snapshot and read by the test
  // thread; zero means never called.
  std::atomic<DWORD> thread{0};
  // Counts snapshots that asked this source; a source added twice must still be asked once per
  // snapshot.
  int calls = 0;

 private:
  std::function<void(std::string &)> write_;
};

// Fails the test without stopping it when the reader rejects the text, printing both the reader's
// error and the raw dump. It still returns whatever was parsed, so later expectations report their
// own failures too.
harness::StateDump Parse(const std::string &text) {
  harness::StateDump dump;
  std::string error;
  EXPECT_TRUE(harness::ParseStateDump(text, &dump, &error)) << error << "\n" << text;
  return dump;
}

// A top-level window owned by another thread, alive until the end.
class OtherThreadWindow {
 public:
  // The thread creates its window and publishes the handle under the lock. The constructor blocks
  // until made_ is set, so `window` is valid once construction ends. The thread then waits for
  // done_, which keeps the window alive and owned by a thread other than the test's during the
  // dump.
  OtherThreadWindow()
      : thread_([this] {
          HWND h = MakeTopLevel("other", 0, 0, 10, 10, true);
          std::unique_lock<std::mutex> guard(lock_);
          made_ = true;
          window = h;
          changed_.notify_all();
          // The window is destroyed on its own thread after the wait, because DestroyWindow cannot
          // destroy a window that another thread created.
          changed_.wait(guard, [this] { return done_; });
          DestroyWindow(h);
        }) {
    std::unique_lock<std::mutex> guard(lock_);
    changed_.wait(guard, [this] { return made_; });
  }
  // Sets done_ under the lock so the waiting thread cannot miss it, then joins the thread so the
  // window is gone before the object is.
  ~OtherThreadWindow() {
    {
      std::lock_guard<std::mutex> guard(lock_);
      done_ = true;
    }
    changed_.notify_all();
    thread_.join();
  }
  // Written once, under lock_, before the constructor returns; nullptr if creation failed.
  HWND window = nullptr;

 private:
  std::mutex lock_;
  std::condition_variable changed_;
  bool made_ = false;
  bool done_ = false;
  // Declared last: members start in declaration order, so the lock, the condition variable and
  // both flags exist before the thread's lambda can touch them.
  std::thread thread_;
};

class StateDumpTest : public ::testing::Test {
 protected:
  // Runs even after a failed assertion, so the signal handler is never left installed for the next
  // test. IsWindow skips nullptr entries from failed creations and any window already destroyed.
  void TearDown() override {
    UninstallStateDump();
    for (HWND h : windows_)
      if (IsWindow(h)) DestroyWindow(h);
  }
  // Keeps every handle, nullptr included, so TearDown can clean up; the caller's ASSERT_NE decides
  // whether the test goes on.
  HWND Window(const char *caption, int x, int y, int width, int height, bool visible) {
    windows_.push_back(MakeTopLevel(caption, x, y, width, height, visible));
    return windows_.back();
  }
  // A PM_NOREMOVE peek leaves the queue as it was. It is the GUI thread's "look", at which a
  // pending SIGUSR1 request is served.
  static void Look() {
    MSG msg{};
    PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE);
  }

  TempFolder folder_{"zkdump"};
  std::vector<HWND> windows_;
};

// Covers a non-ASCII caption, a caption holding every escaped character, a hidden window with a
// negative left edge, a window of another thread, a source added twice, and a source removed
// before the snapshot.
TEST_F(StateDumpTest, TheSnapshotHoldsTheGuiThreadsWindowsThenEachSourcesRecords) {
  ASSERT_NE(Window("提示", 10, 20, 110, 70, true), nullptr);
  // Tab, newline, backslash and carriage return must all be escaped so the line-and-tab format
  // still parses and reads back the same caption.
  ASSERT_NE(Window("a\tb\nc\\d\re", -5, 0, 30, 40, false), nullptr);
  OtherThreadWindow other;
  ASSERT_NE(other.window, nullptr);
  // An empty instrument and a zero count must still produce full pane records with empty and "0"
  // fields.
  RecordingSource panes([](std::string &out) {
    AppendActivePaneLine(out, 4, "IF2606");
    AppendPaneLine(out, 1, "", 0);
    AppendPaneLine(out, 4, "IF2606", 17);
  });
  RecordingSource trading([](std::string &out) { AppendStateLine(out, {"trade", "已登录", "88"}); });
  RecordingSource removed([](std::string &out) { AppendStateLine(out, {"gone"}); });
  // The second add of panes is ignored: panes.calls stays 1 and its records appear once. removed
  // is taken out before StateDumpText, so its "gone" record never appears.
  AddStateDumpSource(&panes);
  AddStateDumpSource(&removed);
  AddStateDumpSource(&trading);
  AddStateDumpSource(&panes);  // once only
  RemoveStateDumpSource(&removed);

  // The argument becomes the dump's serial, read back below as 7.
  const std::string text = StateDumpText(7);
  // The sources live on this stack frame, so they are removed before the test can end by a failed
  // assertion.
  RemoveStateDumpSource(&panes);
  RemoveStateDumpSource(&trading);
  EXPECT_NE(text.find(U8(u8"\t提示\t")), std::string::npos) << "captions are written as UTF-8";
  const harness::StateDump dump = Parse(text);
  // The dump names the writing process.
  EXPECT_EQ(dump.processId, static_cast<long>(getpid()));
  EXPECT_EQ(dump.serial, 7u);

  int ours = 0;
  // Both other.window and the two test windows use kDumpTestClass, so a count of exactly 2 shows
  // the other thread's window was skipped.
  for (const harness::DumpWindow &w : dump.windows) ours += w.className == kDumpTestClass;
  EXPECT_EQ(ours, 2) << "the other thread's window is left out:\n" << text;
  const harness::DumpWindow *box = dump.FindWindow(kDumpTestClass, "提示");
  ASSERT_NE(box, nullptr) << text;
  // 10+110=120 and 20+70=90: the rectangle is in screen coordinates with right and bottom
  // exclusive.
  EXPECT_EQ(std::make_tuple(box->left, box->top, box->right, box->bottom, box->visible),
            std::make_tuple(10L, 20L, 120L, 90L, true));
  const harness::DumpWindow *hidden = dump.FindWindow(kDumpTestClass, "a\tb\nc\\d\re");
  ASSERT_NE(hidden, nullptr) << "escaped fields read back as written:\n" << text;
  // A hidden window is still listed, with visible false; -5+30=25 shows a negative left edge is
  // kept.
  EXPECT_EQ(std::make_tuple(hidden->left, hidden->top, hidden->right, hidden->bottom, hidden->visible),
            std::make_tuple(-5L, 0L, 25L, 40L, false));

  ASSERT_TRUE(dump.active.has_value());
  EXPECT_EQ(dump.active->kind, 4);
  EXPECT_EQ(dump.active->instrument, "IF2606");
  // Pane records keep their write order: the first has kind 1, empty instrument and 0 notices.
  ASSERT_EQ(dump.panes.size(), 2u);
  EXPECT_EQ(std::make_tuple(dump.panes[0].kind, dump.panes[0].instrument, dump.panes[0].notices),
            std::make_tuple(1, std::string(), uint64_t{0}));
  EXPECT_EQ(std::make_tuple(dump.panes[1].kind, dump.panes[1].instrument, dump.panes[1].notices),
            std::make_tuple(4, std::string("IF2606"), uint64_t{17}));
  // The live fonts after the state line, then the trade source's record.
  ASSERT_EQ(dump.others.size(), 2u) << "the removed source wrote nothing";
  // The font count is taken after the snapshot; it matches only while nothing in between creates
  // or frees a font.
  EXPECT_EQ(dump.others[0], (std::vector<std::string>{"gdi", std::to_string(CountGdiObjects(OBJ_FONT))}));
  EXPECT_EQ(dump.others[1], (std::vector<std::string>{"trade", "已登录", "88"}));
  // "\n" prefixes anchor each search at the start of a record, so a field holding the same word
  // cannot match.
  EXPECT_LT(text.find("\nactive\t"), text.find("\ntrade\t")) << "sources write in the order they were added";
  // rfind takes the last window record, which must still precede the first source record.
  EXPECT_LT(text.rfind("\nwindow\t"), text.find("\nactive\t")) << "windows come first";
  EXPECT_EQ(panes.calls, 1);
}

// Each chart record holds the kind, the instrument, the panel flag as 1/0, the tab captions joined
// by commas, the selected tab's caption, and the tick count. The selection is empty when the index
// is -1 or past the last tab, e.g. index 1 with one tab.
TEST(StateDumpChartLine, GivesTheKindInstrumentPanelTabsSelectedTabAndTickRecords) {
  struct Case {
    const char *name;
    ChartPaneState chart;
    std::vector<std::string> fields;
  };
  // 3000000000 exceeds the largest 32-bit int (2147483647), so the tick count must be written from
  // a wider type.
  const Case cases[] = {
      {"trend pane, option tab selected",
       {4097, "cu2607", true, {"明", "价", "权"}, 2, 123},
       {"chart", "4097", "cu2607", "1", "明,价,权", "权", "123"}},
      {"K-line pane with the panel hidden",
       {4098, "TF2609", false, {"明", "资"}, 0, 0},
       {"chart", "4098", "TF2609", "0", "明,资", "明", "0"}},
      {"no tab selected", {4097, "GC2608", true, {"明"}, -1, 5}, {"chart", "4097", "GC2608", "1", "明", "", "5"}},
      {"selection past the tabs", {4097, "GC2608", true, {"明"}, 1, 5}, {"chart", "4097", "GC2608", "1", "明", "", "5"}},
      {"no tabs, no instrument", {4098, "", false, {}, 0, 0}, {"chart", "4098", "", "0", "", "", "0"}},
      {"more ticks than an int holds",
       {4097, "cu2607", true, {"明"}, 0, 3000000000LL},
       {"chart", "4097", "cu2607", "1", "明", "明", "3000000000"}},
  };
  for (const Case &c : cases) {
    std::string text;
    // Each case is a minimal dump: a state record, then the one record under test.
    AppendStateLine(text, {"state", "1", "1"});
    AppendChartLine(text, c.chart);
    const harness::StateDump dump = Parse(text);
    const std::vector<std::vector<std::string>> charts = dump.Records("chart");
    ASSERT_EQ(charts.size(), 1u) << c.name << "\n" << text;
    EXPECT_EQ(charts[0], c.fields) << c.name << "\n" << text;
  }
}

// The shown index is written as a signed number, -1 included, and each caption is a separate
// field. With no tabs the record is only the kind and index.
TEST(StateDumpQuoteTableTabsLine, GivesTheShownTabThenEachTabsCaptionInOrder) {
  struct Case {
    const char *name;
    QuoteTableTabsState table;
    std::vector<std::string> fields;
  };
  const Case cases[] = {
      {"the second of three tabs shown",
       {{"沪深300", "商品期货", "我的板块"}, 1},
       {"tabletabs", "1", "沪深300", "商品期货", "我的板块"}},
      {"a sub-block tab and a caption with a tab character",
       {{"^上海期货", "a\tb"}, 0},
       {"tabletabs", "0", "^上海期货", "a\tb"}},
      {"no tab shown", {{"商品期货"}, -1}, {"tabletabs", "-1", "商品期货"}},
      {"no tabs", {{}, -1}, {"tabletabs", "-1"}},
  };
  for (const Case &c : cases) {
    std::string text;
    AppendStateLine(text, {"state", "1", "1"});
    AppendQuoteTableTabsLine(text, c.table);
    const harness::StateDump dump = Parse(text);
    const std::vector<std::vector<std::string>> tables = dump.Records("tabletabs");
    ASSERT_EQ(tables.size(), 1u) << c.name << "\n" << text;
    EXPECT_EQ(tables[0], c.fields) << c.name << "\n" << text;
  }
}

// Indicators are joined by commas within a pane and semicolons between panes, and an empty pane
// leaves an empty segment (";VOL"). When the first flag is false, the stamp and the following
// value are written empty. The rectangle after the two numbers is written only when the later flag
// is true, so RECT{1, 2, 3, 4} vanishes in the second case.
TEST(StateDumpKLineLine, GivesThePeriodBarsIndicatorsAndTheChartsPartsOnTheScreen) {
  // 2026-06-15 00:00 and 2026-06-12 14:59 as packed minute stamps.
  const uint32_t day = PackedMinuteStamp::Make(2026, 6, 15).value;
  // The stamp is written as twelve digits, year through minute, e.g. "202606121459".
  const uint32_t minute = PackedMinuteStamp::Make(2026, 6, 12, 14, 59).value;
  struct Case {
    const char *name;
    KLineChartState chart;
    std::vector<std::string> fields;
  };
  const Case cases[] = {
      {"day bars, three panes, the info panel and two ex-rights bars",
       {"SHFE cu2607", 8, 300, true, day, 7215000, {{"K", "MA"}, {"VOL"}, {"MACD"}}, 2,
        {RECT{10, 40, 900, 400}, RECT{10, 400, 900, 500}, RECT{10, 500, 900, 650}}, 72, 900, 16, 860, true,
        RECT{10, 58, 71, 300}, {120, 486}},
       {"kline", "SHFE cu2607", "8", "300", "202606150000", "7215000", "K,MA;VOL;MACD", "2",
        "10,40,900,400;10,400,900,500;10,500,900,650", "72,900", "16", "860", "10,58,71,300", "120,486"}},
      {"minute bars, one pane, the newest bar out of sight, the panel hidden",
       {"CFFEX IF2606", 4, 12, true, minute, -5, {{"K"}}, 0, {RECT{0, 18, 640, 480}}, 0, 640, 28, -1, false,
        RECT{1, 2, 3, 4}, {}},
       {"kline", "CFFEX IF2606", "4", "12", "202606121459", "-5", "K", "0", "0,18,640,480", "0,640", "28", "-1", "",
        ""}},
      {"no bars yet, an empty pane",
       {"", 8, 0, false, 0, 0, {{}, {"VOL"}}, 1, {RECT{}, RECT{}}, 0, 0, 16, -1, false, RECT{}, {}},
       {"kline", "", "8", "0", "", "", ";VOL", "1", "0,0,0,0;0,0,0,0", "0,0", "16", "-1", "", ""}},
  };
  for (const Case &c : cases) {
    std::string text;
    AppendStateLine(text, {"state", "1", "1"});
    AppendKLineLine(text, c.chart);
    const harness::StateDump dump = Parse(text);
    const std::vector<std::vector<std::string>> lines = dump.Records("kline");
    ASSERT_EQ(lines.size(), 1u) << c.name << "\n" << text;
    EXPECT_EQ(lines[0], c.fields) << c.name << "\n" << text;
  }
}

// The zone rectangle appears only when its flag is true; the second case's RECT{1, 2, 3, 4}
// becomes "". Each drawing is kind,x1,y1,x2,y2,colour, with the colour in decimal (0xFFFFFF gives
// 16777215), and drawings are separated by semicolons.
TEST(StateDumpKLineMarksLine, GivesTheFirstBarZoneOverlaysAndDrawings) {
  struct Case {
    const char *name;
    KLineMarksState chart;
    std::vector<std::string> fields;
  };
  const Case cases[] = {
      {"a shaded zone, an overlay and two drawings",
       {"SHFE cu2607", 210, 300, true, RECT{80, 66, 200, 380}, 1,
        {{2, POINT{100, 120}, POINT{300, 240}, 0xFFFFFF}, {16, POINT{-4, 50}, POINT{0, 0}, 255}}},
       {"klinemarks", "SHFE cu2607", "210", "300", "80,66,200,380", "1", "2,100,120,300,240,16777215;16,-4,50,0,0,255"}},
      {"nothing shaded, overlaid or drawn",
       {"CFFEX IF2606", 0, 0, false, RECT{1, 2, 3, 4}, 0, {}},
       {"klinemarks", "CFFEX IF2606", "0", "0", "", "0", ""}},
  };
  for (const Case &c : cases) {
    std::string text;
    AppendStateLine(text, {"state", "1", "1"});
    AppendKLineMarksLine(text, c.chart);
    const harness::StateDump dump = Parse(text);
    const std::vector<std::vector<std::string>> lines = dump.Records("klinemarks");
    ASSERT_EQ(lines.size(), 1u) << c.name << "\n" << text;
    EXPECT_EQ(lines[0], c.fields) << c.name << "\n" << text;
  }
}

// Overlays are joined by commas. Each pane's parameters are comma-joined, with panes separated by
// semicolons, so {{}, {5}, {12, 26.5, 9}} gives ";5;12,26.5,9". A single empty pane gives "", and
// doubles are written in their shortest form.
TEST(StateDumpKLineParamsLine, GivesTheOverlaysAndEachPanesParameters) {
  struct Case {
    const char *name;
    KLineParamsState chart;
    std::vector<std::string> fields;
  };
  const Case cases[] = {
      {"two overlays, a pane without parameters and MACD",
       {"SHFE cu2607", {"SHFE al2607", "SHFE zn2607"}, {{}, {5}, {12, 26.5, 9}}},
       {"klineparams", "SHFE cu2607", "SHFE al2607,SHFE zn2607", ";5;12,26.5,9"}},
      {"nothing overlaid, one pane", {"CFFEX IF2606", {}, {{}}}, {"klineparams", "CFFEX IF2606", "", ""}},
  };
  for (const Case &c : cases) {
    std::string text;
    AppendStateLine(text, {"state", "1", "1"});
    AppendKLineParamsLine(text, c.chart);
    const harness::StateDump dump = Parse(text);
    const std::vector<std::vector<std::string>> lines = dump.Records("klineparams");
    ASSERT_EQ(lines.size(), 1u) << c.name << "\n" << text;
    EXPECT_EQ(lines[0], c.fields) << c.name << "\n" << text;
  }
}

// A trend record's fields followed by those of a chart nobody touched: no
// cross-hair, no page, no overlay, zoom 1, no split, nothing placed.
std::vector<std::string> Untouched(std::vector<std::string> fields) {
  // Appends the twelve fields AppendIntradayLine writes for the trailing members that the brace
  // initialisers below leave at their defaults. The last case sets those members one by one and
  // shows their order: cross-hair flag, "x,y", page, page start, overlays, zoom, split, chart,
  // plot, overlay button, legend x, info window.
  for (const char *f :
       {"0", "-1,-1", "chart", "-1", "0", "1", "-1", "0,0,0,0", "0,0,0,0", "0,0,0,0", "-1", "0,0,0,0"})
    fields.push_back(f);
  return fields;
}

// The tick flag is written as "tick" or "minute". Rectangle lists are joined by semicolons, with
// an all-zero rectangle kept as "0,0,0,0" inside a list. An empty list gives "", and unsigned
// counters are printed in full: 5000000000 and 4294967295.
TEST(StateDumpIntradayLine, GivesTheModeDaysLastMinuteRefreshesAndGeometry) {
  struct Case {
    const char *name;
    IntradayChartState chart;
    std::vector<std::string> fields;
  };
  const Case cases[] = {
      {"minute chart of one day",
       {"SHFE cu2607", false, 1, 344, 12, 3, 9, {RECT{60, 40, 900, 400}}, {RECT{60, 420, 900, 560}}, 580, 220, -1},
       Untouched({"trend", "SHFE cu2607", "minute", "1", "344", "12", "3", "9", "60,40,900,400", "60,420,900,560",
                  "580", "220", "-1"})},
      {"three days, the first without a volume pane",
       {"SHFE au2608", false, 3, 390, 1, 0, 2,
        {RECT{60, 40, 340, 400}, RECT{341, 40, 620, 400}, RECT{621, 40, 900, 400}},
        {RECT{0, 0, 0, 0}, RECT{341, 420, 620, 560}, RECT{621, 420, 900, 560}}, 700, 220, 219},
       Untouched({"trend", "SHFE au2608", "minute", "3", "390", "1", "0", "2",
                  "60,40,340,400;341,40,620,400;621,40,900,400", "0,0,0,0;341,420,620,560;621,420,900,560", "700",
                  "220", "219"})},
      {"tick chart over three days", {"COMEX GC2608", true, 3, 0, 0, 7, 1, {}, {}, -1, -1, -1},
       Untouched({"trend", "COMEX GC2608", "tick", "3", "0", "0", "7", "1", "", "", "-1", "-1", "-1"})},
      {"no points yet, no instrument", {"", false, 0, -1, 0, 0, 0, {}, {}, -1, -1, -1},
       Untouched({"trend", "", "minute", "0", "-1", "0", "0", "0", "", "", "-1", "-1", "-1"})},
      {"counters at their limits",
       {"cu2607", false, 1, 1440, 5000000000ULL, 4294967295u, 4294967295u, {}, {}, -1, -1, -1},
       Untouched({"trend", "cu2607", "minute", "1", "1440", "5000000000", "4294967295", "4294967295", "", "", "-1",
                  "-1", "-1"})},
      {"cross-hair on the tick-detail page with an overlay, zoomed",
       [] {
         // The remaining members are set by name after the brace initialiser; zoom 0.25 must print
         // as "0.25", and crossX and crossY become one "400,300" field.
         IntradayChartState chart{"CFFEX IF2601", true, 1, 0, 0, 0, 0, {}, {}, -1, -1, -1};
         chart.crossHair = true;
         chart.crossX = 400;
         chart.crossY = 300;
         chart.page = "ticks";
         chart.tickPageStart = 880;
         chart.overlays = 1;
         chart.zoom = 0.25;
         chart.splitY = 512;
         chart.chart = RECT{0, 40, 1280, 740};
         chart.plot = RECT{60, 58, 1200, 700};
         chart.overlayButton = RECT{1000, 2, 1048, 16};
         chart.legendX = 300;
         chart.infoWindow = RECT{0, 40, 60, 250};
         return chart;
       }(),
       {"trend", "CFFEX IF2601", "tick", "1", "0", "0", "0", "0", "", "", "-1", "-1", "-1", "1", "400,300", "ticks",
        "880", "1", "0.25", "512", "0,40,1280,740", "60,58,1200,700", "1000,2,1048,16", "300", "0,40,60,250"}},
  };
  for (const Case &c : cases) {
    std::string text;
    AppendStateLine(text, {"state", "1", "1"});
    AppendIntradayLine(text, c.chart);
    const harness::StateDump dump = Parse(text);
    const std::vector<std::vector<std::string>> lines = dump.Records("trend");
    ASSERT_EQ(lines.size(), 1u) << c.name << "\n" << text;
    EXPECT_EQ(lines[0], c.fields) << c.name << "\n" << text;
  }
}

// A value-initialised panel writes all numbers as 0 and all texts as empty, with the two flags
// last as 0/1. Texts, including one ending in a tab, read back unchanged.
TEST(StateDumpTradePanelLine, GivesTheLoginStateRowsAndTexts) {
  struct Case {
    const char *name;
    TradePanelDumpState panel;
    std::vector<std::string> fields;
  };
  const Case cases[] = {
      {"logged out", {}, {"trade", "0", "0", "0", "0", "", "", "", "", "", "", "", "0", "0"}},
      {"trading, a contract chosen",
       {12, 3, 1, 2, "正在连接服务器...", "买入", "^3512.4", "卖出", "^3512.2", "可平: 5", "可 开: 12", false, true, {}, {}, {}, {}, {}, {}},
       {"trade", "12", "3", "1", "2", "正在连接服务器...", "买入", "^3512.4", "卖出", "^3512.2", "可平: 5",
        "可 开: 12", "0", "1"}},
      {"locked, a tab in the status",
       {0, 0, 0, 0, "交易已锁定\t", "", "", "", "", "", "", true, true, {}, {}, {}, {}, {}, {}},
       {"trade", "0", "0", "0", "0", "交易已锁定\t", "", "", "", "", "", "", "1", "1"}},
  };
  for (const Case &c : cases) {
    std::string text;
    AppendStateLine(text, {"state", "1", "1"});
    AppendTradePanelLine(text, c.panel);
    const harness::StateDump dump = Parse(text);
    const std::vector<std::vector<std::string>> lines = dump.Records("trade");
    ASSERT_EQ(lines.size(), 1u) << c.name << "\n" << text;
    EXPECT_EQ(lines[0], c.fields) << c.name << "\n" << text;
  }
}

// After the trade line: a line for each control (name, showing, screen
// rectangle, text) and for each list row (list, row, cells), texts escaped.
TEST(StateDumpTradePanelLine, ControlsAndRowsFollowTheTradeLine) {
  // Only the controls and rows are set; the rest of the panel keeps its defaults, and the trade
  // record must still appear exactly once.
  TradePanelDumpState panel;
  panel.loginState = 12;
  panel.controls = {{"XPButton5", true, RECT{10, 20, 80, 44}, "登录"}, {"XPRichEdit1", false, RECT{}, "a\tb\r\nc"}};
  // An empty trailing cell stays as an empty field, and a row with no cells gives a record of just
  // the list name and row index.
  panel.rows = {{"orders", 0, {"10:00:53", "cu2701", "买　", ""}}, {"positions", 1, {}}};
  std::string text;
  AppendStateLine(text, {"state", "1", "1"});
  AppendTradePanelLine(text, panel);
  const harness::StateDump dump = Parse(text);
  ASSERT_EQ(dump.Records("trade").size(), 1u) << text;
  const std::vector<std::vector<std::string>> controls = {
      {"tradectl", "XPButton5", "1", "10,20,80,44", "登录"}, {"tradectl", "XPRichEdit1", "0", "0,0,0,0", "a\tb\r\nc"}};
  EXPECT_EQ(dump.Records("tradectl"), controls) << text;
  const std::vector<std::vector<std::string>> rows = {{"traderow", "orders", "0", "10:00:53", "cu2701", "买　", ""},
                                                      {"traderow", "positions", "1"}};
  EXPECT_EQ(dump.Records("traderow"), rows) << text;
}

// Then the stop items, the dialogs' controls, the stop dialog's rows and
// the condition orders, texts escaped and prices in their shortest form.
TEST(StateDumpTradePanelLine, StopsDialogsAndConditionOrdersFollowTheRows) {
  TradePanelDumpState panel;
  panel.stops = {{"cu2701", '2', '1', 85590, 0, 1}, {"cu2701", '2', '1', 0, 86500.5, 2}};
  panel.dialogControls = {{"止损止盈设置", "XPButton4", "保存", RECT{1, 2, 3, 4}, true},
                          {"交易参数设置", "tab:快捷键", "快捷键", RECT{5, 6, 7, 8}, false}};
  // The initialiser gives only a rectangle and six cells, yet the record has a "0" field between
  // them.
  panel.stopDialogRows = {{RECT{10, 20, 30, 40}, {"2026-12-14 10:02", "1", "", "", "", "当日"}}};
  panel.conditions = {{"active", "cu2701", "正常", "2026-12-14 10:01:15"},
                      {"fired", "cu2701", "已触发", "2026-12-14 10:01:21"}};
  std::string text;
  AppendStateLine(text, {"state", "1", "1"});
  AppendTradePanelLine(text, panel);
  const harness::StateDump dump = Parse(text);
  const std::vector<std::vector<std::string>> stops = {{"tradestop", "cu2701", "2", "1", "85590", "0", "1"},
                                                       {"tradestop", "cu2701", "2", "1", "0", "86500.5", "2"}};
  EXPECT_EQ(dump.Records("tradestop"), stops) << text;
  const std::vector<std::vector<std::string>> dialogs = {
      {"tradedlg", "止损止盈设置", "XPButton4", "保存", "1,2,3,4", "1"},
      {"tradedlg", "交易参数设置", "tab:快捷键", "快捷键", "5,6,7,8", "0"}};
  EXPECT_EQ(dump.Records("tradedlg"), dialogs) << text;
  const std::vector<std::vector<std::string>> rows = {
      {"tradestopdlg", "10,20,30,40", "0", "2026-12-14 10:02", "1", "", "", "", "当日"}};
  EXPECT_EQ(dump.Records("tradestopdlg"), rows) << text;
  const std::vector<std::vector<std::string>> conditions = {
      {"tradecond", "active", "cu2701", "正常", "2026-12-14 10:01:15"},
      {"tradecond", "fired", "cu2701", "已触发", "2026-12-14 10:01:21"}};
  EXPECT_EQ(dump.Records("tradecond"), conditions) << text;
}

// The file is pre-filled with 100000 bytes, longer than any snapshot, so a write that overwrote in
// place without truncating would leave trailing x's and fail to parse. Each write also takes the
// next serial.
TEST_F(StateDumpTest, EachWriteReplacesTheWholeFileWithTheNextSnapshot) {
  const fs::path path = folder_.Host("dump.txt");
  WriteHostFile(path, std::string(100000, 'x'));
  ASSERT_TRUE(WriteStateDump(path.string()));
  const harness::StateDump first = Parse(ReadHostFile(path));
  ASSERT_TRUE(WriteStateDump(path.string()));
  const harness::StateDump second = Parse(ReadHostFile(path));
  EXPECT_EQ(second.serial, first.serial + 1);
  int entries = 0;
  // Counting every entry in the folder shows the write left nothing beside the dump.
  for ([[maybe_unused]] const fs::directory_entry &e : fs::directory_iterator(folder_.Host(""))) ++entries;
  EXPECT_EQ(entries, 1) << "no temporary file is left beside the dump";

  // A missing parent folder makes the write fail, and the folder is not created.
  const fs::path missing = folder_.Host("no-such-folder/dump.txt");
  EXPECT_FALSE(WriteStateDump(missing.string()));
  EXPECT_FALSE(HostExists(missing.parent_path()));
}

TEST_F(StateDumpTest, SigusrOneIsWrittenByTheGuiThreadAtItsNextLook) {
  // The path contains a space, which must survive being passed through the environment variable.
  const fs::path path = folder_.Host("state dump.txt");
  EnvVar dumpPath("ZK_STATE_DUMP", path.c_str());
  struct sigaction before {};
  // The current SIGUSR1 disposition is saved so the test can check that uninstalling restores it.
  ASSERT_EQ(sigaction(SIGUSR1, nullptr, &before), 0);
  ASSERT_TRUE(InstallStateDump());
  RecordingSource source([](std::string &out) { AppendStateLine(out, {"probe"}); });
  AddStateDumpSource(&source);

  // raise() delivers the signal to the calling thread, so the handler runs on a short-lived
  // thread. Joining it means the request is pending before the checks below.
  std::thread([] { raise(SIGUSR1); }).join();
  EXPECT_FALSE(HostExists(path)) << "the handler itself writes nothing";
  EXPECT_EQ(source.calls, 0);
  // The test thread is the GUI thread here; its next look serves the pending request by writing
  // the file with the sources on this thread.
  Look();
  RemoveStateDumpSource(&source);
  ASSERT_TRUE(HostExists(path));
  EXPECT_EQ(source.thread.load(), GetCurrentThreadId());
  const harness::StateDump dump = Parse(ReadHostFile(path));
  EXPECT_EQ(dump.Records("probe").size(), 1u);
  // A second look, with no new signal, must not write again.
  Look();
  EXPECT_EQ(source.calls, 1) << "one request, one snapshot";

  // TearDown calls UninstallStateDump again, so a second uninstall must do no harm.
  UninstallStateDump();
  struct sigaction after {};
  ASSERT_EQ(sigaction(SIGUSR1, nullptr, &after), 0);
  EXPECT_EQ(after.sa_handler, before.sa_handler) << "the old disposition is back";
}

// With ZK_STATE_DUMP unset, installing fails and SIGUSR1's disposition stays as it was.
TEST_F(StateDumpTest, WithoutTheVariableNothingIsInstalled) {
  EnvVar dumpPath("ZK_STATE_DUMP", nullptr);
  struct sigaction before {};
  ASSERT_EQ(sigaction(SIGUSR1, nullptr, &before), 0);
  EXPECT_FALSE(InstallStateDump());
  struct sigaction after {};
  ASSERT_EQ(sigaction(SIGUSR1, nullptr, &after), 0);
  EXPECT_EQ(after.sa_handler, before.sa_handler);
}

}  // namespace
