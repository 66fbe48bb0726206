// The splitter above the docked trading panel: a splitter that, after its
// own painting, hands its canvas to OnPaint (the trade link banner).
#pragma once

#include "platform/vcl/ExtCtrls.h"

class TLinkSplitter : public TSplitter {
 public:
  explicit TLinkSplitter(TComponent *AOwner) : TSplitter(AOwner) {}

  TNotifyEvent OnPaint;

 protected:
  void Paint() override {
    TSplitter::Paint();
    if (OnPaint) OnPaint(this);
  }
};
