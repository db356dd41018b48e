// vadazud-gen as a program: the records it makes, the messages it gives,
// the kinds of OUTPUT it writes, and every input it refuses without
// leaving a file behind.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <iconv.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <thread>

#include "gen/document.h"
#include "image/image_block.h"
#include "platform/native/document_section.h"
#include "support/files.h"
#include "support/process.h"
#include "support/text.h"
#include "support/virtual_terminal.h"

namespace {

namespace fs = std::filesystem;

// The parts of a written viewer that the tests compare, copied out by ReadImage into plain values.
// When no valid block is found ReadImage returns `{}`: both attributes 0, an empty name and no
// records, so a later comparison of records fails as well and does not read stale data.
struct Image {
  uint8_t text_attr;
  uint8_t highlight_attr;
  // Because the padding is kept, a comparison needs the name with its zeros, a prefix taken with
  // substr, or c_str(), which stops at the first zero. A name of 23 characters plus one zero fills
  // the field.
  std::string clone_name;  // all 24 bytes, zeros included
  std::vector<std::string> records;
};

// A run with a resource limit of its own, and the most memory it held.
struct LimitedRun {
  // The exit status as a shell would give it: the program's own code, or 128 plus the signal
  // number when a signal ended it. 126 means the folder or the limit could not be set, 127 that
  // the program could not be started.
  int status;
  std::string err;
  // wait4 reports this in kilobytes on Linux, so a bound of 100 MB is written as 100 * 1024.
  long max_rss_kb;
};

// Runs argv[0] in `directory` with one limit set. The limit is put in place in the child, between
// fork and exec, so it binds the generator and not the test process. Standard error is read to its
// end before the wait: a child with more to say than the pipe holds would otherwise block while
// the parent waits for it. argv must hold at least the program's path, and standard input and
// output are inherited.
LimitedRun RunLimited(const std::vector<std::string>& argv, const std::string& directory,
                      int resource, rlim_t limit) {
  int err[2];
  // With O_CLOEXEC both ends vanish at the exec. The copy dup2 puts at descriptor 2 does not carry
  // the flag, so the program keeps just its standard error.
  EXPECT_EQ(pipe2(err, O_CLOEXEC), 0);
  const pid_t child = fork();
  if (child == 0) {
    dup2(err[1], 2);
    // The soft and the hard limit are the same, so an ordinary program cannot raise its own limit
    // again.
    const rlimit bound = {limit, limit};
    // The folder is changed first so that relative names in argv mean files of the test's folder.
    // _exit leaves without running exit handlers or flushing stream buffers, which the child
    // inherited as copies and would otherwise write a second time.
    if (chdir(directory.c_str()) != 0 || setrlimit(resource, &bound) != 0) _exit(126);
    std::vector<char*> args;
    for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);
    // execv does not search PATH and returns only when it fails, so the line after it is reached
    // just in that case.
    execv(args[0], args.data());
    _exit(127);
  }
  // The parent has to give up its write end: as long as one is open anywhere, read waits for more
  // and never returns 0, and the loop below would not end.
  close(err[1]);
  LimitedRun run{-1, "", 0};
  char buffer[4096];
  ssize_t n;
  while ((n = read(err[0], buffer, sizeof buffer)) > 0) run.err.append(buffer, n);
  close(err[0]);
  int status;
  rusage usage;
  // wait4 gives the usage of this one child. getrusage with RUSAGE_CHILDREN would give the largest
  // of the children waited for so far, and an earlier, bigger run would hide this one.
  wait4(child, &status, 0, &usage);
  // A run killed by SIGKILL, signal 9, gives 137, which cannot be mistaken for the generator's own
  // 1 or 2.
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  run.max_rss_kb = usage.ru_maxrss;
  return run;
}

// `utf8` in `charset`, as iconv converts it.
std::string ToCharset(const std::string& utf8, const std::string& charset) {
  // iconv_open takes the target charset first and the source second.
  const iconv_t cd = iconv_open(charset.c_str(), "UTF-8");
  EXPECT_NE(cd, reinterpret_cast<iconv_t>(-1)) << charset;
  // Four bytes for each byte of input and eight to spare leave room for wide encodings and a byte
  // order mark. The 12 UTF-8 bytes of "one\r\ntwo ½\n" are 11 characters, which take 24 bytes in
  // UTF-16 with its mark; the buffer has 56.
  std::string in = utf8, out(utf8.size() * 4 + 8, '\0');
  char* in_at = in.data();
  char* out_at = out.data();
  size_t in_left = in.size(), out_left = out.size();
  EXPECT_NE(iconv(cd, &in_at, &in_left, &out_at, &out_left), static_cast<size_t>(-1)) << charset;
  iconv_close(cd);
  // iconv counts out_left down as it writes, so the difference is the length of the result and the
  // unused zeros are cut off.
  out.resize(out.size() - out_left);
  return out;
}

// Each case runs in a folder of its own, so that a file left behind shows.
class GeneratorTest : public testing::Test {
 protected:
  std::string Path(const std::string& name) const { return folder_.Path(name); }

  // Replaces what the file held. The stream is a temporary, so it is flushed and closed at the end
  // of the statement, before a program that reads the file is started.
  void Write(const std::string& name, const std::string& bytes) const {
    std::ofstream(Path(name), std::ios::binary) << bytes;
  }

  // The names directly in the folder, not those inside subfolders: "sub" counts once, whatever it
  // holds. A set makes the comparison independent of the order in which the directory is read.
  // Tests compare the whole set, so a temporary file left under any name makes them fail.
  std::set<std::string> Files() const {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder_.path()))
      names.insert(entry.path().filename().string());
    return names;
  }

  // Puts the program in front of its arguments and runs it in the test's folder with empty
  // standard input. Names are passed relative to that folder, and so the messages quote them in
  // the short form the tests expect.
  process::Finished Generate(std::vector<std::string> arguments) const {
    arguments.insert(arguments.begin(), process::Built("vadazud-gen"));
    return process::Run(arguments, "", folder_.path().string());
  }

  // Makes a viewer of `text` with `options`, as a user would.
  process::Finished Make(const std::string& text, std::vector<std::string> options = {}) const {
    // Each call replaces in.txt. "out" is replaced by a run that succeeds, but after a refused run
    // an older one would still be there, so tests that look at the folder in a loop remove it
    // between the cases.
    Write("in.txt", text);
    options.insert(options.end(), {"in.txt", "out"});
    return Generate(options);
  }

  // Makes a viewer of `text` that must go in without a word, and reads its
  // block back as the viewer will.
  Image Convert(const std::string& text, std::vector<std::string> options = {}) const {
    // The checks here are EXPECTs because an ASSERT may stand only in a function that returns
    // void. Text with characters to change, or with lines over 80 columns, makes the generator
    // speak, so such cases go through Make.
    const process::Finished run = Make(text, options);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    return ReadImage("out");
  }

  // A line of input, and the record it must become.
  struct LineCase {
    const char* what;
    // The line is UTF-8, the record the bytes of code page 437.
    std::string line, record;
  };

  // Makes one viewer of every case's line, one a line, so that one run
  // shows them all; checks each record and returns what the run said.
  std::string ExpectRecordsOfLines(const std::vector<LineCase>& cases) const {
    // A case's line must hold no line end of its own, or the records after it would be compared
    // with the wrong cases. The result is the text of standard error, for callers that check the
    // summary of changes; others drop it.
    std::string text;
    for (const LineCase& c : cases) text += c.line + "\n";
    const process::Finished run = Make(text);
    EXPECT_EQ(run.status, 0) << run.err;
    const std::vector<std::string> records = ReadImage("out").records;
    EXPECT_EQ(records.size(), cases.size());
    // Bounded by both sizes: when the counts differ, the line above has reported it, and the
    // records that exist are still compared without reading past either end.
    for (size_t i = 0; i < records.size() && i < cases.size(); ++i)
      EXPECT_EQ(records[i], cases[i].record) << cases[i].what;
    return run.err;
  }

  // Reads a viewer back through the same FindImageBlock and gen::ReadDocument that other tests
  // use, so the cases can speak of records and attributes instead of file offsets. A file without
  // a valid block is a test failure but does not stop the caller.
  Image ReadImage(const std::string& name) const {
    const std::string bytes = files::Read(Path(name));
    ImageBlock block;
    const auto* file = reinterpret_cast<const uint8_t*>(bytes.data());
    if (FindImageBlock(file, static_cast<uint32_t>(bytes.size()), &block) != BlockCheck::kValid) {
      // FAIL would return from the function without a value, which does not compile here;
      // ADD_FAILURE records the failure and goes on to the return.
      ADD_FAILURE() << name << " holds no valid image block";
      return {};
    }
    const gen::Document document = gen::ReadDocument(block);
    // The length is given because the field is padded with zeros; a string made from the pointer
    // alone would end at the first of them.
    return {document.ColourTextAttr, document.HighlightAttr,
            std::string(block.Fields.CloneName, kCloneNameBytes), document.Records};
  }

  // A new fixture object is made for each test, so no test sees another's files. Within one test
  // the files of earlier runs stay.
  files::TemporaryFolder folder_{"generator"};
};

/*** What the records hold ***/

