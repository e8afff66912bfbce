// Fetching over libsoup, and the updater's check and install.
#include "shell/native_updater.hpp"

#include "lib/app_config.hpp"
#include "paths/data_location.hpp"
#include "shell/gobject.hpp"
#include "lib/update_version.hpp"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#ifndef SORVANE_RELEASE
// Fetches the update manifest and the package over libsoup, then verifies and installs the
// package. check keeps a newer version in found_, which download_and_install requires: it streams
// the package into a temporary file and passes it to install_downloaded, whose worker thread
// checks the signature, unpacks and reports back on the main thread. Both requests run through
// Fetch, which moves by callbacks on the main loop. Callbacks hold a copy of alive_, because they
// can outlast the updater.
#define SORVANE_RELEASE 0
#endif

namespace sorvane::shell {
namespace fs = std::filesystem;

namespace {

// The time-outs cover a whole fetch, redirects and body included, not a single read: 30 seconds
// for a check and 10 minutes for a download.
constexpr std::uint64_t kDefaultCheckTimeoutMs = 30000;
constexpr std::uint64_t kDefaultDownloadTimeoutMs = 600000;
// Upper limit of one read, and so of the chunk_length in one Progress event: 65536 bytes.
constexpr gsize kChunkBytes = 64 * 1024;

bool is_https(const std::string& url) { return url.rfind("https://", 0) == 0; }

// The download could not be written to this computer's disk.
std::string not_stored() { return std::string(kDiskFailed) + "the package cannot be stored"; }

}  // namespace

// One GET on the main loop: headers, then the body chunk by chunk, within a time-out that
// cancels it. Deletes itself once `done` has run.
struct NativeUpdater::Fetch {
  using Start = std::function<std::string(std::optional<std::uint64_t> length)>;
  using Chunk = std::function<std::string(const char* data, size_t size)>;
  using Done = std::function<void(const std::string& error)>;

  GObjectPtr<SoupMessage> message;
  GObjectPtr<GCancellable> cancellable{g_cancellable_new()};
  GObjectPtr<GInputStream> stream;
  // Zero when no timer is pending, which tells finish whether there is a source to remove.
  guint timer = 0;
  bool timed_out = false, https_only = true;
  std::string refusal;  // why the fetch was cancelled, when not by the timer
  std::uint64_t cap = 0, received = 0;
  // Empty when the server announces no length; then only the cap limits the body.
  std::optional<std::uint64_t> length;
  Start on_start;
  Chunk on_chunk;
  Done on_done;

  static void start(SoupSession* session, const std::string& url, std::uint64_t timeout_ms, bool https_only,
                    std::uint64_t cap, Start on_start, Chunk on_chunk, Done on_done) {
    // The early refusals call on_done before start returns and before a Fetch exists, so a caller
    // must have its state ready beforehand.
    if (https_only && !is_https(url)) return on_done("network error: the update address is not https");
    SoupMessage* message = soup_message_new("GET", url.c_str());
    if (!message) return on_done("network error: the update address is not valid");
    auto* fetch = new Fetch;
    fetch->message.reset(message);
    fetch->https_only = https_only;
    fetch->cap = cap;
    fetch->on_start = std::move(on_start);
    fetch->on_chunk = std::move(on_chunk);
    fetch->on_done = std::move(on_done);
    SoupMessageHeaders* headers = soup_message_get_request_headers(message);
    soup_message_headers_replace(headers, "Cache-Control", "no-cache");
    soup_message_headers_replace(headers, "Accept-Encoding", "identity");
    // A redirect may not leave https.
    g_signal_connect(message, "restarted", G_CALLBACK(+[](SoupMessage* m, gpointer data) {
                       // Cancelling only makes the pending operation fail. The fetch is finished
                       // by that operation's own callback, which still needs this object, and
                       // refusal supplies the message there.
                       auto* self = static_cast<Fetch*>(data);
                       GCharPtr uri(g_uri_to_string(soup_message_get_uri(m)));
                       if (self->https_only && !is_https(uri ? uri.get() : "")) {
                         self->refusal = "network error: redirected to an address that is not https";
                         g_cancellable_cancel(self->cancellable.get());
                       }
                     }),
                     fetch);
    // The 64-bit time-out is clamped to what GLib's timer takes: anything above 4294967295 ms
    // becomes that value, about 49.7 days, instead of wrapping to a short one.
    fetch->timer = g_timeout_add(static_cast<guint>(std::min<std::uint64_t>(timeout_ms, G_MAXUINT)),
                                 [](gpointer data) {
                                   auto* self = static_cast<Fetch*>(data);
                                   // The source ends with this call, so its id is cleared to keep
                                   // finish from removing it again.
                                   self->timer = 0;
                                   self->timed_out = true;
                                   g_cancellable_cancel(self->cancellable.get());
                                   return G_SOURCE_REMOVE;
                                 },
                                 fetch);
    soup_session_send_async(session, message, G_PRIORITY_DEFAULT, fetch->cancellable.get(), on_sent, fetch);
  }

