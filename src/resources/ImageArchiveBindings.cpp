/*
 * Binds the three EIM_ script functions to the image archive reader. Both opens share one template
 * that reads the path argument and calls the chosen open member. The close calls CloseFile.
 * ImageArchiveScriptRows hands the row table to the script layer.
 */
#include "core/script/ScriptFunction.h"
#include "resources/ExternalImageManager.h"

#include <string>

namespace {

constexpr ScriptTarget kImages = ManagerTarget<&EngineData::imageManager>();
// With no reader yet there is nothing to close.
constexpr ScriptTarget kImagesOrNothing = ManagerTarget<&EngineData::imageManager>(MissingTarget::Silent);

using OpenOperation = void (ExternalImageManager::*)(std::string_view);

template <OpenOperation Operation>
int RunOpen(ScriptCall& call) {
    // The path is copied out before the failure check, and a bad argument returns before the
    // manager is touched.
    const std::string path(call.args.Text(1));
    if (call.args.Failed()) return kInvalidArguments;
    (call.Target<ExternalImageManager>().*Operation)(path);
    return 0;
}

// Takes any number of arguments.
int EIM_CloseFile(ScriptCall& call) {
    call.Target<ExternalImageManager>().CloseFile();
    return 0;
}

// Each open takes exactly one argument.
constexpr ScriptFunctionRow kRows[] = {
    {"EIM_OpenFile", "EIM_OpenFile", 1, 1, &kImages, RunOpen<&ExternalImageManager::OpenFile>},
    {"EIM_OpenFileUncompressed", "EIM_OpenFileUncompressed", 1, 1, &kImages,
     RunOpen<&ExternalImageManager::OpenFileUncompressed>},
    {"EIM_CloseFile", "EIM_CloseFile", kAnyCount, kAnyCount, &kImagesOrNothing, EIM_CloseFile},
};

}  // namespace

ScriptRows ImageArchiveScriptRows() { return kRows; }
