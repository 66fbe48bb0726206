/*
 * Writes a text snapshot of the GUI's state to the file named by ZK_STATE_DUMP whenever the
 * process receives SIGUSR1. The signal handler only raises a wake; the callback handed to
 * ArmSignalWake then builds the text. The text starts with a header line and a font-object count,
 * then one line per top-level window of the current thread, then whatever each registered
 * StateDumpSource appends. Every line is made of tab-separated fields, converted from GBK to
 * UTF-8, with tabs, newlines, carriage returns and backslashes escaped so that a field never
 * breaks a line. Each dump increments the serial and replaces the file as a whole.
 */
#include "frame/StateDump.h"

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "core/base/SafeFiles.h"
#include "market/calendar/PackedTime.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/kernel/Gbk.h"
#include "platform/kernel/PathMap.h"
#include "platform/kernel/ThreadApi.h"
#include "platform/user/SignalWake.h"
#include "platform/user/Window.h"

namespace statedump {

std::vector<StateDumpSource *> &Sources() {
  // A function-local static is built on first use, so sources registered from other static
  // initialisers find the list ready.
  static std::vector<StateDumpSource *> sources;
  return sources;
}

// previous holds the SIGUSR1 disposition that InstallStateDump replaced, and uninstalling restores
// it. serial counts the dumps built so far.
struct Installed {
  bool on = false;
  std::string path;
  uint64_t serial = 0;
  struct sigaction previous {};
};

Installed &State() {
  static Installed installed;
  return installed;
}

// Only four characters are escaped. A backslash is doubled, so an escaped tab cannot be confused
// with a literal backslash followed by t: a field "a<TAB>b" is written as a, backslash, t, b.
void AppendEscaped(std::string &out, std::string_view utf8) {
  for (const char c : utf8) {
    switch (c) {
      case '\t': out += "\\t"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\\': out += "\\\\"; break;
      default: out += c;
    }
  }
}

std::string WindowText(HWND window) {
  // The length is asked for first and the buffer is made one byte larger for the NUL; the string
  // is then trimmed to what GetWindowTextA copied. A zero or failed length gives an empty string.
  const int length = GetWindowTextLengthA(window);
  if (length <= 0) return {};
  std::string text(static_cast<size_t>(length) + 1, '\0');
  text.resize(static_cast<size_t>(std::max(0, GetWindowTextA(window, text.data(), length + 1))));
  return text;
}

std::string ClassOf(HWND window) {
  char name[256] = {};
  // A failed GetClassNameA returns 0, which gives an empty name.
  const int length = GetClassNameA(window, name, sizeof name);
  return std::string(name, static_cast<size_t>(std::max(0, length)));
}

// Field order: window, class, title, then left, top, right and bottom in screen coordinates, then
// visible or hidden.
void AppendWindowLine(std::string &out, HWND window) {
  RECT r{};
  GetWindowRect(window, &r);
  const std::string numbers[] = {std::to_string(r.left), std::to_string(r.top), std::to_string(r.right),
                                 std::to_string(r.bottom)};
  AppendStateLine(out, {"window", ClassOf(window), WindowText(window), numbers[0], numbers[1], numbers[2],
                        numbers[3], IsWindowVisible(window) ? "visible" : "hidden"});
}

// The GUI thread's top-level windows: a window of another thread would have
// to answer WM_GETTEXT on its own thread.
BOOL CollectWindow(HWND window, LPARAM lParam) {
  if (GetWindowThreadProcessId(window, nullptr) == GetCurrentThreadId())
    reinterpret_cast<std::vector<HWND> *>(lParam)->push_back(window);
  // Returning TRUE keeps the enumeration going over every top-level window.
  return TRUE;
}

void WriteRequested() {
  Installed &s = State();
  // Once on is false, a wake writes no file.
  if (s.on) WriteStateDump(s.path);
}

// The handler only raises the wake, which keeps allocation and file work out of signal context.
void OnDumpSignal(int) { RaiseSignalWake(); }

// Joins text(item) for each item with the separator between them; an empty vector gives an empty
// string.
template <class T, class Text>
std::string Joined(const std::vector<T> &items, char separator, Text text) {
  std::string out;
  for (size_t i = 0; i < items.size(); ++i) {
    if (i != 0) out += separator;
    out += text(items[i]);
  }
  return out;
}

// Produces left,top,right,bottom, for example 10,20,110,80.
std::string RectText(const RECT &r) {
  return std::to_string(r.left) + ',' + std::to_string(r.top) + ',' + std::to_string(r.right) + ',' +
         std::to_string(r.bottom);
}

// A real in its shortest form ("0.25", "5").
std::string RealText(double value) {
  char text[32];
  // %g keeps six significant digits, so 1234567 prints as 1.23457e+06.
  std::snprintf(text, sizeof text, "%g", value);
  return text;
}

std::string StampText(uint32_t packed) {
  const PackedMinuteStamp s(packed);
  char text[24];
  // Writes year, month, day, hour and minute as 4, 2, 2, 2 and 2 digits.
  std::snprintf(text, sizeof text, "%04u%02u%02u%02u%02u", s.Year(), s.Month(), s.Day(), s.Hour(), s.Minute());
  return text;
}

}  // namespace statedump

