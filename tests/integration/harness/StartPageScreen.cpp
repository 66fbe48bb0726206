/*
 * Gives scenarios the on-screen geometry of the start page in three steps that must run in order.
 * ReadSkin loads the first skin's bitmaps and INI values. FindPage then needs the skin's top-left
 * bitmap and border colours to bound the page on a screenshot, and stores its origin and client
 * size. LayOut then builds the start page's pane tree and lays it out for that client size, after
 * which ViewOnScreen shifts a leaf's view rectangle by the page origin.
 */
#include "tests/integration/harness/StartPageScreen.h"

#include <algorithm>
#include <cstdlib>

#include "platform/gdi/BmpFile.h"
#include "tests/support/TempFolder.h"
#include "views/page/PaneLayout.h"
#include "views/pagefile/PageFileStore.h"

namespace harness {

namespace startpagescreen {

// The start page's panes: the quote table on top, the trend and the K-line
// chart below.
constexpr size_t kStartPageLeaves = 3;
// A row with at most this many pixels not of a border colour is the trading
// panel's splitter, not a pane's edge (the page never spans the window).
constexpr LONG kSplitterSlack = 16;

}  // namespace startpagescreen

// Reads line by line and drops a trailing CR. The key must start the line and be followed directly
// by '='. The first match in the section wins. For "[UI]\r\nMenuBarMargin=4\r\n", section "UI" and
// key "MenuBarMargin" give "4". A missing key and an empty value both give "".
std::string IniValue(const std::string &text, const std::string &section, const std::string &key) {
  std::string current;
  size_t at = 0;
  while (at < text.size()) {
    size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(at, end - at);
    at = end + 1;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!line.empty() && line[0] == '[') {
      // A header with no ']' takes the rest of the line as its name, since find gives npos.
      current = line.substr(1, line.find(']') - 1);
    } else if (current == section && line.rfind(key + "=", 0) == 0) {
      return line.substr(key.size() + 1);
    }
  }
  return {};
}

std::string ShownSkin::Read(const std::filesystem::path &folder) {
  const std::string ini = ReadHostFile(folder / "skin.ini");
  leftTop = ReadBmpFile((folder / "lefttop.bmp").string());
  leftBottom = ReadBmpFile((folder / "leftbottom.bmp").string());
  rightBottom = ReadBmpFile((folder / "rightbottom.bmp").string());
  // A missing key reads as "", which atoi turns into 0, and a 0 fails the wholeness check below.
  menuBarMargin = std::atoi(IniValue(ini, "UI", "MenuBarMargin").c_str());
  statusBarHeight = std::atoi(IniValue(ini, "UI", "StatusBarHeight").c_str());
  borders.ActiveSubWndBorder = static_cast<COLORREF>(std::atol(IniValue(ini, "Color", "ActiveSubWndBorder").c_str()));
  borders.SubWndBorder = static_cast<COLORREF>(std::atol(IniValue(ini, "Color", "SubWndBorder").c_str()));
  const bool whole = ini.size() > 0 && leftTop && leftBottom && rightBottom && menuBarMargin > 0 &&
                     statusBarHeight > 0 && borders.ActiveSubWndBorder != borders.SubWndBorder;
  return whole ? std::string() : "the skin in " + folder.string() + " is not whole";
}

std::string StartPageScreen::ReadSkin(const RunTree &tree) { return skin_.Read(tree.Bin() / "skin" / "1" / "1"); }

LONG StartPageScreen::BorderPixelsInRow(const PixelBuffer &shot, LONG y) const {
  LONG count = 0;
  for (LONG x = 0; x < shot.width; ++x) {
    const COLORREF c = startpage::ColorAt(shot, static_cast<int>(x), static_cast<int>(y));
    if (c == skin_.borders.ActiveSubWndBorder || c == skin_.borders.SubWndBorder) ++count;
  }
  return count;
}

std::string StartPageScreen::FindPage(const PixelBuffer &shot) {
  if (!skin_.leftTop) return "no skin read";
  // Starts inverted, so the first border pixel found sets all four bounds.
  RECT page{shot.width, shot.height, 0, 0};
  // Scans from below the top-left bitmap's height and stops above the status bar.
  for (LONG y = skin_.leftTop->height; y < shot.height - skin_.statusBarHeight; ++y) {
    // The trading panel's splitter is a bar of the border colour across the
    // whole window: the page ends above it.
    if (BorderPixelsInRow(shot, y) >= shot.width - startpagescreen::kSplitterSlack) break;
    for (LONG x = 0; x < shot.width; ++x) {
      const COLORREF c = startpage::ColorAt(shot, static_cast<int>(x), static_cast<int>(y));
      if (c != skin_.borders.ActiveSubWndBorder && c != skin_.borders.SubWndBorder) continue;
      page.left = std::min(page.left, x);
      page.top = std::min(page.top, y);
      page.right = std::max(page.right, x + 1);
      page.bottom = std::max(page.bottom, y + 1);
    }
  }
  // If no border pixel was seen, the rectangle stays inverted.
  if (page.right <= page.left || page.bottom <= page.top) return "no pane border on the screen";
  origin_ = POINT{page.left, page.top};
  client_ = RECT{0, 0, page.right - page.left, page.bottom - page.top};
  return {};
}

std::string StartPageScreen::LayOut(const RunTree &tree, size_t leaves) {
  PageFileContents start;
  {
    // Loads with the program folder as the current folder, so the relative page path resolves as
    // the program resolves it.
    CurrentFolder bin(tree.Bin());
    if (LoadPageFileImage(kStartPageFile, &start) != PageLoadResult::kLoaded) return "the start page does not load";
  }
  // This check comes after the load, so a second call never rebuilds the tree.
  if (!page_.leaves.empty()) return "the start page is laid out already";
  page_.root.First = page_.Build(start.image, 0, &page_.root);
  // A leaves value of 0 means the default three panes.
  if (page_.leaves.size() != (leaves != 0 ? leaves : startpagescreen::kStartPageLeaves))
    return "the start page has " + std::to_string(page_.leaves.size()) + " panes";
  page_.Layout(static_cast<int>(client_.right), static_cast<int>(client_.bottom));
  return {};
}

RECT StartPageScreen::ViewOnScreen(int leaf) const {
  // An out-of-range leaf makes at() throw.
  const RECT view = panes::ViewRectInPane(*page_.leaves.at(static_cast<size_t>(leaf)));
  return RECT{origin_.x + view.left, origin_.y + view.top, origin_.x + view.right, origin_.y + view.bottom};
}

}  // namespace harness