  // The fetch's own reasons come first, because after a cancellation GLib's error says only that
  // the operation was cancelled.
  std::string error_text(const GError* error) const {
    if (timed_out) return "timed out";
    if (!refusal.empty()) return refusal;
    if (error && error->domain == G_TLS_ERROR)
      return std::string("tls certificate not accepted: ") + error->message;
    if (error && g_error_matches(error, G_IO_ERROR, G_IO_ERROR_TIMED_OUT)) return "timed out";
    return std::string("network error: ") + (error && error->message ? error->message : "the connection failed");
  }

  // Ends the fetch and deletes it, so callers return at once and touch nothing of it. The callback
  // is moved out first because it must outlive the object, and error must not refer to one of the
  // object's own members.
  void finish(const std::string& error) {
    if (timer) g_source_remove(timer);
    timer = 0;
    if (stream) g_input_stream_close(stream.get(), nullptr, nullptr);
    Done done = std::move(on_done);
    delete this;
    done(error);
  }

  static void on_sent(GObject* session, GAsyncResult* result, gpointer data) {
    auto* self = static_cast<Fetch*>(data);
    GErrorHolder error;
    GInputStream* stream = soup_session_send_finish(SOUP_SESSION(session), result, error.out());
    if (!stream) {
      GError** raw = error.out();
      return self->finish(self->error_text(*raw));
    }
    self->stream.reset(stream);
    guint status = soup_message_get_status(self->message.get());
    if (status < 200 || status > 299) return self->finish("http status " + std::to_string(status));
    SoupMessageHeaders* headers = soup_message_get_response_headers(self->message.get());
    if (soup_message_headers_get_encoding(headers) == SOUP_ENCODING_CONTENT_LENGTH)
      self->length = static_cast<std::uint64_t>(soup_message_headers_get_content_length(headers));
    // Refuses an announced oversize before any of the body is read. on_read counts as well, for
    // answers without a length.
    if (self->length && *self->length > self->cap) return self->finish(too_large(self->cap));
    if (std::string e = self->on_start(self->length); !e.empty()) return self->finish(e);
    self->read_next();
  }

  static std::string too_large(std::uint64_t cap) {
    // Shifting by 20 divides by 1048576, so a cap of 5242880 bytes reads as 5 MiB; fractions are
    // dropped.
    return "network error: the answer is larger than " + std::to_string(cap >> 20) + " MiB";
  }

  void read_next() {
    g_input_stream_read_bytes_async(stream.get(), kChunkBytes, G_PRIORITY_DEFAULT, cancellable.get(), on_read, this);
  }

