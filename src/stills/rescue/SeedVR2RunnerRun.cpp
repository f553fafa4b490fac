/*
 * Runs a SeedVR2 command as a child process and turns how it ends into a return, a Cancelled or a
 * SeedVR2RunnerError. run picks the work folder from the command and makes two uniquely named
 * capture files there. It hands their descriptors to ChildProcess, closes its own copies and
 * waits; on a failed exit it reads both files back for failureMessage. Once made, each capture
 * file is deleted when run leaves, by return or by throw.
 */
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <optional>
#include <sstream>
#include <system_error>

#include <fcntl.h>
#include <unistd.h>

#include <fmt/format.h>

#include "platform/foundation/AtomicFile.h"
#include "platform/foundation/Cancelled.h"
#include "platform/foundation/QuietFiles.h"
#include "platform/foundation/UnicodeText.h"
#include "platform/foundation/UniqueFd.h"
#include "platform/foundation/Uuid.h"
#include "platform/system/ChildProcess.h"
#include "stills/rescue/SeedVR2Runner.h"
#include "stills/rescue/SeedVR2RunnerError.h"

namespace fs = std::filesystem;

namespace quillmark::SeedVR2Runner {

namespace {

// Follows the launch error's text, as in "<error>. Creative upscale did not run.", which is why it
// starts with a space.
constexpr std::string_view didNotRun = " Creative upscale did not run.";

// One of the run's two capture files: created for this run alone (never an
// existing file), open for the tool to write into, deleted with the value.
class CaptureFile {
  public:
    // O_EXCL makes the open fail if the name already exists, even as a link, and 0600 keeps the
    // file to its owner; path_ is declared before fd_ because fd_'s initializer reads it.
    CaptureFile(const fs::path& folder, std::string_view stream, std::string_view run)
        : path_(folder / fmt::format(".mflux-{}-{}.txt", stream, run)),
          fd_(::open(path_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600)) {
        if (!fd_.isOpen())
            throw FileOperationError(
                fmt::format("Quillmark could not create \"{}\" for the tool's output ({}).",
                            path_.filename().string(), std::strerror(errno)));
    }
    ~CaptureFile() {
        fd_.reset();
        removeQuietly(path_);
    }
    CaptureFile(const CaptureFile&) = delete;
    CaptureFile& operator=(const CaptureFile&) = delete;

    int fd() const { return fd_.get(); }
    void close() { fd_.reset(); } // a close error changes nothing for the run
    // The captured text; empty when it cannot be read or is not UTF-8.
    std::string text() const {
        std::ifstream stream(path_, std::ios::binary);
        std::ostringstream buffer;
        buffer << stream.rdbuf();
        std::string text = buffer.str();
        // A read failure, or text that changes on the round trip through Unicode scalars, gives
        // empty, so failureMessage sees no output from that stream.
        if (!stream || utf8Text(unicodeScalars(text)) != text)
            return {};
        return text;
    }

  private:
    fs::path path_;
    UniqueFd fd_;
};

// Example: "--output /tmp/out/a.png" gives /tmp/out.
fs::path workFolder(const SeedVR2Command& command) {
    const auto output = std::find(command.arguments.begin(), command.arguments.end(), "--output");
    if (output != command.arguments.end() && output + 1 != command.arguments.end())
        return fs::path(*(output + 1)).parent_path();
    return fs::path(command.executablePath).parent_path();
}

} // namespace

void run(const SeedVR2Command& command, std::stop_token stop) {
    checkStop(stop);
    const fs::path folder = workFolder(command);
    // A random name for each run keeps two runs in one folder apart.
    const std::string runName = Uuid::random().toString();
    CaptureFile standardOutput(folder, "stdout", runName);
    CaptureFile standardError(folder, "stderr", runName);

    ChildProcess::Options options;
    options.executable = command.executablePath;
    options.arguments = command.arguments;
    options.workingDirectory = folder;
    options.standardOutput = standardOutput.fd();
    options.standardError = standardError.fd();

    // Declared after the capture files, so it is destroyed before they are deleted.
    std::optional<ChildProcess> child;
    try {
        child.emplace(options);
    } catch (const std::system_error& error) {
        throw SeedVR2RunnerError::failed(fmt::format("{}.{}", error.what(), didNotRun));
    }
    // The child holds its own copies; ours would only keep the files open.
    standardOutput.close();
    standardError.close();
    const ChildExit exit = child->wait(stop);
    // A stop seen after wait returns counts as a cancel, whatever the exit status.
    if (stop.stop_requested())
        throw Cancelled();
    if (exit.succeeded())
        return;
    throw SeedVR2RunnerError::failed(
        failureMessage(standardOutput.text(), standardError.text(), exit.status));
}

} // namespace quillmark::SeedVR2Runner
