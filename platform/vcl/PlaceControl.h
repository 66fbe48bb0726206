// Building a form in its constructor: a control owned by `owner`, placed in
// `parent` at the bounds given.
#pragma once

#include "platform/vcl/Controls.h"
#include "platform/vcl/StdCtrls.h"

template <class T>
T *PlaceControl(TComponent *owner, TWinControl *parent, int x, int y, int w, int h) {
  T *control = new T(owner);
  control->Parent = parent;
  control->SetBounds(x, y, w, h);
  return control;
}

// The same with its component name.
template <class T>
T *PlaceNamed(TComponent *owner, TWinControl *parent, const char *name, int x, int y, int w, int h) {
  T *control = PlaceControl<T>(owner, parent, x, y, w, h);
  control->Name = name;
  return control;
}

// A named control with its caption.
template <class T>
T *PlaceCaptioned(TComponent *owner, TWinControl *parent, const char *name, const char *caption, int x, int y, int w,
                  int h) {
  T *control = PlaceNamed<T>(owner, parent, name, x, y, w, h);
  control->Caption = caption;
  return control;
}

// A named label at its place, sized by its caption.
inline TLabel *PlaceLabel(TComponent *owner, TWinControl *parent, const char *name, const char *caption, int x, int y) {
  TLabel *label = new TLabel(owner);
  label->Name = name;
  label->Parent = parent;
  label->Left = x;
  label->Top = y;
  label->Caption = caption;
  return label;
}
