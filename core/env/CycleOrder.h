// The chart period cycle: the order in which the period-cycle commands walk
// the chart periods, and which of them take part. Stored as the text
// "CycleOrder" of Setting.ini (configuration kind 4, section "Parameter"):
// comma-separated items, each a flag character ('0' left out of the cycle,
// anything else in it) directly followed by a period token, as in "1D".
#pragma once

#include <cstdint>

constexpr int kCyclePeriodCount = 15;

// Period codes 0-14 in cycle order, and one flag (0 or 1) per position.
extern uint8_t CyclePeriods[kCyclePeriodCount];
extern uint8_t CycleEnabled[kCyclePeriodCount];
// Positions in use; 15 after LoadCycleOrder.
extern int32_t CycleCount;

constexpr const char *kDefaultCycleOrder = "0T,11,13,15,115,130,160,1120,1240,0Y,1D,1W,1M,1S,0X";

// Token of a period code ("T", "1", "3", "Y", "5", "15", "30", "60", "D",
// "W", "M", "S", "X", "120", "240"); null outside 0-14.
const char *CycleToken(int code);

// Reads "CycleOrder" (at most 63 characters). Items are taken in order while
// fewer than 15 are held; an item whose token is unknown makes the reader
// step one character and read the next character as a flag; a period that
// occurs again is dropped (the first occurrence wins with its flag). Every
// period missing afterwards is appended in ascending code order with flag 0,
// so the list always holds all 15 periods once.
void LoadCycleOrder();

// Writes the 15 positions as "CycleOrder" ("1D,0W,..."); a position whose
// code is outside 0-14 is skipped.
void SaveCycleOrder();
