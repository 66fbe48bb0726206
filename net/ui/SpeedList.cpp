/*
 * Reads the measurement time-out and writes the list-box lines for a server list; both dialogs
 * call these, so their lines are built the same way.
 */
#include "net/ui/SpeedList.h"

namespace {

constexpr int32_t kDefaultTestTimeout = 16;

}  // namespace

int32_t SpeedTestTimeoutSeconds() {
  const int32_t seconds = ReadServerOptions().testTimeout;
  // Zero or a negative value falls back to 16 s.
  return seconds > 0 ? seconds : kDefaultTestTimeout;
}

void FillSpeedList(TXPListBox *list, const ServerList &servers, SpeedTextStyle style) {
  list->Items->Clear();
  const int count = CountServers(servers);
  // Each line gets the total count as well as its own company and speed.
  for (int i = 0; i < count; ++i)
    list->Items->Add(FormatSpeedText(servers[i].company, servers[i].speed, style, count));
}

void UpdateSpeedLine(TXPListBox *list, const ServerList &servers, int index, SpeedTextStyle style) {
  const int count = list->Items->Count;
  if (index < 0 || index >= count) return;
  const int selected = list->ItemIndex;
  list->Items->Strings[index] = FormatSpeedText(servers[index].company, servers[index].speed, style, count);
  // Replacing a line's text must not move the selection.
  if (list->ItemIndex != selected) list->ItemIndex = selected;
}

void ShowSpeedOutcome(TXPListBox *list, const ServerList &servers, const SpeedMeasurement::Outcome &outcome,
                      SpeedTextStyle style) {
  if (!outcome.valid) return;
  UpdateSpeedLine(list, servers, outcome.line, style);
  // The fastest line is selected only if it is still inside the list.
  if (outcome.fastest && outcome.line < list->Items->Count) list->ItemIndex = outcome.line;
}
