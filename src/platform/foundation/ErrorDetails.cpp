/*
 * Turns an exception into the domain, code and description the failure log stores. It tests first
 * for CodedError, then for std::system_error, and otherwise falls back to the demangled dynamic
 * type name. causeDetails follows a std::nested_exception chain down to its deepest
 * std::exception.
 */
#include "platform/foundation/ErrorDetails.h"

#include <cstdlib>
#include <memory>
#include <system_error>
#include <typeinfo>

#include <cxxabi.h>

namespace quillmark {

namespace {

std::string typeName(const std::exception& error) {
    const char* mangled = typeid(error).name();
    int status = 0;
    // __cxa_demangle returns a malloc'ed buffer, which std::free releases here; on any failure
    // status is nonzero and the raw mangled name is used.
    const std::unique_ptr<char, decltype(&std::free)> demangled(
        abi::__cxa_demangle(mangled, nullptr, nullptr, &status), std::free);
    return status == 0 && demangled ? std::string(demangled.get()) : std::string(mangled);
}

} // namespace

ErrorDetails errorDetails(const std::exception& error) {
    ErrorDetails details;
    details.description = error.what();
    // CodedError is tested first, so a type that is both coded and a system_error reports its own
    // domain.
    if (const auto* coded = dynamic_cast<const CodedError*>(&error)) {
        details.domain = coded->errorDomain();
        details.code = coded->errorCode();
    } else if (const auto* system = dynamic_cast<const std::system_error*>(&error)) {
        const std::error_category& category = system->code().category();
        const bool isErrno = category == std::generic_category() || category == std::system_category();
        details.domain = isErrno ? "POSIX" : category.name();
        details.code = system->code().value();
    } else {
        details.domain = typeName(error);
    }
    return details;
}

std::optional<ErrorDetails> causeDetails(const std::exception& error) {
    std::optional<ErrorDetails> found;
    const std::exception* current = &error;
    std::exception_ptr cause;
    // Each level is held by `cause` while the next one is looked at.
    while (const auto* nested = dynamic_cast<const std::nested_exception*>(current)) {
        cause = nested->nested_ptr();
        if (!cause)
            break;
        // Rethrowing is the only way to reach the object an exception_ptr holds. A cause that is
        // not a std::exception ends the walk and keeps the level found above it, so with A nesting
        // B nesting C the result is C.
        try {
            std::rethrow_exception(cause);
        } catch (const std::exception& inner) {
            found = errorDetails(inner);
            current = &inner;
            continue;
        } catch (...) {
        }
        break;
    }
    return found;
}

} // namespace quillmark
