// The copy through the buffer, as it runs where the kernel cannot copy between
// the two files (another file system, a file system without copy_file_range):
// the same bytes, holes kept, a full disk and a stopped copy reported, and
// the stop asked after every block. The data mover is called with the kernel
// ways closed, and the platform's copy runs once between two real file
// systems where the machine has a tmpfs beside the test directory.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/dos_types.h"
#include "platform/posix/copy_data.h"
#include "sparse_files.h"
#include "support/temp_drives.h"

namespace drav {
namespace {

using namespace test;

// An open descriptor, closed at the end of the scope.
struct Open {
    int fd;
    Open(const std::string& path, int flags) : fd(open(path.c_str(), flags | O_CLOEXEC, 0644)) {}
    ~Open() {
        if (fd >= 0) close(fd);
    }
};

struct Copied {
    CopyStep step;
    int err;
    uint64_t copied;
    std::vector<uint64_t> progress;
};

// Copies host file from to host file to with the data mover, through the
// buffer only; the progress answers false from call number stop_at on.
Copied copy_buffered(const std::string& from, const std::string& to, bool holes, size_t stop_at = SIZE_MAX) {
    Open in(from, O_RDONLY), out(to, O_WRONLY | O_CREAT | O_TRUNC);
    EXPECT_GE(in.fd, 0) << from;
    EXPECT_GE(out.fd, 0) << to;
    struct stat st {};
    fstat(in.fd, &st);
    CopyRoute route;
    route.clone = false;
    route.kernel = false;
    Copied result{};
    auto progress = [&](uint64_t at) {
        result.progress.push_back(at);
        return result.progress.size() <= stop_at;
    };
    result.step = copy_data(in.fd, out.fd, static_cast<uint64_t>(st.st_size), holes, progress, result.copied, route);
    result.err = errno;
    return result;
}

// Files of whole blocks and a piece, one that fits a block, an empty one, and
// files with holes (copied extent by extent).
struct Case {
    const char* what;
    uint64_t size;
    std::vector<Extent> extents;  // all of it when none and not sparse
    bool sparse;
};
const Case cases[] = {
    {"three blocks and a piece", 3 * MiB + 12345, {}, false},
    {"less than a block", 5000, {}, false},
    {"empty", 0, {}, false},
    {"holes between data", 24 * MiB, {{0, 70000}, {10 * MiB + 5, 2 * MiB + 7}, {24 * MiB - 3000, 3000}}, true},
    {"a hole at the end", 16 * MiB, {{MiB, 1500000}}, true},
    {"all hole", 8 * MiB, {}, true},
};

TEST(CopyBuffered, TheBytesAreTheSameAndHolesStayHoles) {
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDrives td;
        if (c.sparse && !keeps_holes(td.host("c"))) GTEST_SKIP() << "the file system here keeps no holes";
        const std::string source = td.host("c/SOURCE.BIN"), target = td.host("d/TARGET.BIN");
        if (c.sparse)
            make_sparse(source, c.size, c.extents);
        else
            make_sparse(source, c.size, {{0, c.size}});

        Copied r = copy_buffered(source, target, c.sparse);
        ASSERT_EQ(r.step, CopyStep::none) << "errno " << r.err;
        EXPECT_EQ(r.copied, c.size);
        EXPECT_EQ(stat_of(target).st_size, static_cast<off_t>(c.size));
        EXPECT_TRUE(read_range(target, 0, c.size) == read_range(source, 0, c.size));
        if (c.sparse) {
            EXPECT_TRUE(holes_kept(target, c.extents)) << stat_of(target).st_blocks << " blocks";
        }
        // The progress climbs to the whole size; without holes it is told
        // (and may stop the copy) after every block through the buffer.
        if (c.size > 0) {
            ASSERT_FALSE(r.progress.empty());
            EXPECT_EQ(r.progress.back(), c.size);
        }
        for (size_t i = 0; i < r.progress.size(); ++i) {
            uint64_t before = i == 0 ? 0 : r.progress[i - 1];
            EXPECT_GT(r.progress[i], before) << "call " << i;
            if (!c.sparse) {
                EXPECT_LE(r.progress[i] - before, COPY_BUFFER_BLOCK) << "call " << i;
            }
        }
    }
}

TEST(CopyBuffered, AFullDiskAndAnUnreadableSourceAreReported) {
    TempDrives td;
    const bool sparse_ok = keeps_holes(td.host("c"));
    make_sparse(td.host("c/PLAIN.BIN"), 2 * MiB, {{0, 2 * MiB}});
    make_sparse(td.host("c/SPARSE.BIN"), 8 * MiB, {{MiB, 5000}, {6 * MiB, 5000}});
    struct Failure {
        const char* what;
        std::string from, to;
        bool holes;
        CopyStep step;
        int err;
    };
    const Failure failures[] = {
        {"a full disk", td.host("c/PLAIN.BIN"), "/dev/full", false, CopyStep::write, ENOSPC},
        {"a full disk, a file with holes", td.host("c/SPARSE.BIN"), "/dev/full", true, CopyStep::write, ENOSPC},
        {"a directory as the source", td.host("c"), td.host("d/OUT.BIN"), false, CopyStep::read, EISDIR},
    };
    for (const Failure& f : failures) {
        SCOPED_TRACE(f.what);
        if (f.holes && !sparse_ok) continue;
        if (f.to == "/dev/full" && access("/dev/full", W_OK) != 0) continue;
        Copied r = copy_buffered(f.from, f.to, f.holes);
        EXPECT_EQ(r.step, f.step);
        EXPECT_EQ(r.err, f.err);
    }
}

TEST(CopyBuffered, ProgressThatSaysStopEndsTheCopyAfterThatBlock) {
    TempDrives td;
    const bool sparse_ok = keeps_holes(td.host("c"));
    make_sparse(td.host("c/PLAIN.BIN"), 4 * MiB + 100, {{0, 4 * MiB + 100}});
    make_sparse(td.host("c/SPARSE.BIN"), 16 * MiB, {{0, 3 * MiB}, {8 * MiB, 3 * MiB}});
    struct Stop {
        const char* what;
        const char* file;
        bool holes;
        size_t stop_at;  // the number of the call that says stop, from 0
    };
    const Stop stops[] = {
        {"at the first block", "PLAIN.BIN", false, 0},
        {"in the middle", "PLAIN.BIN", false, 2},
        {"at the last block", "PLAIN.BIN", false, 4},
        {"in the first extent", "SPARSE.BIN", true, 1},
        {"in the second extent", "SPARSE.BIN", true, 4},
    };
    for (const Stop& s : stops) {
        SCOPED_TRACE(s.what);
        if (s.holes && !sparse_ok) continue;
        const std::string source = td.host("c/") + s.file, target = td.host("d/") + s.file;
        Copied r = copy_buffered(source, target, s.holes, s.stop_at);
        EXPECT_EQ(r.step, CopyStep::aborted);
        // Asked no more after the stop, which came when the block it was told
        // of was written (and nothing after it).
        ASSERT_EQ(r.progress.size(), s.stop_at + 1);
        const uint64_t reached = r.progress.back();
        EXPECT_EQ(stat_of(target).st_size, static_cast<off_t>(reached));
        EXPECT_TRUE(read_range(target, 0, reached) == read_range(source, 0, reached));
    }
}

// The platform's copy from a tmpfs to the test directory's file system: the
// kernel can neither clone nor copy between them, so the data goes through
// the buffer.
TEST(CopyBuffered, ACopyBetweenTwoFileSystemsGoesThroughTheBuffer) {
    char shm[] = "/dev/shm/drav-test-XXXXXX";
    if (!mkdtemp(shm)) GTEST_SKIP() << "no tmpfs at /dev/shm";
    struct Remove {
        std::string dir;
        ~Remove() { std::filesystem::remove_all(dir); }
    } remove{shm};
    // E: is the directory on the tmpfs, reached through a link in the tree.
    TempDrives td({{'C', "c"}, {'D', "d"}, {'E', "shm", false, false}});
    ASSERT_EQ(symlink(shm, td.host("shm").c_str()), 0);
    if (stat_of(shm).st_dev == stat_of(td.host("d")).st_dev) GTEST_SKIP() << "/dev/shm is the test directory's file system";
    td.remake_platform();
    const std::vector<Extent> extents = {{100, 4000}, {5 * MiB, MiB + 1}};
    const std::string plain = std::string(shm) + "/PLAIN.BIN", sparse = std::string(shm) + "/SPARSE.BIN";
    make_sparse(plain, 3 * MiB + 1, {{0, 3 * MiB + 1}});
    make_sparse(sparse, 12 * MiB, extents);

    for (const char* name : {"PLAIN.BIN", "SPARSE.BIN"}) {
        SCOPED_TRACE(name);
        CopyFailure failure;
        ASSERT_EQ(td.platform().copy_file(std::string("E:\\") + name, std::string("D:\\") + name, {}, failure), DOS_OK);
        const std::string source = std::string(shm) + "/" + name, target = td.host("d/") + name;
        const uint64_t size = static_cast<uint64_t>(stat_of(source).st_size);
        EXPECT_EQ(stat_of(target).st_size, stat_of(source).st_size);
        EXPECT_TRUE(read_range(target, 0, size) == read_range(source, 0, size));
    }
    if (keeps_holes(td.host("d"))) {
        EXPECT_TRUE(holes_kept(td.host("d/SPARSE.BIN"), extents));
    }
}

}  // namespace
}  // namespace drav
