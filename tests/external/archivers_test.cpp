// The default archiver templates, each run by the archive operations on a
// real archive made by the real archiver: extract one, all and marked
// members, add a file, a directory and marked files, delete one and marked
// members, view and print (through stand-in viewer and printer commands),
// comment and extract with a password where the archiver can.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <optional>
#include <set>

#include "external/archive_operations.h"
#include "external/command_words.h"
#include "external/run_on_marked.h"
#include "external/run_program.h"
#include "external/template_expansion.h"
#include "fileops/file_commands.h"
#include "listing/listing.h"
#include "platform/platform.h"
#include "print/print_files.h"
#include "shell/panel_listing.h"
#include "shell/shell_fixture.h"
#include "support/run_command.h"

namespace drav::test {
namespace {

struct Archiver {
    ArchiveKind kind;
    const char* file;       // the archive's name on C:
    const char* make;       // makes it from the files in c/src (run there; $A is the archive)
    std::vector<std::string> members;  // what it holds
    bool comments;
    const char* make_encrypted;  // makes $A with a.txt under the password "secret"; null: none
};

const Archiver archivers[] = {
    {KIND_ZIP, "T.ZIP", "zip -q \"$A\" a.txt 'b c.txt' ./-x.txt README sub/s.txt",
     {"a.txt", "b c.txt", "-x.txt", "README", "s.txt"}, true, "zip -q -P secret \"$A\" a.txt"},
    {KIND_LZH, "T.LZH", "jlha a \"$A\" a.txt 'b c.txt' -x.txt README sub/s.txt >/dev/null",
     {"a.txt", "b c.txt", "-x.txt", "README", "s.txt"}, false, nullptr},
    {KIND_ARC, "T.ARC", "arc a \"$A\" a.txt -x.txt README sub/s.txt >/dev/null", {"a.txt", "-x.txt", "README", "s.txt"},
     false, nullptr},
    {KIND_ARJ, "T.ARJ", "arj a -y \"$A\" -- a.txt 'b c.txt' -x.txt README sub/s.txt >/dev/null",
     {"a.txt", "b c.txt", "-x.txt", "README", "s.txt"}, false, "arj a -y -gsecret \"$A\" a.txt >/dev/null"},
};

std::set<std::string> lower_set(const std::set<std::string>& in) {
    std::set<std::string> out;
    for (std::string s : in) {
        for (char& c : s) c = static_cast<char>(tolower(static_cast<unsigned char>(c)));
        out.insert(s);
    }
    return out;
}

// Standard input of this process (and so of the children) from a text, for
// the archivers that ask for a comment or a password.
class StdinFrom {
public:
    explicit StdinFrom(const std::string& text) {
        saved_ = dup(0);
        int fds[2];
        if (pipe(fds) != 0) return;
        if (write(fds[1], text.data(), text.size()) < 0) {}
        close(fds[1]);
        dup2(fds[0], 0);
        close(fds[0]);
    }
    ~StdinFrom() {
        dup2(saved_, 0);
        close(saved_);
    }

private:
    int saved_ = -1;
};

class ArchiverTest : public ShellTest, public ::testing::WithParamInterface<Archiver> {
protected:
    void SetUp() override {
        const Archiver& a = GetParam();
        for (const auto& [name, text] : files) drives.write_file("c/src/" + name, text);
        drives.write_file("c/src/sub/s.txt", "sub file\n");
        make(a.make, std::string("c/") + a.file);
        // Stand-ins for the viewer and the printer: they keep what they get.
        drives.write_file("bin/less", "#!/bin/sh\ncat \"$@\" > \"$STANDIN_OUT\"\n");
        drives.write_file("bin/lp", "#!/bin/sh\ncat > \"$STANDIN_OUT\"\n");
        chmod(drives.host("bin/less").c_str(), 0755);
        chmod(drives.host("bin/lp").c_str(), 0755);
        const char* path = getenv("PATH");
        saved_path = path ? path : "";
        setenv("PATH", (drives.host("bin") + ":" + saved_path).c_str(), 1);
        setenv("STANDIN_OUT", drives.host("standin.out").c_str(), 1);
        // arc leaves its work file in the temporary directory when it fails:
        // keep it in this test's own.
        const char* tmp = getenv("TMPDIR");
        saved_tmpdir = tmp ? std::optional<std::string>(tmp) : std::nullopt;
        drives.make_dir("tmp");
        setenv("TMPDIR", drives.host("tmp").c_str(), 1);
        drives.make_dir("d/OUT");
        start({}, "c");
    }
    void TearDown() override {
        setenv("PATH", saved_path.c_str(), 1);
        unsetenv("STANDIN_OUT");
        if (saved_tmpdir) {
            setenv("TMPDIR", saved_tmpdir->c_str(), 1);
        } else {
            unsetenv("TMPDIR");
        }
        ShellTest::TearDown();
    }

    void make(const std::string& command, const std::string& archive) {
        CommandResult r = run_command("cd '" + drives.host("c/src") + "' && A='" + drives.host(archive) + "' && " +
                                      command);
        ASSERT_EQ(r.status, 0) << command << "\n" << r.out << r.err;
    }
    std::string archive_dos() { return std::string("C:\\") + GetParam().file; }

