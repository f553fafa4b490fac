/*
 * Runs one vocal and instrumental split. split checks the tools first. runDemucs then makes a
 * temporary run folder, writes a mix into it and runs Demucs as a child process on each listed
 * device in turn, copying the two outputs to the project cache. Each device run logs to its own
 * pair of files; a follower thread reads them for progress while the child runs, and their tails
 * become the error when it fails. If Demucs cannot write or does not separate the song, split
 * turns to writeCenterChannelStems instead. Cancellation is rethrown as Cancelled at each level
 * and never leads to the fallback.
 */
#include "analysis/audio/VocalStemSplitterRun.h"

#include <cerrno>
#include <fstream>
#include <system_error>
#include <thread>

#include <fcntl.h>
#include <unistd.h>

#include "platform/foundation/Cancelled.h"
#include "platform/foundation/UniqueFd.h"
#include "platform/system/ChildProcess.h"

namespace fs = std::filesystem;

namespace quillmark::VocalStemSplitter {

namespace {

// A descriptor open for the child's output, closed when the run ends.
UniqueFd openLogFile(const fs::path& path) {
    // Opens without O_CREAT, so the file must already exist; runDevice creates it first. O_CLOEXEC
    // closes the descriptor on exec unless it is passed on explicitly.
    UniqueFd file(::open(path.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC));
    if (!file.isOpen())
        throw fs::filesystem_error("Could not open the tool's log file", path,
                                   std::error_code(errno, std::generic_category()));
    return file;
}

bool createEmptyFile(const fs::path& path) {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    return static_cast<bool>(file);
}

// Removes the run folder however the run ends.
struct RunFolder {
    fs::path path;
    // removeQuietly uses the error_code overload, so filesystem errors do not escape this
    // destructor during unwinding.
    ~RunFolder() { removeQuietly(path); }
};

bool endsTheRun(const VocalStemSplitterError& error) {
    using Case = VocalStemSplitterError::Case;
    // runDemucs rethrows these at once instead of trying the next device.
    return error.value() == Case::noAudio || error.value() == Case::missingTool ||
           error.value() == Case::missingModel;
}

} // namespace

void removeQuietly(const fs::path& path) {
    std::error_code ignored;
    fs::remove_all(path, ignored);
}

fs::path findOutputFile(const std::string& name, const fs::path& folder) {
    std::error_code error;
    // The search descends into subfolders because the file sits below the output folder. An
    // iteration error ends the search and also leads to cannotWrite.
    fs::recursive_directory_iterator entries(folder, error);
    if (!error)
        for (auto it = entries; it != fs::recursive_directory_iterator(); it.increment(error)) {
            if (error)
                break;
            if (it->path().filename() == name)
                return it->path();
        }
    throw VocalStemSplitterError::cannotWrite();
}

void runDevice(const fs::path& python, const fs::path& mix, const fs::path& output, const std::string& device,
               const UpdateHandler& onUpdate, std::stop_token stop, const StemSplitTools& tools) {
    ChildProcess::Options options;
    options.executable = python;
    // With --two-stems=vocals Demucs writes "vocals.wav" and "no_vocals.wav", the two names
    // runDemucs looks for.
    options.arguments = {"-m",   "demucs", "--two-stems=vocals", "-n",        "htdemucs", "--device",
                         device, "-o",     output.string(),      mix.string()};
    // Unbuffered output reaches the log files as it is printed, so the follower can report
    // progress during the run.
    options.environment = {{"PYTHONUNBUFFERED", "1"}, {"PYTHONIOENCODING", "utf-8"}};
    options.terminateGrace = tools.terminateGrace;

    // The logs sit in the run folder, beside "out", and are removed with that folder.
    const fs::path runFolder = output.parent_path();
    const fs::path stdoutFile = runFolder / ("demucs-" + device + "-stdout.txt");
    const fs::path stderrFile = runFolder / ("demucs-" + device + "-stderr.txt");
    // openLogFile opens without O_CREAT, so both files must be created here first.
    if (!createEmptyFile(stdoutFile) || !createEmptyFile(stderrFile))
        throw VocalStemSplitterError::cannotWrite();
    const UniqueFd standardOutput = openLogFile(stdoutFile);
    const UniqueFd standardError = openLogFile(stderrFile);
    options.standardOutput = standardOutput.get();
    options.standardError = standardError.get();

    if (onUpdate)
        onUpdate(StemSplitPreparing{device == "cpu" ? "CPU" : "GPU"});

    // The lambda captures the log paths by reference. The jthread is destroyed before them,
    // requesting stop and joining, including when an exception leaves this function.
    std::jthread follower(
        [&](std::stop_token followerStop) { followLogs(stdoutFile, stderrFile, onUpdate, followerStop); });

    std::optional<ChildProcess> child;
    try {
        child.emplace(options);
    } catch (const std::system_error& error) {
        // A child that cannot be started becomes processDied with the system message.
        throw VocalStemSplitterError::processDied(error.what());
    }
    const ChildExit exit = child->wait(stop);
    follower.request_stop();
    // Checked after the wait, so a stop request wins over whatever exit status the child reports.
    if (stop.stop_requested())
        throw Cancelled();
    if (exit.succeeded())
        return;

    std::vector<std::string> parts;
    // stderr comes before stdout; empty tails are dropped and the rest are joined by newlines
    // before failureFromOutput maps them to an error.
    for (const fs::path& log : {stderrFile, stdoutFile})
        if (std::string tail = readTail(log, 12000); !tail.empty())
            parts.push_back(std::move(tail));
    std::string text;
    for (const std::string& part : parts)
        text += (text.empty() ? "" : "\n") + part;
    throw failureFromOutput(text);
}

void runDemucs(const fs::path& source, const fs::path& vocals, const fs::path& instrumental,
               const UpdateHandler& onUpdate, std::stop_token stop, const StemSplitTools& tools) {
    // Checked here as well as in split, for callers that come straight to runDemucs.
    if (!tools.python)
        throw VocalStemSplitterError::missingTool();
    // A random id gives each run its own folder, so concurrent runs do not share files.
    const fs::path runPath = tools.temporaryFolder / ("Quillmark-Demucs-" + Uuid::random().toString());
    fs::create_directories(runPath);
    // Made right after the folder exists, so a failing writeMix still removes it.
    const RunFolder runFolder{runPath};

    const fs::path mix = runPath / "mix.wav";
    writeMix(source, mix, onUpdate, stop);
    const fs::path output = runPath / "out";
    fs::create_directories(output);

    for (std::size_t index = 0; index < tools.devices.size(); ++index) {
        // With the default devices {"cuda", "cpu"}, a cuda failure moves on to cpu, while a cpu
        // failure is thrown.
        const bool lastDevice = index + 1 == tools.devices.size();
        try {
            runDevice(*tools.python, mix, output, tools.devices[index], onUpdate, stop, tools);
            const fs::path foundVocals = findOutputFile("vocals.wav", output);
            const fs::path foundInstrumental = findOutputFile("no_vocals.wav", output);
            std::error_code error;
            // copy_file with default options fails if the destination exists, so old stems,
            // including dangling links seen through symlink_status, are removed first.
            if (fs::exists(fs::symlink_status(vocals, error)))
                fs::remove(vocals);
            if (fs::exists(fs::symlink_status(instrumental, error)))
                fs::remove(instrumental);
            fs::copy_file(foundVocals, vocals);
            fs::copy_file(foundInstrumental, instrumental);
            if (looksSeparated(vocals, instrumental))
                return;
            // A pair that fails looksSeparated counts as a failure of this device.
            throw VocalStemSplitterError::notSeparated();
        } catch (const Cancelled&) {
            throw;
        } catch (const VocalStemSplitterError& error) {
            if (endsTheRun(error) || lastDevice)
                throw;
        } catch (const std::exception&) {
            // Other exceptions, such as filesystem errors while copying, also move on to the next
            // device.
            if (lastDevice)
                throw;
        }
    }
}

StemPair split(const Uuid& project, const fs::path& source, const UpdateHandler& onUpdate,
               std::stop_token stop, const StemSplitTools& tools) {
    const fs::path folder = cacheFolder(project);
    // Outside the try, so a failure here leaves split as a filesystem_error.
    fs::create_directories(folder);
    const StemPair destinations{folder / "vocals.wav", folder / "instrumental.wav"};
    // Missing tools end the split before any work and never reach the fallback.
    if (!tools.python)
        throw VocalStemSplitterError::missingTool();
    if (!tools.modelInstalled)
        throw VocalStemSplitterError::missingModel();

    try {
        runDemucs(source, destinations.first, destinations.second, onUpdate, stop, tools);
        return destinations;
    } catch (const Cancelled&) {
        throw;
    } catch (const VocalStemSplitterError& error) {
        using Case = VocalStemSplitterError::Case;
        // Only cannotWrite and notSeparated go on to the center-channel fallback; every other
        // split error propagates unchanged.
        if (error.value() != Case::cannotWrite && error.value() != Case::notSeparated)
            throw;
    } catch (const std::exception& error) {
        // Any other exception becomes processDied, with no fallback.
        throw VocalStemSplitterError::processDied(error.what());
    }

    if (onUpdate)
        onUpdate(StemSplitPreparing{"Center channel"});
    // Writes over the same two destination files.
    writeCenterChannelStems(source, destinations.first, destinations.second, onUpdate, stop);
    if (looksSeparated(destinations.first, destinations.second))
        return destinations;
    // A pair that fails the check is removed so that it does not stay in the cache.
    removeQuietly(destinations.first);
    removeQuietly(destinations.second);
    throw VocalStemSplitterError::notSeparated();
}

StemPair split(const Uuid& project, const fs::path& source, const UpdateHandler& onUpdate,
               std::stop_token stop) {
    return split(project, source, onUpdate, std::move(stop), StemSplitTools::current());
}

} // namespace quillmark::VocalStemSplitter
