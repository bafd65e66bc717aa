// Reading and writing a one-record save in memory, and reading hostile 1 MiB inputs, with the most
// heap each read held (peak_MB) next to its time.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <new>
#include <string>

#include "game/state/NrbfReader.h"
#include "game/state/NrbfWriter.h"
#include "game/state/UnreadableSaveError.h"
#include "tests/support/HeapCounter.h"

namespace {

constexpr std::size_t MiB = 1u << 20;

struct Bytes {
    std::string s;
    Bytes& U8(uint8_t v) {
        s += static_cast<char>(v);
        return *this;
    }
    Bytes& I32(int32_t v) {
        for (int i = 0; i < 4; ++i)
            s += static_cast<char>((static_cast<uint32_t>(v) >> (8 * i)) & 0xFF);
        return *this;
    }
    Bytes& Str(std::string_view t) {
        U8(static_cast<uint8_t>(t.size()));
        s.append(t);
        return *this;
    }
    Bytes& Header() { return U8(0).I32(1).I32(-1).I32(1).I32(0).U8(12).I32(2).Str("L"); }
    Bytes& Container() {
        U8(5).I32(1).Str("GameSave").I32(1).Str("saves").U8(3).Str("List").I32(2).U8(9).I32(3);
        return *this;
    }
    // The container's list of n records, ids 5 on, its storage holding a reference to each.
    Bytes& ListOf(int32_t n) {
        U8(4).I32(3).Str("List").I32(3).Str("_items").Str("_size").Str("_version");
        U8(2).U8(0).U8(0).U8(8).U8(8);
        U8(9).I32(4).I32(n).I32(n);
        U8(16).I32(4).I32(n);
        for (int32_t i = 0; i < n; ++i)
            U8(9).I32(5 + i);
        return *this;
    }
};

GameSave OneNewRecord() {
    GameSave container;
    container.saves.Add(std::make_unique<Save>());
    return container;
}

void BM_SaveWrite(benchmark::State& state) {
    const GameSave container = OneNewRecord();
    std::string out;
    for (auto _ : state) {
        NrbfWriter::Write(container, out);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * out.size()));
}
BENCHMARK(BM_SaveWrite);

