#pragma once

// A loop spread over the machine's worker threads, so that code above the
// platform layer runs data-parallel work without naming the library whose
// thread pool does it.

#include <functional>

namespace quillmark {

// Calls `body(first, last)` for disjoint ranges that together cover
// [begin, end) and returns when every range has run. The ranges run on the
// shared worker pool; a call made from inside another body runs its ranges on
// the calling thread, so nested loops never wait on the pool they occupy.
// `body` must not throw. An empty range calls nothing.
void parallelFor(int begin, int end, const std::function<void(int first, int last)>& body);

} // namespace quillmark
