// What the server editor and the speed-test dialog share around a speed
// measurement: how long it may run, and the list box that shows each server
// with its speed, one line per server of the list.
#pragma once

#include <cstdint>

#include "controls/XPListBox.h"
#include "net/login/Quotenetwork.h"
#include "net/ui/SpeedMeasurement.h"

// The time-out of .\server.ini in seconds; 16 where it asks for no limit,
// since without one a silent server would keep the measurement running.
int32_t SpeedTestTimeoutSeconds();

// One line per server of the list, in the style given.
void FillSpeedList(TXPListBox *list, const ServerList &servers, SpeedTextStyle style);

// Rewrites line index (none outside the list) from its server; the
// selection stays where it is.
void UpdateSpeedLine(TXPListBox *list, const ServerList &servers, int index, SpeedTextStyle style);

// Shows what one result did: the line it was stored in, and the fastest
// line selected.
void ShowSpeedOutcome(TXPListBox *list, const ServerList &servers, const SpeedMeasurement::Outcome &outcome,
                      SpeedTextStyle style);
