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
#include <functional>
#include <set>

#include "external/archive_operations.h"
#include "external/command_words.h"
#include "external/run_on_marked.h"
#include "external/run_program.h"
#include "external/template_expansion.h"
#include "fileops/file_commands.h"
#include "listing/listing.h"
#include "platform/platform.h"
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
        drives.make_dir("d/OUT");
        start({}, "c");
    }
    void TearDown() override {
        setenv("PATH", saved_path.c_str(), 1);
        unsetenv("STANDIN_OUT");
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
    add_to_archive(state(), a.kind, whole_directory_name(a.kind, "sub"));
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
    const Archiver& a = GetParam();
    open_archive();
    view_entry(state(), command_name(held("-x.txt")));
    EXPECT_NE(drives.read_file("standin.out").find("dash name\n"), std::string::npos);

    drives.write_file("standin.out", "");
    TemplateValues v;
    v.name = member_argument(a.kind, command_name(held("a.txt")));
    v.name_kind = ValueKind::member;
    v.archive = archive_dos();
    expand_and_run(state(), field_text(state().config.archivers[a.kind - 1].slots[SLOT_PRINT_FILE]), v);
    EXPECT_NE(drives.read_file("standin.out").find("alpha\n"), std::string::npos);
}

TEST_P(ArchiverTest, CommentAMember) {
    const Archiver& a = GetParam();
    if (!a.comments) {
        EXPECT_EQ(field_text(state().config.archivers[a.kind - 1].slots[SLOT_DESCRIBE_FILE]), "");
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

INSTANTIATE_TEST_SUITE_P(Defaults, ArchiverTest, ::testing::ValuesIn(archivers),
                         [](const ::testing::TestParamInfo<Archiver>& info) {
                             return std::string(info.param.file).substr(2);
                         });

}  // namespace
}  // namespace drav::test
