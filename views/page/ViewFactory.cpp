/*
 * Keeps one process-wide map from view kind to constructor, and only the seven table kinds may be
 * entered in it. Creating a view looks the kind up and falls back to a placeholder view when a
 * table kind has no constructor. The two create calls differ only for kinds outside the table: a
 * switch builds a quote table from its own defaults, and a pane gets a bare TMultiViewChild with
 * no state record.
 */
#include "views/page/ViewFactory.h"

#include "views/base/Mvchild.h"
#include "views/page/PlaceholderView.h"
#include "views/records/ViewKinds.h"

ViewFactory &ViewFactory::Instance() {
  static ViewFactory factory;
  return factory;
}

bool ViewFactory::IsTableKind(uint16_t kind) {
  switch (kind) {
    case kViewTrend:
    case kViewKLine:
    case kViewRanking:
    case kViewQuoteTable:
    case kViewNews:
    case kViewF10:
    case kViewOptionBoard:
      return true;
    default:
      return false;
  }
}

bool ViewFactory::Register(uint16_t kind, PaneViewConstructor make) {
  if (!IsTableKind(kind)) return false;
  if (make) {
    // A later registration replaces the earlier one for the same kind. Erasing a kind that is not
    // in the map does nothing, and true is still returned.
    constructors_[kind] = std::move(make);
  } else {
    constructors_.erase(kind);
  }
  return true;
}

bool ViewFactory::Registered(uint16_t kind) const { return constructors_.count(kind) != 0; }

TMultiViewChild *ViewFactory::CreateForSwitch(uint16_t kind, const PaneViewArgs &args) const {
  if (IsTableKind(kind)) return Build(kind, args);
  PaneViewArgs own = args;
  // The attributes are dropped, so the quote table starts from its own defaults instead of the
  // requested kind's.
  own.attr = nullptr;
  return Build(kViewQuoteTable, own);
}

TMultiViewChild *ViewFactory::CreateForPane(uint16_t kind, const PaneViewArgs &args) const {
  if (IsTableKind(kind)) return Build(kind, args);
  return new TMultiViewChild(args.page, args.node, args.history, nullptr);
}

TMultiViewChild *ViewFactory::Build(uint16_t kind, const PaneViewArgs &args) const {
  auto found = constructors_.find(kind);
  // A kind found in the map uses its constructor. A table kind that is missing, including one just
  // removed, gets a placeholder.
  if (found != constructors_.end()) return found->second(args);
  return new TPlaceholderView(args, kind);
}
