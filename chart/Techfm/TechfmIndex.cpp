// TTechForm: the indicators of the panes and their commands.
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "chart/Overlappedstock/Overlappedstock.h"
#include "chart/Techfm/ChartDialogs.h"
#include "chart/Techfm/Techfm.h"
#include "core/base/Memory.h"
#include "core/base/WindowMessages.h"
#include "core/config/Configure.h"
#include "formula/compiler/ZkIndex.h"
#include "formula/store/IndexParam.h"
#include "formula/store/LockText.h"
#include "formula/store/ZkIndexGroup.h"
#include "formula/store/ZkIndexManager.h"
#include "net/info/NormalClnt.h"
#include "platform/kernel/Gbk.h"
#include "platform/user/Message.h"
#include "platform/user/MessageBox.h"
#include "views/base/MainFrameServices.h"

namespace techfm_index {

// Passed as the first argument of ConfigureMgr::SetInt when MaOnK is saved under "Parameter".
constexpr uint8_t kClrFontIni = 5;
constexpr int kFirstPalette = 3;
// Width of the name column in a menu caption; RefreshIndex reads the name back from this many
// leading bytes.
constexpr size_t kNameField = 16;
// Upper bound on a whole menu caption, in bytes.
constexpr size_t kCaptionBytes = 111;
// Virtual-key code of Delete, posted by EraseIdxClick.
constexpr WORD kDeleteKey = 46;
// Right 20 of the login's feature rights: byte 2, bit 3.
constexpr int kProtectedRightByte = 2;
constexpr uint8_t kProtectedRightBit = 0x08;
// Indexed by pane number when AddDefaultPanes fills new panes: pane 1 gets VOL and pane 5 gets
// DMA.
constexpr const char *kDefaultPaneNames[kTechPanes] = {"K", "VOL", "MACD", "AMOUNT", "RSI", "DMA"};
// Formulas that F1Click refuses to open for editing.
constexpr const char *kFixedFormulas[] = {"K", "TWR", "BAR", "OX"};

// strnlen bounds the view by the array, so a name that fills the whole field without a terminator
// is read without running past the field.
std::string_view NameOf(const CZkIndex &index) { return {index.name, strnlen(index.name, sizeof index.name)}; }

std::string_view NameOf(const char (&name)[kIndicatorNameSize]) { return {name, strnlen(name, sizeof name)}; }

bool SameName(std::string_view a, std::string_view b) { return GbkEqualNoCase(a, b); }

// The slot is zeroed first, so no bytes of a longer previous name survive past the new name's end.
void StoreName(char (&slot)[kIndicatorNameSize], const char *name) {
  std::memset(slot, 0, sizeof slot);
  GbkCopyToBuffer(name, slot, sizeof slot);
}

// The three indicators the login's right 20 unlocks. This only keeps them
// out of the menus' reach; it protects nothing.
bool NeedsRight(std::string_view name) {
  return SameName(name, "JZBD") || SameName(name, "JZGZ") || SameName(name, "JZSP");
}

bool HasRight() { return (FeatureRights[kProtectedRightByte] & kProtectedRightBit) != 0; }

bool IsFixedFormula(std::string_view name) {
  for (const char *fixed : kFixedFormulas) {
    if (SameName(name, fixed)) return true;
  }
  return false;
}

// Nothing is posted when no main frame exists.
void PostToMainWindow(UINT message, WPARAM wParam, LPARAM lParam) {
  if (MainFrameServices *frame = GetMainFrameServices()) PostMessageA(frame->MainWindow(), message, wParam, lParam);
}

void Notice(HWND owner, const char *text) { MessageBoxA(owner, text, "提示", MB_ICONINFORMATION | MB_TOPMOST); }

// The typed text's leading decimal number (sign, digits, a fraction), 0
// when it does not begin with one.
double LeadingNumber(const std::string &text) {
  // Example "12.5kg": no sign is found, the digits stop after 2, then the dot and 5 follow, so end
  // = 4 and the result is 12.5. A lone "-" or "." fails the checks below and gives 0; an exponent
  // is not read, so "1e3" gives 1.
  size_t end = 0;
  if (end < text.size() && (text[end] == '-' || text[end] == '+')) ++end;
  const size_t digitsFrom = end;
  while (end < text.size() && std::isdigit(static_cast<unsigned char>(text[end]))) ++end;
  if (end < text.size() && text[end] == '.') {
    ++end;
    while (end < text.size() && std::isdigit(static_cast<unsigned char>(text[end]))) ++end;
  }
  const std::string number = text.substr(0, end);
  if (end == digitsFrom || number.find_first_of("0123456789") == std::string::npos) return 0.0;
  const double value = std::strtod(number.c_str(), nullptr);
  // A digit string too long for a double turns into infinity and is reported as 0.
  return std::isfinite(value) ? value : 0.0;
}

// Whether the edited formula differs from the stored one in what the
// other charts must reload.
bool FormulaChanged(const CZkIndex &before, const CZkIndex &after) {
  // The text is compared without case. The parameters are compared byte for byte over the first
  // paramCount entries, and only once the two counts match.
  if (!GbkEqualNoCase(before.FormulaText(), after.FormulaText())) return true;
  if (before.paramCount != after.paramCount) return true;
  if (std::memcmp(before.params, after.params, sizeof before.params[0] * before.paramCount) != 0) return true;
  const uint32_t kindBefore = before.flags & kIndexKindMask;
  const uint32_t kindAfter = after.flags & kIndexKindMask;
  if (kindBefore != kindAfter) return true;
  // The relative flag counts only for kind 1, the kind that ApplyIndex appends to the main pane's
  // chain.
  return kindBefore == 1 && (before.flags & kIndexRelative) != (after.flags & kIndexRelative);
}

// "name" in a field of 16 followed by the description, cut at a character
// boundary within 111 bytes.
std::string IndexCaption(const CZkIndex &index) {
  // Example: "MACD" gets 12 spaces to fill 16 bytes, then the description follows. GbkCutLength
  // then trims the caption to at most 111 bytes without splitting a two-byte character. A name of
  // 16 bytes or more gets no padding.
  std::string caption(NameOf(index));
  if (caption.size() < kNameField) caption.append(kNameField - caption.size(), ' ');
  caption.append(index.description, strnlen(index.description, sizeof index.description));
  caption.resize(GbkCutLength(caption, kCaptionBytes));
  return caption;
}

// The store's lock for the life of a command.
class StoreLock {
 public:
  // Holds the indicator store's lock from construction to destruction, so a return from anywhere
  // in a command still unlocks it.
  StoreLock() { GetZkIndexManager().Lock(); }
  ~StoreLock() { GetZkIndexManager().Unlock(); }
  StoreLock(const StoreLock &) = delete;
  StoreLock &operator=(const StoreLock &) = delete;
};

// An overlay list whose first entry carries no indicator counts as an arbitrage chart; a chart
// with no overlays does not.
bool IsArbitrageChart(const COverlappedStock *overlays) { return overlays != nullptr && overlays->Index == nullptr; }

}  // namespace techfm_index

