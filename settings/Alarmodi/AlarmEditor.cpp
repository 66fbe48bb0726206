/*
 * Opens TModifyAlert for a new alarm or an existing one, the same way for every caller. EditAlarm
 * titles the editor through AlarmEditorTitle and runs it modally while ModalFlags is held. It then
 * either writes the result back to the caller's alarm, or adds it to AlarmEngine, runs the
 * callback and posts kMsgRebuildSubscription.
 */
#include "settings/Alarmodi/AlarmEditor.h"

#include <memory>

#include "core/base/Strings.h"
#include "core/base/WindowMessages.h"
#include "market/store/MarketData.h"
#include "platform/user/Message.h"
#include "settings/Alarmodi/ModifyAlert.h"
#include "views/helpers/ViewFlags.h"

namespace alarm_editor {

// Both flags raised while the editor is up, lowered however it ends.
class ModalFlags {
 public:
  ModalFlags() { KeyRouterPaused = ModalDialogOpen = true; }
  // Runs at scope exit, so both flags fall again whether ShowModal returns normally or throws.
  ~ModalFlags() { KeyRouterPaused = ModalDialogOpen = false; }
  ModalFlags(const ModalFlags &) = delete;
  ModalFlags &operator=(const ModalFlags &) = delete;
};

bool ShowsCodeOnly(uint8_t kindType) { return (kindType >= 110 && kindType <= 112) || kindType == 211; }

}  // namespace alarm_editor

AnsiString AlarmEditorTitle(const StkNameRecord &name) {
  const MarketKindRecord *kind = TMarketData::GetKindRecord(&name);
  const uint8_t kindType = kind != nullptr ? kind->type : 0;
  AnsiString title = alarm_editor::ShowsCodeOnly(kindType) ? AnsiString(name.code)
                                                           : AnsiString(name.name) + "(" + name.code + ")";
  EscapeAmpersands(title);
  return title;
}

bool EditAlarm(TComponent *owner, STKPTR instrument, AlarmData *alarm, const std::function<void(int index)> &added) {
  TAlarm *engine = AlarmEngine;
  if (engine == nullptr) return false;
  // The editor starts from this copy, so *alarm stays untouched on Cancel.
  const AlarmData start = alarm != nullptr ? *alarm : EmptyAlarm(instrument);
  const StkNameRecord *name = start.instrument.GetNameRecord();
  if (name == nullptr) return false;
  auto editor = std::make_unique<TModifyAlert>(owner, &start);
  editor->Label5->Caption = AlarmEditorTitle(*name);
  bool confirmed = false;
  {
    alarm_editor::ModalFlags flags;
    confirmed = editor->ShowModal() == mrOk;
  }
  if (!confirmed) return false;
  if (alarm != nullptr) {
    *alarm = editor->Alert;
    return true;
  }
  // Add arms the copy and returns -1 when the list is full; in that case neither the callback nor
  // the message follows.
  const int index = engine->Add(editor->Alert);
  if (index < 0) return false;
  if (added) added(index);
  PostMessageA(engine->MainWindow(), kMsgRebuildSubscription, 0, 0);
  return true;
}
