// The option board as the view factory's view of kind 8198.
#include "options/board/Repttstlform.h"
#include "views/page/ViewFactory.h"
#include "views/records/ViewKinds.h"

void RegisterOptionBoardView() {
  ViewFactory::Instance().Register(kViewOptionBoard,
                                   [](const PaneViewArgs &args) -> TMultiViewChild * { return new TReportTStl(args); });
}
