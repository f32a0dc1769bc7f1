// HTTP transfers of the script library against curl, both talking to one loopback server in
// this process: a 50 MB JSON request, and a 50 MB download into a file. The counter vs_curl is
// the test host's processor time over curl's (above 1: the host is slower); the time shown is
// the host's. The host's figure includes its start-up and the script that builds the data.

#include "base/system/file-descriptor.hpp"
#include "bench/benchmark-main.hpp"
#include "bench/child-process.hpp"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <thread>

namespace {

using Zelo::Kor::System::FileDescriptor;

// Runs each transfer as two child processes, the script host and curl, against a Server thread in
// this process, and compares their processor times. main starts the Server first, since its URL
// goes into the scripts and curl commands, then registers one benchmark per Transfer. measure
// writes the script and alternates host and curl through run, which throws unless the child
// reports success. Scripts, request body and download share the directory from folder, which main
// removes after the runs. The size is 52428800 bytes.
constexpr std::size_t transferSize = 50u << 20;

// Answers every request in turn: the body of a POST is read and dropped and "{}" comes back;
// a GET receives `download`.
class Server {
public:
    // The port stays 0, so the kernel picks a free one and getsockname reads it back for the URL.
    // The thread starts last, when the members it uses are ready; a client that connects earlier
    // waits in the listen queue.
    Server() : listener(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0)), download(transferSize, 'd') {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof(address);
        if (::bind(listener.get(), reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 ||
            ::listen(listener.get(), 8) != 0 ||
            ::getsockname(listener.get(), reinterpret_cast<sockaddr*>(&address), &length) != 0) {
            throw std::runtime_error("cannot listen");
        }
        url = "http://127.0.0.1:" + std::to_string(ntohs(address.sin_port)) + "/";
        thread = std::thread([this] { serve(); });
    }
    // serve sees the flag after at most one 100 ms poll, or once the answer in progress ends.
    // Joining here keeps the listener alive until the thread has stopped using it.
    ~Server() {
        stopping = true;
        thread.join();
    }
    Server(const Server&) = delete;
    Server& operator=(const Server&) = delete;

    std::string url;

private:
    void serve() {
        while (!stopping) {
            pollfd entry{listener.get(), POLLIN, 0};
            if (::poll(&entry, 1, 100) != 1) {
                continue;
            }
            const FileDescriptor connection(::accept4(listener.get(), nullptr, nullptr, SOCK_CLOEXEC));
            if (connection.get() >= 0) {
                answer(connection.get());
            }
        }
    }

    void answer(int connection) {
        std::string head;
        char chunk[65536];
        std::size_t end = std::string::npos;
        while (end == std::string::npos) {
            const ssize_t count = ::recv(connection, chunk, sizeof(chunk), 0);
            if (count <= 0) {
                return;
            }
            head.append(chunk, static_cast<std::size_t>(count));
            end = head.find("\r\n\r\n");
        }
        const std::size_t field = head.find("Content-Length: ");
        // A missing field (npos) and a match inside the body both fail the comparison with end and
        // count as length 0; 16 skips the field name with its colon and space.
        std::size_t left = field < end ? std::stoul(head.substr(field + 16)) : 0;
        // Body bytes that came with the head are already read: 1000 bytes received with end at 196
        // hold 800 of them, so a length of 2000 leaves 1200. The min keeps the unsigned count from
        // wrapping.
        left -= std::min(left, head.size() - end - 4);
        while (left > 0) {
            const ssize_t count = ::recv(connection, chunk, std::min(left, sizeof(chunk)), 0);
            if (count <= 0) {
                return;
            }
            left -= static_cast<std::size_t>(count);
        }
        const bool isGet = head.rfind("GET ", 0) == 0;
        const std::string& body = isGet ? download : json;
        sendAll(connection, "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n");
        sendAll(connection, body);
        ::shutdown(connection, SHUT_WR);
        // Waits for the client to close. Closing while unread bytes remain could reset the
        // connection and cut off the end of the reply.
        while (::recv(connection, chunk, sizeof(chunk), 0) > 0) {
        }
    }

    static void sendAll(int connection, const std::string& bytes) {
        std::size_t sent = 0;
        while (sent < bytes.size()) {
            // send may take just part of the bytes, hence the loop. MSG_NOSIGNAL turns a client
            // that has gone into an error return instead of a SIGPIPE that would end the process.
            const ssize_t count = ::send(connection, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
            if (count <= 0) {
                return;
            }
            sent += static_cast<std::size_t>(count);
        }
    }

    FileDescriptor listener;
    std::string download;
    const std::string json = "{}";
    std::atomic<bool> stopping = false;
    std::thread thread;
};

struct Transfer {
    std::string name;
    std::string script;
    std::vector<std::string> curl;
};

std::string folder() {
    static const std::string path = [] {
        // mkdtemp fills in the X's in place, so the pattern is a writable string; the static makes
        // later calls return the same folder.
        std::string pattern = (std::filesystem::temp_directory_path() / "nuvra-bench-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) {
            throw std::runtime_error("cannot make a folder");
        }
        return pattern;
    }();
    return path;
}

double run(const std::vector<std::string>& command) {
    const BenchChild::ChildRun child = BenchChild::runChild(command);
    // curl prints the reply before its mark, as in "{}ok", so the output is searched, not
    // compared.
    if (!child.succeeded || child.output.find("ok") == std::string::npos) {
        throw std::runtime_error(command[0] + " failed: " + child.output);
    }
    return child.cpuSeconds;
}

void measure(benchmark::State& state, const Transfer& transfer) {
    const std::string script = folder() + "/" + transfer.name + ".js";
    // The temporary stream closes at the end of this statement, so the script is complete before
    // the host reads it.
    std::ofstream(script) << transfer.script;
    double hostTotal = 0;
    double curlTotal = 0;
    try {
        for (auto _ : state) {
            const double host = run({NUVRA_HOST_PATH, script});
            hostTotal += host;
            curlTotal += run(transfer.curl);
            state.SetIterationTime(host);
        }
    } catch (const std::exception& error) {
        state.SkipWithError(error.what());
        return;
    }
    state.counters["vs_curl"] = curlTotal > 0 ? hostTotal / curlTotal : 0;
}

} // namespace

int main(int argc, char** argv) {
    const Server server;
    const std::string json = folder() + "/request.json";
    // The same 50 MB text the script sends: a JSON string of "x" characters.
    std::ofstream(json) << '"' << std::string(transferSize - 2, 'x') << '"';
    const std::string fileName = folder() + "/download";
    // The first script doubles its text to 33554432 characters, where another doubling would pass
    // 52428798, then adds the first 18874366. The two quotes of a JSON string bring the request to
    // transferSize, the length of curl's file.
    const Transfer transfers[] = {
        {"json-request",
         "Script.requireExtension('Console'); Script.requireExtension('JSON'); "
         "Script.requireExtension('HTTP');\n"
         "var text = 'x'; while (text.length * 2 <= " +
             std::to_string(transferSize - 2) +
             ") text = text + text;\n"
             "text = text + text.substring(0, " +
             std::to_string(transferSize - 2) +
             " - text.length);\n"
             "var reply = HTTP.jsonRequest('" +
             server.url +
             "json', text);\n"
             "if (Script.isObject(reply)) Console.writeLn('ok');\n",
         {"curl", "-sS", "-H", "Content-Type: application/json", "--data-binary", "@" + json,
          server.url + "json", "-w", "ok"}},
        {"download",
         "Script.requireExtension('Console'); "
         "Script.requireExtension('HTTP');\n"
         "if (HTTP.downloadFile('" +
             server.url + "download', '" + fileName + "')) Console.writeLn('ok');\n",
         {"curl", "-sS", "-o", fileName, server.url + "download", "-w", "ok"}},
    };
    for (const Transfer& transfer : transfers) {
        BenchMain::repeatForMedians(benchmark::RegisterBenchmark(transfer.name.c_str(), measure, transfer));
    }
    const int result = BenchMain::runBenchmarks(argc, argv);
    std::filesystem::remove_all(folder());
    return result;
}
