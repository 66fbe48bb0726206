// The one way the indicator manager and the K-line chart open the formula
// editor: on a stored indicator (修改, 修改公式) or on a new one (新建). The
// callers ask their questions first (a system indicator, the password of a
// protected one) and hold the store's lock meanwhile.
#pragma once

#include "formula/compiler/ZkIndex.h"
#include "platform/vcl/Classes.h"

class CZkIndexManager;

// Shows TIndexEditorDlg modally with ModalDialogFlag raised, on `stored`
// when given (its name then fixed), else on an empty indicator whose name is
// checked against `store`. True after OK, with `edited` holding the complete
// indicator (name, password, description, flags, parameters with their
// values at the defaults, the compiled formula text and the usage text), to
// be copied into the store with CZkIndex::Assign; false, with `edited`
// untouched, after Cancel.
bool EditIndexFormula(TComponent *owner, const CZkIndex *stored, CZkIndex &edited, const CZkIndexManager &store);
// The same against the process's formula store.
bool EditIndexFormula(TComponent *owner, const CZkIndex *stored, CZkIndex &edited);
