// The recorder of the statements' painting: a weak definition, replaced by
// the painting of the formula library whenever that is linked in.
#include "tests/formula/draw/StatementPaintRecorder.h"

#include "formula/eval/ZkIndexDraw.h"

namespace statementrecorder {

// One list for the whole test program, created on first use, which every recorded paint appends to
// until Clear empties it.
std::vector<PaintCall> &Calls() {
  static std::vector<PaintCall> calls;
  return calls;
}

void Clear() { Calls().clear(); }

bool Recording(EDibBitmap *target) {
  Clear();
  CZkIndexDraw probe;
  const RECT pane{0, 0, 1, 1};
  // A probe statement painted on a one-pixel pane: only the weak recorder below adds a call, so an
  // empty list means a linked-in painting ran instead.
  probe.Paint(target, 0, 1, 0, -1, 0, 1, 0, -1, 1, 0, 1, pane, false);
  const bool recorded = !Calls().empty();
  Clear();
  return recorded;
}

}  // namespace statementrecorder

// A weak symbol, so the linker takes any strong definition of Paint over this one.
__attribute__((weak)) void CZkIndexDraw::Paint(EDibBitmap *, double gap, double width, int32_t bar,
                                               int32_t previousBar, uint32_t first, uint32_t count, int32_t dataBar,
                                               int32_t previousDataBar, double scale, double bottomValue,
                                               double topValue, const RECT &pane, bool inverted) {
  // The fields follow PaintCall's order, not the parameter list, so gap and width come after
  // inverted.
  statementrecorder::Calls().push_back(statementrecorder::PaintCall{this, kind, bar, previousBar, first, count,
                                                                    dataBar, previousDataBar, scale, bottomValue,
                                                                    topValue, pane, inverted, gap, width, lastX,
                                                                    lastY});
}