TEST_F(GeneratorTest, ConvertsUtf8ToCodePage437WithTabsExpanded) {
  // Tabs go to the next multiple of 8 and count converted characters, not UTF-8 bytes. The three
  // box characters are 9 bytes of input but 3 columns, so the tab becomes 5 blanks; after the form
  // feed it becomes 7; after eight digits, already on a stop, it becomes a full 8.
  const Image image = Convert(
      "┌─┐\tbox\n"             // box drawing, then a tab from column 3
      "\f\tpage\n"             // a form feed is a character of its own column
      "é ü ½ °\x01\x1b\x7f\n"  // letters and signs; control bytes as they are
      "\t\tx\n"
      "12345678\ty");
  EXPECT_EQ(image.records, (std::vector<std::string>{
                               "\xDA\xC4\xBF     box",
                               "\x0C       page",
                               "\x82 \x81 \xAB \xF8\x01\x1B\x7F",
                               std::string(16, ' ') + "x",
                               "12345678        y",
                           }));
}

// CR LF is one line end, while two CRs are two. In "a\rb\r\nc\nd\r\re" that gives an empty record
// between "d" and "e". A line end closes a line and does not open another, so "a\nb\n" has two
// records and not three.
TEST_F(GeneratorTest, SplitsLinesAtLfCrLfAndALoneCr) {
  const struct {
    const char* input;
    std::vector<std::string> records;
  } cases[] = {
      {"a\nb\n", {"a", "b"}},
      {"a\r\nb\r\n", {"a", "b"}},
      {"a\rb\r", {"a", "b"}},  // old Mac text
      {"a\rb\r\nc\nd\r\re", {"a", "b", "c", "d", "", "e"}},
      {"a\nlast", {"a", "last"}},  // the last line needs no line end
      {"a\nlast\r", {"a", "last"}},
      {"a\n\nb", {"a", "", "b"}},  // an empty line is a record of length 0
      {"\n", {""}},
      {"\r\n\r", {"", ""}},
      {"\xEF\xBB\xBFtext\n", {"text"}},  // an editor's byte order mark is dropped
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Convert(c.input).records, c.records) << c.input;
    // With --raw just the number of records is compared, because their bytes may differ: the byte
    // order mark that is dropped from the UTF-8 text stays in the raw record.
    EXPECT_EQ(Convert(c.input, {"--raw"}).records.size(), c.records.size()) << c.input;
  }
}

TEST_F(GeneratorTest, RawInputKeepsEveryByte) {
  // The length is spelled out because the text begins with a zero byte, at which a plain literal
  // would end. It counts ten bytes of the first line, CR LF, the form feed, LF and the last byte.
  const std::string input("\x00\xFF\x80\t\xE2\x94\x80\xEF\xBB\xBF\r\n\x0C\n\xFF", 15);
  // The first record shows that --raw neither expands the tab nor converts the UTF-8 sequence nor
  // drops a byte order mark. Lines are still split, at CR LF and at LF alike.
  EXPECT_EQ(Convert(input, {"--raw"}).records,
            (std::vector<std::string>{std::string("\x00\xFF\x80\t\xE2\x94\x80\xEF\xBB\xBF", 10),
                                      "\x0C", "\xFF"}));
}

TEST_F(GeneratorTest, TakesLinesAndLineCountsUpToTheLimits) {
  // The limit counts bytes after conversion and tab expansion; the wide
  // lines are only warned of.
  const struct {
    // Each text comes to exactly 255 bytes by another road: plain letters; 510 bytes of UTF-8 that
    // shrink to half; 240 letters with a tab to column 248 and 7 digits; and 85 ellipses that grow
    // to three dots each.
    std::string text;
    size_t bytes;
  } lines[] = {
      {std::string(255, 'a'), 255},
      {Repeat("é", 255), 255},
      {std::string(240, 'a') + "\t1234567", 255},
      {Repeat("…", 85), 255},  // three bytes of stand-in each
  };
  for (const auto& line : lines) {
    const process::Finished run = Make(line.text);
    // Standard error is not compared, since these lines are wider than 80 columns and bring a
    // warning with a status of 0.
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(ReadImage("out").records[0].size(), line.bytes);
  }
}

/*** Characters code page 437 lacks ***/

TEST_F(GeneratorTest, EveryScriptGoesIntoLatin) {
  // A Greek word goes over to Latin as a whole even where code page 437 holds some of its letters,
  // while those letters standing alone are kept. "e" or "u" with a combining accent becomes the
  // composed letter and counts as no change. Expected strings are split after a hex escape where
  // the next letter is itself a hex digit: "\x81" followed directly by "be" would be read as one
  // long escape.
  const std::string err = ExpectRecordsOfLines({
      {"Cyrillic", "Андрей Петров", "Andrej Petrov"},
      {"Greek, its letters code page 437 holds too", "Καλημέρα κόσμε", "Kalemera kosme"},
      {"Greek letters code page 437 holds, alone", "π r² α", "\xE3 r\xFD \xE0"},
      {"Han, a blank between the syllables", "张三", "zhang san"},
      {"Hiragana", "こんにちは", "kon'nichiha"},
      {"Hangul", "안녕하세요", "annyeonghaseyo"},
      {"Hebrew", "שלום", "slwm"},
      {"Arabic", "مرحبا", "mrhba"},
      {"Devanagari", "हिन्दी", "hindi"},
      {"Latin, a letter code page 437 holds kept", "Dvořák", "Dvor\xA0k"},
      {"a Cyrillic word with a dash in it", "Привет—мир", "Privet-mir"},
      {"the mark ICU leaves behind a letter", "Ъ", "\""},
      {"a letter and its combining accent, composed", "cafe\u0301 u\u0308ber",
       "caf\x82 \x81"
       "ber"},
      {"a combining accent code page 437 has no letter for", "x\u0301y", "xy"},
      {"ligatures, fractions and units", "ﬁ ⅓ ㎏", "fi  1/3 kg"},
      {"nothing has a form for these", "😀 ʔ ǝ", "? ? ?"},
  });
  // The 16 lines give 14 changed ones: the lone Greek letters and the composed accents fit code
  // page 437 as they are. The 3 without a form are those of the last line and are part of the 71.
  // Neighbouring characters that change are reported as one run, so "Андрей" is a single entry,
  // and the list stops after three entries with "…".
  EXPECT_EQ(err,
            "vadazud-gen: in.txt: changed 71 characters that code page 437 lacks, on 14 lines (3 "
            "without any form into ?): line 1, column 1: Андрей → Andrej; line 1, column 8: "
            "Петров → Petrov; line 2, column 1: Καλημέρα → Kalemera; …\n");
}

// The summary counts characters but lists runs: "中’" is one entry and two characters. Up to three
// entries are shown, and "…" follows when there are more. Columns count characters of the input,
// so the quote in "\tx’" is at column 3 although it shows further right. Characters that cannot be
// seen, such as U+2003, are named by number. In the long run of "Ж", 20 characters of each side
// are shown and all 30 are counted.
TEST_F(GeneratorTest, ChangesReplacesOrRefusesWhatCodePage437Lacks) {
  const std::string kChanged = "vadazud-gen: in.txt: changed ";
  const struct {
    std::string input;
    std::vector<std::string> options;
    // Empty stands for a refusal, which the loop takes as status 1 and no output, so this table
    // cannot hold a case whose record is rightly empty.
    std::string record;  // the one record written; none when refused
    std::string err;     // all of standard error
  } cases[] = {
      {"it’s “so” ‚low„",
       {},
       "it's \"so\" ,low,,",
       kChanged + "5 characters that code page 437 lacks, on 1 line: line 1, column 3: ’ → '; "
                  "line 1, column 6: “ → \"; line 1, column 9: ” → \"; …\n"},
      {"a–b—c‐d",
       {},
       "a-b-c-d",
       kChanged + "3 characters that code page 437 lacks, on 1 line: line 1, column 2: – → -; "
                  "line 1, column 4: — → -; line 1, column 6: ‐ → -\n"},
      {"wait…",
       {},
       "wait...",
       kChanged + "1 character that code page 437 lacks, on 1 line: line 1, column 5: … → ...\n"},
      {"• a → b ↑",
       {},
       "o a -> b ^",
       kChanged + "3 characters that code page 437 lacks, on 1 line: line 1, column 1: • → o; "
                  "line 1, column 5: → → ->; line 1, column 9: ↑ → ^\n"},
      {"a\u2003b\u2007c",
       {},
       "a b c",
       kChanged + "2 characters that code page 437 lacks, on 1 line: line 1, column 2: U+2003 → "
                  "a blank; line 1, column 4: U+2007 → a blank\n"},
      // The letter as code page 437 has it nearest: the bare letter, or the
      // table's nearer form.
      {"ř ý Ő",
       {},
       "r y \x99",
       kChanged + "3 characters that code page 437 lacks, on 1 line: line 1, column 1: ř → r; "
                  "line 1, column 3: ý → y; line 1, column 5: Ő → Ö\n"},
      {"co\u00ADop €1",
       {},
       "coop EUR1",
       kChanged + "2 characters that code page 437 lacks, on 1 line: line 1, column 3: U+00AD "
                  "left out; line 1, column 7: € → EUR\n"},
      {"\tx’",
       {},
       "        x'",
       kChanged + "1 character that code page 437 lacks, on 1 line: line 1, column 3: ’ → '\n"},
      // A long run is shown by its start.
      {"«" + Repeat("Ж", 30) + "»",
       {},
       std::string("\xAE") + std::string(30, 'Z') + "\xAF",
       kChanged + "30 characters that code page 437 lacks, on 1 line: line 1, column 2: " +
           Repeat("Ж", 20) + "… → " + std::string(20, 'Z') + "…\n"},
      {"it’s",
       {"--strict"},
       "",
       "vadazud-gen: in.txt: line 1, column 3: U+2019 has no code page 437 form\n"},
      {"a😀b",
       {},
       "a?b",
       kChanged + "1 character that code page 437 lacks, on 1 line (1 without any form into ?): "
                  "line 1, column 2: 😀 → ?\n"},
      {"a😀b 中’",
       {"--replace", "■"},
       "a\xFE"
       "b zhong'",
       kChanged + "3 characters that code page 437 lacks, on 1 line (1 without any form into ■): "
                  "line 1, column 2: 😀 → ■; line 1, column 5: 中’ → zhong'\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.input);
    const process::Finished run = Make(c.input, c.options);
    EXPECT_EQ(run.err, c.err);
    // Changing or replacing characters is no failure: just the --strict case, with its empty
    // record, ends with 1.
    EXPECT_EQ(run.status, c.record.empty() ? 1 : 0);
    if (c.record.empty())
      EXPECT_EQ(Files(), std::set<std::string>{"in.txt"});
    else
      EXPECT_EQ(ReadImage("out").records, std::vector<std::string>{c.record});
    // The next case may be a refusal, and its check of the folder must not meet the viewer of this
    // one. Removing a file that is not there is no error.
    fs::remove(Path("out"));
  }
}

TEST_F(GeneratorTest, CountsChangesAcrossLines) {
  const process::Finished run = Make("‘a’\nplain\n—\n😀\n");
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.err,
            "vadazud-gen: in.txt: changed 4 characters that code page 437 lacks, on 3 lines (1 "
            "without any form into ?): line 1, column 1: ‘ → '; line 1, column 3: ’ → '; line "
            "3, column 1: — → -; …\n");
}

