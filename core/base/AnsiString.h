// The platform string type of the class library. Until that library exists
// the program's strings are plain byte strings (code page 936 text).
#pragma once

#include <string>

using AnsiString = std::string;
