// The hot-key table of the main window's commands: built-in defaults, the
// user's HotKey.ini (section "HotKey", key "h<command>" = key text), and the
// match of one key press against the single-key entries.
#pragma once

#include <cstdint>

#include "core/env/HotKeyText.h"
#include "platform/kernel/WinTypes.h"

constexpr int kHotKeyTableSize = 128;
// Commands 1-83 sit in entries 0-82.
constexpr int kHotKeyCommands = 83;

// Entry i holds command i + 1; an entry whose command is 0 ends the used part.
extern HotKeyEntry HotKeyTable[kHotKeyTableSize];

// Clears the table and fills commands 1-83 from the user's HotKey.ini; a
// command missing from the file takes its default key.
void LoadHotKeys();

// Writes every used entry's key text to the user's HotKey.ini, also keys
// equal to the defaults, and an empty value for a command without a key.
void SaveHotKeys();

// Command of the first single-key entry, in list order, that matches the key
// press, or 0. modifiers: kHotKeyCtrl, kHotKeyShift and kHotKeyAlt for the
// keys held down with it; numLock: the NumLock state (keypad digits or
// cursor keys). Typed sequences are not matched here.
int MatchHotKey(UINT virtualKey, uint32_t modifiers, bool numLock);