/*** Every fault at once ***/

TEST_F(GeneratorTest, ListsEveryFaultyLineInOneRun) {
  const process::Finished run = Make(
      "fine\n"
      "ok ’\n"
      "😀 and 🙂 and 中\n" +
          std::string(256, 'a') + "\n" + "\t" + std::string(250, 'b') + "😀\n",
      {"--strict"});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err,
            "vadazud-gen: in.txt: line 2, column 4: U+2019 has no code page 437 form\n"
            "vadazud-gen: in.txt: line 3, column 1: U+1F600 has no code page 437 form (and 2 more "
            "faults on this line)\n"
            "vadazud-gen: in.txt: line 4 is 256 bytes long in code page 437; a line holds at "
            "most 255\n"
            "vadazud-gen: in.txt: line 5, column 252: U+1F600 has no code page 437 form\n"
            "vadazud-gen: in.txt: line 5 is 258 bytes long in code page 437; a line holds at "
            "most 255\n"
            "vadazud-gen: --wrap folds lines at 80 columns\n");
  EXPECT_EQ(Files(), std::set<std::string>{"in.txt"});
}

TEST_F(GeneratorTest, NamesTwentyFaultyLinesAndCountsTheRest) {
  const process::Finished run = Make(Repeat("ok\n’\n", 27), {"--strict"});
  EXPECT_EQ(run.status, 1);
  std::string expected;
  for (int line = 2; line <= 40; line += 2)
    expected += "vadazud-gen: in.txt: line " + std::to_string(line) +
                ", column 1: U+2019 has no code page 437 form\n";
  expected += "vadazud-gen: in.txt: and 7 more lines with faults\n";
  EXPECT_EQ(run.err, expected);
}

// A limit, or a byte of another charset, stops the reading: the faults
// before it are named, then it.
TEST_F(GeneratorTest, ALimitStopsTheReadingAfterTheFaultsBeforeIt) {
  const struct {
    // The first input has one line that is too long and then 32767 more, so the line over the
    // limit is number 32768. In the second, the FFh behind E9h gets no message, because the
    // reading has ended there. The --wrap hint belongs to the long line and comes last, even after
    // the hint about charsets.
    std::string input;
    std::string err;
  } cases[] = {
      {std::string(256, 'a') + "\n" + Repeat("x\n", kMostLines),
       "vadazud-gen: in.txt: line 1 is 256 bytes long in code page 437; a line holds at most "
       "255\n"
       "vadazud-gen: in.txt: line 32768: more than 32767 lines, the most a document holds\n"
       "vadazud-gen: --wrap folds lines at 80 columns\n"},
      {std::string(256, 'a') + "\nok\nab\xE9 \xFF\n",
       "vadazud-gen: in.txt: line 1 is 256 bytes long in code page 437; a line holds at most "
       "255\n"
       "vadazud-gen: in.txt: line 3, column 3: byte E9h is not UTF-8\n"
       "vadazud-gen: a text in another charset needs its name: --from latin1, --from cp1252, "
       "...\n"
       "vadazud-gen: --wrap folds lines at 80 columns\n"},
  };
  for (const auto& c : cases) {
    const process::Finished run = Make(c.input);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, c.err);
    EXPECT_EQ(Files(), std::set<std::string>{"in.txt"});
  }
}

/*** Charsets ***/

// Where the first byte that is no character of the charset is, in
// characters of its line, and nothing after it.
TEST_F(GeneratorTest, NamesTheFirstByteThatIsNoCharacterOfTheCharset) {
  // Given only where the input was taken as UTF-8 by default. The case with --from cp1252 has
  // already named its charset, so its message stands alone.
  const std::string kHint =
      "vadazud-gen: a text in another charset needs its name: --from latin1, --from cp1252, ...\n";
  // Columns count characters of the charset in use: "caf\xC3\xA9 " is five characters in UTF-8 but
  // six in cp1252, which puts 81h at column 7. Colour sequences are left out of the count, so the
  // FFh after "a", "b" and two of them is at column 3. CR LF counts as one line end.
  const struct {
    std::string input;
    std::vector<std::string> options;
    std::string err;
  } cases[] = {
      {"ok\nab\xE2\x94\n", {}, "line 2, column 3: byte E2h is not UTF-8\n" + kHint},  // cut short
      {"\x80", {}, "line 1, column 1: byte 80h is not UTF-8\n" + kHint},
      {"a\xC0\xAF", {}, "line 1, column 2: byte C0h is not UTF-8\n" + kHint},     // overlong
      {"\xED\xA0\x80", {}, "line 1, column 1: byte EDh is not UTF-8\n" + kHint},  // surrogate
      {"\t’ \xFF\xFE", {}, "line 1, column 4: byte FFh is not UTF-8\n" + kHint},
      {"x\r\n\xE9t\xE9", {}, "line 2, column 1: byte E9h is not UTF-8\n" + kHint},
      {"a\x1b[1mb\x1b[0m\xFF", {}, "line 1, column 3: byte FFh is not UTF-8\n" + kHint},
      {"caf\xC3\xA9 \x81", {"--from", "cp1252"}, "line 1, column 7: byte 81h is not cp1252\n"},
  };
  for (const auto& c : cases) {
    // The trace shows the expected message and not the input, whose bytes are not valid text.
    SCOPED_TRACE(c.err);
    const process::Finished run = Make(c.input, c.options);
    EXPECT_EQ(run.status, 1);
    // The whole of standard error is compared, which shows that no second message follows the
    // first bad byte.
    EXPECT_EQ(run.err, "vadazud-gen: in.txt: " + c.err);
    EXPECT_EQ(Files(), std::set<std::string>{"in.txt"});
  }
}

TEST_F(GeneratorTest, ReadsAnyCharsetIconvKnows) {
  // Latin-1 gives the very image its UTF-8 conversion gives.
  const std::string utf8 = "Café, naïve, ½ · ±\nÅngström ß ÿ\n¤ and ¾\n";
  // Both runs write to "out", so the clone name made from OUTPUT is the same and the two images
  // can be equal byte for byte.
  const process::Finished latin1 = Make(ToCharset(utf8, "LATIN1"), {"--from", "latin1"});
  EXPECT_EQ(latin1.status, 0) << latin1.err;
  // Has to be read before the second run, which replaces the file.
  const std::string from_latin1 = files::Read(Path("out"));
  const process::Finished same = Make(utf8);
  EXPECT_EQ(same.status, 0) << same.err;
  EXPECT_EQ(latin1.err, same.err);
  // A comparison inside EXPECT_TRUE, because EXPECT_EQ would print both programs in full when they
  // differ.
  EXPECT_TRUE(files::Read(Path("out")) == from_latin1);

  // The charset comes before the table: the cp1252 and KOI8-R texts are decoded first and then
  // changed like UTF-8 text, so "€" still becomes "EUR" and "Привет" becomes "Privet".
  const struct {
    std::string charset;
    std::string input;  // UTF-8, converted to the charset for the run
    std::vector<std::string> records;
  } cases[] = {
      {"cp1252", "„quoted“ €5 – ok\n", {",,quoted\" EUR5 - ok"}},
      {"koi8-r", "Привет\n", {"Privet"}},
      {"UTF-16", "one\r\ntwo ½\n", {"one", "two \xAB"}},  // its byte order mark first
      {"shift_jis", "日本\n", {"ri ben"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.charset);
    const process::Finished run = Make(ToCharset(c.input, c.charset), {"--from", c.charset});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(ReadImage("out").records, c.records);
  }
}

/*** Lines wider than the screen ***/

TEST_F(GeneratorTest, WarnsOfLinesWiderThanTheScreen) {
  // The edge is between 80 and 81 columns: the first line passes without a word. The third is
  // measured after its tab is expanded, 8 and 73 making 81.
  const process::Finished run =
      Make(std::string(80, 'a') + "\n" + std::string(81, 'b') + "\n\t" + std::string(73, 'c'));
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.err,
            "vadazud-gen: in.txt: line 2 is 81 columns: it spills into the next screen row\n"
            "vadazud-gen: in.txt: line 3 is 81 columns: it spills into the next screen row\n"
            "vadazud-gen: --wrap folds lines at 80 columns\n");
  EXPECT_EQ(ReadImage("out").records.size(), 3u);

  const process::Finished many = Make(Repeat(std::string(100, 'w') + "\n", 23));
  EXPECT_EQ(many.status, 0);
  EXPECT_NE(many.err.find("line 20 is 100 columns"), std::string::npos) << many.err;
  EXPECT_EQ(many.err.find("line 21 is"), std::string::npos) << many.err;
  EXPECT_NE(many.err.find("vadazud-gen: in.txt: and 3 more lines over 80 columns\n"),
            std::string::npos)
      << many.err;
}

