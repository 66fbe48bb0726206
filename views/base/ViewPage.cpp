/*
 * The page's window is the handle of its page control.
 */
#include "views/base/ViewPage.h"

#include "platform/vcl/Controls.h"

HWND ViewPage::PageWindow() { return PageControl()->Handle; }
