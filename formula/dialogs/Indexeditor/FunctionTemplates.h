// What the formula editor inserts for a word chosen in the function browser
// and for a colour: the text and where the caret goes within it.
#pragma once

#include <string>

#include "formula/functions/BuiltinTable.h"
#include "platform/gdi/GdiTypes.h"

struct TemplateInsertion {
  std::string text;
  // Characters the caret stands before the end of the text.
  int caretBack = 0;
};

// The call template of a browser row by its name and largest argument count
// (a call with its commas, a quoted text, an option after a comma, an
// operator alone), with the caret inside its parentheses or quotes.
TemplateInsertion FunctionTemplate(const BuiltinFunctionRow &row);

// ",COLOR" and the low 24 bits of the colour as six upper-case hexadecimal
// digits, blue first: the formula language's colour attribute.
std::string ColorAttribute(COLORREF color);
