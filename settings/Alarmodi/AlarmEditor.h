// Opening the alarm editor, the same for every caller: the quote table's,
// the chart views' and the option board's 加入预警(&A) (a new alarm on the
// current instrument) and the alarm list form's 添加 and 修改.
#pragma once

#include <functional>

#include "market/store/STKPTR.h"
#include "platform/vcl/Classes.h"
#include "settings/Alarmodi/Alarmodi.h"

// Shows TModifyAlert owned by `owner` with KeyRouterPaused and
// ModalDialogOpen set meanwhile.
// - alarm null: a new armed alarm on `instrument`, which on OK goes to the
//   engine (TAlarm::Add); when it was added, `added` runs (the alarm list
//   refreshes its grid) and 2626 goes to the main window.
// - alarm given (its own instrument counts, the argument is unused): the
//   editor starts from it and on OK *alarm takes the edited copy, trigger
//   bits and time as they were; the caller re-arms and stores it.
// True on OK (for a new alarm: and added). Nothing is shown without an
// engine or without the instrument's name record.
bool EditAlarm(TComponent *owner, STKPTR instrument, AlarmData *alarm,
               const std::function<void(int index)> &added = {});

// The instrument as the editor's title shows it: the code alone for
// options (kind type 110 to 112) and kind type 211, else "name(code)";
// ampersands doubled.
AnsiString AlarmEditorTitle(const StkNameRecord &name);
