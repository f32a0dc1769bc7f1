// Hash throughput of MD5, SHA-256 and SHA-512 against two peers measured in the same run:
// - OpenSSL's EVP digest of the same algorithm on the same bytes in memory (64 B to 64 MiB);
// - coreutils (md5sum, sha256sum, sha512sum) on a 64 MiB file, against our digest of the same
//   file read through File, so that both sides open, read and hash it.
// The machine is shared, so every side is measured in processor time: ours by the thread's
// clock, a command by its own user + system time. The ratio lines at the end give our time
// over the peer's (below 1 is faster).

#include "base/crypto/md5.hpp"
#include "base/crypto/sha256.hpp"
#include "base/crypto/sha512.hpp"
#include "base/stream/file.hpp"
#include "bench/child-process.hpp"
#include "tests/base/stream/temporary-folder.hpp"

#include <benchmark/benchmark.h>
#include <openssl/evp.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

using namespace Zelo::Kor::Crypto;

namespace {

constexpr std::int64_t largeSize = std::int64_t(64) << 20;

const std::vector<std::uint8_t>& input() {
    static std::vector<std::uint8_t> bytes = [] {
        std::vector<std::uint8_t> data(largeSize);
        for (std::size_t i = 0; i < data.size(); ++i)
            data[i] = static_cast<std::uint8_t>(i * 131 + (i >> 8));
        return data;
    }();
    return bytes;
}

// The 64 MiB input as a file in a temporary folder, removed when the program ends.
const std::string& inputFile() {
    static TemporaryFolder folder;
    static std::string name =
        folder.write("input", std::string(reinterpret_cast<const char*>(input().data()), input().size()));
    return name;
}

double threadSeconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

template <class THash> void ours(benchmark::State& state) {
    const auto& data = input();
    std::size_t size = static_cast<std::size_t>(state.range(0));
    std::uint8_t digest[THash::digestSize];
    for (auto _ : state) {
        THash::hash(data.data(), size, digest);
        benchmark::DoNotOptimize(digest);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * size));
}

template <class THash> std::string hashFile(const std::string& name) {
    Zelo::Kor::System::File file;
    if (!file.openReadOnly(name.c_str()))
        return {};
    static std::vector<std::uint8_t> block(1 << 16);
    THash context;
    while (std::uint32_t count = file.read(block.data(), std::uint32_t(block.size())))
        context.update(block.data(), count);
    context.finalize();
    char hex[THash::hexSize + 1];
    context.getDigestHex(hex);
    return hex;
}

// The digest the command prints for the file, and the command's own processor time.
// A command that cannot be started counts as failed.
BenchChild::ChildRun runCommand(const char* command) {
    BenchChild::ChildRun run;
    try {
        run = BenchChild::runChild({command, inputFile()});
    } catch (const std::runtime_error&) {
        return run;
    }
    run.output = run.output.substr(0, run.output.find(' '));
    return run;
}

template <class THash> void oursFile(benchmark::State& state, const char* command) {
    if (hashFile<THash>(inputFile()) != runCommand(command).output) {
        state.SkipWithError("the digests differ");
        return;
    }
    for (auto _ : state) {
        double start = threadSeconds();
        benchmark::DoNotOptimize(hashFile<THash>(inputFile()));
        state.SetIterationTime(threadSeconds() - start);
    }
    state.SetBytesProcessed(state.iterations() * largeSize);
}

void coreutils(benchmark::State& state, const char* command) {
    for (auto _ : state) {
        BenchChild::ChildRun run = runCommand(command);
        if (!run.succeeded) {
            state.SkipWithError("the command failed");
            return;
        }
        state.SetIterationTime(run.cpuSeconds);
    }
    state.SetBytesProcessed(state.iterations() * largeSize);
}

void openssl(benchmark::State& state, const EVP_MD* algorithm) {
    const auto& data = input();
    std::size_t size = static_cast<std::size_t>(state.range(0));
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    for (auto _ : state) {
        EVP_Digest(data.data(), size, digest, &length, algorithm, nullptr);
        benchmark::DoNotOptimize(digest);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * size));
}

