// The column header control: a child window of its own class ("TZkHeader")
// with a row of items (text, width, format), painted as raised buttons,
// that reports clicks and divider drags to its parent as WM_NOTIFY. It
// answers the HDM_* messages through its window procedure, so another
// procedure can be put in front of it with SetWindowLongPtrA(GWLP_WNDPROC)
// (its own state lives in the window's extra bytes; GWLP_USERDATA stays
// free for whoever subclasses it).
//
// Also the notify record the common controls share.
#pragma once

#include "platform/user/User32.h"

// The head of every WM_NOTIFY record.
struct NMHDR {
  HWND hwndFrom;
  UINT_PTR idFrom;
  UINT code;
};
using LPNMHDR = NMHDR *;

constexpr UINT NM_FIRST = 0;
constexpr UINT NM_CLICK = NM_FIRST - 2;
constexpr UINT NM_DBLCLK = NM_FIRST - 3;
constexpr UINT NM_RCLICK = NM_FIRST - 5;
constexpr UINT NM_CUSTOMDRAW = NM_FIRST - 12;

extern const char WC_HEADERA[];  // the class name

constexpr DWORD HDS_HORZ = 0x0000;
constexpr DWORD HDS_BUTTONS = 0x0002;  // items are buttons that can be clicked
constexpr DWORD HDS_FULLDRAG = 0x0080;

constexpr UINT HDM_FIRST = 0x1200;
constexpr UINT HDM_GETITEMCOUNT = HDM_FIRST + 0;
constexpr UINT HDM_INSERTITEMA = HDM_FIRST + 1;  // wParam index; lParam HDITEMA*; the index or -1
constexpr UINT HDM_DELETEITEM = HDM_FIRST + 2;
constexpr UINT HDM_GETITEMA = HDM_FIRST + 3;     // wParam index; lParam HDITEMA* (mask in)
constexpr UINT HDM_SETITEMA = HDM_FIRST + 4;
constexpr UINT HDM_HITTEST = HDM_FIRST + 6;      // lParam HDHITTESTINFO*; the item or -1
constexpr UINT HDM_GETITEMRECT = HDM_FIRST + 7;  // wParam index; lParam RECT*

constexpr UINT HDI_WIDTH = 0x0001;
constexpr UINT HDI_HEIGHT = HDI_WIDTH;
constexpr UINT HDI_TEXT = 0x0002;
constexpr UINT HDI_FORMAT = 0x0004;
constexpr UINT HDI_LPARAM = 0x0008;
constexpr UINT HDI_IMAGE = 0x0020;
constexpr UINT HDI_ORDER = 0x0080;

constexpr int HDF_LEFT = 0x0000;
constexpr int HDF_RIGHT = 0x0001;
constexpr int HDF_CENTER = 0x0002;
constexpr int HDF_JUSTIFYMASK = 0x0003;
constexpr int HDF_STRING = 0x4000;

struct HDITEMA {
  UINT mask;
  int cxy;
  LPSTR pszText;
  HBITMAP hbm;
  int cchTextMax;
  int fmt;
  LPARAM lParam;
  int iImage;
  int iOrder;
};
using LPHDITEMA = HDITEMA *;

constexpr UINT HHT_NOWHERE = 0x0001;
constexpr UINT HHT_ONHEADER = 0x0002;
constexpr UINT HHT_ONDIVIDER = 0x0004;

struct HDHITTESTINFO {
  POINT pt;
  UINT flags;
  int iItem;
};

// Notices to the parent (NMHEADERA).
constexpr UINT HDN_FIRST = 0U - 300U;
constexpr UINT HDN_ITEMCHANGEDA = HDN_FIRST - 1;
constexpr UINT HDN_ITEMCLICKA = HDN_FIRST - 2;
constexpr UINT HDN_DIVIDERDBLCLICKA = HDN_FIRST - 5;
constexpr UINT HDN_BEGINTRACKA = HDN_FIRST - 6;  // answer TRUE to refuse the drag
constexpr UINT HDN_ENDTRACKA = HDN_FIRST - 7;
constexpr UINT HDN_TRACKA = HDN_FIRST - 8;

struct NMHEADERA {
  NMHDR hdr;
  int iItem;
  int iButton;
  HDITEMA *pitem;
};

// Registers the class once; the list view calls it before making a header.
void RegisterHeaderClass();