    // Opens the archive in the panel (or another one of the same kind).
    void open_archive(const std::string& dos_path = "") {
        PanelState& p = state().panel;
        p.archive_kind = GetParam().kind;
        p.archive_path = dos_path.empty() ? archive_dos() : dos_path;
        ASSERT_EQ(load_listing(state()), ListingOutcome::Loaded);
        ASSERT_EQ(p.archive_kind, GetParam().kind) << "not listed as an archive";
    }
    void open_directory() {
        state().panel.archive_kind = KIND_DIRECTORY;
        state().platform.change_directory("C:\\src");
        ASSERT_EQ(load_listing(state()), ListingOutcome::Loaded);
    }
    // The members an archive lists now, through the panel's own reader.
    std::set<std::string> members(const std::string& dos_path = "") {
        open_archive(dos_path);
        std::set<std::string> out;
        for (const DirEntry& e : state().panel.entries)
            if (!(e.attributes & ATTR_DIRECTORY)) out.emplace(e.name());
        return out;
    }
    void mark(const std::vector<std::string>& names) {
        for (const std::string& n : names) {
            int i = index_of(n);
            ASSERT_GE(i, 0) << n;
            state().panel.entries[i].marked = 1;
        }
    }
    std::string command_name(const std::string& name) {
        int i = index_of(name);
        return i < 0 ? name : entry_command_name(state().panel, state().panel.entries[i]);
    }
    // The archive of the kind with two members of one name: s.txt ("top
    // file") at the top and sub/s.txt ("sub file").
    void make_two_of_one_name() {
        drives.write_file("c/src/s.txt", "top file\n");
        ArchiveKind k = GetParam().kind;
        make(k == KIND_ZIP   ? "zip -q \"$A\" s.txt sub/s.txt"
             : k == KIND_LZH ? "jlha a \"$A\" s.txt sub/s.txt >/dev/null"
                             : "arj a -y \"$A\" s.txt sub/s.txt >/dev/null",
             std::string("c/") + GetParam().file);
    }
    // The index of the listed member stored under this path, or -1.
    int index_of_stored(const std::string& path) {
        const PanelState& p = state().panel;
        for (int i = 0; i < p.entry_count(); ++i)
            if (entry_command_name(p, p.entries[i]) == path) return i;
        return -1;
    }
    // A name the archive holds as given (arc keeps upper case only).
    std::string held(const std::string& name) {
        for (const std::string& m : members())
            if (strcasecmp(m.c_str(), name.c_str()) == 0) return m;
        return name;
    }
    std::string out_file(const std::string& dir, const std::string& name) {
        for (const std::string& candidate : {name, lower(name), upper(name)})
            if (drives.exists(dir + "/" + candidate)) return drives.read_file(dir + "/" + candidate);
        return "<missing " + name + ">";
    }
    static std::string lower(std::string s) {
        for (char& c : s) c = static_cast<char>(tolower(static_cast<unsigned char>(c)));
        return s;
    }
    static std::string upper(std::string s) {
        for (char& c : s) c = static_cast<char>(toupper(static_cast<unsigned char>(c)));
        return s;
    }

