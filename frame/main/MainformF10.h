// The main window's part of the F10 view: the view registered with the
// view factory, the login panel's choice of the F10 server, and the view's
// record in the state dump.
#pragma once

#include <string>

class TClientRight;
class TMultiViewChild;

namespace mainform_f10 {

// The view factory builds the F10 view for kind 8196.
void RegisterViews();
// The login panel has the F10 server chosen anew for the network of the
// quote server it stored.
void ConnectLoginPanel(TClientRight &dialog);
// For an F10 pane: "f10", its instrument, the selected title, the titles
// (','-joined), the text's byte count and hash, the text pane's top, its
// right indent and the view's client area on the screen.
void AppendPaneState(std::string &out, const TMultiViewChild *pane);

}  // namespace mainform_f10
