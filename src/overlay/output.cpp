// Printing, cloning and the hard copy: the document as text lines ended by
// CR LF, to the printer or to the clone file.
#include "image/state.h"
#include "overlay/overlay.h"
#include "platform/platform.h"
#include "screen/display.h"
#include "screen/exit.h"
#include "screen/page.h"

namespace {

constexpr char kPrinterQuestion[] = "Printer ready? <y/n>: ";
constexpr char kCloneQuestion[] =
    "This will \"Clone\" a Text Copy of the file.  Do you wish to continue?";
constexpr char kWriteError[] = "DOS Write Error.\r\n";
constexpr char kLineEnd[2] = {'\r', '\n'};
constexpr char kFormFeeds[2] = {0x0C, 0x0C};
// The questions stand on row 10 of the emptied page.
constexpr uint8_t kQuestionRow = 10;
constexpr uint8_t kPrinterQuestionColumn = 29, kCloneQuestionColumn = 5;
static_assert(sizeof kPrinterQuestion - 1 == 22 && sizeof kCloneQuestion - 1 == 68 &&
                  sizeof kWriteError - 1 == 18,
              "fixed-length texts");

// The answers that count as yes: Y and y, and the extended keys whose scan
// codes are the same bytes.
bool IsYes(const KeyCode& key) {
  return key.Code == 'Y' || key.Code == 'y';
}

[[noreturn]] void FailWrite() {
  WriteStdout(kWriteError, sizeof kWriteError - 1);
  PlainExit(kExitFailed);
}

// A write counts as done only when all of it was written.
void WriteOrFail(uint16_t handle, const void* bytes, uint16_t count) {
  uint16_t written;
  if (!DosWrite(handle, bytes, count, &written) || written != count) FailWrite();
}

// A print is done when the printer has finished the job, which may still
// fail after its last byte was written.
void EndPrintOrFail() {
  if (!DosEndPrintJob()) FailWrite();
}

// The clone file belongs in the current directory: a name with a directory
// or drive part names a file that cannot be created there.
bool PlainFileName(const char* name) {
  for (uint8_t i = 0; i < kCloneNameBytes && name[i]; ++i)
    if (name[i] == '/' || name[i] == '\\' || name[i] == ':') return false;
  return true;
}

// Writes every record's text and CR LF to `handle`; a failed or short write
// ends the program with "DOS Write Error.".
void WriteDocument(uint16_t handle) {
  const uint8_t* position = LocateLine(0);
  State.View.NextLine = 0;
  do {
    const LineRecord record = ReadRecord(position);
    WriteOrFail(handle, record.Text, record.Length);
    WriteOrFail(handle, kLineEnd, sizeof kLineEnd);
    position = record.Next;
    ++State.View.NextLine;
  } while (static_cast<uint16_t>(State.View.NextLine) < Header.LineCount);
}

}  // namespace

KeyCode PrintDocument() {
  ClearTextArea();
  SetCursor(kQuestionRow, kPrinterQuestionColumn);
  WriteStdout(kPrinterQuestion, sizeof kPrinterQuestion - 1);
  KeyCode answer = ReadKey();
  answer.Code |= 0x20;  // folds Y to y, and ESC to ";" so that it does not quit
  State.View.ScreenOverlaid = true;
  if (answer.Code == 'y') {
    WriteDocument(kPrinterHandle);
    EndPrintOrFail();
    return kPrintDone;
  }
  State.View.RedrawPending = true;
  return answer;
}

KeyCode CloneDocument() {
  ClearTextArea();
  SetCursor(kQuestionRow, kCloneQuestionColumn);
  WriteStdout(kCloneQuestion, sizeof kCloneQuestion - 1);
  const KeyCode answer = ReadKey();
  State.View.RedrawPending = true;
  State.View.ScreenOverlaid = true;
  if (!IsYes(answer)) return answer;
  uint16_t handle;
  if (!PlainFileName(Header.CloneName) || !DosCreate(Header.CloneName, &handle)) FailWrite();
  Header.CloneHandle = handle;
  WriteDocument(Header.CloneHandle);
  // The file is whole only once it is closed: a failed close fails the write.
  if (!DosClose(Header.CloneHandle)) FailWrite();
  return kCloneDone;
}

void HardCopy() {
  WriteStdout(kPrinterQuestion, sizeof kPrinterQuestion - 1);
  ShowCursor();
  if (IsYes(ReadKey())) {
    WriteDocument(kPrinterHandle);
    WriteOrFail(kPrinterHandle, kFormFeeds, sizeof kFormFeeds);
    EndPrintOrFail();
  }
  PlainExit(kExitDone);
}