    const std::vector<std::pair<std::string, std::string>> files = {
        {"a.txt", "alpha\n"}, {"b c.txt", "blank name\n"}, {"-x.txt", "dash name\n"}, {"README", "read me\n"},
    };
    std::string saved_path;
    std::optional<std::string> saved_tmpdir;
};

TEST_P(ArchiverTest, ExtractOneAllAndMarked) {
    const Archiver& a = GetParam();
    open_archive();
    // One member.
    state().copy_target = "D:\\OUT";
    copy_entry(state(), command_name(held("a.txt")));
    EXPECT_EQ(out_file("d/OUT", "a.txt"), "alpha\n");

    // All members.
    drives.make_dir("d/ALL");
    extract_all(state(), archive_dos(), "D:\\ALL", a.kind);
    for (const auto& [name, text] : files) {
        if (std::find(a.members.begin(), a.members.end(), name) == a.members.end()) continue;
        EXPECT_EQ(out_file("d/ALL", name), text) << name;
    }

    // Marked members, through the list file.
    drives.make_dir("d/LIST");
    open_archive();
    mark({held("-x.txt"), held("README")});
    state().copy_target = "D:\\LIST";
    run_on_marked(state(), copy_operation(), "Copying Files");
    EXPECT_EQ(out_file("d/LIST", "-x.txt"), "dash name\n");
    EXPECT_EQ(out_file("d/LIST", "README"), "read me\n");
    EXPECT_EQ(out_file("d/LIST", "a.txt"), "<missing a.txt>");
    for (int n = 1; n < 5; ++n) EXPECT_FALSE(drives.exists("d/LIST/TMP" + std::to_string(n) + ".$$$"));

    // One member into a directory picked for it.
    drives.make_dir("d/ONE");
    extract_member_to(state(), archive_dos(), "D:\\ONE", command_name(held("-x.txt")), a.kind);
    EXPECT_EQ(out_file("d/ONE", "-x.txt"), "dash name\n");
}

TEST_P(ArchiverTest, AddAFileADirectoryAndMarkedFiles) {
    const Archiver& a = GetParam();
    std::string ext = std::string(a.file).substr(1);  // ".ZIP"
    open_directory();
    state().new_archive_name = "C:\\NEW" + ext;
    add_to_archive(state(), a.kind, "a.txt");
    EXPECT_EQ(lower_set(members("C:\\NEW" + ext)), (std::set<std::string>{"a.txt"}));

    open_directory();
    state().new_archive_name = "C:\\DIR" + ext;
    add_to_archive(state(), a.kind, "sub");
    EXPECT_EQ(lower_set(members("C:\\DIR" + ext)), (std::set<std::string>{"s.txt"}));

    open_directory();
    state().new_archive_name = "C:\\MARKED" + ext;
    std::vector<std::string> marked = {"-x.txt", "README"};
    mark(marked);
    run_on_marked(state(), add_to_archive_operation(a.kind), "Archiving Files");
    EXPECT_EQ(lower_set(members("C:\\MARKED" + ext)), (std::set<std::string>{"-x.txt", "readme"}));
    EXPECT_FALSE(drives.exists("c/src/TMP1.$$$"));
}

TEST_P(ArchiverTest, DeleteOneAndMarked) {
    open_archive();
    delete_entry(state(), command_name(held("-x.txt")));
    std::set<std::string> left = lower_set(members());
    EXPECT_EQ(left.count("-x.txt"), 0u);
    EXPECT_EQ(left.count("a.txt"), 1u);

    open_archive();
    mark({held("a.txt"), held("README")});
    run_on_marked(state(), delete_operation(), "Deleting Files");
    left = lower_set(members());
    EXPECT_EQ(left.count("a.txt"), 0u);
    EXPECT_EQ(left.count("readme"), 0u);
    EXPECT_FALSE(left.empty());
}

// A file named "-" is added with what it holds, alone and marked: zip
// reads standard input for that name, also from its list of names, and
// stored an empty member (the list itself was its input).
TEST_P(ArchiverTest, AFileNamedDashIsAddedWithWhatItHolds) {
    const std::string ext = std::string(GetParam().file).substr(1);
    drives.write_file("c/src/-", "dash alone\n");
    struct Case {
        const char* archive;
        bool marked;
    };
    for (const Case c : {Case{"ONE", false}, Case{"MARKED", true}}) {
        SCOPED_TRACE(c.archive);
        open_directory();
        state().new_archive_name = std::string("C:\\") + c.archive + ext;
        if (c.marked) {
            mark({"-", "a.txt"});
            run_on_marked(state(), add_to_archive_operation(GetParam().kind), "Archiving Files");
        } else {
            add_to_archive(state(), GetParam().kind, "-");
        }
        open_archive(std::string("C:\\") + c.archive + ext);
        int i = index_of("-");
        ASSERT_GE(i, 0);
        EXPECT_EQ(state().panel.entries[i].size, 11u);
    }
}

// A member whose name has a letter beyond ASCII is found by Copy and Del
// (jlha reads every stored name as ISO 8859-1, and found nothing when given
// the stored bytes: Copy brought nothing out and Del deleted nothing, with
// no word said).
TEST_P(ArchiverTest, AMemberNamedBeyondAsciiIsFound) {
    const std::string ext = std::string(GetParam().file).substr(1);
    drives.write_file("c/src/caf\xc3\xa9.txt", "accent\n");
    const char* makers[] = {
        "zip -q \"$A\" caf\xc3\xa9.txt a.txt",
        "jlha a \"$A\" caf\xc3\xa9.txt a.txt >/dev/null",
        "arc a \"$A\" caf\xc3\xa9.txt a.txt >/dev/null",
        "arj a -y \"$A\" caf\xc3\xa9.txt a.txt >/dev/null",
    };
    make(makers[GetParam().kind - 1], "c/CAFE" + ext);
    const std::string archive = "C:\\CAFE" + ext;
    open_archive(archive);
    int i = -1;
    for (int n = 0; n < state().panel.entry_count(); ++n)
        if (strcasecmp(std::string(state().panel.entries[n].name()).c_str(), "a.txt") != 0) i = n;
    ASSERT_GE(i, 0);
    const std::string accented(state().panel.entries[i].name());

    drives.make_dir("d/CAFE");
    state().copy_target = "D:\\CAFE";
    copy_entry(state(), command_name(accented));
    std::set<std::string> out;
    for (const auto& e : std::filesystem::directory_iterator(drives.host("d/CAFE"))) out.insert(e.path().filename());
    ASSERT_EQ(out.size(), 1u) << accented;
    EXPECT_EQ(drives.read_file("d/CAFE/" + *out.begin()), "accent\n");

    open_archive(archive);
    delete_entry(state(), command_name(accented));
    EXPECT_EQ(members(archive).size(), 1u);
}

// A member without a name (zipnote can rename one so) is not handed to the
// archiver: left out of the command, no name stood for every member, so
// Copy brought out all of them and View showed all of them.
TEST_P(ArchiverTest, AMemberWithoutANameIsNotTakenForAll) {
    if (GetParam().kind != KIND_ZIP) return;
    std::vector<std::string> reports;
    state().ui.error_box = [&](const std::string& text) { reports.push_back(text); };
    make("zip -q \"$A\" a.txt README && printf '@ README\\n@=\\n@ (comment above this line)\\n' | zipnote -w \"$A\"",
         "c/NONAME.ZIP");
    open_archive("C:\\NONAME.ZIP");
    int nameless = index_of_stored("");
    ASSERT_GE(nameless, 0);
    std::string name = entry_command_name(state().panel, state().panel.entries[nameless]);
    ASSERT_EQ(name, "");

    drives.make_dir("d/NONE");
    state().copy_target = "D:\\NONE";
    copy_entry(state(), name);
    EXPECT_FALSE(drives.exists("d/NONE/a.txt"));
    drives.write_file("standin.out", "");
    view_entry(state(), name);
    EXPECT_EQ(drives.read_file("standin.out"), "");
    EXPECT_EQ(reports.size(), 2u);
}

// A file whose name is not UTF-8 is added, alone or marked; jlha cannot
// open such a file and left it out without a word (and with exit status
// 0), so for LZH the user is told instead and nothing is run.
TEST_P(ArchiverTest, AFileNamedOutsideUtf8IsAddedOrRefused) {
    const std::string ext = std::string(GetParam().file).substr(1);
    const bool refused = GetParam().kind == KIND_LZH;
    const std::string latin = "\xe9t\xe9.txt";
    drives.write_file("c/src/" + latin, "latin one\n");
    std::vector<std::string> reports;
    state().ui.error_box = [&](const std::string& text) { reports.push_back(text); };
    for (bool marked : {false, true}) {
        SCOPED_TRACE(marked ? "marked" : "alone");
        reports.clear();
        const std::string archive = std::string("C:\\") + (marked ? "MARKED" : "ONE") + ext;
        open_directory();
        state().new_archive_name = archive;
        if (marked) {
            mark({latin, "a.txt"});
            run_on_marked(state(), add_to_archive_operation(GetParam().kind), "Archiving Files");
        } else {
            add_to_archive(state(), GetParam().kind, latin);
        }
        EXPECT_EQ(reports.size(), refused ? 1u : 0u);
        if (refused) continue;
        open_archive(archive);
        bool found = false;
        for (const DirEntry& e : state().panel.entries) found = found || e.size == 10;
        EXPECT_TRUE(found);
    }
}

// A file of the archive's name with ".bak" (an editor's backup, say) stays
// as it was when members are added and deleted: jlha keeps the old archive
// under that name, and replaced it unasked. For LZH the command is not run
// and the user is told; jlha's own backup of an earlier change is no such
// file, and does not stop the next one.
TEST_P(ArchiverTest, AFileNamedLikeTheArchiveWithBakIsKept) {
    const Archiver& a = GetParam();
    const bool lzh = a.kind == KIND_LZH;
    const std::string stem = std::string(a.file).substr(0, 1);  // "T"
    drives.write_file("c/" + stem + ".bak", "editor backup\n");
    std::vector<std::string> reports;
    state().ui.error_box = [&](const std::string& text) { reports.push_back(text); };
    const std::set<std::string> before = members();

    open_directory();
    state().new_archive_name = archive_dos();
    drives.write_file("c/src/new.txt", "new\n");
    add_to_archive(state(), a.kind, "new.txt");
    open_archive();
    delete_entry(state(), command_name(held("a.txt")));
    open_archive();
    mark({held("README")});
    run_on_marked(state(), delete_operation(), "Deleting Files");

    EXPECT_EQ(drives.read_file("c/" + stem + ".bak"), "editor backup\n");
    if (!lzh) return;
    EXPECT_EQ(members(), before);
    EXPECT_EQ(reports.size(), 3u);

    // A new archive of that name is made: there is no old one to keep.
    reports.clear();
    std::filesystem::remove(drives.host(std::string("c/") + a.file));
    open_directory();
    add_to_archive(state(), a.kind, "new.txt");
    EXPECT_EQ(lower_set(members()), (std::set<std::string>{"new.txt"}));
    EXPECT_TRUE(reports.empty());
    EXPECT_EQ(drives.read_file("c/" + stem + ".bak"), "editor backup\n");

    // The archiver's own backups do not stop the next change.
    std::filesystem::remove(drives.host("c/" + stem + ".bak"));
    reports.clear();
    for (const char* doomed : {"a.txt", "README"}) {
        open_archive();
        delete_entry(state(), command_name(held(doomed)));
    }
    EXPECT_EQ(lower_set(members()).count("readme"), 0u);
    EXPECT_TRUE(reports.empty());
}

// arj reads an archive's own name as a pattern: Del in q?.arj deleted the
// member from qa.arj too (and then qa.arj itself, left empty). Such an
// archive is not handed to it; the user is told, and nothing is lost.
TEST_P(ArchiverTest, AnArchiveNamedLikeAPatternIsNotTakenForOthers) {
    if (GetParam().kind != KIND_ARJ) return;
    std::vector<std::string> reports;
    state().ui.error_box = [&](const std::string& text) { reports.push_back(text); };
    for (const char* name : {"c/q?.arj", "c/qa.arj"}) make("arj a -y \"$A\" a.txt >/dev/null", name);
    const std::set<std::string> before = members("C:\\qa.arj");

    open_archive("C:\\q?.arj");
    delete_entry(state(), command_name("a.txt"));
    drives.make_dir("d/OUT");
    extract_all(state(), "C:\\q?.arj", "D:\\OUT", KIND_ARJ);

    EXPECT_EQ(members("C:\\qa.arj"), before);
    EXPECT_FALSE(drives.exists("d/OUT/a.txt"));
    EXPECT_EQ(reports.size(), 2u);

    // A directory of such a name on the archive's path is taken as it is.
    reports.clear();
    drives.make_dir("c/d[1]");
    make("arj a -y \"$A\" a.txt README >/dev/null", "c/d[1]/t.arj");
    open_archive("C:\\d[1]\\t.arj");
    delete_entry(state(), command_name("a.txt"));
    EXPECT_EQ(lower_set(members("C:\\d[1]\\t.arj")), (std::set<std::string>{"readme"}));
    EXPECT_TRUE(reports.empty());
}

// Del on one of two members of the same name, one at the top of the
// archive and one in a directory, deletes that member and keeps the other:
// the archiver is given the name as stored and matches it whole. (ARC
// keeps no directories.)
TEST_P(ArchiverTest, DelOnOneOfTwoMembersOfTheSameNameKeepsTheOther) {
    const Archiver& a = GetParam();
    if (a.kind == KIND_ARC) return;
    auto stored = [&] {
        open_archive();
        std::set<std::string> out;
        for (const DirEntry& e : state().panel.entries)
            if (!(e.attributes & ATTR_DIRECTORY)) out.insert(entry_command_name(state().panel, e));
        return out;
    };
    for (const std::string doomed : {"sub/s.txt", "s.txt"}) {
        SCOPED_TRACE(doomed);
        make_two_of_one_name();
        ASSERT_EQ(stored().count("sub/s.txt"), 1u);
        ASSERT_EQ(stored().count("s.txt"), 1u);
        int i = index_of_stored(doomed);
        ASSERT_GE(i, 0);
        state().panel.panel_list.selected = i;
        state().verify_mode = false;
        delete_command(state());

        std::set<std::string> left = stored();
        EXPECT_EQ(left.count(doomed), 0u);
        EXPECT_EQ(left.count(doomed == "s.txt" ? "sub/s.txt" : "s.txt"), 1u);
        EXPECT_EQ(left.count("a.txt"), 1u);
    }
}

// Copy of one of two members of the same name, one at the top of the
// archive and one in a directory, brings out that member and not the
// other over it; marked, the same; Extract all brings out both, each in
// its own directory. (ARC keeps no directories.)
TEST_P(ArchiverTest, CopyOfOneOfTwoMembersOfTheSameNameBringsOutThatOne) {
    const Archiver& a = GetParam();
    if (a.kind == KIND_ARC) return;
    make_two_of_one_name();
    struct Case {
        const char* member;
        bool marked;
        const char* out;
    };
    const Case cases[] = {{"s.txt", false, "d/TOP"},
                          {"sub/s.txt", false, "d/SUB"},
                          {"s.txt", true, "d/MTOP"},
                          {"sub/s.txt", true, "d/MSUB"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.member) + (c.marked ? " marked" : ""));
        open_archive();
        PanelState& p = state().panel;
        int i = index_of_stored(c.member);
        ASSERT_GE(i, 0);
        drives.make_dir(c.out);
        state().copy_target = std::string("D:\\") + (c.out + 2);
        if (c.marked) {
            p.entries[i].marked = 1;
            run_on_marked(state(), copy_operation(), "Copying Files");
        } else {
            copy_entry(state(), entry_command_name(p, p.entries[i]));
        }
        bool top = std::string(c.member) == "s.txt";
        EXPECT_EQ(out_file(c.out, top ? "s.txt" : "sub/s.txt"), top ? "top file\n" : "sub file\n");
        EXPECT_EQ(out_file(c.out, top ? "sub/s.txt" : "s.txt"), top ? "<missing sub/s.txt>" : "<missing s.txt>");
    }

