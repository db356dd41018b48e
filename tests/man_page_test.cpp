// The man page keeps up with the program: every option vadazud-gen lists in
// its help is in vadazud-gen(1).
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <regex>
#include <string>

#include "support/process.h"

namespace {

std::string ReadPage(const std::string& name) {
  std::ifstream file(process::Built("man/" + name), std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(file), {});
}

TEST(ManPageTest, NamesEveryOptionOfTheGenerator) {
  const process::Finished help = process::Run({process::Built("vadazud-gen"), "--help"});
  ASSERT_EQ(help.status, 0);
  const std::string page = ReadPage("vadazud-gen.1");
  ASSERT_FALSE(page.empty());
  const std::regex option("--([a-z-]+)");
  int options = 0;
  for (std::sregex_iterator at(help.out.begin(), help.out.end(), option), end; at != end; ++at) {
    // In roff every hyphen is \-, and the name ends where no letter follows.
    const std::string in_roff =
        std::regex_replace((*at)[0].str(), std::regex("-"), "\\\\-") + "(?![a-z]|\\\\-)";
    EXPECT_TRUE(std::regex_search(page, std::regex(in_roff))) << (*at)[0];
    ++options;
  }
  EXPECT_GT(options, 0);
}

}  // namespace
