// The start page on the virtual screen: the skin the program shows at
// first, read from the run tree as the program reads it; the page's client
// rectangle, found on a screenshot by the pane border colours; and the
// page's panes laid out by the views' code for that size, so that a
// scenario knows where each pane and view lies on the screen.
#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "platform/gdi/PixelBuffer.h"
#include "tests/integration/StartPageModel.h"
#include "tests/integration/harness/RunTree.h"
#include "views/page/PaneBorders.h"

namespace harness {

// The start page's file, relative to the program folder.
constexpr char kStartPageFile[] = "..\\cfg\\derare0.diz";

// A value of an INI text (code page 936, CRLF lines), or "".
std::string IniValue(const std::string &text, const std::string &section, const std::string &key);

// The skin the program shows at first (layout 1, skin 1).
struct ShownSkin {
  std::shared_ptr<PixelBuffer> leftTop, leftBottom, rightBottom;
  int menuBarMargin = 0;
  int statusBarHeight = 0;
  PaneBorderColors borders;

  // "" when the skin in the folder is whole, else why not.
  std::string Read(const std::filesystem::path &folder);
};

class StartPageScreen {
 public:
  // Reads the run tree's first skin; "" or why not.
  std::string ReadSkin(const RunTree &tree);
  // The page's client rectangle on a screenshot: the bounds of the pane
  // border colours between the menu bar and the status bar (or the
  // trading panel's splitter). "" when found.
  std::string FindPage(const PixelBuffer &shot);
  // Lays the tree's start page out (once) for the client size FindPage
  // found; "" or why not. A page a scenario laid itself has its own number
  // of panes.
  std::string LayOut(const RunTree &tree, size_t leaves = 0);

  const ShownSkin &Skin() const { return skin_; }
  const startpage::LaidOutPage &Page() const { return page_; }
  // The page's top-left corner on the screen and its client rectangle.
  POINT Origin() const { return origin_; }
  RECT Client() const { return client_; }
  // The view rectangle of a leaf (pre-order) on the screen.
  RECT ViewOnScreen(int leaf) const;

 private:
  // Pixels of either pane-border colour in row y of the shot.
  LONG BorderPixelsInRow(const PixelBuffer &shot, LONG y) const;
  ShownSkin skin_;
  startpage::LaidOutPage page_;
  POINT origin_{};
  RECT client_{};
};

}  // namespace harness
