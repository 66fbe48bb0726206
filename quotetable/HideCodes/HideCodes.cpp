/*
 * Reads one block's hidden-code list from section Hide of HideCode.ini in the user folder and
 * tests whether a code is a whole item of it.
 */
#include "quotetable/HideCodes/HideCodes.h"

#include <cstring>

#include "core/env/UserFolder.h"
#include "platform/kernel/Gbk.h"
#include "platform/kernel/Profile.h"

std::string HiddenCodesFile() { return std::string(UserFolder) + "HideCode.ini"; }

bool HiddenCodesKeyUsable(const char *blockName) {
  if (blockName == nullptr || *blockName == 0) return false;
  for (const auto *p = reinterpret_cast<const unsigned char *>(blockName); *p != 0; ++p) {
    // A lead byte with a following byte is skipped as a pair, so no trail byte counts as '=' or
    // ']'.
    if (IsDBCSLeadByte(*p) && p[1] != 0) {
      ++p;
      continue;
    }
    if (*p == '=' || *p == ']' || *p == ';' || *p == '\r' || *p == '\n') return false;
  }
  return true;
}

std::string ReadHiddenCodes(const char *blockName) {
  if (!HiddenCodesKeyUsable(blockName)) return "";
  char list[kHiddenListSize] = {};
  const std::string file = HiddenCodesFile();
  GetPrivateProfileStringA("Hide", blockName, "", list, sizeof list, file.c_str());
  return list;
}

bool HiddenCodeListed(const char *list, const char *code) {
  const size_t n = std::strlen(code);
  if (n == 0) return false;
  // In "600000,60" the code "60" fails at the start and matches after the comma.
  for (const char *p = std::strstr(list, code); p != nullptr; p = std::strstr(p + 1, code)) {
    const bool starts = p == list || p[-1] == ',';
    const bool ends = p[n] == ',' || p[n] == 0;
    if (starts && ends) return true;
  }
  return false;
}
