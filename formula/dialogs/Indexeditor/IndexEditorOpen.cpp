/*
 * Runs the indicator editor modally, optionally on a stored indicator, and copies the dialog's
 * working indicator into the caller's only after OK. The second overload supplies the process's
 * formula store.
 */
#include "formula/dialogs/Indexeditor/IndexEditorOpen.h"

#include <memory>

#include "formula/dialogs/Indexeditor/Indexeditor.h"
#include "formula/dialogs/ModalDialogFlag.h"
#include "formula/store/ZkIndexManager.h"

bool EditIndexFormula(TComponent *owner, const CZkIndex *stored, CZkIndex &edited, const CZkIndexManager &store) {
  auto editor = std::make_unique<TIndexEditorDlg>(owner);
  editor->Store = &store;
  if (stored != nullptr) editor->LoadIndex(*stored);
  int result;
  {
    // The flag scope covers only ShowModal, so the flag is lowered before the result is read.
    ModalDialogFlagScope flag;
    result = editor->ShowModal();
  }
  if (result != mrOk) return false;
  edited.Assign(editor->WorkIndex);
  return true;
}

bool EditIndexFormula(TComponent *owner, const CZkIndex *stored, CZkIndex &edited) {
  return EditIndexFormula(owner, stored, edited, GetZkIndexManager());
}
