// Building a form in its constructor: a control owned by `owner`, placed in
// `parent` at the bounds given.
#pragma once

#include "platform/vcl/Controls.h"

template <class T>
T *PlaceControl(TComponent *owner, TWinControl *parent, int x, int y, int w, int h) {
  T *control = new T(owner);
  control->Parent = parent;
  control->SetBounds(x, y, w, h);
  return control;
}
