// The trading statistics report as an XHTML page: the head with the account
// line and the account summary, the trade statistics per contract, the
// positions at the end of the range, the close records and the notes. Each
// piece of markup is one line. Every text taken from a statement goes
// through EscapeReportText, so a statement cannot add markup to the page.
#pragma once

#include <string>

class TongJiFlow;

void WriteReportHead(const TongJiFlow &flow, std::string &out);
// Only when the range holds trades.
void WriteTradeStatistics(const TongJiFlow &flow, std::string &out);
// The position table of the flow's layout kind; left out when it is empty.
void WriteClosingPositions(const TongJiFlow &flow, std::string &out);
// Only when the range holds closes (sorted by close date beforehand).
void WriteCloseRecords(const TongJiFlow &flow, std::string &out);
void WriteReportNotes(std::string &out);

// The five parts in their order.
std::string WriteWholeReport(const TongJiFlow &flow);