// The line, and the records --wrap folds it into: none wider than the
// screen, each continuation behind the line's indentation, and together
// they give back the line.
void ExpectFolded(const std::string& line, const std::vector<std::string>& records,
                  size_t kept_indent) {
  // Guards records[0] below. An ASSERT leaves this helper but not the test that called it.
  ASSERT_FALSE(records.empty());
  std::string joined = records[0];
  for (size_t i = 0; i < records.size(); ++i) {
    EXPECT_LE(records[i].size(), 80u) << i;
    // The first record carries the line's own indentation and goes into the joined text whole;
    // from the later ones the repeated indentation is taken off again.
    if (i == 0) continue;
    EXPECT_EQ(records[i].substr(0, kept_indent), std::string(kept_indent, ' ')) << i;
    joined += records[i].substr(kept_indent);
  }
  // A blank at which a line is folded stays at the end of the record before the fold, so the
  // joined text equals the line exactly, with no blank lost or added.
  EXPECT_EQ(joined, line);
}

// A record breaks after the last blank that fits in 80 columns, or at 80 when there is none. With
// 4 columns of indentation, 15 words of 5 columns fill 79 and a sixteenth would need 84; the rows
// are then 79, 79 and 4 + 46 = 50. Blanks of the indentation are no place to break: 3 blanks and
// 200 letters fold at 80 into 77, 77 and 46 letters. An indentation of 50 columns is not repeated,
// which leaves 80 and 30.
TEST_F(GeneratorTest, WrapFoldsLongLinesAtTheLastBlank) {
  const std::string words = Repeat("word ", 51);  // 255 columns
  const struct {
    const char* what;
    std::string line;
    size_t kept_indent;
    std::vector<size_t> widths;  // of the records
  } cases[] = {
      {"80 columns stay", std::string(80, 'x'), 0, {80}},
      {"81 without a blank", std::string(81, 'x'), 0, {80, 1}},
      {"81 ending in a blank", std::string(80, 'x') + " ", 0, {80, 1}},
      {"200 without a blank", std::string(200, 'x'), 0, {80, 80, 40}},
      {"255 of words", words, 0, {80, 80, 80, 15}},
      {"200 of words, indented", "    " + words.substr(0, 196), 4, {79, 79, 50}},
      {"255 with a blank at 80",
       std::string(79, 'x') + " " + std::string(175, 'y'),
       0,
       {80, 80, 80, 15}},
      {"a blank only in the indentation", "   " + std::string(200, 'z'), 3, {80, 80, 49}},
      {"an indentation too deep to keep", std::string(50, ' ') + Repeat("ab ", 20), 0, {80, 30}},
      {"only blanks", std::string(200, ' '), 0, {80, 80, 40}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The second line shows that a fold ends with its line: "next" must be a record of its own and
    // not join the last row.
    const process::Finished run = Make(c.line + "\nnext", {"--wrap"});
    ASSERT_EQ(run.status, 0) << run.err;
    // A folded line is no longer too wide, so the warning about 80 columns must not appear.
    EXPECT_EQ(run.err, "");
    std::vector<std::string> records = ReadImage("out").records;
    EXPECT_EQ(records.back(), "next");
    // Taken off so that what remains is the folded line alone.
    records.pop_back();
    ExpectFolded(c.line, records, c.kept_indent);
    std::vector<size_t> widths;
    for (const std::string& record : records) widths.push_back(record.size());
    EXPECT_EQ(widths, c.widths);
  }
  // The words break after a blank, never inside a word.
  const process::Finished run = Make(words, {"--wrap"});
  for (const std::string& record : ReadImage("out").records)
    EXPECT_TRUE(record.back() == ' ' || record == "word") << record;
}

TEST_F(GeneratorTest, WrapExpandsTabsBeforeFolding) {
  // Each tab, the last one included, reaches the next stop: 8 blanks, then 30 fields of "tab" and
  // 5 blanks, 248 columns in all. The expanded text is what has to come back from the records,
  // with the first tab's 8 blanks repeated on each continuation.
  const std::string line = Repeat("\ttab", 30) + "\t";  // a tab before each word and after the last
  const Image image = Convert(line, {"--wrap"});
  std::string expanded = std::string(8, ' ') + Repeat("tab     ", 30);
  ExpectFolded(expanded, image.records, 8);
}

TEST_F(GeneratorTest, WrapLimitsCountTheFoldedRows) {
  // A line of any length goes in folded, as long as its rows fit.
  EXPECT_EQ(Convert(std::string(100 * 80, 'x'), {"--wrap"}).records.size(), 100u);
  // The refused run below must leave in.txt alone in the folder, so the viewer of the first run
  // has to go.
  fs::remove(Path("out"));
  const process::Finished run =
      Make(Repeat(std::string(81, 'x') + "\n", kMostLines / 2 + 1), {"--wrap"});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err,
            "vadazud-gen: in.txt: line 16384: more than 32767 lines once folded, the most a "
            "document holds\n");
  EXPECT_EQ(Files(), std::set<std::string>{"in.txt"});
}

/*** The header fields and the image ***/

TEST_F(GeneratorTest, FillsTheHeaderFieldsFromTheOptions) {
  // The values a viewer gets when no option names them.
  const Image defaults = Convert("text\n");
  EXPECT_EQ(defaults.text_attr, 0x1F);
  EXPECT_EQ(defaults.highlight_attr, 0xF1);

  const std::string longest_name(23, 'n');
  // The hex digits may be lower case. The attributes are given as bytes and read back as the same
  // bytes.
  const Image chosen = Convert(
      "text\n", {"--text-attr", "4e", "--highlight-attr", "07", "--clone-name", longest_name});
  EXPECT_EQ(chosen.text_attr, 0x4E);
  EXPECT_EQ(chosen.highlight_attr, 0x07);
  // Compares the whole field: the longest name still leaves its last byte zero.
  EXPECT_EQ(chosen.clone_name, longest_name + '\0');
  // 14 bytes are the 13 characters of the name and the zero behind it.
  EXPECT_EQ(Convert("text\n", {"--clone-name", "NOTES_1-A.~#$"}).clone_name.substr(0, 14),
            std::string("NOTES_1-A.~#$") + '\0');
}

// Without --clone-name the clone is named after OUTPUT, and never as the
// text it came from.
TEST_F(GeneratorTest, NamesTheCloneAfterTheOutput) {
  Write("in.txt", "text\n");
  fs::create_directory(Path("sub"));
  // The folder and the extension of OUTPUT are dropped, then a leading dot and characters such as
  // blanks and "Ä", and what remains is cut to eight: "Änderungen" leaves "nderungen" and becomes
  // "nderunge.doc". If nothing remains, as for "ü", or the name is a DOS device, "document.doc" is
  // used.
  const struct {
    const char* output;
    const char* clone_name;
  } cases[] = {
      {"notes", "notes.doc"},          {"notes.txt", "notes.doc"},
      {"sub/My Notes", "MyNotes.doc"}, {"release-notes_2.v1.exe", "release-.doc"},
      {"Änderungen", "nderunge.doc"},  {".notes", "notes.doc"},
      {"sub/con.exe", "document.doc"},  // CON.DOC would be the screen on DOS
      {"sub/LPT1", "document.doc"},    {"sub/ü", "document.doc"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.output);
    const process::Finished run = Generate({"in.txt", c.output});
    ASSERT_EQ(run.status, 0) << run.err;
    // Compared as a C string, which leaves the zeros behind the name out of it.
    EXPECT_STREQ(ReadImage(c.output).clone_name.c_str(), c.clone_name);
  }
}

