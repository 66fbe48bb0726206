// TTechForm: the drawn objects of the chart (their list, editing and
// files). No drawn object is made yet: the list stays empty and no drawing
// file is read or written.
#include "chart/Techfm/Techfm.h"

void TTechForm::DeleteAllLines() {
  DestroyLines();
  SelectedLine = 0;
  AppendLineRecords();
  RedrawScreen(true);
}

void TTechForm::DeletePaneLines(int) {}

void TTechForm::UpdateLineContexts() {}

void TTechForm::DestroyLines() {
  for (TLine *&line : Lines) line = nullptr;
  LineCount = 0;
}

void TTechForm::AppendLineRecords() {}

void TTechForm::LoadLineRecords() {}

void TTechForm::AppendRefLines() {}

void TTechForm::LoadRefLines() {}

void TTechForm::FormContextPopup(TObject *Sender, POINT MousePos, bool &Handled) {
  TDrawView::FormContextPopup(Sender, MousePos, Handled);
}

void TTechForm::DelLineClick(TObject *) {}

void TTechForm::A1Click(TObject *) {}

void TTechForm::N35Click(TObject *) {}
