/*
 * Fills and tears down overlay records and walks their chains. AttachInstrument takes the
 * instrument, its name record, its upper-cased shown code and a bar agent for the window.
 * ReleaseAgents detaches the agents of the whole chain and must run before deletion, because the
 * destructor frees only the indicator and the following records. The free functions count the
 * chain, look up an instrument in it and bound its length.
 */
#include "chart/Overlappedstock/Overlappedstock.h"

#include <cctype>
#include <cstring>

#include "core/env/ColorFont.h"
#include "formula/compiler/ZkIndex.h"
#include "market/series/DataAgent.h"
#include "market/store/MarketRecords.h"
#include "platform/kernel/Gbk.h"

namespace {

// Copies a code into a 21-byte field, zero-filled, and upper-cases its
// single-byte letters; the second byte of a double-byte character is kept.
void CopyUpperCode(char (&to)[21], const char *from) {
  // Zero-filling and copying at most 20 bytes keeps the code terminated, with unused bytes zero.
  std::memset(to, 0, sizeof to);
  std::memcpy(to, from, strnlen(from, sizeof to - 1));
  for (size_t i = 0; i < sizeof to && to[i] != '\0'; ++i) {
    const auto c = static_cast<unsigned char>(to[i]);
    // The trail byte of a double-byte character is skipped, so toupper never alters it.
    if (IsDBCSLeadByte(c)) {
      ++i;
      continue;
    }
    to[i] = static_cast<char>(std::toupper(c));
  }
}

// The code shown for an instrument: its mapped code when it has a non-empty
// one, else the code of its name record.
const char *ShownCode(STKPTR instrument, const StkNameRecord &name) {
  const MappedCodeRecord *mapped = instrument.GetMappedCode();
  if (mapped != nullptr && mapped->code[0] != '\0') {
    return mapped->code;
  }
  return name.code;
}

// Only an attached agent is detached. Resetting it to -1 makes repeated calls harmless.
void Detach(int32_t &agent, HWND window) {
  if (agent != -1) {
    DetachDataAgent(agent, reinterpret_cast<intptr_t>(window), kAttachWindow);
    agent = -1;
  }
}

}  // namespace

COverlappedStock::COverlappedStock()
    : Code{},
      NameRecord(nullptr),
      Stock(),
      Index(nullptr),
      Relative(1),
      RangeMin(0),
      RangeMax(0),
      PriceField(0),
      TitleRect{0, 0, 0, 0},
      KLineAgent(-1),
      TrendAgent(-1),
      Next(nullptr) {}

COverlappedStock::~COverlappedStock() {
  delete Index;
  // The chain is deleted record by record so that a long chain does not
  // recurse once per record.
  COverlappedStock *rest = Next;
  Next = nullptr;
  while (rest != nullptr) {
    COverlappedStock *after = rest->Next;
    rest->Next = nullptr;
    delete rest;
    rest = after;
  }
}

bool COverlappedStock::AttachInstrument(STKPTR instrument, uint8_t seriesType, uint32_t period, HWND window) {
  StkNameRecord *name = instrument.GetNameRecord();
  // On failure no member of the record is changed.
  if (name == nullptr) {
    return false;
  }
  NameRecord = name;
  CopyUpperCode(Code, ShownCode(instrument, *name));
  Stock = instrument;
  KLineAgent = AttachDataAgent(instrument, seriesType, period, reinterpret_cast<intptr_t>(window), kAttachWindow);
  return true;
}

void COverlappedStock::ReleaseAgents(HWND window) {
  if (Next != nullptr) {
    // The recursion reaches the end of the chain first, so later records release their agents
    // before this one.
    Next->ReleaseAgents(window);
  }
  Detach(KLineAgent, window);
  Detach(TrendAgent, window);
}

void COverlappedStock::ApplyOverlayColour(int k) {
  if (Index == nullptr || k < 0) {
    return;
  }
  // The colour entry cycles every 7 overlays: k = 9 takes entry 4 + 9 % 7 = 6. Every output
  // variable gets that colour.
  const auto colour = static_cast<uint32_t>(ColorTable[kOverlayFirstColour + k % kOverlayColourCount]);
  for (CZkIndexVariable *v = Index->variables; v != nullptr; v = v->next) {
    if ((v->flags & kVarOutput) != 0) {
      v->colour = colour;
      v->flags |= kVarHasColor;
    }
  }
}

const KLineRecord *COverlappedStock::AgentRecords(uint32_t &count) const {
  count = 0;
  // A KLineAgent of -1 means no agent, so none is looked up.
  const CDataAgent *agent = KLineAgent != -1 ? GetDataAgent(KLineAgent) : nullptr;
  if (agent == nullptr) {
    return nullptr;
  }
  void *records = nullptr;
  int32_t n = 0;
  agent->GetRecords(records, n);
  // With no records, or a non-positive count, the count stays 0.
  if (records == nullptr || n <= 0) {
    return nullptr;
  }
  count = static_cast<uint32_t>(n);
  return static_cast<const KLineRecord *>(records);
}

int CountOverlays(const COverlappedStock *head) {
  int n = 0;
  for (const COverlappedStock *o = head; o != nullptr; o = o->Next) {
    ++n;
  }
  return n;
}

COverlappedStock *FindOverlay(COverlappedStock *head, STKPTR instrument) {
  for (COverlappedStock *o = head; o != nullptr; o = o->Next) {
    // Records match on market and instrument index, not on the shown code.
    if (o->Stock.market == instrument.market && o->Stock.index == instrument.index) {
      return o;
    }
  }
  return nullptr;
}

// True while the chain has fewer than kMaxOverlays (8) records; a null chain counts as 0.
bool CanAddOverlay(const COverlappedStock *head) { return CountOverlays(head) < kMaxOverlays; }