// Checks the image from three sides: its size, the one section header that may differ from the
// bare viewer, and what the finished program prints.
TEST_F(GeneratorTest, WritesACopyOfTheViewerThatShowsTheDocument) {
  Convert("hello there\n\tsecond\n");
  const std::string image = files::Read(Path("out"));
  // The viewer the generator carries: the bare viewer without its debugging
  // sections, its document section pointed at the block and trailer behind it.
  const std::string viewer = files::Read(process::Built("tools/embedded-viewer.bin"));
  ASSERT_FALSE(viewer.empty());
  // Each record takes one byte for its length and then its text: 1 + 11 for "hello there" and 1 +
  // 14 for the second line, whose tab has become 8 blanks.
  EXPECT_EQ(image.size(), viewer.size() + kBlockFieldBytes + (1 + 11) + (1 + 14) + kTrailerBytes);
  native::DocumentSection section;
  ASSERT_EQ(native::FindDocumentSection(native::MemoryReader(image), image.size(), &section),
            native::SectionLookup::kFound);
  // The section starts where the viewer ends and reaches to the end of the file, so no gap or
  // extra byte can lie between or behind.
  EXPECT_EQ(section.offset, viewer.size());
  EXPECT_EQ(section.size, image.size() - viewer.size());
  // Of the section's header only the offset and size changed, and nothing else.
  native::SectionHeader bare, pointed;
  // The headers are copied out with memcpy because a string's bytes need not be aligned for the
  // structure. header_at was found in the image but serves for both files, as the image begins
  // with the viewer's bytes.
  memcpy(&bare, viewer.data() + section.header_at, sizeof bare);
  memcpy(&pointed, image.data() + section.header_at, sizeof pointed);
  // The two fields that are meant to differ are made equal first; the memcmp then covers the rest
  // of the header.
  pointed.sh_offset = bare.sh_offset;
  pointed.sh_size = bare.sh_size;
  EXPECT_EQ(memcmp(&bare, &pointed, sizeof bare), 0);
  // With the bare header put back in place, the first part of the image has to be the viewer byte
  // for byte, which rules out a change anywhere else.
  std::string restored = image.substr(0, viewer.size());
  restored.replace(section.header_at, sizeof bare, viewer, section.header_at, sizeof bare);
  EXPECT_TRUE(restored == viewer);

  const process::Finished run = process::Run({Path("out"), "/s"});
  EXPECT_EQ(run.status, 0) << run.err;
  const std::string page = "hello there\r\n        second\r\n";
  // Just the beginning of the output is compared; what the viewer prints after the document is no
  // matter of this test.
  EXPECT_EQ(run.out.substr(0, page.size()), page);
}

// The viewer carries the C++ runtime, zlib and unibilium: it runs wherever
// there is a C library, and loads nothing else at its start.
TEST_F(GeneratorTest, TheViewerLoadsNoLibraryButTheCLibrary) {
  Convert("text\n");
  // The path is handed to the shell as $0 and not pasted into the command, so it needs no quoting
  // beyond that. exec makes the status that of ldd itself.
  const process::Finished ldd = process::Run({"/bin/sh", "-c", "exec ldd \"$0\"", Path("out")});
  ASSERT_EQ(ldd.status, 0) << ldd.err;
  std::istringstream lines(ldd.out);
  for (std::string line; std::getline(lines, line);) {
    SCOPED_TRACE(line);
    EXPECT_EQ(line.find("unibilium"), std::string::npos);
#ifndef VADAZUD_SANITIZED  // the sanitizers' runtimes are libraries of their own
    // One line of ldd names one library. The kernel's vdso and the dynamic loader appear there
    // beside the C library although the viewer does not ask for them as libraries.
    const bool system = line.find("linux-vdso") != std::string::npos ||
                        line.find("ld-linux") != std::string::npos ||
                        line.find("libc.so") != std::string::npos;
    EXPECT_TRUE(system);
#endif
  }
}

TEST_F(GeneratorTest, MakesTheImageExecutableUnderTheUmask) {
  // The mode is 0777 less the bits of the umask: 0777 without 027 is 0750.
  const struct {
    mode_t umask;
    fs::perms mode;
  } cases[] = {{022, fs::perms(0755)}, {027, fs::perms(0750)}, {077, fs::perms(0700)}};
  for (const auto& c : cases) {
    fs::remove(Path("out"));              // a file replaced keeps its own permissions
    const mode_t saved = umask(c.umask);  // the child inherits it
    Convert("text\n");
    // The umask belongs to the whole test process, so it is put back as soon as the child has run.
    // The checks inside Convert do not leave the test early, so this line is reached after a
    // failed one too.
    umask(saved);
    EXPECT_EQ(fs::status(Path("out")).permissions(), c.mode) << std::oct << c.umask;
  }
}

