// The class table of the pane views: each view subsystem registers the
// constructor of its kinds at start-up; a kind of the table that has none
// yet gets a placeholder view. GUI thread.
#pragma once

#include <cstdint>
#include <functional>
#include <map>

#include "core/containers/EArray.h"
#include "views/records/MvcData16.h"
#include "views/records/ViewAttr15.h"

class TMultiViewChild;
class ViewPage;
struct PaneNode;

// What a view constructor takes: the page as owner, the attributes (null:
// the view's own defaults), the pane's state record and history (null: new
// ones), the pane's node, and for the news view its web mode (0 navigate to
// the attributes' Url when it is set, 1 ordinary news).
struct PaneViewArgs {
  ViewPage *page = nullptr;
  VIEW_ATTR_15 *attr = nullptr;
  MVCDATA_16 *data = nullptr;
  EArray<VIEW_ATTR_15> *history = nullptr;
  PaneNode *node = nullptr;
  int webMode = 1;
};

using PaneViewConstructor = std::function<TMultiViewChild *(const PaneViewArgs &)>;

class ViewFactory {
 public:
  static ViewFactory &Instance();

  // The kinds that have a view class: trend, K-line, ranking, quote table,
  // news, F10 and option board.
  static bool IsTableKind(uint16_t kind);

  // Registers (or, with an empty function, removes) the constructor of a
  // kind of the table; other kinds are refused.
  bool Register(uint16_t kind, PaneViewConstructor make);
  bool Registered(uint16_t kind) const;

  // A view switch: the kind's class, and for any kind outside the table a
  // quote table with its own defaults.
  TMultiViewChild *CreateForSwitch(uint16_t kind, const PaneViewArgs &args) const;
  // A split or a stored pane: the kind's class, and for any kind outside
  // the table a blank pane with a state record of its own.
  TMultiViewChild *CreateForPane(uint16_t kind, const PaneViewArgs &args) const;

 private:
  TMultiViewChild *Build(uint16_t kind, const PaneViewArgs &args) const;

  std::map<uint16_t, PaneViewConstructor> constructors_;
};