    drives.make_dir("d/BOTH");
    extract_all(state(), archive_dos(), "D:\\BOTH", a.kind);
    EXPECT_EQ(out_file("d/BOTH", "s.txt"), "top file\n");
    EXPECT_EQ(out_file("d/BOTH", "sub/s.txt"), "sub file\n");
}

// A member extracted where a file of its name already is does not replace
// that file unasked: unzip, arc and arj ask (answered here on their
// standard input), jlha, which cannot ask, leaves it.
TEST_P(ArchiverTest, AnExtractedMemberReplacesAFileOnlyWhenTheUserSaysSo) {
    const Archiver& a = GetParam();
    state().ui.error_box = [](const std::string&) {};  // arj counts a "no" as an error
    std::string a_txt = held("a.txt"), readme = held("README");
    open_archive();
    drives.make_dir("d/OUT");
    state().copy_target = "D:\\OUT";
    struct Case {
        const char* what;
        const char* typed;
        bool replaced;
    };
    const Case cases[] = {{"no", "n\nn\nn\nn\n", false}, {"yes", "y\ny\n", a.kind != KIND_LZH}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        drives.write_file("d/OUT/" + a_txt, "mine\n");
        drives.write_file("d/OUT/" + readme, "mine too\n");
        {
            StdinFrom typed(c.typed);
            copy_entry(state(), command_name(a_txt));
        }
        EXPECT_EQ(out_file("d/OUT", "a.txt"), c.replaced ? "alpha\n" : "mine\n");
        {
            StdinFrom typed(c.typed);
            for (DirEntry& e : state().panel.entries) e.marked = e.name() == readme;
            run_on_marked(state(), copy_operation(), "Copying Files");
        }
        EXPECT_EQ(out_file("d/OUT", "README"), c.replaced ? "read me\n" : "mine too\n");
        open_archive();
    }
}

// An archiver that fails says why on the user's screen, which the shell
// hides again at once: the shell tells the user it failed and that Alt+S
// shows what it said, and a run over marked members stops there. Here the
// archive is cut short after it was listed. (jlha ends with 0 whatever
// befalls it, so there is nothing to tell for LZH.)
TEST_P(ArchiverTest, AFailedArchiverIsReported) {
    const Archiver& a = GetParam();
    if (a.kind == KIND_LZH) return;
    const std::string said = "The archiver failed (exit status ";
    std::vector<std::string> reports;
    state().ui.error_box = [&](const std::string& text) {
        if (text.rfind(said, 0) == 0 && text.find("Alt+S") != std::string::npos) reports.push_back(text);
    };
    std::string a_txt = held("a.txt"), readme = held("README");
    open_archive();
    std::string archive = std::string("c/") + a.file;
    drives.write_file(archive, drives.read_file(archive).substr(0, 40));
    drives.make_dir("d/OUT");
    state().copy_target = "D:\\OUT";
    auto mark_two = [&] {
        for (DirEntry& e : state().panel.entries) e.marked = e.name() == a_txt || e.name() == readme;
        ASSERT_EQ(count_marked(state().panel), 2);
    };

    struct Case {
        const char* what;
        std::function<void()> run;
    };
    const Case cases[] = {
        {"copy", [&] { copy_entry(state(), command_name(a_txt)); }},
        {"delete", [&] { delete_entry(state(), command_name(a_txt)); }},
        {"extract all", [&] { extract_all(state(), archive_dos(), "D:\\OUT", a.kind); }},
        {"marked, one list", [&] {
             mark_two();
             run_on_marked(state(), delete_operation(), "Deleting Files");
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        reports.clear();
        c.run();
        EXPECT_EQ(reports.size(), 1u);
    }

    // One command per member: the first failure stops the run.
    set_field(state().config.archivers[a.kind - 1].slots[SLOT_DELETE_LIST], "");
    mark_two();
    reports.clear();
    int commands = 0;
    fake->process_runner = [&](const ProcessRequest& r, int& code) {
        ++commands;
        return drives.platform().run_process(r, code);
    };
    bool answered = false;
    on_idle = [&] {  // Enter for "operation aborted"
        if (!answered) console.push_key(KEY_ENTER);
        answered = true;
    };
    run_on_marked(state(), delete_operation(), "Deleting Files");
    EXPECT_EQ(reports.size(), 1u);
    EXPECT_EQ(commands, 1);
    EXPECT_TRUE(answered);
}

TEST_P(ArchiverTest, ViewAndPrintAMember) {
    open_archive();
    view_entry(state(), command_name(held("-x.txt")));
    EXPECT_NE(drives.read_file("standin.out").find("dash name\n"), std::string::npos);

    for (const auto& [member, text] : {std::pair{"a.txt", "alpha\n"}, {"-x.txt", "dash name\n"}}) {
        SCOPED_TRACE(member);
        drives.write_file("standin.out", "");
        print_entry(state(), command_name(held(member)));
        std::string printed = drives.read_file("standin.out");
        EXPECT_NE(printed.find(text), std::string::npos) << printed;
        for (const auto& [other, other_text] : files) {  // that member alone
            if (other_text != text) {
                EXPECT_EQ(printed.find(other_text), std::string::npos) << other;
            }
        }
    }
}

TEST_P(ArchiverTest, CommentAMember) {
    const Archiver& a = GetParam();
    if (!a.comments) {
        EXPECT_EQ(field_text(state().config.archivers[a.kind - 1].slots[SLOT_DESCRIBE_FILE]), "");
        // Describe says so rather than doing nothing.
        open_archive();
        bool shown = false;
        on_idle = [&] { shown |= on_screen(" function unavailable"); };
        console.push_delay(2000);  // the box waits a while with the clock running
        console.push_key(KEY_ESC);
        describe_entry(state(), command_name(held("a.txt")));
        EXPECT_TRUE(shown);
        return;
    }
    open_archive();
    {
        StdinFrom typed("a short note\n");
        describe_entry(state(), command_name(held("a.txt")));
    }
    open_archive();
    int i = index_of(held("a.txt"));
    ASSERT_GE(i, 0);
    EXPECT_EQ(state().panel.entries[i].description(), "a short note");
}

TEST_P(ArchiverTest, ExtractAnEncryptedMember) {
    const Archiver& a = GetParam();
    std::string slot = field_text(state().config.archivers[a.kind - 1].slots[SLOT_UNARCHIVE_PASSWORD]);
    if (!a.make_encrypted) {
        EXPECT_EQ(slot, "");
        return;
    }
    // No password on the command line: the archiver asks for it.
    EXPECT_EQ(slot.find("%e"), std::string::npos);
    std::string ext = std::string(a.file).substr(1);
    make(a.make_encrypted, "c/ENC" + ext);
    open_archive("C:\\ENC" + ext);
    // unzip reads the password from the terminal: the command runs on a
    // pseudo-terminal that `script` gives it, with the password typed there.
    // It runs in the panel's directory, which holds a file of the member's
    // name; the member goes to the copy target.
    drives.write_file("c/a.txt", "mine\n");
    drives.make_dir("d/ENC");
    state().copy_target = "D:\\ENC\\";
    TemplateValues v;
    v.name = member_argument(a.kind, "a.txt");
    v.name_kind = ValueKind::member;
    v.archive = "C:\\ENC" + ext;
    std::vector<ExpandedCommand> commands;
    TemplateEnvironment env = shell_template_environment(state());
    expand_template(slot, v, env, [&](const ExpandedCommand& c) { commands.push_back(c); });
    ASSERT_EQ(commands.size(), 1u);
    ProcessRequest r = program_request(state(), commands[0].program, commands[0].arguments);
    std::string line = quote_for_shell(r.program);
    for (const std::string& w : r.arguments) line += " " + quote_for_shell(w);
    CommandResult run = run_command("cd '" + drives.host("c") + "' && (sleep 1; echo secret) | script -qec " +
                                    quote_for_shell(line) + " /dev/null");
    EXPECT_EQ(out_file("d/ENC", "a.txt"), "alpha\n") << run.out << run.err;
    EXPECT_EQ(drives.read_file("c/a.txt"), "mine\n");
}

// The member goes to the copy target whatever the password template names:
// not into the archive's directory, whose file of the same name stays.
TEST_P(ArchiverTest, AnEncryptedMemberGoesToTheCopyTarget) {
    const Archiver& a = GetParam();
    if (!a.make_encrypted) return;
    std::string ext = std::string(a.file).substr(1);
    make(a.make_encrypted, "c/ENC" + ext);
    drives.write_file("c/a.txt", "mine\n");
    drives.make_dir("d/ENC");
    // The password given on the command line, and no "%d": a template of
    // the user's own that names no target.
    const char* given = a.kind == KIND_ZIP ? "unzip -o -P secret %a %" : "arj e -y -gsecret %a -- %";
    set_field(state().config.archivers[a.kind - 1].slots[SLOT_UNARCHIVE_PASSWORD], given);
    open_archive("C:\\ENC" + ext);
    state().copy_target = "D:\\ENC";
    extract_encrypted(state(), command_name(held("a.txt")));
    EXPECT_EQ(out_file("d/ENC", "a.txt"), "alpha\n");
    EXPECT_EQ(drives.read_file("c/a.txt"), "mine\n");
    EXPECT_EQ(current_directory(), "C:\\");
}

// Names that read as patterns to an archiver, each beside a file its
// pattern would match: "q?.txt" and qa.txt, "[ab].txt" and a.txt, "st*r.txt"
// and stor.txt, "!bang.txt" (to arj, the list file bang.txt) and bang.txt,
// which names qa.txt.
struct LookAlike {
    const char* name;
    const char* text;
    const char* other;  // the file its pattern matches too
    const char* other_text;
};
const LookAlike look_alikes[] = {
    {"q?.txt", "question\n", "qa.txt", "qa\n"},
    {"[ab].txt", "bracket\n", "a.txt", "a\n"},
    {"st*r.txt", "star\n", "stor.txt", "or\n"},
    {"!bang.txt", "bang\n", "bang.txt", "qa.txt\n"},
};

class PatternNameTest : public ArchiverTest {
protected:
    void SetUp() override {
        ArchiverTest::SetUp();
        for (const LookAlike& l : look_alikes) {
            drives.write_file(std::string("c/pat/") + l.name, l.text);
            drives.write_file(std::string("c/pat/") + l.other, l.other_text);
        }
        state().ui.error_box = [this](const std::string& text) { reports.push_back(text); };
    }
    // arc takes "*" and "?" for wildcards with no escape: such a name is
    // not handed to it, and the user is told.
    static bool refused(const char* name) {
        return GetParam().kind == KIND_ARC && std::string(name).find_first_of("*?") != std::string::npos;
    }
    static std::string lower_name(const std::string& s) { return lower(s); }
    // The archive of the kind holding every file of c/pat, made by its archiver.
    void make_pattern_archive() {
        const char* makers[] = {
            "cd ../pat && zip -q \"$A\" -- *",
            "cd ../pat && jlha a \"$A\" * >/dev/null",
            "cd ../pat && arc a \"$A\" * >/dev/null",
            // arj is given each name as a pattern that matches it alone.
            "cd ../pat && arj a -y \"$A\" -- 'q[?].txt' qa.txt '[[]ab].txt' a.txt 'st[*]r.txt' stor.txt "
            "./!bang.txt bang.txt >/dev/null",
        };
        make(makers[GetParam().kind - 1], std::string("c/P") + std::string(GetParam().file).substr(1));
        std::set<std::string> all;
        for (const LookAlike& l : look_alikes) all.insert({l.name, l.other});
        ASSERT_EQ(lower_set(members(pattern_archive())), all);
    }
    std::string pattern_archive() { return "C:\\P" + std::string(GetParam().file).substr(1); }
    void open_pattern_archive() { open_archive(pattern_archive()); }
    // The name a member of the pattern archive is listed under (arc keeps
    // upper case only), with the archive left open.
    std::string held_here(const std::string& name) {
        std::string found = name;
        for (const std::string& m : members(pattern_archive()))
            if (strcasecmp(m.c_str(), name.c_str()) == 0) found = m;
        return found;
    }
    std::string here_name(const std::string& name) { return command_name(held_here(name)); }
    std::set<std::string> files_in(const std::string& dir) {
        std::set<std::string> out;
        for (const auto& e : std::filesystem::directory_iterator(drives.host(dir)))
            out.insert(lower_name(e.path().filename().string()));
        return out;
    }
    std::vector<std::string> reports;
};

// Copy, View, Print and Del of such a member reach that member alone, and
// so do Copy and Del of them marked (through the list file).
TEST_P(PatternNameTest, AMemberNamedLikeAPatternIsThatMemberAlone) {
    make_pattern_archive();
    int n = 0;
    for (const LookAlike& l : look_alikes) {
        SCOPED_TRACE(l.name);
        reports.clear();
        open_pattern_archive();
        std::string out = "d/ONE" + std::to_string(++n);
        drives.make_dir(out);
        state().copy_target = "D:\\ONE" + std::to_string(n);
        copy_entry(state(), here_name(l.name));
        EXPECT_EQ(files_in(out), refused(l.name) ? std::set<std::string>{} : std::set<std::string>{l.name});
        EXPECT_EQ(reports.size(), refused(l.name) ? 1u : 0u);

        for (auto run : {view_entry, +[](AppState& app, const std::string& name) {
                              print_entry(app, name);
                              return 0;
                          }}) {
            drives.write_file("standin.out", "");
            run(state(), here_name(l.name));
            std::string shown = drives.read_file("standin.out");
            EXPECT_EQ(shown.find(l.text) != std::string::npos, !refused(l.name)) << shown;
            EXPECT_EQ(shown.find(l.other_text), std::string::npos) << shown;
        }
    }

    drives.make_dir("d/MARKED");
    state().copy_target = "D:\\MARKED";
    std::set<std::string> wanted;
    std::vector<std::string> listed;
    for (const LookAlike& l : look_alikes) {
        if (refused(l.name)) continue;
        listed.push_back(held_here(l.name));
        wanted.insert(l.name);
    }
    open_pattern_archive();
    mark(listed);
    run_on_marked(state(), copy_operation(), "Copying Files");
    EXPECT_EQ(files_in("d/MARKED"), wanted);

    // Del, one at a time, then marked.
    std::set<std::string> left = members(pattern_archive());
    for (const LookAlike& l : look_alikes) {
        SCOPED_TRACE(l.name);
        open_pattern_archive();
        reports.clear();
        delete_entry(state(), here_name(l.name));
        if (!refused(l.name)) left.erase(held_here(l.name));
        EXPECT_EQ(members(pattern_archive()), left);
        EXPECT_EQ(reports.size(), refused(l.name) ? 1u : 0u);
    }
    make_pattern_archive();
    left = members(pattern_archive());
    for (const std::string& name : listed) left.erase(name);
    open_pattern_archive();
    mark(listed);
    run_on_marked(state(), delete_operation(), "Deleting Files");
    EXPECT_EQ(members(pattern_archive()), left);
}

// A member arc cannot be given is not handed to it marked either: the run
// stops before the archiver with the user told, and nothing is lost.
TEST_P(PatternNameTest, MarkedMembersArcCannotBeGivenAreLeft) {
    if (GetParam().kind != KIND_ARC) return;
    make_pattern_archive();
    std::set<std::string> all = members(pattern_archive());
    std::vector<std::string> listed = {held_here("a.txt"), held_here("q?.txt")};
    open_pattern_archive();
    mark(listed);
    run_on_marked(state(), delete_operation(), "Deleting Files");
    EXPECT_EQ(members(pattern_archive()), all);
    EXPECT_EQ(reports.size(), 1u);
}

// Adding such a file, alone or marked, adds that file alone.
TEST_P(PatternNameTest, AFileNamedLikeAPatternIsAddedAlone) {
    std::string ext = std::string(GetParam().file).substr(1);
    std::set<std::string> wanted;
    for (const LookAlike& l : look_alikes)
        if (!refused(l.name)) wanted.insert(l.name);

    state().panel.archive_kind = KIND_DIRECTORY;
    state().platform.change_directory("C:\\pat");
    ASSERT_EQ(load_listing(state()), ListingOutcome::Loaded);
    state().new_archive_name = "C:\\ONE" + ext;
    for (const LookAlike& l : look_alikes) add_to_archive(state(), GetParam().kind, l.name);
    EXPECT_EQ(lower_set(members("C:\\ONE" + ext)), wanted);
    EXPECT_EQ(reports.size(), GetParam().kind == KIND_ARC ? 2u : 0u);

    state().panel.archive_kind = KIND_DIRECTORY;
    state().platform.change_directory("C:\\pat");
    ASSERT_EQ(load_listing(state()), ListingOutcome::Loaded);
    state().new_archive_name = "C:\\MARKED" + ext;
    for (const std::string& w : wanted) mark({w});
    run_on_marked(state(), add_to_archive_operation(GetParam().kind), "Archiving Files");
    EXPECT_EQ(lower_set(members("C:\\MARKED" + ext)), wanted);
}

// A directory named like a pattern is added whole: arj takes a directory's
// name as it is (written as a pattern, it matched nothing).
TEST_P(PatternNameTest, ADirectoryNamedLikeAPatternIsAddedWhole) {
    drives.write_file("c/pat/[x]/inside.txt", "inside\n");
    state().panel.archive_kind = KIND_DIRECTORY;
    state().platform.change_directory("C:\\pat");
    ASSERT_EQ(load_listing(state()), ListingOutcome::Loaded);
    const std::string archive = "C:\\DIR" + std::string(GetParam().file).substr(1);
    state().new_archive_name = archive;
    add_to_archive(state(), GetParam().kind, "[x]");
    EXPECT_EQ(lower_set(members(archive)), (std::set<std::string>{"inside.txt"}));
    EXPECT_TRUE(reports.empty());
}

INSTANTIATE_TEST_SUITE_P(Defaults, PatternNameTest, ::testing::ValuesIn(archivers),
                         [](const ::testing::TestParamInfo<Archiver>& info) {
                             return std::string(info.param.file).substr(2);
                         });

INSTANTIATE_TEST_SUITE_P(Defaults, ArchiverTest, ::testing::ValuesIn(archivers),
                         [](const ::testing::TestParamInfo<Archiver>& info) {
                             return std::string(info.param.file).substr(2);
                         });

}  // namespace
}  // namespace drav::test
