// Reader of a market's option data file, option.xml: contract terms per
// underlying contract (exercise style T3003, exercise ratio T3006, and
// whatever else an Item carries), the market text and the file's time.
//
//   <Root>
//     <Class Market="..." DateTime="2015-05-12 16:30:05"/>
//     <List><Item Code="m1509" T3003="1" T3006="1"/> ...</List>
//   </Root>
#pragma once

#include <map>
#include <string>

#include "market/calendar/PackedTime.h"
#include "options/xml/BaseParser.h"

namespace UtilitySpace {

class OptionsXMLParser : public CommonParser {
 public:
  OptionsXMLParser();
  ~OptionsXMLParser() override;

  void OnStartElement(const std::string &name, const AttributeSet &attributes, int64_t line,
                      int64_t column) override;

  // The attribute of the item with that code (code page 936 code), as read
  // (UTF-8); empty when there is no such item or attribute.
  std::string GetItemAttribute(const std::string &code, const std::string &name) const;

  const std::string &GetMarketText() const { return marketText_; }
  const DateTimeRecord &GetFileTime() const { return fileTime_; }
  const std::map<std::string, AttributeSet> &GetItems() const { return items_; }

 private:
  std::string marketText_;
  DateTimeRecord fileTime_;
  std::map<std::string, AttributeSet> items_;
};

}  // namespace UtilitySpace
