// Loads the Share preview server with wrk: 100 connections for 20 seconds
// against a Share folder's index.html, then against a 1 MiB picture, with
// the server in this process. For each run it prints wrk's requests a second,
// its socket errors and answers other than 2xx, and this process's peak
// resident memory. Last, it opens 300 connections that send nothing and
// times one ordinary request beside them. Needs wrk (Debian package wrk) on
// PATH. Usage:
//   quillmark_bench_share_preview [--rounds N]

#include <arpa/inet.h>
#include <chrono>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <netinet/in.h>
#include <regex>
#include <string>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

#include <QCoreApplication>
#include <fmt/format.h>

#include "ToolRun.h"
#include "platform/foundation/UniqueFd.h"
#include "share/SharePreviewServerLoopback.h"

namespace fs = std::filesystem;
using namespace quillmark;

namespace {

long statusKiB(const std::string& field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.starts_with(field + ":"))
            return std::stol(line.substr(field.size() + 1));
    return -1;
}

std::string firstMatch(const std::string& text, const std::string& pattern, const std::string& absent) {
    std::smatch match;
    return std::regex_search(text, match, std::regex(pattern)) ? match[1].str() : absent;
}

void load(const std::string& address, const fs::path& log) {
    fs::remove(log);
    bench::runTimed({"wrk", "-t", "4", "-c", "100", "-d", "20s", address}, log);
    std::ifstream file(log);
    const std::string report{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    fmt::print("{:<44} {:>10} req/s  socket errors: {}  non-2xx: {}  peak RSS {:.1f} MiB\n", address,
               firstMatch(report, R"(Requests/sec:\s+([0-9.]+))", "?"),
               firstMatch(report, R"(Socket errors:\s+(.*))", "none"),
               firstMatch(report, R"(Non-2xx or 3xx responses:\s+(\d+))", "0"), statusKiB("VmHWM") / 1024.0);
    std::fflush(stdout);
}

UniqueFd connected(std::uint16_t port) {
    UniqueFd socket(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (!socket.isOpen() ||
        ::connect(socket.get(), reinterpret_cast<sockaddr*>(&address), sizeof address) != 0)
        throw std::runtime_error("Could not connect to the preview server.");
    return socket;
}

// One request beside `idleCount` connections that send nothing; prints the
// seconds from its connect to the server's close after the whole answer.
void besideIdle(std::uint16_t port, int idleCount) {
    std::vector<UniqueFd> idle;
    for (int i = 0; i < idleCount; ++i)
        idle.push_back(connected(port));
    const auto start = std::chrono::steady_clock::now();
    const UniqueFd client = connected(port);
    const std::string request = "GET /index.html HTTP/1.1\r\n\r\n";
    if (::send(client.get(), request.data(), request.size(), MSG_NOSIGNAL) !=
        static_cast<ssize_t>(request.size()))
        throw std::runtime_error("Could not send the request.");
    std::size_t received = 0;
    char chunk[4096];
    for (ssize_t count; (count = ::recv(client.get(), chunk, sizeof chunk, 0)) > 0;)
        received += static_cast<std::size_t>(count);
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    fmt::print("one request beside {} idle connections: {} bytes in {:.3f} s\n", idleCount, received,
               took.count());
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv) {
    try {
        QCoreApplication application(argc, argv);
        const int rounds = bench::rounds(argc, argv, "quillmark_bench_share_preview");
        if (!bench::onPath("wrk"))
            throw std::runtime_error("wrk is needed (Debian package wrk).");
        const fs::path work = bench::makeWorkFolder();
        const fs::path share = work / "Pack" / "Share";
        fs::create_directories(share / "stills");
        std::ofstream(share / "index.html")
            << "<!doctype html><title>Proofs</title>" << std::string(8000, ' ');
        std::ofstream(share / "stills" / "proof.jpg", std::ios::binary) << std::string(1 << 20, '\xAB');

        LoopbackSharePreviewServer server(share);
        server.start();
        fmt::print("Serving on {} (resident {:.1f} MiB before load)\n", *server.previewURL(),
                   statusKiB("VmRSS") / 1024.0);
        for (int round = 0; round < rounds; ++round)
            for (const char* path : {"index.html", "stills/proof.jpg"})
                load(*server.previewURL() + path, work / "wrk.log");
        besideIdle(server.port(), 300);
        server.stop();
        fs::remove_all(work);
        return 0;
    } catch (const std::exception& error) {
        fmt::print(stderr, "{}\n", error.what());
        return 1;
    }
}
