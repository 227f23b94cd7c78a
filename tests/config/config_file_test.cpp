/*
 * Tests how the configuration file's path is chosen from DRAV, then XDG_CONFIG_HOME, then HOME or
 * the password database, and how load_config and save_config create, read, reject and write the
 * 4498-byte image. Each test runs inside temporary drives with DRAV pointing at their cfg
 * directory, and every message load_config reports is collected in the fixture's errors vector.
 * Tests may change variables directly, because the ScopedEnv members restore them when the test
 * object is destroyed.
 */
#include <gtest/gtest.h>

#include <pwd.h>
#include <stdlib.h>
#include <unistd.h>

#include "config/config_file.h"
#include "platform/platform.h"
#include "support/temp_drives.h"

namespace drav {
namespace {

using test::TempDrives;

// Sets an environment variable for the life of the object.
struct ScopedEnv {
    std::string name;
    std::string old;
    // Remembers whether the variable existed, so the destructor can remove it again rather than
    // leave it set to an empty string.
    bool had;
    ScopedEnv(const char* n, const std::string& value) : name(n) {
        const char* v = getenv(n);
        had = v != nullptr;
        if (had) old = v;
        setenv(n, value.c_str(), 1);
    }
    ~ScopedEnv() {
        if (had)
            setenv(name.c_str(), old.c_str(), 1);
        else
            unsetenv(name.c_str());
    }
};

struct ConfigFile : ::testing::Test {
    TempDrives td;
    // Members are initialised in declaration order, so td exists before td.host is called here;
    // DRAV is restored afterwards even when a test unsets it.
    ScopedEnv drav{"DRAV", td.host("cfg")};
    Platform& platform = td.platform();
    ConfigStore store;
    std::vector<std::string> errors;
    // Appends each reported message, so tests can count messages and compare their text.
    ConfigError error = [this](const std::string& m) { errors.push_back(m); };
    ConfigFile() { td.make_dir("cfg"); }
};

TEST_F(ConfigFile, PathFollowsDravThenXdg) {
    EXPECT_EQ(config_path(platform), td.host("cfg") + "/drav.cfg");
    // With DRAV unset, XDG_CONFIG_HOME decides the path; the fixture's ScopedEnv puts DRAV back
    // afterwards.
    unsetenv("DRAV");
    ScopedEnv xdg("XDG_CONFIG_HOME", td.host("xdg"));
    EXPECT_EQ(config_path(platform), td.host("xdg") + "/drav/drav.cfg");
    // The directory is made when the file is first needed.
    ASSERT_EQ(load_config(platform, store, error), 0);
    EXPECT_EQ(td.read_file("xdg/drav/drav.cfg").size(), 4498u);
}

TEST_F(ConfigFile, WithoutDravOrXdgThePathIsBelowTheHome) {
    unsetenv("DRAV");
    // An empty XDG_CONFIG_HOME is expected to count as unset, so the path falls back to HOME.
    ScopedEnv xdg("XDG_CONFIG_HOME", "");
    {
        ScopedEnv home("HOME", td.host("home"));
        EXPECT_EQ(config_path(platform), td.host("home") + "/.config/drav/drav.cfg");
    }
    // HOME unset or empty: the home the password database names.
    const passwd* pw = getpwuid(getuid());
    ASSERT_NE(pw, nullptr);
    const std::string expected = std::string(pw->pw_dir) + "/.config/drav/drav.cfg";
    ScopedEnv home("HOME", "");
    EXPECT_EQ(config_path(platform), expected);
    unsetenv("HOME");
    EXPECT_EQ(config_path(platform), expected);
}

TEST_F(ConfigFile, MissingFileIsCreatedWithTheDefaults) {
    ASSERT_EQ(load_config(platform, store, error), 0);
    std::string bytes = td.read_file("cfg/drav.cfg");
    ASSERT_EQ(bytes.size(), 4498u);
    EXPECT_EQ(bytes.substr(4494), "\xDE\xDA\x01\xC0");
    auto defaults = config_to_bytes(default_config());
    EXPECT_EQ(bytes, std::string(defaults.begin(), defaults.end()));
    EXPECT_TRUE(errors.empty());
}

TEST_F(ConfigFile, SavedSettingsComeBack) {
    store.block.sort_method = 4;
    store.block.set_option(OPT_SHOW_HIDDEN, true);
    store.changed = true;
    ASSERT_EQ(save_config(platform, store), 0);
    EXPECT_FALSE(store.changed);
    ConfigStore other;
    ASSERT_EQ(load_config(platform, other, error), 0);
    EXPECT_EQ(other.block.sort_method, 4);
    EXPECT_TRUE(other.block.option(OPT_SHOW_HIDDEN));
}

TEST_F(ConfigFile, BrokenFilesAreRejectedByName) {
    auto good = config_to_bytes(default_config());
    std::string image(good.begin(), good.end());
    std::string wrong_signature = image;
    // Byte 4497 is the last signature byte, so only the signature differs from a good image.
    wrong_signature[4497] = 'X';
    struct Case {
        std::string content;
        bool accepted;
    } cases[] = {
        {image.substr(0, 4497), false},
        {wrong_signature, false},
        {"", false},
        {image + "trailing bytes are ignored", true},
    };
    for (const Case& c : cases) {
        td.write_file("cfg/drav.cfg", c.content);
        errors.clear();
        ConfigStore fresh;
        // 0 means accepted and -1 rejected; the streamed content size identifies which case
        // failed.
        EXPECT_EQ(load_config(platform, fresh, error), c.accepted ? 0 : -1) << c.content.size();
        if (!c.accepted) {
            ASSERT_EQ(errors.size(), 1u);
            EXPECT_EQ(errors[0], "Invalid configuration file: " + td.host("cfg") + "/drav.cfg, please delete");
            EXPECT_EQ(td.read_file("cfg/drav.cfg"), c.content);  // the file is left for the user
        }
    }
}

TEST_F(ConfigFile, UncreatableFileIsReported) {
    // Set directly rather than through ScopedEnv, since the fixture's ScopedEnv already restores
    // DRAV.
    setenv("DRAV", td.host("no/such/dir").c_str(), 1);
    EXPECT_EQ(load_config(platform, store, error), -1);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0], "Unable to create configuration file");
}

TEST_F(ConfigFile, DravlsStyleLoadWritesNothing) {
    // Passing false as the fourth argument keeps a missing file from being created.
    ASSERT_EQ(load_config(platform, store, error, false), 0);
    EXPECT_FALSE(td.exists("cfg/drav.cfg"));
}

}  // namespace
}  // namespace drav