void md5OpenSsl(benchmark::State& state) {
    openssl(state, EVP_md5());
}
void sha256OpenSsl(benchmark::State& state) {
    openssl(state, EVP_sha256());
}
void sha512OpenSsl(benchmark::State& state) {
    openssl(state, EVP_sha512());
}

void md5File(benchmark::State& state) {
    oursFile<MD5>(state, "md5sum");
}
void md5Coreutils(benchmark::State& state) {
    coreutils(state, "md5sum");
}
void sha256File(benchmark::State& state) {
    oursFile<SHA256>(state, "sha256sum");
}
void sha256Coreutils(benchmark::State& state) {
    coreutils(state, "sha256sum");
}
void sha512File(benchmark::State& state) {
    oursFile<SHA512>(state, "sha512sum");
}
void sha512Coreutils(benchmark::State& state) {
    coreutils(state, "sha512sum");
}

// Collects the processor times (the manual time where the benchmark measured it itself) and
// prints ours over the peer's for each pair that ran with the same argument: OursX against
// XOpenSSL, OursFileX against XCoreutils.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const auto& run : runs) {
            if (run.error_occurred)
                continue;
            // The name up to its options ("/min_time:", "/manual_time"), so that pairs match.
            std::string name = run.benchmark_name();
            bool manual = name.find("/manual_time") != std::string::npos;
            name = name.substr(0, std::min(name.find("/min_time"), name.find("/manual_time")));
            times[name] = manual ? run.GetAdjustedRealTime() : run.GetAdjustedCPUTime();
        }
    }

    void Finalize() override {
        ConsoleReporter::Finalize();
        for (const char* algorithm : {"MD5", "SHA256", "SHA512"}) {
            printRatios(std::string("Ours") + algorithm, algorithm + std::string("OpenSSL"));
            printRatios(std::string("OursFile") + algorithm, algorithm + std::string("Coreutils"));
        }
    }

private:
    void printRatios(const std::string& ours, const std::string& peer) {
        for (const auto& [name, time] : times) {
            auto slash = name.find('/');
            if (name.substr(0, slash) != ours)
                continue;
            std::string argument = slash == std::string::npos ? "" : name.substr(slash);
            auto other = times.find(peer + argument);
            if (other != times.end())
                std::printf("ratio %s/%s%s: %.2f\n", ours.c_str(), peer.c_str(), argument.c_str(),
                            time / other->second);
        }
    }

    std::map<std::string, double> times;
};

} // namespace

BENCHMARK(ours<MD5>)->Name("OursMD5")->Arg(64)->Arg(4096)->Arg(1 << 20)->Arg(largeSize);
BENCHMARK(md5OpenSsl)->Name("MD5OpenSSL")->Arg(64)->Arg(4096)->Arg(1 << 20)->Arg(largeSize);
BENCHMARK(ours<SHA256>)->Name("OursSHA256")->Arg(64)->Arg(4096)->Arg(1 << 20)->Arg(largeSize);
BENCHMARK(sha256OpenSsl)->Name("SHA256OpenSSL")->Arg(64)->Arg(4096)->Arg(1 << 20)->Arg(largeSize);
BENCHMARK(ours<SHA512>)->Name("OursSHA512")->Arg(64)->Arg(4096)->Arg(1 << 20)->Arg(largeSize);
BENCHMARK(sha512OpenSsl)->Name("SHA512OpenSSL")->Arg(64)->Arg(4096)->Arg(1 << 20)->Arg(largeSize);

BENCHMARK(md5File)->Name("OursFileMD5")->Arg(largeSize)->MinTime(2)->UseManualTime();
BENCHMARK(md5Coreutils)->Name("MD5Coreutils")->Arg(largeSize)->MinTime(2)->UseManualTime();
BENCHMARK(sha256File)->Name("OursFileSHA256")->Arg(largeSize)->MinTime(2)->UseManualTime();
BENCHMARK(sha256Coreutils)->Name("SHA256Coreutils")->Arg(largeSize)->MinTime(2)->UseManualTime();
BENCHMARK(sha512File)->Name("OursFileSHA512")->Arg(largeSize)->MinTime(2)->UseManualTime();
BENCHMARK(sha512Coreutils)->Name("SHA512Coreutils")->Arg(largeSize)->MinTime(2)->UseManualTime();

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