// ------------------------------------------------------------------ applying an indicator

void TTechForm::ApplyIndex(const char *name, bool recalculate) {
  namespace ti = techfm_index;
  // A null or unknown name does nothing, and nothing is posted.
  if (name == nullptr) return;
  const CZkIndex *stored = GetZkIndexManager().FindIndex(name);
  if (stored == nullptr) return;
  // Checked before any change, so a refused indicator leaves the chart as it was.
  if (ti::NeedsRight(name) && !ti::HasRight()) {
    MessageBoxA(Handle, "您没有使用此指标的权限。", "警告", MB_ICONWARNING | MB_TOPMOST);
    return;
  }
  uint8_t seriesType = 0;
  uint32_t period = 0;
  // Fills the series type and period code once; every branch below calculates with them.
  SeriesTypeOfPeriod(seriesType, period);
  // The stored indicator's kind picks its place. Kind 1 joins the main pane's chain, kind 2
  // replaces the main pane's indicator, and kind 0 goes to a sub pane; any other kind changes
  // nothing.
  switch (stored->flags & kIndexKindMask) {
    case 1: ApplyMainOverlayIndex(name, recalculate, seriesType, period); break;
    case 2: ApplyMainChartIndex(name, recalculate, seriesType, period); break;
    case 0: ApplySubChartIndex(name, recalculate, seriesType, period); break;
    default: break;
  }
  // Posted after every branch, including those that returned early or changed nothing.
  ti::PostToMainWindow(kMsgRebuildSubscription, 0, 0);
}

