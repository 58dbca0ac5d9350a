/*
 * Drives the image-archive script functions through a real Lua state: each test registers
 * ImageArchiveScriptRows, runs snippets with luaL_dostring and compares what they printed to
 * stderr with the state of the ExternalImageManager. SetUp writes one archive holding a single 1
 * by 1 image in two forms, compressed and plain, into a temporary directory, and adds a Decompress
 * path inside that directory. MakeManager has to run before an open call can succeed. Without it,
 * both open functions print their invalid-argument line, while EIM_CloseFile prints nothing.
 */
#include "core/PathManager.h"
#include "core/script/ScriptFunction.h"
#include "resources/ExternalImageManager.h"
#include "sifwriter/SifWriter.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <lua.hpp>

#include <filesystem>
#include <memory>
#include <string>

namespace {

// Deleter that lets the unique_ptr below close the Lua state with lua_close when the fixture is
// destroyed.
struct StateCloser {
    void operator()(lua_State* L) const { lua_close(L); }
};

class ImageArchiveBindingsTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        ASSERT_TRUE(testsupport::EnsureAllegro());
        lua_.reset(luaL_newstate());
        g().pathManager = g().Own(std::make_unique<PathManager>(g().localPath));
        g().pathManager->AddPath("Decompress", dir.path().string() + "/copy-");
        sif::ArchiveWriter writer;
        writer.AddImage("One", sif::Image(1, 1, {1, 2, 3, 255}), false);
        compressed_ = (dir.path() / "C.sif").string();
        plain_ = (dir.path() / "P.sif").string();
        ASSERT_TRUE(sif::WriteFile(compressed_, writer.Build(sif::Form::Compressed)));
        ASSERT_TRUE(sif::WriteFile(plain_, writer.Build(sif::Form::Plain)));
    }

    ExternalImageManager* MakeManager() {
        eim_ = g().imageManager = g().Own(std::make_unique<ExternalImageManager>(g().pathManager, g().openGLMode));
        // The manager is stored in g().imageManager before the rows are registered, so script
        // calls made after this find it.
        RegisterScriptRows(lua_.get(), ImageArchiveScriptRows());
        return eim_;
    }

    std::string Run(const std::string& code) {
        testsupport::OutputCapture capture;
        // A chunk that fails to run is reported with its code. Its printed line is still returned
        // for comparison.
        EXPECT_EQ(luaL_dostring(lua_.get(), code.c_str()), 0) << code;
        // Empties the Lua stack so that values left by one snippet do not pile up under the next.
        lua_settop(lua_.get(), 0);
        return capture.Stderr();
    }

    testsupport::TempDir dir;
    std::unique_ptr<lua_State, StateCloser> lua_;
    ExternalImageManager* eim_ = nullptr;
    std::string compressed_, plain_;
};

TEST_F(ImageArchiveBindingsTest, OpenAndCloseThroughScripts) {
    MakeManager();
    EXPECT_EQ(Run("EIM_OpenFile('" + compressed_ + "')"), "");
    EXPECT_TRUE(eim_->IsFileOpen());
    EXPECT_EQ(Run("EIM_CloseFile(1, 2, 3)"), "");  // any count
    EXPECT_FALSE(eim_->IsFileOpen());
    EXPECT_EQ(Run("EIM_OpenFileUncompressed('" + plain_ + "')"), "");
    EXPECT_EQ(eim_->GetEntryCount(), 1u);
    EXPECT_EQ(Run("EIM_CloseFile()"), "");
    EXPECT_EQ(Run("EIM_CloseFile()"), "");  // nothing open: harmless
    EXPECT_EQ(eim_->GetEntryCount(), 0u);
}

TEST_F(ImageArchiveBindingsTest, BadArgumentListsPrintTheirLineAndOpenNothing) {
    MakeManager();
    const std::string open = "EIM_OpenFile:  Failed, invalid argument list\n";
    const std::string plain = "EIM_OpenFileUncompressed:  Failed, invalid argument list\n";
    struct Case {
        std::string code, line;
    };
    const Case cases[] = {
        {"EIM_OpenFile()", open},
        {"EIM_OpenFile('" + compressed_ + "', 2)", open},
        {"EIM_OpenFile(nil)", open},
        {"EIM_OpenFile({})", open},
        {"EIM_OpenFileUncompressed()", plain},
        {"EIM_OpenFileUncompressed('a', 'b')", plain},
        {"EIM_OpenFileUncompressed(nil)", plain},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Run(c.code), c.line) << c.code;
        // After every rejected argument list, no archive is left open.
        EXPECT_FALSE(eim_->IsFileOpen()) << c.code;
    }
}

TEST_F(ImageArchiveBindingsTest, BeforeTheManagerExistsTheOpenFunctionsFail) {
    // The rows are registered without MakeManager, so no manager exists when the scripts run.
    RegisterScriptRows(lua_.get(), ImageArchiveScriptRows());
    EXPECT_EQ(Run("EIM_OpenFile('" + compressed_ + "')"), "EIM_OpenFile:  Failed, invalid argument list\n");
    EXPECT_EQ(Run("EIM_OpenFileUncompressed('" + plain_ + "')"),
              "EIM_OpenFileUncompressed:  Failed, invalid argument list\n");
    EXPECT_EQ(Run("EIM_CloseFile()"), "");
}

}  // namespace
