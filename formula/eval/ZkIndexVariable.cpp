#include "formula/eval/ZkIndexVariable.h"

#include <cstring>

#include "core/base/Memory.h"
#include "core/env/ColorFont.h"
#include "formula/eval/FormulaNames.h"

size_t StyleElementSize(uint8_t style) {
  switch (style) {
    case kStyleKStick:
    case kStyleBarStick:
      return sizeof(KLineRecord);
    case kStyleTowerStick:
      return sizeof(TowerRecord);
    case kStylePointFigure:
      return 16;
    default:
      return sizeof(double);
  }
}

static bool HasDoubleSeries(uint8_t style) { return StyleHasDoubleSeries(style); }

static void DeleteVariableChain(CZkIndexVariable *&head) {
  CZkIndexVariable *p = head;
  head = nullptr;
  while (p != nullptr) {
    CZkIndexVariable *n = p->next;
    p->next = nullptr;
    delete p;
    p = n;
  }
}

CZkIndexVariable::~CZkIndexVariable() {
  delete expression;
  MemFree(values);
  DeleteVariableChain(next);
}

void CZkIndexVariable::Reset() {
  std::memset(name, 0, sizeof name);
  flags = 0;
  style = 0;
  colour = 0;
  colourEntry = nullptr;
  lineThick = 1;
  delete expression;
  expression = nullptr;
  MemFree(values);
  values = nullptr;
  valueBars = 0;
  DeleteVariableChain(next);
}

void CZkIndexVariable::SetName(const char *text) { SetName(text, text != nullptr ? static_cast<int>(std::strlen(text)) : 0); }

void CZkIndexVariable::SetName(const char *text, int len) {
  CopyNameText(name, sizeof name, text, len > 0 ? static_cast<size_t>(len) : 0);
}

void CZkIndexVariable::SetValue(uint32_t n, double value) {
  if (HasDoubleSeries(style) && values != nullptr && n < valueBars) {
    static_cast<double *>(values)[n] = value;
  }
}

uint32_t CZkIndexVariable::GetColor() const {
  if ((flags & kVarSchemeColor) != 0 && colourEntry != nullptr) {
    return static_cast<uint32_t>(*colourEntry);
  }
  return colour;
}

bool CZkIndexVariable::UsesSchemeColor0() const {
  return (flags & kVarSchemeColor) != 0 && colourEntry == &ColorTable[0];
}

uint32_t CZkIndexVariable::BufferBars() const { return valueBars; }
