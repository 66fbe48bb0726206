// TTechForm: the pop-up menu as it opens, its captions, and the display
// commands.
#include "chart/Techfm/Techfm.h"
#include "platform/user/Paint.h"

void TTechForm::PopupMenu1Popup(TObject *Sender) { TDrawView::PopupMenu1Popup(Sender); }

void TTechForm::UpdateMenuCaptions() { TDrawView::UpdateMenuCaptions(); }

void TTechForm::N29Click(TObject *) {}

void TTechForm::N20Click(TObject *) {}

void TTechForm::R1Click(TObject *) {}

void TTechForm::V1Click(TObject *) {}

void TTechForm::N25Click(TObject *) {}

void TTechForm::N36Click(TObject *) {}

void TTechForm::N37Click(TObject *) {}

void TTechForm::N39Click(TObject *) {}

// The side panel on or off; the chart takes the width it leaves, the panes
// keep their heights.
void TTechForm::N5Click(TObject *Sender) {
  TDrawView::N5Click(Sender);
  const bool panel = Panel1->Visible;
  const int panelWidth = panel ? static_cast<int>(Panel1->Width) : 0;
  if (ChartRect.right - ChartRect.left == ClientWidth - panelWidth) return;
  const int left = panel && Panel1->Align == alLeft ? panelWidth : 0;
  ChartRect = RECT{left, 0, left + ClientWidth - panelWidth, ClientHeight};
  for (int i = 0; i < PaneCount(); ++i) {
    PaneRect[i].left = ChartRect.left;
    PaneRect[i].right = ChartRect.right;
  }
  HDC dc = GetDC(Handle);
  Canvas.Create(dc, ChartRect.right, ChartRect.bottom);
  ReleaseDC(Handle, dc);
  PlaceInfoPanel();
  PaintTechChart();
}

void TTechForm::NLineClick(TObject *) {}

void TTechForm::NPropertyClick(TObject *) {}
