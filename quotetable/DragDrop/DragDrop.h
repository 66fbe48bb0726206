// Dragging instruments out of a quote table and dropping them on one.
//
// CReportViewDropSource: the drag source every quote table drags with; the
// process has one, made at start-up and released after the message loop.
// CDragDropStringObject: the dragged instrument as text ("folder,code",
// the market's folder name and the instrument's code), offered as CF_TEXT
// in global memory; one per drag. CReportViewDropTarget: the drop target
// of a quote table's grid; it hands the dropped text to the table's form
// window (views/DropHandOver, the first comma made a NUL) and posts 2552
// with the hand-over number and the drop point, so that the table acts on
// the drop from its own message handling after the drag has ended.
#pragma once

#include <cstdint>

#include "platform/user/DragDrop.h"
#include "quotetable/DragDrop/DragText.h"

class CReportViewDropSource : public IDropSource {
 public:
  CReportViewDropSource() = default;

  HRESULT QueryInterface(REFIID riid, void **ppvObject) override;
  ULONG AddRef() override;
  // The object is deleted when the count falls to 0 or below.
  ULONG Release() override;
  // Esc cancels; the drag goes on while the left button is down and drops
  // when it is up.
  HRESULT QueryContinueDrag(BOOL fEscapePressed, DWORD grfKeyState) override;
  HRESULT GiveFeedback(DWORD dwEffect) override;

 private:
  ~CReportViewDropSource() override = default;

  int32_t refCount_ = 1;
};

class CDragDropStringObject : public IDataObject {
 public:
  // Copies text with its NUL, at most kReportDragTextBytes bytes (a longer
  // text is cut and keeps no NUL of its own).
  explicit CDragDropStringObject(const char *text);

  HRESULT QueryInterface(REFIID riid, void **ppvObject) override;
  ULONG AddRef() override;
  ULONG Release() override;
  // The text as 64 bytes of global memory for the one format it offers.
  HRESULT GetData(FORMATETC *pformatetcIn, STGMEDIUM *pmedium) override;
  HRESULT GetDataHere(FORMATETC *pformatetc, STGMEDIUM *pmedium) override;
  HRESULT QueryGetData(FORMATETC *pformatetc) override;
  HRESULT GetCanonicalFormatEtc(FORMATETC *pformatectIn, FORMATETC *pformatetcOut) override;
  HRESULT SetData(FORMATETC *pformatetc, STGMEDIUM *pmedium, BOOL fRelease) override;
  HRESULT EnumFormatEtc(DWORD dwDirection, IEnumFORMATETC **ppenumFormatEtc) override;
  HRESULT DAdvise(FORMATETC *pformatetc, DWORD advf, IAdviseSink *pAdvSink, DWORD *pdwConnection) override;
  HRESULT DUnadvise(DWORD dwConnection) override;
  HRESULT EnumDAdvise(IEnumSTATDATA **ppenumAdvise) override;

 private:
  ~CDragDropStringObject() override = default;

  int32_t refCount_ = 1;
  char text_[kReportDragTextBytes] = {};
};

class CReportViewDropTarget : public IDropTarget {
 public:
  // notify: the quote table's form window; one reference, the creator's.
  explicit CReportViewDropTarget(HWND notify);

  HRESULT QueryInterface(REFIID riid, void **ppvObject) override;
  ULONG AddRef() override;
  ULONG Release() override;
  HRESULT DragEnter(IDataObject *pDataObj, DWORD grfKeyState, POINTL pt, DWORD *pdwEffect) override;
  HRESULT DragOver(DWORD grfKeyState, POINTL pt, DWORD *pdwEffect) override;
  HRESULT DragLeave() override;
  HRESULT Drop(IDataObject *pDataObj, DWORD grfKeyState, POINTL pt, DWORD *pdwEffect) override;

 private:
  ~CReportViewDropTarget() override = default;
  // Hands the text (size bytes readable) to the window and posts 2552;
  // false when the text is refused or could not be handed over.
  bool HandOver(const char *text, size_t size, POINTL pt) const;

  HWND notify_;
  int32_t refCount_ = 1;
};

// The one format the objects offer and take: text in global memory.
FORMATETC ReportDragFormat();

// The process's drag source: made by CreateReportDropSource, let go by
// ReleaseReportDropSource; null outside that time.
CReportViewDropSource *ReportDropSource();
void CreateReportDropSource();
void ReleaseReportDropSource();
