// Inflating every zlib chunk of the newer replays (held in memory): our whole-buffer inflater
// against zlib's uncompress on the same chunks, in bytes of output per second.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include <zlib.h>

#include "bench/corpus.h"
#include "platform/zlib_inflate.h"
#include "tests/platform/zlib_corpus_chunks.h"

namespace {

const std::vector<vantora::test::ZlibChunk>& corpus()
{
    // Built on the first call and kept, so both benchmarks read the same chunks and the corpus
    // walk falls before the timed loop.
    static const auto chunks = vantora::bench::walk_corpus("modern", vantora::test::zlib_corpus_chunks);
    return chunks;
}

template <typename Inflate>
void run(benchmark::State& state, Inflate inflate)
{
    const auto& chunks = corpus();
    if (chunks.empty()) {
        state.SkipWithError("no newer replays in the corpus");
        return;
    }
    // Reused for every chunk, so no allocation is timed; the spans over it are not bounds-checked,
    // so decoded_size must not exceed 8192.
    std::vector<std::uint8_t> output(8192);
    std::int64_t bytes = 0;
    for (auto _ : state) {
        for (const auto& chunk : chunks) {
            if (!inflate(chunk, std::span<std::uint8_t>(output.data(), chunk.decoded_size))) {
                state.SkipWithError("a chunk did not inflate");
                return;
            }
            // Summed over all iterations, as SetBytesProcessed expects a total: chunks of 8192 and
            // 100 bytes give 24876 after three iterations.
            bytes += static_cast<std::int64_t>(chunk.decoded_size);
        }
        benchmark::DoNotOptimize(output.data());
    }
    state.SetBytesProcessed(bytes);
    state.counters["chunks"] = static_cast<double>(chunks.size());
}

void BM_ZlibInflater(benchmark::State& state)
{
    // Constructed once outside the loop, so only the inflate_exact calls are timed.
    vantora::ZlibInflater inflater;
    run(state, [&](const vantora::test::ZlibChunk& chunk, std::span<std::uint8_t> output) {
        return inflater.inflate_exact(chunk.stored, output);
    });
}

void BM_ZlibUncompress(benchmark::State& state)
{
    run(state, [](const vantora::test::ZlibChunk& chunk, std::span<std::uint8_t> output) {
        // Passed in as the room available and overwritten with the bytes written. Z_OK alone would
        // accept a short result: 100 bytes decoded into a 120-byte span return Z_OK, and only the
        // length comparison rejects them.
        uLongf length = static_cast<uLongf>(output.size());
        return uncompress(output.data(), &length, chunk.stored.data(), static_cast<uLong>(chunk.stored.size())) ==
                   Z_OK &&
               length == output.size();
    });
}

}  // namespace

BENCHMARK(BM_ZlibInflater)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ZlibUncompress)->Unit(benchmark::kMillisecond);
