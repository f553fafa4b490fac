/*
 * Test helpers that write and read whole files, make a file of a set size from a short head, and
 * run external programs through QProcess, capturing their output and exit code.
 */
#include "ingest/IngestFiles.h"

#include <QProcess>
#include <QStandardPaths>
#include <fstream>
#include <iterator>

namespace quillmark::test {

std::filesystem::path writeBytes(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
    // Parent folders are created first, so fixtures can go to paths that do not exist yet.
    std::filesystem::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return path;
}

std::filesystem::path writeSparse(const std::filesystem::path& path, const std::vector<std::uint8_t>& head,
                                  std::uint64_t size) {
    writeBytes(path, head);
    // Growing the file pads it with zero bytes past the head. A head longer than size is cut to
    // size.
    std::filesystem::resize_file(path, size);
    return path;
}

std::vector<std::uint8_t> readBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    // A missing file yields an empty vector, since the stream fails and the two iterators compare
    // equal.
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

bool toolAvailable(const std::string& program) {
    return !QStandardPaths::findExecutable(QString::fromStdString(program)).isEmpty();
}

ToolRun runTool(const std::string& program, const std::vector<std::string>& arguments) {
    QStringList list;
    for (const auto& argument : arguments)
        list << QString::fromStdString(argument);
    QProcess process;
    process.start(QString::fromStdString(program), list);
    ToolRun run;
    // It waits 10 s to start and 60 s to finish. On a timeout, the program is killed and run goes
    // back as default-constructed, with no output captured.
    if (!process.waitForStarted(10000))
        return run;
    if (!process.waitForFinished(60000)) {
        process.kill();
        process.waitForFinished(5000);
        return run;
    }
    run.output = process.readAllStandardOutput().toStdString();
    run.errors = process.readAllStandardError().toStdString();
    // A crash reports -1 instead of whatever exit code QProcess holds.
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    return run;
}

} // namespace quillmark::test
