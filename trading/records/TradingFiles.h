// The trading files: the shared ..\cfg\Consign.ini, the user's Consign.ini
// in the user folder and the investor's in the investor folder, the INI
// reads every user of them shares, and the test of an investor id that
// names the investor's folder.
#pragma once

#include <cstddef>
#include <string>

std::string SharedConsignPath();
std::string UserConsignPath();
std::string InvestorConsignPath(const std::string &investorID);

// A signed integer of an INI file; def when the key is missing or empty.
int ReadConsignInt(const std::string &file, const char *section, const char *key, int def);
std::string ReadConsignString(const std::string &file, const char *section, const char *key, const char *def,
                              size_t maxLength = 255);

// True when an investor id can name a folder: one path component of
// A-Z a-z 0-9 . _ - (no "..", no leading dot), 1 to 31 characters.
bool IsValidInvestorID(const char *id);
