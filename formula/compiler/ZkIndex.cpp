/*
 * Manages one indicator. It holds its text blocks for formula and usage, parameters in a fixed
 * array, reference lines, the variable list searched by the compiler passes, and the last error,
 * which both passes write through SetError and errorPos. Assign copies the descriptive fields and
 * the formula text. AssignAndCompile copies the same fields and then compiles the source formula.
 * CompileFromWindow reads an edit control first.
 */
#include "formula/compiler/ZkIndex.h"

#include <algorithm>
#include <cstring>

#include "core/base/Memory.h"
#include "formula/compiler/FormulaText.h"
#include "platform/user/Window.h"

CZkIndex::~CZkIndex() {
  // The chain through next is deleted in a loop. Each link's next is cut before its delete, so a
  // destructor never walks the rest of the chain.
  CZkIndex *p = next;
  next = nullptr;
  while (p != nullptr) {
    CZkIndex *n = p->next;
    p->next = nullptr;
    delete p;
    p = n;
  }
  MemFree(formula);
  MemFree(usage);
}

void CZkIndex::Clear() {
  std::memset(name, 0, sizeof name);
  std::memset(password, 0, sizeof password);
  std::memset(description, 0, sizeof description);
  // The text blocks stay allocated and are only emptied, so later StoreText calls can reuse them.
  if (formula != nullptr) {
    formula[0] = '\0';
  }
  if (usage != nullptr) {
    usage[0] = '\0';
  }
  flags = 0;
  // Only the counts are reset here. The parameter and reference-line slots keep their old contents
  // until they are overwritten.
  paramCount = 0;
  refLineCount = 0;
  DestroyCompiled();
  nameRecord = nullptr;
  barCount = 0;
  selected = 0;
  std::memset(labelRect, 0, sizeof labelRect);
}

bool CZkIndex::StoreText(char *&block, const char *text) {
  const size_t len = std::strlen(text);
  // Blocks are never smaller than kFormulaBlockSize, so short texts later fit without a new
  // allocation.
  const size_t size = std::max(len + 1, kFormulaBlockSize);
  if (block != nullptr && MemSize(block) >= size) {
    // memmove allows the text to lie inside the block it is copied into.
    std::memmove(block, text, len + 1);
    return true;
  }
  char *fresh = static_cast<char *>(MemAlloc(size));
  // When allocation fails, the old block and its text stay as they were.
  if (fresh == nullptr) {
    return false;
  }
  std::memcpy(fresh, text, len + 1);
  MemFree(block);
  block = fresh;
  return true;
}

bool CZkIndex::SetFormulaText(const char *text) { return StoreText(formula, text != nullptr ? text : ""); }

void CZkIndex::SetUsageText(const char *text) {
  // Null or empty text keeps the previous usage text.
  if (text == nullptr || text[0] == '\0') {
    return;
  }
  StoreText(usage, text);
}

void CZkIndex::SetUsageTextFromWindow(HWND edit) {
  const int len = GetWindowTextLengthA(edit);
  if (len <= 0) {
    return;
  }
  // One extra byte holds the terminator that GetWindowTextA writes.
  char *buf = static_cast<char *>(MemAlloc(static_cast<size_t>(len) + 1));
  if (buf == nullptr) {
    return;
  }
  GetWindowTextA(edit, buf, len + 1);
  SetUsageText(buf);
  MemFree(buf);
}

static void CopyIndexFields(CZkIndex &to, const CZkIndex &from) {
  std::memcpy(to.name, from.name, sizeof to.name);
  std::memcpy(to.password, from.password, sizeof to.password);
  std::memcpy(to.description, from.description, sizeof to.description);
  to.flags = from.flags;
  std::memcpy(to.params, from.params, sizeof to.params);  // all 16 slots
  to.paramCount = from.paramCount;
  if (from.usage != nullptr && from.usage[0] != '\0') {
    to.SetUsageText(from.usage);
  }
}

void CZkIndex::Assign(const CZkIndex &source) {
  if (&source == this) {
    return;
  }
  Clear();
  // The last error is cleared as well, so no message from earlier remains.
  SetError("", 0, 0);
  CopyIndexFields(*this, source);
  StoreText(formula, source.FormulaText());
}

bool CZkIndex::AssignAndCompile(const CZkIndex &source) {
  if (&source == this) {
    // On self-assignment nothing is copied, and the indicator's own formula is recompiled.
    return Compile(FormulaText(), true);
  }
  Clear();
  SetError("", 0, 0);
  CopyIndexFields(*this, source);
  return Compile(source.FormulaText(), true);
}

void CZkIndex::SetError(const char *message, int32_t position, int32_t length) {
  CopyNameText(errorText, sizeof errorText, message, message != nullptr ? std::strlen(message) : 0);
  errorPos = position;
  errorLen = length;
}

