#pragma once

// The answers of the Share preview server: the file found (200), not found
// (404) and present but unreadable (500), with their header lines in their
// fixed order, and the answer to one request head.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "platform/net/LoopbackAnswer.h"

namespace quillmark::SharePreviewAnswers {

// The 200 answer's header block for a body of `length` bytes.
std::string foundHead(std::string_view contentType, std::uint64_t length);
// The whole 404 answer, its 9-byte body included.
std::string notFound();
// The whole 500 answer (no body).
std::string serverError();

// The answer for a request target inside `root` (absolute and normal). A
// regular file is opened beneath the root's descriptor, without blocking,
// and streamed after its header; a folder is the 500 answer, anything else
// that is not a regular file (a FIFO, a device) or that only a link out of
// the root (upward, absolute or through /proc) reaches is not found.
net::LoopbackAnswer response(const std::filesystem::path& root, std::string_view requestPath);

// The answer to a whole request head that came in on `port`: none (close
// without answering) when it is not UTF-8; 404 for a foreign Host.
std::optional<net::LoopbackAnswer> answer(const std::filesystem::path& root, std::string_view head,
                                          std::uint16_t port);

} // namespace quillmark::SharePreviewAnswers
