#include "tests/integration/harness/XDisplay.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>

#include "platform/gdi/PngFile.h"
#include "tests/integration/PeerProcess.h"
#include "tests/integration/harness/HarnessPaths.h"
#include "tests/integration/harness/Poll.h"
#include "tests/support/TempFolder.h"

namespace harness {

namespace xdisplay {

// What Xvfb wrote to its -displayfd pipe so far, appended to *text; true
// once the line is complete.
bool ReadDisplayNumber(int fd, std::string *text) {
  pollfd p{fd, POLLIN, 0};
  while (poll(&p, 1, 0) > 0) {
    char c = 0;
    if (read(fd, &c, 1) != 1) return false;
    if (c == '\n') return !text->empty();
    *text += c;
  }
  return false;
}

// xdotool's `mousemove --sync X Y` waits for the pointer to leave where it
// was, so to the place it already is it stalls for 15 s before it gives up.
// Each such move is led by a plain move one pixel aside.
std::vector<std::string> StepAsideBeforeSyncedMoves(const std::vector<std::string> &args) {
  std::vector<std::string> out;
  for (size_t i = 0; i < args.size(); ++i) {
    const bool synced = args[i] == "mousemove" && i + 3 < args.size() && args[i + 1] == "--sync";
    char *end = nullptr;
    const long x = synced ? std::strtol(args[i + 2].c_str(), &end, 10) : 0;
    if (synced && end != nullptr && *end == '\0' && !args[i + 2].empty()) {
      out.insert(out.end(), {"mousemove", std::to_string(x > 0 ? x - 1 : x + 1), args[i + 3]});
    }
    out.push_back(args[i]);
  }
  return out;
}

}  // namespace xdisplay

bool XDisplay::Start(const std::string &screen, const std::string &log, std::string *error) {
  const std::string xvfb = integration::FindProgram("Xvfb");
  if (xvfb.empty()) {
    *error = "Xvfb is not installed";
    return false;
  }
  int pipeFds[2];
  if (pipe2(pipeFds, O_CLOEXEC) != 0) {
    *error = "no pipe for Xvfb";
    return false;
  }
  log_ = log;
  process_ = ChildProcess(xvfb, {"-displayfd", "3", "-screen", "0", screen, "-nolisten", "tcp", "-noreset"}, "", {},
                          log, pipeFds[1]);
  close(pipeFds[1]);
  std::string number;
  const std::string waited = PollUntil(30000, [&] {
    if (xdisplay::ReadDisplayNumber(pipeFds[0], &number)) return std::string();
    return process_.Ended() ? std::string("Xvfb ended") : std::string("Xvfb has not said its display");
  });
  close(pipeFds[0]);
  if (!waited.empty()) {
    *error = waited + "; its log:\n" + ReadHostFile(log);
    return false;
  }
  name_ = ":" + number;
  return true;
}

std::string XDisplay::RunToEnd(const std::string &program, const std::vector<std::string> &args) const {
  ChildProcess run(program, args, "", {{"DISPLAY", name_}}, log_);
  int status = -1;
  const std::string waited =
      PollUntil(20000, [&] { return run.Ended(&status) ? std::string() : program + " has not ended"; });
  if (!waited.empty()) return waited;
  if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return {};
  std::string call = program;
  for (const std::string &a : args) call += " " + a;
  return call + " failed (status " + std::to_string(status) + ")";
}

std::string XDisplay::XDoTool(const std::vector<std::string> &args) const {
  const std::string xdotool = integration::FindProgram("xdotool");
  if (xdotool.empty()) return "xdotool is not installed";
  return RunToEnd(xdotool, xdisplay::StepAsideBeforeSyncedMoves(args));
}

std::string XDisplay::Click(int x, int y, int button) const {
  return XDoTool({"mousemove", "--sync", std::to_string(x), std::to_string(y), "click", std::to_string(button)});
}

std::string XDisplay::Type(const std::string &utf8) const { return XDoTool({"type", "--delay", "30", utf8}); }

std::string XDisplay::Keys(const std::vector<std::string> &keys) const {
  std::vector<std::string> args = {"key", "--delay", "50"};
  args.insert(args.end(), keys.begin(), keys.end());
  return XDoTool(args);
}

std::shared_ptr<PixelBuffer> XDisplay::Shot(const std::filesystem::path &png) const {
  if (!RunToEnd(XShotProgram().string(), {png.string()}).empty()) return nullptr;
  return ReadPng(png.string());
}

std::string XDisplay::AwaitScreen(const std::string &name, int timeoutMs,
                                  const std::function<std::string(const PixelBuffer &)> &check) const {
  const std::filesystem::path png = ArtifactFolder() / (name + ".png");
  return PollUntil(timeoutMs, [&] {
    const std::shared_ptr<PixelBuffer> shot = Shot(png);
    return shot ? check(*shot) : std::string("no screenshot");
  }, 100);
}

}  // namespace harness
