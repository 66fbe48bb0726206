/*
 * Runs a private Xvfb and drives it through outside programs. Start lets Xvfb pick its own display
 * number and reads it from a pipe. After that, every helper runs a program with DISPLAY set to
 * that name through RunToEnd, which waits at most 20 s and returns any failure as text. Typing
 * text outside ASCII first binds spare keycodes, which are found once from xmodmap's keymap. The
 * bindings are kept in mutable members so the const methods can reuse them, least recently typed
 * first. Screenshots are retaken until a caller's check passes.
 */
#include "tests/integration/harness/XDisplay.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <sstream>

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
  // A zero timeout makes poll return at once, so only bytes already waiting are read and the
  // caller retries through PollUntil. Reading one byte at a time consumes nothing past the
  // newline. An error or end of file gives false.
  pollfd p{fd, POLLIN, 0};
  while (poll(&p, 1, 0) > 0) {
    char c = 0;
    if (read(fd, &c, 1) != 1) return false;
    if (c == '\n') return !text->empty();
    *text += c;
  }
  // No full line yet; what was read stays in *text for the next call.
  return false;
}

// xdotool's `mousemove --sync X Y` waits for the pointer to leave where it
// was, so to the place it already is it stalls for 15 s before it gives up.
// Each such move is led by a plain move one pixel aside.
std::vector<std::string> StepAsideBeforeSyncedMoves(const std::vector<std::string> &args) {
  std::vector<std::string> out;
  for (size_t i = 0; i < args.size(); ++i) {
    // A synced move needs three more arguments: "--sync", X and Y. Example:
    // {"mousemove","--sync","100","200"} becomes
    // {"mousemove","99","200","mousemove","--sync","100","200"}. An X of 0 steps to 1, so no
    // negative coordinate is sent.
    const bool synced = args[i] == "mousemove" && i + 3 < args.size() && args[i + 1] == "--sync";
    char *end = nullptr;
    const long x = synced ? std::strtol(args[i + 2].c_str(), &end, 10) : 0;
    // An X that is not wholly a decimal number (e.g. "10a") gets no step aside.
    if (synced && end != nullptr && *end == '\0' && !args[i + 2].empty()) {
      out.insert(out.end(), {"mousemove", std::to_string(x > 0 ? x - 1 : x + 1), args[i + 3]});
    }
    out.push_back(args[i]);
  }
  return out;
}

