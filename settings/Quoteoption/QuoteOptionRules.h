// The rules of the quote and display settings dialog that need no window:
// the period codes of the default period, the wheel bits of the display
// flag word, the data items of the charts' information window with their
// titles per layout, the checks of the default indicator lists, the skin
// names of a layout and the status-bar entries.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace quoteoption {

// Configuration file kinds the dialog reads and writes.
inline constexpr uint8_t kDetailKind = 3;   // defui.ini, the data-item lists
inline constexpr uint8_t kSettingKind = 4;  // Setting.ini
inline constexpr uint8_t kClrFontKind = 5;  // clrfont.ini
inline constexpr uint8_t kDefUiKind = 6;    // defui.ini

// Bits of the display flag word (defui.ini UI Property).
inline constexpr int32_t kBitTicksUpward = 0x1;
inline constexpr int32_t kBitInfoLeft = 0x4;
inline constexpr int32_t kBitNoPreCloseMiddle = 0x8;
inline constexpr int32_t kBitTodayMinutes = 0x10;
inline constexpr int32_t kBitNoAxis = 0x20;
inline constexpr int32_t kBitAxisRight = 0x40;
inline constexpr int32_t kBitWheelPage = 0x80;
inline constexpr int32_t kBitWheelNext = 0x100;
inline constexpr int32_t kBitNoEnterCycle = 0x200;
inline constexpr int32_t kBitNoTickAverage = 0x400;
inline constexpr int32_t kBitVolumeColours = 0x1000;
inline constexpr int32_t kBitNoRaisedInterest = 0x2000;
inline constexpr int32_t kBitNoTradeLines = 0x4000;

// Period combo item 0-11 to the code stored in DefCycle; -1 (no selection)
// and anything out of range give 8 (日线).
int32_t PeriodCodeOfItem(int item);
// The combo item of a stored code; codes outside the table show item 0.
int PeriodItemOfCode(int32_t code);
// The combo captions, in item order.
const std::vector<const char *> &PeriodCaptions();

// The wheel combo's item for a flag word: 2 with bit 8, else 1 with bit 7,
// else 0.
int WheelItemOfProperty(int32_t property);
// The flag word with bits 7 and 8 set from the wheel item (1 bit 7, 2 bit 8,
// any other neither).
int32_t PropertyWithWheel(int32_t property, int item);
// The word with the bit set when on, cleared otherwise.
int32_t WithBit(int32_t word, int32_t bit, bool on);

// Clamps the number at the start of an enlargement edit's text (atol) to
// 0-100.
int32_t ClampZoom(const char *text);

// Data items of the information window: the nine layout captions, the 40
// known ids in the order of unticked items, and the title of an id on a
// layout's tab (null for an unknown id).
inline constexpr int kDetailLayouts = 9;
const char *DetailLayoutCaption(int layout);
const std::vector<uint8_t> &KnownDetailItems();
bool IsKnownDetailItem(uint8_t id);
const char *DetailItemTitle(uint8_t id, int layout);

// Where an indicator sits: 0 sub chart, 1 main-chart overlay, 2 main chart;
// -1 when the formula store has no indicator of the name.
using IndexPlaceLookup = std::function<int(const char *name)>;
// The names of a comma list, each cut to 15 bytes and trimmed; empty names
// stay in place (the text is read up to 255 bytes).
std::vector<std::string> IndicatorNames(const std::string &text);
// The message the main-indicator text fails with, or empty when it passes.
std::string CheckMainGraph(const std::string &text, const IndexPlaceLookup &place);
// The same for the sub-indicator text (an empty list passes).
std::string CheckSubGraph(const std::string &text, const IndexPlaceLookup &place);

// The names of skins 0, 1, 2 ... of a layout, from GENERAL NAME of
// ".\skin\<layout>\<n>\skin.ini", up to the first missing or empty one.
std::vector<std::string> SkinNames(int layout);

// A status-bar entry "name,market code,instrument code,value item" split
// into its parts; empty parts are dropped.
std::vector<std::string> StatusBarParts(const std::string &entry);
std::string StatusBarEntry(const std::string &name, int marketCode, const std::string &code, int valueItem);

}  // namespace quoteoption
