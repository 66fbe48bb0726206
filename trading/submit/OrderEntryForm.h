// What the order submission and the max-volume query read of the order
// panel: the controls of the layout in use, taken as they stand when a
// button is pressed.
#pragma once

#include <string>

// Order-panel layouts (OrderPanelLayout).
namespace panellayout {
inline constexpr int kSimple = 0;
inline constexpr int kNormal = 1;
inline constexpr int kKeyboard = 2;   // the keyboard quick-order page
inline constexpr int kArbitrage = 3;  // no order panel; the simple layout's controls
}  // namespace panellayout

// True for the layouts whose controls are the simple layout's.
inline bool IsSimpleLayout(int layout) { return layout == panellayout::kSimple || layout == panellayout::kArbitrage; }

struct OrderEntryForm {
  int layout = panellayout::kSimple;
  std::string contract;      // the contract combo's text
  bool marketOrder = false;  // the price kind combo on its market item (never on the keyboard page)
  std::string price;         // the price edit: a number or a price word
  std::string volume;        // the volume edit
  int volumeMin = 1;         // its up-down's range
  int volumeMax = 32767;

  // The simple layout's offset combo shows the open word, its automatic box
  // is ticked, and its max-volume button is enabled.
  bool offsetOnOpenWord = true;
  bool autoOpenClose = false;
  bool queryButtonEnabled = true;

  // The positions list shows single positions (按单子): the selected row's
  // open date and open trade number go to the adapter with the order.
  bool singlePositions = false;
  std::string openDate;
  std::string openTradeNo;
};
