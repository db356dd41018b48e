// The commands that write over the page: the help window, the print and
// clone questions with their answers, the clone file, the hard copy, and the
// failed writes that end the viewer with "DOS Write Error.".
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include <filesystem>
#include <fstream>

#include "support/scenario.h"
#include "support/screens.h"

namespace scenario {
namespace {

// 22 characters long, counting the blank at the end. The hard copy test counts on that length for
// its cursor column, and the last test adds the 16 characters of the error message to it.
const std::string kPrinterQuestion = "Printer ready? <y/n>: ";
const std::string kCloneQuestion =
    "This will \"Clone\" a Text Copy of the file.  Do you wish to continue?";
// The CR LF belongs to the message, so a cursor that follows it ends in column 0 of the next row.
const std::string kWriteError = "DOS Write Error.\r\n";

// ---- Help window -------------------------------------------------------------

std::vector<std::string> HelpRows() {
  const std::string bar(37, '\xc4'), blank(37, ' ');
  const std::vector<std::string> middles = {"  Press <ESC> to Return to Document  ",
                                            "",
                                            blank,
                                            " ESC   :  Return to DOS              ",
                                            " F1    :  See This Help Screen       ",
                                            " F, F7 :  Find Word or Phrase        ",
                                            " R, F8 :  Repeat Find                ",
                                            " PgUp  :  Up a Screen                ",
                                            " PgDn  :  Down a Screen              ",
                                            " UpKey :  Up a Line                  ",
                                            " DnKey :  Down a Line                ",
                                            " Alt-H :  Hardcopy (Print Document)  ",
                                            " (0-9) :  Go to Page Number          ",
                                            blank};
  std::vector<std::string> rows = {"\xda\xc4 DOCUMENATION/MANUAL   HELP SCREEN \xc4\xbf"};
  // The empty second entry of the list is a placeholder: index 1 becomes the dividing rule, and
  // the other entries stand between two vertical borders.
  for (size_t i = 0; i < middles.size(); ++i)
    rows.push_back(i == 1 ? "\xc3" + bar + "\xb4" : "\xb3" + middles[i] + "\xb3");
  rows.push_back("\xc0" + bar + "\xd9");
  return rows;
}

Scenario Viewing(const std::string& name, const std::string& keys) {
  return {.name = "Overlay." + name, .keys = keys};
}

// window_attr is expected in columns 0 to 40 of the window's rows, text_attr in the first column
// to the right of it.
struct HelpCase {
  Scenario run;
  uint8_t window_attr, text_attr;
};
// GoogleTest finds this overload through the namespace of the argument and uses it to name the
// parameter in its messages; without it, the struct would be shown as raw bytes.
void PrintTo(const HelpCase& one, std::ostream* out) {
  *out << one.run.name;
}

HelpCase Help(const std::string& name, const std::string& keys, emu::Adapter adapter,
              uint8_t window_attr, uint8_t text_attr) {
  Scenario run = Viewing(name, keys);
  run.adapter = adapter;
  return {run, window_attr, text_attr};
}

const std::vector<HelpCase> kHelps = {
    Help("HelpColour", key::kPgDn + key::kF1, emu::Adapter::kCga, 0x1F, 0x1F),
    Help("HelpMonochrome", key::kPgDn + key::kF1, emu::Adapter::kMda, 0x0F, 0x07),
    Help("HelpIgnoresOtherKeys", key::kPgDn + key::kF1 + "xq " + key::kPgDn + key::kF1 + "\r\x03",
         emu::Adapter::kCga, 0x1F, 0x1F),
};
// Has to stay below the vector it reads: globals of one source file are initialised from top to
// bottom, and further up it would read a vector not yet constructed. The same goes for the other
// replay objects here.
static Replayable replay_helps(RunsOf(kHelps));

class HelpWindowTest : public ScenarioTest<HelpCase> {};

TEST_P(HelpWindowTest, CoversRows0To16AndColumns0To40) {
  ASSERT_TRUE(result.stopped);
  const std::vector<std::string> help = HelpRows();
  const std::vector<std::string> page = DirectPage(GetParam().run.document, 24);
  for (int row = 0; row < 24; ++row) {
    SCOPED_TRACE(row);
    if (row <= 16) {
      // The 39 characters of a box row and two blanks make the 41 columns of the window. Row 16
      // has no box row and is expected blank, so help[row] is read for rows 0 to 15 only.
      const std::string window = row < 16 ? help[row] + "  " : std::string(41, ' ');
      EXPECT_EQ(result.Text(row, 0, 41), window);
      for (int column = 0; column <= 40; ++column)
        ASSERT_EQ(result.Attr(row, column), GetParam().window_attr) << column;
      // Columns 41 to 79 are the remaining 39 of the 80, still showing the tail of the page's own
      // line.
      EXPECT_EQ(result.Text(row, 41, 39), page[row].substr(41));
      EXPECT_EQ(result.Attr(row, 41), GetParam().text_attr);
    } else {
      EXPECT_EQ(result.Row(row), page[row]);
    }
  }
  EXPECT_EQ(result.cursor_row, 16);  // behind the last CR LF of the box
  EXPECT_EQ(result.cursor_column, 0);
  EXPECT_EQ(result.cursor_shape, 0x2000);
}

INSTANTIATE_TEST_SUITE_P(Keys, HelpWindowTest, testing::ValuesIn(kHelps), CaseName());

// With "/s" and a redirected output, the box follows the text of the first page as plain lines.
// Here the rows end in CR LF directly behind the border, without the two blanks seen on the
// screen.
TEST(HelpWindowTest, GoesThroughStandardOutput) {
  Scenario run = Viewing("", key::kF1);
  run.args = {"/s"};
  run.stdout_redirected = true;
  const Result result = RunNative(run);
  std::string box;
  for (const std::string& row : HelpRows()) box += row + "\r\n";
  EXPECT_EQ(result.stdout_bytes, StdoutPage(run.document, 0) + box);
}

// ---- Questions and their answers ---------------------------------------------

struct AnswerCase {
  Scenario run;
  int top;  // -1: the answer ended the viewer
  bool printed, cloned;
};
void PrintTo(const AnswerCase& one, std::ostream* out) {
  *out << one.run.name;
}

// The question comes on the second page (top 24).
AnswerCase Answer(const std::string& name, const std::string& question, const std::string& answer,
                  int top, bool printed = false, bool cloned = false) {
  return {Viewing(name, key::kPgDn + question + answer), top, printed, cloned};
}

// 0x59 and 0x79 are the second bytes of two extended keys, but also the ASCII codes of "Y" and
// "y". The cases below expect both keys to count as a yes.
const std::string kYes59 = key::Extended(0x59), kYes79 = key::Extended(0x79);

// The two questions treat the same key differently. At the print question Esc and Page Down merely
// decline, and the page stays at 24. At the clone question Esc and Alt-] end the viewer, while
// Page Down declines and moves on from 24 to 48. The cases with a Page Down behind the answer show
// that keys work normally again once the question or the help window is gone.
const std::vector<AnswerCase> kAnswers = {
    Answer("PrintN", key::kAltH, "N", 24),
    Answer("PrintLowerN", key::kAltH, "n", 24),
    Answer("PrintEscDoesNotQuit", key::kAltH, key::kEsc, 24),
    Answer("PrintPgDnKeepsThePage", key::kAltH, key::kPgDn, 24),
    Answer("PrintOtherKey", key::kAltH, "q", 24),
    Answer("PrintY", key::kAltH, "Y", 24, true),
    Answer("PrintLowerY", key::kAltH, "y", 24, true),
    Answer("PrintShiftF6", key::kAltH, kYes59, 24, true),
    Answer("PrintAlt2", key::kAltH, kYes79, 24, true),
    Answer("PrintThenPgDn", key::kAltH, "y" + key::kPgDn, 48, true),
    Answer("CloneN", key::kAltF, "N", 24),
    Answer("CloneQDeclines", key::kAltF, "q", 24),
    Answer("CloneSpaceDeclines", key::kAltF, " ", 24),
    Answer("CloneEscQuits", key::kAltF, key::kEsc, -1),
    Answer("CloneAltCloseBracketQuits", key::kAltF, key::kAltCloseBracket, -1),
    Answer("ClonePgDnShowsTheNextPage", key::kAltF, key::kPgDn, 48),
    Answer("ClonePgDnThenAStrayKey", key::kAltF, key::kPgDn + "x", 48),
    Answer("CloneY", key::kAltF, "Y", 24, false, true),
    Answer("CloneLowerY", key::kAltF, "y", 24, false, true),
    Answer("CloneShiftF6", key::kAltF, kYes59, 24, false, true),
    Answer("CloneAlt2", key::kAltF, kYes79, 24, false, true),
    Answer("CloneThenPgDn", key::kAltF, "y" + key::kPgDn, 48, false, true),
    Answer("HelpEsc", key::kF1, key::kEsc, 24),
    Answer("HelpAltCloseBracket", key::kF1, key::kAltCloseBracket, 24),
    Answer("HelpThenPgDn", key::kF1, key::kEsc + key::kPgDn, 48),
};
static Replayable replay_answers(RunsOf(kAnswers));

class AnswerTest : public ScenarioTest<AnswerCase> {};

// Checks the printer and the files first, for every case, so that an answer which declines or
// quits is also shown to have written nothing. What the screen must hold then depends on whether
// the viewer is still running.
TEST_P(AnswerTest, BringsThePageBackOrEnds) {
  const AnswerCase& answer = GetParam();
  const std::string stream = DocumentStream(answer.run.document);
  // A print from inside the viewer sends the bare lines; the two form feeds belong to the hard
  // copy.
  EXPECT_EQ(result.printer, answer.printed ? stream : "");
  if (answer.cloned) {
    // Comparing the whole map also rules out a second file beside the clone.
    EXPECT_EQ(result.files, (std::map<std::string, std::string>{{"guide.doc", stream}}));
  } else {
    EXPECT_TRUE(result.files.empty());
  }
  if (answer.top < 0) {
    EXPECT_FALSE(result.stopped);
    EXPECT_EQ(result.exit_code, 0);
    // Unlike the emptied page behind a question, which holds zero bytes, the screen left on
    // quitting holds blanks in the plain attribute.
    EXPECT_EQ(result.Row(10), std::string(80, ' '));
    EXPECT_EQ(result.Attr(10, 5), 0x07);
    EXPECT_EQ(result.mode_control, 0x09);
    return;
  }
  ASSERT_TRUE(result.stopped);
  EXPECT_TRUE(ShowsPage(result, answer.run.document, answer.top));
  EXPECT_EQ(result.cursor_shape, 0x2000);
}

INSTANTIATE_TEST_SUITE_P(Keys, AnswerTest, testing::ValuesIn(kAnswers), CaseName());

// The questions stand on row 10 of an emptied text area, with the cursor
// hidden behind them.
struct QuestionCase {
  const char* name;
  std::string key;
  // A reference, so it must name a string that outlives the tests, as the two constants at the top
  // do. GoogleTest copies its parameters, and a copy would be left dangling if this were bound to
  // a temporary.
  const std::string& text;
  int column;
};
void PrintTo(const QuestionCase& one, std::ostream* out) {
  *out << one.name;
}

class QuestionTest : public testing::TestWithParam<QuestionCase> {};

TEST_P(QuestionTest, StandsOnRow10OfTheEmptiedPage) {
  const QuestionCase& question = GetParam();
  const Result result = RunNative(Viewing("", question.key));
  ASSERT_TRUE(result.stopped);
  // The cursor rests right behind the text: 29 + 22 = 51 for the print question, 5 + 68 = 73 for
  // the clone question.
  const int end = question.column + static_cast<int>(question.text.size());
  for (int row = 0; row < 24; ++row) {
    // An emptied row is 80 zero bytes, not blanks. Replacing as many bytes as the question has
    // keeps the expected row 80 wide.
    std::string expected(80, '\0');
    if (row == 10) expected.replace(question.column, question.text.size(), question.text);
    EXPECT_EQ(result.Row(row), expected) << "row " << row;
    EXPECT_EQ(result.Attr(row, 0), 0x1F);
  }
  EXPECT_TRUE(ShowsStatusBar(result, kNormalBar, 0x71));
  EXPECT_EQ(result.cursor_row, 10);
  EXPECT_EQ(result.cursor_column, end);
  EXPECT_EQ(result.cursor_shape, 0x2000);
}

INSTANTIATE_TEST_SUITE_P(Questions, QuestionTest,
                         testing::Values(QuestionCase{"Print", key::kAltH, kPrinterQuestion, 29},
                                         QuestionCase{"Clone", key::kAltF, kCloneQuestion, 5}),
                         CaseName());

// ---- The clone file ----------------------------------------------------------

TEST(CloneTest, WritesEveryLineOfTheManualWithCrLfAndNothingAfter) {
  Scenario run = Viewing("", key::kAltF + "y");
  // An older file of that name is truncated.
  run.prepare = [](const std::string& directory) {
    // Larger than the clone can be: even 321 lines of 255 bytes with their CR LF come to 82,497.
    // Any remainder of the old file would therefore show behind the text. The temporary stream
    // closes at the end of the statement, so the file is complete before the viewer starts.
    std::ofstream(directory + "/guide.doc") << std::string(100000, 'x');
  };
  const Result result = RunNative(run);
  ASSERT_EQ(result.files.count("guide.doc"), 1u);
  const std::string& clone = result.files.at("guide.doc");
  EXPECT_EQ(clone, DocumentStream(Manual()));
  size_t line_ends = 0;
  // Searching on from at + 2 steps over the pair just found, so each line end counts once.
  for (size_t at = clone.find("\r\n"); at != std::string::npos; at = clone.find("\r\n", at + 2))
    ++line_ends;
  EXPECT_EQ(line_ends, 321u);
  EXPECT_EQ(clone.substr(clone.size() - 2), "\r\n");
}

// A name other than the default one shows that the viewer takes it from the document it was given;
// the spelling in capitals must survive too.
TEST(CloneTest, TakesTheNameFromTheImage) {
  Scenario run = Viewing("", key::kAltF + "y");
  Document notes = NumberedLines(3);
  notes.CloneName = "NOTES.TXT";
  run.document = notes;
  const Result result = RunNative(run);
  EXPECT_EQ(result.files,
            (std::map<std::string, std::string>{{"NOTES.TXT", "line 0\r\nline 1\r\nline 2\r\n"}}));
}

// ---- Hard copy ---------------------------------------------------------------

struct HardCopyCase {
  Scenario run;
  bool printed;
};
void PrintTo(const HardCopyCase& one, std::ostream* out) {
  *out << one.run.name;
}

HardCopyCase HardCopy(const std::string& name, const std::string& answer, bool printed) {
  // The "/h" option asks its question at the start, so the answer is the whole key input and no
  // Alt-H precedes it.
  return {{.name = "HardCopy." + name, .args = {"/h"}, .keys = answer}, printed};
}

// Esc and Ctrl-C count as a no here: like "n", they print nothing and end with status 0.
const std::vector<HardCopyCase> kHardCopies = {
    HardCopy("Y", "Y", true),
    HardCopy("LowerY", "y", true),
    HardCopy("ShiftF6", key::Extended(0x59), true),
    HardCopy("Alt2", key::Extended(0x79), true),
    HardCopy("N", "n", false),
    HardCopy("Esc", key::kEsc, false),
    HardCopy("CtrlC", key::kCtrlC, false),
};
static Replayable replay_hard_copies(RunsOf(kHardCopies));

class HardCopyTest : public ScenarioTest<HardCopyCase> {};

// Printed or declined, the hard copy did what was asked: status 0.
TEST_P(HardCopyTest, AsksThenPrintsOrNotAndReturnsAtOnce) {
  EXPECT_FALSE(result.stopped);
  EXPECT_EQ(result.exit_code, 0);
  // The hard copy adds two form feeds behind the last line end; a declined one sends nothing, not
  // even those.
  EXPECT_EQ(result.printer,
            GetParam().printed ? DocumentStream(GetParam().run.document) + "\x0c\x0c" : "");
  // The question stands where the cursor stood; nothing else is drawn.
  EXPECT_EQ(result.Text(0, 0, 22), kPrinterQuestion);
  EXPECT_EQ(result.Row(1), std::string(80, ' '));
  EXPECT_EQ(result.Attr(0, 0), 0x07);
  EXPECT_EQ(result.mode_control, -1);
  EXPECT_EQ(result.cursor_row, 0);
  // The question started in column 0 and is 22 characters long; no line end follows it.
  EXPECT_EQ(result.cursor_column, 22);
  EXPECT_EQ(result.cursor_shape, 0x0607);
}

INSTANTIATE_TEST_SUITE_P(Answers, HardCopyTest, testing::ValuesIn(kHardCopies), CaseName());

// ---- Failed writes -----------------------------------------------------------

// A sink that fails or takes less than it is given, anywhere in the stream,
// ends the viewer with "DOS Write Error." and the plain exit: the page and
// its colours stay, the cursor shows again.
struct FailureCase {
  Scenario run;
  std::string question;
  // Compared with the printer's bytes; it stays empty for the clone cases, which must leave the
  // printer alone.
  std::string written;  // what reached the sink before it failed
};
void PrintTo(const FailureCase& one, std::ostream* out) {
  *out << one.run.name;
}

// Five lines of 8 bytes make a stream of 40, or 42 with the form feeds of a hard copy. The
// capacities in kFailures are chosen against these numbers.
const Document kShort = NumberedLines(5);  // lines of 6 bytes and CR LF
const std::string kShortStream = DocumentStream(kShort);

// The short document printed from a redirected standard output.
Scenario Printing(const std::string& name, const std::vector<std::string>& args,
                  const std::string& keys) {
  // Without "/s" the page goes straight to the screen, so the redirected output holds just the
  // question and the error message and can be compared exactly.
  return {.name = name, .document = kShort, .args = args, .keys = keys, .stdout_redirected = true};
}

FailureCase Printer(const std::string& name, const std::vector<std::string>& args,
                    const std::string& keys, long capacity) {
  Scenario run = Printing("Overlay." + name, args, keys);
  run.printer_capacity = capacity;
  // The printer is expected to keep what fitted, so the result is a prefix of the stream. The form
  // feeds are appended for the viewer's prints too, which is harmless there because those
  // capacities end within the 40 bytes of text.
  return {run, kPrinterQuestion, (kShortStream + "\x0c\x0c").substr(0, capacity)};
}

// Builds a run that agrees to the clone and must fail. prepare puts the obstacle into the folder
// beforehand; nullptr stands for a case where the name alone is the obstacle.
FailureCase Clone(const std::string& name, const std::string& clone_name,
                  std::function<void(const std::string&)> prepare) {
  Document document = kShort;
  document.CloneName = clone_name;
  return {{.name = "Overlay." + name,
           .document = document,
           .keys = key::kAltF + "y",
           .stdout_redirected = true,
           .prepare = prepare},
          kCloneQuestion,
          ""};
}

void MakeDirectory(const std::string& path) {
  std::filesystem::create_directory(path);
}

// The capacities stop the stream at different points. 0 refuses the first line, 10 cuts the second
// after "li", and 17 the third after "l". 6 takes a line but not its end, 7 the CR without the LF,
// and 39 lacks the very last LF. 40 takes the text and neither form feed, 41 one of the two.
const std::vector<FailureCase> kFailures = {
    Printer("PrintFailsAtOnce", {}, key::kAltH + "y", 0),
    Printer("PrintShortText", {}, key::kAltH + "y", 10),
    Printer("PrintFailsAtALineEnd", {}, key::kAltH + "y", 6),
    Printer("PrintShortLineEnd", {}, key::kAltH + "y", 7),
    Printer("PrintFailsAtTheLastLineEnd", {}, key::kAltH + "y", kShortStream.size() - 1),
    Printer("HardCopyFailsAtOnce", {"/h"}, "y", 0),
    Printer("HardCopyShortText", {"/h"}, "y", 17),
    Printer("HardCopyFailsAtTheFormFeeds", {"/h"}, "y", kShortStream.size()),
    Printer("HardCopyShortFormFeeds", {"/h"}, "y", kShortStream.size() + 1),
    Clone("CloneNameIsADirectory", "guide.doc",
          [](const std::string& directory) { MakeDirectory(directory + "/guide.doc"); }),
    Clone("CloneDiskFull", "guide.doc",
          [](const std::string& directory) {
            // /dev/full can be opened, but writes to it fail as on a full disk, so the error comes
            // from writing and not from creating the file.
            std::filesystem::create_symlink("/dev/full", directory + "/guide.doc");
          }),
    // The copy is written in the folder, whose own name it cannot then take:
    // the close fails (or, where the link is followed first, the create).
    Clone("CloneNameLinksToAFolder", "guide.doc",
          [](const std::string& directory) {
            MakeDirectory(directory + "/sub");
            // The link's target is relative and so is resolved from the folder that holds the
            // link, where "sub" has just been made.
            std::filesystem::create_directory_symlink("sub/", directory + "/guide.doc");
          }),
    Clone("CloneNameWithADirectory", "sub/guide.doc",
          [](const std::string& directory) { MakeDirectory(directory + "/sub"); }),
    Clone("CloneNameWithADosDirectory", "sub\\guide.doc",
          [](const std::string& directory) { MakeDirectory(directory + "/sub"); }),
    Clone("CloneNameWithADrive", "a:guide.doc", nullptr),
};
static Replayable replay_failures(RunsOf(kFailures));

class WriteErrorTest : public ScenarioTest<FailureCase> {};

TEST_P(WriteErrorTest, EndsWithTheMessageAndThePlainExit) {
  const FailureCase& failure = GetParam();
  EXPECT_FALSE(result.stopped);
  EXPECT_FALSE(result.by_break);
  EXPECT_EQ(result.exit_code, 1);
  EXPECT_EQ(result.stdout_bytes, failure.question + kWriteError);
  EXPECT_EQ(result.printer, failure.written);
  EXPECT_TRUE(result.print_job_ends.empty()) << "a failed write ends no print job";
  EXPECT_TRUE(result.files.empty());
  EXPECT_EQ(result.cursor_shape, 0x0607);
  // Only the hard copies carry an argument in this table, so an empty list means that the viewer
  // had drawn its page. A viewing case with an option would need another test here.
  const bool viewing = failure.run.args.empty();
  // No screen reset: the viewer's colours stay over all four pages it cleared.
  EXPECT_EQ(result.Attr(10, 0), viewing ? 0x1F : 0x07);
  // Text memory holds a character byte and an attribute byte per cell. Cell 8191 is the last of
  // the 16 KB, so this is the attribute at byte 16383, far behind the visible page.
  EXPECT_EQ(result.colour_memory[2 * 8191 + 1], viewing ? 0x1F : 0x07);
  EXPECT_EQ(result.border, viewing ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(Sinks, WriteErrorTest, testing::ValuesIn(kFailures), CaseName());

// A print is over when the printer has finished the job: the job ends once,
// after its last byte, and a job that fails then is a failed write.
struct JobEndCase {
  Scenario run;
  std::vector<size_t> ends;  // the stream's length at each end
};
void PrintTo(const JobEndCase& one, std::ostream* out) {
  *out << one.run.name;
}

// With fails set, the printer takes all the bytes and the error appears only at the end of the
// job, unlike the limited capacity of the cases above.
JobEndCase JobEnd(const std::string& name, const std::vector<std::string>& args,
                  const std::string& keys, bool fails, std::vector<size_t> ends) {
  Scenario run = Printing("JobEnd." + name, args, keys);
  run.print_job_fails = fails;
  return {run, ends};
}

// 40 bytes for a print from the viewer, 42 for a hard copy with its two form feeds.
const size_t kPrinted = kShortStream.size(), kHardCopied = kPrinted + 2;
// The ends count from the start of the whole stream, so two prints end at 40 and 80. When the
// first job fails, the viewer ends and the second Alt-H is never answered: one end, at 40. A
// declined hard copy starts no job, so a printer set to fail does not matter.
const std::vector<JobEndCase> kJobEnds = {
    JobEnd("Print", {}, key::kAltH + "y", false, {kPrinted}),
    JobEnd("PrintTwice", {}, key::kAltH + "y" + key::kAltH + "y", false, {kPrinted, 2 * kPrinted}),
    JobEnd("PrintFails", {}, key::kAltH + "y" + key::kAltH + "y", true, {kPrinted}),
    JobEnd("HardCopy", {"/h"}, "y", false, {kHardCopied}),
    JobEnd("HardCopyFails", {"/h"}, "y", true, {kHardCopied}),
    JobEnd("HardCopyDeclined", {"/h"}, "n", true, {}),
};

class PrintJobTest : public ScenarioTest<JobEndCase> {};

TEST_P(PrintJobTest, EndsAfterTheLastByteAndFailsAsAWrite) {
  const JobEndCase& job = GetParam();
  EXPECT_EQ(result.print_job_ends, job.ends);
  // A job can fail only if one was ended, which leaves out the declined hard copy.
  const bool failed = job.run.print_job_fails && !job.ends.empty();
  EXPECT_EQ(result.stdout_bytes.find(kWriteError) != std::string::npos, failed);
  // The message must also be the last thing written. Behind a 22-character question it is found at
  // 22, and 40 - 18 is 22 as well. With the question alone, find() gives npos, which differs from
  // 22 - 18 = 4.
  EXPECT_EQ(
      result.stdout_bytes.find(kWriteError) == result.stdout_bytes.size() - kWriteError.size(),
      failed);
  // -1 is expected while the viewer is still running, as after a print that went well; a hard copy
  // that did not fail has ended with 0.
  EXPECT_EQ(result.exit_code, failed ? 1 : job.run.args.empty() ? -1 : 0);
}

INSTANTIATE_TEST_SUITE_P(Jobs, PrintJobTest, testing::ValuesIn(kJobEnds), CaseName());

// A disk that fills in the middle of the clone: the viewer says so instead
// of ending as if all went well, and the file it was to replace stays as it
// was, with no partial copy beside it.
TEST(WriteErrorTest, CloneOnADiskThatFillsUp) {
  // Far below the clone's size: ten lines of 8 bytes and ten of 9 make 170, so the limit is met in
  // the middle of the text.
  constexpr rlim_t kRoom = 50;
  Scenario run = Viewing("", key::kAltF + "y");
  run.document = NumberedLines(20);
  run.stdout_redirected = true;
  rlimit before;
  getrlimit(RLIMIT_FSIZE, &before);
  // By default this signal ends the process when a file grows past the limit. Ignored, it lets the
  // write fail with an error the viewer can report.
  void (*const on_too_big)(int) = signal(SIGXFSZ, SIG_IGN);
  // The older file is written before the limit is set. Only the soft limit is lowered; the hard
  // one keeps its value, since an ordinary process could not raise it again afterwards.
  run.prepare = [&before](const std::string& directory) {
    std::ofstream(directory + "/guide.doc") << "the older file";
    const rlimit room = {kRoom, before.rlim_max};
    setrlimit(RLIMIT_FSIZE, &room);
  };
  const Result result = RunNative(run);
  // The limit and the signal handling apply to the whole process, so both are put back before the
  // checks, whose own output may go to a file.
  setrlimit(RLIMIT_FSIZE, &before);
  signal(SIGXFSZ, on_too_big);

  EXPECT_EQ(result.stdout_bytes, kCloneQuestion + kWriteError);
  EXPECT_EQ(result.files, (std::map<std::string, std::string>{{"guide.doc", "the older file"}}));
  EXPECT_EQ(result.file_errors, std::vector<std::string>{"cannot write guide.doc: File too large"});
  EXPECT_EQ(result.exit_code, 1);
  EXPECT_FALSE(result.stopped);
}

// Without redirection the message shows behind the question.
TEST(WriteErrorTest, ShowsBehindTheQuestion) {
  Scenario run = Viewing("", key::kAltH + "y");
  run.document = kShort;
  run.printer_capacity = 3;
  const Result result = RunNative(run);
  // The question's 22 characters and the message's 16 fill 38 columns from column 29. The CR LF
  // behind them puts the cursor at the start of row 11.
  EXPECT_EQ(result.Text(10, 29, 38), kPrinterQuestion + "DOS Write Error.");
  EXPECT_EQ(result.cursor_row, 11);
  EXPECT_EQ(result.cursor_column, 0);
}

}  // namespace
}  // namespace scenario