void AddStateDumpSource(StateDumpSource *source) {
  std::vector<StateDumpSource *> &sources = statedump::Sources();
  // Null and duplicate pointers are ignored, so a source registered twice is dumped once.
  if (source != nullptr && std::find(sources.begin(), sources.end(), source) == sources.end())
    sources.push_back(source);
}

void RemoveStateDumpSource(StateDumpSource *source) {
  std::vector<StateDumpSource *> &sources = statedump::Sources();
  // Every occurrence is removed; an unknown pointer changes nothing.
  sources.erase(std::remove(sources.begin(), sources.end(), source), sources.end());
}

// Each field is converted to UTF-8 and then escaped. Fields are joined with tabs, and the line
// always ends with a newline, even when there are no fields.
void AppendStateLine(std::string &out, std::initializer_list<std::string_view> fields) {
  bool first = true;
  for (const std::string_view field : fields) {
    if (!first) out += '\t';
    first = false;
    statedump::AppendEscaped(out, GbkToUtf8(field));
  }
  out += '\n';
}

void AppendActivePaneLine(std::string &out, int kind, std::string_view instrument) {
  AppendStateLine(out, {"active", std::to_string(kind), instrument});
}

void AppendPaneLine(std::string &out, int kind, std::string_view instrument, uint64_t notices) {
  AppendStateLine(out, {"pane", std::to_string(kind), instrument, std::to_string(notices)});
}

void AppendQuoteTableLine(std::string &out, const QuoteTableState &table) {
  AppendStateLine(out, {"table", std::to_string(table.blockId), table.blockName, std::to_string(table.rows),
                        std::to_string(table.selectedRow), std::to_string(table.sortColumn),
                        std::to_string(table.notices), std::to_string(table.columns)});
}

void AppendQuoteTableGridLine(std::string &out, const QuoteTableGridState &grid) {
  AppendStateLine(out, {"tablegrid", std::to_string(grid.left), std::to_string(grid.right),
                        std::to_string(grid.firstRowTop), std::to_string(grid.rowHeight),
                        std::to_string(grid.topRow)});
}

void AppendQuoteTableTabsLine(std::string &out, const QuoteTableTabsState &table) {
  // This line is built by hand because the number of tabs varies. The selected index comes before
  // the tab names.
  out += "tabletabs\t" + std::to_string(table.selectedTab);
  for (const std::string &tab : table.tabs) {
    out += '\t';
    statedump::AppendEscaped(out, GbkToUtf8(tab));
  }
  out += '\n';
}

void AppendRankingListLine(std::string &out, const RankingListState &list) {
  AppendStateLine(out, {"rankpane", std::to_string(list.index), std::to_string(list.screen.left),
                        std::to_string(list.screen.top), std::to_string(list.screen.right),
                        std::to_string(list.screen.bottom), std::to_string(list.rows), std::to_string(list.cursor),
                        list.current ? "1" : "0"});
}

void AppendChartLine(std::string &out, const ChartPaneState &chart) {
  std::string tabs;
  for (const std::string &tab : chart.tabs) {
    if (!tabs.empty()) tabs += ',';
    tabs += tab;
  }
  // The selected tab's name is written only when selectedTab is a valid index into tabs; otherwise
  // that field is empty.
  const bool selected = chart.selectedTab >= 0 && static_cast<size_t>(chart.selectedTab) < chart.tabs.size();
  const std::string_view selectedTab = selected ? std::string_view(chart.tabs[static_cast<size_t>(chart.selectedTab)])
                                                : std::string_view();
  AppendStateLine(out, {"chart", std::to_string(chart.kind), chart.instrument, chart.panelShown ? "1" : "0", tabs,
                        selectedTab, std::to_string(chart.tickRecords)});
}

