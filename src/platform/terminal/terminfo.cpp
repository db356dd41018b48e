// Reading the capabilities out of a unibilium entry.
#include "platform/terminal/terminfo.h"

#include <string.h>

namespace terminal {

namespace {

// The formats of nearly every cursor move, run here at a fraction of the
// interpreter's cost: text, %% and %i, and %p1 or %p2 printed at once
// with %d. False for any other format, which unibilium then runs.
bool RunPlain(const char* format, int first, int second, std::string* bytes) {
  // The numbers are copied here because %i changes them for the rest of this run only; the
  // caller's values stay as they were.
  int parameters[2] = {first, second};
  for (const char* at = format; *at; ++at) {
    // A delay mark ends the attempt even after text was appended, so the caller must drop *bytes
    // on false, as Run does by handing in a string of its own.
    if (at[0] == '$' && at[1] == '<') return false;  // padding
    if (at[0] != '%') {
      *bytes += *at;
    } else if (at[1] == '%') {
      *bytes += '%';
      ++at;
    } else if (at[1] == 'i') {
      // terminfo's %i turns counts from 0 into counts from 1, for both numbers at once: with 4 and
      // 9, ESC[%i%p1%d;%p2%dH gives ESC[5;10H.
      ++parameters[0];
      ++parameters[1];
      ++at;
    } else if (at[1] == 'p' && (at[2] == '1' || at[2] == '2') && at[3] == '%' && at[4] == 'd') {
      *bytes += std::to_string(parameters[at[2] - '1']);
      // These four and the loop's own step pass the five characters of %p1%d. The tests above stop
      // at the first mismatch, so a format cut short after % is never read beyond its zero.
      at += 4;
    } else {
      return false;
    }
  }
  return true;
}

// Runs a format with up to two numbers; unibilium leaves the padding out.
std::string Run(const char* format, int first, int second) {
  if (!format) return "";
  std::string plain;
  if (RunPlain(format, first, second, &plain)) return plain;
  unibi_var_t parameters[9] = {unibi_var_from_num(first), unibi_var_from_num(second)};
  char bytes[128];
  const size_t length = unibi_run(format, parameters, bytes, sizeof bytes);
  // A length of exactly 128 still fits, since the string is built from the length and needs no
  // closing zero.
  if (length <= sizeof bytes) return std::string(bytes, length);
  // unibilium said how long the whole string is: run it again into room for it.
  std::string longer(length, '\0');
  unibi_run(format, parameters, longer.data(), longer.size());
  return longer;
}

// Ties a unibilium name to the member that receives its value, so that CapabilitiesOf can fill the
// struct by looping over tables. A new capability needs a member and a row in the table whose loop
// treats it rightly.
template <typename Name, typename Member>
struct Field {
  Name name;
  Member Capabilities::*member;
};

constexpr Field<unibi_boolean, bool> kFlags[] = {
    {unibi_auto_right_margin, &Capabilities::am},
    {unibi_eat_newline_glitch, &Capabilities::xenl},
    {unibi_back_color_erase, &Capabilities::bce},
    {unibi_move_standout_mode, &Capabilities::msgr},
};

constexpr Field<unibi_numeric, int> kNumbers[] = {
    {unibi_max_colors, &Capabilities::colours},
    {unibi_lines, &Capabilities::lines},
    {unibi_columns, &Capabilities::columns},
};

// Kept as formats, to be run with their parameters.
constexpr Field<unibi_string, std::string> kFormats[] = {
    {unibi_cursor_address, &Capabilities::cup},
    {unibi_parm_right_cursor, &Capabilities::cuf},
    {unibi_parm_left_cursor, &Capabilities::cub},
    {unibi_parm_down_cursor, &Capabilities::cud},
    {unibi_parm_up_cursor, &Capabilities::cuu},
    {unibi_set_a_foreground, &Capabilities::setaf},
    {unibi_set_a_background, &Capabilities::setab},
    {unibi_parm_ich, &Capabilities::ich},
    {unibi_change_scroll_region, &Capabilities::csr},
    {unibi_parm_delete_line, &Capabilities::dl},
    {unibi_parm_insert_line, &Capabilities::il},
};

// Run once, without parameters.
constexpr Field<unibi_string, std::string> kStrings[] = {
    {unibi_cursor_right, &Capabilities::cuf1},
    {unibi_cursor_left, &Capabilities::cub1},
    {unibi_cursor_down, &Capabilities::cud1},
    {unibi_cursor_up, &Capabilities::cuu1},
    {unibi_carriage_return, &Capabilities::cr},
    {unibi_cursor_home, &Capabilities::home},
    {unibi_clr_eol, &Capabilities::el},
    {unibi_clear_screen, &Capabilities::clear},
    {unibi_delete_line, &Capabilities::dl1},
    {unibi_insert_line, &Capabilities::il1},
    {unibi_scroll_forward, &Capabilities::ind},
    {unibi_scroll_reverse, &Capabilities::ri},
    {unibi_exit_attribute_mode, &Capabilities::sgr0},
    {unibi_enter_bold_mode, &Capabilities::bold},
    {unibi_enter_underline_mode, &Capabilities::smul},
    {unibi_enter_reverse_mode, &Capabilities::rev},
    {unibi_orig_pair, &Capabilities::op},
    {unibi_enter_alt_charset_mode, &Capabilities::smacs},
    {unibi_exit_alt_charset_mode, &Capabilities::rmacs},
    {unibi_ena_acs, &Capabilities::enacs},
    {unibi_acs_chars, &Capabilities::acsc},
    {unibi_cursor_invisible, &Capabilities::civis},
    {unibi_cursor_normal, &Capabilities::cnorm},
    {unibi_enter_ca_mode, &Capabilities::smcup},
    {unibi_exit_ca_mode, &Capabilities::rmcup},
    {unibi_keypad_xmit, &Capabilities::smkx},
    {unibi_keypad_local, &Capabilities::rmkx},
    {unibi_enter_am_mode, &Capabilities::smam},
    {unibi_exit_am_mode, &Capabilities::rmam},
    {unibi_insert_character, &Capabilities::ich1},
    {unibi_enter_insert_mode, &Capabilities::smir},
    {unibi_exit_insert_mode, &Capabilities::rmir},
    {unibi_bell, &Capabilities::bel},
};

}  // namespace

Capabilities CapabilitiesOf(const unibi_term* entry) {
  Capabilities caps;
  for (const auto& flag : kFlags) caps.*flag.member = unibi_get_bool(entry, flag.name) > 0;
  for (const auto& number : kNumbers) {
    // An absent number comes back negative and is stored as 0, the same as a real zero: 256
    // colours stay 256, -1 becomes 0.
    const int value = unibi_get_num(entry, number.name);
    caps.*number.member = value > 0 ? value : 0;
  }
  for (const auto& format : kFormats) {
    // A null pointer marks a missing string and must not reach std::string's assignment; the
    // member then keeps its empty default, which Format answers with an empty string. Padding and
    // % codes are still in the copy and are dealt with at each Format call.
    const char* value = unibi_get_str(entry, format.name);
    if (value) caps.*format.member = value;
  }
  // These take no numbers, so Run expands them here, once, with zeros; it turns a null into an
  // empty string, so no check is needed.
  for (const auto& string : kStrings)
    caps.*string.member = Run(unibi_get_str(entry, string.name), 0, 0);
  return caps;
}

std::string Format(const std::string& format, int first, int second) {
  return format.empty() ? "" : Run(format.c_str(), first, second);
}

}  // namespace terminal
