// Calls from the main window's start-up into its own sections: the
// configured menus, the tool bar's painting and clicks, the quote strip, the
// page menu, the help menu, the keyboard wizard and the alarm engine. Each
// section fills its seams when the window connects it in its constructor,
// so that the start-up runs in the order it is written while the sections
// stay in their own units; a test of the program's wiring
// (MainWindowHooksTest) fails by name on any that is left empty.
#pragma once

#include <functional>
#include <utility>

#include "platform/kernel/WinDef.h"

class TMenuItem;
class TMultiViewChild;
class TObject;
class TToolButton;

struct MainformSeams {
  // The keyboard wizard, created once.
  std::function<void()> createKeyboardWizard;
  // The help menu's items by the settings.
  std::function<void()> applyHelpMenuSettings;
  // The trading-program items of the trading menu.
  std::function<void()> buildTradingProgramMenu;
  // The user-market branches of the block menu, added under it.
  std::function<void(TMenuItem *blockMenu)> addUserMarketMenus;
  // The user-block branch of the block menu.
  std::function<void()> buildUserBlockMenu;
  // The page menus and the page bar with a page marked.
  std::function<void(int selection)> buildPageMenu;
  // The application's message handler becomes the key router.
  std::function<void()> installKeyRouter;
  // The quote strip's layout and size after its block was chosen.
  std::function<void()> layoutQuoteStrip;
  // Fills web menu n (1-6) from the settings.
  std::function<void(TMenuItem *menu, int n)> buildWebMenu;
  // The alarm engine, created once.
  std::function<void()> createAlarm;
  // The tool bar's painting and the clicks of its buttons.
  std::function<void(TToolButton *button)> toolButtonClick;
  std::function<void(const RECT &rect, bool &defaultDraw)> toolBarCustomDraw;
  std::function<void(TToolButton *button, bool &defaultDraw)> toolBarCustomDrawButton;
  // The page bar's buttons.
  std::function<void(TToolButton *button)> pageButtonClick;
};

// Runs a seam when it is filled.
template <class Seam, class... Args>
void RunSeam(const Seam &seam, Args &&...args) {
  if (seam) seam(std::forward<Args>(args)...);
}
