// The updater's own checks: signatures made by minisign at test time, packages that try to
// leave their folder, the install's switch of `current`, the manifest and version numbers.
#include <gtest/gtest.h>

#include "support.hpp"
#include "lib/update_install.hpp"
#include "lib/update_manifest.hpp"
#include "lib/update_minisign.hpp"
#include "lib/update_version.hpp"
#include "util/whole_file.hpp"

#include <archive.h>
#include <archive_entry.h>
#include <sodium.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>

using namespace sorvane;
using namespace sorvane::test;
namespace fs = std::filesystem;

namespace {

// Tests the updater against real files: keys and signatures from the minisign program, packages
// written with libarchive or byte by byte, and SQLite databases changed through the sqlite3 shell.
// The install tests start from make_user_install, whose `current` links to versions/2.4.0, and
// install_next stages 2.5.0 beside it as the trial. A trial is then confirmed, set aside,
// withdrawn or rolled back, and the tests read the links, folders and the one-time failure notice
// to see the outcome. Error texts are compared too, so rewording a message in the library breaks
// tests here.
std::string file_text(const fs::path& path) {
  Result<std::string> text = read_file_bytes(path);
  EXPECT_TRUE(text.ok()) << path << ": " << text.message();
  return text.ok() ? text.value() : "";
}

// The stream is a temporary, closed at the end of the statement, so the bytes are in the file
// before the next call reads it.
void write_text(const fs::path& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

// A minisign key pair in `dir` (no password): dir/<name>.pub and dir/<name>.key.
void make_key_pair(const fs::path& dir, const std::string& name) {
  int status = 0;
  // -W leaves out the password, so minisign has no prompt to wait at; -f lets it overwrite
  // existing key files.
  run("minisign -G -W -f -p " + shell_quote((dir / (name + ".pub")).string()) + " -s " +
          shell_quote((dir / (name + ".key")).string()) + " >/dev/null 2>&1",
      &status);
  // ASSERT leaves only this helper. The calling test runs on and fails again when it reads the
  // missing key.
  ASSERT_EQ(status, 0) << "minisign -G failed";
}

// The signature file's text; `legacy` signs the file itself rather than its hash.
std::string sign(const fs::path& file, const fs::path& key, bool legacy = false) {
  // The signature file lies beside the signed file, so signing the same file again overwrites it.
  // Callers keep the returned text rather than the path.
  fs::path sig = file.string() + ".minisig";
  int status = 0;
  run("minisign -S -W " + std::string(legacy ? "-l " : "") + "-s " + shell_quote(key.string()) + " -m " +
          shell_quote(file.string()) + " -x " + shell_quote(sig.string()) + " -t 'sorvane-pro 2.5.0' >/dev/null 2>&1",
      &status);
  EXPECT_EQ(status, 0) << "minisign -S failed";
  return file_text(sig);
}

// The signature line with its first two bytes (the algorithm) replaced.
std::string with_algorithm(const std::string& signature, const char* algorithm) {
  // The signature is the second line: start is just past the first newline, end is the newline
  // that closes it.
  auto start = signature.find('\n') + 1, end = signature.find('\n', start);
  std::string line = signature.substr(start, end - start);
  // A decoded signature line is 74 bytes: two for the algorithm, eight for the key id and 64 for
  // the signature.
  unsigned char raw[74];
  size_t length = 0;
  sodium_base642bin(raw, sizeof raw, line.data(), line.size(), nullptr, &length, nullptr, sodium_base64_VARIANT_ORIGINAL);
  raw[0] = static_cast<unsigned char>(algorithm[0]);
  raw[1] = static_cast<unsigned char>(algorithm[1]);
  // The length macro counts the terminating NUL: 74 bytes make 100 characters, so the array has
  // 101. The NUL lets encoded be appended as a C string below.
  char encoded[sodium_base64_ENCODED_LEN(74, sodium_base64_VARIANT_ORIGINAL)];
  sodium_bin2base64(encoded, sizeof encoded, raw, length, sodium_base64_VARIANT_ORIGINAL);
  return signature.substr(0, start) + encoded + signature.substr(end);
}

// One member of a test package.
struct Member {
  std::string name;
  mode_t type = AE_IFREG;
  std::string content{};  // a file's bytes, or a link's target
  // Used for files; write_package gives folders 0755 whatever stands here.
  mode_t perm = 0644;
};

// Writes names and link targets exactly as given and in the given order. Tests rely on both: some
// packages carry names with "..", and some differ only in whether a link comes before or after the
// one that uses it.
void write_package(const fs::path& path, const std::vector<Member>& members) {
  archive* out = archive_write_new();
  archive_write_add_filter_gzip(out);
  archive_write_set_format_pax_restricted(out);
  ASSERT_EQ(archive_write_open_filename(out, path.c_str()), ARCHIVE_OK);
  for (const Member& m : members) {
    archive_entry* entry = archive_entry_new();
    archive_entry_set_pathname(entry, m.name.c_str());
    archive_entry_set_filetype(entry, m.type);
    archive_entry_set_perm(entry, m.type == AE_IFDIR ? 0755 : m.perm);
    if (m.type == AE_IFLNK) archive_entry_set_symlink(entry, m.content.c_str());
    // Tar states a file's size in the header ahead of its bytes, so the size has to be set before
    // archive_write_header.
    if (m.type == AE_IFREG) archive_entry_set_size(entry, static_cast<la_int64_t>(m.content.size()));
    archive_write_header(out, entry);
    if (m.type == AE_IFREG) archive_write_data(out, m.content.data(), m.content.size());
    archive_entry_free(entry);
  }
  archive_write_close(out);
  archive_write_free(out);
}

// The members of a well-formed package of `version`, under one top folder.
std::vector<Member> version_members(const std::string& version) {
  // The trailing slash marks the top folder itself and lets the member names be appended directly:
  // "2.5.0" gives sorvane-pro-2.5.0/VERSION.
  std::string top = "sorvane-pro-" + version + "/";
  return {{top, AE_IFDIR},
          {top + "bin/sorvane-pro", AE_IFREG, "#!/bin/sh\necho " + version + "\n", 0755},
          {top + "VERSION", AE_IFREG, version + "\n"},
          {top + "install.sh", AE_IFREG, "#!/bin/sh\n", 0755},
          {top + "share/sorvane-pro/help", AE_IFDIR},
          {top + "share/sorvane-pro/help/index.html", AE_IFREG, "<p>"},
          {top + "share/sorvane-pro/help/start.html", AE_IFLNK, "index.html"},
          {top + "share/sorvane-pro/help/first.html", AE_IFLNK, "./start.html"}};
}

// A user install of 2.4.0 under dir/opt: versions/2.4.0 and `current` linking to it.
fs::path make_user_install(const fs::path& dir) {
  fs::path root = dir / "opt";
  fs::create_directories(root / "versions/2.4.0/bin");
  // The text "old" marks the previous program, so later checks can tell that an install left it
  // alone.
  write_text(root / "versions/2.4.0/bin/sorvane-pro", "old");
  fs::permissions(root / "versions/2.4.0/bin/sorvane-pro", fs::perms(0755));
  write_text(root / "versions/2.4.0/VERSION", "2.4.0\n");
  // The target is relative to root, and read_symlink returns it as written. That is why the tests
  // compare with "versions/2.4.0" and not with a full path.
  fs::create_directory_symlink("versions/2.4.0", root / "current");
  return root;
}

}  // namespace

TEST(UpdateSignature, OnlyThePackageAsTheKeySignedItVerifies) {
  TempDir dir;
  make_key_pair(dir.path(), "maker");
  make_key_pair(dir.path(), "other");
  fs::path package = dir.path() / "package.tar.gz";
  // The package is 200,011 bytes long, so the byte changed at offset 1000 below lies well inside
  // the run of x.
  write_text(package, std::string(200000, 'x') + "the package");
  auto key = parse_signing_key(file_text(dir.path() / "maker.pub"));
  // The key is dereferenced for each case below, so the test has to stop here when it cannot be
  // read.
  ASSERT_TRUE(key);
  const std::string prehashed = sign(package, dir.path() / "maker.key");
  const std::string legacy = sign(package, dir.path() / "maker.key", true);
  const std::string foreign = sign(package, dir.path() / "other.key");
  std::string comment_changed = prehashed;
  // Both texts have five characters, so only the comment's content changes. The package's own
  // signature still fits, and the failure has to come from the signature over the trusted comment.
  comment_changed.replace(comment_changed.find("2.5.0"), 5, "9.9.9");

  struct Case {
    const char* what;
    std::string signature;
    std::string error;  // "" when it verifies
  } cases[] = {
      {"prehashed", prehashed, ""},
      {"legacy", legacy, ""},
      {"another key's", foreign, "signature from another key: the package was not signed with this program's key"},
      {"only two lines", prehashed.substr(0, prehashed.find("trusted comment")),
       "signature verification failed: the signature file is incomplete"},
      {"cut in the global signature", prehashed.substr(0, prehashed.size() - 20),
       "signature verification failed: the signature file is malformed"},
      {"prehashed, said to be legacy", with_algorithm(prehashed, "Ed"),
       "signature verification failed: the package does not match its signature"},
      {"legacy, said to be prehashed", with_algorithm(legacy, "ED"),
       "signature verification failed: the package does not match its signature"},
      {"trusted comment changed", comment_changed,
       "signature verification failed: the trusted comment does not match its signature"},
      {"empty", "", "signature verification failed: the signature file is incomplete"},
  };
  // An empty result means verified. The two relabelled cases show that the algorithm bytes choose
  // what is checked, the file or its hash: a genuine signature under the other label no longer
  // matches.
  for (const Case& c : cases) EXPECT_EQ(verify_file_signature(package, c.signature, *key, 1 << 20), c.error) << c.what;

  // One byte changed anywhere fails both kinds of signature.
  std::string bytes = file_text(package);
  // Flipping the lowest bit turns x (0x78) into y (0x79); the length stays the same, so only the
  // content can give the change away.
  bytes[1000] ^= 1;
  write_text(package, bytes);
  for (const std::string& signature : {prehashed, legacy})
    EXPECT_EQ(verify_file_signature(package, signature, *key, 1 << 20),
              "signature verification failed: the package does not match its signature");
}

TEST(UpdateSignature, KeysAreReadInTheirTextForms) {
  TempDir dir;
  make_key_pair(dir.path(), "maker");
  std::string file = file_text(dir.path() / "maker.pub");
  // The key itself is the second line of the .pub file; the next statement cuts off what follows
  // it.
  std::string line = file.substr(file.find('\n') + 1);
  line = line.substr(0, line.find('\n'));
  // 512 characters hold the base64 of at most 381 bytes with its NUL, ample for the two short
  // lines of a key file. sodium_bin2base64 aborts the program when the buffer is too small.
  char encoded[512];
  sodium_bin2base64(encoded, sizeof encoded, reinterpret_cast<const unsigned char*>(file.data()), file.size(),
                    sodium_base64_VARIANT_ORIGINAL);
  auto from_file = parse_signing_key(file);
  ASSERT_TRUE(from_file);
  // The forms are the bare key line, the whole file in base64, and the file with blank lines
  // around it. Each must give the same key and id as the plain file.
  for (const std::string& form : {line, std::string(encoded), "\n" + file + "\n"}) {
    auto key = parse_signing_key(form);
    ASSERT_TRUE(key) << form;
    EXPECT_EQ(key->key, from_file->key);
    EXPECT_EQ(key->id, from_file->id);
  }
  // The last text has the shape of a key file, but its second line has 18 characters where a full
  // key takes 56.
  for (const char* bad : {"", "RWQ", "untrusted comment: x\nnot base64", "a line\nRWSeg5ryZSkXv2Y7qn"})
    EXPECT_FALSE(parse_signing_key(bad)) << bad;
}

namespace {

// The user install of make_user_install with 2.5.0 installed beside 2.4.0 from dir/p.tar.gz.
fs::path install_next(const fs::path& dir) {
  fs::path root = make_user_install(dir);
  write_package(dir / "p.tar.gz", version_members("2.5.0"));
  // EXPECT rather than ASSERT, because a function that returns a value cannot use ASSERT. The
  // arguments after the package are the version to install and the running one.
  EXPECT_EQ(install_package(root, dir / "p.tar.gz", "2.5.0", "2.4.0"), "");
  return root;
}

}  // namespace

TEST(UpdateInstall, APackageInstallsBesideThePreviousVersion) {
  TempDir dir;
  fs::path root = install_next(dir.path());
  fs::path package = dir.path() / "p.tar.gz";
  // Current stays on the running version until the new one has started once.
  EXPECT_EQ(fs::read_symlink(root / "current"), "versions/2.4.0");
  // The staged version is reached through its own link, `trial`, so `current` need not move for it
  // to be found and started.
  EXPECT_EQ(trial_version(root), "2.5.0");
  EXPECT_EQ(file_text(root / "trial/VERSION"), "2.5.0\n");
  EXPECT_EQ(file_text(root / "versions/2.4.0/bin/sorvane-pro"), "old");
  EXPECT_EQ(fs::read_symlink(root / "trial/share/sorvane-pro/help/start.html"), "index.html");
  // Reading goes from first.html to start.html to index.html, so all three have to be unpacked
  // with working relative targets.
  EXPECT_EQ(file_text(root / "trial/share/sorvane-pro/help/first.html"), "<p>") << "a link to a link";
  EXPECT_FALSE(fs::exists(root / "versions/2.5.0.tmp"));
  // The refusal must also leave the trial in place, since the next line confirms that same trial.
  EXPECT_NE(confirm_trial(root, "2.6.0"), "") << "only the trial's own version is confirmed";
  ASSERT_EQ(confirm_trial(root, "2.5.0"), "");
  EXPECT_EQ(fs::read_symlink(root / "current"), "versions/2.5.0");
  EXPECT_FALSE(trial_version(root));
  // The program was packed with 0755; losing the execute bit while unpacking would leave a version
  // that cannot start.
  EXPECT_EQ(fs::status(current_program(root)).permissions() & fs::perms::owner_exec, fs::perms::owner_exec);
  // The same version again replaces its folder, `current` staying on it.
  ASSERT_EQ(install_package(root, package, "2.5.0", "2.4.0"), "");
  EXPECT_EQ(fs::read_symlink(root / "current"), "versions/2.5.0");
  EXPECT_EQ(trial_version(root), "2.5.0");
}

TEST(UpdateInstall, ATrialThatEndsBeforeItsLoginIsSetAsideAndSaidOnce) {
  TempDir dir;
  fs::path root = install_next(dir.path());
  fs::path package = dir.path() / "p.tar.gz";
  // Naming another version is refused and changes nothing, so the call on the next line still
  // finds its trial.
  EXPECT_NE(set_aside_trial(root, "2.6.0"), "");
  ASSERT_EQ(set_aside_trial(root, "2.5.0"), "");
  EXPECT_EQ(fs::read_symlink(root / "current"), "versions/2.4.0");
  EXPECT_FALSE(trial_version(root));
  EXPECT_FALSE(fs::exists(root / "versions/2.5.0"));
  // Setting aside renames the folder with a .failed suffix instead of deleting it; that suffix is
  // how the version is recognised later.
  EXPECT_EQ(file_text(root / "versions/2.5.0.failed/VERSION"), "2.5.0\n");
  // Carries the suffix but no version number before it, so it must not turn up in the list.
  fs::create_directories(root / "versions/not-a-version.failed");
  EXPECT_EQ(set_aside_versions(root), std::vector<std::string>{"2.5.0"}) << "never offered again";
  std::optional<FailedUpdate> failed = take_failed_update(root);
  ASSERT_TRUE(failed);
  EXPECT_EQ(failed->version, "2.5.0");
  // False because set_aside_trial was called without its third argument, the one that says the
  // data was put back.
  EXPECT_FALSE(failed->data_put_back);
  // Taking the notice also removes it, so a second call finds nothing.
  EXPECT_FALSE(take_failed_update(root)) << "the line is shown once";
  // Installed again (a mended package of that version), it is a trial again.
  ASSERT_EQ(install_package(root, package, "2.5.0", "2.4.0"), "");
  // The new install succeeds although 2.5.0 was set aside before: the earlier failure does not
  // block a direct install.
  EXPECT_EQ(trial_version(root), "2.5.0");
}

TEST(UpdateInstall, AFailedFirstStartGetsTheDatabaseBackAsItWasBeforeTheUpdate) {
  TempDir dir;
  fs::path root = install_next(dir.path());
  fs::path db = dir.path() / "data" / "sorvane_pro.db";
  fs::create_directories(db.parent_path());
  // Starts as true so that the false seen below can only come from put_database_back.
  bool put_back = true;
  // No database yet: nothing to copy, nothing to put back.
  ASSERT_EQ(copy_database_aside(db), "");
  // A missing database is a success without a copy, and putting back without a copy is a success
  // too, reported through put_back.
  EXPECT_FALSE(fs::exists(database_copy(db)));
  ASSERT_EQ(put_database_back(db, put_back), "");
  EXPECT_FALSE(put_back);

  sqlite(db, "PRAGMA journal_mode=WAL; CREATE TABLE t(v); INSERT INTO t VALUES ('before');");
  ASSERT_EQ(copy_database_aside(db), "");
  // The copy holds the user's data, so its mode must be exactly 0600. The mask leaves only the
  // permission bits to compare.
  EXPECT_EQ(fs::status(database_copy(db)).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
  // The new version brings the file past what the previous one knows, and leaves its log.
  sqlite(db, "PRAGMA user_version=99; UPDATE t SET v='migrated'; CREATE TABLE newer(x);");
  // The sqlite3 shell has already exited, so the side files are made by hand. They belong to the
  // newer state, and the restored database has to read correctly despite them.
  std::ofstream(db.string() + "-wal") << "frames of the new version";
  std::ofstream(db.string() + "-shm") << "index";
  ASSERT_EQ(put_database_back(db, put_back), "");
  EXPECT_TRUE(put_back);
  // The three answers are the user_version of a database that never set one, the old row, and a
  // count of zero for the newer table.
  EXPECT_EQ(sqlite(db, "PRAGMA user_version; SELECT v FROM t; SELECT count(*) FROM sqlite_master WHERE name='newer';"), "0\nbefore\n0\n");
  EXPECT_FALSE(fs::exists(database_copy(db))) << "the copy is the database again";

  // Said at the previous version's next start.
  ASSERT_EQ(set_aside_trial(root, "2.5.0", put_back), "");
  std::optional<FailedUpdate> failed = take_failed_update(root);
  ASSERT_TRUE(failed);
  EXPECT_EQ(failed->version, "2.5.0");
  EXPECT_TRUE(failed->data_put_back);

  // After a good first start the copy goes, its log with it.
  ASSERT_EQ(copy_database_aside(db), "");
  // A log beside the copy rather than beside the database; remove_database_copy has to take both
  // away.
  std::ofstream(database_copy(db).string() + "-wal") << "x";
  remove_database_copy(db);
  EXPECT_FALSE(fs::exists(database_copy(db)));
  EXPECT_FALSE(fs::exists(database_copy(db).string() + "-wal"));
  // Removing the copy must not touch the database it was made from.
  EXPECT_EQ(sqlite(db, "SELECT v FROM t;"), "before\n");
}

TEST(UpdateInstall, AFirstStartCutOffIsRolledBackAtTheNextStartUnlessStillWatched) {
  TempDir dir;
  fs::path root = install_next(dir.path());
  fs::path db = dir.path() / "data" / "sorvane_pro.db";
  fs::create_directories(db.parent_path());
  sqlite(db, "CREATE TABLE t(v); INSERT INTO t VALUES ('before');");
  // The copy has to exist before the database is changed, as it is what the rollback further down
  // restores.
  ASSERT_EQ(copy_database_aside(db), "");
  int watch = -1;
  // Fills watch with a descriptor that this test keeps open; as long as it is open, the trial
  // counts as watched.
  ASSERT_EQ(begin_trial_watch(root, "2.5.0", db, watch), "");
  sqlite(db, "PRAGMA user_version=99; UPDATE t SET v='migrated';");

  // Watched: the trial runs now, and another start leaves it alone.
  pid_t other = fork();
  // The child reports through its exit code alone; _exit runs none of the exit handlers copied
  // from the test program.
  if (other == 0) _exit(finish_cut_off_trial(root).empty() ? 0 : 1);
  int status = 0;
  waitpid(other, &status, 0);
  // The raw wait status is 0 only for a normal exit with code 0, so a crash and a refusal both
  // fail here.
  EXPECT_EQ(status, 0);
  EXPECT_EQ(trial_version(root), "2.5.0");
  // The migrated row shows that the child rolled nothing back while the watch was held.
  EXPECT_EQ(sqlite(db, "SELECT v FROM t;"), "migrated\n");

  // The watcher is gone (its lock with it): the next start puts the data back and sets the version aside.
  close(watch);
  ASSERT_EQ(finish_cut_off_trial(root), "");
  EXPECT_EQ(sqlite(db, "PRAGMA user_version; SELECT v FROM t;"), "0\nbefore\n");
  EXPECT_FALSE(trial_version(root));
  // With the watch file gone, a later start finds no cut-off trial and does not roll back a second
  // time.
  EXPECT_FALSE(fs::exists(root / ".trial-watch"));
  EXPECT_EQ(set_aside_versions(root), std::vector<std::string>{"2.5.0"});
  std::optional<FailedUpdate> failed = take_failed_update(root);
  ASSERT_TRUE(failed);
  EXPECT_TRUE(failed->data_put_back);

  // A watch file that names no staged trial (its watcher ended) only goes.
  TempDir other_dir;
  fs::path confirmed = install_next(other_dir.path());
  // watch is used again for a second root; its first descriptor was closed above.
  ASSERT_EQ(begin_trial_watch(confirmed, "2.5.0", db, watch), "");
  // Confirming while the watch file still exists makes that file stale: it names 2.5.0, which is
  // no longer a trial.
  ASSERT_EQ(confirm_trial(confirmed, "2.5.0"), "");
  close(watch);
  ASSERT_EQ(finish_cut_off_trial(confirmed), "");
  EXPECT_FALSE(fs::exists(confirmed / ".trial-watch"));
  // Rolling back here would undo a version that had already been confirmed.
  EXPECT_EQ(fs::read_symlink(confirmed / "current"), "versions/2.5.0");
  EXPECT_FALSE(take_failed_update(confirmed));
}

TEST(UpdateInstall, ATrialNeverStartedIsWithdrawnAndOfferedAgain) {
  TempDir dir;
  fs::path root = install_next(dir.path());
  EXPECT_NE(withdraw_trial(root, "2.6.0"), "");
  ASSERT_EQ(withdraw_trial(root, "2.5.0"), "");
  EXPECT_FALSE(trial_version(root));
  EXPECT_EQ(fs::read_symlink(root / "current"), "versions/2.4.0");
  // Unlike setting aside, withdrawing keeps the folder's name. Without the .failed suffix the
  // version is not counted as failed, as the next check shows.
  EXPECT_EQ(file_text(root / "versions/2.5.0/VERSION"), "2.5.0\n") << "still installed";
  EXPECT_TRUE(set_aside_versions(root).empty()) << "so offered again";
  // A notice is left all the same, with no data put back, since the trial never ran.
  std::optional<FailedUpdate> failed = take_failed_update(root);
  ASSERT_TRUE(failed);
  EXPECT_EQ(failed->version, "2.5.0");
  EXPECT_FALSE(failed->data_put_back);
}

TEST(UpdateInstall, BadPackagesLeaveCurrentUntouched) {
  // Takes the members by value, so each case starts from its own well-formed package and adds one
  // fault; nested calls add two.
  auto with = [](std::vector<Member> members, Member extra) {
    members.push_back(std::move(extra));
    return members;
  };
  const std::string top = "sorvane-pro-2.5.0/";
  struct Case {
    const char* what;
    // Link targets count from the link's own folder: ../../../x in bin/out reaches the top folder
    // with its first step up and is outside after the second.
    std::vector<Member> members;
    // version is the one asked for, running the one it must exceed. Most cases keep 2.5.0 over
    // 2.4.0, so the fault in the package alone decides.
    std::string version, running;
    std::string error;
  } cases[] = {
      {"a \"..\" member", with(version_members("2.5.0"), {top + "../../escaped", AE_IFREG, "x"}), "2.5.0", "2.4.0",
       "install failed: the package holds a member outside its folder: " + top + "../../escaped"},
      {"an absolute member", with(version_members("2.5.0"), {"/tmp/escaped", AE_IFREG, "x"}), "2.5.0", "2.4.0",
       "install failed: the package holds a member outside its folder: /tmp/escaped"},
      {"a link out of the folder", with(version_members("2.5.0"), {top + "bin/out", AE_IFLNK, "../../../x"}), "2.5.0",
       "2.4.0", "install failed: the package holds a link that leaves its folder: " + top + "bin/out"},
      {"an absolute link", with(version_members("2.5.0"), {top + "etc", AE_IFLNK, "/etc"}), "2.5.0", "2.4.0",
       "install failed: the package holds a link that leaves its folder: " + top + "etc"},
      {"a link at the top, beside the version's folder", with(version_members("2.5.0"), {top + "up", AE_IFLNK, ".."}),
       "2.5.0", "2.4.0", "install failed: the package holds a link that leaves its folder: " + top + "up"},
      // Judged by its names alone, "escape" stays inside; through b (the folder itself) it
      // climbs four folders. Refused whichever of the two comes first.
      {"a chain of links", with(with(version_members("2.5.0"), {top + "b", AE_IFLNK, "."}),
                                {top + "escape", AE_IFLNK, "b/b/b/b/../../../.."}),
       "2.5.0", "2.4.0", "install failed: the package holds a link that goes through another link: " + top + "escape"},
      {"a chain of links, the used one later", with(with(version_members("2.5.0"), {top + "escape", AE_IFLNK, "b/b/../.."}),
                                                     {top + "b", AE_IFLNK, "."}),
       "2.5.0", "2.4.0", "install failed: the package holds a link that goes through another link: " + top + "escape"},
      {"a link through a link into a folder", with(with(version_members("2.5.0"), {top + "share/up", AE_IFLNK, ".."}),
                                                    {top + "bin/x", AE_IFLNK, "../share/up/share/../VERSION"}),
       "2.5.0", "2.4.0", "install failed: the package holds a link that goes through another link: " + top + "bin/x"},
      {"a write through a link", with(with(version_members("2.5.0"), {top + "up", AE_IFLNK, "."}), {top + "up/f", AE_IFREG, "x"}),
       "2.5.0", "2.4.0", "install failed: a member goes through something that is not a folder: up"},
      {"a device", with(version_members("2.5.0"), {top + "dev", AE_IFCHR, ""}), "2.5.0", "2.4.0",
       "install failed: the package holds a member that is no file, folder or link: " + top + "dev"},
      {"two top folders", with(version_members("2.5.0"), {"other/", AE_IFDIR}), "2.5.0", "2.4.0",
       "install failed: the package must hold one top folder"},
      {"VERSION not the manifest's",
       {{top, AE_IFDIR}, {top + "VERSION", AE_IFREG, "2.6.0\n"}, {top + "bin/sorvane-pro", AE_IFREG, "x", 0755}},
       "2.5.0", "2.4.0", "install failed: the package holds version 2.6.0, not 2.5.0"},
      {"no program", {{top, AE_IFDIR}, {top + "VERSION", AE_IFREG, "2.5.0"}}, "2.5.0", "2.4.0",
       "install failed: the package holds no program"},
      {"not newer", version_members("2.5.0"), "2.5.0", "2.5.0",
       "install failed: the package is not newer than the running version"},
      {"older", version_members("2.3.0"), "2.3.0", "2.4.0",
       "install failed: the package is not newer than the running version"},
  };
  for (const Case& c : cases) {
    // Each case gets its own install, so nothing left by one package can change the result of the
    // next.
    TempDir dir;
    fs::path root = make_user_install(dir.path());
    fs::path package = dir.path() / "p.tar.gz";
    write_package(package, c.members);
    EXPECT_EQ(install_package(root, package, c.version, c.running), c.error) << c.what;
    EXPECT_EQ(fs::read_symlink(root / "current"), "versions/2.4.0") << c.what;
    // A refused package must not be staged either, or the next start would try it.
    EXPECT_FALSE(trial_version(root)) << c.what;
    EXPECT_EQ(file_text(current_program(root)), "old") << c.what;
    // Neither the final folder nor the .tmp one may stay behind, whichever step refused the
    // package.
    EXPECT_FALSE(fs::exists(root / "versions" / c.version)) << c.what;
    EXPECT_FALSE(fs::exists(root / "versions" / (c.version + ".tmp"))) << c.what;
    EXPECT_FALSE(fs::exists(dir.path() / "escaped") || fs::exists("/tmp/escaped")) << c.what;
  }
  // Not a package at all.
  TempDir dir;
  fs::path root = make_user_install(dir.path());
  write_text(dir.path() / "p.tar.gz", "not gzip");
  EXPECT_NE(install_package(root, dir.path() / "p.tar.gz", "2.5.0", "2.4.0").find("install failed: "), std::string::npos);
  EXPECT_EQ(fs::read_symlink(root / "current"), "versions/2.4.0");
}

TEST(UpdateInstall, AFailureNamesWhetherTheDiskOrThePackageStoppedIt) {
  const std::string top = "sorvane-pro-2.5.0/";
  std::vector<Member> device = version_members("2.5.0");
  // The member's name reads like a disk failure, but its type makes it a faulty package. The
  // error's kind must therefore come from the step that failed, not from words found in the
  // message.
  device.push_back({top + "cannot write: no space", AE_IFCHR, ""});
  struct Case {
    const char* what;
    std::vector<Member> members;
    bool trial_taken;  // a folder stands where the trial's link goes
    std::string error;
  } cases[] = {
      {"the trial cannot be linked", version_members("2.5.0"), true,
       "disk error: cannot switch to the new version: Is a directory"},
      {"a member named like a disk's failure", device, false,
       "install failed: the package holds a member that is no file, folder or link: " + top + "cannot write: no space"},
  };
  for (const Case& c : cases) {
    TempDir dir;
    fs::path root = make_user_install(dir.path());
    // A folder with something in it cannot be replaced by a link, so the last step fails after a
    // good unpacking. "Is a directory" is the system's text for EISDIR.
    if (c.trial_taken) fs::create_directories(root / "trial/kept");
    write_package(dir.path() / "p.tar.gz", c.members);
    EXPECT_EQ(install_package(root, dir.path() / "p.tar.gz", "2.5.0", "2.4.0"), c.error) << c.what;
    EXPECT_EQ(fs::read_symlink(root / "current"), "versions/2.4.0") << c.what;
  }
}

// A tar header of `name` (a file of `size` bytes, or a folder), as the format writes it.
static std::string tar_header(const std::string& name, std::uint64_t size, char type) {
  // A tar header is one block of 512 bytes; fields not set below stay filled with NULs.
  std::string h(512, '\0');
  auto octal = [&](size_t at, size_t width, std::uint64_t value) {
    std::string digits(width - 1, '0');
    // Fills digits from the right and keeps the leading zeros: 0644 in a field of 8 becomes
    // 0000644, with the last byte left as the NUL. The 12-byte size field takes eleven digits,
    // which just fits 3 GiB, 30000000000 in octal.
    for (size_t i = digits.size(); i-- > 0 && value; value >>= 3) digits[i] = static_cast<char>('0' + (value & 7));
    h.replace(at, width - 1, digits);
  };
  // The name field is the first 100 bytes. A longer name would run into the mode field written
  // next, so names here have to stay short.
  h.replace(0, name.size(), name);
  octal(100, 8, type == '5' ? 0755 : 0644);
  octal(108, 8, 0);
  octal(116, 8, 0);
  octal(124, 12, size);
  octal(136, 12, 0);
  h[156] = type;
  // The explicit length keeps the NUL that belongs to the magic; built from the literal alone, the
  // string would end before it.
  h.replace(257, 6, std::string("ustar\0", 6));
  h.replace(263, 2, "00");
  // The checksum is taken with its own eight bytes counted as spaces, so they are filled in before
  // the sum and overwritten after it.
  h.replace(148, 8, std::string(8, ' '));
  unsigned sum = 0;
  for (unsigned char c : h) sum += c;
  // A width of 7 writes six digits; the field's last two bytes stay spaces and end the number.
  octal(148, 7, sum);
  return h;
}

TEST(UpdateInstall, AMemberTooLargeToUnpackIsRefusedBeforeAnythingIsWritten) {
  TempDir dir;
  fs::path root = make_user_install(dir.path());
  // Its header says 3 GiB; what follows is a few bytes and the end of the stream.
  const std::string top = "sorvane-pro-2.5.0/";
  // Contents fill whole blocks: the 6 bytes of VERSION and 506 NULs make 512. Only 1024 bytes
  // follow the header of big, so the refusal has to rest on the size it states.
  std::string tar = tar_header(top, 0, '5') + tar_header(top + "VERSION", 6, '0') + "2.5.0\n" + std::string(506, '\0') +
                    tar_header(top + "big", std::uint64_t{3} << 30, '0') + std::string(1024, 'x');
  write_text(dir.path() / "p.tar", tar);
  int status = 0;
  // gzip replaces p.tar with p.tar.gz, the file installed below; -n leaves the name and time out
  // of it.
  run("gzip -n " + shell_quote((dir.path() / "p.tar").string()), &status);
  ASSERT_EQ(status, 0);
  EXPECT_EQ(install_package(root, dir.path() / "p.tar.gz", "2.5.0", "2.4.0"),
            "install failed: the package unpacks to too many bytes");
  EXPECT_FALSE(fs::exists(root / "versions/2.5.0.tmp"));
  EXPECT_FALSE(trial_version(root));
}

TEST(UpdateInstall, OnlyAUserInstallUpdatesItself) {
  TempDir dir;
  fs::path root = make_user_install(dir.path());
  fs::path program = root / "current/bin/sorvane-pro";
  EXPECT_EQ(detect_install(program, false).kind, InstallKind::User);
  // Compared in canonical form, because the temporary folder's own path may lead through links.
  EXPECT_EQ(detect_install(program, false).root, fs::canonical(root));
  // The same path with the flag set is portable: the flag outweighs the folder layout.
  EXPECT_EQ(detect_install(program, true).kind, InstallKind::Portable);
  // A build tree, or a version folder that `current` does not lead into.
  fs::create_directories(dir.path() / "build/bin");
  write_text(dir.path() / "build/bin/sorvane-pro", "x");
  EXPECT_EQ(detect_install(dir.path() / "build/bin/sorvane-pro", false).kind, InstallKind::Other);
  fs::remove(root / "current");
  // A real folder now has the name `current`, so it no longer leads to versions/2.4.0 and the
  // program there is not a user install.
  fs::create_directory(root / "current");
  EXPECT_EQ(detect_install(root / "versions/2.4.0/bin/sorvane-pro", false).kind, InstallKind::Other);
  // A path that does not exist gives Other as well, not an exception.
  EXPECT_EQ(detect_install(dir.path() / "nothing", false).kind, InstallKind::Other);
}

TEST(UpdateManifest, ManifestsAndTheirFaults) {
  const std::string sig = "untrusted comment: c\nRUQ\ntrusted comment: t\nAAAA\n";
  char encoded[256];
  sodium_bin2base64(encoded, sizeof encoded, reinterpret_cast<const unsigned char*>(sig.data()), sig.size(),
                    sodium_base64_VARIANT_ORIGINAL);
  // Builds a complete manifest in which only the address and the signature vary, so each case
  // using it tests one of those two.
  auto manifest = [&](const std::string& url, const std::string& signature) {
    return Json{{"version", "2.5.0"}, {"notes", "جديد"}, {"pub_date", "2026-12-01"},
                {"platforms", {{"linux-x86_64", {{"url", url}, {"signature", signature}}}}}}.dump();
  };
  UpdateManifest m;
  ASSERT_EQ(parse_update_manifest(manifest("https://h/p.tar.gz", encoded), false, m), "");
  EXPECT_EQ(m.version, "2.5.0");
  EXPECT_EQ(m.notes, "جديد");
  EXPECT_EQ(m.date, "2026-12-01");
  // The signature was given in base64 and comes out as plain text; the next manifest gives it
  // plain and must yield the same.
  EXPECT_EQ(m.signature, sig);
  ASSERT_EQ(parse_update_manifest(manifest("http://127.0.0.1/p", sig), true, m), "");
  EXPECT_EQ(m.signature, sig);
  EXPECT_EQ(parse_update_manifest(R"({"version":"2.5.0","platforms":{"linux-x86_64":{"url":"https://h/p","signature":"s"}}})", false, m), "");
  // m still held the notes and date of the first manifest, so parsing has to clear optional fields
  // that are absent.
  EXPECT_EQ(m.notes, "");
  EXPECT_EQ(m.date, "");

  struct Case {
    std::string text;
    bool allow_http;
    std::string error;
  } cases[] = {
      {manifest("http://127.0.0.1/p", sig), false, "manifest address: the package address must be https"},
      {manifest("file:///etc/passwd", sig), true, "manifest address: the package address must be https"},
      {"{", false, "json parse error: "},
      {"[]", false, "json parse error: the manifest is not an object"},
      {R"({"version":"2.5"})", false, "manifest version: no version number in \"version\""},
      {R"({"version":"../2.5.0"})", false, "manifest version: no version number in \"version\""},
      {R"({"version":"v2.4.1"})", false, "manifest version: no version number in \"version\""},
      {R"({"version":"2.5.0","notes":5})", false, "json parse error: \"notes\" and \"pub_date\" must be texts"},
      {R"({"version":"2.5.0","platforms":{"windows-x86_64":{}}})", false, "manifest platform: no package for linux-x86_64"},
      {R"({"version":"2.5.0","platforms":{"linux-x86-64":{}}})", false, "manifest platform: no package for linux-x86_64"},
      // A signature pasted with its line breaks into the JSON text is no JSON.
      {"{\"version\":\"2.5.0\",\"platforms\":{\"linux-x86_64\":{\"url\":\"https://h/p\",\"signature\":\"untrusted comment: c\nRUQ\"}}}",
       false, "json parse error: "},
      {R"({"version":"2.5.0","platforms":{"linux-x86_64":{"url":"https://h/p"}}})", false,
       "json parse error: the package needs \"url\" and \"signature\""},
  };
  // Only the start of the message is compared, as long as the expected text. After "json parse
  // error: " the rest can thus be the parser's own wording.
  for (const Case& c : cases)
    EXPECT_EQ(parse_update_manifest(c.text, c.allow_http, m).substr(0, c.error.size()), c.error) << c.text;
}

TEST(UpdateVersion, Ordering) {
  struct Case {
    const char* a;
    const char* b;
    // 1, 0 or -1 as a is newer than, equal to or older than b; nullopt when a text is no version
    // number.
    std::optional<int> order;
  } cases[] = {
      {"2.5.0", "2.4.0", 1},         {"2.4.0", "2.4.0", 0},        {"2.10.0", "2.9.9", 1},
      {"2.4.0", "2.4.1", -1},        {"2.5.0-beta.1", "2.5.0", -1}, {"2.5.0-beta.2", "2.5.0-beta.10", -1},
      {"2.5.0-1", "2.5.0-alpha", -1}, {"3.0.0", "10.0.0", -1},
      {"2.5", "2.4.0", std::nullopt}, {"v2.5.0", "2.4.0", std::nullopt}, {"02.5.0", "2.4.0", std::nullopt},
      {"2.5.0/..", "2.4.0", std::nullopt}, {"2.5.0-", "2.4.0", std::nullopt}, {"", "2.4.0", std::nullopt},
  };
  // Parts compare as numbers, so 2.10.0 is above 2.9.9 and beta.2 below beta.10. A pre-release
  // comes before its release, and a numeric label before a worded one.
  for (const Case& c : cases) EXPECT_EQ(compare_versions(c.a, c.b), c.order) << c.a << " " << c.b;
  EXPECT_TRUE(is_newer_version("2.5.0", "2.4.0"));
  EXPECT_FALSE(is_newer_version("2.4.0", "2.4.0"));
  // An unreadable version counts as not newer, so it can never pass for an update.
  EXPECT_FALSE(is_newer_version("garbage", "2.4.0"));
}
