// PNG files written with zlib directly, so that large images compress on
// several threads: the rows are cut into runs, each run deflated on a thread
// of its own into a raw stream ending on a byte boundary (a sync flush), and
// the runs joined into the one zlib stream of the image data, as pigz does.
// Rows use the "up" filter, which turns the long flat runs of board images
// into zeros.
#include "host/gerbertool/png_file.h"

#include <zlib.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <system_error>
#include <thread>

#include "host/gerbertool/progress.h"

namespace {

constexpr int compressionLevel = 1;   // board images are large and flat
constexpr int32_t minimumRunRows = 32;
constexpr unsigned maximumRuns = 16;
constexpr uint8_t filterUp = 2;

// One run of rows deflated: its bytes, the Adler-32 of its filtered rows and
// their length.
struct Run {
    int32_t first = 0;
    int32_t rows = 0;
    std::string deflated;
    uLong adler = 0;
    size_t length = 0;
    bool ok = false;
};

// A raw deflate stream, ended with its owner.
struct DeflateStream {
    z_stream stream = {};
    bool ready = false;
    DeflateStream() {
        ready = deflateInit2(&stream, compressionLevel, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) == Z_OK;
    }
    ~DeflateStream() {
        if (ready) deflateEnd(&stream);
    }
    DeflateStream(const DeflateStream&) = delete;
    DeflateStream& operator=(const DeflateStream&) = delete;
};

// Filters and deflates the rows of `run`; the last run ends the stream.
void deflateRows(Run& run, const std::vector<uint8_t>& bgrRows, int32_t width, bool last) {
    const size_t stride = static_cast<size_t>(width) * 3;
    DeflateStream deflater;
    if (!deflater.ready) return;
    z_stream& stream = deflater.stream;
    std::vector<uint8_t> line(stride + 1);
    std::vector<uint8_t> previous(stride, 0);
    std::vector<uint8_t> current(stride);
    std::array<unsigned char, 1 << 16> out;
    run.adler = adler32(0, nullptr, 0);
    bool ok = true;
    const auto toRgb = [&](int32_t y, std::vector<uint8_t>& rgb) {
        const uint8_t* bgr = bgrRows.data() + static_cast<size_t>(y) * stride;
        for (size_t x = 0; x < stride; x += 3) {
            rgb[x] = bgr[x + 2];
            rgb[x + 1] = bgr[x + 1];
            rgb[x + 2] = bgr[x];
        }
    };
    // The row above the run, for the filter.
    if (run.first > 0) toRgb(run.first - 1, previous);
    for (int32_t i = 0; i < run.rows && ok; ++i) {
        toRgb(run.first + i, current);
        line[0] = filterUp;
        for (size_t x = 0; x < stride; ++x) line[x + 1] = static_cast<uint8_t>(current[x] - previous[x]);
        std::swap(previous, current);
        run.adler = adler32(run.adler, line.data(), static_cast<uInt>(line.size()));
        run.length += line.size();
        stream.next_in = line.data();
        stream.avail_in = static_cast<uInt>(line.size());
        const int flush = i + 1 < run.rows ? Z_NO_FLUSH : last ? Z_FINISH : Z_SYNC_FLUSH;
        do {
            stream.next_out = out.data();
            stream.avail_out = static_cast<uInt>(out.size());
            const int status = deflate(&stream, flush);
            if (status == Z_STREAM_ERROR) ok = false;
            run.deflated.append(reinterpret_cast<const char*>(out.data()), out.size() - stream.avail_out);
        } while (ok && (stream.avail_in > 0 || stream.avail_out == 0));
    }
    run.ok = ok;
}

// deflateRows on a thread of its own or this one: a run that runs out of
// memory is not ok, and nothing is thrown.
void deflateRun(Run& run, const std::vector<uint8_t>& bgrRows, int32_t width, bool last) {
    try {
        deflateRows(run, bgrRows, width, last);
    } catch (const std::bad_alloc&) {
        run.ok = false;
    }
}

void putBigEndian(std::string& to, uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) to.push_back(static_cast<char>((value >> shift) & 0xFF));
}

