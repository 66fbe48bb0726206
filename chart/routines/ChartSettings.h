// The process-wide chart settings the painters read on every paint: hollow
// rising candles, antialiased one-pixel lines and the time limit of a
// pane's indicator calculation. The K-line chart loads them.
#pragma once

#include <cstdint>

// clrfont.ini [Parameter] KLineMode: not 0 draws rising candle bodies and
// volume bars hollow. Default 0.
extern int32_t KLineMode;
// clrfont.ini [Parameter] AntiAlias: not 0 allows antialiased one-pixel
// lines. Default 1.
extern int32_t AntiAlias;
// Setting.ini [Parameter] CalcTimeLimit: milliseconds one calculation a
// chart pane starts may take (0: no limit). Default 1000.
extern uint32_t CalcTimeLimit;

// Reads the three settings from the configuration store.
void LoadChartSettings();
