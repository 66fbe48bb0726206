/*
 * Frees a drawing statement's expressions, buffers and bitmap, then deletes the rest of its owned
 * next chain one node at a time. The accessors read its per-bar buffers: a bit per bar unless
 * HasMask rules it out, and up to four double series. They give false or 0 outside those buffers.
 */
#include "formula/eval/ZkIndexDraw.h"

#include "core/base/Memory.h"
#include "platform/gdi/DeviceContext.h"

CZkIndexDraw::~CZkIndexDraw() {
  delete condition;
  for (CZkIndexExpression *&a : args) {
    delete a;
    a = nullptr;
  }
  MemFree(mask);
  for (double *&s : series) {
    MemFree(s);
    s = nullptr;
  }
  if (bitmap != nullptr) DeleteObject(HGDI(bitmap));
  bitmap = nullptr;
  CZkIndexDraw *p = next;
  next = nullptr;
  while (p != nullptr) {
    CZkIndexDraw *n = p->next;
    // Cleared before delete, so that node's destructor does not walk the chain again and the list
    // is freed without recursion.
    p->next = nullptr;
    delete p;
    p = n;
  }
}

bool CZkIndexDraw::HasMask() const {
  return kind != kDrawKLine && kind != kDrawBarLine && kind != kDrawBkBmp && kind != kDrawGbk;
}

int CZkIndexDraw::SeriesCount() const {
  switch (kind) {
    case kDrawText:
    case kDrawIcon:
    case kDrawBmp:
    case kPolyLine:
    case kPartLine:
      return 1;
    case kFillRgn:
      return 2;
    case kDrawNumber:
      return 3;
    case kStickLine:
    case kDrawLine:
    case kDrawSl:
    case kDrawKLine:
    case kDrawBarLine:
      return 4;
    default:
      return 0;
  }
}

bool CZkIndexDraw::GetMask(uint32_t n) const {
  return mask != nullptr && n < bufferBars && (mask[n / 8] & (1u << (n % 8))) != 0;
}

double CZkIndexDraw::GetSeries(int s, uint32_t n) const {
  if (s < 0 || s > 3 || series[s] == nullptr || n >= bufferBars) {
    return 0;
  }
  return series[s][n];
}