// The code points of UTF-8 text outside ASCII, each once, in order; bytes
// that do not decode are left out.
std::vector<char32_t> WideCharacters(const std::string &utf8) {
  std::vector<char32_t> out;
  for (size_t i = 0; i < utf8.size();) {
    const unsigned char lead = static_cast<unsigned char>(utf8[i]);
    // Example: "é" is C3 A9. The lead byte 0xC3 gives length 2, c = 0xC3 & 0x1F = 0x03, then (0x03
    // << 6) | 0x29 = 0xE9.
    const size_t length = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
    // ASCII bytes and stray continuation bytes (0x80 to 0xBF) are skipped one at a time, and so is
    // a sequence cut off at the end of the text.
    if (lead < 0xC0 || i + length > utf8.size()) {
      ++i;
      continue;
    }
    char32_t c = lead & (0x7F >> length);
    for (size_t k = 1; k < length; ++k) c = (c << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
    if (std::find(out.begin(), out.end(), c) == out.end()) out.push_back(c);
    i += length;
  }
  return out;
}

// The keycodes `xmodmap -pke` lists with no keysym ("keycode  93 ="), but
// the lowest two, which stay free for xdotool's own scratch key.
std::vector<int> SpareKeycodes(const std::string &keymap) {
  std::vector<int> spare;
  std::istringstream lines(keymap);
  std::string line;
  while (std::getline(lines, line)) {
    std::istringstream words(line);
    std::string word, equals, rest;
    int code = 0;
    // "keycode  93 =" yields 93. A line with a keysym after "=" fails the final read test and is
    // skipped.
    if (words >> word >> code >> equals && word == "keycode" && equals == "=" && !(words >> rest))
      spare.push_back(code);
  }
  // Sorting ascending puts the lowest two first so they can be dropped. For example, {120, 93, 97}
  // leaves {120}. min() keeps a list shorter than two from underflowing.
  std::sort(spare.begin(), spare.end());
  spare.erase(spare.begin(), spare.begin() + static_cast<std::ptrdiff_t>(std::min<size_t>(2, spare.size())));
  return spare;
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
  // "-displayfd 3" makes Xvfb write its chosen display number to descriptor 3; the pipe's write
  // end goes to ChildProcess for that.
  process_ = ChildProcess(xvfb, {"-displayfd", "3", "-screen", "0", screen, "-nolisten", "tcp", "-noreset"}, "", {},
                          log, pipeFds[1]);
  // The parent keeps only the read end. Once Xvfb's copy closes, reads see end of file and do not
  // wait on the parent's own copy.
  close(pipeFds[1]);
  std::string number;
  // The lambda returns "" to stop. Otherwise it returns the reason, which becomes the error if 30
  // s pass first.
  const std::string waited = PollUntil(30000, [&] {
    if (xdisplay::ReadDisplayNumber(pipeFds[0], &number)) return std::string();
    return process_.Ended() ? std::string("Xvfb ended") : std::string("Xvfb has not said its display");
  });
  close(pipeFds[0]);
  if (!waited.empty()) {
    *error = waited + "; its log:\n" + ReadHostFile(log);
    return false;
  }
  // E.g. "1" gives ":1".
  name_ = ":" + number;
  return true;
}

std::string XDisplay::RunToEnd(const std::string &program, const std::vector<std::string> &args,
                               const std::string &output) const {
  ChildProcess run(program, args, "", {{"DISPLAY", name_}}, output.empty() ? log_ : output);
  int status = -1;
  const std::string waited =
      PollUntil(20000, [&] { return run.Ended(&status) ? std::string() : program + " has not ended"; });
  if (!waited.empty()) return waited;
  // Only a normal exit with code 0 counts. A signal or any other exit code reports the full
  // command line and the raw wait status, where exit code 1 appears as 256.
  if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return {};
  std::string call = program;
  for (const std::string &a : args) call += " " + a;
  return call + " failed (status " + std::to_string(status) + ")";
}

std::string XDisplay::XDoTool(const std::vector<std::string> &args) const {
  const std::string xdotool = integration::FindProgram("xdotool");
  if (xdotool.empty()) return "xdotool is not installed";
  // Every call goes through the step aside, so Click's synced move never stalls on the pointer's
  // current position.
  return RunToEnd(xdotool, xdisplay::StepAsideBeforeSyncedMoves(args));
}

std::string XDisplay::Click(int x, int y, int button) const {
  return XDoTool({"mousemove", "--sync", std::to_string(x), std::to_string(y), "click", std::to_string(button)});
}

std::string XDisplay::Keymap() const {
  const std::string xmodmap = integration::FindProgram("xmodmap");
  if (xmodmap.empty()) return {};
  // The listing goes to a file beside the log. It is removed before the run so a stale listing is
  // never read, and removed again afterwards.
  const std::string keymap = log_ + ".keymap";
  std::remove(keymap.c_str());
  const std::string text = RunToEnd(xmodmap, {"-pke"}, keymap).empty() ? ReadHostFile(keymap) : std::string();
  std::remove(keymap.c_str());
  return text;
}

std::string XDisplay::FindSpareKeys() const {
  // Success is remembered and failure is not, so a later call retries.
  if (spareFound_) return {};
  xmodmap_ = integration::FindProgram("xmodmap");
  if (xmodmap_.empty()) return "xmodmap is not installed";
  spare_ = xdisplay::SpareKeycodes(Keymap());
  if (spare_.empty()) return "the keymap has no spare keys (or xmodmap could not read it)";
  spareFound_ = true;
  return {};
}

std::string XDisplay::BindKeys(const std::string &utf8) const {
  const std::vector<char32_t> wide = xdisplay::WideCharacters(utf8);
  // Pure ASCII needs no binding and does not even need xmodmap.
  if (wide.empty()) return {};
  if (std::string failed = FindSpareKeys(); !failed.empty()) return failed;
  // Bound keys can be reclaimed, so they count as capacity. With 3 spare and 2 bound keys, up to 5
  // distinct characters fit.
  if (wide.size() > spare_.size() + bound_.size()) return "more characters to type at once than spare keys";
  std::vector<std::string> bindings;
  for (char32_t c : wide) {
    auto at = std::find_if(bound_.begin(), bound_.end(), [c](const auto &b) { return b.first == c; });
    if (at != bound_.end()) {  // bound already: now the most recently typed
      const auto keep = *at;
      bound_.erase(at);
      bound_.push_back(keep);
      continue;
    }
    int code = 0;
    // Spare keys go first, from the highest keycode. After that, the least recently typed binding
    // at the front is reclaimed.
    if (!spare_.empty()) {
      code = spare_.back();
      spare_.pop_back();
    } else {
      code = bound_.front().second;
      bound_.erase(bound_.begin());
    }
    bound_.emplace_back(c, code);
    char keysym[16];
    // E.g. é (0xE9) gives "U00E9", so xmodmap receives "keycode 120 = U00E9".
    std::snprintf(keysym, sizeof keysym, "U%04X", static_cast<unsigned>(c));
    bindings.insert(bindings.end(), {"-e", "keycode " + std::to_string(code) + " = " + keysym});
  }
  // All new bindings go in one xmodmap run; if nothing is new, nothing runs.
  return bindings.empty() ? std::string() : RunToEnd(xmodmap_, bindings);
}

std::string XDisplay::Type(const std::string &utf8) const {
  if (std::string failed = BindKeys(utf8); !failed.empty()) return failed;
  return XDoTool({"type", "--delay", "30", utf8});
}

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
  // The same file is overwritten on each try, so only the last picture is left.
  const std::filesystem::path png = ArtifactFolder() / (name + ".png");
  // A missing screenshot counts as a failed check, so polling goes on until the time is up.
  return PollUntil(timeoutMs, [&] {
    const std::shared_ptr<PixelBuffer> shot = Shot(png);
    return shot ? check(*shot) : std::string("no screenshot");
  }, 100);
}

}  // namespace harness
