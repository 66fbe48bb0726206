// The overlay on which a page draws its splitter-drag feedback: a child of
// the main frame that is never painted, so while it is shown the windows
// beneath show through and lines drawn on its canvas (XOR) land on them.
// One instance serves every page; it is hidden between drags.
#pragma once

#include "platform/vcl/Forms.h"

class TTranspWnd : public TForm {
 public:
  // A hidden, borderless child window of the main frame's window, whose
  // window class has no background brush.
  explicit TTranspWnd(TCustomForm *mainFrame);

  // Shows the overlay at (x, y, width, height) of the main frame's client
  // area, above its siblings, without activating or painting anything.
  void ShowOver(int x, int y, int width, int height);
  // Hides it again.
  void HideOver();

  void WndProc(TMessage &Message) override;

 protected:
  void CreateParams(TCreateParams &Params) override;

 private:
  void FormClose(TObject *Sender, TCloseAction &Action);

  TCustomForm *mainFrame_;
};
