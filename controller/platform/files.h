#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace tib {

// HOME, even when it is empty; else the user's entry in the password database, if there is one.
std::optional<std::string> home_directory();

// The whole content of the file, or nothing if no file of that name exists.
std::optional<std::string> read_file(const std::filesystem::path& path);

// Creates the directory with its missing parents.
void make_directories(const std::filesystem::path& path);

// Makes `bytes` the content of the file. Whatever goes wrong, the old or the new content is there
// whole: a new file is renamed into place, so the directory must be writable too. Symbolic links
// are followed, permissions are obeyed and their bits kept, and a FIFO or a device node is simply
// written to.
void write_file(const std::filesystem::path& path, std::string_view bytes);

}  // namespace tib
