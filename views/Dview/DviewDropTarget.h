// CDrawViewDropTarget: the drop target of a chart view's window. It takes
// text only ("folder,code": a market's data folder name, a comma and an
// instrument code, at most 83 characters), hands it to the view in memory
// (views/DropHandOver) with the comma made a NUL, and posts 2552 with the
// hand-over number and the drop point; the view resolves the instrument
// when it handles the message, outside the drag.
#pragma once

#include <cstdint>

#include "views/Dview/DviewDropShapes.h"

class CDrawViewDropTarget : public IDropTarget {
 public:
  // The view's window; one reference, the creator's.
  explicit CDrawViewDropTarget(HWND view);

  HRESULT QueryInterface(REFIID riid, void **ppvObject) override;
  ULONG AddRef() override;
  // The object is deleted when the count falls to 0 or below.
  ULONG Release() override;
  HRESULT DragEnter(IDataObject *pDataObj, DWORD grfKeyState, POINTL pt, DWORD *pdwEffect) override;
  HRESULT DragOver(DWORD grfKeyState, POINTL pt, DWORD *pdwEffect) override;
  HRESULT DragLeave() override;
  HRESULT Drop(IDataObject *pDataObj, DWORD grfKeyState, POINTL pt, DWORD *pdwEffect) override;

  // The format the target takes: text in global memory.
  static FORMATETC TextFormat();

 private:
  ~CDrawViewDropTarget() override = default;
  // Hands the dropped text (size bytes readable) to the view and posts
  // 2552; false when the text is refused or could not be handed over.
  bool HandOver(const char *text, size_t size, POINTL pt) const;

  HWND view_;
  int32_t refCount_ = 1;
};
