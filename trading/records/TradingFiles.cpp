#include "trading/records/TradingFiles.h"

#include <cstdlib>

#include "core/env/UserFolder.h"
#include "market/store/MarketTables.h"
#include "platform/kernel/Profile.h"

std::string SharedConsignPath() { return "..\\cfg\\Consign.ini"; }
std::string UserConsignPath() { return std::string(UserFolder) + "Consign.ini"; }
std::string InvestorConsignPath(const std::string &investorID) {
  return std::string(UserFolder) + investorID + "\\Consign.ini";
}

int ReadConsignInt(const std::string &file, const char *section, const char *key, int def) {
  char text[32] = {};
  GetPrivateProfileStringA(section, key, "", text, sizeof text, file.c_str());
  return text[0] == '\0' ? def : std::atoi(text);
}

std::string ReadConsignString(const std::string &file, const char *section, const char *key, const char *def,
                              size_t maxLength) {
  std::string buffer(maxLength + 1, '\0');
  const DWORD n = GetPrivateProfileStringA(section, key, def, buffer.data(), static_cast<DWORD>(buffer.size()),
                                           file.c_str());
  buffer.resize(n);
  return buffer;
}

bool IsValidInvestorID(const char *id) { return id != nullptr && IsSafePathComponent(id, 32); }
