/*
 * Checks one row of the editor's parameter grid at a time. ReadParamRow cuts the name on a
 * character boundary and tests its characters with IsValidParamName. It then checks the name
 * against the parameters already accepted and reads the three numbers. Only when every test passes
 * does it fill the caller's parameter. ParamRowMessage turns a refusing verdict and its grid row
 * into the status-line text.
 */
#include "formula/dialogs/Indexeditor/ParamGridRules.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/kernel/Gbk.h"

namespace {

// One byte of the name field is kept for the terminating zero.
constexpr size_t kParamNameBytes = sizeof(CZkIndexParam::name) - 1;  // 31

bool IsLetter(unsigned char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; }
bool IsDigit(unsigned char c) { return c >= '0' && c <= '9'; }
bool IsTrailByte(unsigned char c) { return c >= 0x40 && c <= 0xFE && c != 0x7F; }

double ReadNumber(const std::string &cell) { return ReadParamValue(cell); }

}  // namespace

bool IsValidParamName(const char *name) {
  for (size_t i = 0; name[i] != '\0'; ++i) {
    const auto c = static_cast<unsigned char>(name[i]);
    if (IsLetter(c) || (IsDigit(c) && i > 0)) continue;
    // A byte above 0x80 counts only with a valid trail byte after it; at the end of the string the
    // next byte is the terminator, which fails the test, so a lone lead byte makes the name
    // invalid.
    if (c > 0x80 && IsTrailByte(static_cast<unsigned char>(name[i + 1]))) {
      ++i;
      continue;
    }
    return false;
  }
  return true;
}

ParamRowVerdict ReadParamRow(const CZkIndex &accepted, const std::string &name, const std::string &minimum,
                             const std::string &maximum, const std::string &defaultValue, CZkIndexParam *param) {
  const std::string cut = name.substr(0, GbkCutLength(name, kParamNameBytes));
  if (cut.empty()) return ParamRowVerdict::kEmpty;
  if (!IsValidParamName(cut.c_str())) return ParamRowVerdict::kBadName;
  // The repeat test looks only at the parameters already in `accepted`, so of two rows with equal
  // names the later one is refused.
  if (accepted.FindParam(cut.c_str()) >= 0) return ParamRowVerdict::kRepeatedName;
  const double min = ReadNumber(minimum), max = ReadNumber(maximum), def = ReadNumber(defaultValue);
  if (min > max) return ParamRowVerdict::kBadRange;
  if (!(min <= def && def <= max)) return ParamRowVerdict::kBadDefault;
  // Zeroing first leaves the name NUL-terminated, since at most 31 bytes are copied into the
  // field.
  std::memset(param, 0, sizeof *param);
  std::memcpy(param->name, cut.data(), cut.size());
  param->min = min;
  param->max = max;
  param->defaultValue = def;
  param->reserved = 1.0;
  param->value = def;
  return ParamRowVerdict::kAccepted;
}

std::string ParamRowMessage(ParamRowVerdict verdict, int row) {
  const char *format = nullptr;
  switch (verdict) {
    case ParamRowVerdict::kBadName:
      format = "参数 %d 名称错误。参数名称只能由字母、汉字、数字和下划线组成，并且首字符不能为数字。  ";
      break;
    case ParamRowVerdict::kRepeatedName:
      format = "参数 %d 名称与已有参数重复，请使用其它名称。  ";
      break;
    case ParamRowVerdict::kBadRange:
      format = "错误。参数 %d 的最小值必须小于等于最大值。  ";
      break;
    case ParamRowVerdict::kBadDefault:
      format = "错误。参数 %d 的缺省值必须介于最小值与最大值之间。  ";
      break;
    default:
      return "";
  }
  char text[256];
  std::snprintf(text, sizeof text, format, row);
  return text;
}

