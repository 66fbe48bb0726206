// TXPTreeView: the tree view of the control set: the tree view's whole
// behaviour with the flat one-pixel frame in place of the sunken edge.
#pragma once

#include "platform/vcl/TreeViews.h"

class TXPTreeView : public TTreeView {
 public:
  explicit TXPTreeView(TComponent *AOwner);

  void WndProc(TMessage &Message) override;

 protected:
  void CreateParams(TCreateParams &Params) override;
};
