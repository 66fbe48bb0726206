// Item lists of the instrument detail panel. Which items the panel shows
// depends on a layout number 0-8 chosen from the instrument's kind type and
// its market's type; the lists live in defui.ini (configuration kind 3),
// section "UI", keys DetailItem30 to DetailItem38, as comma lists of decimal
// item ids. The meaning of the ids belongs to the panel.
#pragma once

#include <cstdint>

#include "market/store/STKPTR.h"

constexpr int kDetailItemCount = 128;

constexpr const char *kDefaultDetailItems =
    "31,30,29,28,27,17,18,19,20,21,1,2,3,4,5,6,7,8,9,10,37,38,11,12,13,14";

// Layout of an instrument, t being its kind's type code and m its market's
// type; the first rule that holds: t 202 -> 7; t 102 -> 8; t 204 -> 6;
// m 6 -> 4; m 0 with t neither 100 nor 201 -> 1; t 201 or m 2 -> 2; m 3 -> 3;
// m 4 -> 5; otherwise 0. A handle whose kind does not resolve counts as
// kind type 0; a handle of no loaded market gets 0.
int32_t GetDetailLayout(const STKPTR &instrument);

// Clears the 128 items, then stores the ids of the layout's list in order
// (each cut to 8 bits, at most 128; the list is read through a 1024-byte
// buffer). defaultsOnly reads the shipped defaults, not the user's list.
void LoadDetailItems(int32_t layout, uint8_t items[kDetailItemCount], bool defaultsOnly);
// Stores the ids up to the first 0 (at most 128) as the layout's list
// "id,id,..."; the configuration store keeps only a list that differs from
// the default file.
void SaveDetailItems(int32_t layout, const uint8_t items[kDetailItemCount]);

// The same with the instrument's layout.
void LoadDetailItems(const STKPTR &instrument, uint8_t items[kDetailItemCount], bool defaultsOnly);
void SaveDetailItems(const STKPTR &instrument, const uint8_t items[kDetailItemCount]);
