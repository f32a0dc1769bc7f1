// Hash throughput of MD5, SHA-256 and SHA-512, each against OpenSSL's EVP digest of the same
// algorithm on the same data in the same run; the ratio lines at the end give our time over
// OpenSSL's (below 1 is faster).

#include "base/crypto/md5.hpp"
#include "base/crypto/sha256.hpp"
#include "base/crypto/sha512.hpp"

#include <benchmark/benchmark.h>
#include <openssl/evp.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

using namespace Zelo::Kor::Crypto;

namespace {

const std::vector<std::uint8_t>& input() {
    static std::vector<std::uint8_t> bytes = [] {
        std::vector<std::uint8_t> data(1 << 20);
        for (std::size_t i = 0; i < data.size(); ++i)
            data[i] = static_cast<std::uint8_t>(i * 131 + (i >> 8));
        return data;
    }();
    return bytes;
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

// Collects the times of the pairs and prints our time over OpenSSL's for each size.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const auto& run : runs)
            times[run.benchmark_name()] = run.GetAdjustedCPUTime();
    }

    void Finalize() override {
        ConsoleReporter::Finalize();
        for (const auto& [name, time] : times) {
            auto slash = name.find('/');
            std::string base = name.substr(0, slash), size = name.substr(slash);
            if (base.rfind("Ours", 0) != 0)
                continue;
            auto peer = times.find(base.substr(4) + "OpenSSL" + size);
            if (peer != times.end())
                std::printf("ratio %s%s: %.2f\n", base.substr(4).c_str(), size.c_str(), time / peer->second);
        }
    }

private:
    std::map<std::string, double> times;
};

} // namespace

BENCHMARK(ours<MD5>)->Name("OursMD5")->Arg(64)->Arg(4096)->Arg(1 << 20);
BENCHMARK(md5OpenSsl)->Name("MD5OpenSSL")->Arg(64)->Arg(4096)->Arg(1 << 20);
BENCHMARK(ours<SHA256>)->Name("OursSHA256")->Arg(64)->Arg(4096)->Arg(1 << 20);
BENCHMARK(sha256OpenSsl)->Name("SHA256OpenSSL")->Arg(64)->Arg(4096)->Arg(1 << 20);
BENCHMARK(ours<SHA512>)->Name("OursSHA512")->Arg(64)->Arg(4096)->Arg(1 << 20);
BENCHMARK(sha512OpenSsl)->Name("SHA512OpenSSL")->Arg(64)->Arg(4096)->Arg(1 << 20);

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
