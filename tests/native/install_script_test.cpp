// The release's install.sh as a salon runs it: its menu entry starts the program from whatever
// home folder the user has, a space or a quote in its name included.
#include <gtest/gtest.h>

#include "support.hpp"

#include <fstream>

using namespace sorvane::test;
namespace fs = std::filesystem;

namespace {

const fs::path kShell = fs::path(SORVANE_TEST_SOURCE_DIR) / ".." / ".." / "src" / "shell";

void write(const fs::path& file, const std::string& text) { std::ofstream(file, std::ios::binary) << text; }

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
  write(pkg / "bin/sorvane-pro", "#!/bin/sh\nprintf '%s' \"$0\" > " + shell_quote(marker.string()) + "\n");
  fs::permissions(pkg / "bin/sorvane-pro", fs::perms(0755));
  write(pkg / "VERSION", "2.4.0\n");
  return pkg;
}

}  // namespace

TEST(InstallScript, TheMenuEntryStartsTheProgramFromAHomeWithSpacesOrQuotes) {
  for (const std::string name : {"plain", "a home with spaces", "odd \"q\" $x \\b 'a' (1)"}) {
    SCOPED_TRACE(name);
    TempDir dir;
    fs::path marker = dir.path() / "started";
    fs::path pkg = make_package(dir.path(), marker);
    fs::path home = dir.path() / name;
    fs::create_directories(home);
    int status = -1;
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
    for (int i = 0; i < 100 && !fs::exists(marker); ++i) run("sleep 0.05");
    EXPECT_EQ(text_of(marker), (home / ".local/opt/sorvane-pro/current/bin/sorvane-pro").string()) << text_of(entry);
  }
}
