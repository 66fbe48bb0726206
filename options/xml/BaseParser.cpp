#include "options/xml/BaseParser.h"

#include <expat.h>

#include <cstring>
#include <vector>

#include "core/base/FileIO.h"
#include "platform/kernel/Gbk.h"

namespace UtilitySpace {

namespace {

constexpr int kChunkSize = 1024;

// What the expat handlers reach through the user-data pointer of their own
// parser.
struct Context {
  BaseParser *self;
  XML_Parser parser;
};

int64_t Line(XML_Parser p) { return static_cast<int64_t>(XML_GetCurrentLineNumber(p)); }
int64_t Column(XML_Parser p) { return static_cast<int64_t>(XML_GetCurrentColumnNumber(p)); }

void XMLCALL StartHandler(void *userData, const XML_Char *name, const XML_Char **atts) {
  const Context *c = static_cast<const Context *>(userData);
  AttributeSet set;
  for (int i = 0; atts != nullptr && atts[i] != nullptr; i += 2) {
    set[atts[i]] = atts[i + 1] != nullptr ? atts[i + 1] : "";  // a repeated name keeps the later value
  }
  c->self->OnStartElement(name, set, Line(c->parser), Column(c->parser));
}

void XMLCALL EndHandler(void *userData, const XML_Char *name) {
  const Context *c = static_cast<const Context *>(userData);
  c->self->OnEndElement(name, Line(c->parser), Column(c->parser));
}

void XMLCALL TextHandler(void *userData, const XML_Char *s, int len) {
  const Context *c = static_cast<const Context *>(userData);
  if (len < 0) {
    len = 0;
  }
  // The text ends at an embedded NUL, if any.
  const std::string text(s, strnlen(s, static_cast<size_t>(len)));
  c->self->OnCharacterData(text, Line(c->parser), Column(c->parser));
}

struct ParserHolder {
  XML_Parser parser;
  ~ParserHolder() {
    if (parser != nullptr) XML_ParserFree(parser);
  }
};

struct FileHolder {
  int32_t handle;
  ~FileHolder() {
    if (handle >= 0) FileClose(handle);
  }
};

}  // namespace

BaseParser::~BaseParser() = default;

void BaseParser::OnStartElement(const std::string &, const AttributeSet &, int64_t, int64_t) {}
void BaseParser::OnEndElement(const std::string &, int64_t, int64_t) {}
void BaseParser::OnCharacterData(const std::string &, int64_t, int64_t) {}
void BaseParser::OnParseError(int64_t, int64_t) {}

bool BaseParser::ParseFile(const std::string &path) {
  ParserHolder holder{XML_ParserCreate(nullptr)};
  if (holder.parser == nullptr) {
    return false;
  }
  Context context{this, holder.parser};
  XML_SetUserData(holder.parser, &context);
  XML_SetElementHandler(holder.parser, StartHandler, EndHandler);
  XML_SetCharacterDataHandler(holder.parser, TextHandler);

  FileHolder file{FileOpen(path.c_str(), "rb", 0)};
  if (file.handle < 0) {
    return false;
  }
  if (FileSize(file.handle) > kMaxXmlFileSize) {
    return false;
  }
  parser_ = holder.parser;
  bool result = true;
  char buffer[kChunkSize];
  int64_t total = 0;
  for (;;) {
    const int32_t got = FileRead(file.handle, buffer, 1, sizeof buffer);
    const int32_t n = got > 0 ? got : 0;
    total += n;
    // The size was checked at the start; a file that grows meanwhile is cut
    // at the limit with a final chunk.
    const bool final = n < kChunkSize || total >= kMaxXmlFileSize;
    if (XML_Parse(holder.parser, buffer, n, final ? 1 : 0) == XML_STATUS_ERROR) {
      OnParseError(Line(holder.parser), Column(holder.parser));
      result = false;
      break;
    }
    if (final) {
      break;
    }
  }
  parser_ = nullptr;
  return result;
}

// --- CommonParser -------------------------------------------------------------

CommonParser::~CommonParser() = default;

void CommonParser::OnStartElement(const std::string &name, const AttributeSet &, int64_t, int64_t) {
  path_ += "/";
  path_ += name;
}

void CommonParser::OnEndElement(const std::string &, int64_t, int64_t) {
  const size_t slash = path_.rfind('/');
  if (slash != std::string::npos) {
    path_.erase(slash);
  }
}

void CommonParser::OnCharacterData(const std::string &, int64_t, int64_t) {}

void CommonParser::OnParseError(int64_t, int64_t) { error_ = true; }

std::string CommonParser::GetAttribute(const AttributeSet &attributes, const std::string &name) {
  auto it = attributes.find(name);
  return it != attributes.end() ? Utf8ToAnsi(it->second) : std::string();
}

// --- Conversions --------------------------------------------------------------

std::wstring Utf8ToWide(const std::string &text) {
  std::wstring out;
  const size_t n = text.size();
  for (size_t i = 0; i < n; ++i) {
    const auto b0 = static_cast<unsigned char>(text[i]);
    if (b0 < 0x80) {
      out.push_back(static_cast<wchar_t>(b0));
    } else if (b0 >= 0xE0 && b0 <= 0xEF && i + 2 < n) {
      const auto b1 = static_cast<unsigned char>(text[i + 1]);
      const auto b2 = static_cast<unsigned char>(text[i + 2]);
      if ((b1 & 0xC0) == 0x80 && (b2 & 0xC0) == 0x80) {
        out.push_back(static_cast<wchar_t>((b0 & 0x0F) << 12 | (b1 & 0x3F) << 6 | (b2 & 0x3F)));
        i += 2;
      }
    }
    // Every other byte yields nothing.
  }
  return out;
}

std::string Utf8ToAnsi(const std::string &text) {
  const std::wstring wide = Utf8ToWide(text);
  // Back to UTF-8 (only one- and three-byte characters remain), up to the
  // first NUL character, then to code page 936.
  std::string utf8;
  for (const wchar_t w : wide) {
    const auto c = static_cast<uint32_t>(w);
    if (c == 0) {
      break;
    }
    if (c < 0x80) {
      utf8.push_back(static_cast<char>(c));
    } else if (c >= 0xD800 && c <= 0xDFFF) {
      utf8.push_back('?');  // a lone surrogate has no character to convert
    } else if (c < 0x800) {
      utf8.push_back(static_cast<char>(0xC0 | (c >> 6)));
      utf8.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
      utf8.push_back(static_cast<char>(0xE0 | (c >> 12)));
      utf8.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
      utf8.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
  }
  return Utf8ToGbk(utf8);
}

}  // namespace UtilitySpace