void AppendKLineLine(std::string &out, const KLineChartState &chart) {
  using statedump::Joined;
  const auto same = [](const std::string &s) { return s; };
  const auto number = [](int n) { return std::to_string(n); };
  // Nested lists use ';' between panes and ',' within a pane, so indicators [[MA, VOL], [MACD]]
  // become MA,VOL;MACD. Without a newest bar, its time and close fields are still present but
  // empty, which keeps later fields in place.
  const std::string indicators =
      Joined(chart.indicators, ';', [&](const std::vector<std::string> &pane) { return Joined(pane, ',', same); });
  const std::string panes = Joined(chart.panes, ';', statedump::RectText);
  const std::string plot = std::to_string(chart.plotLeft) + ',' + std::to_string(chart.plotRight);
  AppendStateLine(out, {"kline", chart.instrument, std::to_string(chart.period), std::to_string(chart.bars),
                        chart.hasNewest ? statedump::StampText(chart.newestTime) : std::string(),
                        chart.hasNewest ? std::to_string(chart.newestClose) : std::string(), indicators,
                        std::to_string(chart.selectedPane), panes, plot, std::to_string(chart.zoomLevel),
                        std::to_string(chart.newestX),
                        chart.infoPanelShown ? statedump::RectText(chart.infoPanel) : std::string(),
                        Joined(chart.exRightsX, ',', number)});
}

void AppendKLineMarksLine(std::string &out, const KLineMarksState &chart) {
  // Each drawing becomes type,x1,y1,x2,y2,colour, and drawings are separated by ';'.
  const std::string drawings = statedump::Joined(chart.drawings, ';', [](const KLineDrawing &d) {
    return std::to_string(d.type) + ',' + std::to_string(d.first.x) + ',' + std::to_string(d.first.y) + ',' +
           std::to_string(d.second.x) + ',' + std::to_string(d.second.y) + ',' + std::to_string(d.colour);
  });
  AppendStateLine(out, {"klinemarks", chart.instrument, std::to_string(chart.firstBar),
                        std::to_string(chart.axisLength),
                        chart.zoneShown ? statedump::RectText(chart.zone) : std::string(),
                        std::to_string(chart.overlays), drawings});
}

void AppendKLineParamsLine(std::string &out, const KLineParamsState &chart) {
  using statedump::Joined;
  // Parameters per pane: [[5, 10], [0.5]] gives 5,10;0.5.
  const std::string params = Joined(chart.params, ';', [](const std::vector<double> &pane) {
    return Joined(pane, ',', [](double v) { return statedump::RealText(v); });
  });
  AppendStateLine(out, {"klineparams", chart.instrument,
                        Joined(chart.overlays, ',', [](const std::string &s) { return s; }), params});
}

void AppendIntradayLine(std::string &out, const IntradayChartState &chart) {
  using statedump::Joined;
  // Rectangles come as left,top,right,bottom, and lists of them are separated by ';'. The cross
  // position is always written, whatever the flag before it says.
  AppendStateLine(out, {"trend", chart.instrument, chart.tickMode ? "tick" : "minute", std::to_string(chart.days),
                        std::to_string(chart.lastMinute), std::to_string(chart.notices),
                        std::to_string(chart.tickReloads), std::to_string(chart.pictures),
                        Joined(chart.priceAreas, ';', statedump::RectText),
                        Joined(chart.volumeBands, ';', statedump::RectText), std::to_string(chart.lineEndX),
                        std::to_string(chart.referenceY), std::to_string(chart.leadBaseY),
                        chart.crossHair ? "1" : "0",
                        std::to_string(chart.crossX) + ',' + std::to_string(chart.crossY), chart.page,
                        std::to_string(chart.tickPageStart), std::to_string(chart.overlays),
                        statedump::RealText(chart.zoom), std::to_string(chart.splitY),
                        statedump::RectText(chart.chart), statedump::RectText(chart.plot),
                        statedump::RectText(chart.overlayButton),
                        std::to_string(chart.legendX), statedump::RectText(chart.infoWindow)});
}

