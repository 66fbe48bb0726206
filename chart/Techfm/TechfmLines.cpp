// TTechForm: the drawn objects of the chart: their list, their pane
// geometry, and the drawing and reference-line files of the user folder.
#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "chart/Drawline/LineStore.h"
#include "chart/Techfm/Techfm.h"
#include "chart/Techfm/TechfmGeometry.h"
#include "core/env/UserFolder.h"
#include "formula/compiler/ZkIndex.h"
#include "market/store/MarketTables.h"

namespace {

// The plot area of a pane as its drawings map through it: below the pane's
// 17-pixel title line and 3 pixels above its bottom.
constexpr int kLineTitleHeight = 17;
constexpr int kLineBottomMargin = 3;

// Compares two fixed name fields of at most size chars, ignoring ASCII case; a field with no
// terminator counts as size chars long. For example, "k" matches "K", while "MA" and "MA5" differ
// in length and do not match.
bool SameName(const char *a, const char *b, size_t size) {
  const size_t la = strnlen(a, size), lb = strnlen(b, size);
  if (la != lb) return false;
  for (size_t i = 0; i < la; ++i) {
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

}  // namespace

// Empties every slot and saves the now-empty list under this chart's key before recomposing the
// screen.
void TTechForm::DeleteAllLines() {
  DestroyLines();
  SelectedLine = 0;
  AppendLineRecords();
  RedrawScreen(true);
}

// The objects of the pane go; those of later panes move up one pane with
// their indicators.
void TTechForm::DeletePaneLines(int pane) {
  // Compacts in place. kept never passes i, so each write lands in a slot already read, and
  // nulling Lines[i] first leaves the vacated tail null. For example, with drawings on panes 0, 1
  // and 2, deleting pane 1 turns the pane-2 drawings into pane-1 drawings in their old order.
  uint32_t kept = 0;
  for (uint32_t i = 0; i < LineCount; ++i) {
    TLine *line = Lines[i];
    Lines[i] = nullptr;
    if (line->Context.Pane == pane) {
      delete line;
      continue;
    }
    if (line->Context.Pane > pane) --line->Context.Pane;
    Lines[kept++] = line;
  }
  LineCount = kept;
  // LineCount as the selection means nothing is selected; it is also the free slot where
  // PlaceLineAnchor makes a new drawing.
  SelectedLine = LineCount;
}

// Gives each drawing its pane's plot rectangle and the current bar, axis and zoom state. For
// example, a pane spanning 100 to 300 maps through 117 to 297, narrowed by ScaleWidth on the
// scale's side unless the scale is hidden.
void TTechForm::UpdateLineContexts() {
  const STKPTR instrument(NameRecord);
  const uint32_t first = FirstVisibleBar();
  const int visible = VisibleBarCount();
  for (uint32_t i = 0; i < LineCount; ++i) {
    TLine *line = Lines[i];
    // An out-of-range pane is drawn through the nearest real pane.
    const int pane = std::clamp(line->Context.Pane, 0, kTechPanes - 1);
    const RECT &p = PaneRect[pane];
    RECT plot{p.left, p.top + kLineTitleHeight, p.right, p.bottom - kLineBottomMargin};
    if (!ScaleHidden()) {
      if (ScaleOnRight()) {
        plot.right -= ScaleWidth;
      } else {
        plot.left += ScaleWidth;
      }
    }
    line->SetChartContext(pane, instrument, TimeAxis, static_cast<int32_t>(TimeAxisCount), Bars,
                          static_cast<int32_t>(BarCount), static_cast<int32_t>(first), visible, plot,
                          PaneRange[pane][0], PaneRange[pane][1], BarWidthAt(ZoomLevel), BarGapAt(ZoomLevel));
  }
}

// Walks all slots, not just LineCount, so no pointer past the count survives.
void TTechForm::DestroyLines() {
  for (TLine *&line : Lines) {
    delete line;
    line = nullptr;
  }
  LineCount = 0;
}

namespace {

// The chart's key in both files: the instrument's market folder and code,
// and the period.
struct ChartKey {
  // Each field is one byte longer than MakeKey copies and starts zeroed, so the copied text stays
  // terminated. key points into this object's own arrays, so a ChartKey is used in place.
  char folder[9] = {};
  char code[21] = {};
  LineFileKey key{folder, code, 0};
};

// False when there is no record or no market info; nothing is copied then.
bool MakeKey(const StkNameRecord *record, int32_t period, ChartKey *out) {
  if (record == nullptr) return false;
  const MarketInfoRecord *market = GetMarketInfo(record->market);
  if (market == nullptr) return false;
  std::memcpy(out->folder, market->folder, strnlen(market->folder, sizeof out->folder - 1));
  std::memcpy(out->code, record->code, strnlen(record->code, sizeof out->code - 1));
  out->key.period = period;
  return true;
}

}  // namespace

// Drawings on panes without an indicator are left out, since the indicator name is part of each
// record. The list goes to SaveLineFile even when empty.
void TTechForm::AppendLineRecords() {
  ChartKey key;
  if (!MakeKey(NameRecord, Attr.Period, &key)) return;
  std::vector<LKEEPER> own;
  for (uint32_t i = 0; i < LineCount; ++i) {
    const TLine *line = Lines[i];
    const int pane = line->Context.Pane;
    // A pane without an indicator has no key for its drawings.
    if (pane < 0 || pane >= kTechPanes || PaneIndex[pane] == nullptr) continue;
    own.push_back(MakeLineRecord(*line, PaneIndex[pane]->name, key.key));
  }
  SaveLineFile(LineFilePath(UserFolder).c_str(), key.key, own);
}

// Each record goes to the first pane whose indicator name matches, ignoring case. A record with no
// such pane, or one LineFromRecord refuses, is skipped, and loading stops at kTechMaxLines.
void TTechForm::LoadLineRecords() {
  DestroyLines();
  SelectedLine = 0;
  ChartKey key;
  if (!MakeKey(NameRecord, Attr.Period, &key)) return;
  std::vector<LKEEPER> records;
  LoadLineFile(LineFilePath(UserFolder).c_str(), key.key, &records);
  for (const LKEEPER &record : records) {
    if (LineCount >= static_cast<uint32_t>(kTechMaxLines)) break;
    int pane = -1;
    for (int p = 0; p < PaneCount() && pane < 0; ++p) {
      if (PaneIndex[p] != nullptr && SameName(PaneIndex[p]->name, record.PaneIndicator, sizeof record.PaneIndicator)) {
        pane = p;
      }
    }
    if (pane < 0) continue;
    TLine *line = LineFromRecord(record);
    if (line == nullptr) continue;
    line->Context.Pane = pane;
    Lines[LineCount++] = line;
  }
  // Loaded drawings carry only their pane, so their geometry is set here before any use.
  UpdateLineContexts();
  SelectedLine = LineCount;
}

// Saves the main indicator's reference lines, at most kRefLineSlots, as value plus the low byte of
// decimals. A null record is passed when there are none.
void TTechForm::AppendRefLines() {
  CZkIndex *main = PaneIndex[0];
  ChartKey key;
  if (main == nullptr || !MakeKey(NameRecord, Attr.Period, &key)) return;
  std::vector<RefLineEntry> lines;
  const uint32_t n = std::min<uint32_t>(main->refLineCount, kRefLineSlots);
  for (uint32_t i = 0; i < n; ++i) {
    const CZkIndexRefLine *line = main->GetRefLine(i);
    if (line != nullptr) lines.push_back(RefLineEntry{line->value, static_cast<uint8_t>(line->decimals & 0xFF)});
  }
  const RefLineRecord record = MakeRefLineRecord(key.key, lines);
  SaveRefLineFile(RefLineFilePath(UserFolder).c_str(), key.key, lines.empty() ? nullptr : &record);
}

void TTechForm::LoadRefLines() {
  CZkIndex *main = PaneIndex[0];
  if (main == nullptr) return;
  // Reset first, so a missing key or record leaves the main indicator with no reference lines.
  main->refLineCount = 0;
  ChartKey key;
  if (!MakeKey(NameRecord, Attr.Period, &key)) return;
  RefLineRecord record{};
  bool found = false;
  LoadRefLineFile(RefLineFilePath(UserFolder).c_str(), key.key, &record, &found);
  if (!found) return;
  for (const RefLineEntry &line : RefLineEntries(record)) main->AddRefLine(line.value, line.attribute);
}

void TTechForm::FormContextPopup(TObject *Sender, POINT MousePos, bool &Handled) {
  TDrawView::FormContextPopup(Sender, MousePos, Handled);
}

void TTechForm::DelLineClick(TObject *) {}

void TTechForm::A1Click(TObject *) {}

// Opens the property editor for the slot stored in DelLine's Tag.
void TTechForm::N35Click(TObject *) { EditLineProperty(static_cast<int32_t>(DelLine->Tag)); }
