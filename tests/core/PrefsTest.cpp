/*
 * Checks that saved preferences survive a reopen, that unreadable files are set aside and that
 * failed writes are reported. Each test works on its own folder and reopens the file through a
 * second Prefs, so values must come from disk and not from memory. The shared log is captured from
 * SetUp on, which lets tests count the messages.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/core/Log.h"
#include "engine/core/Prefs.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {
// The process id and test name in the folder name keep tests that run at the same time out of each
// other's files.
struct PrefsTest : ::testing::Test {
    fs::path dir =
        fs::temp_directory_path() / ("vocantis-prefs-" + std::to_string(::getpid()) + "-" +
                                     ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::path file = dir / "prefs.json";
    Log log;
    void SetUp() override {
        // Clears leftovers but does not create the folder again, so a successful Save must create
        // it.
        fs::remove_all(dir);
        log.SetEcho(false);
        log.StartCapture();
    }
    void TearDown() override { fs::remove_all(dir); }
};
} // namespace

TEST_F(PrefsTest, ValuesPersistAcrossReopen) {
    {
        Prefs p(log);
        p.Open(file);
        p.SetString("LogIn", "C");
        p.SetInt("IdPlayer", 42);
        p.SetString("Nick", "لاعب 🔥");
        EXPECT_TRUE(p.Save());
    }
    Prefs q(log);
    q.Open(file);
    EXPECT_EQ(q.GetString("LogIn"), "C");
    EXPECT_EQ(q.GetInt("IdPlayer"), 42);
    EXPECT_EQ(q.GetString("Nick"), "لاعب 🔥");
    // "LogIn" holds the string "C", so the -1 passed in comes back.
    EXPECT_EQ(q.GetInt("LogIn", -1), -1); // wrong type reads as the fallback
    EXPECT_FALSE(q.HasKey("Points"));
    EXPECT_FALSE(fs::exists(fs::path(file) += ".tmp"));
}

TEST_F(PrefsTest, CorruptFileIsMovedAsideAndReportedOnce) {
    fs::create_directories(dir);
    std::ofstream(file) << "{\"LogIn\": \"C\", broken";
    Prefs p(log);
    p.Open(file);
    EXPECT_FALSE(p.HasKey("LogIn"));
    EXPECT_TRUE(fs::exists(fs::path(file) += ".bad"));
    EXPECT_EQ(log.Count("unreadable"), 1);
    p.SetString("Nick", "x");
    EXPECT_TRUE(p.Save());
    Prefs q(log);
    q.Open(file);
    EXPECT_EQ(q.GetString("Nick"), "x");
    // The save after the failure left a readable file, so the second Open adds no report.
    EXPECT_EQ(log.Count("unreadable"), 1);
}

TEST_F(PrefsTest, NonObjectJsonCountsAsCorrupt) {
    fs::create_directories(dir);
    // This is valid JSON, so parsing alone does not reject it; the top level must be an object.
    std::ofstream(file) << "[1, 2]";
    Prefs p(log);
    p.Open(file);
    EXPECT_TRUE(fs::exists(fs::path(file) += ".bad"));
}

TEST_F(PrefsTest, ReplaceIsAtomicOverAnExistingFile) {
    Prefs p(log);
    p.Open(file);
    p.SetInt("Points", 1);
    ASSERT_TRUE(p.Save());
    const auto inode = fs::status(file).type();
    p.SetInt("Points", 2);
    ASSERT_TRUE(p.Save());
    EXPECT_EQ(fs::status(file).type(), inode);
    Prefs q(log);
    q.Open(file);
    EXPECT_EQ(q.GetInt("Points"), 2);
}

TEST_F(PrefsTest, UnwritableFolderReportsFailure) {
    Prefs p(log);
    // On Linux, /proc refuses new folders even to root, so the write fails whoever runs the test.
    p.Open("/proc/vocantis-cannot-write/prefs.json");
    p.SetInt("Points", 1);
    EXPECT_FALSE(p.Save());
    EXPECT_TRUE(log.Contains("Could not write"));
}
