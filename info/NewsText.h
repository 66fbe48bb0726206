// The text of a news entry: its file ..\data\info\<id>.txt (UTF-8), fetched
// once from the news server when it is not there, shown in code page 936.
#pragma once

#include <cstdint>
#include <string>

// The entry's text converted for the text pane. Without the file, and with
// a news server host, the server's news/<id>.txt is fetched into it first
// (at most 1 MiB). False when there is no file and none could be fetched,
// or the text is not UTF-8.
bool LoadNewsText(uint32_t id, const std::string &host, std::string *out);