// Appended to the main pane's chain unless the chain holds it already.
void TTechForm::ApplyMainOverlayIndex(const char *name, bool recalculate, uint8_t seriesType, uint32_t period) {
  namespace ti = techfm_index;
  // With no main indicator there is no chain to append to.
  CZkIndex *head = PaneIndex[0];
  if (head == nullptr) return;
  CZkIndex *last = head;
  // Besides finding a duplicate, the walk leaves last at the chain's tail for the append.
  for (CZkIndex *index = head->next; index != nullptr; index = index->next) {
    if (ti::SameName(ti::NameOf(*index), name)) return;
    last = index;
  }
  // Adding MA over K turns MaOnK on and saves it, so ApplyMainChartIndex later brings MA back
  // whenever K is chosen.
  if (ti::SameName(name, "MA") && ti::SameName(ti::NameOf(*head), "K") && MaOnK != 1) {
    MaOnK = 1;
    ConfigureMgr::Instance()->SetInt(ti::kClrFontIni, "Parameter", "MaOnK", 1);
  }
  CZkIndex *index = NewChartIndex();
  if (index == nullptr) return;
  // Linked before the copy; the copy's result only decides whether the rest runs.
  last->next = index;
  if (GetZkIndexManager().CopyIndex(name, index) == 0) return;
  // Parameters are loaded for the chart's current period.
  LoadIndexParams(index, Attr.Period);
  if (recalculate) index->Calculate(Handle, SeriesCode, seriesType, static_cast<int32_t>(period), NameRecord, Bars,
                                    BarCount, true, false);
  // Colours go by position in the chain, so the whole chain is recoloured from the head.
  AssignDefaultChainColors(head);
  if (recalculate) RepaintChart();
}

// The main pane's own indicator, mirrored by every overlaid instrument; an
// arbitrage chart keeps its own.
void TTechForm::ApplyMainChartIndex(const char *name, bool recalculate, uint8_t seriesType, uint32_t period) {
  namespace ti = techfm_index;
  // Choosing the indicator already shown changes nothing.
  if (techfm_index::IsArbitrageChart(Overlays) || ti::SameName(ti::NameOf(Attr.PaneIndicators[0]), name)) return;
  ti::StoreName(Attr.PaneIndicators[0], name);
  if (PaneIndex[0] != nullptr) {
    // The main indicator is replaced in place, so the indicators chained after it stay.
    ReplaceKeepingChain(PaneIndex[0], name, recalculate, seriesType, period);
    AssignDefaultChainColors(PaneIndex[0]);
  }
  // Switching to K while MaOnK is set brings MA back through ApplyIndex, which posts its own
  // subscription message.
  if (MaOnK != 0 && ti::SameName(name, "K")) ApplyIndex("MA", recalculate);
  int k = 0;
  // k counts every overlay, including those skipped, so each overlay's colour follows its place in
  // the list.
  for (COverlappedStock *overlay = Overlays; overlay != nullptr; overlay = overlay->Next, ++k) {
    if (overlay->Index == nullptr) continue;
    GetZkIndexManager().CopyIndex(name, overlay->Index);
    LoadIndexParams(overlay->Index, Attr.Period);
    if (recalculate) CalculateOverlay(overlay, seriesType, period);
    overlay->ApplyOverlayColour(k);
  }
  if (recalculate) RepaintChart();
}

// A one-pane chart gets a second pane; otherwise the active sub pane's
// indicator is replaced.
void TTechForm::ApplySubChartIndex(const char *name, bool recalculate, uint8_t seriesType, uint32_t period) {
  namespace ti = techfm_index;
  // With the main pane active, the indicator goes into pane 1 and the chart is set to exactly two
  // panes split 0.6 and 0.4, whatever its pane count was.
  if (ActivePane == 0) {
    ti::StoreName(Attr.PaneIndicators[1], name);
    // Whatever pane 1 held is freed first; delete on a null pointer does nothing.
    delete PaneIndex[1];
    PaneIndex[1] = NewChartIndex();
    if (CZkIndex *index = PaneIndex[1]; index != nullptr && GetZkIndexManager().CopyIndex(name, index) != 0) {
      LoadIndexParams(index, Attr.Period);
      if (recalculate) index->Calculate(Handle, SeriesCode, seriesType, static_cast<int32_t>(period), NameRecord,
                                        Bars, BarCount, true, false);
      AssignDefaultChainColors(index);
    }
    Attr.PaneCount = 2;
    ActivePane = 1;
    // Shares of the panes beyond the second are zeroed, so none survives from the old layout.
    for (double &share : PaneShares) share = 0;
    PaneShares[0] = 0.6;
    PaneShares[1] = 0.4;
    LayoutPanes();
    if (recalculate) RepaintChart();
    return;
  }
  // A pane index past the array, or an empty pane, ends the command.
  CZkIndex *index = ActivePane < kTechPanes ? PaneIndex[ActivePane] : nullptr;
  if (index == nullptr || ti::SameName(ti::NameOf(*index), name)) return;
  ti::StoreName(Attr.PaneIndicators[ActivePane], name);
  ReplaceKeepingChain(index, name, recalculate, seriesType, period);
  AssignDefaultChainColors(index);
  if (recalculate) RepaintChart();
}

