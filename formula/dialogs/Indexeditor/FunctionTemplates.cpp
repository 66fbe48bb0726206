/*
 * Turns a function browser row into the text the editor inserts, plus how many characters before
 * the text's end the caret should go. FunctionTemplate tries three lookups in a fixed order, and
 * the first one that matches decides the template. The first looks for a named pattern by
 * case-insensitive name, the second for an operator pattern by exact name, and the third for the
 * quote pair as a literal. When none matches, the template is chosen from the row's largest
 * argument count. ColorAttribute formats a colour as a ",COLOR" attribute.
 */
#include "formula/dialogs/Indexeditor/FunctionTemplates.h"

#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "platform/kernel/Gbk.h"

namespace {

struct TemplateLine {
  std::initializer_list<const char *> names;
  const char *pattern;  // %s the name; each trailing '#' one step of the caret back
};

// Tried in order, the first line that names the row wins.
const TemplateLine kNamedTemplates[] = {
    {{"DRAWBMP", "DRAWTEXT"}, "%s(,,'')#####"},
    {{"ISCONTRACT", "ISSTOCK"}, "%s('')##"},
    {{"DRAWICON", "FILLRGN"}, "%s(,,)###"},
    {{"DRAWBKBMP"}, "%s(,'')####"},
    {{"PARTLINE", "POLYLINE"}, "%s(,)##"},
    {{"DRAWGBK", "DRAWNUMBER", "DRAWKLINE", "DRAWBARLINE"}, "%s(,,,)####"},
    {{"STICKLINE", "DRAWLINE", "DRAWSL"}, "%s(,,,,)#####"},
    {{"ALIGN", "VALIGN", "LINETHICK", "CIRCLEDOT", "COLORSTICK", "CROSSDOT", "POINTDOT", "STICK", "VOLSTICK",
      "PRECIS", "COLOR", "FONTSIZE"},
     ",%s"},
};

// Operators and marks, compared exactly.
const TemplateLine kSymbolTemplates[] = {
    {{"+", "-", "*", "/", "<", ">", "<=", ">=", "=", "<>"}, "%s"},
    {{"()", "{}"}, "%s#"},
};

// Copies the pattern, substitutes the name for each "%s" and counts each '#' as one caret step
// instead of copying it. For example, "%s(,,)###" with FILLRGN gives "FILLRGN(,,)" and caretBack
// 3, which puts the caret just after the opening parenthesis.
TemplateInsertion Expand(const char *pattern, const std::string &name) {
  TemplateInsertion out;
  for (const char *p = pattern; *p != '\0'; ++p) {
    if (p[0] == '%' && p[1] == 's') {
      out.text += name;
      ++p;
    } else if (*p == '#') {
      ++out.caretBack;
    } else {
      out.text += *p;
    }
  }
  return out;
}

const char *NamedPattern(const std::string &name) {
  for (const TemplateLine &line : kNamedTemplates) {
    for (const char *n : line.names) {
      if (GbkEqualNoCase(n, name)) return line.pattern;
    }
  }
  return nullptr;
}

const char *SymbolPattern(const std::string &name) {
  for (const TemplateLine &line : kSymbolTemplates) {
    for (const char *n : line.names) {
      if (name == n) return line.pattern;
    }
  }
  return nullptr;
}

// The fallback by shape. AND and OR get a space on each side, and REFLINE gets a colon statement
// with its semicolon. Two arguments, and MAX or MIN whatever their count, get one comma, no
// arguments give the bare name, and three arguments give two commas. Any other count, including 1
// and 4 or more, gets one empty pair of parentheses.
const char *PatternByArguments(const std::string &name, int maxArgs) {
  if (GbkEqualNoCase(name, "AND") || GbkEqualNoCase(name, "OR")) return " %s ";
  if (GbkEqualNoCase(name, "REFLINE")) return "%s:;#";
  if (maxArgs == 2 || GbkEqualNoCase(name, "MAX") || GbkEqualNoCase(name, "MIN")) {
    return "%s(,)##";
  }
  if (maxArgs == 0) return "%s";
  if (maxArgs == 3) return "%s(,,)###";
  return "%s()#";
}

}  // namespace

TemplateInsertion FunctionTemplate(const BuiltinFunctionRow &row) {
  // The name field may be full with no terminator, so the length is bounded by the field size.
  const std::string name(row.name, strnlen(row.name, sizeof row.name));
  if (const char *pattern = NamedPattern(name)) return Expand(pattern, name);
  if (const char *pattern = SymbolPattern(name)) return Expand(pattern, name);
  // The cross-instrument reference: the caret after the opening quote.
  if (name == "\"\"") return TemplateInsertion{"\"$\"", 2};
  return Expand(PatternByArguments(name, row.maxArgs), name);
}

std::string ColorAttribute(COLORREF color) {
  char text[16];
  // The mask keeps the low 24 bits and %06X pads them to six digits. For example, 0x000000FF
  // prints as ",COLOR0000FF".
  std::snprintf(text, sizeof text, ",COLOR%06X", static_cast<unsigned>(color & 0xFFFFFFu));
  return text;
}
