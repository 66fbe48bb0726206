// Drag and drop between the program's own windows, and text dropped on them
// from other programs.
//
// A window takes drops by registering a drop target. DoDragDrop runs the
// drag: a modal loop on the calling thread that follows the mouse. The
// target of the window under the pointer (or of its nearest ancestor with
// one) gets DragEnter when the pointer comes over it, DragOver as it moves
// and as keys change, DragLeave when the pointer leaves it or the drag is
// cancelled, and Drop when the source ends the drag with a drop over it.
// The source decides after every mouse and key input whether the drag goes
// on (QueryContinueDrag) and is told the effect the target under the
// pointer would give (GiveFeedback).
#pragma once

#include <string>

#include "platform/user/ComBase.h"
#include "platform/user/DataObject.h"
#include "platform/user/UserTypes.h"

// Effects a drag may have, as bits.
constexpr DWORD DROPEFFECT_NONE = 0;
constexpr DWORD DROPEFFECT_COPY = 1;
constexpr DWORD DROPEFFECT_MOVE = 2;
constexpr DWORD DROPEFFECT_LINK = 4;
constexpr DWORD DROPEFFECT_SCROLL = 0x80000000u;

// The Alt key in a drag's key state, beside the MK_* flags of Input.h.
constexpr DWORD MK_ALT = 0x0020;

constexpr HRESULT DRAGDROP_S_DROP = 0x00040100;
constexpr HRESULT DRAGDROP_S_CANCEL = 0x00040101;
constexpr HRESULT DRAGDROP_S_USEDEFAULTCURSORS = 0x00040102;
constexpr HRESULT DRAGDROP_E_NOTREGISTERED = static_cast<HRESULT>(0x80040100u);
constexpr HRESULT DRAGDROP_E_ALREADYREGISTERED = static_cast<HRESULT>(0x80040101u);
constexpr HRESULT DRAGDROP_E_INVALIDHWND = static_cast<HRESULT>(0x80040102u);

inline constexpr IID IID_IDropSource = {0x00000121, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
inline constexpr IID IID_IDropTarget = {0x00000122, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};

// A point in screen coordinates.
struct POINTL {
  LONG x;
  LONG y;
};

// The operations in their interface order.
struct IDropSource : IUnknown {
  // S_OK: go on; DRAGDROP_S_DROP: drop where the pointer is;
  // DRAGDROP_S_CANCEL (or any failure): end without a drop.
  virtual HRESULT QueryContinueDrag(BOOL fEscapePressed, DWORD grfKeyState) = 0;
  // DRAGDROP_S_USEDEFAULTCURSORS lets the drag show its own cursor: the
  // arrow while a drop would take effect, the no-drop sign otherwise.
  virtual HRESULT GiveFeedback(DWORD dwEffect) = 0;
};
using LPDROPSOURCE = IDropSource *;

// *pdwEffect comes in as the effects the source allows and goes out as the
// one the target would give (DROPEFFECT_NONE: it would not take the drop).
struct IDropTarget : IUnknown {
  virtual HRESULT DragEnter(IDataObject *pDataObj, DWORD grfKeyState, POINTL pt, DWORD *pdwEffect) = 0;
  virtual HRESULT DragOver(DWORD grfKeyState, POINTL pt, DWORD *pdwEffect) = 0;
  virtual HRESULT DragLeave() = 0;
  virtual HRESULT Drop(IDataObject *pDataObj, DWORD grfKeyState, POINTL pt, DWORD *pdwEffect) = 0;
};
using LPDROPTARGET = IDropTarget *;

// Makes the target take the drops on the window (and on its descendants
// that have none of their own) and adds a reference to it. One target per
// window: DRAGDROP_E_ALREADYREGISTERED for a second one,
// DRAGDROP_E_INVALIDHWND for a handle that is no window, E_INVALIDARG for
// a null target. A window destroyed while registered lets go of its target
// (as RevokeDragDrop would).
HRESULT RegisterDragDrop(HWND hwnd, IDropTarget *pDropTarget);

// Ends the registration and releases the target's reference.
// DRAGDROP_E_NOTREGISTERED for a window without one,
// DRAGDROP_E_INVALIDHWND for a handle that is no window.
HRESULT RevokeDragDrop(HWND hwnd);

// Runs a drag of the data with the source; dwOKEffects are the effects the
// source allows (a target's answer is cut down to them). The drag starts
// where the pointer was at the last message the thread took (GetMessagePos)
// and takes the mouse capture while it runs (a hidden window of its own
// holds it). Every mouse and key message of the thread goes to the drag;
// the others are dispatched as usual. After each of them the source is
// asked whether the drag goes on, Esc pressed telling it so; when it does,
// the pointer's target is followed. A drag that starts with no mouse button
// down and no input waiting asks the source at once.
//
// A target whose DragEnter fails takes no part: it gets no DragOver,
// DragLeave or Drop until the pointer leaves it and comes back. A failed
// DragOver counts as DROPEFFECT_NONE. At the drop the pointer's last move is
// followed first; the target gets Drop when its last answer was an effect
// other than DROPEFFECT_NONE, DragLeave otherwise.
//
// Results: DRAGDROP_S_DROP when the source dropped (*pdwEffect: what the
// target's Drop reported, DROPEFFECT_NONE when there was no target that
// would take it or Drop failed); DRAGDROP_S_CANCEL when the source
// cancelled, another window took the capture or a WM_QUIT came (it stays
// for the outer loop); E_INVALIDARG for a null argument or no allowed
// effect; E_UNEXPECTED for a drag started inside a drag; E_OUTOFMEMORY
// when the drag's window cannot be made.
HRESULT DoDragDrop(IDataObject *pDataObj, IDropSource *pDropSource, DWORD dwOKEffects, DWORD *pdwEffect);

// True while a drag runs on the calling thread.
bool DragDropRunning();

// Text another program dropped at a screen point (code page 936 bytes; the
// display layer's drop events bring it): the target under the point gets
// DragEnter with a data object that holds the text as CF_TEXT (aspect
// content, global memory), and Drop when it would copy it, DragLeave when
// not. The effect the target's Drop reported, DROPEFFECT_NONE when nothing
// took the text.
DWORD DropTextAt(POINT screen, const std::string &text);
