// What the formula editor's tests share: a program tree with the formula
// keys and a formula store in it, message boxes recorded, actions run inside
// the modal loops, and the editor's grid filled from rows of text.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "formula/dialogs/Indexeditor/Indexeditor.h"
#include "formula/dialogs/Indexfunction/Indexfunction.h"
#include "formula/store/ZkIndexManager.h"
#include "platform/vcl/Forms.h"
#include "tests/formula/store/ZkIndexManagerTestSupport.h"
#include "tests/support/DialogTestSupport.h"

namespace editortest {

inline constexpr UINT kRunAction = WM_APP + 91;

struct ParamRow {
  std::string name, min, max, def;
};

class EditorFixture : public ::testing::Test, protected dialogtest::MessageBoxRecorder {
 protected:
  void SetUp() override {
    store.SetFilePaths(tree.dir.File("cfg/ZkIndexS.dat").c_str(), tree.dir.File("user/zkindexu.dat").c_str());
  }
  void TearDown() override {
    Application->ProcessMessages();
    later.Stop();
  }

  // An editor of a new indicator over the fixture's store.
  std::unique_ptr<TIndexEditorDlg> NewEditor() {
    auto d = std::make_unique<TIndexEditorDlg>(nullptr);
    d->Store = &store;
    return d;
  }
  // Rows 1 on of the grid.
  static void FillGrid(TIndexEditorDlg &d, const std::vector<ParamRow> &rows) {
    for (size_t i = 0; i < rows.size(); ++i) {
      const int r = static_cast<int>(i) + 1;
      d.StringGrid1->Cells[1][r] = rows[i].name;
      d.StringGrid1->Cells[2][r] = rows[i].min;
      d.StringGrid1->Cells[3][r] = rows[i].max;
      d.StringGrid1->Cells[4][r] = rows[i].def;
    }
  }
  static std::string Status(TIndexEditorDlg &d) { return AnsiString(d.StaticText1->Caption); }
  static std::string Formula(TIndexEditorDlg &d) { return AnsiString(d.RichEdit1->Text); }
  // The form of a class among the application's forms (a modal one shown).
  template <class T>
  static T *ShownForm() {
    for (int i = 0; i < Screen->FormCount; ++i) {
      if (auto *f = dynamic_cast<T *>(Screen->Forms[i])) return f;
    }
    ADD_FAILURE() << "no such form shown";
    return nullptr;
  }
  // Runs the action inside the next modal loop.
  void Later(std::function<void()> action) { later.Post(nullptr, std::move(action)); }

  storetest::SettingsTree tree;
  CZkIndexManager store;
  dialogtest::LaterActions later{kRunAction};
};

}  // namespace editortest
