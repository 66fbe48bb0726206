// The virtual screen of a scenario: a private Xvfb on a display number it
// chooses itself, real X input through xdotool and screenshots through
// zk_xshot, each on that display only (the test program itself opens none).
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/gdi/PixelBuffer.h"
#include "tests/integration/harness/ChildProcess.h"

namespace harness {

class XDisplay {
 public:
  XDisplay() = default;
  ~XDisplay() { process_.Stop(); }
  XDisplay(const XDisplay &) = delete;
  XDisplay &operator=(const XDisplay &) = delete;

  // Starts Xvfb with one screen ("1280x800x24"); false with the reason.
  bool Start(const std::string &screen, const std::string &log, std::string *error);
  // ":<n>".
  const std::string &Name() const { return name_; }

  // Runs xdotool with the arguments to its end; "" when it succeeded,
  // else what went wrong.
  std::string XDoTool(const std::vector<std::string> &args) const;
  std::string Click(int x, int y, int button = 1) const;
  // Types the text; its characters outside ASCII through keys bound to them
  // first (BindKeys).
  std::string Type(const std::string &utf8) const;
  // The keymap as `xmodmap -pke` prints it; empty when it could not be
  // read (xmodmap missing or failed).
  std::string Keymap() const;
  // Keys by X names ("Return", "ctrl+F4").
  std::string Keys(const std::vector<std::string> &keys) const;

  // Takes the screen into `png`; null when it could not.
  std::shared_ptr<PixelBuffer> Shot(const std::filesystem::path &png) const;
  // Takes the screen into <artifacts>/<name>.png until `check` passes
  // (returns "") or the time is up; the last picture stays as the
  // artifact. "" when it passed, else the last failure.
  std::string AwaitScreen(const std::string &name, int timeoutMs,
                          const std::function<std::string(const PixelBuffer &)> &check) const;

 private:
  // Runs a program to its end on this display (at most 20 s); "" on exit 0.
  // Its output goes to `output` when given, else to the display's log.
  std::string RunToEnd(const std::string &program, const std::vector<std::string> &args,
                       const std::string &output = {}) const;
  // Characters outside ASCII have no key in Xvfb's keymap. xdotool binds a
  // spare key for each as it types and unbinds it as soon as it is sent; a
  // busy program that reads the keymap after that finds the key unbound and
  // drops the character. Each such character is bound here beforehand (with
  // xmodmap) to a spare key of its own, which stays bound until the key is
  // needed for another character, the least recently typed first.
  std::string BindKeys(const std::string &utf8) const;
  // The spare keycodes of the keymap, found once; "" or what went wrong.
  std::string FindSpareKeys() const;

  ChildProcess process_;
  std::string name_;
  std::string log_;
  mutable bool spareFound_ = false;
  mutable std::string xmodmap_;  // its path, found with the spare keys
  mutable std::vector<int> spare_;  // keycodes not yet bound
  // Bound characters and their keycodes, the least recently typed first.
  mutable std::vector<std::pair<char32_t, int>> bound_;
};

}  // namespace harness
