// What the pane drawing passes to the painting of drawing statements. While
// the program holds no painting of statements of its own, a recorder stands
// in for it and keeps every call; a painting linked in takes its place.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/gdi/GdiTypes.h"

class CZkIndexDraw;
class EDibBitmap;

namespace statementrecorder {

struct PaintCall {
  const CZkIndexDraw *statement;
  int32_t kind;
  int32_t bar;
  int32_t previousBar;
  uint32_t first;
  uint32_t count;
  int32_t dataBar;
  int32_t previousDataBar;
  double scale;
  double bottomValue;
  double topValue;
  RECT pane;
  bool inverted;
  double gap;
  double width;
  int32_t lastX;  // the statement's remembered point when called
  int32_t lastY;
};

// The calls recorded since the last Clear.
std::vector<PaintCall> &Calls();
void Clear();
// Whether the recorder is the painting the program calls.
bool Recording(EDibBitmap *target);

}  // namespace statementrecorder
