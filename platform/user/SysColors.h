// System colours and metrics: one fixed scheme, the classic grey desktop
// scheme at 96 pixels per inch. Nothing changes them at run time.
//
// Colours (red, green, blue):
//   COLOR_SCROLLBAR 212,208,200    COLOR_BACKGROUND 58,110,165
//   COLOR_ACTIVECAPTION 10,36,106  COLOR_INACTIVECAPTION 128,128,128
//   COLOR_MENU 212,208,200         COLOR_WINDOW 255,255,255
//   COLOR_WINDOWFRAME 0,0,0        COLOR_MENUTEXT 0,0,0
//   COLOR_WINDOWTEXT 0,0,0         COLOR_CAPTIONTEXT 255,255,255
//   COLOR_ACTIVEBORDER 212,208,200 COLOR_INACTIVEBORDER 212,208,200
//   COLOR_APPWORKSPACE 128,128,128 COLOR_HIGHLIGHT 10,36,106
//   COLOR_HIGHLIGHTTEXT 255,255,255 COLOR_BTNFACE 212,208,200
//   COLOR_BTNSHADOW 128,128,128    COLOR_GRAYTEXT 128,128,128
//   COLOR_BTNTEXT 0,0,0            COLOR_INACTIVECAPTIONTEXT 212,208,200
//   COLOR_BTNHIGHLIGHT 255,255,255 COLOR_3DDKSHADOW 64,64,64
//   COLOR_3DLIGHT 212,208,200      COLOR_INFOTEXT 0,0,0
//   COLOR_INFOBK 255,255,225       (index 25) 181,181,181
//   COLOR_HOTLIGHT 0,0,128         COLOR_GRADIENTACTIVECAPTION 166,202,240
//   COLOR_GRADIENTINACTIVECAPTION 192,192,192
//   COLOR_MENUHILIGHT 10,36,106    COLOR_MENUBAR 212,208,200
//
// Metrics: the screen size the drawing layer was given (SetScreenSize);
// borders 1, edges 2, fixed frames 3, sizing frames 4, caption 19, small
// caption 16 (15 + border as usual), menu 19, scroll bars 16 (thumbs 16),
// icons 32, small icons 16, cursors 32, menu check marks 13, double-click
// and drag rectangles 4, three mouse buttons and a wheel, one monitor.
#pragma once

#include "platform/kernel/WinDef.h"

constexpr int COLOR_SCROLLBAR = 0;
constexpr int COLOR_BACKGROUND = 1;
constexpr int COLOR_DESKTOP = 1;
constexpr int COLOR_ACTIVECAPTION = 2;
constexpr int COLOR_INACTIVECAPTION = 3;
constexpr int COLOR_MENU = 4;
constexpr int COLOR_WINDOW = 5;
constexpr int COLOR_WINDOWFRAME = 6;
constexpr int COLOR_MENUTEXT = 7;
constexpr int COLOR_WINDOWTEXT = 8;
constexpr int COLOR_CAPTIONTEXT = 9;
constexpr int COLOR_ACTIVEBORDER = 10;
constexpr int COLOR_INACTIVEBORDER = 11;
constexpr int COLOR_APPWORKSPACE = 12;
constexpr int COLOR_HIGHLIGHT = 13;
constexpr int COLOR_HIGHLIGHTTEXT = 14;
constexpr int COLOR_BTNFACE = 15;
constexpr int COLOR_3DFACE = 15;
constexpr int COLOR_BTNSHADOW = 16;
constexpr int COLOR_3DSHADOW = 16;
constexpr int COLOR_GRAYTEXT = 17;
constexpr int COLOR_BTNTEXT = 18;
constexpr int COLOR_INACTIVECAPTIONTEXT = 19;
constexpr int COLOR_BTNHIGHLIGHT = 20;
constexpr int COLOR_3DHIGHLIGHT = 20;
constexpr int COLOR_3DHILIGHT = 20;
constexpr int COLOR_BTNHILIGHT = 20;
constexpr int COLOR_3DDKSHADOW = 21;
constexpr int COLOR_3DLIGHT = 22;
constexpr int COLOR_INFOTEXT = 23;
constexpr int COLOR_INFOBK = 24;
constexpr int COLOR_HOTLIGHT = 26;
constexpr int COLOR_GRADIENTACTIVECAPTION = 27;
constexpr int COLOR_GRADIENTINACTIVECAPTION = 28;
constexpr int COLOR_MENUHILIGHT = 29;
constexpr int COLOR_MENUBAR = 30;

