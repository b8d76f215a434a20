// The credit password prompt: the entry is trimmed and handed to the verifier, three wrong
// entries end it, cancel and the close box fail it, a verifier error fails it and reaches
// the caller.
#include "credit/frm_pw.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "credit_test_support.h"
#include "testing/robot.h"
#include "testing/scripted_ui.h"

namespace pelmora::credit {
namespace {

using platform::MsgAnswer;
using test_support::CatchComError;

// The message box text expected after each of the first two wrong entries. Each box is answered by
// an OK that is queued beforehand with ui.Answer.
constexpr char kWrongEntry[] = "密码输入错误，请重新输入";
// The text expected on the third wrong entry, after which the prompt has closed and answers false.
constexpr char kThreeWrong[] = "连续三次密码输入错误！";

// A verifier that compares exactly with `password`, as the credit service does, and
// remembers what it was asked.
struct ExactVerifier {
  std::string password;
  std::vector<std::string> asked;
  // The lambda captures this, so the verifier must outlive the returned function. Each entry is
  // pushed into asked before the comparison, so tests can see what was handed over even when it
  // fails.
  FrmPW::Verifier AsVerifier() {
    return [this](const std::string& entry) {
      asked.push_back(entry);
      return entry == password;
    };
  }
};

class FrmPWTest : public ::testing::Test {
 protected:
  // Types each entry and presses OK while the prompt stays open; answers the prompt's result.
  bool Enter(const std::vector<std::string>& entries) {
    // The handler is scripted before AskCreditPassword shows the form. entries is captured by copy
    // because the handler runs later, while the prompt is open.
    ui.OnWindow([entries](controls::Form& f) {
      testing::Robot r(f);
      for (const std::string& entry : entries) {
        // Typing stops once the prompt has closed, for example after the third wrong entry, so
        // later entries never reach the verifier.
        if (!f.IsOpen()) break;
        r.Type("txtPW", entry);
        r.Click("cmdOK");
      }
    });
    return AskCreditPassword(ui, verifier.AsVerifier());
  }
  // The texts of every message box shown so far, in order, so whole sequences can be compared.
  std::vector<std::string> BoxTexts() const {
    std::vector<std::string> texts;
    for (const auto& box : ui.boxes()) texts.push_back(box.text);
    return texts;
  }