void CZkIndex::GetError(char *buffer, int32_t *position, int32_t *length) const {
  if (buffer != nullptr) {
    std::memcpy(buffer, errorText, sizeof errorText);
  }
  if (position != nullptr) {
    *position = errorPos;
  }
  if (length != nullptr) {
    *length = errorLen;
  }
}

// --- Parameters and reference lines ------------------------------------------

static bool NamesEqual(const char *stored, size_t storedSize, const char *text, int len) {
  // The stored array must hold the name plus its terminator.
  if (len < 0 || static_cast<size_t>(len) >= storedSize) {
    return false;
  }
  for (int i = 0; i < len; ++i) {
    unsigned char a = static_cast<unsigned char>(stored[i]), b = static_cast<unsigned char>(text[i]);
    // Letters a-z are compared case-insensitively, and other bytes are compared exactly. For
    // example, stored "N1" matches text "n1".
    if (a >= 'a' && a <= 'z') a = static_cast<unsigned char>(a - 'a' + 'A');
    if (b >= 'a' && b <= 'z') b = static_cast<unsigned char>(b - 'a' + 'A');
    if (a != b || a == '\0') {
      return false;
    }
  }
  // The stored name must end exactly at len. For example, stored "NA" does not match the one byte
  // "N".
  return stored[len] == '\0';
}

bool CZkIndex::AddParam(const CZkIndexParam &param) {
  // A parameter is refused when all kMaxIndexParams slots are used or when a parameter with the
  // same name, ignoring case, already exists.
  if (paramCount >= kMaxIndexParams || FindParam(param.name, static_cast<int>(strnlen(param.name, 32))) >= 0) {
    return false;
  }
  params[paramCount++] = param;
  return true;
}

CZkIndexParam *CZkIndex::GetParam(uint32_t n) { return n < paramCount ? &params[n] : nullptr; }

void CZkIndex::SetParam(uint32_t n, const CZkIndexParam &param) {
  if (n < paramCount) {
    params[n] = param;
  }
}

int CZkIndex::FindParam(const char *paramName) const {
  return paramName != nullptr ? FindParam(paramName, static_cast<int>(std::strlen(paramName))) : -1;
}

int CZkIndex::FindParam(const char *text, int len) const {
  // The kMaxIndexParams bound keeps the scan inside the array even if paramCount is larger.
  for (uint32_t i = 0; i < paramCount && i < kMaxIndexParams; ++i) {
    if (NamesEqual(params[i].name, sizeof params[i].name, text, len)) {
      return static_cast<int>(i);
    }
  }
  return -1;
}

bool CZkIndex::AddRefLine(double value, int32_t decimals) {
  for (uint32_t i = 0; i < refLineCount; ++i) {
    // A value already present counts as success and keeps its first decimals. Duplicates therefore
    // never use up a slot.
    if (refLines[i].value == value) {
      return true;
    }
  }
  if (refLineCount >= kMaxRefLines) {
    return false;
  }
  refLines[refLineCount].value = value;
  refLines[refLineCount].decimals = decimals;
  ++refLineCount;
  return true;
}

CZkIndexRefLine *CZkIndex::GetRefLine(uint32_t n) { return n < refLineCount ? &refLines[n] : nullptr; }

bool CZkIndex::RestoreRefLine(uint32_t, const void *) { return false; }

// --- Variables and drawings --------------------------------------------------

int CZkIndex::FindVariable(const char *variableName) const {
  return variableName != nullptr ? FindVariable(variableName, static_cast<int>(std::strlen(variableName))) : -1;
}

int CZkIndex::FindVariable(const char *text, int len) const {
  int i = 0;
  // The returned index is the variable's position in the list, counted from its head.
  for (const CZkIndexVariable *v = variables; v != nullptr; v = v->next, ++i) {
    if (NamesEqual(v->name, sizeof v->name, text, len)) {
      return i;
    }
  }
  return -1;
}

bool CZkIndex::CompileFromWindow(HWND edit, bool skipInstrumentCheck) {
  const int len = GetWindowTextLengthA(edit);
  if (len <= 0) {
    // Empty text also drops the compiled result and the reference lines. The error then has
    // position 0 and length 0.
    refLineCount = 0;
    DestroyCompiled();
    SetError("指标公式不能为空。", 0, 0);
    return false;
  }
  char *buf = static_cast<char *>(MemAlloc(static_cast<size_t>(len) + 1));
  if (buf == nullptr) {
    refLineCount = 0;
    DestroyCompiled();
    SetError("内存不足。", 0, 0);
    return false;
  }
  GetWindowTextA(edit, buf, len + 1);
  const bool ok = Compile(buf, skipInstrumentCheck);
  MemFree(buf);
  return ok;
}
