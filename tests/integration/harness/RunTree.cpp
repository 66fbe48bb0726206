/*
 * Lays and adjusts a run tree for the scenarios. MakeRunTree creates the folder and runs
 * make-run-tree.sh under bash. It copies the broker libraries into the program folder, quiets the
 * notices and hides the trading panel in Setting.ini. Last, it saves a copy of the start page that
 * RestoreStartPage later copies back. LayBroker runs lay-broker.sh the same way. PointServerList
 * rewrites server.ini to the simulator's ports. LatestWorkday picks the newest trading day of the
 * built-in demo description.
 */
#include "tests/integration/harness/RunTree.h"

#include <sys/wait.h>

#include <ctime>
#include <sstream>

#include "tests/integration/harness/ChildProcess.h"
#include "tests/integration/harness/HarnessPaths.h"
#include "tests/integration/harness/Poll.h"
#include "tests/integration/harness/TreeFiles.h"
#include "tests/support/TempFolder.h"
#include "tools/demomarket/DemoMarket.h"

namespace harness {

namespace runtree {

namespace fs = std::filesystem;

bool RunScript(const fs::path &root, std::string *error) {
  const fs::path log = root / "make-run-tree.log";
  ChildProcess script("/bin/bash", {RunTreeScript().string(), BuildFolder().string(), root.string()}, "", {},
                      log.string());
  int status = -1;
  const std::string waited =
      PollUntil(180000, [&] { return script.Ended(&status) ? std::string() : std::string("the run tree is being laid"); });
  // Success needs both an ended script and exit code 0; otherwise the script's log file is
  // appended to the error.
  if (waited.empty() && WIFEXITED(status) && WEXITSTATUS(status) == 0) return true;
  *error = "make-run-tree.sh failed" + (waited.empty() ? std::string() : ": " + waited) + "; its log:\n" +
           ReadHostFile(log);
  return false;
}

bool CopyBroker(const fs::path &bin, std::string *error) {
  for (const fs::path &library : BrokerLibraries()) {
    std::error_code failed;
    // Overwriting lets the same root be laid again; the first library that fails stops the copy,
    // and an empty library list copies nothing and succeeds.
    fs::copy_file(library, bin / library.filename(), fs::copy_options::overwrite_existing, failed);
    if (failed) {
      *error = "cannot copy " + library.string() + " into the program folder: " + failed.message();
      return false;
    }
  }
  return true;
}

// The value of a key line ("svrport0=13792\r") replaced, its line end kept.
void SetValue(std::string &line, const std::string &value) {
  const size_t eq = line.find('=');
  const bool cr = !line.empty() && line.back() == '\r';
  // Everything through '=' is kept and the value swapped: "svrport0=13792\r" with "40123" becomes
  // "svrport0=40123\r".
  line = line.substr(0, eq + 1) + value + (cr ? "\r" : "");
}

// The scenarios start without the notices of the information server: no
// real-time messages are asked for (the pop-up would cover the bottom
// right; a scenario that wants them sets EnableWebMsg) and the welcome
// notice counts as seen (a version above any build's is recorded).
void QuietNotices(const fs::path &root) {
  const fs::path setting = root / "Zenk" / "cfg" / "Setting.ini";
  std::string text = ReadHostFile(setting);
  const size_t at = text.find("EnableWebMsg=1");
  // Only the first "EnableWebMsg=1" is flipped; without one the file is written back unchanged.
  if (at != std::string::npos) text[at + std::string("EnableWebMsg=").size()] = '0';
  WriteHostFile(setting, text);
  // Version.ini is replaced whole, not merged.
  WriteHostFile(root / "Zenk" / "cfg" / "Version.ini", "[General]\r\nAppVersion=4294967295\r\n");
}

// The scenarios start with the trading panel hidden, so that the pages
// have the whole window (the program's own default shows it once a broker
// is laid); a trading scenario shows it with F12.
void TradingPanelHidden(const fs::path &root) {
  const fs::path setting = root / "Zenk" / "cfg" / "Setting.ini";
  WriteHostFile(setting, WithIniValue(ReadHostFile(setting), "Parameter", "Directbysell", "0"));
}

bool CopyPageFile(const fs::path &from, const fs::path &to, std::string *error) {
  std::error_code failed;
  fs::copy_file(from, to, fs::copy_options::overwrite_existing, failed);
  // *error is set only when the copy failed.
  if (failed) *error = "cannot copy " + from.string() + " to " + to.string() + ": " + failed.message();
  return !failed;
}

}  // namespace runtree

bool LayBroker(const RunTree &tree, const std::string &day, const std::string &marketTime,
               const std::string &wallStart, std::string *error) {
  const std::filesystem::path log = tree.root / "lay-broker.log";
  // The script gets the broker program, the tree root, the quote day, the market time and the
  // wall-clock start, in that order; it has up to 60 s.
  ChildProcess script("/bin/bash",
                      {BrokerLayScript().string(), SimBrokerProgram().string(), tree.root.string(), day, marketTime,
                       wallStart},
                      "", {}, log.string());
  int status = -1;
  const std::string waited =
      PollUntil(60000, [&] { return script.Ended(&status) ? std::string() : std::string("the broker is being laid"); });
  if (waited.empty() && WIFEXITED(status) && WEXITSTATUS(status) == 0) return true;
  *error = "lay-broker.sh failed" + (waited.empty() ? std::string() : ": " + waited) + "; its log:\n" +
           ReadHostFile(log);
  return false;
}

bool MakeRunTree(const std::filesystem::path &root, std::string *error) {
  std::error_code failed;
  std::filesystem::create_directories(root, failed);
  if (failed) {
    *error = "cannot make " + root.string() + ": " + failed.message();
    return false;
  }
  // The libraries go into the program folder the script has just laid, so this step must follow
  // RunScript.
  if (!runtree::RunScript(root, error) || !runtree::CopyBroker(RunTree{root}.Bin(), error)) return false;
  runtree::QuietNotices(root);
  runtree::TradingPanelHidden(root);
  const RunTree tree{root};
  // The start page the script laid is saved as the shipped copy, from which RestoreStartPage later
  // undoes a scenario's own page.
  return runtree::CopyPageFile(tree.StartPage(), tree.ShippedStartPage(), error);
}

bool RestoreStartPage(const RunTree &tree, std::string *error) {
  return runtree::CopyPageFile(tree.ShippedStartPage(), tree.StartPage(), error);
}

bool PointServerList(const RunTree &tree, int port, int realtimePort, std::string *error) {
  const std::filesystem::path ini = tree.Bin() / "server.ini";
  std::istringstream in(ReadHostFile(ini));
  std::string out, line, section;
  int changed = 0;
  while (std::getline(in, line)) {
    // A section header is kept up to its ']'; lines before the first header have an empty section.
    if (!line.empty() && line[0] == '[') section = line.substr(0, line.find(']') + 1);
    const std::string key = line.substr(0, line.find('='));
    // getline strips only '\n', so a key line keeps its '\r', which SetValue preserves.
    if ((section == "[RIGHT]" && key == "svrport0") || (section == "[Server]" && key == "Port")) {
      runtree::SetValue(line, std::to_string(port));
      ++changed;
    } else if (section == "[Server]" && key == "Port2") {
      runtree::SetValue(line, std::to_string(realtimePort));
      ++changed;
    }
    out += line + "\n";
  }
  // Exactly three changed lines are needed, so a missing or a repeated key both fail before the
  // file is written.
  if (changed != 3) {
    *error = ini.string() + " lacks the server keys (svrport0, Port, Port2)";
    return false;
  }
  if (out.find("[SpeedTest]") == std::string::npos)
    out += "[SpeedTest]\r\nAskSpeedTest=0\r\nLastSpeedTestData=" + LatestWorkday() + "\r\n";
  WriteHostFile(ini, out);
  return true;
}

std::string LatestWorkday() {
  demomarket::Description description;
  std::string ignored;
  // A description that fails to parse is not fatal: the loop below then takes the first day it
  // tries.
  const bool parsed = demomarket::ParseDescription(demomarket::BuiltInDescription(), &description, &ignored);
  // The current time shifted forward eight hours, read below as UTC.
  std::time_t at = std::time(nullptr) + 8 * 3600;
  // Walks back one day at a time, for at most 60 days, and returns the first trading day as
  // YYYYMMDD.
  for (int back = 0; back < 60; ++back, at -= 86400) {
    std::tm day{};
    gmtime_r(&at, &day);
    const demomarket::Date date{day.tm_year + 1900, day.tm_mon + 1, day.tm_mday};
    if (!parsed || demomarket::IsTradingDay(description, date)) {
      char text[16];
      std::snprintf(text, sizeof text, "%04d%02d%02d", date.year, date.month, date.day);
      return text;
    }
  }
  return "20250616";
}

}  // namespace harness
