// The desktop program's updater: the manifest and the package over libsoup on the main
// loop, the signature checked against the build's update key, the package installed into
// the user install (lib/update_*). Answers and progress events are given on the main thread.
#pragma once

#include "lib/updater.hpp"
#include "lib/update_install.hpp"
#include "lib/update_manifest.hpp"
#include "lib/update_minisign.hpp"

#include <libsoup/soup.h>

#include <memory>
#include <thread>

namespace sorvane::shell {

struct UpdaterSettings {
  std::string endpoint;
  std::optional<SigningKey> key;  // none: nothing is offered or installed
  bool https_only = true;
  std::string running_version;
  InstallLayout install;
  std::filesystem::path temporary_dir;  // the user install's versions/ folder
};

// The largest manifest and package fetched.
inline constexpr std::uint64_t kMaxManifestBytes = std::uint64_t{1} << 20;
inline constexpr std::uint64_t kMaxPackageBytes = std::uint64_t{512} << 20;

class NativeUpdater : public Updater {
 public:
  explicit NativeUpdater(UpdaterSettings settings);
  ~NativeUpdater() override;
  Json supported() override;
  void check(std::optional<std::uint64_t> timeout_ms, Reply reply) override;
  void download_and_install(std::optional<std::uint64_t> timeout_ms, ProgressSink progress, Reply reply) override;

  struct Fetch;

 private:
  bool updates_itself() const;
  void install_downloaded(UpdateManifest manifest, std::filesystem::path package, Reply reply);

  UpdaterSettings settings_;
  SoupSession* session_;
  std::optional<UpdateManifest> found_;
  bool installing_ = false;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
  std::thread worker_;
};

// The updater of this run, from the program file's place and the build's settings;
// `user_install_root` receives a user install's folder (left empty for the other kinds).
std::unique_ptr<Updater> make_native_updater(std::filesystem::path& user_install_root);

}  // namespace sorvane::shell