  static void on_read(GObject* stream, GAsyncResult* result, gpointer data) {
    auto* self = static_cast<Fetch*>(data);
    GErrorHolder error;
    GBytes* bytes = g_input_stream_read_bytes_finish(G_INPUT_STREAM(stream), result, error.out());
    if (!bytes) {
      GError** raw = error.out();
      return self->finish(self->error_text(*raw));
    }
    gsize size = 0;
    const char* data_bytes = static_cast<const char*>(g_bytes_get_data(bytes, &size));
    std::string failure;
    // An empty read is the end of the body. With 1000 bytes announced and 600 received the fetch
    // fails; without an announced length the end is accepted as it comes.
    if (size == 0) {
      if (self->length && self->received != *self->length) failure = "network error: the connection ended early";
      g_bytes_unref(bytes);
      return self->finish(failure);
    }
    // Counted before the chunk is handed on, so the chunk that crosses the cap never reaches
    // on_chunk.
    self->received += size;
    if (self->received > self->cap) failure = too_large(self->cap);
    else failure = self->on_chunk(data_bytes, size);
    g_bytes_unref(bytes);
    if (!failure.empty()) return self->finish(failure);
    self->read_next();
  }
};

NativeUpdater::NativeUpdater(UpdaterSettings settings) : settings_(std::move(settings)), session_(soup_session_new()) {
  // The bytes counted are the bytes sent, so the progress and the size cap mean them.
  soup_session_remove_feature_by_type(session_, SOUP_TYPE_CONTENT_DECODER);
  std::string agent = "sorvane-pro/" + settings_.running_version;
  soup_session_set_user_agent(session_, agent.c_str());
}

// Waits for an installation in progress, since the worker uses settings_. Clearing alive_ first
// makes the worker's answer, and fetches that end later, return without touching the destroyed
// updater or replying.
NativeUpdater::~NativeUpdater() {
  *alive_ = false;
  if (worker_.joinable()) worker_.join();
  soup_session_abort(session_);
  g_object_unref(session_);
}

// Only a user install of a build that holds the maker's update key updates itself: without the
// key no package could be checked, so nothing is offered and the page sends to the download page.
bool NativeUpdater::updates_itself() const { return settings_.install.kind == InstallKind::User && settings_.key; }

Json NativeUpdater::supported() {
  Json answer{{"supported", updates_itself()},
              {"kind", install_kind_name(settings_.install.kind)},
              {"version", settings_.running_version}};
  if (settings_.install.kind == InstallKind::User) answer["set_aside"] = set_aside_versions(settings_.install.root);
  return answer;
}

// The body is gathered in a shared string that both callbacks hold, and parsed only once the fetch
// has ended without an error. A failed check leaves found_ as it was.
void NativeUpdater::check(std::optional<std::uint64_t> timeout_ms, Reply reply) {
  if (!updates_itself()) return reply(CommandResult::failure(kUpdatesNotSupported));
  auto body = std::make_shared<std::string>();
  Fetch::start(
      session_, settings_.endpoint, timeout_ms.value_or(kDefaultCheckTimeoutMs), settings_.https_only,
      kMaxManifestBytes, [](std::optional<std::uint64_t>) { return std::string(); },
      [body](const char* data, size_t size) {
        body->append(data, size);
        return std::string();
      },
      [this, body, alive = alive_, reply](const std::string& error) {
        if (!*alive) return;
        if (!error.empty()) return reply(CommandResult::failure(error));
        UpdateManifest manifest;
        if (std::string e = parse_update_manifest(*body, !settings_.https_only, manifest); !e.empty())
          return reply(CommandResult::failure(e));
        // A version whose first start failed here is not offered again; a newer one is.
        std::vector<std::string> failed = set_aside_versions(settings_.install.root);
        // With 1.2.0 running and 1.3.0 set aside, a manifest for 1.3.0 answers null, while 1.3.1
        // is offered. found_ is cleared so that an earlier find cannot be installed after this
        // answer.
        if (!is_newer_version(manifest.version, settings_.running_version) ||
            std::find(failed.begin(), failed.end(), manifest.version) != failed.end()) {
          found_.reset();
          return reply(CommandResult::null());
        }
        CommandResult answer;
        answer.value = {{"version", manifest.version},
                        {"current", settings_.running_version},
                        {"notes", manifest.notes},
                        {"date", manifest.date}};
        // Moved only after the answer has copied its fields from the manifest.
        found_ = std::move(manifest);
        reply(std::move(answer));
      });
}

void NativeUpdater::download_and_install(std::optional<std::uint64_t> timeout_ms, ProgressSink progress, Reply reply) {
  if (!updates_itself()) return reply(CommandResult::failure(kUpdatesNotSupported));
  if (installing_) return reply(CommandResult::failure("an update is already being installed"));
  if (!found_) return reply(CommandResult::failure("no update to install"));
  // A copy, because a check that ends during the download may replace or clear found_.
  UpdateManifest manifest = *found_;
  fs::path package = settings_.temporary_dir / (".download-" + manifest.version + ".tar.gz");
  // Shared by the chunk and the final callback; the file closes when the last of them is gone.
  std::shared_ptr<FILE> file(std::fopen(package.c_str(), "wbe"), [](FILE* f) {
    if (f) std::fclose(f);
  });
  if (!file) return reply(CommandResult::failure(not_stored()));
  // Set before the fetch starts, since start may run the final callback at once, and that callback
  // clears the flag on failure.
  installing_ = true;
  std::string url = manifest.url;
  Fetch::start(
      session_, url, timeout_ms.value_or(kDefaultDownloadTimeoutMs), settings_.https_only, kMaxPackageBytes,
      [progress](std::optional<std::uint64_t> length) {
        progress(Json{{"event", "Started"}, {"content_length", length ? Json(*length) : Json(nullptr)}});
        return std::string();
      },
      [progress, file](const char* data, size_t size) {
        if (std::fwrite(data, 1, size, file.get()) != size) return not_stored();
        progress(Json{{"event", "Progress"}, {"chunk_length", size}});
        return std::string();
      },
      [this, alive = alive_, file, package, manifest, progress, reply](const std::string& error) mutable {
        // The file is still open when the worker begins to read the package by its path, so
        // buffered bytes must be written out first. This also shows a write error that fwrite had
        // not yet met.
        bool stored = std::fflush(file.get()) == 0;
        if (!*alive) return;
        // A fetch error takes precedence; the storage message is used only when the fetch itself
        // succeeded.
        std::string failure = error.empty() && !stored ? not_stored() : error;
        if (!failure.empty()) {
          std::error_code ec;
          fs::remove(package, ec);
          installing_ = false;
          return reply(CommandResult::failure(failure));
        }
        progress(Json{{"event", "Finished"}});
        install_downloaded(std::move(manifest), package, std::move(reply));
      });
}

void NativeUpdater::install_downloaded(UpdateManifest manifest, fs::path package, Reply reply) {
  // Checking and unpacking take a while: off the main thread, answered on it.
  if (worker_.joinable()) worker_.join();
  worker_ = std::thread([this, manifest = std::move(manifest), package, reply, alive = alive_] {
    // Nothing is unpacked unless the signature check returns an empty error. The key can be
    // dereferenced because download_and_install has already required updates_itself.
    std::string error = verify_file_signature(package, manifest.signature, *settings_.key, kMaxPackageBytes);
    if (error.empty())
      error = install_package(settings_.install.root, package, manifest.version, settings_.running_version);
    std::error_code ec;
    fs::remove(package, ec);
    // installing_ and found_ belong to the main thread, so the worker leaves them to this task.
    // After a failure found_ stays, and the installation can be tried again without a new check.
    on_main_thread([this, error, reply, alive] {
      if (!*alive) return;
      installing_ = false;
      if (error.empty()) found_.reset();
      reply(CommandResult::from_error(error));
    });
  });
}

// user_install_root is written only for a user install; otherwise the caller's value stays as it
// was.
std::unique_ptr<Updater> make_native_updater(fs::path& user_install_root) {
  UpdaterSettings settings;
  const AppConfig& config = app_config();
  settings.running_version = config.package.version;
  // Only the first configured endpoint is used; with none configured the address is empty.
  settings.endpoint = config.updater.endpoints.empty() ? "" : config.updater.endpoints.front();
  settings.key = parse_signing_key(config.updater.pubkey);
  settings.https_only = SORVANE_RELEASE != 0;
#if !SORVANE_RELEASE
  // Builds for tests take their endpoint and key from the environment.
  if (const char* endpoint = std::getenv("SORVANE_UPDATE_ENDPOINT")) settings.endpoint = endpoint;
  if (const char* key = std::getenv("SORVANE_UPDATE_PUBLIC_KEY")) settings.key = parse_signing_key(key);
#endif
  std::error_code ec;
  fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  fs::path exe_dir = program_dir({});
  // An empty program folder is ruled out first, because the flag would then be looked for in the
  // current directory.
  settings.install = detect_install(exe, !exe_dir.empty() && fs::exists(exe_dir / kPortableFlag, ec));
  if (settings.install.kind == InstallKind::User) {
    settings.temporary_dir = settings.install.root / "versions";
    user_install_root = settings.install.root;
  }
  return std::make_unique<NativeUpdater>(std::move(settings));
}

}  // namespace sorvane::shell
