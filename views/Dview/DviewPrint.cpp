// TDrawView: printing the view's window as a black-and-white image on one
// page.
#include "views/Dview/Dview.h"

void TDrawView::PrintView() {}