// Copies the store's indicator into index with its chain set aside, and
// calculates it over the chart's bars when asked.
void TTechForm::ReplaceKeepingChain(CZkIndex *index, const char *name, bool recalculate, uint8_t seriesType,
                                    uint32_t period) {
  // The chain is detached during the copy, so copying the store's indicator cannot touch the links
  // after index; it is put back afterwards.
  CZkIndex *chain = index->next;
  index->next = nullptr;
  if (GetZkIndexManager().CopyIndex(name, index) != 0) {
    LoadIndexParams(index, Attr.Period);
    if (recalculate) index->Calculate(Handle, SeriesCode, seriesType, static_cast<int32_t>(period), NameRecord, Bars,
                                      BarCount, false, false);
  }
  index->next = chain;
}

void TTechForm::CalculateOverlay(COverlappedStock *overlay, uint8_t seriesType, uint32_t period) {
  uint32_t count = 0;
  // An overlay is calculated over its own instrument's records, code and name record, not over the
  // chart's bars.
  const KLineRecord *records = overlay->AgentRecords(count);
  overlay->Index->Calculate(Handle, overlay->Code, seriesType, static_cast<int32_t>(period), overlay->NameRecord,
                            records, count, false, false);
}

void TTechForm::RepaintChart() {
  // Painting comes first, so the redraw shows the new state.
  PaintTechChart();
  RedrawScreen(true);
}

void TTechForm::RefreshIndex(TObject *Sender) {
  auto *item = dynamic_cast<TMenuItem *>(Sender);
  if (item == nullptr) return;
  const std::string caption = item->Caption;
  // The caption's first 16 bytes, cut at a character boundary, hold the padded name that
  // IndexCaption wrote. Trimming the spaces gives the name back, e.g. "MACD" followed by 12 spaces
  // becomes "MACD".
  std::string name = caption.substr(0, GbkCutLength(caption, techfm_index::kNameField));
  const size_t first = name.find_first_not_of(' ');
  const size_t last = name.find_last_not_of(' ');
  name = first == std::string::npos ? std::string() : name.substr(first, last - first + 1);
  ApplyIndex(name.c_str(), true);
}

// ------------------------------------------------------------------ the indicator list

void TTechForm::FillIndexMenu() {
  TMenuItem *menu = Nanaly;
  // Items after the last "-" are rebuilt; with no separator, separator stays -1 and every item is
  // removed.
  int separator = -1;
  for (int i = menu->Count - 1; i >= 0; --i) {
    if (static_cast<std::string>(menu->Items[i]->Caption) == "-") {
      separator = i;
      break;
    }
  }
  // Removed from the end, so the indexes of the items still to be removed do not shift.
  for (int i = menu->Count - 1; i > separator; --i) {
    TMenuItem *item = menu->Items[i];
    menu->Remove(item);
    delete item;
  }
  auto click = [this](TObject *s) { RefreshIndex(s); };
  // One submenu per group of the store and one item per indicator, each click going to
  // RefreshIndex.
  for (const CZkIndexGroup *group = GetZkIndexManager().groups; group != nullptr; group = group->next) {
    TMenuItem *groupItem = NewItem(menu, std::string(group->name, strnlen(group->name, sizeof group->name)).c_str(),
                                   nullptr);
    for (const CZkIndex *index = group->indexes; index != nullptr; index = index->next)
      NewItem(groupItem, techfm_index::IndexCaption(*index).c_str(), click);
  }
}