TEST_F(GeneratorTest, PrintsItsVersionAndHelp) {
  const process::Finished version = Generate({"--version"});
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.out, "vadazud-gen 1.0.0\n");
  const process::Finished help = Generate({"--help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_EQ(help.err, "");
  // The line end and two blanks in front, and the blank behind, tie each option to the start of
  // its own help line. A mention inside another option's text would not satisfy the search.
  for (const char* option : {"--from CHARSET", "--raw", "--strict", "--replace C", "--wrap",
                             "--dos", "--html", "--title TEXT", "--preview", "--text-attr HH",
                             "--highlight-attr HH", "--clone-name NAME", "--version", "-h, --help"})
    EXPECT_NE(help.out.find("\n  " + std::string(option) + " "), std::string::npos) << option;
  EXPECT_EQ(Generate({"-h"}).out, help.out);
}

/*** OUTPUT of every kind ***/

TEST_F(GeneratorTest, WritesThroughACharacterDeviceOrAPipe) {
  // The clone name is given in each run because it would otherwise follow OUTPUT, and the images
  // could not be compared.
  Write("in.txt", "text\n");
  ASSERT_EQ(Generate({"--clone-name", "x.doc", "in.txt", "out"}).status, 0);
  const std::string image = files::Read(Path("out"));

  const process::Finished null = Generate({"--clone-name", "x.doc", "in.txt", "/dev/null"});
  EXPECT_EQ(null.status, 0) << null.err;
  // The device must still be one: a generator that wrote a temporary file and renamed it over
  // OUTPUT would have put a plain file in its place.
  EXPECT_TRUE(fs::is_character_file("/dev/null"));
  // Standard output is a pipe here.
  const process::Finished piped = Generate({"--clone-name", "x.doc", "in.txt", "/dev/stdout"});
  EXPECT_EQ(piped.status, 0) << piped.err;
  EXPECT_TRUE(piped.out == image);
  // Writing to /dev/full fails with "No space left on device", which gives a failed write without
  // filling a disk.
  const process::Finished full = Generate({"--clone-name", "x.doc", "in.txt", "/dev/full"});
  EXPECT_EQ(full.status, 1);
  EXPECT_EQ(full.err, "vadazud-gen: cannot write /dev/full: No space left on device\n");
  EXPECT_EQ(Files(), (std::set<std::string>{"in.txt", "out"}));
}

// A FIFO has to be written through and not replaced, since its reader waits on the very file it
// opened.
TEST_F(GeneratorTest, WritesThroughAFifo) {
  Write("in.txt", "text\n");
  ASSERT_EQ(Generate({"--clone-name", "x.doc", "in.txt", "out"}).status, 0);
  ASSERT_EQ(mkfifo(Path("fifo").c_str(), 0600), 0);
  std::string received;
  // Opening a FIFO waits for the other end, so the reader runs in a thread of its own while this
  // one waits for the generator.
  std::thread reader([&] { received = files::Read(Path("fifo")); });
  const process::Finished run = Generate({"--clone-name", "x.doc", "in.txt", "fifo"});
  // `received` belongs to the reader until the join; it may be looked at only afterwards.
  reader.join();
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_TRUE(received == files::Read(Path("out")));
  EXPECT_TRUE(fs::is_fifo(Path("fifo")));
}

// The file a link leads to is replaced and the link stays. "sub/chain" points to "../link", which
// is read from the folder of the link, and from there on to sub/target, so two steps with
// different starting folders are followed. A link to a file that does not exist yet makes that
// file.
TEST_F(GeneratorTest, FollowsSymbolicLinksToTheirTarget) {
  Write("in.txt", "text\n");
  fs::create_directory(Path("sub"));
  Write("sub/target", "an older file");
  fs::create_symlink("sub/target", Path("link"));
  fs::create_symlink("../link", Path("sub/chain"));  // relative to its own folder
  fs::create_symlink("made", Path("sub/dangling"));
  for (const char* output : {"link", "sub/chain"}) {
    SCOPED_TRACE(output);
    // Put back for each case, so that the second cannot pass on the viewer the first has written.
    Write("sub/target", "an older file");
    const process::Finished run = Generate({"in.txt", output});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(ReadImage("sub/target").records, std::vector<std::string>{"text"});
    EXPECT_TRUE(fs::is_symlink(Path("link")));
  }
  const process::Finished run = Generate({"in.txt", "sub/dangling"});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(ReadImage("sub/made").records, std::vector<std::string>{"text"});
  // The new file behind the dangling link must be made executable like an ordinary OUTPUT.
  EXPECT_EQ(fs::status(Path("sub/made")).permissions() & fs::perms::owner_exec,
            fs::perms::owner_exec);
  EXPECT_TRUE(fs::is_symlink(Path("sub/dangling")));
  // Lists the top folder alone: the three names the test has made, and no temporary file beside
  // the link.
  EXPECT_EQ(Files(), (std::set<std::string>{"in.txt", "sub", "link"}));
}

TEST_F(GeneratorTest, RefusesADirectoryAndOtherKindsByName) {
  Write("in.txt", "text\n");
  fs::create_directory(Path("folder"));
  Write("folder/kept", "x");
  fs::create_directory_symlink("folder", Path("to-folder"));
  // Binding a Unix socket to a path is what creates the socket file; nothing ever connects to it.
  const int listening = socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  const std::string socket_path = Path("socket");
  // The path field of a Unix address is short, about a hundred bytes. Less than its size, not
  // equal to it, leaves room for the zero strcpy adds.
  ASSERT_LT(socket_path.size(), sizeof address.sun_path);
  strcpy(address.sun_path, socket_path.c_str());
  ASSERT_EQ(bind(listening, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  struct Kind {
    std::string output;
    std::string kind;
  };
  std::vector<Kind> cases = {
      {"folder", "a directory"}, {"to-folder", "a directory"}, {"socket", "a socket"}};
  // The folder must hold exactly these names after each refusal, so whatever is made for a case
  // has to be added here too.
  std::set<std::string> files = {"in.txt", "folder", "to-folder", "socket"};
  // A block device of a disk that does not exist, where the test may make one.
  if (mknod(Path("disk").c_str(), S_IFBLK | 0600, makedev(7, 255)) == 0) {
    files.insert("disk");
    cases.push_back({"disk", "a block device"});
  }
  for (const auto& c : cases) {
    const process::Finished run = Generate({"in.txt", c.output});
    EXPECT_EQ(run.status, 1);
    // "to-folder" is reported as a directory: the kind is that of the link's target, not of the
    // link.
    EXPECT_EQ(run.err, "vadazud-gen: cannot write " + c.output + ": it is " + c.kind + "\n");
    EXPECT_EQ(Files(), files);
  }
  close(listening);
  EXPECT_EQ(files::Read(Path("folder/kept")), "x");
}

// The limit of 4096 bytes is far below the size of a viewer, so the write breaks off midway. By
// default the system ends a process that passes its file size limit with SIGXFSZ, which RunLimited
// would report as 153; the status of 1 and the message show that the generator sees the error and
// reports it itself.
TEST_F(GeneratorTest, AFileSizeLimitFailsTheWriteAndLeavesNothing) {
  Write("in.txt", "text\n");
  Write("out", "an older file");
  const LimitedRun run = RunLimited({process::Built("vadazud-gen"), "in.txt", "out"},
                                    folder_.path(), RLIMIT_FSIZE, 4096);
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, "vadazud-gen: cannot write out: File too large\n");
  // The old viewer survives the failed write, so the new one cannot have been written directly
  // over it.
  EXPECT_EQ(files::Read(Path("out")), "an older file");
  EXPECT_EQ(Files(), (std::set<std::string>{"in.txt", "out"}));
}

/*** Input that never ends ***/

TEST_F(GeneratorTest, RefusesEndlessInputEarlyInLittleMemory) {
  // /dev/zero has no line end, so a generator that first read its input whole would never finish.
  // Without --wrap a line is given up after 65536 characters. With it the line may be of any
  // length, and the reading goes on until the rows run out, after 32767 rows of 80 columns.
  const struct {
    std::vector<std::string> options;
    std::string err;
  } cases[] = {
      {{},
       "vadazud-gen: /dev/zero: line 1 runs past 65536 characters with no line end; reading "
       "stopped\n"
       "vadazud-gen: --wrap folds lines at 80 columns\n"},
      {{"--raw"},
       "vadazud-gen: /dev/zero: line 1 runs past 65536 characters with no line end; reading "
       "stopped\n"
       "vadazud-gen: --wrap folds lines at 80 columns\n"},
      {{"--wrap"},
       "vadazud-gen: /dev/zero: line 1: more than 32767 lines once folded, the most a document "
       "holds\n"},
  };
  for (const auto& c : cases) {
    std::vector<std::string> argv = {process::Built("vadazud-gen")};
    argv.insert(argv.end(), c.options.begin(), c.options.end());
    argv.insert(argv.end(), {"/dev/zero", "out"});
    // No core file is the only bound: the memory is measured, not limited.
    const LimitedRun run = RunLimited(argv, folder_.path(), RLIMIT_CORE, 0);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, c.err);
#ifndef VADAZUD_SANITIZED  // the sanitizers' own memory would count as the generator's
    // 100 MB, in the kilobytes of max_rss_kb.
    EXPECT_LT(run.max_rss_kb, 100 * 1024);
#endif
    // These runs read no in.txt, so after a refusal the folder is as empty as at the start.
    EXPECT_TRUE(Files().empty());
  }
}

/*** Refusals ***/

// A refused input (1) and a bad command line (2) leave no file behind, and
// an older one as it was.
TEST_F(GeneratorTest, RefusesBadInputAndLeavesNoFileBehind) {
  // Printed for a bad command line but not for bad input, which the loop checks in both
  // directions.
  const char* kUsage = "usage: vadazud-gen [OPTION]... INPUT OUTPUT\n";
  // One byte more than the longest name the header field takes.
  const std::string kLong(24, 'n');
  const struct {
    // Written for each case, even where the command line is refused before any input is read, so
    // that the folder is expected to look the same throughout.
    std::string input;  // written to in.txt
    std::vector<std::string> arguments;
    // A part of the message is enough; the loop also checks that the text starts with the
    // program's name.
    std::string message;  // what standard error must hold
    int status;
  } cases[] = {
      // The input.
      {"ok\n\x80", {"in.txt", "out"}, "in.txt: line 2, column 1: byte 80h is not UTF-8", 1},
      {"x\n\ty\xE2\x98\xBA",
       {"--strict", "in.txt", "out"},
       "line 2, column 3: U+263A has no code page 437 form",
       1},
      {"\xE2\x8C\x82", {"--strict", "in.txt", "out"}, "U+2302 has no code page 437 form", 1},
      {"\xC3\xA9\xE2\x82\xAC", {"--strict", "in.txt", "out"}, "line 1, column 2: U+20AC", 1},
      {std::string(256, 'a'), {"in.txt", "out"}, "line 1 is 256 bytes long in code page 437", 1},
      {"ok\n" + std::string(250, 'a') + "\tb", {"in.txt", "out"}, "line 2 is 257 bytes long", 1},
      {Repeat("\xC3\xA9", 256), {"in.txt", "out"}, "line 1 is 256 bytes long", 1},
      {std::string(256, '\xFF'), {"--raw", "in.txt", "out"}, "line 1 is 256 bytes long;", 1},
      {"", {"in.txt", "out"}, "in.txt: no lines", 1},
      {"", {"--raw", "in.txt", "out"}, "no lines", 1},
      {"\xEF\xBB\xBF", {"in.txt", "out"}, "no lines", 1},
      {"x", {"missing.txt", "out"}, "cannot read missing.txt: No such file or directory", 1},
      {"x", {".", "out"}, "cannot read .: Is a directory", 1},
      // The command line.
      {"x", {"--clone-name", "", "in.txt", "out"}, "the clone name is empty", 2},
      {"x", {"--clone-name", kLong, "in.txt", "out"}, "longer than 23 bytes", 2},
      {"x", {"--clone-name", "docs/guide.doc", "in.txt", "out"}, "holds '/', which DOS", 2},
      {"x", {"--clone-name", "docs\\guide.doc", "in.txt", "out"}, "holds '\\'", 2},
      {"x", {"--clone-name", "a:guide.doc", "in.txt", "out"}, "holds ':'", 2},
      {"x", {"--clone-name", ".", "in.txt", "out"}, "\".\" starts with '.'", 2},
      {"x", {"--clone-name", "..", "in.txt", "out"}, "\"..\" starts with '.'", 2},
      {"x", {"--clone-name", "..X", "in.txt", "out"}, "\"..X\" starts with '.'", 2},
      {"x", {"--clone-name", ".profile", "in.txt", "out"}, "starts with '.', which DOS", 2},
      {"x", {"--clone-name", "a\x1b[2J", "in.txt", "out"}, "the control character 1Bh", 2},
      {"x", {"--clone-name", "a\nb", "in.txt", "out"}, "the control character 0Ah", 2},
      {"x", {"--clone-name", "del\x7f", "in.txt", "out"}, "the control character 7Fh", 2},
      {"x", {"--clone-name", "my notes", "in.txt", "out"}, "holds ' ', which DOS refuses", 2},
      {"x", {"--clone-name", "a*b", "in.txt", "out"}, "holds '*', which DOS refuses", 2},
      {"x", {"--clone-name", "a?b", "in.txt", "out"}, "holds '?'", 2},
      {"x", {"--clone-name", "a\"b", "in.txt", "out"}, "holds '\"'", 2},
      {"x", {"--clone-name", "a<b>|", "in.txt", "out"}, "holds '<'", 2},
      {"x", {"--clone-name", "a+b,c;d=e[f]", "in.txt", "out"}, "holds '+'", 2},
      {"x", {"--clone-name", "notes.text", "--dos", "in.txt", "OUT.EXE"}, "no 8.3 name", 2},
      {"x", {"--dos", "--clone-name", "long-name.doc", "in.txt", "OUT.EXE"}, "no 8.3 name", 2},
      {"x", {"--dos", "--clone-name", "A.B.C", "in.txt", "OUT.EXE"}, "no 8.3 name", 2},
      {"x", {"--text-attr", "1", "in.txt", "out"}, "--text-attr takes two hex digits", 2},
      {"x", {"--text-attr", "1F0", "in.txt", "out"}, "--text-attr takes two hex digits", 2},
      {"x", {"--text-attr", "1G", "in.txt", "out"}, "--text-attr takes two hex digits", 2},
      {"x", {"--text-attr", "", "in.txt", "out"}, "--text-attr takes two hex digits", 2},
      {"x", {"--text-attr", "ZZ", "in.txt", "out"}, "--text-attr takes two hex digits", 2},
      {"x", {"--highlight-attr", "-1", "in.txt", "out"}, "--highlight-attr takes two hex", 2},
      {"x", {"--replace", "", "in.txt", "out"}, "--replace takes one character", 2},
      {"x", {"--replace", "ab", "in.txt", "out"}, "code page 437 holds, not \"ab\"", 2},
      {"x", {"--replace", "€", "in.txt", "out"}, "code page 437 holds, not \"€\"", 2},
      {"x", {"--replace", "\t", "in.txt", "out"}, "code page 437 holds, not \"\t\"", 2},
      {"x", {"--from", "no-such-charset", "in.txt", "out"}, "iconv knows no charset", 2},
      {"x", {"--from", "", "in.txt", "out"}, "--from takes the name of a charset", 2},
      {"x", {"--title", "", "--html", "in.txt", "out"}, "--title takes a line", 2},
      {"x", {"--title", "a\nb", "--html", "in.txt", "out"}, "--title takes a line", 2},
      {"x", {"--title", "\xFF", "--html", "in.txt", "out"}, "--title takes a line", 2},
      {"x", {"--title", "Notes", "in.txt", "out"}, "--title names a web page", 2},
      {"x", {"--bogus", "in.txt", "out"}, "unknown option --bogus", 2},
      {"x", {"-r", "in.txt", "out"}, "unknown option -r", 2},
      {"x", {"in.txt", "out", "--text-attr"}, "option --text-attr needs a value", 2},
      {"x", {"in.txt"}, "give one INPUT and one OUTPUT", 2},
      {"x", {"in.txt", "out", "more"}, "give one INPUT and one OUTPUT", 2},
      {"x", {}, "give one INPUT and one OUTPUT", 2},
      {"x", {"--preview", "in.txt", "out"}, "--preview takes one INPUT and no OUTPUT", 2},
      {"x", {"--preview"}, "--preview takes one INPUT and no OUTPUT", 2},
      {"x", {"--preview", "--dos", "in.txt"}, "--preview shows the Linux viewer", 2},
      {"x", {"--raw", "--strict", "in.txt", "out"}, "--raw takes the bytes as they stand", 2},
      {"x", {"--raw", "--replace", "?", "in.txt", "out"}, "--raw takes the bytes as they", 2},
      {"x", {"--raw", "--from", "latin1", "in.txt", "out"}, "give --raw or --from", 2},
      {"x", {"--from", "UTF-8", "--raw", "in.txt", "out"}, "give --raw or --from", 2},
      {"x", {"--strict", "--replace", "?", "in.txt", "out"}, "give one of them", 2},
  };
  // Each case runs twice: first with no "out", to see that none appears, then with an older one,
  // to see that it is neither changed nor removed.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    Write("in.txt", c.input);
    process::Finished run = Generate(c.arguments);
    EXPECT_EQ(run.status, c.status);
    // rfind with position 0 can match only at the very start, which makes it a test for the
    // prefix.
    EXPECT_EQ(run.err.rfind("vadazud-gen: ", 0), 0u) << run.err;
    EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    // Two truth values are compared: the usage line must be there for status 2 and must be absent
    // for status 1.
    EXPECT_EQ(run.err.find(kUsage) != std::string::npos, c.status == 2) << run.err;
    EXPECT_EQ(Files(), std::set<std::string>{"in.txt"});

    Write("out", "an older file");
    run = Generate(c.arguments);
    EXPECT_EQ(run.status, c.status);
    EXPECT_EQ(files::Read(Path("out")), "an older file");
    EXPECT_EQ(Files(), (std::set<std::string>{"in.txt", "out"}));
    // The next case begins with the check that in.txt is alone.
    fs::remove(Path("out"));
  }
}