void BM_SaveRead(benchmark::State& state) {
    const std::string bytes = NrbfWriter::Write(OneNewRecord());
    for (auto _ : state) {
        // The container dies inside the loop, so the time covers freeing the records as well as
        // reading them.
        auto container = NrbfReader::Read(bytes);
        benchmark::DoNotOptimize(container.get());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(BM_SaveRead);

// A container listing as many records as fit, each a ClassWithId of a class without members.
std::string ManyRecords() {
    const int32_t n = (MiB - 700) / 14;
    Bytes b;
    b.Header().Container().ListOf(n);
    b.U8(5).I32(5).Str("Save").I32(0).I32(2);
    for (int32_t i = 1; i < n; ++i)
        b.U8(1).I32(5 + i).I32(5);
    return b.U8(11).s;
}

// Empty texts, each its own object, and no container.
std::string ManyTexts() {
    Bytes b;
    b.Header();
    // A text takes 6 bytes and the size is checked before adding it, so a limit 8 bytes short of 1
    // MiB leaves room for the last text and the end byte.
    for (int32_t id = 10; b.s.size() < MiB - 8; ++id)
        b.U8(6).I32(id).Str("");
    return b.U8(11).s;
}

// One record class with as many unnamed text members as fit, all null.
std::string ManyMembers() {
    // A member costs 3 bytes: an empty name, a type byte and a null. They are written as three
    // separate runs, so all 349492 names come before the first value.
    const int32_t n = (MiB - 100) / 3;
    Bytes b;
    b.Header().U8(5).I32(1).Str("Save").I32(n);
    for (int32_t i = 0; i < n; ++i)
        b.Str("");
    for (int32_t i = 0; i < n; ++i)
        b.U8(1);
    b.I32(2);
    for (int32_t i = 0; i < n; ++i)
        b.U8(10);
    return b.U8(11).s;
}

// One text of half the input, named by as many records as fit in the other half: copied into every
// record it would take thousands of times the input.
std::string ManyCopiesOfOneText() {
    const int32_t n = static_cast<int32_t>((MiB / 2 - 700) / 19);
    constexpr int32_t textId = 2000000000;
    const std::string text(MiB / 2, 'e');
    Bytes b;
    b.Header().Container().ListOf(n);
    b.U8(5).I32(5).Str("Save").I32(1).Str("lang").U8(1).I32(2);
    b.U8(6).I32(textId);
    auto length = static_cast<uint32_t>(text.size());
    for (; length >= 0x80; length >>= 7)
        b.U8(static_cast<uint8_t>((length & 0x7F) | 0x80));
    b.U8(static_cast<uint8_t>(length));
    b.s += text;
    for (int32_t i = 1; i < n; ++i)
        b.U8(1).I32(5 + i).I32(5).U8(9).I32(textId);
    return b.U8(11).s;
}

// References, all to one text, in one array.
std::string ManyReferences() {
    const int32_t n = (MiB - 100) / 5;
    Bytes b;
    // The text comes first, so the references point backwards. A reader that used ids as table
    // indexes would need two billion slots for this one object.
    b.Header().U8(6).I32(2000000000).Str("x").U8(16).I32(1).I32(n);
    for (int32_t i = 0; i < n; ++i)
        b.U8(9).I32(2000000000);
    return b.U8(11).s;
}

// Arrays nested to the reader's depth limit, again and again.
std::string DeepNesting() {
    Bytes b;
    b.Header();
    for (int32_t id = 10; b.s.size() < MiB - 200;) {
        // The bound is inclusive, so a chain has MaxDepth + 1 arrays, each holding the next as its
        // only element, and the null after the loop fills the innermost. Advancing id here keeps
        // ids distinct across chains.
        for (int d = 0; d <= NrbfReader::MaxDepth; ++d)
            b.U8(16).I32(id++).I32(1);
        b.U8(10);
    }
    return b.U8(11).s;
}

// Records nested inline in one another to the depth limit, every one of them listed.
std::string NestedRecords() {
    const int32_t perChain = NrbfReader::MaxDepth + 1;
    const int32_t chains = (MiB - 700) / (perChain * 18 + 1); // 5 for its reference, 13 for the record
    const int32_t n = chains * perChain;
    Bytes b;
    b.Header().Container().ListOf(n);
    for (int32_t c = 0; c < chains; ++c) {
        for (int32_t d = 0; d < perChain; ++d) {
            const int32_t id = 5 + c * perChain + d;
            if (id == 5) {
                b.U8(5).I32(5).Str("Save").I32(2).Str("money").Str("n").U8(0).U8(2).U8(8).I32(2);
            } else {
                b.U8(1).I32(id).I32(5);
            }
            b.I32(d);
        }
        b.U8(10);
    }
    return b.U8(11).s;
}

void Hostile(benchmark::State& state, std::string (*make)()) {
    const std::string bytes = make();
    std::size_t peak = 0;
    for (auto _ : state) {
        const std::size_t before = heap_counter::liveBytes;
        heap_counter::peakBytes = heap_counter::liveBytes;
        try {
            auto container = NrbfReader::Read(bytes);
            benchmark::DoNotOptimize(container.get());
        } catch (const UnreadableSaveError&) {
        }
        peak = std::max(peak, heap_counter::peakBytes - before);
    }
    state.counters["input_KiB"] = static_cast<double>(bytes.size()) / 1024;
    state.counters["peak_MB"] = static_cast<double>(peak) / 1e6;
}
BENCHMARK_CAPTURE(Hostile, ReadManyRecords, ManyRecords)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Hostile, ReadManyTexts, ManyTexts)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Hostile, ReadManyMembers, ManyMembers)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Hostile, ReadManyCopiesOfOneText, ManyCopiesOfOneText)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Hostile, ReadManyReferences, ManyReferences)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Hostile, ReadDeepNesting, DeepNesting)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Hostile, ReadNestedRecords, NestedRecords)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
