// vg-analyse: runs one of the application's analyses on a raw-force CSV (or one in the
// example-recording layout) and prints the result: as JSON in SI units, its metric tables
// alone (--metrics-only), or one line per metric in the display units (--table).
// Usage: vg-analyse --analysis <kind> --rate <Hz> [--layout raw|example] [options] <file | ->
// Exit status: 0 done, 1 the recording could not be read or analysed, 2 a wrong command line.
#include <fcntl.h>
#if defined(__GLIBC__)
#include <malloc.h>
#endif
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <exception>
#include <fstream>
#include <iostream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "analysis_kind.h"
#include "command_line.h"
#include "core/debug_log.h"
#include "core/memory_pages.h"
#include "core/metric.h"
#include "definitions.h"
#include "metric_lines.h"

#ifndef VG_DEFAULT_ASSET_DIR
#define VG_DEFAULT_ASSET_DIR "assets"
#endif

namespace {

// Reads in large blocks: a recording of minutes is megabytes.
std::string readAll(std::istream& in) {
    std::string text;
    constexpr std::size_t block = 1 << 20;
    while (in) {
        const std::size_t had = text.size();
        text.resize(had + block);
        in.read(text.data() + had, static_cast<std::streamsize>(block));
        text.resize(had + static_cast<std::size_t>(in.gcount()));
    }
    if (in.bad())
        throw std::runtime_error("Cannot read the recording");
    return text;
}

// The bytes of the recording, read whole: a regular file in one sized read into the heap,
// whose pages are large (see keepLargeBlocksInHeap; a mapping of the file would take its
// pages 4 KB at a time), standard input in large blocks.
class InputBytes {
  public:
    explicit InputBytes(const std::string& name) {
        if (name == "-") {
            text_ = readAll(std::cin);
            return;
        }
        if (readRegularFile(name))
            return;
        std::ifstream file(name, std::ios::binary);
        if (!file)
            throw std::runtime_error("Cannot open \"" + name + "\"");
        text_ = readAll(file);
    }

    std::string_view view() const { return text_; }

  private:
    bool readRegularFile(const std::string& name) {
        const int fd = open(name.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            return false;
        struct stat info {};
        if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
            close(fd);
            return false;
        }
        text_.resize(static_cast<std::size_t>(info.st_size));
        std::size_t got = 0;
        bool failed = false;
        while (got < text_.size()) {
            const ssize_t n = read(fd, text_.data() + got, text_.size() - got);
            if (n < 0 && errno == EINTR)
                continue;
            failed = n < 0;
            if (n <= 0)
                break;
            got += static_cast<std::size_t>(n);
        }
        close(fd);
        if (failed)
            throw std::runtime_error("Cannot read \"" + name + "\"");
        text_.resize(got);  // a file that shrank meanwhile
        return true;
    }

    std::string text_;
};

// The size of a regular file, 0 for anything else (standard input among them).
std::size_t regularFileSize(const std::string& name) {
    struct stat info {};
    if (name == "-" || stat(name.c_str(), &info) != 0 || !S_ISREG(info.st_mode))
        return 0;
    return static_cast<std::size_t>(info.st_size);
}

// A run allocates and frees columns of a whole recording (megabytes each) many times. Kept in
// the heap rather than mapped and unmapped each time, their pages are zeroed by the kernel
// once per run instead of once per column. The heap's first stretch, room for the columns of
// a recording of `inputBytes`, is asked for on large pages: faulting in a fresh 4-KB page at
// a time cost this program more than the whole analysis.
void keepLargeBlocksInHeap(std::size_t inputBytes) {
#if defined(__GLIBC__)
    mallopt(M_MMAP_THRESHOLD, 256 << 20);
    mallopt(M_TRIM_THRESHOLD, 512 << 20);
    constexpr std::size_t kLeast = std::size_t{16} << 20;
    constexpr std::size_t kMost = std::size_t{192} << 20;
    // Each sample line of about 18 bytes becomes a few columns of 8-byte numbers.
    const std::size_t room = std::clamp(inputBytes * 4, kLeast, kMost);
    if (void* block = std::malloc(room)) {
        vg::memory_pages::preferLargePages(block, room);
        std::free(block);
    }
#else
    (void)inputBytes;
#endif
}

// The analyses' debug lines (their timings among them) reach standard error only on request,
// so that a plain run prints nothing there but what the user needs to know.
void routeDebugLines(bool verbose) {
    if (verbose) {
        vg::DebugLog::setSink([](std::string_view line) { std::cerr << line << '\n'; });
    } else {
        vg::DebugLog::setSink([](std::string_view) {});
    }
}

std::string printed(const vg::analyse::AnalysisOutput& output,
                    const vg::analyse::CommandLine& line) {
    using vg::analyse::Output;
    const int indent = line.pretty ? 2 : -1;
    switch (line.output) {
        case Output::full:
            return output.result.dump(indent) + '\n';
        case Output::metricsOnly:
            return output.metricsOnly.dump(indent) + '\n';
        case Output::table:
            return vg::analyse::formatTables(output.tables);
    }
    return {};
}

}  // namespace

int main(int argc, char** argv) {
    using namespace vg::analyse;
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    try {
        const CommandLine line = parseCommandLine(arguments);
        if (line.help) {
            std::cout << usage();
            return 0;
        }
        routeDebugLines(line.verbose);
        loadEnglishDefinitions(line.assetFolder.value_or(VG_DEFAULT_ASSET_DIR));
        vg::Metric::setForceUnit(line.forceUnit);
        vg::Metric::setDistanceUnit(line.distanceUnit);

        keepLargeBlocksInHeap(regularFileSize(line.input));
        const InputBytes bytes(line.input);
        const AnalysisInput input{bytes.view(),
                                  line.sampleRate,
                                  Options(line.options),
                                  line.layout,
                                  line.output == Output::full,
                                  line.output == Output::table};
        const AnalysisOutput output = line.kind->run(input);
        for (const std::string& note : output.notes)
            std::cerr << "vg-analyse: " << note << '\n';
        std::cout << printed(output, line);
        return std::cout.good() ? 0 : 1;
    } catch (const UsageError& error) {
        std::cerr << "vg-analyse: " << error.what() << '\n';
        return 2;
    } catch (const std::exception& error) {
        std::cerr << "vg-analyse: " << error.what() << '\n';
        return 1;
    }
}
