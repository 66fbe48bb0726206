// A desktop browser that only records: xdg-open without a desktop takes
// $BROWSER once the (empty) MIME databases name no handler, and the script
// appends its argument count and arguments, a line each, to a log.
#pragma once

#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "tests/integration/harness/ChildProcess.h"
#include "tests/support/TempFolder.h"

namespace harness {

class BrowserRecorder {
 public:
  explicit BrowserRecorder(const std::string &tag) : folder_(tag) {}

  // The environment the terminal gets, with the recorder laid out.
  EnvList Env() {
    const std::filesystem::path xdg = folder_.Host("xdg");
    std::filesystem::create_directories(xdg);
    log_ = folder_.Host("browser.log");
    const std::filesystem::path script = folder_.Host("browser-recorder");
    WriteHostFile(script, "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$@\" >> '" + log_.string() + "'\n");
    chmod(script.c_str(), 0755);
    return {{"BROWSER", script.string()},    {"XDG_CURRENT_DESKTOP", "X-Generic"},
            {"XDG_DATA_HOME", xdg.string()}, {"XDG_DATA_DIRS", xdg.string()},
            {"XDG_CONFIG_HOME", xdg.string()}, {"XDG_CONFIG_DIRS", xdg.string()}};
  }
  // The log of the calls; empty text until the first.
  const std::filesystem::path &Log() const { return log_; }

 private:
  TempFolder folder_;
  std::filesystem::path log_;
};

}  // namespace harness
