/*
 * Frees whatever a storage medium holds, then resets it to TYMED_NULL so a second call does
 * nothing.
 */
#include "platform/user/DataObject.h"

void ReleaseStgMedium(STGMEDIUM *pmedium) {
  if (pmedium == nullptr) return;
  // A set owner object is released instead of GlobalFree, so that memory is not freed here.
  if (pmedium->pUnkForRelease != nullptr) {
    pmedium->pUnkForRelease->Release();
  } else if (pmedium->tymed == TYMED_HGLOBAL && pmedium->hGlobal != nullptr) {
    GlobalFree(pmedium->hGlobal);
  }
  *pmedium = STGMEDIUM{TYMED_NULL, nullptr, nullptr};
}