// ------------------------------------------------------------------ the selected indicator

CZkIndex *TTechForm::FindSelectedIndex(bool &arbitrageMain) const {
  // Search order: the main indicator first, then the overlay indicators or the main chain, then
  // the sub panes' chains in pane order; the first selected one wins.
  arbitrageMain = false;
  CZkIndex *main = PaneIndex[0];
  if (main != nullptr && main->selected != 0) {
    // arbitrageMain is set only here, when the selected main indicator belongs to an arbitrage
    // chart.
    arbitrageMain = techfm_index::IsArbitrageChart(Overlays);
    return main;
  }
  if (Overlays != nullptr) {
    // The walk stops at the first overlay without an indicator.
    for (const COverlappedStock *overlay = Overlays; overlay != nullptr && overlay->Index != nullptr;
         overlay = overlay->Next) {
      // A selected overlay indicator mirrors the main one, so the main indicator is the target.
      if (overlay->Index->selected != 0) return main;
    }
  } else if (main != nullptr) {
    for (CZkIndex *index = main->next; index != nullptr; index = index->next) {
      if (index->selected != 0) return index;
    }
  }
  for (int pane = 1; pane < PaneCount(); ++pane) {
    for (CZkIndex *index = PaneIndex[pane]; index != nullptr; index = index->next) {
      if (index->selected != 0) return index;
    }
  }
  // Null when no indicator in any pane is selected.
  return nullptr;
}

// The target of a command, or null after the command's message.
CZkIndex *TTechForm::CommandTarget(const char *arbitrageText, const char *noneText) {
  bool arbitrageMain = false;
  CZkIndex *target = FindSelectedIndex(arbitrageMain);
  // An arbitrage main indicator is refused even though one was found.
  if (arbitrageMain) {
    techfm_index::Notice(Handle, arbitrageText);
    return nullptr;
  }
  if (target == nullptr) techfm_index::Notice(Handle, noneText);
  return target;
}

// ------------------------------------------------------------------ 指标参数

void TTechForm::N3Click(TObject *) {
  CZkIndex *target = CommandTarget("套利分析无需设置参数。", "请先选中要修改参数的指标。");
  if (target == nullptr) return;
  ChartParamAnswer answer;
  bool ok = false;
  // A chart shown without the main window has none of the formula dialogs.
  if (ChartDialogHost *dialogs = GetChartDialogHost()) {
    ChartModalScope modal;
    ok = dialogs->IndexParams(*target, Attr.Period, answer);
  }
  // Cancelled, or no dialog host: nothing changes.
  if (!ok) return;
  const bool changed = TakeTypedParams(target, answer);
  // Nothing new was typed and the values are not meant for all periods, so there is nothing to
  // save.
  if (!changed && !answer.allPeriods) return;
  // Slot 0 stores the parameters for every period; otherwise they go under the current period
  // only.
  const int32_t slot = answer.allPeriods ? 0 : Attr.Period;
  SaveIndexParams(target, slot);
  uint8_t seriesType = 0;
  uint32_t period = 0;
  SeriesTypeOfPeriod(seriesType, period);
  // Overlays mirror the main indicator, so each takes the new values, up to the shorter of the two
  // parameter lists, and is recalculated.
  if (target == PaneIndex[0]) {
    for (COverlappedStock *overlay = Overlays; overlay != nullptr; overlay = overlay->Next) {
      if (overlay->Index == nullptr) continue;
      for (uint32_t i = 0; i < target->paramCount && i < overlay->Index->paramCount; ++i)
        overlay->Index->SetParam(i, target->params[i]);
      CalculateOverlay(overlay, seriesType, period);
    }
  }
  target->Calculate(Handle, SeriesCode, seriesType, static_cast<int32_t>(period), NameRecord, Bars, BarCount, false,
                    false);
  RepaintChart();
  // Tells the main window which chart saved which slot.
  techfm_index::PostToMainWindow(kMsgIndexParamsChanged, reinterpret_cast<WPARAM>(this), slot);
}

