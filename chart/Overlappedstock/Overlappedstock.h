// COverlappedStock: an instrument drawn over a chart. With an indicator it
// is an overlay, the chart's main indicator calculated over the overlaid
// instrument's own bars and drawn on the main pane; without one it is the
// second leg of an arbitrage chart. Records are chained, each owning the
// next; the K-line chart and the intraday chart keep such chains.
#pragma once

#include <cstdint>

#include "market/series/KLineRecord.h"
#include "market/store/STKPTR.h"
#include "platform/gdi/GdiTypes.h"
#include "platform/kernel/WinTypes.h"

class CZkIndex;
struct StkNameRecord;

// Overlays a chart keeps at most: as many as its page data can store.
inline constexpr int kMaxOverlays = 8;

// Colour-table entries the overlays' outputs take in turn: COLOR05 ..
// COLOR11 (index 4 .. 10 of the table).
inline constexpr int kOverlayFirstColour = 4;
inline constexpr int kOverlayColourCount = 7;

struct COverlappedStock {
  // Code and the ranges zero, no instrument, no name record and no
  // indicator, relative coordinates, no agents, no next record.
  COverlappedStock();
  // Deletes the indicator and the rest of the chain; agents are not
  // released here (ReleaseAgents first).
  ~COverlappedStock();
  COverlappedStock(const COverlappedStock &) = delete;
  COverlappedStock &operator=(const COverlappedStock &) = delete;

  // The instrument, its name record and its shown code (the mapped code,
  // else the name-record code, upper case), and the bar agent of the
  // chart's series type and period for window. False, with nothing
  // attached, when the instrument has no name record.
  bool AttachInstrument(STKPTR instrument, uint8_t seriesType, uint32_t period, HWND window);
  // Releases the agents of the rest of the chain first, then this record's
  // bar and trend agents; each becomes -1.
  void ReleaseAgents(HWND window);
  // Marks every output of the indicator as coloured explicitly with the
  // colour of overlay k of the chain (COLOR05 + k modulo 7).
  void ApplyOverlayColour(int k);

  // The bars of KLineAgent; null and 0 when it has none. Valid until the
  // next agent is attached.
  const KLineRecord *AgentRecords(uint32_t &count) const;

  // The first member: the evaluation context handed to the indicator's
  // calculation names the instrument by it.
  char Code[21];
  StkNameRecord *NameRecord;
  STKPTR Stock;
  CZkIndex *Index;        // owned; null in the leg of an arbitrage chart
  uint8_t Relative;       // overlay: 1 own value range, 0 the main pane's; leg: kind 0 ratio, 1 difference, 2 both
  double RangeMin;
  double RangeMax;
  int32_t PriceField;     // leg: 0 open, 1 high, 2 low, other close
  RECT TitleRect;         // where its title was drawn in the main pane's title line
  int32_t KLineAgent;     // -1 none
  int32_t TrendAgent;     // -1 none (the intraday chart's)
  COverlappedStock *Next;  // owned
};

// Records of a chain (0 for null).
int CountOverlays(const COverlappedStock *head);
// The record of that instrument (same market and instrument index), or null.
COverlappedStock *FindOverlay(COverlappedStock *head, STKPTR instrument);
// Whether one more overlay may be added to the chain.
bool CanAddOverlay(const COverlappedStock *head);
