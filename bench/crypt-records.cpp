// RSA private operations and RSA hybrid records against `openssl speed` run in the same program:
// - the private-key operation of 2048- and 4096-bit keys (PKCS #1 v1.5, 64 bytes, the size of a
//   hybrid record's one-time key) against `openssl speed rsa2048 rsa4096` signatures;
// - sealing and opening 1 MiB hybrid records against `openssl speed -evp sha512` on 1 MiB
//   blocks, the digest the password cipher's keystream is made of.
// The ratio lines at the end give our time over the peer's (below 1 is faster).

#include "base/datastructures/buffer.hpp"
#include "bench/child-process.hpp"
#include "script/extensions/crypt/rsa-hybrid-record.hpp"
#include "script/extensions/openssl/rsa-key.hpp"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <map>
#include <regex>
#include <string>
#include <vector>

using namespace Nuvra::Script::Extension;
using Zelo::Kor::DataStructures::Buffer;

namespace {

// Times our RSA and hybrid-record calls under Google Benchmark and sets their rates beside those
// of the openssl command. The benchmark functions publish an items or bytes rate, RatioReporter
// keeps it by benchmark name, and Finalize then runs peerRates and joins the two maps on that
// name. The names given at registration must therefore equal the keys that peerRates builds. The
// size here, 1048576 bytes, goes both to our calls and to the peer's -bytes option, so that both
// sides handle equal amounts per call.
constexpr std::size_t recordData = 1 << 20;

std::string fixture(const std::string& name) {
    std::ifstream input(std::string(TAVRIN_FIXTURES) + "/crypt/" + name, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(input)), std::istreambuf_iterator<char>());
}

void oursRsaPrivate(benchmark::State& state, const char* stem) {
    const std::string pem = fixture(std::string(stem) + ".pem");
    const OpenSSL::KeyPointer key = OpenSSL::readRsaPrivateKey(pem.data(), pem.size());
    if (key == nullptr) {
        state.SkipWithError("no key");
        return;
    }
    const std::vector<unsigned char> input(64, 0x5a);
    // An RSA result is as long as the modulus: 256 bytes for a 2048-bit key, 512 for a 4096-bit
    // one.
    std::vector<unsigned char> out(OpenSSL::rsaSize(key.get()));
    for (auto _ : state) {
        benchmark::DoNotOptimize(OpenSSL::rsaApply(OpenSSL::RsaOperation::privateEncrypt, key.get(),
                                                   input.data(), input.size(), out.data(), out.size()));
    }
    state.SetItemsProcessed(state.iterations());
}

void oursHybridSeal(benchmark::State& state) {
    const std::string pem = fixture("rsa-2048.pub.pem");
    const std::vector<unsigned char> data(recordData, 0x33);
    for (auto _ : state) {
        // A fresh buffer for each pass, so filling it from empty is part of the time, as is
        // whatever the call does with the PEM text.
        Buffer record;
        benchmark::DoNotOptimize(
            Crypt::cryptPublicEncrypt(pem.data(), pem.size(), data.data(), data.size(), record));
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * recordData));
}

void oursHybridOpen(benchmark::State& state) {
    const std::string publicPem = fixture("rsa-2048.pub.pem");
    const std::string privatePem = fixture("rsa-2048.pem");
    const std::vector<unsigned char> data(recordData, 0x33);
    Buffer record;
    // Sealed once before the loop, so that the loop times opening alone; the private key must
    // belong to this public key.
    Crypt::cryptPublicEncrypt(publicPem.data(), publicPem.size(), data.data(), data.size(), record);
    for (auto _ : state) {
        Buffer opened;
        if (!Crypt::cryptPrivateDecrypt(record.data, record.length, opened, privatePem.data(),
                                        privatePem.size())) {
            state.SkipWithError("the record does not open");
            return;
        }
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * recordData));
}

// The peer's rates, by our benchmark names: signatures per second from the "+F2" lines and
// bytes per second from the "+F" line of its machine-readable output.
std::map<std::string, double> peerRates() {
    std::map<std::string, double> rates;
    const std::string rsa =
        BenchChild::runChild({"openssl", "speed", "-mr", "-seconds", "2", "rsa2048", "rsa4096"}).output;
    // Captures the key size and the signature rate: a line beginning "+F2:1:4096:250.5:" sets
    // OursRsaPrivate4096 to 250.5.
    const std::regex signature("\\+F2:[0-9]+:([0-9]+):([0-9.]+):");
    for (std::sregex_iterator it(rsa.begin(), rsa.end(), signature), end; it != end; ++it) {
        rates["OursRsaPrivate" + (*it)[1].str()] = std::stod((*it)[2].str());
    }
    const std::string digest = BenchChild::runChild({"openssl", "speed", "-mr", "-seconds", "2", "-evp",
                                                     "sha512", "-bytes", std::to_string(recordData)})
                                   .output;
    std::smatch match;
    // One block size is asked for, so the first figure after the name is the rate wanted. Without
    // a match both hybrid entries stay absent and no ratio is printed for them.
    if (std::regex_search(digest, match, std::regex("\\+F:[0-9]+:sha512:([0-9.]+)"))) {
        rates["OursHybridSeal"] = std::stod(match[1].str());
        rates["OursHybridOpen"] = std::stod(match[1].str());
    }
    return rates;
}

class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const auto& run : runs) {
            const auto items = run.counters.find("items_per_second");
            const auto bytes = run.counters.find("bytes_per_second");
            // RSA runs set items and hybrid runs set bytes; a run with neither leaves the end
            // iterator, which the next test rejects.
            const auto& rate = items != run.counters.end() ? items : bytes;
            if (!run.error_occurred && rate != run.counters.end()) {
                ours[run.benchmark_name()] = rate->second.value;
            }
        }
    }

    // The library calls this after the last benchmark, so the peer does not compete with our timed
    // loops for the processor.
    void Finalize() override {
        ConsoleReporter::Finalize();
        for (const auto& [name, peerRate] : peerRates()) {
            const auto our = ours.find(name);
            if (our != ours.end() && our->second > 0) {
                // Rates are inverse to times, so the peer's rate goes on top: 800/s of ours
                // against 1000/s gives 1.25, a quarter more time than the peer.
                std::printf("%s: ours %.1f/s, openssl speed %.1f/s, ratio %.2f\n", name.c_str(), our->second,
                            peerRate, peerRate / our->second);
            }
        }
    }

private:
    std::map<std::string, double> ours;
};

} // namespace

// Name replaces the default oursRsaPrivate/2048, which would match no key of peerRates.
BENCHMARK_CAPTURE(oursRsaPrivate, 2048, "rsa-2048")->Name("OursRsaPrivate2048");
BENCHMARK_CAPTURE(oursRsaPrivate, 4096, "rsa-4096")->Name("OursRsaPrivate4096");
BENCHMARK(oursHybridSeal)->Name("OursHybridSeal")->Unit(benchmark::kMillisecond);
BENCHMARK(oursHybridOpen)->Name("OursHybridOpen")->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    // Initialize has already taken out the options it knows, so what is left is unknown and stops
    // the program.
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
