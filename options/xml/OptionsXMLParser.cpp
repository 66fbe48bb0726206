#include "options/xml/OptionsXMLParser.h"

#include <cstdlib>
#include <vector>

#include "core/base/SplitString.h"

namespace UtilitySpace {

namespace {

int32_t Number(const std::string &text) { return static_cast<int32_t>(std::atol(text.c_str())); }

}  // namespace

OptionsXMLParser::OptionsXMLParser() { fileTime_.Clear(); }

OptionsXMLParser::~OptionsXMLParser() = default;

void OptionsXMLParser::OnStartElement(const std::string &name, const AttributeSet &attributes, int64_t line,
                                      int64_t column) {
  const std::string &path = GetPath();
  if (path == "/Root" && name == "Class") {
    marketText_ = GetAttribute(attributes, "Market");
    const std::string text = GetAttribute(attributes, "DateTime");
    std::vector<std::string> halves;
    SplitString(text.c_str(), " ", halves);
    if (halves.size() == 2) {
      std::vector<std::string> date;
      std::vector<std::string> time;
      SplitString(halves[0].c_str(), "-", date);
      SplitString(halves[1].c_str(), ":", time);
      if (date.size() == 3 && time.size() == 3) {
        fileTime_.year = Number(date[0]);
        fileTime_.month = Number(date[1]);
        fileTime_.day = Number(date[2]);
        fileTime_.hour = Number(time[0]);
        fileTime_.minute = Number(time[1]);
        fileTime_.second = Number(time[2]);
      }
    }
  } else if (path == "/Root/List" && name == "Item") {
    items_[GetAttribute(attributes, "Code")] = attributes;
  }
  CommonParser::OnStartElement(name, attributes, line, column);
}

std::string OptionsXMLParser::GetItemAttribute(const std::string &code, const std::string &name) const {
  auto item = items_.find(code);
  if (item == items_.end()) {
    return std::string();
  }
  auto value = item->second.find(name);
  return value != item->second.end() ? value->second : std::string();
}

}  // namespace UtilitySpace
