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

#include "archives/find_block.h"
#include "platform/posix/posix_platform.h"

using namespace drav;

int main(int argc, char** argv) {
    static const char* const kinds[] = {"", "zip", "lzh", "arc", "arj"};
    if (argc < 3) {
        std::fputs("usage: reader_walk zip|lzh|arc|arj ARCHIVE [RUNS]\n", stderr);
        return 2;
    }
    int kind = KIND_ZIP;
    while (kind <= KIND_ARJ && std::strcmp(argv[1], kinds[kind]) != 0) ++kind;
    if (kind > KIND_ARJ) return 2;
    int runs = argc > 3 ? std::atoi(argv[3]) : 5;
    std::unique_ptr<Platform> p = make_posix_platform();
    const ReaderPair& pair = reader_pair(static_cast<ArchiveKind>(kind));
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
