// The platform's file copy of a file with holes: the copy holds the same
// bytes, its holes stay holes (it takes about the disk space of the data),
// its time stamp is the source's, the progress reaches the whole size, and a
// copy stopped in the middle leaves nothing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/dos_types.h"
#include "sparse_files.h"
#include "support/temp_drives.h"

namespace drav {
namespace {

using namespace test;

struct Case {
    const char* what;
    uint64_t size;
    std::vector<Extent> extents;
    bool whole_compare;  // small enough to compare every byte
};

TEST(CopySparse, HolesStayHolesAndTheBytesAreTheSame) {
    const Case cases[] = {
        {"data at the start, middle and end", 40 * MiB,
         {{0, 100000}, {20 * MiB + 123, 3 * MiB}, {40 * MiB - 5000, 5000}}, true},
        {"a hole at the end", 12 * MiB, {{4 * MiB, 9000}}, true},
        {"all hole", 30 * MiB, {}, true},
        {"a small file with a hole", 900 * 1024, {{0, 10}, {800 * 1024, 10}}, true},
        {"two terabytes, data at the start, middle and end", uint64_t{2} << 40,
         {{0, 4096}, {uint64_t{1} << 40, 70000}, {(uint64_t{2} << 40) - 100, 100}}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDrives td;
        td.make_dir("c");
        td.make_dir("d");
        if (!keeps_holes(td.host("c"))) GTEST_SKIP() << "the file system of " << td.host("c") << " keeps no holes";
        const std::string source = td.host("c/SPARSE.BIN"), target = td.host("d/SPARSE.BIN");
        make_sparse(source, c.size, c.extents);
        struct timespec old_times[2] = {{1000000000, 0}, {1200000000, 500}};
        ASSERT_EQ(utimensat(AT_FDCWD, source.c_str(), old_times, 0), 0);

        uint64_t last_progress = 0;
        CopyCallbacks callbacks;
        callbacks.progress = [&](uint64_t n) {
            EXPECT_GE(n, last_progress);
            last_progress = n;
            return true;
        };
        CopyFailure failure;
        ASSERT_EQ(td.platform().copy_file("C:\\SPARSE.BIN", "D:\\SPARSE.BIN", callbacks, failure), DOS_OK);

        struct stat from = stat_of(source), to = stat_of(target);
        EXPECT_EQ(to.st_size, from.st_size);
        EXPECT_EQ(to.st_mtim.tv_sec, 1200000000);
        EXPECT_EQ(last_progress, c.size);
        EXPECT_TRUE(holes_kept(target, c.extents)) << to.st_blocks << " blocks";
        if (c.whole_compare) {
            EXPECT_TRUE(read_range(target, 0, c.size) == read_range(source, 0, c.size));
        }
        for (const Extent& e : c.extents) {
            uint64_t around = e.offset >= 4096 ? e.offset - 4096 : 0;
            uint64_t len = std::min<uint64_t>(e.offset + e.length + 4096, c.size) - around;
            EXPECT_TRUE(read_range(target, around, len) == read_range(source, around, len)) << "at " << e.offset;
        }
    }
}

TEST(CopySparse, AStoppedCopyOfAFileWithHolesLeavesNothing) {
    // Stopped at the first extent, at a later one, and at the end: a file
    // of one step (written under its name) and a larger one.
    struct Stop {
        const char* what;
        uint64_t size;
        int calls_before_stop;
    };
    const Stop stops[] = {
        {"a small file, at once", 900 * 1024, 0},
        {"a large file, at once", 64 * MiB, 0},
        {"a large file, after some data", 64 * MiB, 2},
    };
    for (const Stop& s : stops) {
        SCOPED_TRACE(s.what);
        TempDrives td;
        td.make_dir("c");
        td.make_dir("d");
        if (!keeps_holes(td.host("c"))) GTEST_SKIP() << "the file system of " << td.host("c") << " keeps no holes";
        make_sparse(td.host("c/SPARSE.BIN"), s.size, {{0, 5000}, {s.size / 2, 5000}, {s.size - 5000, 5000}});
        int calls = 0;
        CopyCallbacks callbacks;
        callbacks.progress = [&](uint64_t) { return calls++ < s.calls_before_stop; };
        CopyFailure failure;
        EXPECT_NE(td.platform().copy_file("C:\\SPARSE.BIN", "D:\\SPARSE.BIN", callbacks, failure), DOS_OK);
        EXPECT_EQ(failure.step, CopyStep::aborted);
        EXPECT_TRUE(std::filesystem::is_empty(td.host("d")));
    }
}

}  // namespace
}  // namespace drav
