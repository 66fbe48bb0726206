// TDrawView: instruments dropped on the view. The drop target hands the
// dropped text over in memory (views/DropHandOver) and posts 2552; the view
// resolves the instrument on its own turn of the message loop.
#include "views/Dview/Dview.h"

// The platform's drag and drop is not there yet: no target is registered.
bool TDrawView::RegisterDropTarget() { return false; }

void TDrawView::RevokeDropTarget() {}

void TDrawView::InstrumentDropped(WPARAM, LPARAM) {}
