// Export and import of indicators in .zio files: whole groups and chosen
// indicators, enciphered under the export key (DesEnc.h), built and read in
// memory. The manager dialog chooses the file and the selection and calls
// these on the GUI thread while it holds the store's lock.
//
// The lock text of a protected indicator travels in the file as the format
// holds it: it is an edit lock, not a secret. It is never logged or shown;
// the text remembered for the rest of an export is wiped when the export
// ends.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/kernel/WinTypes.h"

class CZkIndex;
class CZkIndexGroup;
class CZkIndexManager;

// What to export: whole groups (all their indicators) and single
// indicators. The file follows store order whatever the order given.
struct IndexExportSelection {
  std::vector<const CZkIndexGroup *> groups;
  std::vector<const CZkIndex *> indexes;
};

// Asks for the lock text of the named indicator. typed receives the text,
// applyToAll the state of the "use for all" box (given the last state, ticked
// at first). True when the user pressed OK, false when the box was closed
// otherwise.
using IndexPasswordPrompt = std::function<bool(const char *indexName, std::string *typed, bool *applyToAll)>;

// Appends ".zio" unless the path ends in it (without regard to case).
std::string WithZioExtension(const std::string &path);

// Writes the selection to path (replaced whole). Protected indicators are
// written only after their lock text was given; without a prompt they are
// skipped. Shows the final message itself (owner is the dialog). Returns the
// number of indicators written (0 when none or on failure; then the file is
// not written). Without the export key setting it fails at once.
int ExportIndexes(const CZkIndexManager &store, const IndexExportSelection &selection, const char *path,
                  const IndexPasswordPrompt &prompt, HWND owner);

// What an import did.
struct IndexImportResult {
  int imported = 0;                     // added or overwritten
  std::vector<std::string> notCompiled;  // names of formulas that did not compile (skipped)
  bool damaged = false;                 // stopped at a bad record
  size_t badRecord = 0;                 // its number among the indicator records
  bool refused = false;                 // not read at all (cipher, magic or version)
};

// Reads path into the store: groups found by name or created, an indicator
// of an existing name overwritten after asking (Yes, No, Cancel), a formula
// that does not compile skipped. Shows the messages itself. Without the
// export key setting every file is refused as unreadable.
IndexImportResult ImportIndexes(CZkIndexManager &store, const char *path, HWND owner);