bool writeChunk(FILE* file, const char* type, const std::string& data) {
    std::string chunk;
    putBigEndian(chunk, static_cast<uint32_t>(data.size()));
    chunk.append(type, 4);
    chunk += data;
    const uLong crc = crc32(crc32(0, nullptr, 0), reinterpret_cast<const Bytef*>(chunk.data() + 4),
                            static_cast<uInt>(chunk.size() - 4));
    putBigEndian(chunk, static_cast<uint32_t>(crc));
    return std::fwrite(chunk.data(), 1, chunk.size(), file) == chunk.size();
}

}  // namespace

bool writePng(const std::string& path, int32_t width, int32_t height, const std::vector<uint8_t>& bgrRows,
              std::string& error) {
    if (width <= 0 || height <= 0 ||
        bgrRows.size() < static_cast<size_t>(width) * 3 * static_cast<size_t>(height)) {
        error = "the PNG cannot be written";
        return false;
    }
    std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(path.c_str(), "wb"), std::fclose);
    if (!file) {
        error = "cannot create the output file";
        return false;
    }
    const unsigned threads = std::max(1u, std::min(std::thread::hardware_concurrency(), maximumRuns));
    const int32_t count = std::clamp(height / minimumRunRows, 1, static_cast<int32_t>(threads));
    const int32_t rowsPerRun = (height + count - 1) / count;
    std::vector<Run> runs;
    for (int32_t first = 0; first < height; first += rowsPerRun) {
        Run run;
        run.first = first;
        run.rows = std::min(rowsPerRun, height - first);
        runs.push_back(std::move(run));
    }
    std::vector<std::thread> workers;
    workers.reserve(runs.size());
    // A run whose thread cannot be started (no thread, no memory) is deflated here.
    for (size_t i = 1; i < runs.size(); ++i) {
        try {
            workers.emplace_back(deflateRun, std::ref(runs[i]), std::cref(bgrRows), width, i + 1 == runs.size());
        } catch (const std::system_error&) {
            deflateRun(runs[i], bgrRows, width, i + 1 == runs.size());
        } catch (const std::bad_alloc&) {
            deflateRun(runs[i], bgrRows, width, i + 1 == runs.size());
        }
    }
    deflateRun(runs[0], bgrRows, width, runs.size() == 1);
    for (std::thread& worker : workers) worker.join();

    static const unsigned char signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    bool ok = std::fwrite(signature, 1, sizeof signature, file.get()) == sizeof signature;
    std::string header;
    putBigEndian(header, static_cast<uint32_t>(width));
    putBigEndian(header, static_cast<uint32_t>(height));
    header += std::string("\x08\x02\x00\x00\x00", 5);   // 8 bits, RGB, deflate, adaptive filters, no interlace
    ok = ok && writeChunk(file.get(), "IHDR", header);
    // The zlib stream: its header (deflate, 32K window, fastest), the runs,
    // and the Adler-32 of all the filtered rows.
    ok = ok && writeChunk(file.get(), "IDAT", std::string("\x78\x01", 2));
    uLong adler = adler32(0, nullptr, 0);
    int32_t written = 0;
    for (const Run& run : runs) {
        ok = ok && run.ok && writeChunk(file.get(), "IDAT", run.deflated);
        adler = adler32_combine(adler, run.adler, static_cast<z_off_t>(run.length));
        written += run.rows;
        progress().set(written);
    }
    std::string trailer;
    putBigEndian(trailer, static_cast<uint32_t>(adler));
    ok = ok && writeChunk(file.get(), "IDAT", trailer) && writeChunk(file.get(), "IEND", "");
    ok = std::fflush(file.get()) == 0 && ok;
    if (!ok) error = "the PNG cannot be written";
    return ok;
}