  testing::ScriptedUi ui;
  // The default password; a test may change it before asking.
  ExactVerifier verifier{"abc123"};
};

// handed_over is what the verifier should receive after trimming. passes is both the prompt's
// result and whether the form closes on OK.
struct TrimCase {
  std::string name;
  std::string password;
  std::string entry;
  std::string handed_over;
  bool passes;
  friend void PrintTo(const TrimCase& c, std::ostream* os) { *os << c.name; }
};

class FrmPWTrimTest : public FrmPWTest, public ::testing::WithParamInterface<TrimCase> {};

TEST_P(FrmPWTrimTest, OnlyTheEntryIsTrimmedAndCaseCounts) {
  const TrimCase& c = GetParam();
  verifier.password = c.password;
  // A failing case makes exactly one wrong entry, so a single retry box appears and one OK answer
  // is queued.
  if (!c.passes) ui.Answer(MsgAnswer::kOk);  // the retry message
  ui.OnWindow([&](controls::Form& f) {
    testing::Robot r(f);
    f.Get<controls::TextBox>("txtPW").SetText(c.entry);  // blanks cannot be typed as keys
    r.Click("cmdOK");
    EXPECT_EQ(f.IsOpen(), !c.passes);
  });
  EXPECT_EQ(AskCreditPassword(ui, verifier.AsVerifier()), c.passes);
  // One OK click makes exactly one verification; for example "  abc123 " reaches the verifier as
  // "abc123".
  ASSERT_EQ(verifier.asked.size(), 1u);
  EXPECT_EQ(verifier.asked[0], c.handed_over);
}

// In PasswordBeginningWithABlankNeverMatches the entry " abc" is trimmed to "abc", so the exact
// comparison with " abc" fails whatever is typed.
INSTANTIATE_TEST_SUITE_P(
    Entries, FrmPWTrimTest,
    ::testing::Values(
        TrimCase{"ExactEntryPasses", "abc123", "abc123", "abc123", true},
        TrimCase{"BlanksAroundTheEntryAreRemoved", "abc123", "  abc123 ", "abc123", true},
        TrimCase{"InnerBlanksStay", "abc123", "abc 123", "abc 123", false},
        TrimCase{"LetterCaseCounts", "abc123", "ABC123", "ABC123", false},
        TrimCase{"PasswordBeginningWithABlankNeverMatches", " abc", " abc", "abc", false},
        TrimCase{"EmptyPasswordMatchesAnEmptyEntry", "", "", "", true},
        TrimCase{"EmptyPasswordMatchesAnAllBlankEntry", "", "   ", "", true}),
    [](const ::testing::TestParamInfo<TrimCase>& info) { return info.param.name; });

TEST_F(FrmPWTest, TwoWrongEntriesThenTheRightOnePass) {
  ui.Answer(MsgAnswer::kOk);
  ui.Answer(MsgAnswer::kOk);
  ui.OnWindow([](controls::Form& f) {
    testing::Robot r(f);
    auto& box = f.Get<controls::TextBox>("txtPW");
    for (const char* wrong : {"111", "222"}) {
      r.Type("txtPW", wrong);
      r.Click("cmdOK");
      EXPECT_TRUE(f.IsOpen());
      EXPECT_EQ(f.ActiveControl(), &box) << "the focus goes back into the password box";
    }
    // The cast holds because the shown form is the FrmPW; its counter stands at 2 before the right
    // entry is typed.
    EXPECT_EQ(static_cast<FrmPW&>(f).wrong_entries(), 2);
    r.Type("txtPW", "abc123");
    r.PressKey(controls::kKeyReturn);  // OK is the default button
    EXPECT_FALSE(f.IsOpen());
  });
  EXPECT_TRUE(AskCreditPassword(ui, verifier.AsVerifier()));
  // The right entry shows no box, so only the two retry boxes are listed.
  EXPECT_EQ(BoxTexts(), (std::vector<std::string>{kWrongEntry, kWrongEntry}));
  for (const auto& box : ui.boxes()) {
    EXPECT_EQ(box.title, "系统提示");
    EXPECT_EQ(box.icon, platform::MsgIcon::kInformation);
    EXPECT_EQ(box.buttons, platform::MsgButtons::kOk);
  }
}

TEST_F(FrmPWTest, ThreeWrongEntriesEndThePromptAsFailed) {
  // Three answers: two for the retry boxes and one for the final three-wrong box.
  for (int i = 0; i < 3; ++i) ui.Answer(MsgAnswer::kOk);
  // A fourth entry is never asked: the prompt has closed.
  EXPECT_FALSE(Enter({"1", "2", "3", "abc123"}));
  EXPECT_EQ(BoxTexts(), (std::vector<std::string>{kWrongEntry, kWrongEntry, kThreeWrong}));
  EXPECT_EQ(verifier.asked, (std::vector<std::string>{"1", "2", "3"}));
}

// Cancel, Escape and the close box each fail the prompt without calling the verifier or showing
// any box.
TEST_F(FrmPWTest, CancelAndTheCloseBoxFail) {
  ui.OnWindow([](controls::Form& f) {
    testing::Robot r(f);
    r.Type("txtPW", "abc123");
    r.Click("cmdCancel");
  });
  EXPECT_FALSE(AskCreditPassword(ui, verifier.AsVerifier()));
  ui.OnWindow([](controls::Form& f) {
    testing::Robot r(f);
    r.Type("txtPW", "abc123");
    r.PressKey(controls::kKeyEscape);
  });
  EXPECT_FALSE(AskCreditPassword(ui, verifier.AsVerifier()));
  ui.OnWindow([](controls::Form& f) {
    testing::Robot r(f);
    r.Type("txtPW", "abc123");
    EXPECT_TRUE(r.Close());
  });
  EXPECT_FALSE(AskCreditPassword(ui, verifier.AsVerifier()));
  EXPECT_TRUE(verifier.asked.empty());
  EXPECT_TRUE(ui.boxes().empty());
}

TEST_F(FrmPWTest, VerifierErrorFailsThePromptAndReachesTheCaller) {
  ui.OnWindow([](controls::Form& f) {
    testing::Robot r(f);
    r.Type("txtPW", "abc123");
    r.Click("cmdOK");
    EXPECT_FALSE(f.IsOpen());
  });
  // The verifier's exception leaves AskCreditPassword and is caught here with its number and
  // description intact, after the form has already closed.
  const platform::ComError error = CatchComError([&] {
    AskCreditPassword(ui, [](const std::string&) -> bool {
      throw platform::ComError(-7, "lgsarbill.checkcredit", "连接中断");
    });
  });
  EXPECT_EQ(error.number(), -7);
  EXPECT_EQ(error.description(), "连接中断");
  EXPECT_TRUE(ui.boxes().empty());
}

TEST_F(FrmPWTest, BoxHidesTheEntryAndTakesSixCharacters) {
  ui.OnWindow([](controls::Form& f) {
    EXPECT_EQ(f.caption(), "密码确认");
    EXPECT_EQ(f.Get("Label1").caption(), "请输入密码：");
    auto& box = f.Get<controls::TextBox>("txtPW");
    EXPECT_EQ(box.password_char(), "*");
    EXPECT_EQ(f.ActiveControl(), &box);
    testing::Robot r(f);
    // Seven characters are typed but the box keeps only the first six, which still match the
    // password.
    r.Type("txtPW", "abc1234");
    EXPECT_EQ(box.text(), "abc123");
    r.Click("cmdOK");
  });
  EXPECT_TRUE(AskCreditPassword(ui, verifier.AsVerifier()));
  // A form built directly, with its own ScriptedUi, has a different caption from the one seen
  // while AskCreditPassword shows it.
  testing::ScriptedUi other;
  FrmPW design(other, verifier.AsVerifier());
  EXPECT_EQ(design.caption(), "信用管理密码窗口");
}

}  // namespace
}  // namespace pelmora::credit
