// TTechForm: the title row (quote line, links, load progress) and the pane
// title lines.
#include "chart/Techfm/Techfm.h"

void TTechForm::DrawTitleQuote(HDC) {}

void TTechForm::DrawOverlayLink(HDC) {}

void TTechForm::DrawOptionLink(HDC) {}

void TTechForm::DrawPaneTitles(HDC, bool) {}

void TTechForm::SetLoadPercent(int32_t percent) { LoadPercent = percent; }

void TTechForm::DrawLoadProgress(HDC) {}
