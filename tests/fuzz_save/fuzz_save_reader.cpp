// libFuzzer target for the save-file reader. Besides the sanitizers' own checks it fails when an
// input makes the reader hold more than 16 MB of heap, or when a container it accepted does not
// survive being written and read again.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <string_view>

#include "game/state/NrbfReader.h"
#include "game/state/NrbfWriter.h"
#include "game/state/UnreadableSaveError.h"
#include "tests/support/HeapCounter.h"

namespace {

// NaN never equals itself, so two records that both hold it in lightIntensity would look changed.
// In that case the field is zeroed in copies and the rest compared; if only one side is NaN, the
// plain comparison reports the difference.
bool SameRecord(const Save& a, const Save& b) {
    if (std::isnan(a.lightIntensity) && std::isnan(b.lightIntensity)) {
        Save x = a;
        Save y = b;
        x.lightIntensity = y.lightIntensity = 0;
        return x == y;
    }
    return a == b;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    constexpr std::size_t MemoryLimit = 16u << 20;
    // Memory already live is subtracted, and the peak is pulled down to the same level, so an
    // earlier input's peak does not count against this one.
    const std::size_t baseline = heap_counter::liveBytes;
    heap_counter::peakBytes = heap_counter::liveBytes;
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    try {
        const auto container = NrbfReader::Read(bytes);
        // Measured before writing back, so only the first read counts; exactly 16 MB still passes.
        if (heap_counter::peakBytes - baseline > MemoryLimit) {
            std::fprintf(stderr, "reading held %zu bytes of heap\n", heap_counter::peakBytes - baseline);
            std::abort();
        }
        const auto again = NrbfReader::Read(NrbfWriter::Write(*container));
        // Equal counts are established first, which keeps the index valid for both lists in the
        // loop below.
        if (again->saves.Count() != container->saves.Count() ||
            again->saves.Capacity() != container->saves.Capacity() ||
            again->saves.Version() != container->saves.Version()) {
            std::fprintf(stderr, "written back, the list changed\n");
            std::abort();
        }
        for (std::size_t i = 0; i < container->saves.Count(); ++i) {
            if (!SameRecord(again->saves[i], container->saves[i])) {
                std::fprintf(stderr, "written back, record %zu changed\n", i);
                std::abort();
            }
        }
    } catch (const UnreadableSaveError&) {
        // Refusing an input is a normal outcome, but the same limit applies: the peak still shows
        // what was held before the exception released it.
        if (heap_counter::peakBytes - baseline > MemoryLimit) {
            std::fprintf(stderr, "rejecting the input held %zu bytes of heap\n",
                         heap_counter::peakBytes - baseline);
            std::abort();
        }
    }
    return 0;
}
