// Decoding speed of our DCL decoder against the reference library, over every compressed block of
// the real replays (held in memory), in bytes of output per second.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "bench/corpus.h"
#include "platform/dcl_decompress.h"
#include "tests/platform/corpus_chunks.h"

namespace {

const std::vector<vantora::test::CorpusChunk>& corpus()
{
    static const auto chunks = vantora::bench::walk_corpus("legacy", vantora::test::corpus_chunks);
    return chunks;
}

template <typename Decode>
void run(benchmark::State& state, Decode decode)
{
    const auto& chunks = corpus();
    if (chunks.empty()) {
        state.SkipWithError("no replay corpus");
        return;
    }
    std::vector<std::uint8_t> output;
    std::int64_t bytes = 0;
    for (auto _ : state) {
        for (const auto& chunk : chunks) {
            output.resize(std::size_t{chunk.capacity} + 1);
            const std::uint32_t produced = decode(chunk, output);
            if (produced != chunk.expected.size()) {
                state.SkipWithError("decoded size differs from the reference");
                return;
            }
            bytes += produced;
        }
        benchmark::DoNotOptimize(output.data());
    }
    state.SetBytesProcessed(bytes);
}

void BM_DclDecompress(benchmark::State& state)
{
    run(state, [](const vantora::test::CorpusChunk& chunk, std::vector<std::uint8_t>& output) {
        std::uint32_t written = 0;
        vantora::dcl_decompress(output.data(), written, chunk.compressed.data(),
                                static_cast<std::uint32_t>(chunk.compressed.size()), chunk.capacity);
        return written;
    });
}

void BM_ReferenceExplode(benchmark::State& state)
{
    run(state, [](const vantora::test::CorpusChunk& chunk, std::vector<std::uint8_t>& output) {
        // One byte of room more than needed, so that equal sizes never make it copy instead.
        int length = static_cast<int>(chunk.capacity + 1);
        SCompExplode(output.data(), &length, const_cast<std::uint8_t*>(chunk.compressed.data()),
                     static_cast<int>(chunk.compressed.size()));
        return static_cast<std::uint32_t>(length);
    });
}

}  // namespace

BENCHMARK(BM_DclDecompress)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReferenceExplode)->Unit(benchmark::kMillisecond);