void AppendTradePanelLine(std::string &out, const TradePanelDumpState &panel) {
  // One trade line comes first. It is followed by one line per control, list row, stop, dialog
  // control, stop-dialog row and condition, each with its own tag.
  AppendStateLine(out, {"trade", std::to_string(panel.loginState), std::to_string(panel.orders),
                        std::to_string(panel.trades), std::to_string(panel.positions), panel.status,
                        panel.buyCaption, panel.buyHint, panel.sellCaption, panel.sellHint, panel.information,
                        panel.openable, panel.locked ? "1" : "0", panel.shown ? "1" : "0"});
  for (const TradeControlState &c : panel.controls)
    AppendStateLine(out, {"tradectl", c.name, c.showing ? "1" : "0", statedump::RectText(c.screen), c.text});
  for (const TradeRowState &r : panel.rows) {
    out += "traderow\t";
    statedump::AppendEscaped(out, GbkToUtf8(r.list));
    out += '\t' + std::to_string(r.row);
    for (const std::string &cell : r.cells) {
      out += '\t';
      statedump::AppendEscaped(out, GbkToUtf8(cell));
    }
    out += '\n';
  }
  for (const TradeStopState &s : panel.stops)
    AppendStateLine(out, {"tradestop", s.code, std::string(1, s.direction), std::string(1, s.hedge),
                          statedump::RealText(s.stop), statedump::RealText(s.takeProfit), std::to_string(s.volume)});
  for (const TradeDialogControlState &c : panel.dialogControls)
    AppendStateLine(out, {"tradedlg", c.dialog, c.className, c.text, statedump::RectText(c.screen),
                          c.shown ? "1" : "0"});
  // A stop-dialog row's number is its position in the vector.
  for (size_t i = 0; i < panel.stopDialogRows.size(); ++i) {
    const TradeStopDialogRow &r = panel.stopDialogRows[i];
    out += "tradestopdlg\t" + statedump::RectText(r.list) + '\t' + std::to_string(i);
    for (const std::string &cell : r.cells) {
      out += '\t';
      statedump::AppendEscaped(out, GbkToUtf8(cell));
    }
    out += '\n';
  }
  for (const TradeConditionState &c : panel.conditions)
    AppendStateLine(out, {"tradecond", c.tab, c.code, c.state, c.time});
}

std::string StateDumpText(uint64_t serial) {
  std::string out;
  AppendStateLine(out, {"state", std::to_string(getpid()), std::to_string(serial)});
  AppendStateLine(out, {"gdi", std::to_string(CountGdiObjects(OBJ_FONT))});
  std::vector<HWND> windows;
  // Windows are gathered first and written after EnumWindows returns; IsWindow skips any that were
  // destroyed in between.
  EnumWindows(statedump::CollectWindow, reinterpret_cast<LPARAM>(&windows));
  for (HWND window : windows)
    if (IsWindow(window)) statedump::AppendWindowLine(out, window);
  // A source may remove itself while it writes: walk a copy.
  const std::vector<StateDumpSource *> sources = statedump::Sources();
  for (StateDumpSource *source : sources) {
    const std::vector<StateDumpSource *> &now = statedump::Sources();
    // A source that an earlier source removed during this dump is skipped.
    if (std::find(now.begin(), now.end(), source) != now.end()) source->AppendStateLines(out);
  }
  return out;
}

bool WriteStateDump(const std::string &hostPath) {
  // The serial is incremented before the text is built, so the first dump carries 1.
  const std::string text = StateDumpText(++statedump::State().serial);
  // The host path is mapped to a Windows path, and the result of WriteFileReplacing is returned.
  return WriteFileReplacing(HostPathToWin(hostPath).c_str(), text.data(), text.size());
}

bool InstallStateDump() {
  const char *path = std::getenv("ZK_STATE_DUMP");
  // An unset or empty variable leaves the dump off. Reinstalling first restores the earlier
  // handler, so previous ends up holding the disposition from before the first install.
  if (path == nullptr || *path == '\0') return false;
  statedump::Installed &s = statedump::State();
  if (s.on) UninstallStateDump();
  s.path = path;
  // The wake is armed before the handler is set, so a signal that arrives right after sigaction
  // has somewhere to go. If sigaction fails, the wake is disarmed again.
  ArmSignalWake(statedump::WriteRequested);
  struct sigaction action {};
  action.sa_handler = statedump::OnDumpSignal;
  sigemptyset(&action.sa_mask);
  // SA_RESTART lets system calls interrupted by the signal resume instead of failing with EINTR.
  action.sa_flags = SA_RESTART;
  if (sigaction(SIGUSR1, &action, &s.previous) != 0) {
    DisarmSignalWake();
    return false;
  }
  // on is set last, so WriteRequested writes nothing until setup is complete.
  s.on = true;
  return true;
}

void UninstallStateDump() {
  statedump::Installed &s = statedump::State();
  if (!s.on) return;
  // The saved disposition is restored before the wake is disarmed, so no new signal reaches
  // OnDumpSignal once the wake is disarmed.
  sigaction(SIGUSR1, &s.previous, nullptr);
  DisarmSignalWake();
  s.on = false;
}
