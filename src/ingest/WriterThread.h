#pragma once

// Runs one blocking proxy write on a thread of its own ("QM picture", 8 MiB of
// stack) and hands its outcome back to the waiting caller exactly once.

#include <cstddef>
#include <functional>

namespace quillmark::MatroskaAccess {

inline constexpr const char* writerThreadName = "QM picture"; // thread names stop at 15 characters
inline constexpr std::size_t writerThreadStackBytes = 8388608;

// Blocks until `work` has run to its end on a new writer thread; rethrows its
// error unchanged. Throws std::system_error when no thread can be started.
void onWriterThread(std::function<void()> work);

} // namespace quillmark::MatroskaAccess
