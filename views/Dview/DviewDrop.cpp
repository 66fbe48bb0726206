// TDrawView: instruments dropped on the view. The drop target hands the
// dropped text over in memory (views/DropHandOver) and posts 2552; the view
// resolves the instrument on its own turn of the message loop.
#include <cstring>
#include <string>

#include "core/base/WindowMessages.h"
#include "market/store/MarketData.h"
#include "market/store/MarketLookup.h"
#include "platform/user/Message.h"
#include "views/DropHandOver/DropHandOver.h"
#include "views/Dview/Dview.h"
#include "views/Dview/DviewDropTarget.h"
#include "views/base/ViewEventCode.h"

// ---- The drop target ------------------------------------------------------------------------

CDrawViewDropTarget::CDrawViewDropTarget(HWND view) : view_(view) {}

HRESULT CDrawViewDropTarget::QueryInterface(REFIID riid, void **ppvObject) {
  // Follows the COM rules: a reference is added on success, and the out pointer is nulled on
  // failure.
  if (ppvObject == nullptr) return E_INVALIDARG;
  if (IsEqualIID(riid, IID_IDropTarget) || IsEqualIID(riid, IID_IUnknown)) {
    AddRef();
    *ppvObject = static_cast<IDropTarget *>(this);
    return S_OK;
  }
  *ppvObject = nullptr;
  return E_NOINTERFACE;
}

ULONG CDrawViewDropTarget::AddRef() { return static_cast<ULONG>(++refCount_); }

// The object deletes itself when its count reaches zero. RegisterDropTarget relies on this to free
// a target that failed to register.
ULONG CDrawViewDropTarget::Release() {
  const int32_t count = --refCount_;
  if (count <= 0) {
    delete this;
    return 0;
  }
  return static_cast<ULONG>(count);
}

// Only CF_TEXT in global memory is accepted.
FORMATETC CDrawViewDropTarget::TextFormat() { return FORMATETC{CF_TEXT, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL}; }

HRESULT CDrawViewDropTarget::DragEnter(IDataObject *pDataObj, DWORD, POINTL, DWORD *pdwEffect) {
  // The effect starts as none and becomes copy only when the data offers text.
  if (pdwEffect == nullptr) return E_INVALIDARG;
  *pdwEffect = DROPEFFECT_NONE;
  FORMATETC format = TextFormat();
  if (pDataObj == nullptr || pDataObj->QueryGetData(&format) != S_OK) return E_INVALIDARG;
  *pdwEffect = DROPEFFECT_COPY;
  return S_OK;
}

HRESULT CDrawViewDropTarget::DragOver(DWORD, POINTL, DWORD *pdwEffect) {
  // Leaves the effect unchanged and fails only when the caller's effect is none.
  return pdwEffect != nullptr && *pdwEffect != DROPEFFECT_NONE ? S_OK : E_INVALIDARG;
}

HRESULT CDrawViewDropTarget::DragLeave() { return S_OK; }

HRESULT CDrawViewDropTarget::Drop(IDataObject *pDataObj, DWORD, POINTL pt, DWORD *pdwEffect) {
  if (pdwEffect == nullptr) return E_INVALIDARG;
  *pdwEffect = DROPEFFECT_NONE;
  FORMATETC format = TextFormat();
  STGMEDIUM medium{};
  if (pDataObj == nullptr || pDataObj->GetData(&format, &medium) != S_OK) return E_INVALIDARG;
  // Only global-memory media can be locked. Anything else, or a failed lock, frees the medium and
  // refuses the drop.
  const void *text = medium.tymed == TYMED_HGLOBAL ? GlobalLock(medium.hGlobal) : nullptr;
  if (text == nullptr) {
    ReleaseStgMedium(&medium);
    return E_INVALIDARG;
  }
  // GlobalSize may exceed the text length; MakeDropText gets the whole block to work from.
  if (HandOver(static_cast<const char *>(text), GlobalSize(medium.hGlobal), pt)) *pdwEffect = DROPEFFECT_COPY;
  GlobalUnlock(medium.hGlobal);
  ReleaseStgMedium(&medium);
  // Reports success only when the text was handed over and the message posted.
  return *pdwEffect == DROPEFFECT_COPY ? S_OK : E_INVALIDARG;
}

// The text with its NUL fits the hand-over's 84 bytes and holds a comma,
// whose first one becomes the NUL between folder and code.
bool CDrawViewDropTarget::HandOver(const char *text, size_t size, POINTL pt) const {
  char bytes[kDropTextMaxBytes];
  const size_t length = MakeDropText(text, size, bytes);
  // A zero length means the text did not fit or held no comma.
  if (length == 0) return false;
  const uint32_t number = PutDropText(view_, bytes, length);
  // Number 0 means the hand-over stored nothing.
  if (number == 0) return false;
  // Packs the screen point as y in the high 16 bits and x in the low 16 bits, each truncated. For
  // example, x 300 and y 200 give 0x00C8012C.
  const LPARAM point = static_cast<LPARAM>(static_cast<uint32_t>(static_cast<uint16_t>(pt.y)) << 16 |
                                           static_cast<uint16_t>(pt.x));
  if (PostMessageA(view_, kMsgInstrumentDropped, number, point)) return true;
  // If posting fails, the stored text is taken back so it does not linger in the hand-over.
  std::string unused;
  TakeDropText(view_, number, unused);
  return false;
}

// ---- The view's side ----------------------------------------------------------------------------

bool TDrawView::RegisterDropTarget() {
  auto *target = new CDrawViewDropTarget(Handle);
  // RegisterDragDrop takes its own reference on success. On failure, the view's reference is
  // released.
  if (RegisterDragDrop(Handle, target) != S_OK) {
    target->Release();
    DropTarget = nullptr;
    return false;
  }
  DropTarget = target;
  return true;
}

void TDrawView::RevokeDropTarget() {
  if (DropTarget == nullptr) return;
  // Revoked before Release, so the platform drops its reference first. Any texts still waiting for
  // this window are then discarded.
  RevokeDragDrop(Handle);
  DropTarget->Release();
  DropTarget = nullptr;
  RevokeDropTexts(Handle);
}

void TDrawView::InstrumentDropped(WPARAM number, LPARAM) {
  // The view is activated even when the dropped text later proves unusable.
  Activate();
  std::string bytes;
  // Each text can be taken once; an unknown number leaves nothing to do.
  if (!TakeDropText(Handle, static_cast<uint32_t>(number), bytes)) return;
  DroppedInstrumentText text;
  if (!ParseDropText(bytes.data(), bytes.size(), text)) return;
  // The folder picks the market, and the code is then looked up within it.
  const TMarketData *market = FindMarketByFolder(text.folder.c_str());
  const StkNameRecord *record = market != nullptr ? market->FindByCode(text.code.c_str()) : nullptr;
  if (record == nullptr) return;
  const STKPTR instrument(record);
  if (instrument.GetNameRecord() == nullptr) return;
  // The instrument goes through NotifyEvent as kEventShowInstrument, with its market as the third
  // argument.
  NotifyEvent(kEventShowInstrument, instrument, instrument.market, 0);
}
