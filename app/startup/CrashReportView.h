// "zenk --crash-report <path>": the crash-report dialog for a report the
// crash handler of another run of the program has written.
#pragma once

// Shows the dialog with the report's path (a Linux path, as the handler
// passes it) and returns when it is closed; without a display the path is
// written to stderr. Returns 0.
int ShowCrashReport(const char *reportPath);
