#pragma once

// Files the file manager opens with the program arrive as its arguments:
// plain paths (relative to the folder it was started in) or file URLs.

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace quillmark {

// The files the arguments name, in order: absolute paths and "file:" URLs as
// they are, other arguments relative to `workingFolder`. Options (starting
// with "-") and blank arguments are left out.
std::vector<std::filesystem::path> openedFileURLs(const std::vector<std::string>& arguments,
                                                  const std::filesystem::path& workingFolder);

// The message a later launch sends to the running one: one escaped file URL
// per line, so no path can break the lines.
std::string handOffMessage(const std::vector<std::filesystem::path>& files);

// The files of such a message; lines that name no absolute file are left out.
std::vector<std::filesystem::path> handOffFiles(std::string_view message);

} // namespace quillmark
