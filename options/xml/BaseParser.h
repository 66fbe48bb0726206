// A small event-driven XML reader over expat. BaseParser hands a file to
// expat in 1024-byte chunks and turns its callbacks into virtual operations;
// CommonParser adds the path of the open elements ("/Root/List") and an
// error flag. A reader for one format derives from CommonParser and
// overrides OnStartElement; it sees the path of the enclosing elements until
// it calls CommonParser::OnStartElement.
//
// Expat's defaults are kept: no external entities or DTDs are loaded, and
// its amplification limits stop entity-expansion bombs. Files larger than
// kMaxXmlFileSize are refused before parsing.
#pragma once

#include <cstdint>
#include <map>
#include <string>

struct XML_ParserStruct;

namespace UtilitySpace {

// Attribute name to value, both UTF-8 as expat delivers them.
using AttributeSet = std::map<std::string, std::string>;

inline constexpr int64_t kMaxXmlFileSize = 16 * 1024 * 1024;

class BaseParser {
 public:
  BaseParser() = default;
  virtual ~BaseParser();
  BaseParser(const BaseParser &) = delete;
  BaseParser &operator=(const BaseParser &) = delete;

  // Element events with expat's position (line from 1, column from 0).
  virtual void OnStartElement(const std::string &name, const AttributeSet &attributes, int64_t line,
                              int64_t column);
  virtual void OnEndElement(const std::string &name, int64_t line, int64_t column);
  // A run of text; expat may split one run into several calls.
  virtual void OnCharacterData(const std::string &text, int64_t line, int64_t column);
  // The first error of a parse, at expat's position of it.
  virtual void OnParseError(int64_t line, int64_t column);

  // Parses the file (path in Windows form). True when the whole file was
  // read without error; false when it cannot be opened, is larger than
  // kMaxXmlFileSize (no operation called in either case) or is malformed
  // (OnParseError called once, reading stops).
  bool ParseFile(const std::string &path);

 protected:
  XML_ParserStruct *parser_ = nullptr;  // valid only while ParseFile runs
};

class CommonParser : public BaseParser {
 public:
  CommonParser() = default;
  ~CommonParser() override;

  void OnStartElement(const std::string &name, const AttributeSet &attributes, int64_t line,
                      int64_t column) override;
  void OnEndElement(const std::string &name, int64_t line, int64_t column) override;
  void OnCharacterData(const std::string &text, int64_t line, int64_t column) override;
  void OnParseError(int64_t line, int64_t column) override;

  // The named attribute converted to code page 936; empty when absent.
  static std::string GetAttribute(const AttributeSet &attributes, const std::string &name);

  const std::string &GetPath() const { return path_; }
  bool HasError() const { return error_; }

 private:
  std::string path_;
  bool error_ = false;
};

// UTF-8 to wide characters: one-byte characters and complete three-byte
// sequences only; everything else (two- and four-byte characters, stray or
// cut continuation bytes) is dropped.
std::wstring Utf8ToWide(const std::string &text);
// Utf8ToWide, then to code page 936 up to the first NUL character;
// characters the code page lacks become '?'.
std::string Utf8ToAnsi(const std::string &text);

}  // namespace UtilitySpace
