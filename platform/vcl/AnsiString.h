// The string type of the class library. The program's strings are plain
// byte strings (code page 936 text).
#pragma once

#include <string>

using AnsiString = std::string;
