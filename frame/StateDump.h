// A text snapshot of the program's state for the tests that drive the real
// program. When the environment variable ZK_STATE_DUMP names a file, the
// signal SIGUSR1 asks for a snapshot: the handler only marks the request,
// and the GUI thread writes the file at its next look at the message queue,
// replacing it atomically. Nothing listens on a socket.
//
// The file is UTF-8, one record a line, its fields separated by tabs (a tab,
// a carriage return, a line break and a backslash inside a field are written
// \t, \r, \n and \\):
//   state   <process id> <snapshot number, from 1>
//   window  <class> <caption> <left> <top> <right> <bottom> visible|hidden
//           one per top-level window of the GUI thread, topmost first
//   active  <view kind> <instrument>          the active pane
//   pane    <view kind> <instrument> <quote notices>
//           one per pane
//   table   <block id> <block name> <rows> <selected row> <sort column>
//           <quote notices>
//           one per quote table, after its pane line (the selected row
//           counts from 1, 0 none; block id -1 before the first tab)
//   chart   <view kind> <instrument> <side panel shown 0|1>
//           <tab captions joined by ','> <selected tab's caption>
//           <tick records>
//           one per chart pane, after its pane line (the tick records the
//           pane's tick series holds, 0 without one; the selected tab
//           empty when none is)
// then the lines of the other sources. The window lines come from the window
// layer itself; every other line comes from a source that a part of the
// program adds while it exists (the main window for its panes; the trading
// link, lists... their own).
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

// A part of the program that adds lines to the snapshot. Called on the GUI
// thread while the snapshot is written.
class StateDumpSource {
 public:
  virtual ~StateDumpSource() = default;
  virtual void AppendStateLines(std::string &out) = 0;
};

// Sources write in the order they were added. A source is removed before it
// goes away (GUI thread).
void AddStateDumpSource(StateDumpSource *source);
void RemoveStateDumpSource(StateDumpSource *source);

// One record: the tag and its fields, given in the program's text (code
// page 936), written as UTF-8 with the escapes above and a line break.
void AppendStateLine(std::string &out, std::initializer_list<std::string_view> fields);
// The main window's pane records.
void AppendActivePaneLine(std::string &out, int kind, std::string_view instrument);
void AppendPaneLine(std::string &out, int kind, std::string_view instrument, uint64_t notices);
// What the snapshot shows of a quote table.
struct QuoteTableState {
  int blockId = -1;
  std::string blockName;
  int rows = 0;
  int selectedRow = 0;
  int sortColumn = 0;
  uint64_t notices = 0;
};
void AppendQuoteTableLine(std::string &out, const QuoteTableState &table);
// What the snapshot shows of a chart pane.
struct ChartPaneState {
  int kind = 0;
  std::string instrument;
  bool panelShown = false;
  std::vector<std::string> tabs;
  int selectedTab = -1;  // index into tabs, -1 none
  int64_t tickRecords = 0;
};
void AppendChartLine(std::string &out, const ChartPaneState &chart);

// The whole snapshot as it stands, numbered `serial`.
std::string StateDumpText(uint64_t serial);

// Writes the next snapshot to `hostPath` (a Linux path), replacing the file
// atomically; false when it could not be written (the old file stays).
bool WriteStateDump(const std::string &hostPath);

// Called on the GUI thread at start-up: when ZK_STATE_DUMP names a file,
// installs the SIGUSR1 handler and arms the GUI thread to write the file on
// request; false (nothing installed) when it names none.
bool InstallStateDump();
// Puts back what SIGUSR1 did before and disarms the GUI thread.
void UninstallStateDump();