constexpr int SM_CXSCREEN = 0;
constexpr int SM_CYSCREEN = 1;
constexpr int SM_CXVSCROLL = 2;
constexpr int SM_CYHSCROLL = 3;
constexpr int SM_CYCAPTION = 4;
constexpr int SM_CXBORDER = 5;
constexpr int SM_CYBORDER = 6;
constexpr int SM_CXDLGFRAME = 7;
constexpr int SM_CXFIXEDFRAME = 7;
constexpr int SM_CYDLGFRAME = 8;
constexpr int SM_CYFIXEDFRAME = 8;
constexpr int SM_CYVTHUMB = 9;
constexpr int SM_CXHTHUMB = 10;
constexpr int SM_CXICON = 11;
constexpr int SM_CYICON = 12;
constexpr int SM_CXCURSOR = 13;
constexpr int SM_CYCURSOR = 14;
constexpr int SM_CYMENU = 15;
constexpr int SM_CXFULLSCREEN = 16;
constexpr int SM_CYFULLSCREEN = 17;
constexpr int SM_MOUSEPRESENT = 19;
constexpr int SM_CYVSCROLL = 20;
constexpr int SM_CXHSCROLL = 21;
constexpr int SM_SWAPBUTTON = 23;
constexpr int SM_CXMIN = 28;
constexpr int SM_CYMIN = 29;
constexpr int SM_CXSIZE = 30;
constexpr int SM_CYSIZE = 31;
constexpr int SM_CXFRAME = 32;
constexpr int SM_CXSIZEFRAME = 32;
constexpr int SM_CYFRAME = 33;
constexpr int SM_CYSIZEFRAME = 33;
constexpr int SM_CXDOUBLECLK = 36;
constexpr int SM_CYDOUBLECLK = 37;
constexpr int SM_CMOUSEBUTTONS = 43;
constexpr int SM_CXEDGE = 45;
constexpr int SM_CYEDGE = 46;
constexpr int SM_CXSMICON = 49;
constexpr int SM_CYSMICON = 50;
constexpr int SM_CYSMCAPTION = 51;
constexpr int SM_CXMAXIMIZED = 61;
constexpr int SM_CYMAXIMIZED = 62;
constexpr int SM_CXDRAG = 68;
constexpr int SM_CYDRAG = 69;
constexpr int SM_CXMENUCHECK = 71;
constexpr int SM_CYMENUCHECK = 72;
constexpr int SM_MOUSEWHEELPRESENT = 75;
constexpr int SM_XVIRTUALSCREEN = 76;
constexpr int SM_YVIRTUALSCREEN = 77;
constexpr int SM_CXVIRTUALSCREEN = 78;
constexpr int SM_CYVIRTUALSCREEN = 79;
constexpr int SM_CMONITORS = 80;

// The colour of COLOR_x; 0 for an index out of range.
DWORD GetSysColor(int nIndex);
// A solid brush of the colour, shared and never deleted (DeleteObject
// leaves it alone); null for an index out of range.
HBRUSH GetSysColorBrush(int nIndex);
// 0 for an unknown index.
int GetSystemMetrics(int nIndex);

// SystemParametersInfo actions.
constexpr UINT SPI_GETWORKAREA = 0x0030;

// SPI_GETWORKAREA fills the RECT at pvParam with the work area of the
// primary monitor (Monitor.h): the part of the screen windows are maximised
// to. FALSE with ERROR_INVALID_PARAMETER for any other action or a null
// pvParam.
BOOL SystemParametersInfoA(UINT uiAction, UINT uiParam, LPVOID pvParam, UINT fWinIni);
