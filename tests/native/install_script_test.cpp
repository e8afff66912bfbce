// The release as a salon meets it from outside the window: install.sh's menu entry starts the
// program from whatever home folder the user has, and the program answers --version and --help.
#include <gtest/gtest.h>

#include "support.hpp"

#include <fstream>

using namespace sorvane::test;
namespace fs = std::filesystem;

namespace {

// A release folder is put together from the real install script and menu files plus a tiny shell
// program, installed into a temporary home and started through its menu entry. The shell program
// writes the path it was started as, and that path is compared with the installed one. The last
// test instead runs the built program with no display and reads its output.
const fs::path kShell = fs::path(SORVANE_TEST_SOURCE_DIR) / ".." / ".." / "src" / "shell";

void write(const fs::path& file, const std::string& text) { std::ofstream(file, std::ios::binary) << text; }

// A file that cannot be opened gives an empty string, so a program that never started shows up as
// a mismatch below.
std::string text_of(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// An unpacked release as install.sh expects it beside itself, with a program that notes the
// path it was started as in `marker`.
fs::path make_package(const fs::path& dir, const fs::path& marker) {
  fs::path pkg = dir / "sorvane-pro-2.4.0";
  fs::create_directories(pkg / "bin");
  fs::create_directories(pkg / "share/applications");
  fs::create_directories(pkg / "share/metainfo");
  fs::copy_file(kShell / "install.sh", pkg / "install.sh");
  fs::copy_file(kShell / "com.orventa.sorvane-pro.desktop", pkg / "share/applications/com.orventa.sorvane-pro.desktop");
  fs::copy_file(kShell / "com.orventa.sorvane-pro.metainfo.xml", pkg / "share/metainfo/com.orventa.sorvane-pro.metainfo.xml");
  // `$0` is left for the shell to expand when the program starts, and no newline is written after
  // it, so the marker can be compared with the path as it stands.
  write(pkg / "bin/sorvane-pro", "#!/bin/sh\nprintf '%s' \"$0\" > " + shell_quote(marker.string()) + "\n");
  // A file written through a stream is not executable, and the menu entry could not start it
  // without this.
  fs::permissions(pkg / "bin/sorvane-pro", fs::perms(0755));
  write(pkg / "VERSION", "2.4.0\n");
  return pkg;
}

}  // namespace

TEST(InstallScript, TheMenuEntryStartsTheProgramFromAHomeWithSpacesOrQuotes) {
  // The last name holds double and single quotes, a dollar sign, a backslash and brackets, each of
  // which a shell or a menu entry may treat specially.
  for (const std::string name : {"plain", "a home with spaces", "odd \"q\" $x \\b 'a' (1)"}) {
    SCOPED_TRACE(name);
    TempDir dir;
    fs::path marker = dir.path() / "started";
    fs::path pkg = make_package(dir.path(), marker);
    fs::path home = dir.path() / name;
    fs::create_directories(home);
    int status = -1;
    // The three variables are removed so that settings of the machine running the test cannot send
    // the install elsewhere; HOME alone decides the place.
    std::string out = run("env -u XDG_DATA_HOME -u XDG_CACHE_HOME -u SORVANE_INSTALL_ROOT HOME=" + shell_quote(home.string()) +
                              " sh " + shell_quote((pkg / "install.sh").string()) + " --user 2>&1",
                          &status);
    ASSERT_EQ(status, 0) << out;
    fs::path entry = home / ".local/share/applications/com.orventa.sorvane-pro.desktop";
    run("desktop-file-validate " + shell_quote(entry.string()) + " 2>&1", &status);
    EXPECT_EQ(status, 0) << text_of(entry);
    // Started as the desktop starts a menu entry.
    out = run("gio launch " + shell_quote(entry.string()) + " 2>&1", &status);
    ASSERT_EQ(status, 0) << out << text_of(entry);
    // The launcher can return before the program has run, so the marker is waited for, at most 100
    // times 0.05 s, about 5 seconds.
    for (int i = 0; i < 100 && !fs::exists(marker); ++i) run("sleep 0.05");
    EXPECT_EQ(text_of(marker), (home / ".local/opt/sorvane-pro/current/bin/sorvane-pro").string()) << text_of(entry);
  }
}

TEST(InstallScript, TheProgramAnswersVersionAndHelpWithoutAWindow) {
  const fs::path program = fs::path(SORVANE_DEVHOST).parent_path() / "sorvane-pro";
  TempDir home;
  // The data folder is named but not made, so the last check can tell whether either run created
  // it.
  const std::string env = "env -u DISPLAY -u WAYLAND_DISPLAY HOME=" + shell_quote(home.path().string()) +
                          " XDG_DATA_HOME=" + shell_quote((home.path() / "data").string()) + " ";
  int status = -1;
  std::string version = run(env + shell_quote(program.string()) + " --version 2>&1", &status);
  EXPECT_EQ(status, 0) << version;
  // `rfind` with position 0 tests the start only, and `back()` is reached only after that match,
  // so never on empty output.
  EXPECT_TRUE(version.rfind("sorvane-pro ", 0) == 0 && version.back() == '\n') << version;
  std::string help = run(env + shell_quote(program.string()) + " --help 2>&1", &status);
  EXPECT_EQ(status, 0) << help;
  EXPECT_EQ(help.rfind("usage: sorvane-pro [--version | --help]\n", 0), 0u) << help;
  EXPECT_FALSE(fs::exists(home.path() / "data")) << "no data folder is made";
}
