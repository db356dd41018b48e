// The capabilities as the terminal front end runs them, against unibilium
// running the same entries' formats.
#include "platform/terminal/terminfo.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Looks up each terminal type's entry and expands the capabilities it has through both
// terminal::Format and unibi_run, expecting the same bytes for every parameter pair.
TEST(Terminfo, FormatsRunAsUnibiliumRunsThem) {
  for (const char* type :
       {"xterm-256color", "xterm", "vt100", "linux", "screen", "tmux-256color"}) {
    SCOPED_TRACE(type);
    unibi_term* entry = unibi_from_term(type);
    // A type missing from the machine's terminfo database ends the test here, leaving later types
    // unchecked.
    ASSERT_NE(entry, nullptr);
    for (const unibi_string name :
         {unibi_cursor_address, unibi_parm_right_cursor, unibi_parm_left_cursor,
          unibi_parm_down_cursor, unibi_parm_up_cursor, unibi_set_a_foreground,
          unibi_set_a_background, unibi_change_scroll_region, unibi_parm_delete_line,
          unibi_parm_insert_line, unibi_parm_ich}) {
      const char* format = unibi_get_str(entry, name);
      // Entries may lack a capability: vt100 has no colours.
      if (!format) continue;
      SCOPED_TRACE(unibi_name_str(name));
      // In xterm-256color's foreground format, 7 takes the branch for colours under 8, while 24
      // and 130 take the one from 16 up.
      for (const auto& [first, second] : {std::pair{0, 0}, {7, 79}, {24, 1}, {130, 5}}) {
        unibi_var_t parameters[9] = {unibi_var_from_num(first), unibi_var_from_num(second)};
        char bytes[128];
        const size_t length = unibi_run(format, parameters, bytes, sizeof bytes);
        EXPECT_EQ(terminal::Format(format, first, second), std::string(bytes, length))
            << first << "," << second;
      }
    }
    // The format strings belong to the entry, so it must outlive the loop.
    unibi_destroy(entry);
  }
}

}  // namespace
