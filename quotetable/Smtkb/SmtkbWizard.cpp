/*
 * Adapts the TSmartKB form to the KeyboardWizard interface the main window's key router calls.
 * Window queries, moves and edit access go straight to the form. The result getters read the
 * form's _op_rlt_ and chosen_. ShowModal clears chosen_ before showing, so Chosen reports only a
 * choice made during the latest opening.
 */
#include "quotetable/Smtkb/SmtkbWizard.h"

#include <cstring>

#include "platform/user/Message.h"
#include "quotetable/Smtkb/Smtkb.h"

bool TSmartKBWizard::IsVisible() const { return form_.Visible; }

void TSmartKBWizard::Close() {
  // Nothing is sent while the form has no window handle. SendMessageA is synchronous, so the form
  // has handled WM_CLOSE when Close returns.
  if (form_.HandleAllocated()) SendMessageA(form_.Handle, WM_CLOSE, 0, 0);
}

int TSmartKBWizard::Width() const { return form_.Width; }
int TSmartKBWizard::Height() const { return form_.Height; }
void TSmartKBWizard::MoveTo(int left, int top) { form_.SetBounds(left, top, form_.Width, form_.Height); }
HWND TSmartKBWizard::EditWindow() const { return form_.Edit1->Handle; }
void TSmartKBWizard::ClearEdit() { form_.Edit1->Text = ""; }
void TSmartKBWizard::SetViewKind(uint16_t kind) { form_._op_rlt_.attr.Kind = kind; }
uint16_t TSmartKBWizard::ViewKind() const { return form_._op_rlt_.attr.Kind; }

void TSmartKBWizard::ShowModal() {
  form_.chosen_ = false;
  form_.ShowModal();
}

bool TSmartKBWizard::Chosen() const { return form_.chosen_; }
// ResultKind reads rowType, and ResultClass reads kind: the getter names cross the field names.
int TSmartKBWizard::ResultKind() const { return form_._op_rlt_.rowType; }
int TSmartKBWizard::ResultClass() const { return form_._op_rlt_.kind; }
STKPTR TSmartKBWizard::Instrument() const { return form_._op_rlt_.attr.Instrument; }

const char *TSmartKBWizard::IndicatorName() const {
  // Copies the first pane's name into the mutable buffer and terminates it, so the caller gets a
  // NUL-ended string even when the stored name fills all its bytes. The pointer refers to this
  // wizard's buffer, and the next call overwrites it.
  std::memcpy(indicator_, form_._op_rlt_.attr.PaneIndicators[0], kIndicatorNameSize);
  indicator_[kIndicatorNameSize] = '\0';
  return indicator_;
}

int TSmartKBWizard::CommandIndex() const { return form_._op_rlt_.index; }
