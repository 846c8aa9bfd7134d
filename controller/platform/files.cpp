#include "platform/files.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <tuple>

#include "platform/descriptor.h"
#include "platform/failure.h"
#include "platform/process.h"

namespace tib {
namespace {

namespace fs = std::filesystem;

using FileStatus = struct stat;

constexpr mode_t default_permissions = 0666;
constexpr mode_t permission_bits = 07777;
constexpr int max_link_depth = 40;

void check_write(bool succeeded, const fs::path& path) {
  if (!succeeded) {
    fail("cannot write", path.native());
  }
}

// Unlike fs::canonical, this also finds the target of a dangling link.
fs::path follow_links(fs::path path) {
  for (int depth = 0; depth < max_link_depth; ++depth) {
    std::error_code no_link;
    const fs::path target = fs::read_symlink(path, no_link);
    if (no_link) {
      return path;
    }
    path = path.parent_path() / target;
  }
  fail("cannot write", path.native(), ELOOP);
}

// A new file beside `target`, which is removed again unless it gets to take the target's place.
class Replacement {
 public:
  Replacement(fs::path target, mode_t permissions) : target_(std::move(target)) {
    // The name may be taken: by a run that was killed, or by one on another host.
    const std::string stem = ".tib-" + std::to_string(::getpid()) + '-';
    for (int attempt = 0; !file_; ++attempt) {
      path_ = target_.parent_path() / (stem + std::to_string(attempt));
      file_ = Descriptor(::open(path_.c_str(), O_WRONLY | O_CREAT | O_EXCL, permissions));
      if (!file_ && errno != EEXIST) {
        fail("cannot create a file beside", target_.native());
      }
    }
  }
  Replacement(const Replacement&) = delete;
  Replacement& operator=(const Replacement&) = delete;
  ~Replacement() {
    if (!path_.empty()) {
      ::unlink(path_.c_str());
    }
  }

  void copy_access_from(const FileStatus& old) {
    // Group and owner, each if the system allows: a run under sudo must not take the user's file.
    std::ignore = ::fchown(file_.get(), static_cast<uid_t>(-1), old.st_gid);
    std::ignore = ::fchown(file_.get(), old.st_uid, static_cast<gid_t>(-1));
    check_write(::fchmod(file_.get(), old.st_mode & permission_bits) == 0, target_);
  }

  void write(std::string_view bytes) {
    check_write(write_all(file_.get(), bytes) && ::fsync(file_.get()) == 0 && file_.close(),
                target_);
  }

  void move_into_place() {
    check_write(std::rename(path_.c_str(), target_.c_str()) == 0, target_);
    path_.clear();
  }

 private:
  fs::path target_;
  fs::path path_;
  Descriptor file_;
};

// `old` describes the file that is at `path` now, and is null when there is none.
void replace_file(const fs::path& path, std::string_view bytes, const FileStatus* old) {
  const InterruptDelay until_cleaned_up;
  Replacement replacement(follow_links(path), old ? S_IRUSR | S_IWUSR : default_permissions);
  if (old) {
    replacement.copy_access_from(*old);
  }
  replacement.write(bytes);
  if (InterruptDelay::interrupt_waiting()) {
    fail("cannot write", path.native(), EINTR);
  }
  replacement.move_into_place();
}

}  // namespace

std::optional<std::string> home_directory() {
  if (const char* home = std::getenv("HOME")) {
    return home;
  }
  if (const passwd* user = ::getpwuid(::getuid())) {
    return user->pw_dir;
  }
  return std::nullopt;
}

std::optional<std::string> read_file(const fs::path& path) {
  const Descriptor file(::open(path.c_str(), O_RDONLY));
  if (!file) {
    if (errno == ENOENT) {
      return std::nullopt;
    }
    fail("cannot read", path.native());
  }
  std::string bytes;
  std::array<char, BUFSIZ> buffer{};
  while (const ssize_t count = ::read(file.get(), buffer.data(), buffer.size())) {
    if (count < 0) {
      fail("cannot read", path.native());
    }
    bytes.append(buffer.data(), static_cast<std::size_t>(count));
  }
  return bytes;
}

void make_directories(const fs::path& path) {
  std::error_code error;
  fs::create_directories(path, error);
  if (error) {
    fail("cannot create", path.native(), error.value());
  }
}

void write_file(const fs::path& path, std::string_view bytes) {
  // A rename would not ask whether the user may write the file; opening it does.
  Descriptor file(::open(path.c_str(), O_WRONLY));
  if (!file) {
    check_write(errno == ENOENT, path);
    replace_file(path, bytes, nullptr);
    return;
  }
  FileStatus old{};
  check_write(::fstat(file.get(), &old) == 0, path);
  if (S_ISREG(old.st_mode)) {
    file.close();
    replace_file(path, bytes, &old);
  } else {
    check_write(write_all(file.get(), bytes) && file.close(), path);
  }
}

}  // namespace tib