// Takes each typed value that differs from the current one and lies within
// the parameter's limits; true when any was taken.
bool TTechForm::TakeTypedParams(CZkIndex *target, const ChartParamAnswer &answer) {
  bool changed = false;
  // At most 16 parameters are read.
  for (uint32_t i = 0; i < target->paramCount && i < 16; ++i) {
    CZkIndexParam param = target->params[i];
    const double value = techfm_index::LeadingNumber(answer.texts[i]);
    // Example: min 1, max 250, value 12. Typing "26" takes 26, and "12" is skipped as unchanged.
    // "abc" reads as 0, which is below the minimum, so it is skipped too.
    if (value == param.value || value < param.min || value > param.max) continue;
    param.value = value;
    target->SetParam(i, param);
    changed = true;
  }
  return changed;
}

// ------------------------------------------------------------------ 修改公式

void TTechForm::F1Click(TObject *) {
  namespace ti = techfm_index;
  CZkIndex *target = CommandTarget("套利分析的公式不可修改。", "请先选中要修改的指标。");
  if (target == nullptr) return;
  const std::string name(ti::NameOf(*target));
  // Built-in formulas are refused before the store is locked.
  if (ti::IsFixedFormula(name)) {
    char text[64];
    std::snprintf(text, sizeof text, "指标 %s 不可修改。", name.c_str());
    MessageBoxA(Handle, text, "提示", MB_ICONWARNING | MB_TOPMOST);
    return;
  }
  // The store stays locked through the confirmation, password and edit dialogs, until the command
  // returns.
  ti::StoreLock lock;
  CZkIndex *stored = GetZkIndexManager().FindIndex(name.c_str());
  if (stored == nullptr) return;
  // A system indicator needs a Yes to go on.
  if ((stored->flags & kIndexSystem) != 0 &&
      MessageBoxA(Handle, "确定要修改系统指标吗？指标修改后不可恢复，并且修改的内容有可能在软件更新时被覆盖。",
                  "确认", MB_ICONQUESTION | MB_YESNO | MB_TOPMOST) != IDYES)
    return;
  if ((stored->flags & kIndexProtected) != 0 && !UnlockFormula(*stored)) return;
  EditStoredFormula(stored);
}

// Asks for the lock text until it matches; false on Cancel.
bool TTechForm::UnlockFormula(const CZkIndex &stored) {
  ChartDialogHost *dialogs = GetChartDialogHost();
  if (dialogs == nullptr) return false;
  ChartTextRequest request;
  request.caption = "输入密码";
  request.prompt = "请输入指标公式的密码:";
  request.maxLength = 31;
  request.password = true;
  // Repeats until the text matches or the dialog is cancelled.
  for (;;) {
    std::string typed;
    bool ok = false;
    {
      ChartModalScope modal;
      ok = dialogs->InputText(request, typed);
    }
    // The size passed includes the terminator.
    const bool matched = ok && LockTextMatches(typed.c_str(), typed.size() + 1, stored.password, sizeof stored.password);
    // The typed text is wiped before either return.
    WipeLockText(typed);
    if (!ok) return false;
    if (matched) return true;
  }
}

void TTechForm::EditStoredFormula(CZkIndex *stored) {
  ChartDialogHost *dialogs = GetChartDialogHost();
  if (dialogs == nullptr) return;
  CZkIndex edited;
  // The dialog works on a copy unlinked from the store's list, so a cancel leaves the stored
  // indicator untouched.
  edited.Assign(*stored);
  edited.next = nullptr;
  bool ok = false;
  {
    ChartModalScope modal;
    ok = dialogs->EditFormula(*stored, edited);
  }
  if (!ok) return;
  // Compared before the stored indicator is overwritten.
  const bool changed = techfm_index::FormulaChanged(*stored, edited);
  // The stored indicator keeps its place in the store's list: its link is saved and put back after
  // Assign.
  CZkIndex *next = stored->next;
  stored->Assign(edited);
  stored->next = next;
  edited.next = nullptr;
  // Saved even when nothing the other charts must reload has changed.
  GetZkIndexManager().SaveAsync();
  if (!changed) return;
  // The receiver frees the name (MemFree) once it has passed it on.
  auto *owned = static_cast<char *>(MemAlloc(kIndicatorNameSize));
  // Without memory, the other charts are not told.
  if (owned == nullptr) return;
  std::memset(owned, 0, kIndicatorNameSize);
  std::memcpy(owned, stored->name, sizeof stored->name);
  MainFrameServices *frame = GetMainFrameServices();
  // If the message cannot be posted, ownership never passed, so the name is freed here.
  if (frame == nullptr ||
      !PostMessageA(frame->MainWindow(), kMsgIndexFormulaChanged, reinterpret_cast<WPARAM>(owned), 0))
    MemFree(owned);
}