TEST_F(GeneratorTest, RefusesToWriteOverItsInput) {
  // The second spelling names the same file in another way, so comparing the two arguments as text
  // would not catch it.
  for (const char* output : {"in.txt", "./in.txt"}) {
    Write("in.txt", "precious\n");
    const process::Finished run = Generate({"in.txt", output});
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("is the input itself"), std::string::npos) << run.err;
    EXPECT_EQ(files::Read(Path("in.txt")), "precious\n");
    EXPECT_EQ(Files(), std::set<std::string>{"in.txt"});
  }
}

TEST_F(GeneratorTest, AFailedWriteLeavesNoFileBehind) {
  // The folder "nowhere" does not exist. The message has to name OUTPUT as it was given, and not
  // some temporary file beside it.
  Write("in.txt", "text\n");
  const process::Finished run = Generate({"in.txt", "nowhere/out"});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, "vadazud-gen: cannot write nowhere/out: No such file or directory\n");
  EXPECT_EQ(Files(), std::set<std::string>{"in.txt"});
}

/*** Standard input and formatted text ***/

TEST_F(GeneratorTest, ReadsStandardInputForADash) {
  // The quote follows 12 characters, hence column 13 in the message. The clone name is fixed
  // because the two outputs, "file" and "piped", would otherwise give different names and so
  // different images.
  const std::string text = "from a pipe ’\n\tsecond\n";
  Write("in.txt", text);
  ASSERT_EQ(Generate({"--clone-name", "x.doc", "in.txt", "file"}).status, 0);
  const process::Finished run =
      process::Run({process::Built("vadazud-gen"), "--clone-name", "x.doc", "-", "piped"}, text,
                   folder_.path().string());
  EXPECT_EQ(run.status, 0);
  // The same message as for a file, with "standard input" in place of its name.
  EXPECT_EQ(run.err,
            "vadazud-gen: standard input: changed 1 character that code page 437 lacks, on 1 "
            "line: line 1, column 13: ’ → '\n");
  EXPECT_TRUE(files::Read(Path("piped")) == files::Read(Path("file")));
  // A file named "-" is read as ./-.
  Write("-", "dash\n");
  // A path with a folder in front is never the bare dash that stands for standard input.
  EXPECT_EQ(Generate({"./-", "out"}).status, 0);
  EXPECT_EQ(ReadImage("out").records, std::vector<std::string>{"dash"});
  // Standard input that is OUTPUT itself would be lost with it.
  const process::Finished same =
      process::Run({"/bin/sh", "-c", "exec \"$0\" - file < file", process::Built("vadazud-gen")},
                   "", folder_.path().string());
  EXPECT_EQ(same.status, 1);
  EXPECT_EQ(same.err, "vadazud-gen: file is the input itself; it would be lost\n");
}

// Overstrikes and colour sequences, as formatters send them to a pager,
// come out as the plain characters; every other control character stays.
TEST_F(GeneratorTest, TakesTheFormattingOutOfTextForATerminal) {
  // A backspace is taken out when it joins a character with itself or with an underscore, on
  // either side. Between two different letters, or at the start of a line, it stays. Of the escape
  // sequences just those for colour and weight go. "\033" is written in octal where a "c" follows,
  // which a hex escape would swallow. The returned messages are not checked, since two of the
  // lines also hold characters that change.
  ExpectRecordsOfLines({
      {"bold", "N\bNA\bAM\bME\bE", "NAME"},
      {"underlined", "_\bf_\bi_\bl_\be", "file"},
      {"bold and underlined", "_\bx\bx", "x"},
      {"underlined the other way round", "a\b_b", "ab"},
      {"a bold character code page 437 lacks", "‐\b‐", "-"},
      {"a bold Cyrillic word", "Д\bДа\bа", "Da"},
      {"colours and weights", "\x1b[1mbold\x1b[0m \x1b[38;5;196mred\x1b[m", "bold red"},
      {"a backspace that strikes nothing", "ab\bc", "ab\bc"},
      {"a backspace first", "\bx", "\bx"},
      {"another escape sequence", "\033[2Kx\033c", "\033[2Kx\033c"},
      {"an escape at the end", "x\x1b", "x\x1b"},
  });
  // With --raw even a true overstrike stays as it is.
  EXPECT_EQ(Convert("a\bb", {"--raw"}).records, std::vector<std::string>{"a\bb"});
}

// A manual page as man sends it to a pager goes in as man writes it to a file.
TEST_F(GeneratorTest, AFormattedManualPageGoesInPlain) {
  // man is a program of the system and may be missing; the test is then skipped and not failed.
  if (access("/usr/bin/man", X_OK) != 0) GTEST_SKIP() << "no man";
  const std::string page = process::Built("man/vadazud-gen.1");
  // Runs man, keeps a copy of what it sent in OUTPUT.txt and feeds the same bytes to the
  // generator. The shell receives the page as $0 and the generator as $1. The status of a pipeline
  // is that of its last command, here the generator.
  const auto make = [&](const std::string& keep, const std::string& output) {
    return process::Run({"/bin/sh", "-c",
                         "MAN_KEEP_FORMATTING=" + keep + " MANWIDTH=80 man -l \"$0\" | tee " +
                             output + ".txt | \"$1\" - " + output,
                         page, process::Built("vadazud-gen")},
                        "", folder_.path().string());
  };
  ASSERT_EQ(make("1", "kept").status, 0);
  // Makes sure that man did send overstrikes in the first run, and below that it sent none in the
  // second. Without these two checks the records could be equal with no formatting ever taken out.
  ASSERT_NE(files::Read(Path("kept.txt")).find("N\bNA\bAM\bME\bE"), std::string::npos);
  ASSERT_EQ(make("", "plain").status, 0);
  ASSERT_EQ(files::Read(Path("plain.txt")).find('\b'), std::string::npos);
  EXPECT_EQ(ReadImage("kept").records, ReadImage("plain").records);
}

/*** Large documents ***/

// One viewer of the most lines a document holds, made once for all cases.
class LargeDocumentTest : public testing::Test {
 protected:
  // Runs once before the first test of the suite. The tests share the viewer and must only read
  // it.
  static void SetUpTestSuite() {
    folder_ = new files::TemporaryFolder("large-document");
    std::string text;
    // Stops one short of the limit, for the closing line makes up the full count.
    for (int line = 1; line < kMostLines; ++line) text += "line " + std::to_string(line) + "\n";
    // The odd word occurs nowhere else, so a search for it has exactly one place to land.
    text += "the last line, zyzzyva\n";
    std::ofstream(folder_->Path("in.txt"), std::ios::binary) << text;
    const process::Finished run = process::Run({process::Built("vadazud-gen"), "in.txt", "viewer"},
                                               "", folder_->path().string());
    ASSERT_EQ(run.status, 0) << run.err;
  }
  static void TearDownTestSuite() { delete folder_; }

