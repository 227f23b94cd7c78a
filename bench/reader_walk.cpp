// The archive readers alone: walks an archive from find-first to the end,
// as the listing does, and prints the member count and the best time of a
// few walks (bench/reader_list.sh puts it beside the whole dravls run).
//
//   reader_walk zip|lzh|arc|arj ARCHIVE [RUNS]
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "archives/archive_format.h"
#include "platform/posix/posix_platform.h"

using namespace drav;

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fputs("usage: reader_walk zip|lzh|arc|arj ARCHIVE [RUNS]\n", stderr);
        return 2;
    }
    const ArchiveFormat* format = nullptr;
    for (const ArchiveFormat& f : archive_formats())
        if (std::strcmp(argv[1], f.name) == 0) format = &f;
    if (!format) return 2;
    int runs = argc > 3 ? std::atoi(argv[3]) : 5;
    std::unique_ptr<Platform> p = make_posix_platform();
    const ReaderPair& pair = format->reader;
    double best = 1e9;
    long members = 0;
    for (int run = 0; run < runs; ++run) {
        auto start = std::chrono::steady_clock::now();
        ReaderStatus status;
        FindBlock block;
        members = 0;
        for (int rc = pair.find_first(*p, status, argv[2], "*.*", block, 255); rc == 0;
             rc = pair.find_next(*p, status, block)) {
            ++members;
        }
        std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - start;
        if (took.count() < best) best = took.count();
    }
    std::printf("%ld members, best of %d walks %.1f ms\n", members, runs, best);
    return 0;
}