// ------------------------------------------------------------------ the other indicator commands

void TTechForm::EraseIdxClick(TObject *) {
  // A Delete press and release are posted to the chart, so the erase goes through the same key
  // handling as pressing Delete.
  PostMessageA(Handle, WM_KEYDOWN, techfm_index::kDeleteKey, 0);
  PostMessageA(Handle, WM_KEYUP, techfm_index::kDeleteKey, 0);
}

void TTechForm::R3Click(TObject *) {
  CZkIndex *main = PaneIndex[0];
  ChartDialogHost *dialogs = GetChartDialogHost();
  if (main == nullptr || dialogs == nullptr) return;
  bool ok = false;
  {
    ChartModalScope modal;
    ok = dialogs->RefLines(*main);
  }
  if (!ok) return;
  RepaintChart();
  AppendRefLines();
}

void TTechForm::N30Click(TObject *) {
  ChartDialogHost *dialogs = GetChartDialogHost();
  if (dialogs == nullptr) return;
  // The lock is taken before the modal scope, so it is released after that scope ends.
  techfm_index::StoreLock lock;
  ChartModalScope modal;
  dialogs->ManageIndexes();
}

// ------------------------------------------------------------------ pane count

void TTechForm::N7Click(TObject *Sender) {
  auto *item = dynamic_cast<TMenuItem *>(Sender);
  if (item == nullptr) return;
  // The item's Tag is the wanted pane count.
  const int target = item->Tag;
  if (target < 1 || target > kTechPanes) return;
  item->Checked = true;
  const int count = PaneCount();
  if (target < count) RemovePanesFrom(target, count);
  if (target > count) AddDefaultPanes(count, target);
  Attr.PaneCount = target;
  // Example: with active pane 2 and target 2, the active pane becomes 1; with the main pane active
  // and target 3, the last new pane, 2, becomes active.
  if ((ActivePane == 0 && target > 1) || ActivePane >= target) ActivePane = target - 1;
  // The alternative layout is dropped, and the shares are reset to the defaults for the new count.
  AltLayout = false;
  SetDefaultShares(target);
  LayoutPanes();
  RepaintChart();
}

// Last pane first: deleting a pane's drawings moves those of later panes up
// one pane, so a walk from the first would miss some of them.
void TTechForm::RemovePanesFrom(int first, int count) {
  for (int pane = count - 1; pane >= first; --pane) {
    DeletePaneLines(pane);
    delete PaneIndex[pane];
    PaneIndex[pane] = nullptr;
  }
  AppendLineRecords();
}

// New panes take the default indicator of their place, whatever they showed
// before.
void TTechForm::AddDefaultPanes(int count, int target) {
  namespace ti = techfm_index;
  uint8_t seriesType = 0;
  uint32_t period = 0;
  SeriesTypeOfPeriod(seriesType, period);
  // Slots from count to target - 1 are filled; a slot keeps the stored name even when copying
  // fails.
  for (int pane = count; pane < target; ++pane) {
    const char *name = ti::kDefaultPaneNames[pane];
    ti::StoreName(Attr.PaneIndicators[pane], name);
    delete PaneIndex[pane];
    CZkIndex *index = NewChartIndex();
    PaneIndex[pane] = index;
    if (index == nullptr || GetZkIndexManager().CopyIndex(name, index) == 0) continue;
    LoadIndexParams(index, Attr.Period);
    index->Calculate(Handle, SeriesCode, seriesType, static_cast<int32_t>(period), NameRecord, Bars, BarCount, true,
                     false);
    AssignDefaultChainColors(index);
  }
}

// ------------------------------------------------------------------ right click

void TTechForm::PopupContextMenu(int x, int y) {
  bool arbitrageMain = false;
  // A selected indicator gets the indicator menu; otherwise the chart menu opens, with its
  // NZoneStat item shown only when there are no overlays.
  if (FindSelectedIndex(arbitrageMain) != nullptr) {
    PopupMenu2->Popup(x, y);
    return;
  }
  NZoneStat->Visible = Overlays == nullptr;
  PopupMenu1->Popup(x, y);
}
