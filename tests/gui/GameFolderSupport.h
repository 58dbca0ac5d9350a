#pragma once
// A game folder of the test's own, made the working directory while the
// object lives: the files the built-in windows load by relative path (the
// chat font, the title screen's archive), and the archives' inflating folder
// with the image reader that uses it.

#include "core/EngineGlobals.h"
#include "core/PathManager.h"
#include "resources/ExternalImageManager.h"
#include "sifwriter/SifWriter.h"
#include "support/TestSupport.h"

#include <filesystem>
#include <fstream>
#include <memory>
#include <vector>

namespace guitest {

class GameFolder {
public:
    static constexpr sif::Colour kBackground{12, 34, 56, 255};

    // The font is copied unless the test wants it missing.
    explicit GameFolder(bool withFont = true) : previous_(std::filesystem::current_path()) {
        namespace fs = std::filesystem;
        fs::create_directories(dir_.path() / "Data" / "Decompress");
        if (withFont) {
            fs::create_directories(dir_.path() / "Data" / "Graphics" / "Fonts");
            fs::copy_file("/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf",
                          dir_.path() / "Data" / "Graphics" / "Fonts" / "FixedSys.ttf");
        }
        fs::current_path(dir_.path());
        EngineGlobals& g = *EngineGlobals::Instance();
        if (g.pathManager == nullptr) g.pathManager = g.Own(std::make_unique<PathManager>(g.localPath));
        g.pathManager->AddPath("Decompress", "Data/Decompress/");
        if (g.imageManager == nullptr) {
            g.imageManager = g.Own(std::make_unique<ExternalImageManager>(g.pathManager, g.openGLMode));
        }
    }
    ~GameFolder() {
        std::error_code ignored;
        std::filesystem::current_path(previous_, ignored);
    }
    GameFolder(const GameFolder&) = delete;
    GameFolder& operator=(const GameFolder&) = delete;

    // "Data/TitleScreen.sif" holding a one-colour "Background".
    void WriteTitleArchive(uint32_t width = 40, uint32_t height = 30) const {
        sif::ArchiveWriter writer;
        writer.AddImage("Background", sif::Image(width, height, kBackground), false);
        const std::vector<uint8_t> bytes = writer.Build(sif::Form::Compressed);
        std::ofstream out(dir_.path() / "Data" / "TitleScreen.sif", std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }

private:
    testsupport::TempDir dir_;
    std::filesystem::path previous_;
};

}  // namespace guitest