  // Static because the suite's set-up runs before any fixture object exists, and a pointer so that
  // the folder is made there and not at program start.
  static files::TemporaryFolder* folder_;
};

files::TemporaryFolder* LargeDocumentTest::folder_ = nullptr;

TEST_F(LargeDocumentTest, TakesUpTo32767Lines) {
  const std::string bytes = files::Read(folder_->Path("viewer"));
  ImageBlock block;
  ASSERT_EQ(FindImageBlock(reinterpret_cast<const uint8_t*>(bytes.data()),
                           static_cast<uint32_t>(bytes.size()), &block),
            BlockCheck::kValid);
  const gen::Document document = gen::ReadDocument(block);
  // An ASSERT, since the lines below reach into the records by index.
  ASSERT_EQ(document.Records.size(), size_t{kMostLines});
  // The index counts from 0 and the lines from 1.
  EXPECT_EQ(document.Records[6144], "line 6145");
  EXPECT_EQ(document.Records.back(), "the last line, zyzzyva");
}

TEST_F(LargeDocumentTest, EndFindAndPage999ReachTheirLines) {
  const struct {
    const char* what;
    VTermKey key;      // pressed first, unless VTERM_KEY_NONE
    std::string text;  // then typed
    int row;           // where the line shows
    std::string line;
  } cases[] = {
      {"End", VTERM_KEY_END, "", 23, "the last line, zyzzyva"},
      {"a find of the last line's word", VTERM_KEY_NONE, "Fzyzzyva\r", 6, "the last line, zyzzyva"},
      // The first digit opens the prompt, three more end it.
      {"page 999", VTERM_KEY_NONE, "9999", 0, "line 23953"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    vt::VirtualTerminal terminal(25, 80);
    terminal.Start({folder_->Path("viewer")});
    ASSERT_TRUE(terminal.WaitForText("line 24")) << terminal.Text();
    if (c.key != VTERM_KEY_NONE) terminal.Type(terminal.KeyBytes(c.key));
    terminal.Type(c.text);
    // The screen changes some time after the keys are sent, so the test waits for the line to
    // stand at the start of its row and does not look just once.
    EXPECT_TRUE(terminal.WaitUntil([&] { return terminal.Row(c.row).rfind(c.line, 0) == 0; }))
        << terminal.Text();
    terminal.Type(terminal.KeyBytes(VTERM_KEY_ESCAPE));
    EXPECT_EQ(terminal.WaitForExit(), 0);
  }
}

/*** The preview ***/

// vadazud-gen --preview in a terminal, in a folder that must stay as it is.
class PreviewTest : public GeneratorTest {
 protected:
  PreviewTest() : terminal_(25, 80) {}

  // Runs `command` with vadazud-gen in $0.
  void StartInFolder(const std::string& command) {
    // The folder is entered in the shell, and the generator's path travels as $0 beside the
    // command.
    terminal_.Start({"/bin/sh", "-c", "cd '" + folder_.path().string() + "' && " + command,
                     process::Built("vadazud-gen")});
  }

  // exec lets the generator take the shell's place, so the status seen by the terminal is its own.
  // The options are joined with blanks and left to the shell to split, so one with a blank or a
  // quote in it would not arrive whole.
  void StartPreview(const std::vector<std::string>& options) {
    std::string command = "exec \"$0\"";
    for (const std::string& option : options) command += " " + option;
    StartInFolder(command + " --preview in.txt");
  }

  vt::VirtualTerminal terminal_;
};

TEST_F(PreviewTest, ShowsTheDocumentAtOnceAndWritesNothing) {
  // The second line has 78 letters and a blank, so --wrap folds it after column 79 and "wrapped
  // here" becomes the third row. The quote in the first line gives the summary one change to
  // report, and the 40 lines after it push the last one off the first page.
  Write("in.txt", "Notes’ first line\n" + std::string(78, 'x') + " wrapped here\n" +
                      Repeat("more\n", 40) + "last line\n");
  StartPreview({"--wrap", "--text-attr", "4E"});
  ASSERT_TRUE(terminal_.WaitForText("Notes' first line")) << terminal_.Text();
  ASSERT_TRUE(terminal_.WaitForText("ESC:Exit")) << terminal_.Text();
  EXPECT_EQ(terminal_.Row(2).substr(0, 7), "wrapped");               // the shaping options apply
  // 4Eh has background 4 and foreground 14 in the order of DOS, where 4 is red. A terminal numbers
  // red as 1, and bright yellow, DOS colour 14, as 8 + 3 = 11.
  EXPECT_EQ(terminal_.At(0, 0).background, 1);                       // red
  EXPECT_EQ(terminal_.At(0, 0).foreground, 11);                      // yellow
  EXPECT_EQ(terminal_.Text().find("last line"), std::string::npos);  // one page only

  terminal_.Type(terminal_.KeyBytes(VTERM_KEY_ESCAPE));
  EXPECT_EQ(terminal_.WaitForExit(), 0);
  // Leaving the alternate screen brings back the ordinary one, where the generator's message was
  // printed before the viewer started.
  EXPECT_FALSE(terminal_.alternate_screen());
  // The summary of the changes stays readable once the viewer has gone.
  EXPECT_EQ(terminal_.Row(0).rfind("vadazud-gen: in.txt: changed 1 character", 0), 0u)
      << terminal_.Text();
  EXPECT_EQ(Files(), std::set<std::string>{"in.txt"});
}

TEST_F(PreviewTest, ARefusedTextShowsNoViewer) {
  // Four characters stand before the bad byte, which puts it at column 5.
  Write("in.txt", "bad \xFF\n");
  StartPreview({});
  EXPECT_EQ(terminal_.WaitForExit(), 1);
  EXPECT_NE(terminal_.Text().find("vadazud-gen: in.txt: line 1, column 5: byte FFh is not UTF-8"),
            std::string::npos)
      << terminal_.Text();
  EXPECT_FALSE(terminal_.alternate_screen_seen());
  EXPECT_EQ(Files(), std::set<std::string>{"in.txt"});
}

// As a pager: the text from a pipe, the keys from the terminal.
TEST_F(PreviewTest, ShowsStandardInputWithTheKeysOfTheTerminal) {
  Write("in.txt", Repeat("a line\n", 30) + "line 31\n");
  // Standard input is the document here, so the keys have to come from the terminal itself by
  // another way.
  StartInFolder("\"$0\" --preview - < in.txt");
  ASSERT_TRUE(terminal_.WaitForText("ESC:Exit")) << terminal_.Text();
  terminal_.Type(" ");  // a pager's keys, as a pager's reader types them
  EXPECT_TRUE(terminal_.WaitForText("line 31")) << terminal_.Text();
  terminal_.Type("q");
  EXPECT_EQ(terminal_.WaitForExit(), 0);
  EXPECT_EQ(Files(), std::set<std::string>{"in.txt"});
}

// The counterpart of the test above: with standard input used up by the text and no terminal to
// open, there would be no source of keys, so the preview is refused and not shown without any.
TEST_F(GeneratorTest, APreviewOfStandardInputNeedsATerminal) {
  // process::Run gives the program no terminal.
  const process::Finished run =
      process::Run({process::Built("vadazud-gen"), "--preview", "-"}, "text\n");
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err,
            "vadazud-gen: --preview - reads its keys from the terminal: /dev/tty: No such device "
            "or address\n");
}

// The viewer a preview shows is the one that would be made of INPUT, named
// after it; a name of any length will do.
TEST_F(GeneratorTest, APreviewIsNamedAfterItsInput) {
  // 254 bytes, close to the 255 that common Linux file systems allow for a name.
  const std::string name = std::string(250, 'n') + ".txt";
  Write(name, "text\n");
  // Headless, with keys from standard input: Alt+F, y, ESC.
  const process::Finished run =
      process::Run({process::Built("vadazud-gen"), "--preview", name},
                   std::string("\0\x21y\x1b", 4), folder_.path().string());
  EXPECT_EQ(run.status, 0) << run.err;
  // The keys make the viewer write its clone. The name is the input's, cut to eight letters, with
  // ".doc" for ".txt", and the lines end in CR LF. The key string needs its length of 4 because
  // its first byte is zero.
  EXPECT_EQ(files::Read(Path("nnnnnnnn.doc")), "text\r\n");
}

TEST_F(GeneratorTest, WarnsOfADosProgramWithoutAnEightThreeName) {
  Write("in.txt", "text\n");
  // An 8.3 name has at most eight characters, then one dot and at most three more; the case of the
  // letters does not matter. "notes-viewer" is too long and "notes.prog.exe" has a second dot.
  // /dev/null leaves no program to be named, so it brings no warning.
  const struct {
    const char* output;
    std::string err;
  } cases[] = {
      {"NOTES.EXE", ""},
      {"notes.exe", ""},
      {"/dev/null", ""},
      {"notes-viewer.exe",
       "vadazud-gen: notes-viewer.exe is no 8.3 name: DOS knows it only by a shortened one\n"},
      {"notes.prog.exe",
       "vadazud-gen: notes.prog.exe is no 8.3 name: DOS knows it only by a shortened one\n"},
  };
  for (const auto& c : cases) {
    const process::Finished run = Generate({"--dos", "in.txt", c.output});
    // The name earns a warning and no refusal: the program is written all the same.
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, c.err);
  }
}

}  // namespace
