/*
 * Keeps named path prefixes, seeded with a Root entry whose text is a placeholder until
 * SetRootToLocal copies the local path into it. The FromRoot variants prefix Root's current text
 * to a relative part, and BuildPath joins a prefix and a file name by plain concatenation, adding
 * no separator between them.
 */
#include "core/PathManager.h"

#include <cstdio>
#include <memory>
#include <utility>

namespace {

constexpr std::string_view kRoot = "Root";

}  // namespace

PathManager::PathManager(std::string localPath) : localPath_(std::move(localPath)) {
    AddPath(kRoot, "UNINITIALIZED");
}

const std::string* PathManager::GetPath(std::string_view name) const { return paths_.Find(name); }

void PathManager::AddPath(std::string_view name, std::string_view path) {
    paths_.Add(name, std::make_unique<std::string>(path));
}

void PathManager::SetPath(std::string_view name, std::string_view path) {
    std::string* stored = paths_.Find(name);
    // An unknown name is ignored; SetPath never adds an entry.
    if (stored != nullptr) stored->assign(path);
}

void PathManager::AddPathFromRoot(std::string_view name, std::string_view relative) {
    const std::string* root = GetPath(kRoot);
    if (root == nullptr) return;
    // The new entry is Root's text at this moment: a later change to Root does not reach it.
    AddPath(name, *root + std::string(relative));
}

void PathManager::SetPathFromRoot(std::string_view name, std::string_view relative) {
    const std::string* root = GetPath(kRoot);
    if (root == nullptr) return;
    // Built before the store changes: the name may be "Root" itself.
    SetPath(name, *root + std::string(relative));
}

void PathManager::SetRootToLocal() { SetPath(kRoot, localPath_); }

std::string PathManager::BuildPath(std::string_view name, std::string_view file) const {
    const std::string* prefix = GetPath(name);
    if (prefix == nullptr) {
        std::fprintf(stderr, "PathManager failed to find %s\n", std::string(name).c_str());
        // An unknown name still yields a result: the file name alone, after a message on stderr.
        return std::string(file);
    }
    return *prefix + std::string(file);
}
