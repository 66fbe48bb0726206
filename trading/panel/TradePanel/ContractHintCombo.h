// The contract combos of the order panel: while the entry field is empty it
// shows the grey hint " 请选择商品" in the combo's font, so that an empty
// panel says what to do first.
#pragma once

#include "controls/XPComboBox.h"
#include "platform/gdi/DeviceContext.h"

// The hint's text (11 bytes) and its grey.
inline constexpr char kContractHint[] = " 请选择商品";
inline constexpr COLORREF kContractHintColour = 0x00808080;  // 8421504

// Draws the hint at the top-left corner of the text area, in the font.
void PaintContractHint(HDC dc, HFONT font, const RECT &textArea);

class TContractComboBox : public TXPComboBox {
 public:
  explicit TContractComboBox(TComponent *AOwner) : TXPComboBox(AOwner) {}
  void WndProc(TMessage &Message) override;

 private:
  bool EntryEmpty() const;
  // The field erased again, so that the hint comes back.
  void Refresh();
  void DrawHint();
};
