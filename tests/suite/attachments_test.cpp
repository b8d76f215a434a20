// The attachment manager over the fixture ledger: add a file chosen in the dialog, export it
// where the user chooses, remove it after the confirmation; view-only mode; cancelled
// dialogs and unreadable files.
#include "suite/accessory_mgr.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "services/accessory.h"
#include "suite_world.h"
#include "testing/robot.h"
#include "tests/platform/error_matchers.h"

namespace pelmora::suite {
namespace {

namespace fs = std::filesystem;
using platform::MsgAnswer;
using test_support::Column;
using test_support::SuiteWorld;
using testing::Robot;

constexpr int32_t kScreen = services::kAttachOtherBill;
constexpr int32_t kBill = testing::FixtureLedger::kOpenBill;

// Each test gets its own scratch directory and suite world. The helpers write and read files
// there, open the manager and count stored attachments.
class AttachmentTest : public ::testing::Test {
 protected:
  AttachmentTest() {
    // Both the process id and the test name go into the directory name, so parallel test processes
    // and separate tests never share files. For example, the first test would use
    // "pelmora-attach-<pid>-AddExportAndRemoveAFile".
    dir = fs::temp_directory_path() /
          ("pelmora-attach-" + std::to_string(getpid()) + "-" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(dir);
  }
  // remove_all deletes everything in the directory, including files the manager exported during
  // the test.
  ~AttachmentTest() override { fs::remove_all(dir); }

  std::string WriteFile(const std::string& name, const std::string& bytes) {
    const fs::path path = dir / name;
    // Binary mode keeps "\r\n" and NUL bytes as they are. The temporary stream is closed at the
    // end of this statement, so the file is complete before its path is handed to a dialog.
    std::ofstream(path, std::ios::binary) << bytes;
    return path.string();
  }
  static std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    // This reads the whole file as raw bytes. If the file cannot be opened, the stream fails at
    // once and the result is an empty string.
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  // The tests queue picks, message answers and window scripts first and then call this. The
  // manager's window is driven by those queued scripts while it is shown, and the call returns
  // after the window closes.
  void Display(int16_t mode, int32_t bill = kBill) {
    world.Create<services::AccessoryMgr>(services::kAccessoryMgrClass)
        ->DisplayIDs(kScreen, bill, mode);
  }
  long StoredFiles() {
    // This counts every row of t_attachment, whatever its bill or screen. The first test expects 0
    // after one add and one remove, so the fixture ledger starts with no attachments.
    return world.fx.ledger->Query("SELECT * FROM t_attachment", {})->RecordCount();
  }

  SuiteWorld world;
  fs::path dir;
};

// Picks are used in the order they were queued. The first feeds the open dialog behind cmdAdd, the
// second feeds the save dialog behind cmdExport, and kYes answers the removal prompt.
TEST_F(AttachmentTest, AddExportAndRemoveAFile) {
  // Bytes that are not text: the file travels unchanged.
  const std::string content("line 1\r\n\0\xff\x01 end", 16);
  // The name has non-ASCII characters and a space. The grid is expected to show only this bare
  // name, not the full path.
  const std::string source = WriteFile("合同 扫描.pdf", content);
  const std::string exported = (dir / "out").string() + ".pdf";
  world.ui.PickFile(source);
  world.ui.PickFile(exported);
  world.ui.Answer(MsgAnswer::kYes);
  world.ui.OnWindow([&](controls::Form& form) {
    Robot robot(form);
    auto& grid = form.Get<controls::Grid>("spFiles");
    // With no rows, there is nothing to export or remove, so both buttons start disabled.
    EXPECT_EQ(grid.max_rows(), 0);
    EXPECT_FALSE(form.Get("cmdExport").enabled());
    EXPECT_FALSE(form.Get("cmdRemove").enabled());
    robot.Click("cmdAdd");
    EXPECT_EQ(Column(grid, 1), std::vector<std::string>{"合同 扫描.pdf"});
    // Column 2 holds the size in bytes. Here it is content.size(), which is 16 because the
    // explicit length keeps the embedded NUL bytes and the literal's final NUL.
    EXPECT_EQ(Column(grid, 2), std::vector<std::string>{std::to_string(content.size())});
    robot.Click("cmdExport");
    // This shows the one message box of the test; the queued kYes confirms it.
    robot.Click("cmdRemove");
    EXPECT_EQ(grid.max_rows(), 0);
    robot.Click("cmdClose");
  });
  // kAttachMayChange is the mode with Add and Remove enabled; view-only mode, in the third test,
  // disables both.
  Display(services::kAttachMayChange);
  // The exported copy must match byte for byte, which shows that the bytes stored in the ledger
  // came back unchanged.
  EXPECT_EQ(ReadFile(exported), content);
  EXPECT_EQ(StoredFiles(), 0);
  // Add and Export show no message box; only the removal prompt does.
  ASSERT_EQ(world.ui.boxes().size(), 1u);
  EXPECT_EQ(world.ui.boxes()[0].text, kAttachmentRemovePrompt);
}

TEST_F(AttachmentTest, FilesStayWithTheirBillAndScreen) {
  // Three windows are opened in turn, and each Display uses the next queued script. The first adds
  // a file, the second reopens the same bill, and the third opens a different bill.
  world.ui.PickFile(WriteFile("a.txt", "A"));
  world.ui.OnWindow([](controls::Form& form) { Robot(form).Click("cmdAdd"); });
  Display(services::kAttachMayChange);
  world.ui.OnWindow([](controls::Form& form) {
    EXPECT_EQ(Column(form.Get<controls::Grid>("spFiles"), 1), std::vector<std::string>{"a.txt"});
  });
  // The file added in change mode is still listed when the same bill and screen are reopened, even
  // in view-only mode.
  Display(services::kAttachViewOnly);
  world.ui.OnWindow([](controls::Form& form) {
    EXPECT_EQ(form.Get<controls::Grid>("spFiles").max_rows(), 0) << "another bill";
  });
  // kCheckedBill has no attachment on this screen, so its grid is empty.
  Display(services::kAttachViewOnly, testing::FixtureLedger::kCheckedBill);
}

TEST_F(AttachmentTest, ViewOnlyModeExportsButNeitherAddsNorRemoves) {
  world.ui.PickFile(WriteFile("a.txt", "A"));
  world.ui.OnWindow([](controls::Form& form) { Robot(form).Click("cmdAdd"); });
  // The file is added in change mode first; only then is the bill reopened view-only.
  Display(services::kAttachMayChange);
  const std::string exported = (dir / "copy.txt").string();
  world.ui.PickFile(exported);
  world.ui.OnWindow([](controls::Form& form) {
    Robot robot(form);
    EXPECT_FALSE(form.Get("cmdAdd").enabled());
    EXPECT_FALSE(form.Get("cmdRemove").enabled());
    // The robot refuses to click a disabled button, so in this mode Remove cannot be reached at
    // all.
    EXPECT_THROW(robot.Click("cmdRemove"), testing::RobotError);
    form.Get<controls::Grid>("spFiles").UserDblClickCell(1, 1);  // a double click exports
    robot.PressKey(controls::kKeyEscape);
  });
  Display(services::kAttachViewOnly);
  EXPECT_EQ(ReadFile(exported), "A");
  // Exporting leaves the stored row in place.
  EXPECT_EQ(StoredFiles(), 1);
}

TEST_F(AttachmentTest, CancelledDialogsAndANoToRemovalChangeNothing) {
  world.ui.PickFile(WriteFile("a.txt", "A"));
  // Each std::nullopt stands for a dialog the user cancelled. These two are used by the second Add
  // and by the Export.
  world.ui.PickFile(std::nullopt);
  world.ui.PickFile(std::nullopt);
  // kNo answers the removal prompt, so the row stays.
  world.ui.Answer(MsgAnswer::kNo);
  world.ui.OnWindow([](controls::Form& form) {
    Robot robot(form);
    robot.Click("cmdAdd");
    robot.Click("cmdAdd");     // cancelled
    robot.Click("cmdExport");  // cancelled
    robot.Click("cmdRemove");  // answered No
    EXPECT_EQ(form.Get<controls::Grid>("spFiles").max_rows(), 1);
    robot.Close();
  });
  Display(services::kAttachMayChange);
  EXPECT_EQ(StoredFiles(), 1);
  // Only a.txt is in the directory: neither the cancelled export nor anything else wrote a file.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1)
      << "nothing was written";
}

TEST_F(AttachmentTest, AFileThatCannotBeReadIsToldAndNothingIsStored) {
  // The picked path does not exist, so reading it fails.
  world.ui.PickFile((dir / "missing.txt").string());
  world.ui.Answer(MsgAnswer::kOk);
  world.ui.OnWindow([](controls::Form& form) {
    Robot(form).Click("cmdAdd");
    // The failed read ends in a message box, answered by kOk, and the manager's window stays open.
    EXPECT_TRUE(form.IsOpen());
  });
  Display(services::kAttachMayChange);
  EXPECT_EQ(StoredFiles(), 0);
  ASSERT_EQ(world.ui.boxes().size(), 1u);
  // The message names the file that could not be read, under the suite's usual prompt title.
  EXPECT_NE(world.ui.boxes()[0].text.find("missing.txt"), std::string::npos);
  EXPECT_EQ(world.ui.boxes()[0].title, "系统提示");
}

// Bill id 0 (an unsaved bill) and mode 3 each make DisplayIDs throw kInvalidCall before any window
// is shown.
TEST_F(AttachmentTest, AnUnsavedBillOrAnUnknownModeIsRefusedWithoutAWindow) {
  auto manager = world.Create<services::AccessoryMgr>(services::kAccessoryMgrClass);
  EXPECT_COM_ERROR(manager->DisplayIDs(kScreen, 0, services::kAttachMayChange),
                   platform::err::kInvalidCall);
  EXPECT_COM_ERROR(manager->DisplayIDs(kScreen, kBill, 3), platform::err::kInvalidCall);
  EXPECT_TRUE(world.ui.windows_shown().empty());
}

}  // namespace
}  // namespace pelmora::suite
