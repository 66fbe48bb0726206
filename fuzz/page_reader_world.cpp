// The world the page reader's records are resolved in while fuzzing: no
// blocks, no markets, no settings. Block names then name nothing and
// instrument texts resolve to nothing, as on a machine without market data.
#include <cstring>

#include "views/records/RecordNames.h"
#include "views/records/RecordSettings.h"

bool IsOverlayEnd(const STKPTR &handle) {
  return handle.market == kNoOverlay.market && handle.kind == kNoOverlay.kind && handle.index == kNoOverlay.index;
}

std::vector<uint16_t> BlockIdsFromNames(const char (*)[16], int, int32_t) { return {}; }

void StoreBlockName(int32_t, char (&name)[16]) { std::memset(name, 0, sizeof name); }

std::string InstrumentText(const STKPTR &) { return {}; }

bool InstrumentFromText(std::string_view, STKPTR &) { return false; }

void FillOverlayTexts(const STKPTR (&)[8], char (&texts)[8][32]) { std::memset(texts, 0, sizeof texts); }

void OverlayInstrumentsFromTexts(const char (&)[8][32], STKPTR (&instruments)[8]) { instruments[0] = kNoOverlay; }

int32_t ReadUiProperty() { return 0; }
void WriteUiProperty(int32_t) {}
std::string ReadWebUrl1() { return {}; }
